#include "float_texts.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sweep {

// std::to_chars of floating-point values, where the C++ library has it.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L

char* Nine_Digit_Text(float value, char* out) {
  return std::to_chars(out, out + 32, static_cast<double>(value), std::chars_format::scientific, 8).ptr;
}

char* Shortest_Text(float value, char* out) {
  return std::to_chars(out, out + 32, value, std::chars_format::scientific).ptr;
}

#else

// Elsewhere (WebAssembly's library) the same texts from the C library's
// correctly rounded printf and strtof.

char* Nine_Digit_Text(float value, char* out) {
  return out + std::snprintf(out, 32, "%.8e", static_cast<double>(value));
}

namespace {

bool Reads_As(const char* text, float value) {
  float back = std::strtof(text, nullptr);
  return std::memcmp(&back, &value, sizeof back) == 0;
}

// The p-digit decimal next to [out, end) away from zero: its last digit
// raised by one, 9.99e+05 becoming 1.00e+06.
char* Next_Away_From_Zero(char* out, char* end) {
  char* first = *out == '-' ? out + 1 : out;
  char* e = std::strchr(first, 'e');
  for (char* p = e - 1; p >= first; --p) {
    if (*p == '.') continue;
    if (*p != '9') {
      ++*p;
      return end;
    }
    *p = '0';
  }
  // Every digit was 9 and is now 0: a one first, one power of ten up.
  *first = '1';
  int exponent = std::atoi(e + 1) + 1;
  return e + std::snprintf(e, 8, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
}

}  // namespace

// The shortest text that reads back as the value, and of those the nearest
// to it: printf's p digits are the nearest p-digit decimal, and reading it
// back decides. Where the value is a power of two, the floats below lie
// closer than those above, and the nearest p-digit decimal, below the value,
// can fall outside while the next one away from zero reads back: that one is
// then the shortest text.
char* Shortest_Text(float value, char* out) {
  char* end = out;
  for (int precision = 0; precision < 9; ++precision) {
    end = out + std::snprintf(out, 32, "%.*e", precision, static_cast<double>(value));
    if (Reads_As(out, value)) return end;
    if (std::abs(std::strtod(out, nullptr)) < std::abs(static_cast<double>(value))) {
      char next[32];
      std::memcpy(next, out, static_cast<std::size_t>(end - out) + 1);
      char* next_end = Next_Away_From_Zero(next, next + (end - out));
      if (Reads_As(next, value)) {
        std::memcpy(out, next, static_cast<std::size_t>(next_end - next) + 1);
        return out + (next_end - next);
      }
    }
  }
  return end;
}

#endif

}  // namespace sweep
