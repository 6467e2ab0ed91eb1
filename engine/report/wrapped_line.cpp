/*
 * Lays out a Wrapped_Line's pieces greedily. Words and Whole collect the pieces; Append_To then
 * places each piece on the current line while it fits within Line_Columns, and starts a new
 * indented line otherwise.
 */
#include "engine/report/wrapped_line.hpp"

#include <algorithm>

#include "engine/report/shown_text.hpp"

namespace engine {

Wrapped_Line& Wrapped_Line::Words(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t space = std::min(text.find(' ', at), text.size());
    // Runs of spaces, and spaces at either end, add no empty pieces.
    if (space > at) Pieces_.emplace_back(text.substr(at, space - at));
    at = space + 1;
  }
  return *this;
}

Wrapped_Line& Wrapped_Line::Whole(std::string_view text) {
  Pieces_.emplace_back(text);
  return *this;
}

void Wrapped_Line::Append_To(std::string& out) const {
  std::size_t column = 0;
  for (std::size_t i = 0; i < Pieces_.size(); ++i) {
    const std::size_t width = Display_Width(Pieces_[i]);
    // The first piece never has a break before it. With the column at 75, a piece 5 wide needs 75
    // + 1 + 5 = 81 columns, so it moves to the next line. A piece wider than Room still goes to
    // its own line and overflows it.
    if (i > 0 && column + 1 + width > Line_Columns) {
      out += '\n';
      out.append(Indent_, ' ');
      column = Indent_;
    } else if (i > 0) {
      out += ' ';
      ++column;
    }
    out += Pieces_[i];
    column += width;
  }
  out += '\n';
}

}  // namespace engine
