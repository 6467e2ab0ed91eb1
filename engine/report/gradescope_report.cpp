/*
 * Writes one suite's grade as a single-line results.json object. The score is out of the number of
 * programs other than the reference, and the suite text is the top-level output. Each
 * non-reference program then gets its own test.
 */
#include "engine/report/gradescope_report.hpp"

#include "engine/report/gradebook_report.hpp"
#include "engine/report/shown_text.hpp"

namespace engine {

void Gradescope_Results(const Student_Grade& g, bool student, std::string& out) {
  out +=
      "{\"score\":" + std::to_string(g.Score) + ",\"max_score\":" + std::to_string(Program_Count - 1) + ",\"output\":";
  Json_String(out, Suite_Text(g));
  out += ",\"tests\":[";
  bool first = true;
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    // A variant passes when at least one dialogue told it apart, and its test scores 1 or 0
    // accordingly.
    const bool passed = g.Variants[k].Told_Apart_By > 0;
    out += first ? "{" : ",{";
    out += "\"name\":";
    Json_String(out,
                std::string(Program_Name(k)) + " told apart from " + std::string(Program_Name(Reference_Program())));
    out += ",\"score\":";
    out += passed ? "1" : "0";
    out += ",\"max_score\":1,\"status\":\"";
    out += passed ? "passed" : "failed";
    out += "\",\"output\":";
    Json_String(out, Variant_Text(g, k));
    out += '}';
    first = false;
  }
  out += ']';
  if (student) {
    out += ",\"extra_data\":{\"student\":";
    Json_String(out, Shown(g.Notes.Name));
    out += '}';
  }
  out += "}\n";
}

}  // namespace engine
