/*
 * Judges one dialogue by running the reference and then each variant into reused string buffers.
 * Each variant's output is compared byte for byte with the reference's, and all results are
 * grouped once every verdict is filled in.
 */
#include "engine/judge/memory_judge.hpp"

#include "engine/judge/output_digest.hpp"
#include "engine/judge/output_text.hpp"

namespace engine {

Run_Ending Run_Into(int program, const Dialogue_Input& input, std::uint64_t max_rows, std::string& output,
                    bool* in_table) {
  // Output_Text appends, so the buffer is emptied first.
  output.clear();
  Output_Text text(output, max_rows);
  Run_Ending end = Run_Program(program, input, text);
  if (in_table != nullptr) *in_table = text.In_Table();
  return end;
}

void Memory_Judge::Run(const Dialogue_Input& input, Judgement& out) {
  const int reference = Reference_Program();
  out.Reference.End = Run_Into(reference, input, Options_.Max_Rows, Reference_, &out.Reference_Table);
  out.Reference.Bytes = Reference_.size();
  out.Reference.Output_Digest = Digest_Of(Reference_);
  const Run_Facts& ref = out.Reference;
  for (int k = 0; k < Program_Count; ++k) {
    Verdict& v = out.Programs[k];
    if (k == reference) {
      // The reference's own entry is a default verdict, which agrees, carrying the reference's own
      // facts.
      v = Verdict{};
      v.Run = ref;
      continue;
    }
    Run_Facts run;
    run.End = Run_Into(k, input, Options_.Max_Rows, Variant_);
    run.Bytes = Variant_.size();
    run.Output_Digest = Digest_Of(Variant_);
    v = Verdict_Of(ref, run, Variant_ == Reference_, Options_.Strict);
    if (v.Output_Differs && Options_.Find_Differences) {
      v.First = First_Difference(Reference_, Reference_.size(), Variant_, Variant_.size());
    }
  }
  // This runs last because it reads every verdict and run's facts filled in above.
  Group_Results(out, Options_.Strict);
}

}  // namespace engine
