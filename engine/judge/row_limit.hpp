// The row limit of a run: the rows are the lines after the column rule, but
// the closing line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// Cuts a run once it writes more rows than the limit (0: no limit): the rows
// are the lines after the column rule, the closing line after the table
// aside, and the run stops right after the first row beyond the limit. A
// table of exactly as many rows as the limit is whole.
class Row_Limit {
 public:
  explicit Row_Limit(std::uint64_t max_rows = 0) : Max_Rows_(max_rows) {}
  void Restart();
  // The length of the part of bytes to take; Cut() tells whether the run
  // must stop after it.
  std::size_t Allowed(std::string_view bytes);
  bool Cut() const { return Cut_; }
  // The column rule has been written: the rows follow.
  bool In_Table() const { return In_Table_; }

 private:
  std::uint64_t Max_Rows_;
  std::uint64_t Rows_ = 0;
  bool In_Table_ = false;
  bool Cut_ = false;
  // The unfinished line: its length, and whether it is so far the line
  // looked for (the column rule before the table, the closing line in it).
  std::size_t Line_Length_ = 0;
  bool Line_Matches_ = true;
};

}  // namespace engine
