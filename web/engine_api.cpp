// The engine of the page, as the functions a Web Worker calls: each takes
// bytes or text and gives back JSON (or bytes) that stays valid until the
// next call. The page shows what these return; it judges nothing itself.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/analysis/suite_analysis.hpp"
#include "engine/judge/judgement.hpp"
#include "engine/judge/memory_judge.hpp"
#include "engine/judge/transcript.hpp"
#include "engine/report/analysis_report.hpp"
#include "engine/report/report.hpp"
#include "engine/report/shown_text.hpp"
#include "engine/report/side_by_side.hpp"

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

void Judge(std::string_view dialogue, std::uint64_t max_rows, bool strict) {
  engine::Memory_Judge judge({max_rows, strict, true});
  engine::Dialogue_Input input;
  input.Bytes = dialogue;
  judge.Run(input, Judged);
}

}  // namespace

// The sixteen programs: {"reference":"0100","programs":[{"code":..,"name":..},..]}.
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
  return Give(out + "]}");
}

// A dialogue judged as quorvel-compare --format json judges it: its record
// (the name "dialogue"), the variants it tells apart, how the reference
// ended, and with flag 2 its run as a terminal shows it. Flag 1: strict.
QV_EXPORT const char* qv_judge(const char* data, int length, double max_rows, int flags) {
  const std::string_view dialogue = Bytes_Of(data, length);
  const auto rows = static_cast<std::uint64_t>(max_rows);
  const bool strict = (flags & 1) != 0;
  Judge(dialogue, rows, strict);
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
  out += "],\"reference\":{\"end\":" + Ending_Json(Judged.Reference.End) +
         ",\"table\":" + (Judged.Reference_Table ? "true" : "false") +
         ",\"failed_before_table\":" + (engine::Reference_Failed_Early(Judged) ? "true" : "false");
  if ((flags & 2) != 0) {
    out += ",\"transcript\":[";
    const engine::Transcript t = engine::Transcript_Of(engine::Reference_Program(), dialogue, rows);
    for (std::size_t i = 0; i < t.Pieces.size(); ++i) {
      out += i > 0 ? ",{" : "{";
      Field(out, t.Pieces[i].Typed ? "in" : "out", engine::Shown_Lines(t.Pieces[i].Text));
      out += '}';
    }
    out += ']';
  }
  out += "}}";
  return Give(out);
}

// The reference and one program side by side around the first place where
// their outputs part (after qv_judge of the same dialogue and limits).
QV_EXPORT const char* qv_view(const char* data, int length, int program, double max_rows) {
  if (program < 0 || program >= engine::Program_Count) return Give("null");
  engine::Dialogue_Input input;
  input.Bytes = Bytes_Of(data, length);
  const auto rows = static_cast<std::uint64_t>(max_rows);
  const engine::Side_View view = engine::View_Of(input, Judged, program, rows);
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

// What a suite is worth, as quorvel-compare's JSON summary gives it: each
// dialogue judged again, its results in classes, the analysis of them all.
// The suite: for each dialogue its name and its bytes, each a 4-byte
// little-endian length and the bytes.
QV_EXPORT const char* qv_analyse(const char* data, int length, double max_rows, int strict) {
  const std::string_view suite = Bytes_Of(data, length);
  engine::Memory_Judge judge({static_cast<std::uint64_t>(max_rows), strict != 0, false});
  engine::Suite_Analysis analysis;
  auto take = [&suite](std::size_t& at, std::string_view& part) {
    if (suite.size() - at < 4) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(suite.data() + at);
    const std::size_t n = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::size_t>(p[3]) << 24;
    if (suite.size() - at - 4 < n) return false;
    part = suite.substr(at + 4, n);
    at += 4 + n;
    return true;
  };
  std::string_view name, bytes;
  for (std::size_t at = 0; take(at, name) && take(at, bytes);) {
    engine::Dialogue_Input input;
    input.Bytes = bytes;
    judge.Run(input, Judged);
    analysis.Add(engine::Pack_Groups(Judged), name);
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
  Last_Run = engine::Run_Into(program, input, static_cast<std::uint64_t>(max_rows), output);
  return Give(std::move(output));
}

QV_EXPORT const char* qv_ending() { return Give(Ending_Json(Last_Run)); }
