/*
 * Writes Padded_Layout rows and single Cent_Layout columns through the console layer.
 */
#include <algorithm>

#include "console/console.hpp"
#include "taxtable/message_catalogue.hpp"
#include "taxtable/rows.hpp"

namespace taxtable {

void Write_Padded_Row(float price, float tax, float price_with_tax) {
  constexpr auto Lead = Message_Catalogue::Padded_Lead;
  constexpr auto Gap = Message_Catalogue::Padded_Gap;
  // Reserves room for the lead, two gaps, three real fields with their five fore digits (2 + 1 +
  // 2), and the newline. Commit then takes what was filled.
  char* p = console::Reserve(Lead.size() + 2 * Gap.size() + 3 * console::Real_Field_Extra + 5 + 1);
  p = std::copy(Lead.begin(), Lead.end(), p);
  p = console::Format_Real_2<2>(p, price);
  p = std::copy(Gap.begin(), Gap.end(), p);
  p = console::Format_Real_2<1>(p, tax);
  p = std::copy(Gap.begin(), Gap.end(), p);
  p = console::Format_Real_2<2>(p, price_with_tax);
  *p++ = '\n';
  console::Commit(p);
}

void Write_Cent_Field(std::int64_t cents, int Width) {
  console::Put(cents / 100, Width);
  console::Put('.');
  std::int64_t hundredths = cents % 100;
  // Pads one-digit hundredths: 1205 cents gives 12, '.', '0', '5'.
  if (hundredths <= 9) console::Put('0');
  console::Put(hundredths, 0);
}

}  // namespace taxtable
