// The table of the sixteen programs as plain text, written from the table the
// programs are built from, and where each variant departs from the
// reference in it: what the mutation report shows as its mutated file and its
// mutants. The search never uses it.
#pragma once

#include <string>

namespace engine {

// One line of headings, then one line per program in the order of their
// codes: its name and its seven choices in aligned columns.
std::string Program_Table_Text();

struct Departure {
  std::string Fields;       // "Row_Stepping, Arithmetic"
  std::string Replacement;  // the variant's values of those fields
  std::string Description;  // in words
  // In Program_Table_Text(), from 1: the variant's line, and the columns
  // from the first departing field to the end of the last.
  int Line = 0;
  int Start_Column = 0;
  int End_Column = 0;
};

Departure Departure_Of(int program);

}  // namespace engine
