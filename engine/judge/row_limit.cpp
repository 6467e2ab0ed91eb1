#include "engine/judge/row_limit.hpp"

#include <cstring>

#include "engine/judge/run_in_memory.hpp"

namespace engine {

void Row_Limit::Restart() {
  Rows_ = 0;
  In_Table_ = false;
  Cut_ = false;
  Line_Length_ = 0;
  Line_Is_Rule_ = true;
}

std::size_t Row_Limit::Allowed(std::string_view bytes) {
  if (Max_Rows_ == 0 && In_Table_) return bytes.size();
  const std::string_view rule = Column_Rule();
  std::size_t pos = 0;
  while (!In_Table_) {
    const char* end = static_cast<const char*>(std::memchr(bytes.data() + pos, '\n', bytes.size() - pos));
    std::size_t stop = end == nullptr ? bytes.size() : static_cast<std::size_t>(end - bytes.data());
    std::string_view piece = bytes.substr(pos, stop - pos);
    Line_Is_Rule_ =
        Line_Is_Rule_ && Line_Length_ + piece.size() <= rule.size() && rule.substr(Line_Length_, piece.size()) == piece;
    Line_Length_ += piece.size();
    if (end == nullptr) return bytes.size();
    In_Table_ = Line_Is_Rule_ && Line_Length_ == rule.size();
    Line_Length_ = 0;
    Line_Is_Rule_ = true;
    pos = stop + 1;
  }
  if (Max_Rows_ == 0) return bytes.size();
  while (pos < bytes.size()) {
    const char* end = static_cast<const char*>(std::memchr(bytes.data() + pos, '\n', bytes.size() - pos));
    if (end == nullptr) break;
    pos = static_cast<std::size_t>(end - bytes.data()) + 1;
    if (++Rows_ > Max_Rows_) {
      Cut_ = true;
      return pos;
    }
  }
  return bytes.size();
}

}  // namespace engine
