// The three forms of the results: text for a person, CSV and JSON lines for
// scripts. Each record is built whole in a string, so that it is written out
// whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/judge/judgement.hpp"

namespace engine {

// Gradescope and Junit: the autograders' formats of a suite's grade
// (gradescope_report.hpp, junit_report.hpp), written whole after the
// dialogues by the caller, as the mutation report's end is.
enum class Format { Text, Csv, Json, Mutation_Testing, Gradescope, Junit };

struct Report_Options {
  Format Form = Format::Text;
  bool Explain = false;
  bool Strict = false;
  bool Analyse = false;  // --analyse
  std::uint64_t Max_Rows = 0;
  // Text: the width of the name column (at least 8, at most 48); a wider
  // name makes its line longer.
  std::size_t Name_Width = 24;
};

struct Summary {
  std::uint64_t Dialogues = 0;
  std::uint32_t Told_Apart = 0;  // bit k: program k told apart by some dialogue
  std::uint64_t Troubles = 0;
  std::uint64_t Reference_Failed_Early = 0;  // dialogues where it stopped before its table
  int Exit_Status() const;
};

// The JSON format's version, in its first record.
inline constexpr int Json_Version = 1;

void Report_Head(const Report_Options& options, std::string& out);
void Report_Dialogue(const Report_Options& options, std::string_view name, const Judgement& j, std::string& out);
// analysis: the suite's analysis to show (analysis_report.hpp), or none.
class Suite_Analysis;
void Report_Summary(const Report_Options& options, const Summary& s, std::string& out,
                    const Suite_Analysis* analysis = nullptr);

// How a run ended, in the words of the text formats: "complete, exit status
// 0", "Check_Error at line 12, exit status 1", "cut after 5 rows".
std::string Run_Ending_Text(const Run_Ending& e, std::uint64_t max_rows);

// How a run ended as the JSON format's fields of a run give it:
// "ending":"Check_Error","place":12,"exit_status":1 (null where none).
void Json_Ending(std::string& out, const Run_Ending& e);

// The sixteen runs of a judgement as the JSON format's array "runs": each
// run's program, verdict, ending, place, exit status and bytes, and with
// differences its first difference ("difference").
void Json_Runs(std::string& out, const Judgement& j, bool differences);

// Bits of the variants a judgement tells apart.
std::uint32_t Told_Apart(const Judgement& j);

// Whether the reference stopped before its table.
bool Reference_Failed_Early(const Judgement& j);

}  // namespace engine
