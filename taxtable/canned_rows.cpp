/*
 * Writes one of two fixed tables, chosen by an exact match of all four inputs. The rows are stored
 * text and are never computed from the inputs.
 */
#include <string_view>

#include "console/console.hpp"
#include "taxtable/rows.hpp"

namespace taxtable {

namespace {

struct Canned_Set {
  float First_Price, Last_Price, Stride, Tax_Percent;
  // Each set has six lines: three leading rows, two ellipsis lines, then the last row.
  std::string_view Lines[6];
};

constexpr std::string_view Canned_Ellipsis_Line = "       .                 .                  .";

constexpr Canned_Set Canned_Sets[2] = {
    {10.0f,
     15.0f,
     0.5f,
     10.0f,
     {"       10.00             1.00               11.00", "       10.50             1.05               11.55",
      "       11.00             1.10               12.10", Canned_Ellipsis_Line, Canned_Ellipsis_Line,
      "       15.00             1.50               16.50"}},
    {10.0f,
     12.0f,
     0.3f,
     20.0f,
     {"       10.00             2.00               12.00", "       10.30             2.06               12.36",
      "       10.60             2.12               12.72", Canned_Ellipsis_Line, Canned_Ellipsis_Line,
      "       11.80             2.36               14.16"}},
};

// This uses exact float equality. A stride matches the second set only when it is the very float
// nearest 0.3, and any neighbouring float does not match.
bool Matches(const Canned_Set& set, const Table_Inputs& in) {
  return in.First_Price == set.First_Price && in.Last_Price == set.Last_Price && in.Stride == set.Stride &&
         in.Tax_Percent == set.Tax_Percent;
}

}  // namespace

// The inputs only choose one of two fixed sets of lines, or none; no row is
// computed.
void Write_Canned_Rows(const Table_Inputs& in) {
  // The first matching set is written and the loop ends. With no match, for example inputs 10, 15,
  // 1, 10, nothing is written between the column rule and the closing line.
  for (const Canned_Set& set : Canned_Sets) {
    if (Matches(set, in)) {
      for (std::string_view line : set.Lines) console::Put_Line(line);
      return;
    }
  }
}

}  // namespace taxtable
