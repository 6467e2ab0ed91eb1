#include "engine/judge/output_digest.hpp"

#include <cstring>

namespace engine {

namespace {

// Two lanes of 64 bits, each word mixed in with its own multiplier and
// rotation, then each lane mixed to the end.
constexpr std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

constexpr std::uint64_t Rotate(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

}  // namespace

Digest Digest_Of(std::string_view bytes) {
  std::uint64_t a = 0x9e3779b97f4a7c15ULL ^ bytes.size();
  std::uint64_t b = 0xd6e8feb86659fd93ULL + bytes.size();
  std::size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t w = 0;
    std::memcpy(&w, bytes.data() + i, 8);
    a = Rotate(a ^ (w * 0x87c37b91114253d5ULL), 31) * 0x4cf5ad432745937fULL;
    b = Rotate(b + (w * 0x52dce729da3ed7b5ULL), 27) * 0x9e3779b97f4a7c15ULL + 0x38495ab5;
  }
  std::uint64_t tail = 0;
  if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
  a ^= Mix(tail + 1);
  b += Mix(tail ^ 0x2545f4914f6cdd1dULL);
  return {Mix(a ^ Rotate(b, 17)), Mix(b + a)};
}

}  // namespace engine
