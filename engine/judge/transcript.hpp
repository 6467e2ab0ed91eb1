// A run as a terminal shows it: the program's output with each input line
// the program reads put where it was read, as the terminal echoes what the
// user types after the prompt.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/judge/run_in_memory.hpp"

namespace engine {

struct Transcript {
  // The output and the input lines in the order a terminal shows them; each
  // piece is typed (an input line) or written (output).
  struct Piece {
    bool Typed = false;
    std::string Text;
  };
  std::vector<Piece> Pieces;
  Run_Ending End;
  bool Table = false;  // the output reached the table
};

// Runs program on the dialogue, under the row limit, one input line at a
// time.
Transcript Transcript_Of(int program, std::string_view dialogue, std::uint64_t max_rows);

}  // namespace engine
