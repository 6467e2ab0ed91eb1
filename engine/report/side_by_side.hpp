// --diff: the reference and one variant side by side, a few lines around
// the first place where their outputs part, each side's ending under it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/judge/judgement.hpp"
#include "engine/judge/run_in_memory.hpp"

namespace engine {

// Lines shown before and after the line where the outputs part.
inline constexpr int Context_Lines = 3;
// Columns of each side: a whole row of the table fits.
inline constexpr std::size_t Side_Width = 50;

// The most of a line kept for the view.
inline constexpr std::size_t Kept_Line = 4096;

struct View_Line {
  bool Present = true;  // the output has this line
  std::string Text;     // at most Kept_Line bytes
  bool Cut = false;     // longer than that
};

// The lines of the reference (first) and the variant around the first
// place where their outputs part.
struct Side_View {
  bool Same_Output = true;
  std::uint64_t From = 1;   // the number of the first line
  std::uint64_t Focus = 0;  // of the line where the outputs part
  std::vector<std::array<View_Line, 2>> Lines;
  // When both outputs have the focus line: where the two lines part, and
  // where each one's differing part ends (before their common end).
  bool Both_At_Focus = false;
  std::size_t Column = 0;
  std::size_t Reference_Differs_To = 0, Program_Differs_To = 0;
};

// Runs the two programs again on the dialogue for the lines around the
// difference that j found.
Side_View View_Of(const Dialogue_Input& input, const Judgement& j, int program, std::uint64_t max_rows);

// The view as text, the name above it, each side's ending under it.
void Side_By_Side(std::string_view name, const Side_View& view, const Judgement& j, int program, std::uint64_t max_rows,
                  std::string& out);

}  // namespace engine
