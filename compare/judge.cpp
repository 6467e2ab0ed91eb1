/*
 * Runs the reference program once into one output record, then every other program into a second
 * record that is restarted before each run, and turns each pair of run facts into a verdict. When
 * outputs differ and differences are wanted, the first difference is sought in the two kept
 * prefixes. Only when it lies beyond them are the two programs run again side by side.
 */
#include "compare/judge.hpp"

#include "compare/lockstep.hpp"

namespace compare {

namespace {

// Kept_Prefix-byte buffers at namespace scope that the two records are built over, so a Judge
// holds no prefix storage of its own.
char Reference_Prefix[Kept_Prefix];
char Variant_Prefix[Kept_Prefix];

engine::Run_Facts Facts_Of(const engine::Run_Ending& end, const Output_Record& r) {
  return {end, r.Bytes(), r.Final_Digest()};
}

engine::Difference First_Difference(const Output_Record& ref, const Output_Record& var) {
  return engine::First_Difference(ref.Prefix(), ref.Bytes(), var.Prefix(), var.Bytes());
}

}  // namespace

Judge::Judge(const engine::Judge_Options& options)
    : Options_(options), Reference_(Reference_Prefix, options.Max_Rows), Variant_(Variant_Prefix, options.Max_Rows) {}

void Judge::Run(const engine::Dialogue_Input& input, engine::Judgement& out) {
  const int reference = engine::Reference_Program();
  Reference_.Restart();
  out.Reference = Facts_Of(engine::Run_Program(reference, input, Reference_), Reference_);
  out.Reference_Table = Reference_.In_Table();
  const engine::Run_Facts& ref = out.Reference;
  for (int k = 0; k < engine::Program_Count; ++k) {
    engine::Verdict& v = out.Programs[k];
    v = engine::Verdict{};
    // The reference is not compared with itself: its verdict carries only its own run facts.
    if (k == reference) {
      v.Run = ref;
      continue;
    }
    Variant_.Restart();
    const engine::Run_Facts run = Facts_Of(engine::Run_Program(k, input, Variant_), Variant_);
    v = engine::Verdict_Of(ref, run, run.Output_Digest == ref.Output_Digest, Options_.Strict);
    if (v.Output_Differs && Options_.Find_Differences) {
      v.First = First_Difference(Reference_, Variant_);
      if (v.First.What == engine::Difference::Kind::Beyond_Prefix) {
        engine::Difference d = Lockstep_Difference(reference, k, input, Options_.Max_Rows);
        // A None result, from equal outputs or a child that could not start, keeps the
        // Beyond_Prefix difference already found.
        if (d.What != engine::Difference::Kind::None) v.First = d;
      }
    }
  }
  engine::Group_Results(out, Options_.Strict);
}

}  // namespace compare
