/*
 * Drives one run: prints the input heading, gathers the four inputs in order, prints the table
 * headings, writes the rows chosen by the profile and prints the closing line. Run_Deliverable
 * wraps the run in console::Run_Program and maps a conversion number back to the program's line
 * through Check_Places.
 */
#include "taxtable/dialogue.hpp"

#include "console/console.hpp"
#include "taxtable/ask_value.hpp"
#include "taxtable/message_catalogue.hpp"
#include "taxtable/rows.hpp"

namespace taxtable {

namespace Catalogue = Message_Catalogue;

void Run_Dialogue(const Variant_Profile& profile) {
  console::New_Line();
  console::Put_Line(Catalogue::Input_Heading);
  console::Put_Line(Catalogue::Input_Underline);

  Table_Inputs in;
  // Each accepted value is stored before the next ask, because the tests of the last price read
  // First_Price from in.
  Read_Value v = Ask_Value(profile, Input::First_Price, in);
  in.First_Price = v.Value;
  in.First_Cents = v.Cents;
  v = Ask_Value(profile, Input::Last_Price, in);
  in.Last_Price = v.Value;
  in.Last_Cents = v.Cents;
  v = Ask_Value(profile, Input::Stride, in);
  in.Stride = v.Value;
  in.Stride_Cents = v.Cents;
  // Only the value of the tax percent is kept, and its hundredths are not stored.
  in.Tax_Percent = Ask_Value(profile, Input::Tax_Percent, in).Value;

  console::New_Line();
  console::Put_Line(Catalogue::Table_Heading);
  console::Put_Line(Catalogue::Table_Underline);
  console::Put_Line(Catalogue::Column_Header);
  console::Put_Line(Catalogue::Column_Rule);
  Write_Rows(profile, in);
  console::Put_Line(Catalogue::Closing_Line);
  console::Skip_Line();
}

void Write_Rows(const Variant_Profile& profile, const Table_Inputs& in) {
  // A canned table takes precedence over the stepping and layout, as Variant_Profile notes.
  if (profile.Canned_Table) {
    Write_Canned_Rows(in);
    return;
  }
  switch (profile.Row_Stepping) {
    case Row_Stepping_Kind::Accumulate_Inclusive:
    case Row_Stepping_Kind::Accumulate_Exclusive: Write_Accumulated_Rows(profile, in); return;
    case Row_Stepping_Kind::Counted_Floor_Accumulate:
    case Row_Stepping_Kind::Counted_Floor_Multiply:
    case Row_Stepping_Kind::Counted_Round_Accumulate:
    case Row_Stepping_Kind::Counted_Round_Multiply: Write_Counted_Rows(profile, in); return;
    case Row_Stepping_Kind::Cent_Steps: Write_Cent_Rows(profile, in); return;
  }
}

int Run_Deliverable(const Deliverable& d) {
  // The mapper casts the int back to a Conversion, the inverse of Fail_Check's cast. It returns
  // that program's line, or 0 where the program has none.
  return console::Run_Program(
      d.Name, [&d] { Run_Dialogue(d.Profile); },
      [&d](int conversion) { return d.Places.Line_Of(static_cast<Conversion>(conversion)); });
}

}  // namespace taxtable
