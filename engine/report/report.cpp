/*
 * Turns each judged dialogue into the chosen report format as it arrives. Report_Head writes the
 * header, Report_Dialogue writes one record per dialogue, and Report_Summary writes the closing
 * totals, each switching on Report_Options::Form. Text shows one mark per variant with optional
 * explanations, CSV one row per program per dialogue, and JSON Lines a header, one object per
 * dialogue and a summary object. For the mutation, Gradescope and JUnit forms these functions
 * write nothing except the mutation head.
 */
#include "engine/report/report.hpp"

#include "engine/report/analysis_report.hpp"
#include "engine/report/mutation_report.hpp"
#include "engine/report/shown_text.hpp"
#include "engine/report/wrapped_line.hpp"

namespace engine {

namespace {

void Append_Number(std::string& out, std::uint64_t n) { out += std::to_string(n); }

// Check_Error is the one ending that carries a place, so only it gets a line number; any other
// ending is just its name.
std::string Ending_Text(const Run_Ending& e) {
  if (e.Kind == Ending::Check_Error) return "Check_Error at line " + std::to_string(e.Place);
  return std::string(Ending_Name(e.Kind));
}

std::string_view Difference_Name(Difference::Kind k) {
  switch (k) {
    case Difference::Kind::None: return "";
    case Difference::Kind::Line: return "line";
    case Difference::Kind::Output_Ends: return "output_ends";
    case Difference::Kind::Output_Goes_On: return "output_goes_on";
    case Difference::Kind::Beyond_Prefix: return "beyond_prefix";
  }
  return "";
}

// The difference named in CSV and JSON: the output's first, else the ending's.
std::string_view Difference_Of(const Verdict& v) {
  // An output difference takes precedence over an ending or place difference. Even with Kind None
  // it still reads as output.
  if (v.Output_Differs) return Difference_Name(v.First.What).empty() ? "output" : Difference_Name(v.First.What);
  if (v.Ending_Differs) return "ending";
  if (v.Place_Differs) return "place";
  return "";
}

// The reference's own verdict is named reference regardless of its Agrees field.
std::string_view Verdict_Name(int k, const Verdict& v) {
  if (k == Reference_Program()) return "reference";
  return v.Agrees ? "agrees" : "told_apart";
}

// A line of an output as shown, with a mark where it was cut.
std::string Shown_Line_Text(const Difference& d, const std::string& text, bool cut_after) {
  // Adds the ellipsis before the text when the line was cut at its start, and after it when
  // cut_after is set, for whichever side is passed.
  return (d.Cut_Before ? Ellipsis : "") + Shown(text) + (cut_after ? Ellipsis : "");
}

void Text_Explain(const Report_Options& o, const Judgement& j, int k, std::string& out) {
  const Verdict& v = j.Programs[k];
  const std::string code(Program_Code(k));
  const std::string reference(Program_Code(Reference_Program()));
  // The four-space indent and the variant's code prefix every explanation line, so each
  // explanation reads under its dialogue.
  const std::string indent = "    " + code + " ";
  if (v.Output_Differs) {
    const Difference& d = v.First;
    out += indent;
    switch (d.What) {
      case Difference::Kind::Line:
        out += "line " + std::to_string(d.Line) + "\n";
        out += "      " + reference + " |" + Shown_Line_Text(d, d.Reference_Text, d.Reference_Cut_After) + "\n";
        out += "      " + code + " |" + Shown_Line_Text(d, d.Program_Text, d.Program_Cut_After) + "\n";
        break;
      case Difference::Kind::Output_Ends:
        out += "output: " + code + " ends after line " + std::to_string(d.Line) + ", " + reference + " goes on\n";
        break;
      case Difference::Kind::Output_Goes_On:
        out += "output: " + reference + " ends after line " + std::to_string(d.Line) + ", " + code + " goes on\n";
        break;
      case Difference::Kind::Beyond_Prefix:
        out += "outputs differ after their first " + std::to_string(d.Line) + " lines\n";
        break;
      case Difference::Kind::None: out += "output differs\n"; break;
    }
  }
  // The ends line also appears when exactly one of the two runs was cut, even if Ending_Differs is
  // false.
  if (v.Ending_Differs || v.Run.Cut() != j.Reference.Cut()) {
    // Each side's ending stays whole; a second line puts the variant's under
    // the reference's.
    const std::string head = indent + "ends:";
    // Continuation lines are indented one column past the head, so the variant's ending lines up
    // under the reference's.
    Wrapped_Line(head.size() + 1)
        .Whole(head)
        .Whole(reference + " " + Run_Ending_Text(j.Reference.End, o.Max_Rows) + ";")
        .Whole(code + " " + Run_Ending_Text(v.Run.End, o.Max_Rows))
        .Append_To(out);
  }
  if (v.Place_Differs) {
    out += indent + "Check_Error: " + reference + " at line " + std::to_string(j.Reference.End.Place) + "; " + code +
           " at line " + std::to_string(v.Run.End.Place) + "\n";
  }
}

// The reference's ending, when it did not complete: after the marks.
std::string Reference_Note(const Report_Options& o, const Judgement& j) {
  const Run_Ending& e = j.Reference.End;
  if (e.Kind == Ending::Complete) return "";
  std::string note = "  reference: ";
  if (e.Kind == Ending::Cut) return note + Run_Ending_Text(e, o.Max_Rows);
  // Other endings say whether the reference stopped before or after writing its table. Stopping
  // before the table is the case Reference_Failed_Early counts.
  return note + Ending_Text(e) + (j.Reference_Table ? " after its table" : " before its table");
}

void Text_Dialogue(const Report_Options& o, std::string_view name, const Judgement& j, std::string& out) {
  const std::string shown = Shown_For_Terminal(name);
  out += shown;
  // A wider name makes its line longer: a dialogue stays one line.
  const std::size_t width = Display_Width(shown);
  // Pads the name to Name_Width. A name already wider gets no padding but keeps its one space, so
  // its marks shift on that line only.
  if (width < o.Name_Width) out.append(o.Name_Width - width, ' ');
  out += ' ';
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    const Verdict& v = j.Programs[k];
    out += ' ';
    // Each variant takes three characters: a space, then . for agreeing or x for told apart, then
    // c when either run was cut, else a space.
    out += v.Agrees ? '.' : 'x';
    out += v.Run.Cut() || j.Reference.Cut() ? 'c' : ' ';
  }
  while (out.back() == ' ') out.pop_back();
  // Trailing blanks left by uncut marks are trimmed just above, so the reference note or the line
  // end follows the last mark directly.
  out += Reference_Note(o, j);
  out += '\n';
  // Explanations follow the line only when Explain is set, one block per variant that was told
  // apart.
  if (!o.Explain) return;
  for (int k = 0; k < Program_Count; ++k) {
    if (k != Reference_Program() && !j.Programs[k].Agrees) Text_Explain(o, j, k, out);
  }
}

void Csv_Dialogue(std::string_view name, const Judgement& j, std::string& out) {
  // The dialogue field is escaped once and repeated on each program's row.
  const std::string dialogue = Csv_Field(Shown(name));
  for (int k = 0; k < Program_Count; ++k) {
    const Verdict& v = j.Programs[k];
    const Run_Ending& e = v.Run.End;
    out += dialogue;
    out += ',';
    out += Program_Code(k);
    out += ',';
    out += Verdict_Name(k, v);
    out += ',';
    out += Ending_Name(e.Kind);
    out += ',';
    // Place is filled only for Check_Error, and exit status only when it is non-negative. Other
    // cells stay empty, so every row keeps the header's eleven columns.
    if (e.Kind == Ending::Check_Error) Append_Number(out, static_cast<std::uint64_t>(e.Place));
    out += ',';
    if (e.Exit_Status >= 0) Append_Number(out, static_cast<std::uint64_t>(e.Exit_Status));
    out += ',';
    Append_Number(out, v.Run.Bytes);
    out += ',';
    out += Difference_Of(v);
    out += ',';
    if (v.Output_Differs && v.First.What != Difference::Kind::None) Append_Number(out, v.First.Line);
    out += ',';
    // The two text cells are filled only for a line difference; every other row leaves them empty.
    out += Csv_Field(v.First.What == Difference::Kind::Line
                         ? Shown_Line_Text(v.First, v.First.Reference_Text, v.First.Reference_Cut_After)
                         : "");
    out += ',';
    out += Csv_Field(v.First.What == Difference::Kind::Line
                         ? Shown_Line_Text(v.First, v.First.Program_Text, v.First.Program_Cut_After)
                         : "");
    out += '\n';
  }
}

void Json_Dialogue(std::string_view name, const Judgement& j, std::string& out) {
  out += "{\"dialogue\":";
  Json_String(out, Shown(name));
  out += ",\"runs\":";
  Json_Runs(out, j, true);
  out += "}\n";
}

void Codes(std::string& out, std::uint32_t bits, bool set, std::string_view before, std::string_view between,
           std::string_view after) {
  bool first = true;
  for (int k = 0; k < Program_Count; ++k) {
    // Selects the non-reference programs whose bit in bits equals set. So bits 0 with set false
    // lists every variant, as the JSON header does.
    if (k == Reference_Program() || (((bits >> k) & 1U) != 0) != set) continue;
    out += first ? before : between;
    out += Program_Code(k);
    out += after;
    first = false;
  }
}

}  // namespace

