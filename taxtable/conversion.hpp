// Arithmetic shared by the row forms: single-precision row values evaluated
// with a 64-bit significand, and the checked conversion of a real to an integer.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "console/failures.hpp"
#include "taxtable/variant_profile.hpp"
#include "taxtable/wide_real.hpp"

namespace taxtable {

// Intermediate results are held with a 64-bit significand; a cheaper
// evaluation would round some of them differently. Where long double is x87
// extended precision (x86) it is that type; elsewhere Wide_Real, which rounds
// as x87 does. A build with QUORVEL_WIDE_REAL takes Wide_Real everywhere.
#ifdef QUORVEL_WIDE_REAL
inline constexpr bool Long_Double_Is_Extended = false;
#else
inline constexpr bool Long_Double_Is_Extended = std::numeric_limits<long double>::digits == 64;
#endif
using Extended = std::conditional_t<Long_Double_Is_Extended, long double, detail::Wide_Real>;

// The tax of a row: the exact product of price and percent, divided by 100
// and rounded to a 64-bit significand, then stored in single precision.
//
// Evaluated in double, which stores the same float (tests/unit/fast_paths_test
// checks it on every class of operands). The product of two floats has at most
// 48 significant bits and lies within the double range, so it is exact in
// both. Rounding the quotient q to 53 or 64 bits and then to single can differ
// from rounding q once only if the wide result is a midpoint M between two
// neighbouring floats while q is not. M has at most 25 significant bits and
// the product x = 100 q at most 48, so a nonzero x - 100 M is at least about
// |M| x 2^-42 in magnitude, while the wide rounding moves q by at most
// |M| x 2^-53, that is x by less than |M| x 2^-46: it never lands on M. The same
// holds below the normal range (midpoints are multiples of 2^-150) and at the
// overflow threshold.
inline float Tax_Of(float price, float tax_percent) {
  return static_cast<float>(static_cast<double>(price) * tax_percent / 100.0);
}

// Stops the run with a Check_Error of the conversion.
[[noreturn]] inline void Fail_Check(Conversion conversion) { throw console::Check_Error{static_cast<int>(conversion)}; }

// The nearest integer, halves away from zero, of a value tested against
// [-2^31, 2^31) first; a value outside stops the run with a Check_Error of
// the conversion. The rounding adds 0.5 - 2^-65 (subtracts it from a
// negative value) with a 64-bit significand and truncates toward zero.
inline std::int64_t To_Integer(Extended value, Conversion conversion) {
  if (!(value >= -2147483648.0 && value < 2147483648.0)) Fail_Check(conversion);
  constexpr Extended Almost_Half = Extended{0.5} - Extended{0x1p-65};
  Extended shifted = value >= 0 ? value + Almost_Half : value - Almost_Half;
  return static_cast<std::int64_t>(shifted);
}

// The tax in hundredths of Cent_Layout on integers alone. A fraction
// between 0 and 1 is m x 2^-s; for a price of p hundredths (0 <= p < 2^31)
// the exact product p x m x 2^-s has at most 55 significant bits, and
// To_Integer of it is the nearest integer, halves up: at a half or above,
// adding 0.5 - 2^-65 reaches the next integer once rounded to 64 bits; below
// a half the product is at least 2^-s under it, far more than that rounding
// (at most 2^-s-8 at these magnitudes) can make up. The integer form is
// (p x m + 2^(s-1)) >> s.
struct Cent_Tax_Rate {
  std::uint64_t Significand = 0;
  int Shift = 1;
};

// False when the fraction is outside [0, 1] (or not a number).
inline bool Exact_Cent_Tax_Rate(float fraction, Cent_Tax_Rate& rate) {
  if (!(fraction >= 0 && fraction <= 1)) return false;
  std::uint32_t bits;
  std::memcpy(&bits, &fraction, sizeof bits);
  bits &= 0x7FFFFFFF;  // minus zero is zero
  int biased = static_cast<int>(bits >> 23);
  rate.Significand = biased != 0 ? (bits & 0x7FFFFF) | 0x800000 : bits;
  rate.Shift = 150 - (biased != 0 ? biased : 1);
  // p x m < 2^55: from a shift of 57 on, every tax is 0.
  if (rate.Shift > 56) rate = Cent_Tax_Rate{};
  return true;
}

inline std::int64_t Cent_Tax(std::int64_t price, const Cent_Tax_Rate& rate) {
  std::uint64_t product = static_cast<std::uint64_t>(price) * rate.Significand;
  return static_cast<std::int64_t>((product + (std::uint64_t{1} << (rate.Shift - 1))) >> rate.Shift);
}

}  // namespace taxtable
