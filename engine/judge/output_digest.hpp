// A digest of a whole output in plain C++, for the judge that keeps outputs
// in memory: it compares a variant's output with the reference's byte for
// byte, and two variants' outputs by their lengths and digests, as the
// tool's judge does with XXH3.
#pragma once

#include <string_view>

#include "engine/judge/judgement.hpp"

namespace engine {

Digest Digest_Of(std::string_view bytes);

}  // namespace engine
