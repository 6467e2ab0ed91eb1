// Judging one dialogue in bounded memory: all sixteen programs run on it,
// and each variant is compared with the reference (engine/judgement.hpp).
// Outputs are compared by length and XXH3-128 digest; the first difference
// is looked for in the kept prefixes, and past them by running the two
// programs again side by side (lockstep.hpp).
#pragma once

#include <cstdint>
#include <string>

#include "compare/output_record.hpp"
#include "engine/judge/judgement.hpp"

namespace compare {

class Judge {
 public:
  explicit Judge(const engine::Judge_Options& options);
  void Run(const engine::Dialogue_Input& input, engine::Judgement& out);

 private:
  engine::Judge_Options Options_;
  Output_Record Reference_;
  Output_Record Variant_;
};

}  // namespace compare
