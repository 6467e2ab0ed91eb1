// One libFuzzer target. QUORVEL_FUZZ_TARGET names it: "reader", or the name
// of one of the sixteen programs, whose whole dialogue is then fuzzed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "checks.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Check_By_Name(QUORVEL_FUZZ_TARGET, std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
