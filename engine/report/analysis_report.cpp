/*
 * Writes the report of a Suite_Analysis as text lines, a JSON object or CSV rows. Each writer
 * calls a.Report() once and walks the same fields: per-variant counts, each program's only
 * dialogue, redundant and minimum dialogues, groups, and sets never separated. The JSON and CSV
 * forms also give the count for each pair of programs. A program set is a bit mask with bit k for
 * program k, which Code_List turns into codes. A dialogue is a number, shown by its name when
 * a.Name has one.
 */
#include "engine/report/analysis_report.hpp"

#include <algorithm>
#include <bit>
#include <cstdio>

#include "engine/report/shown_text.hpp"
#include "engine/report/wrapped_line.hpp"

namespace engine {

namespace {

// Names listed in a line of the text format at most; the rest are counted.
constexpr std::size_t Listed_Names = 8;

// A dialogue without a name shows as its number, as "#7".
std::string Dialogue_Name(const Suite_Analysis& a, std::uint64_t d) {
  if (auto name = a.Name(d)) return Shown_For_Terminal(*name);
  std::string number(1, '#');
  return number.append(std::to_string(d));
}

std::string Code_List(Program_Set set, std::string_view between) {
  std::string out;
  for (int k = 0; k < Program_Count; ++k) {
    // Bit k of the set marks program k, and codes come out in program order.
    if (((set >> k) & 1U) == 0) continue;
    if (!out.empty()) out += between;
    out += Program_Code(k);
  }
  return out;
}

// Names, each whole, joined by commas; past Listed_Names, a count.
void Name_List(Wrapped_Line& line, const Suite_Analysis& a, const std::vector<std::uint64_t>& dialogues) {
  const std::size_t listed = std::min(dialogues.size(), Listed_Names);
  // Each comma goes into the same whole piece as its name, so it stays with it when the line
  // wraps. With 10 dialogues, 8 names are listed and then "and 2 more".
  for (std::size_t i = 0; i < listed; ++i) line.Whole(Dialogue_Name(a, dialogues[i]) + (i + 1 < listed ? "," : ""));
  if (dialogues.size() > Listed_Names) line.Words("and " + std::to_string(dialogues.size() - Listed_Names) + " more");
}

// A count in at most four characters: 12, 1!, 345k, 12M.
std::string Count_Cell(std::uint64_t n) {
  // A count of one shows as "1!". Other counts: 9999 gives "9999", 345678 gives "345k" and
  // 12345678 gives "12M". From 999 million on, the result stays at "999M".
  if (n == 1) return "1!";
  if (n < 10'000) return std::to_string(n);
  if (n < 1'000'000) return std::to_string(n / 1000) + "k";
  return std::to_string(std::min<std::uint64_t>(n / 1'000'000, 999)) + "M";
}

// Sets of codes apart by bars, each whole when a line has room for it.
void Set_Lists(Wrapped_Line& line, const std::vector<Program_Set>& sets, std::string_view none) {
  if (sets.empty()) line.Words(none);
  for (std::size_t i = 0; i < sets.size(); ++i) {
    const std::string set = Code_List(sets[i], " ") + (i + 1 < sets.size() ? " |" : "");
    // A set that fits the room left goes on unbroken. A longer set goes word by word, so its codes
    // may spread over lines.
    if (set.size() <= line.Room()) {
      line.Whole(set);
    } else {
      line.Words(set);
    }
  }
}

void Json_Sets(std::string& out, const std::vector<Program_Set>& sets) {
  out += '[';
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (i > 0) out += ',';
    // The codes are joined by "\",\"" inside the outer quotes, which gives ["0100","0200"] for a
    // set of two.
    out += "[\"" + Code_List(sets[i], "\",\"") + "\"]";
  }
  out += ']';
}

void Json_Numbers(std::string& out, const std::vector<std::uint64_t>& numbers) {
  out += '[';
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(numbers[i]);
  }
  out += ']';
}

std::string Csv_Name(const Suite_Analysis& a, std::uint64_t d) {
  auto name = a.Name(d);
  // An unnamed dialogue leaves the name field empty. A name is shown with Shown, then quoted for
  // CSV by Csv_Field.
  return name ? Csv_Field(Shown(*name)) : "";
}

void Csv_Row(std::string& out, std::string_view record, std::string_view program, std::string_view other,
             std::uint64_t dialogue, const std::string& name, const std::string& count) {
  out += record;
  out += ',';
  out += program;
  out += ',';
  out += other;
  out += ',';
  // Zero stands for no dialogue and leaves the field empty.
  if (dialogue != 0) out += std::to_string(dialogue);
  out += ',';
  out += name;
  out += ',';
  out += count;
  out += '\n';
}

void Csv_Sets(std::string& out, std::string_view record, const std::vector<Program_Set>& sets) {
  for (Program_Set s : sets) {
    // Each program of a set gets its own row. Its "other" field names the set's lowest program,
    // which ties the rows of one set together.
    const int first = std::countr_zero(static_cast<unsigned>(s));
    for (int k = 0; k < Program_Count; ++k) {
      if (((s >> k) & 1U) != 0) Csv_Row(out, record, Program_Code(k), Program_Code(first), 0, "", "");
    }
  }
}

}  // namespace

