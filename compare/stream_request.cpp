/*
 * Parses one --stream line into a Stream_Request. Json_Reader is a small cursor over the line that
 * reads only a flat object: strings checked as strict UTF-8 with their escapes resolved, numbers
 * in JSON form, and the words true, false and null. Parse_Request walks the object key by key. It
 * gives each known key one bit in a set, so an unknown or repeated key is rejected before its
 * value is read. Each value is then checked by the reader for its field (base64, a whole number, a
 * flag), and the rules that span fields are checked after the closing brace.
 */
#include "compare/stream_request.hpp"

#include <cstring>

namespace compare {

namespace {

// Reads the JSON of one line: an object whose values are strings, numbers,
// true, false or null.
class Json_Reader {
 public:
  explicit Json_Reader(std::string_view text) : Text_(text) {}

  // Every token reader calls Blanks first, so whitespace may appear between any two tokens, and a
  // trailing '\r' from a CRLF line end is accepted.
  void Blanks() {
    while (At_ < Text_.size() && (Text_[At_] == ' ' || Text_[At_] == '\t' || Text_[At_] == '\r' || Text_[At_] == '\n'))
      ++At_;
  }
  bool Take(char c) {
    Blanks();
    if (At_ < Text_.size() && Text_[At_] == c) {
      ++At_;
      return true;
    }
    return false;
  }
  bool At_End() {
    Blanks();
    return At_ == Text_.size();
  }
  // Looks past blanks without consuming a token. It returns '\0' at the end, which matches no
  // token a caller looks for.
  char Next() {
    Blanks();
    return At_ < Text_.size() ? Text_[At_] : '\0';
  }

  // A string, its escapes resolved into UTF-8; raw: its JSON text.
  bool String(std::string& value, std::string_view* raw = nullptr) {
    // raw, when asked for, covers the quotes and the escapes exactly as written, while value gets
    // the decoded bytes.
    Blanks();
    const std::size_t start = At_;
    if (At_ >= Text_.size() || Text_[At_] != '"') return false;
    ++At_;
    value.clear();
    while (At_ < Text_.size()) {
      const auto c = static_cast<unsigned char>(Text_[At_]);
      if (c == '"') {
        ++At_;
        if (raw != nullptr) *raw = Text_.substr(start, At_ - start);
        return true;
      }
      // JSON allows no raw control characters inside a string; they must be escaped.
      if (c < 0x20) return false;
      if (c == '\\') {
        if (!Escape(value)) return false;
        continue;
      }
      // Only a well-formed UTF-8 character is copied. Overlong forms, encoded surrogates and bytes
      // that start no character make the whole string fail.
      const std::size_t n = Utf8_Length(Text_.substr(At_));
      if (n == 0) return false;
      value.append(Text_.substr(At_, n));
      At_ += n;
    }
    // The text ended before a closing quote.
    return false;
  }

  // A number as JSON writes it; its text.
  bool Number(std::string_view& raw) {
    // Follows JSON's grammar: "-1.5e+3" is read whole, a lone "-" or "1." fails, and "01" reads
    // only "0". In that last case the caller then meets "1" where it expects ',' or '}', and the
    // line fails as invalid JSON.
    Blanks();
    const std::size_t start = At_;
    if (Peek() == '-') ++At_;
    if (Peek() == '0') {
      ++At_;
    } else if (Peek() >= '1' && Peek() <= '9') {
      Digits();
    } else {
      return false;
    }
    if (Peek() == '.') {
      ++At_;
      if (Digits() == 0) return false;
    }
    if (Peek() == 'e' || Peek() == 'E') {
      ++At_;
      if (Peek() == '+' || Peek() == '-') ++At_;
      if (Digits() == 0) return false;
    }
    raw = Text_.substr(start, At_ - start);
    return true;
  }

  bool Word(std::string_view word) {
    Blanks();
    // Only a prefix is compared, so "truex" takes "true" and leaves "x", which the next Take or
    // At_End rejects.
    if (Text_.substr(At_, word.size()) != word) return false;
    At_ += word.size();
    return true;
  }

