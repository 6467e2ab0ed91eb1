#include "exact_two_decimals.hpp"

#include <cstring>

#include "limb_digits.hpp"

namespace sweep {

void Exact_Two_Decimals(std::uint32_t bits, Exact_Text& out) {
  bool negative = (bits >> 31) != 0;
  int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t fraction_bits = bits & 0x7FFFFF;
  if (biased == 0xFF) {
    const char* text = fraction_bits != 0 ? "NaN" : negative ? "-Inf" : "Inf";
    out.Length = static_cast<int>(std::strlen(text));
    std::memcpy(out.Text, text, static_cast<std::size_t>(out.Length));
    return;
  }
  // value = m x 2^e exactly.
  std::uint32_t m = biased != 0 ? fraction_bits | 0x800000u : fraction_bits;
  int e = (biased != 0 ? biased : 1) - 150;

  // The integer part in five limbs: m shifted into place.
  std::uint32_t limbs[5] = {0, 0, 0, 0, 0};
  std::uint32_t fraction = 0;  // the bits of m below the point
  int fraction_bits_count = 0;
  if (e >= 0) {
    std::uint64_t placed = std::uint64_t{m} << (e % 32);
    limbs[e / 32] = static_cast<std::uint32_t>(placed);
    limbs[e / 32 + 1] = static_cast<std::uint32_t>(placed >> 32);
  } else {
    fraction_bits_count = -e;
    if (fraction_bits_count < 24) {
      limbs[0] = m >> fraction_bits_count;
      fraction = m & ((1u << fraction_bits_count) - 1);
    } else {
      fraction = m;
    }
  }

  // Three decimals of the fraction fraction / 2^fraction_bits_count, one
  // digit at a time: times ten, the digit is what reaches the point.
  int decimals[3];
  std::uint64_t rest = fraction;
  for (int& digit : decimals) {
    rest *= 10;
    if (fraction_bits_count < 64) {
      digit = static_cast<int>(rest >> fraction_bits_count);
      rest -= static_cast<std::uint64_t>(digit) << fraction_bits_count;
    } else {
      digit = 0;  // rest < 2^34 < 2^fraction_bits_count
    }
  }

  // Integer digits and two decimals, then a unit added at the second decimal
  // when the third is 5 or more, carried through the digits.
  // The digits end in the middle of the buffer, so that they can be copied
  // with a fixed length.
  char digits[128];
  char* end = digits + 64;
  *--end = static_cast<char>('0' + decimals[1]);
  *--end = static_cast<char>('0' + decimals[0]);
  char* start = Digits_Of(limbs, 5, end);
  end += 2;
  if (decimals[2] >= 5) {
    char* p = end;
    for (;;) {
      if (p == start) {
        *--start = '1';
        break;
      }
      --p;
      if (*p != '9') {
        ++*p;
        break;
      }
      *p = '0';
    }
  }
  int integer_digits = static_cast<int>(end - start) - 2;
  char* o = out.Text;
  if (negative) *o++ = '-';
  std::memcpy(o, start, 40);  // 39 integer digits at most
  o += integer_digits;
  *o++ = '.';
  *o++ = start[integer_digits];
  *o++ = start[integer_digits + 1];
  out.Length = static_cast<int>(o - out.Text);
}

int Expected_Field(const Exact_Text& exact, int fore, char* field) {
  int least = fore + 3;
  int spaces = exact.Length < least ? least - exact.Length : 0;
  // Fixed lengths: field has room for Fore + 3 + sizeof exact.Text characters.
  std::memset(field, ' ', static_cast<std::size_t>(least));
  std::memcpy(field + spaces, exact.Text, sizeof exact.Text);
  return spaces + exact.Length;
}

}  // namespace sweep