void Analysis_Text(const Report_Options& o, const Suite_Analysis& a, std::string& out) {
  const Suite_Report r = a.Report();
  // Under the codes of the header, on two lines as they are.
  std::string first = "apart by", second;
  // Pads the label to the name column; min keeps the pad at zero when the label is wider than
  // Name_Width.
  first.append(o.Name_Width - std::min(first.size(), o.Name_Width), ' ');
  second.append(o.Name_Width + 3, ' ');
  int column = 0;
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    // Counts alternate between the lines, with the reference skipped. The first, third and fifth
    // variants go on the first line, and the others on the second, which starts three columns
    // further right.
    std::string& line = column++ % 2 == 0 ? first : second;
    const std::string cell = Count_Cell(r.Told_Apart_By[k]);
    line += "  ";
    line += cell;
    // Each cell is padded to four characters, the most Count_Cell gives, so every cell takes six
    // columns.
    line.append(4 - std::min<std::size_t>(4, cell.size()), ' ');
  }
  for (std::string* line : {&first, &second}) {
    while (line->back() == ' ') line->pop_back();
    out += *line;
    out += '\n';
  }
  // Each line wrapped at 80 columns, a name never broken.
  Wrapped_Line redundant;
  redundant.Words("redundant:");
  if (r.Redundant.empty()) {
    redundant.Words("none");
  } else {
    // For example, "redundant: 3 of 20:" followed by the names.
    redundant.Words(std::to_string(r.Redundant.size()) + " of " + std::to_string(r.Dialogues) + ":");
    Name_List(redundant, a, r.Redundant);
  }
  redundant.Append_To(out);
  Wrapped_Line minimum;
  minimum.Words("minimum: " + std::to_string(r.Minimum.size()) + " of " + std::to_string(r.Dialogues) +
                " tell apart the same variants" + (r.Minimum.empty() ? "" : ":"));
  Name_List(minimum, a, r.Minimum);
  minimum.Append_To(out);
  Wrapped_Line groups;
  // Words returns the line itself, so the head and the sets share one wrapped line.
  Set_Lists(groups.Words("told apart by the same dialogues:"), r.Groups, "no two variants");
  groups.Append_To(out);
  Wrapped_Line never;
  Set_Lists(never.Words("never given different results:"), r.Never_Separated, "no two programs");
  never.Append_To(out);
}

// Keys are program codes. told_apart_by leaves out the reference, and only_dialogue lists only the
// programs with a nonzero dialogue.
void Analysis_Json(const Suite_Analysis& a, std::string& out) {
  const Suite_Report r = a.Report();
  out += "{\"told_apart_by\":{";
  bool first = true;
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    out += first ? "\"" : ",\"";
    out += Program_Code(k);
    out += "\":" + std::to_string(r.Told_Apart_By[k]);
    first = false;
  }
  out += "},\"only_dialogue\":{";
  first = true;
  for (int k = 0; k < Program_Count; ++k) {
    // Zero means no single dialogue, so that program is left out.
    if (r.Only_Dialogue[k] == 0) continue;
    out += first ? "\"" : ",\"";
    out += Program_Code(k);
    out += "\":" + std::to_string(r.Only_Dialogue[k]);
    first = false;
  }
  out += "},\"redundant\":";
  Json_Numbers(out, r.Redundant);
  out += ",\"minimum\":";
  Json_Numbers(out, r.Minimum);
  out += ",\"groups\":";
  Json_Sets(out, r.Groups);
  out += ",\"never_separated\":";
  Json_Sets(out, r.Never_Separated);
  out += ",\"separated_by\":[";
  // Each unordered pair appears once, with i before j. 16 programs give 120 pairs, the reference
  // included.
  for (int i = 0; i < Program_Count; ++i) {
    for (int j = i + 1; j < Program_Count; ++j) {
      // A comma goes before every pair but the first one, (0, 1).
      if (i > 0 || j > 1) out += ',';
      out += "[\"";
      out += Program_Code(i);
      out += "\",\"";
      out += Program_Code(j);
      out += "\"," + std::to_string(r.Separated_By[i][j]) + "]";
    }
  }
  out += "]}";
}

// Rows come in a fixed order: told_apart_by (without the reference), only_dialogue, redundant,
// minimum, group, never_separated, then separated_by for all 120 pairs.
void Analysis_Csv(const Suite_Analysis& a, std::string& out) {
  const Suite_Report r = a.Report();
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    Csv_Row(out, "told_apart_by", Program_Code(k), "", 0, "", std::to_string(r.Told_Apart_By[k]));
  }
  for (int k = 0; k < Program_Count; ++k) {
    const std::uint64_t d = r.Only_Dialogue[k];
    // An only dialogue alone tells the program apart, so its count is written as 1.
    if (d != 0) Csv_Row(out, "only_dialogue", Program_Code(k), "", d, Csv_Name(a, d), "1");
  }
  for (std::uint64_t d : r.Redundant) Csv_Row(out, "redundant", "", "", d, Csv_Name(a, d), "");
  for (std::uint64_t d : r.Minimum) Csv_Row(out, "minimum", "", "", d, Csv_Name(a, d), "");
  Csv_Sets(out, "group", r.Groups);
  Csv_Sets(out, "never_separated", r.Never_Separated);
  for (int i = 0; i < Program_Count; ++i) {
    for (int j = i + 1; j < Program_Count; ++j) {
      Csv_Row(out, "separated_by", Program_Code(i), Program_Code(j), 0, "", std::to_string(r.Separated_By[i][j]));
    }
  }
}

}  // namespace engine
