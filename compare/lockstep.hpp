// The first difference of two outputs past the kept prefix: the reference
// runs again in a child process and writes into a pipe, the variant runs
// again here, and the two outputs are compared chunk by chunk as they come,
// in bounded memory, up to the first difference.
#pragma once

#include <cstdint>

#include "compare/judge.hpp"
#include "engine/judge/run_in_memory.hpp"

namespace compare {

// Kind None when the outputs are the same (or the child cannot be started).
engine::Difference Lockstep_Difference(int reference, int program, const engine::Dialogue_Input& input,
                                       std::uint64_t max_rows);

}  // namespace compare
