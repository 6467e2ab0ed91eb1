#include <algorithm>
#include <cmath>
#include <cstdint>

#include "taxtable/conversion.hpp"
#include "taxtable/counted_prices.hpp"
#include "taxtable/rows.hpp"

namespace taxtable {

namespace {

// The number of rows, decided once before the first row from the quotient
// (last - first) / stride held with a 64-bit significand: its floor after
// rounding to single precision for the Floor forms, the quotient itself
// rounded half up for the Round forms; plus one.
std::int64_t Row_Count(Row_Stepping_Kind stepping, const Table_Inputs& in) {
  Extended step_quotient = (static_cast<Extended>(in.Last_Price) - static_cast<Extended>(in.First_Price)) / in.Stride;
  bool floor_form =
      stepping == Row_Stepping_Kind::Counted_Floor_Accumulate || stepping == Row_Stepping_Kind::Counted_Floor_Multiply;
  if (floor_form) {
    float whole = std::floor(static_cast<float>(step_quotient));
    return To_Integer(whole, Conversion::Row_Count) + 1;
  }
  std::int64_t rounded = To_Integer(step_quotient, Conversion::Row_Count);
  // From 2147483646.5 up, the count would not fit a 32-bit integer.
  if (rounded >= 2147483647) Fail_Check(Conversion::Row_Count);
  return rounded + 1;
}

// The weight of the lowest significand bit of a finite float.
int Lowest_Bit_Exponent(float v) {
  int biased = static_cast<int>((__builtin_bit_cast(std::uint32_t, v) >> 23) & 0xFF);
  return (biased != 0 ? biased : 1) - 150;
}

}  // namespace

// Whether k x stride + first is exact in double for every k below count:
// every such sum is a multiple of 2^e, e the lower of the two lowest-bit
// weights, and is held exactly when its magnitude stays below 2^(e + 53);
// |first| + (count - 1) x |stride| bounds them all (with a margin of one bit
// for the rounding of the bound itself).
bool Sums_Exact_In_Double(float first, float stride, std::int64_t count) {
  if (count <= 0 || !std::isfinite(first) || !std::isfinite(stride)) return false;
  int e = Lowest_Bit_Exponent(stride);
  if (first != 0) e = std::min(e, Lowest_Bit_Exponent(first));
  Extended bound = Extended{std::fabs(first)} + static_cast<Extended>(count - 1) * std::fabs(stride);
  return bound < Extended{std::ldexp(1.0, e + 52)};
}

void Write_Counted_Rows(const Variant_Profile& profile, const Table_Inputs& in) {
  const Row_Stepping_Kind stepping = profile.Row_Stepping;
  const std::int64_t count = Row_Count(stepping, in);
  const float stride = in.Stride;
  const float percent = in.Tax_Percent;
  const Row_Layout_Kind layout = profile.Row_Layout;
  if (stepping == Row_Stepping_Kind::Counted_Floor_Accumulate ||
      stepping == Row_Stepping_Kind::Counted_Round_Accumulate) {
    float price = in.First_Price;
    for (std::int64_t k = 0; k < count; ++k) {
      Write_Price_Row(layout, price, percent);
      price += stride;
    }
    return;
  }
  // Each price from k x stride + first price, rounded once to single
  // precision from its 64-bit-significand sum; row 0 included.
  if (Sums_Exact_In_Double(in.First_Price, stride, count)) {
    const double first = in.First_Price;
    for (std::int64_t k = 0; k < count; ++k)
      Write_Price_Row(layout, Multiplied_Price_In_Double(k, stride, first), percent);
    return;
  }
  const Extended first = in.First_Price;
  for (std::int64_t k = 0; k < count; ++k) Write_Price_Row(layout, Multiplied_Price(k, stride, first), percent);
}

}  // namespace taxtable
