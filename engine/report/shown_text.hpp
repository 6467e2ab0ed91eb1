// Bytes as a person reads them: in a terminal, in a page, in CSV and JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// Bytes as shown: printable ASCII and valid UTF-8 (but the C1 controls) as
// they are, a backslash as \\, anything else as \xHH. What Unescape
// (dialogue_list.hpp) reads back.
std::string Shown(std::string_view bytes);

// The same, with line ends and tabs kept: a dialogue or an output as text
// that can be edited and read back byte for byte.
std::string Shown_Lines(std::string_view bytes);

// Bytes as a terminal shows them in the text reports, trouble lines and
// usage lines: as Shown, and the characters that would reorder or hide the
// text around them escaped too, each of their bytes as \xHH: the bidi
// controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069),
// the line and paragraph separators (U+2028, U+2029), the zero-width
// characters (U+200B to U+200D, U+2060) and the byte-order mark (U+FEFF).
// CSV and JSON keep them, as Shown does.
std::string Shown_For_Terminal(std::string_view bytes);

// The columns a shown text takes in a terminal.
std::size_t Display_Width(std::string_view shown);

// Marks where a line of output was cut for showing.
inline constexpr const char* Ellipsis = "\u2026";

// Resolves the escapes of an inline dialogue: \n \t \r \\ \0 and \xHH; a
// backslash before anything else stands for itself.
std::string Unescape(std::string_view text);

// Appends a JSON string of a shown text (valid UTF-8): quotes and
// backslashes escaped, line ends and tabs as \n and \t.
void Json_String(std::string& out, std::string_view shown);

// A CSV field of a shown text: as it is, or quoted with its quotes doubled
// when it holds a comma, a quote or a line end.
std::string Csv_Field(std::string_view shown);

}  // namespace engine
