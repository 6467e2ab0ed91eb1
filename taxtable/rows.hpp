// What the row loops share: the row of a single-precision price, and the
// loops themselves, one for each way of stepping the rows.
#pragma once

#include "taxtable/conversion.hpp"
#include "taxtable/layouts.hpp"
#include "taxtable/table_inputs.hpp"
#include "taxtable/variant_profile.hpp"

namespace taxtable {

// Computes a row's tax and price with tax from its price, in single
// precision, and writes the row.
inline void Write_Price_Row(Row_Layout_Kind layout, float price, float tax_percent) {
  float tax = Tax_Of(price, tax_percent);
  Write_Row(layout, price, tax, price + tax);
}

void Write_Accumulated_Rows(const Variant_Profile& profile, const Table_Inputs& in);
void Write_Counted_Rows(const Variant_Profile& profile, const Table_Inputs& in);
void Write_Cent_Rows(const Variant_Profile& profile, const Table_Inputs& in);
void Write_Canned_Rows(const Table_Inputs& in);

}  // namespace taxtable
