/*
 * Writes a class gradebook as text, CSV or JSON lines, chosen by o.Form. A caller writes
 * Gradebook_Head, then Gradebook_Row for each student, then Gradebook_Summary, and each of these
 * picks the private writer for the form. CSV has no summary, and in JSON the head, every row and
 * the summary are each one object on one line. Names pass through Shown_For_Terminal in the text
 * and through Shown in CSV and JSON. Warning_Text, Variant_Text and Suite_Text build sentences for
 * a warning, one variant and a whole suite.
 */
#include "engine/report/gradebook_report.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/judge/program_table.hpp"
#include "engine/report/shown_text.hpp"
#include "engine/report/wrapped_line.hpp"

namespace engine {

namespace {

// Lines under a row, and the lines that go on a list.
constexpr std::string_view Under_Row = "    ";
constexpr std::string_view Going_On = "        ";
// The shared dialogues and the pairs of suites the text lists; the rest are counted.
constexpr std::size_t Listed_Lines = 10;

// Right-aligns text in width. A longer text comes back whole and widens its column.
std::string Right(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

// A list on lines of at most 80 columns: the first begins with head and
// the first item, the others with Going_On; items are joined by between,
// which ends a line but for its last space. A name is never broken: one too
// long for its line widens it.
void Wrapped(std::string& out, std::string_view head, const std::vector<std::string>& items,
             std::string_view between = ", ") {
  std::string_view joint = between;
  while (!joint.empty() && joint.back() == ' ') joint.remove_suffix(1);
  auto item = [&](std::size_t i) { return i + 1 < items.size() ? items[i] + std::string(joint) : items[i]; };
  std::string first(head);
  // The head and the first item form one whole piece, so they stay together on the first line.
  // With no items, trimming drops the head's trailing space, as in "not told apart:".
  if (!items.empty()) first += item(0);
  while (!first.empty() && first.back() == ' ') first.pop_back();
  Wrapped_Line line(Going_On.size());
  line.Whole(first);
  for (std::size_t i = 1; i < items.size(); ++i) line.Whole(item(i));
  line.Append_To(out);
}

// How a name is shown: in the text for a terminal, with the characters
// that reorder or hide text escaped; in CSV and JSON as it is.
using Show = std::string (*)(std::string_view);

std::vector<std::string> Shown_All(const std::vector<std::string>& names, Show show = Shown) {
  std::vector<std::string> shown;
  shown.reserve(names.size());
  for (const std::string& n : names) shown.push_back(show(n));
  return shown;
}

std::vector<std::string> Shown_Count(const Name_Count& c, Show show = Shown) {
  std::vector<std::string> shown = Shown_All(c.First, show);
  // When Count is more than the names kept, a last item "and N more" is added.
  if (c.Count > c.First.size()) shown.push_back("and " + std::to_string(c.Count - c.First.size()) + " more");
  return shown;
}

// Gives the codes of the variants in the set (in true) or out of it (in false), in program order.
// The reference is left out either way, so Codes_Of(0, false) lists every variant.
std::vector<std::string> Codes_Of(Program_Set set, bool in) {
  std::vector<std::string> codes;
  for (int k = 0; k < Program_Count; ++k) {
    if (k != Reference_Program() && (((set >> k) & 1U) != 0) == in) codes.emplace_back(Program_Code(k));
  }
  return codes;
}

std::string Joined(const std::vector<std::string>& items, std::string_view between) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += between;
    out += items[i];
  }
  return out;
}

void Json_Strings(std::string& out, const std::vector<std::string>& items) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    Json_String(out, items[i]);
  }
  out += ']';
}

void Json_Count(std::string& out, std::string_view key, const Name_Count& c) {
  out += ",\"";
  out += key;
  out += "\":{\"count\":" + std::to_string(c.Count) + ",\"first\":";
  Json_Strings(out, Shown_All(c.First));
  out += '}';
}

// Gives one decimal, with ".0" dropped: 12.0 gives "12" and 12.5 gives "12.5".
std::string Number_Text(double x) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", x);
  std::string s = text;
  if (s.size() > 2 && s.substr(s.size() - 2) == ".0") s.resize(s.size() - 2);
  return s;
}

