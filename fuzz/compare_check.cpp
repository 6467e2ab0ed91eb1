// The "compare" fuzz target: quorvel-compare's in-process runner and its
// judgement, checked against the outputs themselves; and the judgement of
// the web page's engine, which keeps the outputs whole, against the tool's.
#include <algorithm>
#include <string>

#include "checks.hpp"
#include "compare/judge.hpp"
#include "compare/output_record.hpp"
#include "engine/judge/memory_judge.hpp"
#include "engine/judge/output_text.hpp"
#include "engine/judge/run_in_memory.hpp"

namespace fuzz {

namespace {

// Low enough to cut often, high enough for outputs past the kept prefix,
// whose first difference is found by running two programs side by side.
constexpr std::uint64_t Max_Rows = 2000;

struct Direct_Run {
  engine::Run_Ending End;
  std::string Out;
};

// The part of the line that holds position at shown for a difference there:
// from the line's start, or from Shown_Before bytes before at, for at most
// Shown_Line bytes.
std::string Shown_Part(const std::string& text, std::size_t line_start, std::size_t at) {
  std::size_t start = at - line_start > engine::Shown_Before ? at - engine::Shown_Before : line_start;
  std::size_t end = std::min(text.find('\n', start), text.size());
  return text.substr(start, std::min<std::size_t>(end - start, engine::Shown_Line));
}

bool Same(const engine::Difference& a, const engine::Difference& b) {
  return a.What == b.What && a.Line == b.Line && a.Reference_Text == b.Reference_Text &&
         a.Program_Text == b.Program_Text && a.Cut_Before == b.Cut_Before &&
         a.Reference_Cut_After == b.Reference_Cut_After && a.Program_Cut_After == b.Program_Cut_After;
}

}  // namespace

void Check_Compare(std::string_view bytes) {
  using engine::Ending;
  using Kind = engine::Difference::Kind;
  Direct_Run runs[engine::Program_Count];
  engine::Dialogue_Input input;
  input.Bytes = bytes;
  for (int k = 0; k < engine::Program_Count; ++k) {
    engine::Output_Text out(runs[k].Out, Max_Rows);
    runs[k].End = engine::Run_Program(k, input, out);
    const Ending e = runs[k].End.Kind;
    const auto* d = Find_Deliverable(engine::Program_Name(k));
    if (d == nullptr) Fail(bytes, "no deliverable named " + std::string(engine::Program_Name(k)));
    if (e == Ending::Output_Error) Fail(bytes, "an Output_Error in memory");
    if (runs[k].End.Exit_Status != (e == Ending::Cut ? -1 : e == Ending::Complete ? 0 : 1))
      Fail(bytes, "an exit status that does not go with the ending");
    Check_Run(*d, bytes, runs[k].Out, e == Ending::Complete, e == Ending::Check_Error, runs[k].End.Place);
  }

  compare::Judge judge({Max_Rows, false, true});
  static engine::Judgement j;
  judge.Run(input, j);
  const int r = engine::Reference_Program();
  const Direct_Run& ref = runs[r];
  for (int k = 0; k < engine::Program_Count; ++k) {
    const Direct_Run& run = runs[k];
    const engine::Verdict& v = j.Programs[k];
    const std::string who = std::string(engine::Program_Name(k)) + ": ";
    if (v.Run.End.Kind != run.End.Kind || v.Run.End.Place != run.End.Place || v.Run.Bytes != run.Out.size())
      Fail(bytes, who + "the judged run is not the direct run");
    const bool ref_cut = ref.End.Kind == Ending::Cut, cut = run.End.Kind == Ending::Cut;
    bool agree = ref.Out == run.Out && ref_cut == cut;
    if (!ref_cut && !cut) agree = agree && ref.End.Kind == run.End.Kind;
    if (v.Agrees != agree) Fail(bytes, who + (agree ? "told apart from equal runs" : "agrees with a different run"));
    if (k == r || !v.Output_Differs) continue;
    // The first difference: the outputs agree before it and not after.
    const std::size_t at = static_cast<std::size_t>(
        std::mismatch(ref.Out.begin(),
                      ref.Out.begin() + static_cast<std::ptrdiff_t>(std::min(ref.Out.size(), run.Out.size())),
                      run.Out.begin())
            .first -
        ref.Out.begin());
    const auto line_ends = static_cast<std::uint64_t>(
        std::count(ref.Out.begin(), ref.Out.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    switch (v.First.What) {
      case Kind::Line: {
        const std::size_t line_start = at == 0 ? 0 : ref.Out.rfind('\n', at - 1) + 1;
        if (v.First.Line != line_ends + 1 || v.First.Reference_Text != Shown_Part(ref.Out, line_start, at) ||
            v.First.Program_Text != Shown_Part(run.Out, line_start, at) ||
            v.First.Cut_Before != (at - line_start > engine::Shown_Before))
          Fail(bytes, who + "a first difference at the wrong line");
        break;
      }
      case Kind::Output_Ends:
      case Kind::Output_Goes_On:
        if (v.First.Line != line_ends || (at != ref.Out.size() && at != run.Out.size()) ||
            (v.First.What == Kind::Output_Ends) != (run.Out.size() < ref.Out.size()))
          Fail(bytes, who + "an output said to end where it does not");
        break;
      case Kind::Beyond_Prefix:
        if (at < compare::Kept_Prefix) Fail(bytes, who + "a difference inside the prefix said to be beyond it");
        break;
      case Kind::None:
        if (ref.Out != run.Out) Fail(bytes, who + "outputs that differ without a first difference");
        break;
    }
  }

  engine::Memory_Judge memory({Max_Rows, false, true});
  static engine::Judgement m;
  memory.Run(input, m);
  if (m.Reference_Table != j.Reference_Table) Fail(bytes, "the engines disagree on the reference's table");
  for (int k = 0; k < engine::Program_Count; ++k) {
    const engine::Verdict &a = j.Programs[k], &b = m.Programs[k];
    const std::string who = std::string(engine::Program_Name(k)) + ": ";
    if (a.Agrees != b.Agrees || a.Output_Differs != b.Output_Differs || a.Ending_Differs != b.Ending_Differs ||
        a.Run.End.Kind != b.Run.End.Kind || a.Run.End.Place != b.Run.End.Place || a.Run.Bytes != b.Run.Bytes)
      Fail(bytes, who + "the engine that keeps whole outputs judges otherwise");
    if (a.First.What != Kind::Beyond_Prefix && !Same(a.First, b.First))
      Fail(bytes, who + "the engine that keeps whole outputs finds another first difference");
    // The classes of results: two programs together exactly when their
    // direct runs agree under the rule, in both engines.
    for (int i = 0; i < k; ++i) {
      const bool cut_i = runs[i].End.Kind == Ending::Cut, cut_k = runs[k].End.Kind == Ending::Cut;
      bool same = runs[i].Out == runs[k].Out && cut_i == cut_k;
      if (!cut_i && !cut_k) same = same && runs[i].End.Kind == runs[k].End.Kind;
      if ((j.Group[i] == j.Group[k]) != same || (m.Group[i] == m.Group[k]) != same)
        Fail(bytes, who + "put with " + std::string(engine::Program_Name(i)) + (same ? " or not" : " though apart"));
    }
  }
}

}  // namespace fuzz