// With differences false the difference object is left out; Json_Dialogue passes true.
void Json_Runs(std::string& out, const Judgement& j, bool differences) {
  out += '[';
  for (int k = 0; k < Program_Count; ++k) {
    const Verdict& v = j.Programs[k];
    if (k > 0) out += ',';
    out += "{\"program\":\"";
    out += Program_Code(k);
    out += "\",\"verdict\":\"";
    out += Verdict_Name(k, v);
    out += "\",";
    Json_Ending(out, v.Run.End);
    out += ",\"bytes\":";
    Append_Number(out, v.Run.Bytes);
    if (differences) {
      out += ",\"difference\":";
      std::string_view kind = Difference_Of(v);
      // When there is no difference of any kind, the field is null rather than an empty object.
      if (kind.empty()) {
        out += "null";
      } else {
        out += "{\"kind\":\"";
        out += kind;
        out += '"';
        if (v.Output_Differs && v.First.What != Difference::Kind::None) {
          out += ",\"line\":";
          Append_Number(out, v.First.Line);
        }
        if (v.First.What == Difference::Kind::Line) {
          out += ",\"reference_text\":";
          Json_String(out, Shown_Line_Text(v.First, v.First.Reference_Text, v.First.Reference_Cut_After));
          out += ",\"program_text\":";
          Json_String(out, Shown_Line_Text(v.First, v.First.Program_Text, v.First.Program_Cut_After));
        }
        out += '}';
      }
    }
    out += '}';
  }
  out += ']';
}