 private:
  char Peek() const { return At_ < Text_.size() ? Text_[At_] : '\0'; }
  std::size_t Digits() {
    const std::size_t start = At_;
    while (Peek() >= '0' && Peek() <= '9') ++At_;
    return At_ - start;
  }

  // The length of the UTF-8 character text begins with, 0 when it is none.
  static std::size_t Utf8_Length(std::string_view text) {
    // b gives 0 past the end, and 0 is never a continuation byte, so a character cut short returns
    // 0.
    const auto b = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0U; };
    const unsigned c = b(0);
    const auto tail = [&](std::size_t i) { return (b(i) & 0xC0U) == 0x80U; };
    if (c < 0x80) return 1;
    // Lead bytes C0 and C1 could only encode characters below 0x80 in two bytes, so they are
    // refused.
    if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      // After E0, a second byte below A0 would be an overlong form. After ED, a second byte above
      // 9F would encode U+D800–U+DFFF. For example, ED A0 80 returns 0.
      const unsigned low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
      return b(1) >= low && b(1) <= high && tail(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      // After F0, a second byte from 90 up rules out overlong forms, and after F4 a cap of 8F
      // keeps the code at or below U+10FFFF. Lead bytes F5 and above fall through to 0.
      const unsigned low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
      return b(1) >= low && b(1) <= high && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
  }

  // Takes exactly four hex digits of either case; the '\0' returned at the end of the text fails
  // the loop.
  bool Hex4(unsigned& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = Peek();
      unsigned d = 0;
      if (c >= '0' && c <= '9') {
        d = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        d = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        d = static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
      value = value * 16 + d;
      ++At_;
    }
    return true;
  }

