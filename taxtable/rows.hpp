// Row production and row layouts.
#pragma once

#include <cstdint>

#include "taxtable/dialogue.hpp"

namespace taxtable {

// One row of single-precision values, written in the given layout
// (Aligned_Layout or Padded_Layout), line end included.
void Write_Row(Row_Layout layout, float price, float tax, float price_with_tax);

// One row of hundredths in Cent_Layout, line end included.
void Write_Cent_Row(std::int64_t price, std::int64_t tax, std::int64_t price_with_tax);

// One column of Cent_Layout: whole units right-aligned in Width, the point,
// two digits of hundredths.
void Write_Cent_Field(std::int64_t cents, int Width);

void Write_Accumulated_Rows(const Variant_Profile& profile, const Table_Inputs& in);
void Write_Counted_Rows(const Variant_Profile& profile, const Check_Places& places, const Table_Inputs& in);
void Write_Cent_Rows(const Variant_Profile& profile, const Check_Places& places, const Table_Inputs& in);
void Write_Canned_Rows(const Table_Inputs& in);

}  // namespace taxtable