void Json_Ending(std::string& out, const Run_Ending& e) {
  out += "\"ending\":\"";
  out += Ending_Name(e.Kind);
  out += "\",\"place\":";
  // place and exit_status are null when absent, matching the empty CSV cells.
  out += e.Kind == Ending::Check_Error ? std::to_string(e.Place) : "null";
  out += ",\"exit_status\":";
  out += e.Exit_Status >= 0 ? std::to_string(e.Exit_Status) : "null";
}

std::string Run_Ending_Text(const Run_Ending& e, std::uint64_t max_rows) {
  // A cut run shows the row limit in place of an exit status.
  if (e.Kind == Ending::Cut) return "cut after " + std::to_string(max_rows) + " rows";
  return Ending_Text(e) + ", exit status " + std::to_string(e.Exit_Status);
}

int Summary::Exit_Status() const {
  if (Troubles > 0) return 2;
  // Mask of every program's bit except the reference's. Example: with four programs and reference
  // 0, all is binary 1110. Status 0 needs each of those bits set in Told_Apart, otherwise 1, and
  // any trouble returns 2 before this check.
  const std::uint32_t all = ((1U << Program_Count) - 1) & ~(1U << Reference_Program());
  return (Told_Apart & all) == all ? 0 : 1;
}

bool Reference_Failed_Early(const Judgement& j) {
  const Ending e = j.Reference.End.Kind;
  // A cut run counts as getting through, as does any ending reached after the reference's table
  // was written.
  return e != Ending::Complete && e != Ending::Cut && !j.Reference_Table;
}

std::uint32_t Told_Apart(const Judgement& j) {
  std::uint32_t bits = 0;
  for (int k = 0; k < Program_Count; ++k) {
    // The reference's bit is set if it disagrees too; Exit_Status, Codes and the summary count all
    // mask it out.
    if (!j.Programs[k].Agrees) bits |= 1U << k;
  }
  return bits;
}

