#include "console/fields.hpp"

#include <cstring>

namespace console {

namespace {

using detail::Digit_Pairs;
using detail::Pow10;

// Writes the decimal digits of v backwards, ending just before end; returns
// where they begin.
char* Digits_Backwards(char* end, std::uint64_t v) {
  while (v >= 100) {
    std::uint64_t pair = v % 100;
    v /= 100;
    end -= 2;
    std::memcpy(end, Digit_Pairs + 2 * pair, 2);
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, Digit_Pairs + 2 * v, 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

char* Digits_Backwards(char* end, unsigned __int128 v) {
  constexpr std::uint64_t Chunk = 10'000'000'000'000'000'000u;  // 10^19
  while (v >> 64 != 0) {
    // One 128-bit division a chunk; the remainder from its product.
    unsigned __int128 quotient = v / Chunk;
    auto low = static_cast<std::uint64_t>(v - quotient * Chunk);
    v = quotient;
    char* start = Digits_Backwards(end, low);
    while (end - start < 19) *--start = '0';
    end = start;
  }
  return Digits_Backwards(end, static_cast<std::uint64_t>(v));
}

// Right-aligns [text, text + n) in width characters at p.
char* Place(char* p, const char* text, int n, int width) {
  if (n < width) {
    std::memset(p, ' ', static_cast<std::size_t>(width - n));
    p += width - n;
  }
  std::memcpy(p, text, static_cast<std::size_t>(n));
  return p + n;
}

}  // namespace

char* Format_Real(char* p, float item, int Fore, int Aft) {
  std::uint32_t bits;
  std::memcpy(&bits, &item, sizeof bits);
  bool negative = (bits >> 31) != 0;
  int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t fraction = bits & 0x7FFFFF;

  if (biased == 0xFF) {
    const char* text = fraction != 0 ? "NaN" : negative ? "-Inf" : "Inf";
    return Place(p, text, static_cast<int>(std::strlen(text)), Fore + 1 + Aft);
  }

  // item = m x 2^e exactly.
  std::uint64_t m = biased != 0 ? (fraction | 0x800000u) : fraction;
  int e = (biased != 0 ? biased : 1) - 150;

  // The digits end in the middle of the buffer, so that they can be copied
  // with a fixed length (below).
  char digits[112];
  char* end = digits + 64;
  char* start;
  std::uint64_t decimals = 0;
  if (e >= 0) {
    // An integer: every decimal is zero.
    start = Digits_Backwards(end, static_cast<unsigned __int128>(m) << e);
  } else {
    // m x 10^Aft / 2^s rounded half away from zero; m x 10^9 < 2^54, so for
    // s of 64 or more the result is 0.
    int s = -e;
    std::uint64_t scaled = s < 64 ? (m * Pow10[Aft] + (std::uint64_t{1} << (s - 1))) >> s : 0;
    // Two decimals, the common case, divide by a constant.
    std::uint64_t unit = Aft == 2 ? 100 : Pow10[Aft];
    decimals = Aft == 2 ? scaled % 100 : scaled % unit;
    start = Digits_Backwards(end, Aft == 2 ? scaled / 100 : scaled / unit);
  }
  if (negative) *--start = '-';
  // The sign and the integer digits, right-aligned in Fore. They are copied
  // with a fixed length of 48 bytes, which the room of Fore + Real_Field_Extra
  // holds after any padding; what follows them is overwritten or left past
  // the field's end.
  int n = static_cast<int>(end - start);
  for (int i = n; i < Fore; ++i) *p++ = ' ';
  static_assert(sizeof digits - 64 + 41 >= 48 && 48 <= Real_Field_Extra);
  std::memcpy(p, start, 48);
  p += n;
  *p++ = '.';
  if (Aft == 2) {
    std::memcpy(p, Digit_Pairs + 2 * decimals, 2);
    return p + 2;
  }
  char* d = p + Aft;
  for (int i = 0; i < Aft; ++i) {
    *--d = static_cast<char>('0' + decimals % 10);
    decimals /= 10;
  }
  return p + Aft;
}

char* Format_Integer(char* p, std::int64_t item, int Width) {
  char digits[24];
  char* end = digits + sizeof digits;
  std::uint64_t magnitude = item < 0 ? 0 - static_cast<std::uint64_t>(item) : static_cast<std::uint64_t>(item);
  char* start = Digits_Backwards(end, magnitude);
  if (item < 0) *--start = '-';
  return Place(p, start, static_cast<int>(end - start), Width);
}

char* Format_Hundredths(char* p, std::uint64_t hundredths, bool negative, int Fore) {
  char digits[24];
  char* end = digits + sizeof digits;
  end -= 2;
  std::memcpy(end, Digit_Pairs + 2 * (hundredths % 100), 2);
  char* start = Digits_Backwards(end, hundredths / 100);
  if (negative) *--start = '-';
  p = Place(p, start, static_cast<int>(end - start), Fore);
  *p++ = '.';
  std::memcpy(p, end, 2);
  return p + 2;
}

}  // namespace console
