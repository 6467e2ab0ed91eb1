/*
 * Each chunk of a run's output is cut to what the row limit allows, then copied into the kept
 * prefix, hashed into the XXH3-128 state and counted; Restart readies the record for the next run,
 * and Final_Digest reads the state after the run ends.
 */
#include "compare/output_record.hpp"

#include <cstring>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace compare {

namespace {
XXH3_state_t* State_Of(unsigned char* room) { return reinterpret_cast<XXH3_state_t*>(room); }
}  // namespace

// State_ holds the XXH3 state opaquely, so the state must fit in its 640 bytes and its 64-byte
// alignment.
static_assert(sizeof(XXH3_state_t) <= 640 && alignof(XXH3_state_t) <= 64);

Output_Record::Output_Record(char* prefix, std::uint64_t max_rows) : Prefix_(prefix), Limit_(max_rows) {
  XXH3_INITSTATE(State_Of(State_));
  Restart();
}

void Output_Record::Restart() {
  Kept_ = 0;
  Bytes_ = 0;
  Limit_.Restart();
  XXH3_128bits_reset(State_Of(State_));
}

void Output_Record::Take(std::string_view bytes) {
  bytes = bytes.substr(0, Limit_.Allowed(bytes));
  if (Kept_ < Kept_Prefix) {
    std::size_t n = bytes.size() < Kept_Prefix - Kept_ ? bytes.size() : Kept_Prefix - Kept_;
    std::memcpy(Prefix_ + Kept_, bytes.data(), n);
    Kept_ += n;
  }
  XXH3_128bits_update(State_Of(State_), bytes.data(), bytes.size());
  Bytes_ += bytes.size();
  // The cut is thrown only after the allowed bytes are recorded, so a cut output's length and
  // digest still include its last allowed bytes.
  if (Limit_.Cut()) throw engine::Run_Cut{};
}

engine::Digest Output_Record::Final_Digest() const {
  XXH128_hash_t h = XXH3_128bits_digest(State_Of(const_cast<unsigned char*>(State_)));
  return {h.low64, h.high64};
}

void Output_Relay::Take(std::string_view bytes) {
  bytes = bytes.substr(0, Limit_.Allowed(bytes));
  if (!bytes.empty()) {
    Sink_(bytes);
    Last_ = bytes.back();
  }
  if (Limit_.Cut()) throw engine::Run_Cut{};
}

}  // namespace compare
