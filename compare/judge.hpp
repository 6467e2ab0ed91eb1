// Judging one dialogue: all sixteen programs run on it, and each variant is
// compared with the reference.
//
// A variant agrees with the reference when their outputs are the same bytes
// and they end the same way with the same exit status; under Strict, a
// Check_Error must name the same place as well. Outputs are compared by
// length and XXH3-128 digest; the first difference is looked for in the kept
// prefixes, and past them by running the two programs again side by side
// (lockstep.hpp). A run cut by the row limit is compared on what it wrote until
// the cut: two cut runs agree when those outputs are the same, and a run
// that ended before the other's cut is told apart from it.
#pragma once

#include <cstdint>
#include <string>

#include "compare/output_record.hpp"
#include "compare/run_in_memory.hpp"

namespace compare {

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
};

struct Judge_Options {
  std::uint64_t Max_Rows = 0;
  bool Strict = false;
  bool Find_Differences = true;
};

class Judge {
 public:
  explicit Judge(const Judge_Options& options);
  void Run(const Dialogue_Input& input, Judgement& out);

 private:
  Judge_Options Options_;
  Output_Record Reference_;
  Output_Record Variant_;
};

// The longest line text kept in a Difference, and the most of it kept
// before the place where the lines part.
inline constexpr std::size_t Shown_Line = 200;
inline constexpr std::size_t Shown_Before = 60;

}  // namespace compare