  static void Put_Utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  // After a backslash: one escape, appended to value.
  bool Escape(std::string& value) {
    // The first increment skips the backslash and the second the escape letter; an unknown letter,
    // or the end of the text, fails the string.
    ++At_;
    const char c = Peek();
    ++At_;
    switch (c) {
      case '"': value += '"'; return true;
      case '\\': value += '\\'; return true;
      case '/': value += '/'; return true;
      case 'b': value += '\b'; return true;
      case 'f': value += '\f'; return true;
      case 'n': value += '\n'; return true;
      case 'r': value += '\r'; return true;
      case 't': value += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    unsigned code = 0;
    if (!Hex4(code)) return false;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;  // a low surrogate alone
    if (code >= 0xD800 && code <= 0xDBFF) {
      unsigned low = 0;
      if (Peek() != '\\') return false;
      ++At_;
      if (Peek() != 'u') return false;
      ++At_;
      if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    Put_Utf8(value, code);
    return true;
  }

  std::string_view Text_;
  std::size_t At_ = 0;
};

// Uses the standard alphabet. '=' and any other byte give -1; Base64_Decode handles '=' itself.
int Base64_Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard base64 with its padding.
bool Base64_Decode(std::string_view text, std::string& out) {
  // Unpadded input whose length is not a multiple of 4 is refused.
  if (text.size() % 4 != 0) return false;
  out.clear();
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<std::size_t>(k)];
      // '=' is accepted only as the third or fourth character of the last group. Once padding
      // starts, any character after it that is not '=' fails, as in "AB=C".
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return false;
      v[k] = Base64_Value(c);
      if (v[k] < 0) return false;
    }
    // Four 6-bit values make 24 bits, which give three bytes. One '=' keeps two of them, and two
    // keep one.
    const unsigned bits = (static_cast<unsigned>(v[0]) << 18) | (static_cast<unsigned>(v[1]) << 12) |
                          (static_cast<unsigned>(v[2]) << 6) | static_cast<unsigned>(v[3]);
    out += static_cast<char>((bits >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((bits >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(bits & 0xFF);
  }
  return true;
}

bool Whole_Number(std::string_view raw, std::uint64_t& value) {
  // At most 19 digits, since every 19-digit number fits in 64 bits. A sign, fraction or exponent
  // that Number accepted is refused here.
  if (raw.empty() || raw.size() > 19 || raw.find_first_not_of("0123456789") != std::string_view::npos) return false;
  value = 0;
  for (char c : raw) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return true;
}

}  // namespace

bool Parse_Request(std::string_view line, Stream_Request& r, std::string& error) {
  Json_Reader in(line);
  // A line holding only blanks is also reported as empty.
  if (in.At_End()) {
    error = "an empty line";
    return false;
  }
  if (!in.Take('{')) {
    error = "not a JSON object";
    return false;
  }
  // Each field has its own bit, so seen records which keys were given and can test for text and
  // base64 together.
  enum Field : unsigned { Id = 1, Text = 2, Base64 = 4, Max_Rows = 8, Strict = 16, Explain = 32 };
  unsigned seen = 0;
  std::string key, value;
  std::string_view raw;
  bool first = true;
  // Each pass reads one key and its value. The check for ',' before every key but the first
  // rejects "{,", missing commas and a trailing comma before '}'.
  while (!in.Take('}')) {
    if (!first && !in.Take(',')) {
      error = "not valid JSON";
      return false;
    }
    first = false;
    if (!in.String(key) || !in.Take(':')) {
      error = "not valid JSON";
      return false;
    }
    const unsigned field = key == "id"         ? Id
                           : key == "text"     ? Text
                           : key == "base64"   ? Base64
                           : key == "max_rows" ? Max_Rows
                           : key == "strict"   ? Strict
                           : key == "explain"  ? Explain
                                               : 0U;
    if (field == 0) {
      error = "no field \"" + key + "\" (id, text, base64, max_rows, strict, explain)";
      return false;
    }
    // A repeated key fails before its value is read.
    if ((seen & field) != 0) {
      error = "\"" + key + "\" given twice";
      return false;
    }
    seen |= field;
    bool ok = false;
    switch (field) {
      case Id:
        if (in.Next() == '"') {
          ok = in.String(value, &raw);
        } else if (in.Word("null")) {
          ok = true;
          raw = "null";
        } else {
          ok = in.Number(raw);
        }
        // The id is kept as raw JSON text, quotes included for a string. It is set only here, so
        // an error record echoes the id only if id came before the failing field.
        if (ok) r.Id = raw;
        if (!ok) error = "\"id\" is not a string, a number or null";
        break;
      case Text:
        ok = in.String(r.Dialogue);
        if (!ok) error = "\"text\" is not a JSON string";
        break;
      case Base64:
        ok = in.String(value) && Base64_Decode(value, r.Dialogue);
        if (!ok) error = "\"base64\" is not a string of base64";
        break;
      case Max_Rows:
        // Whole_Number writes Max_Rows only after all its checks pass, so a failure leaves the
        // default in place.
        ok = in.Number(raw) && Whole_Number(raw, r.Settings.Max_Rows);
        if (!ok) error = "\"max_rows\" is not a count of rows";
        break;
      default: {
        // Only Strict and Explain reach the default case, so flag always refers to one of them.
        bool& flag = field == Strict ? r.Settings.Strict : r.Settings.Explain;
        if (in.Word("true")) {
          flag = true;
          ok = true;
        } else if (in.Word("false")) {
          flag = false;
          ok = true;
        } else {
          error = "\"" + key + "\" is not true or false";
        }
        break;
      }
    }
    if (!ok) return false;
  }
  // Anything but blanks after the closing brace fails the line.
  if (!in.At_End()) {
    error = "more after the JSON object";
    return false;
  }
  // Both checks run only once the whole object has been read, so their order in the line does not
  // matter.
  if ((seen & (Text | Base64)) == 0) {
    error = "no \"text\" or \"base64\"";
    return false;
  }
  if ((seen & Text) != 0 && (seen & Base64) != 0) {
    error = "both \"text\" and \"base64\"";
    return false;
  }
  return true;
}

}  // namespace compare
