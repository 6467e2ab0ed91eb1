// The engine of the page, as the functions a Web Worker calls: each takes
// bytes or text and gives back JSON (or bytes, or words) that stays valid
// until the next call. The page shows what these return; it judges nothing
// itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/analysis/suite_analysis.hpp"
#include "engine/judge/judgement.hpp"
#include "engine/judge/memory_judge.hpp"
#include "engine/report/analysis_report.hpp"
#include "engine/report/report.hpp"
#include "engine/report/shown_text.hpp"
#include "engine/report/side_by_side.hpp"
#include "web/windows.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define QV_EXPORT extern "C" EMSCRIPTEN_KEEPALIVE
#else
#define QV_EXPORT extern "C"
#endif

namespace {

std::string Result;

const char* Give(std::string text) {
  Result = std::move(text);
  return Result.c_str();
}

std::string_view Bytes_Of(const char* data, int length) {
  return {data, length > 0 ? static_cast<std::size_t>(length) : 0};
}

std::uint64_t Count_Of(double n) { return n > 0 ? static_cast<std::uint64_t>(n) : 0; }

void Field(std::string& out, std::string_view name, std::string_view shown) {
  out += '"';
  out += name;
  out += "\":";
  engine::Json_String(out, shown);
}

std::string Ending_Json(const engine::Run_Ending& e) {
  std::string out = "{";
  engine::Json_Ending(out, e);
  return out + "}";
}

engine::Judgement Judged;

void Judge(std::string_view dialogue, std::uint64_t max_rows, bool strict, bool differences) {
  engine::Memory_Judge judge({max_rows, strict, differences});
  engine::Dialogue_Input input;
  input.Bytes = dialogue;
  judge.Run(input, Judged);
}

// A judgement in eight words, all the page keeps of a dialogue's results:
// the programs told apart (bit k: program k), the programs whose run was
// cut, the sixteen results' classes (Pack_Groups, low and high word), how
// the reference ended (the number of its ending, its place, its exit
// status) and flags: 1 its output reached the table, 2 it stopped before
// its table, 4 the classes are known, 8 flag 1 is known.
std::uint32_t Compact[8];

void Fill_Compact() {
  std::uint32_t cut = 0;
  for (int k = 0; k < engine::Program_Count; ++k) {
    if (Judged.Programs[k].Run.Cut()) cut |= 1U << k;
  }
  const engine::Packed_Groups groups = engine::Pack_Groups(Judged);
  Compact[0] = engine::Told_Apart(Judged);
  Compact[1] = cut;
  Compact[2] = static_cast<std::uint32_t>(groups);
  Compact[3] = static_cast<std::uint32_t>(groups >> 32);
  Compact[4] = static_cast<std::uint32_t>(Judged.Reference.End.Kind);
  Compact[5] = static_cast<std::uint32_t>(Judged.Reference.End.Place);
  Compact[6] = static_cast<std::uint32_t>(Judged.Reference.End.Exit_Status);
  Compact[7] = (Judged.Reference_Table ? 1U : 0U) | (engine::Reference_Failed_Early(Judged) ? 2U : 0U) | 4U | 8U;
}

// A window as JSON: its pieces ("in" typed, "out" written, as shown text),
// the lines it holds and all the lines there are.
void Window_Json(std::string& out, const web::Window& w) {
  out += "{\"pieces\":[";
  for (std::size_t i = 0; i < w.Pieces.size(); ++i) {
    out += i > 0 ? ",{" : "{";
    Field(out, w.Pieces[i].Typed ? "in" : "out", engine::Shown_Lines(w.Pieces[i].Text));
    out += '}';
  }
  out += "],\"from\":" + std::to_string(w.From) + ",\"to\":" + std::to_string(w.To) +
         ",\"lines\":" + std::to_string(w.Lines) + ",\"cut\":" + (w.Cut ? "true" : "false") + "}";
}

// The first lines of a transcript that qv_judge gives with it.
constexpr std::uint64_t First_Lines = 2000;
constexpr std::size_t First_Bytes = 256 << 10;

}  // namespace

