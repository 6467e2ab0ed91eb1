/*
 * Turns raw output bytes into text that can be shown and read back: printable ASCII and
 * well-formed UTF-8 pass through, a backslash doubles, and every other byte becomes \xHH, which
 * Unescape reverses. One Shown body serves three forms, which differ only in whether line ends and
 * tabs are kept and whether characters that upset a terminal are escaped. Display_Width measures
 * shown text in terminal columns for padding and wrapping. Json_String and Csv_Field quote an
 * already shown text for the two script formats.
 */
#include "engine/report/shown_text.hpp"

#include <cstdio>

namespace engine {

namespace {

// Returns the length of a well-formed multi-byte sequence starting at i, or 0. ASCII leads also
// give 0, so callers test c < 0x80 first. Leads 0x80 to 0xC1 or above 0xF4 give 0, as does a
// sequence cut short by the end of s or holding a byte that is not a continuation.
std::size_t Utf8_Length(std::string_view s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
  if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  }
  // Only the second byte is needed to reject the forbidden ranges, and reading it is in bounds
  // because n is at least 2 here.
  unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
  // Overlong forms, surrogates, beyond U+10FFFF; and the C1 controls,
  // which a terminal may act on.
  if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90) ||
      (c == 0xC2 && c1 < 0xA0))
    return 0;
  return n;
}

// The code point of a valid UTF-8 sequence of n bytes.
char32_t Code_Point(std::string_view s, std::size_t i, std::size_t n) {
  const auto c = static_cast<unsigned char>(s[i]);
  // Keeps the payload bits of the lead byte (5, 4 or 3 bits for the 2-, 3- and 4-byte forms), and
  // each continuation byte then adds six more bits.
  char32_t u = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
  for (std::size_t k = 1; k < n; ++k) u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return u;
}

// The characters that reorder or hide the text around them on a terminal.
bool Reorders_Or_Hides(char32_t u) {
  return u == 0x061C || (u >= 0x200B && u <= 0x200F) || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E) ||
         u == 0x2060 || (u >= 0x2066 && u <= 0x2069) || u == 0xFEFF;
}

// Data escapes every control byte, Lines keeps line ends and tabs so the text reads as lines, and
// Terminal also escapes what Reorders_Or_Hides names.
enum class Form { Data, Lines, Terminal };

}  // namespace

std::size_t Display_Width(std::string_view shown) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < shown.size();) {
    unsigned char c = static_cast<unsigned char>(shown[i]);
    // A byte that starts no valid sequence counts as one column, so the loop always advances.
    std::size_t n = c < 0x80 ? 1 : Utf8_Length(shown, i);
    if (n == 0) n = 1;
    char32_t u = c < 0x80 ? c : c < 0xE0 ? c & 0x1F : c < 0xF0 ? c & 0x0F : c & 0x07;
    for (std::size_t k = 1; k < n; ++k) u = (u << 6) | (static_cast<unsigned char>(shown[i + k]) & 0x3F);
    i += n;
    // Combining marks take no column; the wide scripts two.
    if ((u >= 0x300 && u < 0x370) || (u >= 0x200B && u <= 0x200F) || (u >= 0xFE00 && u <= 0xFE0F)) continue;
    const bool wide = (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3) ||
                      (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFF60) ||
                      (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x1F300 && u <= 0x1F64F) ||
                      (u >= 0x1F900 && u <= 0x1F9FF) || (u >= 0x20000 && u <= 0x3FFFD);
    width += wide ? 2 : 1;
  }
  return width;
}

std::string Shown(std::string_view bytes, Form form) {
  std::string out;
  out.reserve(bytes.size());
  auto escape = [&out](unsigned char c) {
    // The buffer holds exactly the backslash, the x, two hex digits and the terminating null.
    char esc[5];
    std::snprintf(esc, sizeof esc, "\\x%02x", c);
    out += esc;
  };
  for (std::size_t i = 0; i < bytes.size();) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Form::Lines is the only form that passes a line end or tab through; the other forms send
    // them to the final branch, which escapes them as \xHH.
    if ((c >= 0x20 && c < 0x7F && c != '\\') || (form == Form::Lines && (c == '\n' || c == '\t'))) {
      out += static_cast<char>(c);
      ++i;
    } else if (c == '\\') {
      out += "\\\\";
      ++i;
    } else if (std::size_t n = c >= 0x80 ? Utf8_Length(bytes, i) : 0; n > 0) {
      if (form == Form::Terminal && Reorders_Or_Hides(Code_Point(bytes, i, n))) {
        // Each byte is escaped separately, so Unescape gives back the original bytes.
        for (std::size_t k = 0; k < n; ++k) escape(static_cast<unsigned char>(bytes[i + k]));
      } else {
        out.append(bytes.substr(i, n));
      }
      i += n;
    } else {
      escape(c);
      ++i;
    }
  }
  return out;
}

std::string Shown(std::string_view bytes) { return Shown(bytes, Form::Data); }

std::string Shown_Lines(std::string_view bytes) { return Shown(bytes, Form::Lines); }

std::string Shown_For_Terminal(std::string_view bytes) { return Shown(bytes, Form::Terminal); }

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // A backslash that ends the text is kept as it is.
    if (c != '\\' || i + 1 == text.size()) {
      out += c;
      continue;
    }
    char e = text[++i];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'r': out += '\r'; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        auto hex = [](char h) {
          if (h >= '0' && h <= '9') return h - '0';
          if (h >= 'a' && h <= 'f') return h - 'a' + 10;
          if (h >= 'A' && h <= 'F') return h - 'A' + 10;
          return -1;
        };
        // A digit is read only if it lies inside the text. A missing or non-hex digit makes the
        // output a literal \x, and the characters after it are handled on later passes, so "\x4"
        // stays "\x4".
        int hi = i + 1 < text.size() ? hex(text[i + 1]) : -1;
        int lo = i + 2 < text.size() ? hex(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
          out += "\\x";
        } else {
          // Two valid digits give one byte, for example \x41 gives 65, and i then skips past them.
          out += static_cast<char>(hi * 16 + lo);
          i += 2;
        }
        break;
      }
      default: out += '\\'; out += e;
    }
  }
  return out;
}

// Only quotes, backslashes, line ends and tabs are escaped here; other control bytes are expected
// to have been escaped by Shown already, and bytes from 0x80 up pass through as UTF-8.
void Json_String(std::string& out, std::string_view shown) {
  out += '"';
  for (char c : shown) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string Csv_Field(std::string_view shown) {
  // A carriage return also forces quoting. Inside the quotes each quote is doubled, so a"b becomes
  // "a""b".
  if (shown.find_first_of(",\"\n\r") == std::string_view::npos) return std::string(shown);
  std::string f = "\"";
  for (char c : shown) {
    if (c == '"') f += '"';
    f += c;
  }
  return f + "\"";
}

}  // namespace engine
