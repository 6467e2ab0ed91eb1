// --diff: the reference and one variant side by side, a few lines around
// the first place where their outputs part, each side's ending under it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "compare/engine/judgement.hpp"
#include "compare/engine/run_in_memory.hpp"

namespace compare {

// Lines shown before and after the line where the outputs part.
inline constexpr int Context_Lines = 3;
// Columns of each side: a whole row of the table fits.
inline constexpr std::size_t Side_Width = 50;

// Runs the two programs again on the dialogue for the lines around the
// difference that j found, and writes the view to out.
void Side_By_Side(std::string_view name, const Dialogue_Input& input, const Judgement& j, int program,
                  std::uint64_t max_rows, std::string& out);

}  // namespace compare
