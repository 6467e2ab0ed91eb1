#include <algorithm>

#include "console/console.hpp"
#include "taxtable/message_catalogue.hpp"
#include "taxtable/rows.hpp"

namespace taxtable {

void Write_Row(Row_Layout layout, float price, float tax, float price_with_tax) {
  using console::Format_Real;
  using console::Real_Field_Extra;
  if (layout == Row_Layout::Padded_Layout) {
    constexpr auto Lead = Message_Catalogue::Padded_Lead;
    constexpr auto Gap = Message_Catalogue::Padded_Gap;
    char* p = console::Reserve(Lead.size() + 2 * Gap.size() + 3 * Real_Field_Extra + 5 + 1);
    p = std::copy(Lead.begin(), Lead.end(), p);
    p = Format_Real(p, price, 2, 2);
    p = std::copy(Gap.begin(), Gap.end(), p);
    p = Format_Real(p, tax, 1, 2);
    p = std::copy(Gap.begin(), Gap.end(), p);
    p = Format_Real(p, price_with_tax, 2, 2);
    *p++ = '\n';
    console::Commit(p);
    return;
  }
  // Aligned_Layout: fields of 12, 17 and 20 characters while the numbers fit.
  char* p = console::Reserve(9 + 14 + 17 + 3 * Real_Field_Extra + 1);
  p = Format_Real(p, price, 9, 2);
  p = Format_Real(p, tax, 14, 2);
  p = Format_Real(p, price_with_tax, 17, 2);
  *p++ = '\n';
  console::Commit(p);
}

void Write_Cent_Field(std::int64_t cents, int Width) {
  console::Put(cents / 100, Width);
  console::Put('.');
  std::int64_t hundredths = cents % 100;
  if (hundredths <= 9) console::Put('0');
  console::Put(hundredths, 0);
}

void Write_Cent_Row(std::int64_t price, std::int64_t tax, std::int64_t price_with_tax) {
  Write_Cent_Field(price, 9);
  Write_Cent_Field(tax, 14);
  Write_Cent_Field(price_with_tax, 17);
  console::New_Line();
}

}  // namespace taxtable
