#include "console/fields.hpp"

#include <array>
#include <bit>
#include <cstring>

namespace console {

namespace {

using detail::Digit_Pairs;
using detail::Pow10;

// Writes the eight digits of v < 10^8, zeros first, in [end - 8, end), all
// in one 64-bit word: its two 32-bit lanes take the first and last four
// digits; each lane is cut by 100 into two 16-bit lanes, each of those by 10
// into two bytes. x / 100 is (x x 10486) >> 20 for every x below 10^4, and
// x / 10 is (x x 103) >> 10 for every x below 100 (checked below); no
// product reaches into the next lane.
void Eight_Digits(char* end, std::uint32_t v) {
  static_assert(std::endian::native == std::endian::little);
  std::uint64_t high = v / 10000;
  std::uint64_t t = high | (static_cast<std::uint64_t>(v - high * 10000) << 32);
  std::uint64_t hundreds = ((t * 10486) >> 20) & 0x0000007F0000007F;
  t = hundreds | ((t - hundreds * 100) << 16);
  std::uint64_t tens = ((t * 103) >> 10) & 0x000F000F000F000F;
  t = tens | ((t - tens * 10) << 8);
  t |= 0x3030303030303030;  // '0' in every byte
  std::memcpy(end - 8, &t, sizeof t);
}
static_assert([] {
  for (std::uint64_t x = 0; x < 10000; ++x) {
    if ((x * 10486) >> 20 != x / 100 || (x < 100 && (x * 103) >> 10 != x / 10)) return false;
  }
  return true;
}());

// Writes the decimal digits of v backwards, ending just before end; returns
// where they begin.
char* Digits_Backwards(char* end, std::uint64_t v) {
  while (v >= 100'000'000) {
    std::uint64_t rest = v / 100'000'000;
    Eight_Digits(end, static_cast<std::uint32_t>(v - rest * 100'000'000));
    end -= 8;
    v = rest;
  }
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

// 10^k for k from 0 to 38, the largest below 2^128.
constexpr auto Pow10_128 = [] {
  std::array<unsigned __int128, 39> powers{};
  unsigned __int128 power = 1;
  for (auto& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// The first guess of the decimal length of a number of b bits: with
// t = floor(b x 1233 / 4096) (1233 / 4096 is log10 2 from below), every
// number of b bits lies in [10^(t-1), 10^(t+1)), so it has t or t + 1
// digits, as the loop checks for every b up to 128.
constexpr int Length_Guess(int bits) { return (bits * 1233) >> 12; }
static_assert([] {
  for (int b = 1; b <= 128; ++b) {
    int t = Length_Guess(b);
    unsigned __int128 low = static_cast<unsigned __int128>(1) << (b - 1);  // the least number of b bits
    unsigned __int128 high = low - 1 + low;                                // the greatest
    if (t >= 39 || (t >= 1 && low < Pow10_128[t - 1]) || (t + 1 <= 38 && high >= Pow10_128[t + 1])) return false;
  }
  return true;
}());

// The number of decimal digits of v (1 for 0).
int Decimal_Length(unsigned __int128 v) {
  v |= 1;  // as many digits as v: every power of ten from 10 up is even
  auto high = static_cast<std::uint64_t>(v >> 64);
  int bits = high != 0 ? 128 - __builtin_clzll(high) : 64 - __builtin_clzll(static_cast<std::uint64_t>(v));
  int t = Length_Guess(bits);
  return t + (v >= Pow10_128[t] ? 1 : 0);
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

  unsigned __int128 whole;
  std::uint64_t decimals = 0;
  if (e >= 0) {
    // An integer: every decimal is zero.
    whole = static_cast<unsigned __int128>(m) << e;
  } else {
    // m x 10^Aft / 2^s rounded half away from zero; m x 10^9 < 2^54, so for
    // s of 64 or more the result is 0.
    int s = -e;
    std::uint64_t scaled = s < 64 ? (m * Pow10[Aft] + (std::uint64_t{1} << (s - 1))) >> s : 0;
    // Two decimals, the common case, divide by a constant.
    std::uint64_t unit = Aft == 2 ? 100 : Pow10[Aft];
    decimals = Aft == 2 ? scaled % 100 : scaled % unit;
    whole = Aft == 2 ? scaled / 100 : scaled / unit;
  }
  // The sign and the integer digits, right-aligned in Fore, written in
  // place: the spaces first, with a fixed length where Fore allows (the
  // digits overwrite the surplus, or it lies past the field's end).
  int n = Decimal_Length(whole) + (negative ? 1 : 0);
  static_assert(Real_Field_Extra >= 32);
  if (Fore <= 32) {
    std::memset(p, ' ', 32);
  } else {
    std::memset(p, ' ', static_cast<std::size_t>(Fore));
  }
  if (n < Fore) p += Fore - n;
  if (negative) *p = '-';
  p += n;
  Digits_Backwards(p, whole);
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
