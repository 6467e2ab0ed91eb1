// The sixteen programs' profiles as plain text, written from the table the
// programs are built from, and where each variant departs from the
// reference's: what the mutation report shows as its mutated file (the
// reference's profile) and its mutants (each variant's own values in place
// of the reference's). The search never uses it.
#pragma once

#include <string>

namespace engine {

// A program's profile, one field a line: "Check_Policy: Reask_With_Message".
std::string Profile_Text(int program);

struct Departure {
  std::string Fields;  // "Row_Stepping, Arithmetic"
  // The text that takes the place of the location in the reference's
  // profile: the variant's values, and the lines between them as they are.
  std::string Replacement;
  std::string Description;  // in words
  // In Profile_Text() of the reference, from 1: from the first value that
  // the variant changes to the end of the last (the column after it).
  int Start_Line = 0;
  int Start_Column = 0;
  int End_Line = 0;
  int End_Column = 0;
};

Departure Departure_Of(int program);

}  // namespace engine
