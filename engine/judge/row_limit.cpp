/*
 * Counts the table rows a run writes, chunk by chunk, and says where to cut. A line may be split
 * across calls to Allowed, so Line_Length_ and Line_Matches_ carry the unfinished line from one
 * chunk to the next. Restart clears every count for a new run.
 */
#include "engine/judge/row_limit.hpp"

#include <cstring>

#include "engine/judge/run_in_memory.hpp"

namespace engine {

void Row_Limit::Restart() {
  Rows_ = 0;
  In_Table_ = false;
  Cut_ = false;
  Line_Length_ = 0;
  Line_Matches_ = true;
}

std::size_t Row_Limit::Allowed(std::string_view bytes) {
  // With no limit, nothing past the column rule needs watching, so every later chunk is taken
  // whole without a scan.
  if (Max_Rows_ == 0 && In_Table_) return bytes.size();
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // Before the table, each line is held against the column rule; in it,
    // against the closing line, which is no row.
    const std::string_view wanted = In_Table_ ? Closing_Line() : Column_Rule();
    const char* end = static_cast<const char*>(std::memchr(bytes.data() + pos, '\n', bytes.size() - pos));
    const std::size_t stop = end == nullptr ? bytes.size() : static_cast<std::size_t>(end - bytes.data());
    const std::string_view piece = bytes.substr(pos, stop - pos);
    Line_Matches_ = Line_Matches_ && Line_Length_ + piece.size() <= wanted.size() &&
                    wanted.substr(Line_Length_, piece.size()) == piece;
    Line_Length_ += piece.size();
    if (end == nullptr) break;
    const bool matched = Line_Matches_ && Line_Length_ == wanted.size();
    Line_Length_ = 0;
    Line_Matches_ = true;
    pos = stop + 1;
    if (!In_Table_) {
      In_Table_ = matched;
      // With no limit, the rest of this chunk is taken unscanned, and the early return above
      // covers the chunks after it.
      if (In_Table_ && Max_Rows_ == 0) break;
    } else if (!matched && ++Rows_ > Max_Rows_) {
      Cut_ = true;
      return pos;
    }
  }
  return bytes.size();
}

}  // namespace engine