std::string Plural(std::uint64_t n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The students of a list by name, the first few and a count of the rest.
std::vector<std::string> Student_Names(const Class_Overlap& overlap, const std::vector<std::uint32_t>& students,
                                       std::size_t from, std::size_t listed) {
  std::vector<std::string> names;
  // Listing starts at index from, and from 1 skips the first student, whom Shared_Name names. With
  // 15 students, from 1 and listed 5, students two to six are named, then "and 9 more".
  for (std::size_t i = from; i < students.size() && names.size() < listed; ++i) {
    names.push_back(Shown_For_Terminal(overlap.Student(students[i])));
  }
  const std::size_t shown = names.size() + from;
  if (students.size() > shown) names.push_back("and " + std::to_string(students.size() - shown) + " more");
  return names;
}

std::string Shared_Name(const Class_Overlap& overlap, const Shared_Dialogue& s) {
  // A dialogue without a name shows as "?" after its first student.
  return Shown_For_Terminal(overlap.Student(s.First_Student)) + "/" +
         (s.Name.empty() ? std::string("?") : Shown_For_Terminal(s.Name));
}

void Text_Summary(const Class_Tally& t, const Class_Overlap& overlap, std::string& out) {
  const std::uint64_t students = t.Students();
  const int variants = Program_Count - 1;
  out += '\n';
  std::vector<std::string> scores;
  // Scores run from best down, and only scores held by some student are listed, as "15: 3, 14: 1".
  for (int n = variants; n >= 0; --n) {
    if (t.By_Score()[n] > 0) scores.push_back(std::to_string(n) + ": " + std::to_string(t.By_Score()[n]));
  }
  Wrapped(out, "students by variants told apart: ", scores);
  out += "students that tell each variant apart, of " + std::to_string(students) + ":\n";
  std::string codes, counts;
  // fewest starts at the number of students, and min keeps the smallest count seen.
  std::uint64_t fewest = students;
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    codes += ' ';
    codes += Program_Code(k);
    const std::uint64_t n = t.Told_Apart_By(k);
    fewest = std::min(fewest, n);
    counts += ' ';
    // Each column is five characters wide: a space and a four-character code above, a space and a
    // right-aligned count below. From 10,000 on, counts are given in thousands and capped at
    // "999k".
    counts += Right(n < 10'000 ? std::to_string(n) : std::to_string(std::min<std::uint64_t>(n / 1000, 999)) + "k", 4);
  }
  out += codes + "\n" + counts + "\n";
  if (students > 0) {
    std::vector<std::string> hardest;
    for (int k = 0; k < Program_Count; ++k) {
      if (k != Reference_Program() && t.Told_Apart_By(k) == fewest) hardest.emplace_back(Program_Code(k));
    }
    // The fraction is glued to the last code, as in "hardest to tell apart: 0300 0700, by 2 of
    // 30".
    hardest.back() += ", by " + std::to_string(fewest) + " of " + std::to_string(students);
    Wrapped(out, "hardest to tell apart: ", hardest, " ");
  }
  out += "median suite size: " + Number_Text(t.Median_Dialogues()) + " dialogues\n";

  const Class_Overlap_Report r = overlap.Report();
  // This line is written only when the overlap report looked at fewer dialogues than there are.
  if (r.Looked_At < r.Dialogues) {
    out += "shared dialogues looked for among the first " + std::to_string(r.Looked_At) + " of " +
           std::to_string(r.Dialogues) + "\n";
  }
  if (!r.Shared.empty()) {
    out += "shared dialogues (the same bytes, line ends aside, in two or more suites):\n";
    // At most Listed_Lines (10) shared dialogues are shown; the rest are counted in the line
    // after.
    for (std::size_t i = 0; i < r.Shared.size() && i < Listed_Lines; ++i) {
      const Shared_Dialogue& s = r.Shared[i];
      std::vector<std::string> names = Student_Names(overlap, s.Students, 1, Listed_Names_In_Row);
      Wrapped(out, std::string(Under_Row) + Shared_Name(overlap, s) + ", also in ", names);
    }
    if (r.Shared.size() > Listed_Lines) {
      out += std::string(Under_Row) + "and " +
             Plural(r.Shared.size() - Listed_Lines, "more shared dialogue", "more shared dialogues") + "\n";
    }
  }
  if (!r.Identical.empty()) {
    out += "suites with the same dialogues:\n";
    for (std::size_t i = 0; i < r.Identical.size() && i < Listed_Lines; ++i) {
      Wrapped(out, Under_Row, Student_Names(overlap, r.Identical[i], 0, Listed_Names_In_Row));
    }
    if (r.Identical.size() > Listed_Lines) {
      out +=
          std::string(Under_Row) + "and " + Plural(r.Identical.size() - Listed_Lines, "more set", "more sets") + "\n";
    }
  }
  // The heading and the count of the rest follow r.Pairs, the total. The list shows no more than
  // the first ten entries of r.Similar.
  if (r.Pairs > 0) {
    out += "suites with mostly the same dialogues (4 in 5 or more of those either holds):\n";
    for (std::size_t i = 0; i < r.Similar.size() && i < Listed_Lines; ++i) {
      const Similar_Suites& p = r.Similar[i];
      Wrapped(
          out, Under_Row,
          {Shown_For_Terminal(overlap.Student(p.First)) + " and", Shown_For_Terminal(overlap.Student(p.Second)) + ":",
           std::to_string(p.Common) + " of " + std::to_string(p.Either) + " in common"},
          " ");
    }
    if (r.Pairs > Listed_Lines) {
      out += std::string(Under_Row) + "and " + Plural(r.Pairs - Listed_Lines, "more pair", "more pairs") + "\n";
    }
  }
  // For example: "class: 30 students; 12 tell apart all 15; trouble in 1, warnings for 2".
  out += "class: " + Plural(students, "student", "students") + "; " + std::to_string(t.By_Score()[variants]) +
         " tell apart all " + std::to_string(variants) + "; trouble in " + std::to_string(t.With_Trouble()) +
         ", warnings for " + std::to_string(t.With_Warnings()) + "\n";
}

void Json_Summary(const Class_Tally& t, const Class_Overlap& overlap, std::string& out) {
  out += "{\"class_summary\":{\"students\":" + std::to_string(t.Students()) +
         ",\"with_trouble\":" + std::to_string(t.With_Trouble()) + ",\"troubles\":" + std::to_string(t.Troubles()) +
         ",\"with_warnings\":" + std::to_string(t.With_Warnings()) + ",\"students_by_score\":[";
  // Scores 0 to 15 are indexed by score, zeros kept, so the array always has 16 entries.
  for (int n = 0; n < Program_Count; ++n) {
    if (n > 0) out += ',';
    out += std::to_string(t.By_Score()[n]);
  }
  out += "],\"told_apart_by_students\":{";
  bool first = true;
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    out += first ? "\"" : ",\"";
    out += Program_Code(k);
    out += "\":" + std::to_string(t.Told_Apart_By(k));
    first = false;
  }
  out += "},\"median_dialogues\":" + Number_Text(t.Median_Dialogues());
  const Class_Overlap_Report r = overlap.Report();
  auto names = [&](const std::vector<std::uint32_t>& students) {
    std::vector<std::string> shown;
    shown.reserve(students.size());
    // JSON keeps names as Shown gives them; Json_Strings does the quoting.
    for (std::uint32_t s : students) shown.push_back(Shown(overlap.Student(s)));
    return shown;
  };
  out += ",\"dialogues_looked_at\":" + std::to_string(r.Looked_At) + ",\"shared\":[";
  for (std::size_t i = 0; i < r.Shared.size(); ++i) {
    const Shared_Dialogue& s = r.Shared[i];
    if (i > 0) out += ',';
    out += "{\"dialogue\":";
    if (s.Name.empty()) {
      out += "null";
    } else {
      Json_String(out, Shown(s.Name));
    }
    out += ",\"students\":";
    Json_Strings(out, names(s.Students));
    out += '}';
  }
  out += "],\"same_suites\":[";
  for (std::size_t i = 0; i < r.Identical.size(); ++i) {
    if (i > 0) out += ',';
    Json_Strings(out, names(r.Identical[i]));
  }
  out += "],\"similar_suites\":[";
  for (std::size_t i = 0; i < r.Similar.size(); ++i) {
    const Similar_Suites& p = r.Similar[i];
    if (i > 0) out += ',';
    out += "{\"students\":";
    Json_Strings(out, names({p.First, p.Second}));
    out += ",\"common\":" + std::to_string(p.Common) + ",\"either\":" + std::to_string(p.Either) + "}";
  }
  out += "],\"similar_pairs\":" + std::to_string(r.Pairs) +
         ",\"exit_status\":" + std::to_string(t.With_Trouble() > 0 ? 2 : 0) + "}}\n";
}

