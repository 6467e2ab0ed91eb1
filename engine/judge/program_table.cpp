#include "engine/judge/program_table.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/judge/run_in_memory.hpp"
#include "programs/deliverables.hpp"

namespace engine {

namespace {

using namespace taxtable;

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

// The width of each column: the program's name, then the seven fields.
std::array<std::size_t, Fields + 1> Widths() {
  std::array<std::size_t, Fields + 1> w{};
  w[0] = std::string_view("program").size();
  for (int k = 0; k < Program_Count; ++k) w[0] = std::max(w[0], Program_Name(k).size());
  for (int f = 0; f < Fields; ++f) w[static_cast<std::size_t>(f) + 1] = Field_Names[static_cast<std::size_t>(f)].size();
  for (int k = 0; k < Program_Count; ++k) {
    const auto values = Values_Of(k);
    for (int f = 0; f < Fields; ++f) {
      std::size_t& width = w[static_cast<std::size_t>(f) + 1];
      width = std::max(width, values[static_cast<std::size_t>(f)].size());
    }
  }
  return w;
}

void Append_Cell(std::string& line, std::string_view text, std::size_t width, bool last) {
  line += text;
  if (!last) line.append(width - text.size() + 2, ' ');
}

}  // namespace

std::string Program_Table_Text() {
  const auto w = Widths();
  std::string out;
  Append_Cell(out, "program", w[0], false);
  for (int f = 0; f < Fields; ++f) {
    Append_Cell(out, Field_Names[static_cast<std::size_t>(f)], w[static_cast<std::size_t>(f) + 1], f + 1 == Fields);
  }
  out += '\n';
  for (int k = 0; k < Program_Count; ++k) {
    Append_Cell(out, Program_Name(k), w[0], false);
    const auto values = Values_Of(k);
    for (int f = 0; f < Fields; ++f) {
      Append_Cell(out, values[static_cast<std::size_t>(f)], w[static_cast<std::size_t>(f) + 1], f + 1 == Fields);
    }
    out += '\n';
  }
  return out;
}

Departure Departure_Of(int program) {
  const auto w = Widths();
  const auto mine = Values_Of(program), reference = Values_Of(Reference_Program());
  Departure d;
  d.Line = program + 2;
  std::size_t column = w[0] + 2;
  std::string instead;
  for (int f = 0; f < Fields; ++f) {
    const auto i = static_cast<std::size_t>(f);
    if (mine[i] != reference[i]) {
      if (!d.Fields.empty()) {
        d.Fields += ", ";
        d.Replacement += ", ";
        instead += ", ";
      }
      d.Fields += Field_Names[i];
      d.Replacement += mine[i];
      instead += Field_Names[i];
      instead += ' ';
      instead += mine[i];
      instead += " where the reference has ";
      instead += reference[i];
      if (d.Start_Column == 0) d.Start_Column = static_cast<int>(column) + 1;
      d.End_Column = static_cast<int>(column + mine[i].size()) + 1;
    }
    column += w[i + 1] + 2;
  }
  d.Description = Program_Name(program);
  d.Description += " takes ";
  d.Description += instead;
  if (d.Start_Column == 0) {  // the reference itself
    d.Start_Column = 1;
    d.End_Column = static_cast<int>(Program_Name(program).size()) + 1;
  }
  return d;
}

}  // namespace engine
