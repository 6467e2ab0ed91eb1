/*
 * Writes a mutation-testing report in stages that the caller runs in order. Mutation_Head opens
 * the document and its testFiles object. Mutation_Test adds one entry per dialogue, with a comma
 * before all but the first. Mutation_Tail closes testFiles and writes the profile file with one
 * mutant per variant, handing out to flush as it grows so the long id lists need not sit in memory
 * whole.
 */
#include "engine/report/mutation_report.hpp"

#include "engine/judge/program_table.hpp"
#include "engine/report/shown_text.hpp"

namespace engine {

namespace {

// The name of the mutated file: the reference's profile.
constexpr std::string_view Profile_File = "quorvel_0100.profile";

// Size threshold for Ids: once a dialogue's id makes out longer than 65536 bytes, out is handed to
// flush before the next id.
constexpr std::size_t Piece = 1 << 16;

// The ids of the dialogues that tell apart program (or all, when it is -1).
void Ids(std::string& out, const Suite_Analysis& a, int program, const std::function<void(std::string&)>& flush) {
  out += '[';
  bool first = true;
  for (std::uint64_t n = 1; n <= a.Dialogues(); ++n) {
    // Told_Apart_In gives a bitmask of programs for dialogue n. When the bit for program is clear,
    // that dialogue did not tell the program apart and is left out.
    if (program >= 0 && ((a.Told_Apart_In(n) >> program) & 1U) == 0) continue;
    if (!first) out += ',';
    first = false;
    out += '"';
    out += std::to_string(n);
    out += '"';
    if (out.size() > Piece) flush(out);
  }
  out += ']';
}

void Position(std::string& out, int line, int column) {
  out += "{\"line\":" + std::to_string(line) + ",\"column\":" + std::to_string(column) + "}";
}

}  // namespace

void Mutation_Head(std::string& out) {
  out += "{\"schemaVersion\":\"2\",\"thresholds\":{\"high\":80,\"low\":60},\"testFiles\":{";
}

std::string Mutation_Source(std::string_view start, std::uint64_t length) {
  std::string text(start.substr(0, Source_Bytes));
  // Only a dialogue longer than the kept bytes gets the closing length line. That line starts on a
  // fresh line if the kept text does not already end with one.
  if (length > text.size()) {
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += "... (" + std::to_string(length) + " bytes in all)\n";
  }
  std::string out;
  Json_String(out, Shown_Lines(text));
  return out;
}

void Mutation_Test(std::uint64_t number, std::string_view key, std::string_view source, std::string& out) {
  // Depends on dialogues arriving numbered from 1 in order: number 1 is the first key in testFiles
  // and so gets no comma.
  if (number > 1) out += ',';
  Json_String(out, key);
  out += ":{\"source\":";
  out += source;
  out += ",\"tests\":[{\"id\":\"" + std::to_string(number) + "\",\"name\":";
  Json_String(out, key);
  out += "}]}";
}

void Mutation_Tail(const Report_Options& o, const Suite_Analysis& a, std::string_view version, std::string& out,
                   const std::function<void(std::string&)>& flush) {
  // Told_Apart_By in the report gives each mutant's killer count, and Dialogues gives the
  // testsCompleted total.
  const Suite_Report r = a.Report();
  const std::uint64_t dialogues = r.Dialogues;
  out += "},\"files\":{";
  Json_String(out, Profile_File);
  out += ":{\"language\":\"plaintext\",\"source\":";
  Json_String(out, Profile_Text(Reference_Program()));
  out += ",\"mutants\":[";
  bool first = true;
  for (int k = 0; k < Program_Count; ++k) {
    if (k == Reference_Program()) continue;
    const Departure d = Departure_Of(k);
    const std::uint64_t killers = r.Told_Apart_By[k];
    if (!first) out += ',';
    first = false;
    out += "{\"id\":\"";
    out += Program_Code(k);
    out += "\",\"mutatorName\":";
    Json_String(out, d.Fields);
    out += ",\"replacement\":";
    Json_String(out, d.Replacement);
    out += ",\"description\":";
    Json_String(out, d.Description);
    out += ",\"location\":{\"start\":";
    Position(out, d.Start_Line, d.Start_Column);
    out += ",\"end\":";
    Position(out, d.End_Line, d.End_Column);
    out += "},\"status\":\"";
    out += killers == 0 ? "Survived" : "Killed";
    out += "\",\"statusReason\":";
    Json_String(out, killers == 0 ? std::string("no dialogue tells it apart")
                                  : "told apart by " + std::to_string(killers) + " of " + std::to_string(dialogues) +
                                        " dialogues");
    out += ",\"killedBy\":";
    Ids(out, a, k, flush);
    out += ",\"coveredBy\":";
    // With program -1 no dialogue is filtered out, so coveredBy lists all of them.
    Ids(out, a, -1, flush);
    out += ",\"testsCompleted\":" + std::to_string(dialogues) + "}";
  }
  out += "]}},\"framework\":{\"name\":\"quorvel-compare\",\"version\":";
  Json_String(out, version);
  out += "},\"config\":{\"max_rows\":" + std::to_string(o.Max_Rows) + ",\"strict\":" + (o.Strict ? "true" : "false") +
         "}}\n";
  flush(out);
}

}  // namespace engine