void Text_Row(const Report_Options& o, const Student_Grade& g, std::string& out) {
  const std::string name = Shown_For_Terminal(g.Notes.Name);
  out += name;
  const std::size_t width = Display_Width(name);
  // Padding goes by display width, not by bytes, so multibyte names line up. A name wider than the
  // column pushes the rest of its row right.
  if (width < o.Name_Width) out.append(o.Name_Width - width, ' ');
  // Widths 10, 9, 7, 9 and 7 match the header words "told apart", "dialogues", "minimum",
  // "redundant" and "stopped".
  out += "  " + Right(std::to_string(g.Score) + " of " + std::to_string(Program_Count - 1), 10);
  out += "  " + Right(std::to_string(g.Dialogues), 9);
  out += "  " + Right(std::to_string(g.Minimum.size()), 7);
  out += "  " + Right(std::to_string(g.Redundant.Count), 9);
  out += "  " + Right(std::to_string(g.Notes.Reference_Stopped.Count), 7);
  out += '\n';
  const std::string under(Under_Row);
  // This line appears only when some variant was not told apart, and lists the codes of those
  // variants.
  if (g.Score < Program_Count - 1) Wrapped(out, under + "not told apart: ", Codes_Of(g.Told_Apart, false), " ");
  if (!g.Minimum.empty()) Wrapped(out, under + "minimum: ", Shown_All(g.Minimum, Shown_For_Terminal));
  if (g.Redundant.Count > 0) Wrapped(out, under + "redundant: ", Shown_Count(g.Redundant, Shown_For_Terminal));
  if (g.Notes.Reference_Stopped.Count > 0) {
    Wrapped(out,
            under + "reference stopped before its table: ", Shown_Count(g.Notes.Reference_Stopped, Shown_For_Terminal));
  }
  // Each listed trouble gets its own wrapped line, and the ones not kept are counted after.
  for (const std::string& t : g.Notes.Troubles.First) Wrapped(out, under + "trouble: ", {Shown_For_Terminal(t)});
  if (g.Notes.Troubles.Count > g.Notes.Troubles.First.size()) {
    out += under + "trouble: and " + std::to_string(g.Notes.Troubles.Count - g.Notes.Troubles.First.size()) + " more\n";
  }
  for (const Student_Warning& w : g.Notes.Warnings)
    Wrapped(out, under + "warning: ", {Warning_Text(w, Shown_For_Terminal)});
  if (g.Notes.Warning_Count > g.Notes.Warnings.size()) {
    out += under + "warning: and " + std::to_string(g.Notes.Warning_Count - g.Notes.Warnings.size()) + " more\n";
  }
}

