// Bounded windows of what may be huge: some lines of a run as a terminal
// shows it, and some lines of a dialogue as text to read. However long the
// run or the dialogue, a window holds at most the lines and bytes asked for;
// it also tells how many lines there are in all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/judge/run_in_memory.hpp"

namespace web {

struct Window_Piece {
  bool Typed = false;  // an input line as typed, else output
  std::string Text;    // the bytes as they are
};

struct Window {
  std::vector<Window_Piece> Pieces;
  std::uint64_t From = 0;   // the first line shown (from 0)
  std::uint64_t To = 0;     // the first line after those shown
  std::uint64_t Lines = 0;  // in all; a last line without its end counts
  bool Cut = false;         // the last line shown was cut by the byte bound
};

// Lines [from, from + count) of program's run on the dialogue, under the row
// limit, at most max_bytes of them; end and table tell how the run ended
// and whether it reached its table.
Window Transcript_Lines(int program, std::string_view dialogue, std::uint64_t max_rows, std::uint64_t from,
                        std::uint64_t count, std::size_t max_bytes, engine::Run_Ending& end, bool& table);

// Lines [from, from + count) of a dialogue, at most max_bytes of them, as
// one piece.
Window Dialogue_Lines(std::string_view dialogue, std::uint64_t from, std::uint64_t count, std::size_t max_bytes);

}  // namespace web
