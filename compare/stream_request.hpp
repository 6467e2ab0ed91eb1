// One line of quorvel-compare --stream: a JSON object that gives a dialogue,
//   {"id": 7, "text": "10\n12\n0.3\n20\n\n"}
//   {"id": "a", "base64": "MTAKMTIKMC4zCjIwCgo=", "max_rows": 50, "strict": true, "explain": true}
// "text" gives the dialogue as the UTF-8 bytes of a string, "base64" any
// bytes; exactly one of the two. "id" (a string, a number or null; null
// when left out) comes back in the dialogue's record. "max_rows", "strict"
// and "explain" override the command line's -m, --strict and -x for this
// dialogue. Any other field, a field given twice, or a line that is not
// such an object is an error of that line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace compare {

struct Stream_Settings {
  std::uint64_t Max_Rows = 0;
  bool Strict = false;
  bool Explain = false;  // each variant's first difference in the record
  bool operator==(const Stream_Settings&) const = default;
};

struct Stream_Request {
  std::string Id = "null";  // the JSON text of the id as given
  std::string Dialogue;
  Stream_Settings Settings;  // the defaults before it is read
};

// Reads a line into r; false with the reason in error (r.Id set when the
// id could be read).
bool Parse_Request(std::string_view line, Stream_Request& r, std::string& error);

}  // namespace compare