void Csv_Row(const Student_Grade& g, std::string& out) {
  // A list of names, with any "and N more" at the end, is joined by "; " into one quoted field.
  auto list = [](const Name_Count& c) { return Csv_Field(Joined(Shown_Count(c), "; ")); };
  out += Csv_Field(Shown(g.Notes.Name));
  out += ',' + std::to_string(g.Score);
  // The codes of the variants not told apart, joined by spaces.
  out += ',' + Joined(Codes_Of(g.Told_Apart, false), " ");
  out += ',' + std::to_string(g.Dialogues);
  out += ',' + std::to_string(g.Minimum.size());
  out += ',' + Csv_Field(Joined(Shown_All(g.Minimum), "; "));
  out += ',' + std::to_string(g.Redundant.Count);
  out += ',' + list(g.Redundant);
  out += ',' + std::to_string(g.Notes.Reference_Stopped.Count);
  out += ',' + list(g.Notes.Reference_Stopped);
  out += ',' + std::to_string(g.Notes.Troubles.Count);
  out += ',' + list(g.Notes.Troubles);
  out += ',' + std::to_string(g.Notes.Warning_Count);
  std::vector<std::string> warnings;
  for (const Student_Warning& w : g.Notes.Warnings) warnings.push_back(Warning_Text(w));
  // Warnings beyond those kept are counted as a last entry "and N more".
  if (g.Notes.Warning_Count > warnings.size()) {
    warnings.push_back("and " + std::to_string(g.Notes.Warning_Count - warnings.size()) + " more");
  }
  out += ',' + Csv_Field(Joined(warnings, "; "));
  out += '\n';
}

