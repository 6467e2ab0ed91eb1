#include "compare/output_record.hpp"

#include <cstring>
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace compare {

namespace {
XXH3_state_t* State_Of(unsigned char* room) { return reinterpret_cast<XXH3_state_t*>(room); }
}  // namespace

static_assert(sizeof(XXH3_state_t) <= 640 && alignof(XXH3_state_t) <= 64);

void Row_Limit::Restart() {
  Rows_ = 0;
  In_Table_ = false;
  Cut_ = false;
  Line_Length_ = 0;
  Line_Is_Rule_ = true;
}

std::size_t Row_Limit::Allowed(std::string_view bytes) {
  if (Max_Rows_ == 0 && In_Table_) return bytes.size();
  const std::string_view rule = Column_Rule();
  std::size_t pos = 0;
  while (!In_Table_) {
    const char* end = static_cast<const char*>(std::memchr(bytes.data() + pos, '\n', bytes.size() - pos));
    std::size_t stop = end == nullptr ? bytes.size() : static_cast<std::size_t>(end - bytes.data());
    std::string_view piece = bytes.substr(pos, stop - pos);
    Line_Is_Rule_ =
        Line_Is_Rule_ && Line_Length_ + piece.size() <= rule.size() && rule.substr(Line_Length_, piece.size()) == piece;
    Line_Length_ += piece.size();
    if (end == nullptr) return bytes.size();
    In_Table_ = Line_Is_Rule_ && Line_Length_ == rule.size();
    Line_Length_ = 0;
    Line_Is_Rule_ = true;
    pos = stop + 1;
  }
  if (Max_Rows_ == 0) return bytes.size();
  while (pos < bytes.size()) {
    const char* end = static_cast<const char*>(std::memchr(bytes.data() + pos, '\n', bytes.size() - pos));
    if (end == nullptr) break;
    pos = static_cast<std::size_t>(end - bytes.data()) + 1;
    if (++Rows_ > Max_Rows_) {
      Cut_ = true;
      return pos;
    }
  }
  return bytes.size();
}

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
  if (Limit_.Cut()) throw Run_Cut{};
}

Digest Output_Record::Final_Digest() const {
  XXH128_hash_t h = XXH3_128bits_digest(State_Of(const_cast<unsigned char*>(State_)));
  return {h.low64, h.high64};
}

void Output_Relay::Take(std::string_view bytes) {
  bytes = bytes.substr(0, Limit_.Allowed(bytes));
  if (!bytes.empty()) {
    Sink_(bytes);
    Last_ = bytes.back();
  }
  if (Limit_.Cut()) throw Run_Cut{};
}

}  // namespace compare
