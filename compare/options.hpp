// The command line of quorvel-compare.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compare/report.hpp"

namespace compare {

// The row limit of a run unless --max-rows says otherwise.
inline constexpr std::uint64_t Default_Max_Rows = 200'000;

struct Operand {
  bool Inline = false;  // -e TEXT (escapes resolved), else a path
  std::string Text;
};

struct Options {
  Report_Options Report;
  bool Show = false;
  bool Help = false;
  bool Version = false;
  int Jobs = 0;  // 0: one per processor
  std::vector<Operand> Operands;
  std::vector<std::string> Troubles;  // one line each, naming the option
};

Options Parse_Options(int argc, char** argv);

extern const char* const Usage_Text;

}  // namespace compare
