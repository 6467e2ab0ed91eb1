// The three row layouts. Each writes one whole row, line end included, into
// the output buffer; every number is written in a two-decimal field of the
// console layer.
#pragma once

#include <cstdint>
#include <cstring>

#include "console/fields.hpp"
#include "console/output.hpp"
#include "taxtable/message_catalogue.hpp"
#include "taxtable/variant_profile.hpp"

namespace taxtable {

// Aligned_Layout: the price, the tax and the price with tax with Fores 9, 14
// and 17, that is fields of 12, 17 and 20 characters while the numbers fit:
// as wide as the column header.
static_assert((9 + 3) + (14 + 3) + (17 + 3) == Message_Catalogue::Column_Header.size());

inline void Write_Aligned_Row(float price, float tax, float price_with_tax) {
  char* p = console::Reserve(9 + 14 + 17 + 3 * console::Real_Field_Extra + 1);
  p = console::Format_Real_2<9>(p, price);
  p = console::Format_Real_2<14>(p, tax);
  p = console::Format_Real_2<17>(p, price_with_tax);
  *p++ = '\n';
  console::Commit(p);
}

// Padded_Layout: seven spaces, the price with Fore 2, thirteen spaces, the
// tax with Fore 1, thirteen spaces, the price with tax with Fore 2.
void Write_Padded_Row(float price, float tax, float price_with_tax);

// A row of single-precision values in Aligned_Layout or Padded_Layout.
// Inline, so that the row loops write the common layout without a call per
// field.
inline void Write_Row(Row_Layout_Kind layout, float price, float tax, float price_with_tax) {
  if (layout == Row_Layout_Kind::Padded_Layout) {
    Write_Padded_Row(price, tax, price_with_tax);
    return;
  }
  Write_Aligned_Row(price, tax, price_with_tax);
}

// One column of Cent_Layout at p (room for Width + 25 characters): the whole
// units right-aligned in Width, the point, two digits of hundredths. A
// negative count, which no program's rows reach, is written as its units,
// the point, a "0" when its remainder is 9 or less, and the remainder: the
// integer and character forms side by side.
template <int Width>
inline char* Format_Cent_Field(char* p, std::int64_t cents) {
  if (cents >= 0) return console::Format_Hundredths<Width>(p, static_cast<std::uint64_t>(cents), false);
  p = console::Format_Integer(p, cents / 100, Width);
  *p++ = '.';
  std::int64_t remainder = cents % 100;
  if (remainder <= 9) *p++ = '0';
  return console::Format_Integer(p, remainder, 0);
}

// A row of hundredths in Cent_Layout.
inline void Write_Cent_Row(std::int64_t price, std::int64_t tax, std::int64_t price_with_tax) {
  char* p = console::Reserve(9 + 14 + 17 + 3 * 25 + 1);
  p = Format_Cent_Field<9>(p, price);
  p = Format_Cent_Field<14>(p, tax);
  p = Format_Cent_Field<17>(p, price_with_tax);
  *p++ = '\n';
  console::Commit(p);
}

}  // namespace taxtable
