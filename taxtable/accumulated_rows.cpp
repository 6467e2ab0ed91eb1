#include "taxtable/conversion.hpp"
#include "taxtable/rows.hpp"

namespace taxtable {

// From the first price, the stride added in single precision after each row,
// while the price does not pass the last price (Accumulate_Inclusive) or
// stays below it (Accumulate_Exclusive). A sum that does not rise above the
// price just written (a stride of zero, a negative one, or one too small to
// move the price) ends the table after that row.
void Write_Accumulated_Rows(const Variant_Profile& profile, const Table_Inputs& in) {
  const bool inclusive = profile.Row_Stepping == Row_Stepping_Kind::Accumulate_Inclusive;
  const float last = in.Last_Price;
  const float stride = in.Stride;
  const float percent = in.Tax_Percent;
  float price = in.First_Price;
  while (inclusive ? last >= price : last > price) {
    Write_Price_Row(profile.Row_Layout, price, percent);
    float next = price + stride;
    if (!(next > price)) break;
    price = next;
  }
}

}  // namespace taxtable
