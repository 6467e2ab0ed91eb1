/*
 * Turns each program's profile from All_Deliverables into seven named text values. These are
 * written out either as a profile, one "Field: value" line each, or as a Departure that locates
 * where a variant's values differ from the reference's in the reference's profile text. Values are
 * compared as these same strings, so the located span and its replacement come from the text that
 * Profile_Text prints.
 */
#include "engine/judge/program_table.hpp"

#include <array>
#include <string_view>

#include "engine/judge/run_in_memory.hpp"
#include "programs/deliverables.hpp"

namespace engine {

namespace {

using namespace taxtable;

// This count must match the number and order of values Values_Of returns; line f+1 of a profile is
// field f.
constexpr int Fields = 7;
constexpr std::array<std::string_view, Fields> Field_Names = {
    "Check_Policy", "Stride_Check", "Tax_Check", "Row_Stepping", "Arithmetic", "Row_Layout", "Canned_Table"};

std::string_view Name_Of(Check_Policy_Kind k) {
  switch (k) {
    case Check_Policy_Kind::Reask_With_Message: return "Reask_With_Message";
    case Check_Policy_Kind::Reask_Silently: return "Reask_Silently";
    case Check_Policy_Kind::Retry_Once: return "Retry_Once";
    case Check_Policy_Kind::No_Checks: return "No_Checks";
  }
  // A value outside the listed cases prints as "?".
  return "?";
}

std::string_view Name_Of(Stride_Check_Kind k) {
  switch (k) {
    case Stride_Check_Kind::At_Least_Hundredth: return "At_Least_Hundredth";
    case Stride_Check_Kind::Not_Negative: return "Not_Negative";
    case Stride_Check_Kind::Positive: return "Positive";
    case Stride_Check_Kind::Positive_Quiet_Zero: return "Positive_Quiet_Zero";
  }
  return "?";
}

std::string_view Name_Of(Tax_Check_Kind k) {
  switch (k) {
    case Tax_Check_Kind::Zero_To_Hundred: return "Zero_To_Hundred";
    case Tax_Check_Kind::Not_Negative: return "Not_Negative";
    case Tax_Check_Kind::Any_Value: return "Any_Value";
  }
  return "?";
}

std::string_view Name_Of(Row_Stepping_Kind k) {
  switch (k) {
    case Row_Stepping_Kind::Accumulate_Inclusive: return "Accumulate_Inclusive";
    case Row_Stepping_Kind::Accumulate_Exclusive: return "Accumulate_Exclusive";
    case Row_Stepping_Kind::Counted_Floor_Accumulate: return "Counted_Floor_Accumulate";
    case Row_Stepping_Kind::Counted_Floor_Multiply: return "Counted_Floor_Multiply";
    case Row_Stepping_Kind::Counted_Round_Accumulate: return "Counted_Round_Accumulate";
    case Row_Stepping_Kind::Counted_Round_Multiply: return "Counted_Round_Multiply";
    case Row_Stepping_Kind::Cent_Steps: return "Cent_Steps";
  }
  return "?";
}

// Any value other than Cents prints as Single_Precision.
std::string_view Name_Of(Arithmetic_Kind k) { return k == Arithmetic_Kind::Cents ? "Cents" : "Single_Precision"; }

std::string_view Name_Of(Row_Layout_Kind k) {
  switch (k) {
    case Row_Layout_Kind::Aligned_Layout: return "Aligned_Layout";
    case Row_Layout_Kind::Padded_Layout: return "Padded_Layout";
    case Row_Layout_Kind::Cent_Layout: return "Cent_Layout";
  }
  return "?";
}

std::array<std::string_view, Fields> Values_Of(int program) {
  const Variant_Profile& p = All_Deliverables[static_cast<std::size_t>(program)].Profile;
  return {Name_Of(p.Check_Policy),          Name_Of(p.Stride_Check), Name_Of(p.Tax_Check),
          Name_Of(p.Row_Stepping),          Name_Of(p.Arithmetic),   Name_Of(p.Row_Layout),
          p.Canned_Table ? "true" : "false"};
}

// The text of a profile's line: "Field: value".
std::string Field_Line(std::size_t field, std::string_view value) {
  std::string line(Field_Names[field]);
  line += ": ";
  line += value;
  return line;
}

}  // namespace

std::string Profile_Text(int program) {
  const auto values = Values_Of(program);
  std::string out;
  for (std::size_t f = 0; f < Fields; ++f) {
    out += Field_Line(f, values[f]);
    // Every line, the last included, ends in a newline.
    out += '\n';
  }
  return out;
}

Departure Departure_Of(int program) {
  const auto mine = Values_Of(program), reference = Values_Of(Reference_Program());
  Departure d;
  std::string instead;
  // first stays Fields when no value differs.
  std::size_t first = Fields, last = 0;
  for (std::size_t f = 0; f < Fields; ++f) {
    if (mine[f] == reference[f]) continue;
    if (first == Fields) first = f;
    last = f;
    if (!d.Fields.empty()) {
      d.Fields += ", ";
      instead += ", ";
    }
    // Each differing field adds its name to Fields and "Name value where the reference has value"
    // to the description, separated by commas.
    d.Fields += Field_Names[f];
    instead += Field_Names[f];
    instead += ' ';
    instead += mine[f];
    instead += " where the reference has ";
    instead += reference[f];
  }
  d.Description = Program_Name(program);
  d.Description += " takes ";
  d.Description += instead;
  if (first == Fields) {  // the reference itself: its first value, as it is
    first = last = 0;
    // When nothing differs, the span is the first value alone and the replacement repeats it, so
    // applying the replacement leaves the text unchanged.
    d.Description = Program_Name(program);
  }
  // From the first value that changes to the end of the last, each line
  // between them as it is.
  d.Start_Line = static_cast<int>(first) + 1;
  // Columns count from 1, past the field name and ": ". For "Tax_Check: Zero_To_Hundred", the
  // value starts at column 9 + 2 + 1 = 12.
  d.Start_Column = static_cast<int>(Field_Names[first].size() + 2) + 1;
  d.End_Line = static_cast<int>(last) + 1;
  // The end is measured on the reference's value, since the span lies in the reference's profile,
  // and falls one past its last character: 9 + 2 + 15 + 1 = 27 in the example above.
  d.End_Column = static_cast<int>(Field_Names[last].size() + 2 + reference[last].size()) + 1;
  // Fields between first and last are rebuilt from the variant's values, which equal the
  // reference's there, so those lines come out as they are.
  for (std::size_t f = first; f <= last; ++f) {
    if (f > first) {
      d.Replacement += '\n';
      d.Replacement += Field_Names[f];
      d.Replacement += ": ";
    }
    d.Replacement += mine[f];
  }
  return d;
}

}  // namespace engine
