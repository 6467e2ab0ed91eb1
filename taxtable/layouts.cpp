/*
 * Writes one Padded_Layout row into a reserved stretch of the console buffer and then commits it.
 */
#include "taxtable/layouts.hpp"

#include <algorithm>
#include <string_view>

namespace taxtable {

namespace {
// The runs of spaces of Padded_Layout.
constexpr std::string_view Padded_Lead = "       ";
constexpr std::string_view Padded_Gap = "             ";
// Pins the seven-space and thirteen-space runs with which the row layout is described.
static_assert(Padded_Lead.size() == 7 && Padded_Gap.size() == 13);
}  // namespace

void Write_Padded_Row(float price, float tax, float price_with_tax) {
  // The reservation counts 7 + 2 x 13 spaces, the extra room of three fields, fore digits 2 + 1 +
  // 2, and the newline.
  char* p = console::Reserve(Padded_Lead.size() + 2 * Padded_Gap.size() + 3 * console::Real_Field_Extra + 5 + 1);
  p = std::copy(Padded_Lead.begin(), Padded_Lead.end(), p);
  p = console::Format_Real_2<2>(p, price);
  p = std::copy(Padded_Gap.begin(), Padded_Gap.end(), p);
  p = console::Format_Real_2<1>(p, tax);
  p = std::copy(Padded_Gap.begin(), Padded_Gap.end(), p);
  p = console::Format_Real_2<2>(p, price_with_tax);
  *p++ = '\n';
  console::Commit(p);
}

}  // namespace taxtable
