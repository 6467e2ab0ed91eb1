// Arithmetic shared by the row forms: single-precision row values evaluated
// with a 64-bit significand, and the checked conversion of a real to an integer.
#pragma once

#include <cstdint>
#include <limits>

#include "console/failures.hpp"

namespace taxtable {

// Intermediate results are held with a 64-bit significand (x87 extended
// precision); a cheaper evaluation would round some of them differently.
using Extended = long double;
static_assert(std::numeric_limits<Extended>::digits == 64, "long double must have a 64-bit significand");

// The tax of a row: the exact product of price and percent, divided by 100
// and rounded to a 64-bit significand, then stored in single precision.
inline float Tax_Of(float price, float tax_percent) {
  return static_cast<float>(static_cast<Extended>(price) * tax_percent / 100.0L);
}

// The nearest integer, halves away from zero, of a value tested against
// [-2^31, 2^31) first; a value outside stops the run with Check_Error naming
// the conversion's line. The rounding adds 0.5 - 2^-65 (subtracts it from a
// negative value) with a 64-bit significand and truncates toward zero.
inline std::int64_t To_Integer(Extended value, int line) {
  if (!(value >= -2147483648.0L && value < 2147483648.0L)) throw console::Check_Error{line};
  constexpr Extended Almost_Half = 0.5L - 0x1p-65L;
  Extended shifted = value >= 0 ? value + Almost_Half : value - Almost_Half;
  return static_cast<std::int64_t>(shifted);
}

}  // namespace taxtable