// The sixteen programs and the names of the endings:
// {"reference":"0100","programs":[{"code":..,"name":..},..],"endings":[..]}.
QV_EXPORT const char* qv_programs() {
  std::string out =
      "{\"reference\":\"" + std::string(engine::Program_Code(engine::Reference_Program())) + "\",\"programs\":[";
  for (int k = 0; k < engine::Program_Count; ++k) {
    out += k > 0 ? ",{" : "{";
    Field(out, "code", engine::Program_Code(k));
    out += ',';
    Field(out, "name", engine::Program_Name(k));
    out += '}';
  }
  out += "],\"endings\":[";
  for (int e = 0; e <= static_cast<int>(engine::Ending::Cut); ++e) {
    out += e > 0 ? ",\"" : "\"";
    out += engine::Ending_Name(static_cast<engine::Ending>(e));
    out += '"';
  }
  return Give(out + "]}");
}

// A dialogue judged as quorvel-compare --format json judges it: its record
// (the name "dialogue"), the variants it tells apart, how the reference
// ended, its eight words (qv_judge_compact), and with flag 2 the first lines
// of the reference's run as a terminal shows it. Flag 1: strict.
QV_EXPORT const char* qv_judge(const char* data, int length, double max_rows, int flags) {
  const std::string_view dialogue = Bytes_Of(data, length);
  const std::uint64_t rows = Count_Of(max_rows);
  const bool strict = (flags & 1) != 0;
  Judge(dialogue, rows, strict, true);
  Fill_Compact();
  engine::Report_Options o;
  o.Form = engine::Format::Json;
  o.Strict = strict;
  o.Max_Rows = rows;
  std::string record;
  engine::Report_Dialogue(o, "dialogue", Judged, record);
  while (!record.empty() && record.back() == '\n') record.pop_back();
  std::string out = "{\"record\":" + record + ",\"told_apart\":[";
  const std::uint32_t told = engine::Told_Apart(Judged);
  bool first = true;
  for (int k = 0; k < engine::Program_Count; ++k) {
    if (((told >> k) & 1U) == 0) continue;
    out += first ? "\"" : ",\"";
    out += engine::Program_Code(k);
    out += '"';
    first = false;
  }
  out += "],\"compact\":[";
  for (int i = 0; i < 8; ++i) out += (i > 0 ? "," : "") + std::to_string(Compact[i]);
  out += "],\"reference\":{\"end\":" + Ending_Json(Judged.Reference.End) +
         ",\"table\":" + (Judged.Reference_Table ? "true" : "false") +
         ",\"failed_before_table\":" + (engine::Reference_Failed_Early(Judged) ? "true" : "false");
  if ((flags & 2) != 0) {
    out += ",\"transcript\":";
    engine::Run_Ending end;
    bool table = false;
    Window_Json(out, web::Transcript_Lines(engine::Reference_Program(), dialogue, rows, 0, First_Lines, First_Bytes,
                                           end, table));
  }
  out += "}}";
  return Give(out);
}

// A dialogue judged for a suite: its eight words, described above qv_judge.
QV_EXPORT const std::uint32_t* qv_judge_compact(const char* data, int length, double max_rows, int flags) {
  Judge(Bytes_Of(data, length), Count_Of(max_rows), (flags & 1) != 0, false);
  Fill_Compact();
  return Compact;
}

// Lines [from, from + count) of the reference's run as a terminal shows it,
// at most max_bytes of them (a window, see Window_Json).
QV_EXPORT const char* qv_transcript(const char* data, int length, double max_rows, double from, double count,
                                    double max_bytes) {
  engine::Run_Ending end;
  bool table = false;
  std::string out;
  Window_Json(out, web::Transcript_Lines(engine::Reference_Program(), Bytes_Of(data, length), Count_Of(max_rows),
                                         Count_Of(from), Count_Of(count), Count_Of(max_bytes), end, table));
  return Give(out);
}

