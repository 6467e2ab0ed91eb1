// The prices of the multiplying counted forms: row k's price is
// k x stride + first, evaluated with a 64-bit significand and rounded once
// to single precision.
#pragma once

#include <cstdint>

#include "taxtable/conversion.hpp"

namespace taxtable {

inline float Multiplied_Price(std::int64_t k, float stride, Extended first) {
  return static_cast<float>(static_cast<Extended>(k) * stride + first);
}

// Whether k x stride + first is exact in double for every k below count.
bool Sums_Exact_In_Double(float first, float stride, std::int64_t count);

// The same price in double, for a first price and a count for which
// Sums_Exact_In_Double holds: every k x stride and every sum is then exact,
// so rounding it once to single gives the same price.
inline float Multiplied_Price_In_Double(std::int64_t k, float stride, double first) {
  return static_cast<float>(static_cast<double>(k) * stride + first);
}

}  // namespace taxtable