void Json_Row(const Student_Grade& g, std::string& out) {
  out += "{\"student\":";
  Json_String(out, Shown(g.Notes.Name));
  out += ",\"score\":" + std::to_string(g.Score) + ",\"told_apart\":";
  // told_apart and not_told_apart together cover every variant, each once.
  Json_Strings(out, Codes_Of(g.Told_Apart, true));
  out += ",\"not_told_apart\":";
  Json_Strings(out, Codes_Of(g.Told_Apart, false));
  out += ",\"dialogues\":" + std::to_string(g.Dialogues) + ",\"minimum\":";
  Json_Strings(out, Shown_All(g.Minimum));
  Json_Count(out, "redundant", g.Redundant);
  Json_Count(out, "reference_stopped", g.Notes.Reference_Stopped);
  Json_Count(out, "troubles", g.Notes.Troubles);
  out += ",\"warnings\":{\"count\":" + std::to_string(g.Notes.Warning_Count) + ",\"first\":[";
  for (std::size_t i = 0; i < g.Notes.Warnings.size(); ++i) {
    const Student_Warning& w = g.Notes.Warnings[i];
    if (i > 0) out += ',';
    out += "{\"kind\":\"";
    out += Warning_Name(w.Kind);
    out += "\",\"name\":";
    Json_String(out, Shown(w.Name));
    out += ",\"detail\":";
    Json_String(out, Shown(w.Detail));
    out += ",\"text\":";
    Json_String(out, Warning_Text(w));
    out += '}';
  }
  out += "]},\"variants\":{";
  bool first = true;
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    const Variant_Grade& v = g.Variants[k];
    out += first ? "\"" : ",\"";
    out += Program_Code(k);
    out += "\":{\"told_apart_by\":" + std::to_string(v.Told_Apart_By) + ",\"first\":";
    // Empty names become null, both here and for closest.
    if (v.First.empty()) {
      out += "null";
    } else {
      Json_String(out, Shown(v.First));
    }
    out += ",\"closest\":";
    if (v.Closest.empty()) {
      out += "null";
    } else {
      Json_String(out, Shown(v.Closest));
    }
    out += '}';
    first = false;
  }
  out += "}}\n";
}

}  // namespace

// Clamps the name column to 7 to 24 columns, so a widest name of 3 gives 7 and one of 30 gives 24.
// Seven is the width of "student".
std::size_t Gradebook_Name_Width(std::size_t widest) { return std::clamp<std::size_t>(widest, 7, 24); }

// The name prefix is built for every kind, but No_Dialogues leaves it out.
std::string Warning_Text(const Student_Warning& w, std::string (*show)(std::string_view)) {
  const std::string name = show(w.Name) + ": ";
  const std::string detail = show(w.Detail);
  switch (w.Kind) {
    case Warning_Kind::No_Dialogues: return "no dialogues";
    case Warning_Kind::Hidden: return name + "its name begins with a dot; left out";
    case Warning_Kind::Link_Outside: return name + "a link outside the student's folder, to " + detail;
    case Warning_Kind::Broken_Link: return name + "a link to nothing, " + detail + "; not judged";
    case Warning_Kind::Folder_Link: return name + "a link to a folder, " + detail + "; not entered";
    case Warning_Kind::Special_File: return name + detail + ", not a file; not judged";
    case Warning_Kind::Too_Large:
      // An oversized dialogue is still judged; detail carries its size in bytes.
      return name + detail + " bytes, more than the " + std::to_string(Page_Dialogue_Bytes) + " a page carries; judged";
    case Warning_Kind::Too_Deep:
      return name + "a folder nested deeper than " + std::to_string(Deepest_Folder) + "; not entered";
  }
  // A kind not listed above falls back to the name followed by the detail.
  return name + detail;
}

std::string Variant_Text(const Student_Grade& g, int program) {
  const Variant_Grade& v = g.Variants[program];
  // One dialogue gives "Told apart by 1 dialogue: x." and three give "Told apart by 3 dialogues,
  // the first x."
  if (v.Told_Apart_By > 0) {
    return "Told apart by " + Plural(v.Told_Apart_By, "dialogue", "dialogues") +
           (v.Told_Apart_By == 1 ? ": " : ", the first ") + Shown(v.First) + ".";
  }
  std::string text = "No dialogue tells it apart.";
  // With no dialogue telling it apart, the text names the closest one and the variants it does
  // tell apart, with the fields this program departs in.
  if (!v.Closest.empty()) {
    text += " The closest, " + Shown(v.Closest) + ", tells apart " + Joined(Codes_Of(v.Closest_Tells, true), " ") +
            ", which depart from the reference in one of its fields (" + Departure_Of(program).Fields + ").";
  }
  return text;
}

