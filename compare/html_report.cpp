/*
 * Builds the HTML report from a page made elsewhere. Html_Page reads the page and splits it at its
 * marker, and the caller writes Before(), then the fragments these functions return, then After().
 * The fragments are pieces of one JSON text. The head opens an "entries" array with null, each
 * entry adds ",{...}", and the summary closes the array and the object. The class form follows the
 * same pattern across several script elements. Every fragment passes through Script_Safe or is
 * built from text with no "<".
 */
#include "compare/html_report.hpp"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "engine/report/shown_text.hpp"

namespace compare {

namespace {

// The page is split at the first occurrence of this text.
constexpr std::string_view Marker = "/*@EMBEDDED@*/";

bool Read_File(const std::string& path, std::string& text) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Only regular files under 64 MiB. A file that shrinks while read makes read return 0, and the
  // load fails.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (64 << 20);
  if (ok) {
    text.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (ok && got < text.size()) {
      ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      ok = n > 0;
      got += ok ? static_cast<std::size_t>(n) : 0;
    }
  }
  ::close(fd);
  return ok;
}

// The folder of this executable: as /proc says, else as it was started.
std::string Own_Folder(std::string_view program) {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string self = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string(program);
  std::size_t slash = self.rfind('/');
  // Without a slash the folder is empty, and Load then has no built-in places to look.
  return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

// JSON that can stand inside a <script> element: every "<" (which JSON has
// only inside its strings) written "\u003c", so that no name or text can end
// the element or open a comment or another script in it.
std::string Script_Safe(std::string_view json) {
  std::string out;
  out.reserve(json.size());
  for (char c : json) {
    if (c == '<') {
      out += "\\u003c";
    } else {
      out += c;
    }
  }
  return out;
}

std::string_view Without_Line_End(std::string_view s) {
  while (!s.empty() && s.back() == '\n') s.remove_suffix(1);
  return s;
}

void Base64(std::string& out, std::string_view bytes) {
  static constexpr char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::size_t i = 0;
  // Three bytes make four digits, and the tail is padded with "=". "M" gives "TQ==" and "Ma" gives
  // "TWE=".
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16 | static_cast<unsigned char>(bytes[i + 1]) << 8 |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += Digits[v >> 18];
    out += Digits[(v >> 12) & 63];
    out += Digits[(v >> 6) & 63];
    out += Digits[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += Digits[v >> 18];
    out += Digits[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? Digits[(v >> 6) & 63] : '=';
    out += '=';
  }
}

// The bytes of a dialogue, when they are few enough to write into the page.
bool Dialogue_Bytes(const engine::Dialogue_Input& input, std::string& bytes) {
  // A negative Fd means the dialogue is held in memory; otherwise it is read from Start to the end
  // of the file.
  if (input.Fd < 0) {
    if (input.Bytes.size() > Html_Dialogue_Limit) return false;
    bytes = input.Bytes;
    return true;
  }
  struct stat st {};
  if (::fstat(input.Fd, &st) != 0 || st.st_size - input.Start > static_cast<off_t>(Html_Dialogue_Limit)) return false;
  bytes.resize(static_cast<std::size_t>(st.st_size - input.Start));
  std::size_t got = 0;
  while (got < bytes.size()) {
    // pread leaves the descriptor's offset where it was. A file that shrinks ends the loop early,
    // and the bytes read so far are used.
    ssize_t n = ::pread(input.Fd, bytes.data() + got, bytes.size() - got, input.Start + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return true;
}

// ,"title":..,"judged":.. of a page's head.
std::string Title_And_Date(std::string_view title, std::time_t judged) {
  std::string out = ",\"title\":";
  engine::Json_String(out, engine::Shown(title));
  struct tm utc {};
  char date[40] = "";
  // When gmtime_r fails the date stays empty.
  if (::gmtime_r(&judged, &utc) != nullptr) std::strftime(date, sizeof date, "%Y-%m-%d %H:%M UTC", &utc);
  return out + ",\"judged\":\"" + date + "\"";
}

constexpr std::string_view Element_End = "</script>\n";

}  // namespace

bool Html_Page::Load(std::string_view program, std::string& error) {
  std::string tried;
  std::string places[3];
  const char* env = std::getenv("QUORVEL_PAGE");
  const std::string own = Own_Folder(program);
  // A set, non-empty QUORVEL_PAGE is the only place tried; otherwise the two places beside the
  // executable are tried in order. An unset slot is skipped.
  if (env != nullptr && *env != '\0') {
    places[0] = env;  // that page and no other
  } else if (!own.empty()) {
    places[1] = own + "/../share/quorvel/quorvel-bench.html";
    places[2] = own + "/../web/quorvel-bench.html";
  }
  for (const std::string& place : places) {
    if (place.empty()) continue;
    // A page that reads but lacks the marker is passed over and listed among the places tried.
    if (Read_File(place, Page_)) {
      std::size_t at = Page_.find(Marker);
      if (at != std::string::npos) {
        At_ = at;
        return true;
      }
    }
    tried += (tried.empty() ? "" : ", ") + place;
  }
  error = "--format html: no page quorvel-bench.html found (make web makes it)" +
          (tried.empty() ? std::string() : "; looked at " + tried);
  return false;
}

std::string_view Html_Page::After() const { return std::string_view(Page_).substr(At_ + Marker.size()); }

std::string Html_Head(std::string_view json_head, std::string_view title, std::time_t judged) {
  std::string head = "{\"head\":" + std::string(Without_Line_End(json_head)) + Title_And_Date(title, judged);
  // The leading null lets every entry begin with a comma.
  head += ",\"entries\":[null";
  return Script_Safe(head);
}

std::string Html_Entry(std::string_view json_record, const engine::Dialogue_Input& input, engine::Packed_Groups groups,
                       bool reference_table) {
  char hex[17];
  // The 64-bit groups value as exactly sixteen zero-padded hex digits.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(groups));
  std::string entry = ",{\"groups\":\"" + std::string(hex) + "\",\"table\":" + (reference_table ? "true" : "false") +
                      ",\"record\":" + Script_Safe(Without_Line_End(json_record)) + ",\"bytes\":";
  std::string bytes;
  if (Dialogue_Bytes(input, bytes)) {
    entry += '"';
    Base64(entry, bytes);
    entry += '"';
  } else {
    entry += "null";
  }
  return entry + "}";
}

std::string Html_Summary(std::string_view json_summary) {
  // Closes the entries array and the object that Html_Head opened.
  return "],\"summary\":" + Script_Safe(Without_Line_End(json_summary)) + "}";
}

std::string Html_Class_Head(std::string_view json_head, std::string_view title, std::time_t judged) {
  return Script_Safe("{\"class\":" + std::string(Without_Line_End(json_head)) + Title_And_Date(title, judged) + "}") +
         std::string(Element_End);
}

std::string Html_Student_Open() {
  return "<script type=\"application/json\" class=\"student-entries\">{\"entries\":[null";
}

std::string Html_Named_Entry(std::string_view entry, std::string_view name) {
  std::string out = ",{\"name\":";
  engine::Json_String(out, engine::Shown(name));
  // Only the new name part needs escaping, since the entry is already safe. substr(2) assumes the
  // entry came from Html_Entry.
  out = Script_Safe(out) + ",";
  out += entry.substr(2);  // after the ",{" that Html_Entry begins with
  return out;
}

std::string Html_Student_Close(std::string_view json_row) {
  // Closes the student's entries array, object and element, then writes the grade row as its own
  // element.
  return "]}" + std::string(Element_End) + "<script type=\"application/json\" class=\"student-grade\">" +
         Script_Safe(Without_Line_End(json_row)) + std::string(Element_End);
}

std::string Html_Class_Summary(std::string_view json_summary) {
  // Left open: the page's text after the marker closes this element.
  return "<script type=\"application/json\" id=\"class-summary\">" + Script_Safe(Without_Line_End(json_summary));
}

}  // namespace compare
