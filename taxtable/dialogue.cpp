#include "taxtable/dialogue.hpp"

#include "console/console.hpp"
#include "taxtable/ask_value.hpp"
#include "taxtable/message_catalogue.hpp"
#include "taxtable/rows.hpp"

namespace taxtable {

namespace Text = Message_Catalogue;

void Run_Dialogue(const Variant_Profile& profile, const Check_Places& places) {
  console::New_Line();
  console::Put_Line(Text::Input_Heading);
  console::Put_Line(Text::Input_Underline);

  Table_Inputs in;
  Read_Value v = Ask_Value(profile, places, Input::First_Price, in);
  in.First_Price = v.Value;
  in.First_Cents = v.Cents;
  v = Ask_Value(profile, places, Input::Last_Price, in);
  in.Last_Price = v.Value;
  in.Last_Cents = v.Cents;
  v = Ask_Value(profile, places, Input::Stride, in);
  in.Stride = v.Value;
  in.Stride_Cents = v.Cents;
  in.Tax_Percent = Ask_Value(profile, places, Input::Tax_Percent, in).Value;

  console::New_Line();
  console::Put_Line(Text::Table_Heading);
  console::Put_Line(Text::Table_Underline);
  console::Put_Line(Text::Column_Header);
  console::Put_Line(Text::Column_Rule);
  Write_Rows(profile, places, in);
  console::Put_Line(Text::Closing_Line);
  console::Skip_Line();
}

void Write_Rows(const Variant_Profile& profile, const Check_Places& places, const Table_Inputs& in) {
  if (profile.Canned_Table) {
    Write_Canned_Rows(in);
    return;
  }
  switch (profile.Row_Stepping) {
    case Row_Stepping::Accumulate_Inclusive:
    case Row_Stepping::Accumulate_Exclusive: Write_Accumulated_Rows(profile, in); return;
    case Row_Stepping::Counted_Floor_Accumulate:
    case Row_Stepping::Counted_Floor_Multiply:
    case Row_Stepping::Counted_Round_Accumulate:
    case Row_Stepping::Counted_Round_Multiply: Write_Counted_Rows(profile, places, in); return;
    case Row_Stepping::Cent_Steps: Write_Cent_Rows(profile, places, in); return;
  }
}

int Run_Deliverable(const Deliverable& d) {
  return console::Run_Program(d.Name, [&d] { Run_Dialogue(d.Profile, d.Places); });
}

}  // namespace taxtable
