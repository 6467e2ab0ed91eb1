// Row production and row layouts.
#pragma once

#include <cstdint>

#include "console/fields.hpp"
#include "console/output.hpp"
#include "taxtable/conversion.hpp"
#include "taxtable/dialogue.hpp"

namespace taxtable {

// One row of single-precision values in Padded_Layout, line end included.
void Write_Padded_Row(float price, float tax, float price_with_tax);

// One row of single-precision values, written in the given layout
// (Aligned_Layout or Padded_Layout), line end included. Inline, so that the
// row loops write the common layout without a call per field.
inline void Write_Row(Row_Layout layout, float price, float tax, float price_with_tax) {
  if (layout == Row_Layout::Padded_Layout) {
    Write_Padded_Row(price, tax, price_with_tax);
    return;
  }
  // Aligned_Layout: fields of 12, 17 and 20 characters while the numbers fit.
  char* p = console::Reserve(9 + 14 + 17 + 3 * console::Real_Field_Extra + 1);
  p = console::Format_Real_2<9>(p, price);
  p = console::Format_Real_2<14>(p, tax);
  p = console::Format_Real_2<17>(p, price_with_tax);
  *p++ = '\n';
  console::Commit(p);
}

// Computes a row's tax and price with tax from its price, in single
// precision, and writes the row.
inline void Write_Price_Row(Row_Layout layout, float price, float tax_percent) {
  float tax = Tax_Of(price, tax_percent);
  Write_Row(layout, price, tax, price + tax);
}

// One column of Cent_Layout: whole units right-aligned in Width, the point,
// two digits of hundredths.
void Write_Cent_Field(std::int64_t cents, int Width);

// The same for a column that is not negative, into memory at p (room for
// Width + 23 characters); returns the end.
template <int Width>
inline char* Format_Cent_Field(char* p, std::int64_t cents) {
  auto n = static_cast<std::uint64_t>(cents);
  if (n < console::detail::Hundredths_Bound<Width>(false))
    return console::Format_Hundredths_In_Fore<Width>(p, n, false);
  p = console::Format_Integer(p, cents / 100, Width);
  *p++ = '.';
  std::memcpy(p, console::detail::Digit_Pairs + 2 * (cents % 100), 2);
  return p + 2;
}

// One row of hundredths in Cent_Layout, line end included.
inline void Write_Cent_Row(std::int64_t price, std::int64_t tax, std::int64_t price_with_tax) {
  if (price < 0 || tax < 0 || price_with_tax < 0) {
    Write_Cent_Field(price, 9);
    Write_Cent_Field(tax, 14);
    Write_Cent_Field(price_with_tax, 17);
    console::New_Line();
    return;
  }
  char* p = console::Reserve(9 + 14 + 17 + 3 * 23 + 1);
  p = Format_Cent_Field<9>(p, price);
  p = Format_Cent_Field<14>(p, tax);
  p = Format_Cent_Field<17>(p, price_with_tax);
  *p++ = '\n';
  console::Commit(p);
}

// Whether every price k x stride + first of a multiplying counted form
// (k below count) is computed exactly in double.
bool Sums_Exact_In_Double(float first, float stride, std::int64_t count);

void Write_Accumulated_Rows(const Variant_Profile& profile, const Table_Inputs& in);
void Write_Counted_Rows(const Variant_Profile& profile, const Check_Places& places, const Table_Inputs& in);
void Write_Cent_Rows(const Variant_Profile& profile, const Check_Places& places, const Table_Inputs& in);
void Write_Canned_Rows(const Table_Inputs& in);

}  // namespace taxtable
