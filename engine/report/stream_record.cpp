/*
 * Writes the JSON lines of the streaming mode. Each judged dialogue gets one record: the set it
 * tells apart, both as a variant mask and as a list of codes, followed by the runs that Json_Runs
 * writes. A line that could not be judged gets an error record instead, and each record ends with
 * a line end.
 */
#include "engine/report/stream_record.hpp"

#include "engine/report/report.hpp"
#include "engine/report/shown_text.hpp"

namespace engine {

// Program bits are packed into consecutive variant bits, skipping the reference: if
// Reference_Program() were 2, programs 0, 1 and 3 would land on bits 0, 1 and 2.
std::uint32_t Variant_Mask(std::uint32_t programs) {
  std::uint32_t mask = 0;
  int bit = 0;
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    if (((programs >> k) & 1U) != 0) mask |= 1U << bit;
    ++bit;
  }
  return mask;
}

void Stream_Record(std::string_view id, const Judgement& j, bool differences, std::string& out) {
  const std::uint32_t told = Told_Apart(j);
  out += "{\"id\":";
  // The id is copied unquoted, because it is already a JSON value.
  out += id;
  out += ",\"mask\":";
  out += std::to_string(Variant_Mask(told));
  out += ",\"told_apart\":[";
  bool first = true;
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program() || ((told >> k) & 1U) == 0) continue;
    out += first ? "\"" : ",\"";
    out += Program_Code(k);
    out += '"';
    first = false;
  }
  out += "],\"runs\":";
  Json_Runs(out, j, differences);
  out += "}\n";
}

void Stream_Error(std::string_view id, std::uint64_t line, std::string_view error, std::string& out) {
  out += "{\"id\":";
  // An empty id becomes null.
  out += id.empty() ? "null" : id;
  out += ",\"line\":";
  out += std::to_string(line);
  out += ",\"error\":";
  // The error is passed through Shown first, so any byte becomes \xHH text before it is
  // JSON-quoted.
  Json_String(out, Shown(error));
  out += "}\n";
}

}  // namespace engine
