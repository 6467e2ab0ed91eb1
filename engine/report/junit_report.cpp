/*
 * Builds a JUnit XML document from three calls made in order: Junit_Head opens the testsuites
 * element, Junit_Suite appends one testsuite per graded suite, and Junit_Tail closes it. Every
 * name and text goes through Shown and then Xml_Text before it lands in an attribute or element.
 */
#include "engine/report/junit_report.hpp"

#include "engine/report/gradebook_report.hpp"
#include "engine/report/shown_text.hpp"

namespace engine {

std::string Xml_Text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // U+FFFE and U+FFFF are no characters of XML: as the bytes they are.
    if (c == '\xEF' && text.substr(i, 2) == "\xEF\xBF" && i + 2 < text.size() &&
        (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
      out += text[i + 2] == '\xBE' ? "\\xef\\xbf\\xbe" : "\\xef\\xbf\\xbf";
      // Skips the two bytes already written as part of the escape, so the loop's increment lands
      // on the byte after the sequence.
      i += 2;
      continue;
    }
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      case '\n': out += "&#10;"; break;
      default: out += c;
    }
  }
  return out;
}

void Junit_Head(std::string_view name, std::string& out) {
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"" + Xml_Text(Shown(name)) + "\">\n";
}

void Junit_Suite(const Student_Grade& g, std::string& out) {
  const std::string suite = Xml_Text(Shown(g.Notes.Name));
  // The reference is not a test case, so a suite has one test per other program. Failures are the
  // variants not counted in Score.
  const int variants = Program_Count - 1;
  out += "<testsuite name=\"" + suite + "\" tests=\"" + std::to_string(variants) + "\" failures=\"" +
         std::to_string(variants - g.Score) + "\" errors=\"0\" skipped=\"0\">\n";
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    out += "  <testcase classname=\"" + suite + "\" name=\"" + std::string(Program_Name(k)) + "\"";
    if (g.Variants[k].Told_Apart_By > 0) {
      // A variant that was told apart becomes a self-closing testcase with no failure child.
      out += "/>\n";
      continue;
    }
    out +=
        ">\n    <failure type=\"not_told_apart\" message=\"" + Xml_Text(Variant_Text(g, k)) + "\"/>\n  </testcase>\n";
  }
  out += "  <system-out>" + Xml_Text(Suite_Text(g)) + "</system-out>\n";
  std::string err;
  for (const std::string& t : g.Notes.Troubles.First) err += "trouble: " + Shown(t) + "\n";
  for (const Student_Warning& w : g.Notes.Warnings) err += "warning: " + Warning_Text(w) + "\n";
  // system-err is written only when the suite has trouble or warnings.
  if (!err.empty()) out += "  <system-err>" + Xml_Text(err) + "</system-err>\n";
  out += "</testsuite>\n";
}

void Junit_Tail(std::string& out) { out += "</testsuites>\n"; }

}  // namespace engine
