// A line of a text report for a person, wrapped to fit 80 columns whatever
// the terminal: it breaks between its pieces, and each line after the first
// begins with a hanging indent. The text report's summary and analysis lines
// use it, and so can any other report of text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The columns a wrapped line fills at most.
inline constexpr std::size_t Line_Columns = 80;

class Wrapped_Line {
 public:
  // indent: the spaces that begin each line after the first.
  explicit Wrapped_Line(std::size_t indent = 4) : Indent_(indent) {}
  // Shown text (shown_text.hpp) that may be broken at its spaces: each word
  // a piece.
  Wrapped_Line& Words(std::string_view text);
  // Shown text that is never broken, as a dialogue's name or a group of
  // codes: a piece. One wider than a line has room for begins a line of its
  // own, which it widens.
  Wrapped_Line& Whole(std::string_view text);
  // Appends the pieces to out, one space between two on a line, a line end
  // instead where the next would pass the last column, and a line end after
  // the last.
  void Append_To(std::string& out) const;
  // The columns of a line after the first, past its indent.
  std::size_t Room() const { return Line_Columns - Indent_; }

 private:
  std::size_t Indent_;
  std::vector<std::string> Pieces_;
};

}  // namespace engine