// Lines [from, from + count) of a dialogue as text to read (as qv_editable
// shows them), at most max_bytes of them (a window, see Window_Json).
QV_EXPORT const char* qv_lines(const char* data, int length, double from, double count, double max_bytes) {
  std::string out;
  Window_Json(out, web::Dialogue_Lines(Bytes_Of(data, length), Count_Of(from), Count_Of(count), Count_Of(max_bytes)));
  return Give(out);
}

// The reference and one program side by side around the first place where
// their outputs part (after qv_judge of the same dialogue and limits).
QV_EXPORT const char* qv_view(const char* data, int length, int program, double max_rows) {
  if (program < 0 || program >= engine::Program_Count) return Give("null");
  engine::Dialogue_Input input;
  input.Bytes = Bytes_Of(data, length);
  const engine::Side_View view = engine::View_Of(input, Judged, program, Count_Of(max_rows));
  std::string out = "{\"same_output\":" + std::string(view.Same_Output ? "true" : "false") +
                    ",\"from\":" + std::to_string(view.From) + ",\"focus\":" + std::to_string(view.Focus) +
                    ",\"lines\":[";
  bool first = true;
  for (const auto& line : view.Lines) {
    out += first ? "[" : ",[";
    for (int side = 0; side < 2; ++side) {
      if (side > 0) out += ',';
      if (!line[side].Present) {
        out += "null";
        continue;
      }
      out += '{';
      Field(out, "text", engine::Shown(line[side].Text));
      out += std::string(",\"cut\":") + (line[side].Cut ? "true" : "false") + "}";
    }
    out += ']';
    first = false;
  }
  out += "],\"parting\":";
  if (view.Both_At_Focus) {
    // Columns of the shown texts: the outputs are ASCII, so bytes are
    // columns up to the first byte shown otherwise.
    out += "{\"column\":" + std::to_string(view.Column) +
           ",\"reference_to\":" + std::to_string(view.Reference_Differs_To) +
           ",\"program_to\":" + std::to_string(view.Program_Differs_To) + "}";
  } else {
    out += "null";
  }
  out += ",\"reference_end\":" + Ending_Json(Judged.Reference.End) +
         ",\"program_end\":" + Ending_Json(Judged.Programs[program].Run.End) + "}";
  return Give(out);
}

// A dialogue's bytes as text to edit (line ends and tabs kept, other bytes
// that are not printable UTF-8 as \xHH, a backslash as \\).
QV_EXPORT const char* qv_editable(const char* data, int length) {
  return Give(engine::Shown_Lines(Bytes_Of(data, length)));
}

// The bytes of an edited text (its escapes resolved); qv_length gives
// their number.
QV_EXPORT const char* qv_bytes(const char* data, int length) { return Give(engine::Unescape(Bytes_Of(data, length))); }

QV_EXPORT int qv_length() { return static_cast<int>(Result.size()); }

// What a suite is worth, as quorvel-compare's JSON summary gives it, from
// the classes of each dialogue's results (words 2 and 3 of qv_judge_compact,
// two words a dialogue), in the suite's order.
QV_EXPORT const char* qv_analyse(const std::uint32_t* groups, int dialogues) {
  engine::Suite_Analysis analysis;
  for (int i = 0; i < dialogues; ++i) {
    analysis.Add(static_cast<engine::Packed_Groups>(groups[2 * i]) |
                 static_cast<engine::Packed_Groups>(groups[2 * i + 1]) << 32);
  }
  std::string json;
  engine::Analysis_Json(analysis, json);
  return Give(std::move(json));
}

namespace {
engine::Run_Ending Last_Run;
}  // namespace

// One program's whole output on a dialogue (bytes; qv_length gives their
// number), under the row limit (0: none); qv_ending tells how it ended.
QV_EXPORT const char* qv_run(const char* data, int length, int program, double max_rows) {
  if (program < 0 || program >= engine::Program_Count) return Give("");
  engine::Dialogue_Input input;
  input.Bytes = Bytes_Of(data, length);
  std::string output;
  Last_Run = engine::Run_Into(program, input, Count_Of(max_rows), output);
  return Give(std::move(output));
}

QV_EXPORT const char* qv_ending() { return Give(Ending_Json(Last_Run)); }
