// The command line of quorvel-compare.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/report/report.hpp"

namespace compare {

// The row limit of a run unless --max-rows says otherwise.
inline constexpr std::uint64_t Default_Max_Rows = 200'000;
// The seconds --find may take unless --budget says otherwise, and the most it may be given.
inline constexpr double Default_Budget = 60;
inline constexpr double Longest_Budget = 86'400;
// The most dialogues --budget-dialogues may give the search.
inline constexpr std::uint64_t Most_Budget_Dialogues = 1'000'000'000'000;

struct Operand {
  bool Inline = false;  // -e TEXT (escapes resolved), else a path
  std::string Text;
};

struct Options {
  engine::Report_Options Report;
  bool Show = false;
  std::uint32_t Show_Programs = 0;  // bit k: program k is shown
  int Diff_Program = -1;            // --diff CODE
  bool Html = false;                // --format html: JSON records written into the page
  std::string Title;                // --title TEXT: the page's heading
  bool Title_Given = false;
  bool Help = false;
  bool Version = false;
  int Jobs = 0;         // 0: one per processor
  bool Stream = false;  // --stream: JSON Lines in, a record out for each
  bool Find = false;    // --find DIR: search for dialogues and write them into DIR
  std::string Find_Dir;
  bool Class = false;      // --class: each folder a student's suite (class_command.hpp)
  std::string Output_Dir;  // --output-dir: a results.json per student
  std::uint64_t Seed = 1;
  double Budget = Default_Budget;
  bool Budget_Given = false;
  std::uint64_t Budget_Dialogues = 0;  // --budget-dialogues N; 0: none
  std::string Log_File;                // --log FILE: the search's events
  std::string Values_File;             // --values FILE or none; empty: the built-in lists
  std::vector<Operand> Operands;
  // The suite's name in the autograders' formats: its one path, if one.
  std::string Suite_Name = "quorvel-compare";
  // A usage error: the line that names it; nothing is compared.
  std::string Usage_Error;
};

Options Parse_Options(int argc, char** argv);

// The title of a page that --title does not name: the folders and files
// judged, as given ('-' as standard input, an inline dialogue as -e N).
std::string Default_Title(const Options& o);

class Dialogue_List;
// The operands, in order, into the list.
void Add_Operands(const Options& o, Dialogue_List& list);

extern const char* const Usage_Text;

}  // namespace compare
