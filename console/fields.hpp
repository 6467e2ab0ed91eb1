// Numbers in fixed-width fields, written into memory: the caller reserves
// room in the output buffer (console/output.hpp), writes the fields there and
// commits their end.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace console {

// The longest field that Format_Real writes beyond its Fore: sign, 39
// integer digits, point and up to 9 decimals.
inline constexpr int Real_Field_Extra = 1 + 39 + 1 + 9;

// Writes a real in fixed-point form at p and returns the field's end: its
// exact value rounded to Aft decimals (1 to 9), a half going away from zero;
// the sign and integer digits right-aligned in at least Fore characters; a
// minus sign for every negative value, minus zero included. Infinities and
// NaN are written "Inf", "-Inf" and "NaN", right-aligned in Fore + 1 + Aft
// characters. p must have room for Fore + Real_Field_Extra characters.
char* Format_Real(char* p, float item, int Fore, int Aft);

// Writes an integer in decimal, right-aligned in at least Width characters,
// at p (room for Width + 20 characters); returns the field's end.
char* Format_Integer(char* p, std::int64_t item, int Width);

// Two-decimal fields for a Fore fixed at compile time, inlined where they
// are used: Format_Real_2 writes what Format_Real with Aft 2 writes, and
// Format_Hundredths writes a count of hundredths the same way. The common
// case, a value whose digits fit its Fore, is written with a fixed-size fill
// and digit pairs.

namespace detail {

inline constexpr char Digit_Pairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline constexpr std::uint64_t Pow10[20] = {1ull,
                                            10ull,
                                            100ull,
                                            1000ull,
                                            10000ull,
                                            100000ull,
                                            1000000ull,
                                            10000000ull,
                                            100000000ull,
                                            1000000000ull,
                                            10000000000ull,
                                            100000000000ull,
                                            1000000000000ull,
                                            10000000000000ull,
                                            100000000000000ull,
                                            1000000000000000ull,
                                            10000000000000000ull,
                                            100000000000000000ull,
                                            1000000000000000000ull,
                                            10000000000000000000ull};

// The counts of hundredths whose whole units, with a minus sign when
// negative, fit in Fore characters are those below this bound (none when 0).
template <int Fore>
inline constexpr std::uint64_t Hundredths_Bound(bool negative) {
  return negative ? (Fore >= 2 ? Pow10[Fore + 1] : 0) : Pow10[Fore + 2];
}

// Writes a count of hundredths as [spaces][-]units.hh in exactly Fore + 3
// characters. Needs hundredths < Hundredths_Bound<Fore>(negative).
template <int Fore>
inline char* Hundredths_In_Fore(char* p, std::uint64_t hundredths, bool negative) {
  static_assert(Fore >= 1 && Fore <= 17);
  std::memset(p, ' ', Fore + 3);
  char* q = p + Fore + 3;
  auto put_pair = [&q](std::uint64_t v) {
    q -= 2;
    std::memcpy(q, Digit_Pairs + 2 * v, 2);
  };
  if (hundredths < 100'000'000) {
    // Up to six digits of units, the common case: every pair is taken from
    // the count itself, none waits for the one before.
    auto h = static_cast<std::uint32_t>(hundredths);
    std::uint32_t units = h / 100;
    std::uint32_t tens_of_thousands = h / 1'000'000;
    std::uint32_t hundreds = h / 10'000;
    put_pair(h - units * 100);
    *--q = '.';
    if (units < 10) {
      *--q = static_cast<char>('0' + units);
    } else {
      put_pair(units - hundreds * 100);
      if (units >= 1000) {
        put_pair(hundreds - tens_of_thousands * 100);
        if (units >= 100'000) {
          put_pair(tens_of_thousands);
        } else if (units >= 10'000) {
          *--q = static_cast<char>('0' + tens_of_thousands);
        }
      } else if (units >= 100) {
        *--q = static_cast<char>('0' + hundreds);
      }
    }
    if (Fore >= 2 && negative) *--q = '-';  // with Fore 1 no negative value fits
    return p + Fore + 3;
  }
  std::uint64_t units = hundredths / 100;
  q -= 2;
  std::memcpy(q, Digit_Pairs + 2 * (hundredths - units * 100), 2);
  *--q = '.';
  while (units >= 100) {
    std::uint64_t rest = units / 100;
    q -= 2;
    std::memcpy(q, Digit_Pairs + 2 * (units - rest * 100), 2);
    units = rest;
  }
  if (units >= 10) {
    q -= 2;
    std::memcpy(q, Digit_Pairs + 2 * units, 2);
  } else {
    *--q = static_cast<char>('0' + units);
  }
  if (Fore >= 2 && negative) *--q = '-';  // with Fore 1 no negative value fits
  return p + Fore + 3;
}

// The exact value of item rounded to hundredths, a half away from zero, as
// a magnitude; false for values of 2^31 or more, infinities and NaN (the
// magnitude then is not set).
inline bool Hundredths_Of(float item, std::uint64_t& hundredths) {
  std::uint32_t bits;
  std::memcpy(&bits, &item, sizeof bits);
  int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint64_t m = bits & 0x7FFFFF;
  if (biased != 0) m |= 0x800000;
  // item = m x 2^-s exactly.
  int s = 150 - (biased != 0 ? biased : 1);
  if (s <= 0) {
    if (s < -7) return false;
    hundredths = (m << -s) * 100;
  } else {
    // m x 100 < 2^31: for s of 32 or more the rounded result is 0.
    hundredths = s < 32 ? (m * 100 + (std::uint64_t{1} << (s - 1))) >> s : 0;
  }
  return true;
}

}  // namespace detail

// Writes a count of hundredths, negated when negative is set, as
// [spaces][-]units.hh: the units right-aligned in at least Fore characters,
// the sign included. p must have room for Fore + 24 characters.
char* Format_Hundredths(char* p, std::uint64_t hundredths, bool negative, int Fore);

template <int Fore>
inline char* Format_Hundredths(char* p, std::uint64_t hundredths, bool negative) {
  if (hundredths < detail::Hundredths_Bound<Fore>(negative))
    return detail::Hundredths_In_Fore<Fore>(p, hundredths, negative);
  return Format_Hundredths(p, hundredths, negative, Fore);
}

// Format_Real(p, item, Fore, 2), inlined.
template <int Fore>
inline char* Format_Real_2(char* p, float item) {
  std::uint64_t hundredths;
  bool negative = std::signbit(item);
  if (detail::Hundredths_Of(item, hundredths) && hundredths < detail::Hundredths_Bound<Fore>(negative))
    return detail::Hundredths_In_Fore<Fore>(p, hundredths, negative);
  return Format_Real(p, item, Fore, 2);
}

}  // namespace console