void Report_Head(const Report_Options& o, std::string& out) {
  switch (o.Form) {
    case Format::Text: {
      // Each code stands over its mark, its first digit over the mark;
      // the codes take two lines, every other one on the second.
      std::string first = "dialogue", second;
      // Marks start at column Name_Width+2 and step by 3. The first line's codes start there, and
      // the second line starts 3 columns further in, so its first code sits over the second
      // variant's mark.
      first.append(o.Name_Width - 8, ' ');
      second.append(o.Name_Width + 3, ' ');
      int column = 0;
      for (int k = 0; k < Program_Count; ++k) {
        if (k == Reference_Program()) continue;
        std::string& line = column++ % 2 == 0 ? first : second;
        line += "  ";
        line += Program_Code(k);
      }
      out += first + "\n" + second + "\n";
      break;
    }
    case Format::Csv:
      if (o.Analyse) {
        out += Analysis_Csv_Head;
        break;
      }
      out += "dialogue,program,verdict,ending,place,exit_status,bytes,difference,line,reference_text,program_text\n";
      break;
    case Format::Mutation_Testing: Mutation_Head(out); break;
    case Format::Gradescope:
    case Format::Junit: break;
    case Format::Json:
      out += "{\"version\":" + std::to_string(Json_Version) + ",\"reference\":\"" +
             std::string(Program_Code(Reference_Program())) + "\",\"variants\":[";
      Codes(out, 0, false, "\"", ",\"", "\"");
      out += "],\"max_rows\":" + std::to_string(o.Max_Rows) + ",\"strict\":" + (o.Strict ? "true" : "false") + "}\n";
      break;
  }
}

void Report_Dialogue(const Report_Options& o, std::string_view name, const Judgement& j, std::string& out) {
  switch (o.Form) {
    case Format::Text: Text_Dialogue(o, name, j, out); break;
    case Format::Csv:
      // With Analyse set, CSV holds only the analysis table, so dialogue rows are left out.
      if (!o.Analyse) Csv_Dialogue(name, j, out);
      break;
    case Format::Json: Json_Dialogue(name, j, out); break;
    case Format::Mutation_Testing:  // each test file is written in order by the caller
    case Format::Gradescope:
    case Format::Junit: break;
  }
}

void Report_Summary(const Report_Options& o, const Summary& s, std::string& out, const Suite_Analysis* analysis) {
  const std::uint32_t bits = s.Told_Apart;
  int told = 0;
  for (int k = 0; k < Program_Count; ++k) {
    // Counts the variants told apart, ignoring the reference's bit.
    if (k != Reference_Program() && ((bits >> k) & 1U) != 0) ++told;
  }
  switch (o.Form) {
    case Format::Text:
      if (analysis != nullptr) Analysis_Text(o, *analysis, out);
      if (s.Reference_Failed_Early > 0) {
        Wrapped_Line()
            .Words("warning: the reference stopped before its table in " + std::to_string(s.Reference_Failed_Early) +
                   (s.Reference_Failed_Early == 1 ? " dialogue" : " dialogues") +
                   "; only its dialogue is compared there")
            .Append_To(out);
      }
      {
        std::string line = "told apart: " + std::to_string(told) + " of " + std::to_string(Program_Count - 1);
        // Only a partial result goes on to list the variants not told apart.
        if (told < Program_Count - 1) Codes(line, bits, false, "; not told apart: ", " ", "");
        Wrapped_Line().Words(line).Append_To(out);
      }
      break;
    case Format::Csv:
      // CSV writes its summary only as the analysis table, when Analyse is set and an analysis is
      // given.
      if (analysis != nullptr && o.Analyse) Analysis_Csv(*analysis, out);
      break;
    case Format::Mutation_Testing:  // the caller closes the document
    case Format::Gradescope:
    case Format::Junit: break;
    case Format::Json:
      out += "{\"summary\":{\"dialogues\":" + std::to_string(s.Dialogues) + ",\"told_apart\":[";
      Codes(out, bits, true, "\"", ",\"", "\"");
      out += "],\"not_told_apart\":[";
      Codes(out, bits, false, "\"", ",\"", "\"");
      out += "],\"troubles\":" + std::to_string(s.Troubles) +
             ",\"reference_stopped\":" + std::to_string(s.Reference_Failed_Early) +
             ",\"exit_status\":" + std::to_string(s.Exit_Status());
      // The analysis object is added inside the summary only when an analysis is passed, so the
      // summary keeps its fixed fields either way.
      if (analysis != nullptr) {
        out += ",\"analysis\":";
        Analysis_Json(*analysis, out);
      }
      out += "}}\n";
      break;
  }
}

}  // namespace engine