std::string Suite_Text(const Student_Grade& g) {
  const int variants = Program_Count - 1;
  std::string text = "Told apart " + std::to_string(g.Score) + " of " + std::to_string(variants) + " variants with " +
                     Plural(g.Dialogues, "dialogue", "dialogues") + ".\n";
  // The sentences follow the text row's order: score, variants not told apart, minimum, redundant,
  // stopped, troubles and warnings.
  if (g.Score < variants) text += "Not told apart: " + Joined(Codes_Of(g.Told_Apart, false), " ") + ".\n";
  if (!g.Minimum.empty()) {
    text += "A smallest set that tells apart the same: " + Joined(Shown_All(g.Minimum), ", ") + ".\n";
  }
  if (g.Redundant.Count > 0) {
    text += "Redundant, each on its own: " + std::to_string(g.Redundant.Count) + ": " +
            Joined(Shown_Count(g.Redundant), ", ") + ".\n";
  }
  if (g.Notes.Reference_Stopped.Count > 0) {
    text += "The reference stopped before its table in " +
            Plural(g.Notes.Reference_Stopped.Count, "dialogue", "dialogues") + ": " +
            Joined(Shown_Count(g.Notes.Reference_Stopped), ", ") + ".\n";
  }
  for (const std::string& t : g.Notes.Troubles.First) text += "Trouble: " + Shown(t) + ".\n";
  if (g.Notes.Troubles.Count > g.Notes.Troubles.First.size()) {
    text += "Trouble: and " + std::to_string(g.Notes.Troubles.Count - g.Notes.Troubles.First.size()) + " more.\n";
  }
  for (const Student_Warning& w : g.Notes.Warnings) text += "Warning: " + Warning_Text(w) + ".\n";
  if (g.Notes.Warning_Count > g.Notes.Warnings.size()) {
    text += "Warning: and " + std::to_string(g.Notes.Warning_Count - g.Notes.Warnings.size()) + " more.\n";
  }
  return text;
}

void Gradebook_Head(const Report_Options& o, std::string_view class_name, std::uint64_t students, std::string& out) {
  switch (o.Form) {
    case Format::Csv:
      out +=
          "student,score,not_told_apart,dialogues,minimum,minimum_names,redundant,redundant_names,"
          "reference_stopped,reference_stopped_names,troubles,trouble_files,warnings,warning_texts\n";
      break;
    case Format::Json:
      // JSON's first line gives the version, the class (null when unnamed), the student count, the
      // reference code, the variant codes, max_rows and strict.
      out += "{\"version\":" + std::to_string(Json_Version) + ",\"class\":";
      if (class_name.empty()) {
        out += "null";
      } else {
        Json_String(out, Shown(class_name));
      }
      out += ",\"students\":" + std::to_string(students) + ",\"reference\":\"" +
             std::string(Program_Code(Reference_Program())) + "\",\"variants\":";
      Json_Strings(out, Codes_Of(0, false));
      out += ",\"max_rows\":" + std::to_string(o.Max_Rows) + ",\"strict\":" + (o.Strict ? "true" : "false") + "}\n";
      break;
    default: {
      std::string head = "student";
      // Pads "student" to Name_Width, as Text_Row pads names, so the columns line up. min keeps
      // the pad at zero below seven.
      head.append(o.Name_Width - std::min<std::size_t>(o.Name_Width, head.size()), ' ');
      out += head + "  told apart  dialogues  minimum  redundant  stopped\n";
      break;
    }
  }
}

void Gradebook_Row(const Report_Options& o, const Student_Grade& g, std::string& out) {
  switch (o.Form) {
    case Format::Csv: Csv_Row(g, out); break;
    case Format::Json: Json_Row(g, out); break;
    default: Text_Row(o, g, out); break;
  }
}

void Gradebook_Summary(const Report_Options& o, const Class_Tally& tally, const Class_Overlap& overlap,
                       std::string& out) {
  switch (o.Form) {
    // CSV has no summary rows.
    case Format::Csv: break;
    case Format::Json: Json_Summary(tally, overlap, out); break;
    default: Text_Summary(tally, overlap, out); break;
  }
}

}  // namespace engine
