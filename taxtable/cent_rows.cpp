#include "taxtable/conversion.hpp"
#include "taxtable/rows.hpp"

namespace taxtable {

// Prices in whole hundredths from the first to the last, the stride added
// exactly. Sums are held in 64 bits, so no price wraps around; a stride that
// cannot raise the price ends the table after its first row.
void Write_Cent_Rows(const Variant_Profile& profile, const Table_Inputs& in) {
  const std::int64_t last = in.Last_Cents;
  const std::int64_t stride = in.Stride_Cents;
  if (profile.Row_Layout == Row_Layout_Kind::Cent_Layout) {
    // The tax in hundredths: the exact product with the single-precision
    // fraction, rounded half away from zero.
    const float tax_fraction = in.Tax_Percent / 100.0f;
    Cent_Tax_Rate rate;
    if (in.First_Cents >= 0 && Exact_Cent_Tax_Rate(tax_fraction, rate)) {
      for (std::int64_t price = in.First_Cents; price <= last; price += stride) {
        std::int64_t tax = Cent_Tax(price, rate);
        Write_Cent_Row(price, tax, tax + price);
        if (stride <= 0) break;
      }
      return;
    }
    for (std::int64_t price = in.First_Cents; price <= last; price += stride) {
      std::int64_t tax = To_Integer(static_cast<Extended>(price) * tax_fraction, Conversion::Tax_Cents);
      Write_Cent_Row(price, tax, tax + price);
      if (stride <= 0) break;
    }
    return;
  }
  // Back to single precision: price / 100 held with a 64-bit significand in
  // the tax and the price with tax, and rounded to single only when stored.
  const Extended percent = in.Tax_Percent;
  constexpr Extended Hundred{100.0};
  for (std::int64_t price = in.First_Cents; price <= last; price += stride) {
    Extended units = static_cast<Extended>(price) / Hundred;
    float tax = static_cast<float>(units * percent / Hundred);
    float price_with_tax = static_cast<float>(units + tax);
    Write_Row(profile.Row_Layout, static_cast<float>(units), tax, price_with_tax);
    if (stride <= 0) break;
  }
}

}  // namespace taxtable
