// Judging one dialogue with the outputs kept whole in memory, where no
// process can be started (a browser): the outputs are compared byte for
// byte, and the first difference is found in them. The row limit bounds
// what a run may write, as in the tool.
#pragma once

#include <string>

#include "engine/judge/judgement.hpp"

namespace engine {

class Memory_Judge {
 public:
  explicit Memory_Judge(const Judge_Options& options) : Options_(options) {}
  void Run(const Dialogue_Input& input, Judgement& out);
  // The reference's output of the last dialogue judged.
  const std::string& Reference_Output() const { return Reference_; }

 private:
  Judge_Options Options_;
  std::string Reference_, Variant_;
};

// Runs one program and keeps its output, under the row limit.
Run_Ending Run_Into(int program, const Dialogue_Input& input, std::uint64_t max_rows, std::string& output,
                    bool* in_table = nullptr);

}  // namespace engine
