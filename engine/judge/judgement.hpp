// What judging one dialogue finds: how each of the sixteen runs ended, how
// much it wrote, and for each variant whether it agrees with the reference
// and where their outputs first part.
//
// A variant agrees with the reference when their outputs are the same bytes
// and they end the same way with the same exit status; under Strict, a
// Check_Error must name the same place as well. A run cut by the row limit
// is compared on what it wrote until the cut: two cut runs agree when those
// outputs are the same, and a run that ended before the other's cut is told
// apart from it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/judge/run_in_memory.hpp"

namespace engine {

// A digest of a whole output, where one is kept (else zero).
struct Digest {
  std::uint64_t Low = 0, High = 0;
  bool operator==(const Digest&) const = default;
};

struct Run_Facts {
  Run_Ending End;
  std::uint64_t Bytes = 0;
  Digest Output_Digest;
  bool Cut() const { return End.Kind == Ending::Cut; }
};

// The first place where a variant's output leaves the reference's.
struct Difference {
  enum class Kind {
    None,
    Line,            // line Line differs (or one output stops inside it)
    Output_Ends,     // the variant's output ends after line Line
    Output_Goes_On,  // the reference's ends after line Line, the variant's goes on
    Beyond_Prefix,   // past the kept prefix, which holds Line lines
  };
  Kind What = Kind::None;
  std::uint64_t Line = 0;
  // Of the two lines (Line), the part around where they part: at most
  // Shown_Line bytes, starting at most Shown_Before bytes before it. The
  // flags tell where a line was cut.
  std::string Reference_Text, Program_Text;
  bool Cut_Before = false;
  bool Reference_Cut_After = false, Program_Cut_After = false;
};

struct Verdict {
  bool Agrees = true;
  bool Output_Differs = false;
  bool Ending_Differs = false;  // the ending or the exit status
  bool Place_Differs = false;   // under Strict only
  Run_Facts Run;
  Difference First;  // of the outputs
};

struct Judgement {
  Run_Facts Reference;
  bool Reference_Table = false;     // the reference's output reached its table
  Verdict Programs[Program_Count];  // the reference's own entry agrees
  // The sixteen results in classes under the rule above, which holds
  // between any two programs as between a variant and the reference: each
  // program's entry is the lowest number of a program with the same result.
  std::uint8_t Group[Program_Count] = {};
};

struct Judge_Options {
  std::uint64_t Max_Rows = 0;
  bool Strict = false;
  bool Find_Differences = true;
};

// The longest line text kept in a Difference, and the most of it kept
// before the place where the lines part.
inline constexpr std::size_t Shown_Line = 200;
inline constexpr std::size_t Shown_Before = 60;

// The verdict of a variant's run against the reference's, given whether
// their outputs (up to a cut) are the same bytes.
Verdict Verdict_Of(const Run_Facts& reference, const Run_Facts& run, bool same_output, bool strict);

// Fills j.Group from the verdicts and the runs' facts: against the reference
// a program's verdict, between two variants the rule with their outputs the
// same when their lengths and digests are.
void Group_Results(Judgement& j, bool strict);

// The first difference of two outputs, the reference's (a) and a program's
// (b), from what is kept of each (its first bytes) and its whole length:
// Beyond_Prefix when the kept bytes agree, or when a line of the difference
// runs past them.
Difference First_Difference(std::string_view a, std::uint64_t a_bytes, std::string_view b, std::uint64_t b_bytes);

}  // namespace engine
