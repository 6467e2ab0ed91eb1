// What the comparison keeps of one run's output: its length, an XXH3-128
// digest of all of it, its first bytes, and whether the row limit cut it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/judge/judgement.hpp"
#include "engine/judge/row_limit.hpp"

namespace compare {

// The bytes of each output kept for finding and showing a difference.
inline constexpr std::size_t Kept_Prefix = 1 << 16;

class Output_Record final : public engine::Output_Watcher {
 public:
  // prefix: room for Kept_Prefix bytes.
  Output_Record(char* prefix, std::uint64_t max_rows);
  void Restart();
  void Take(std::string_view bytes) override;

  std::uint64_t Bytes() const { return Bytes_; }
  bool Cut() const { return Limit_.Cut(); }
  bool In_Table() const { return Limit_.In_Table(); }
  std::string_view Prefix() const { return {Prefix_, Kept_}; }
  bool Whole_In_Prefix() const { return Bytes_ <= Kept_Prefix; }
  engine::Digest Final_Digest() const;

 private:
  char* Prefix_;
  std::size_t Kept_ = 0;
  std::uint64_t Bytes_ = 0;
  engine::Row_Limit Limit_;
  alignas(64) unsigned char State_[640];  // XXH3_state_t, kept opaque here
};

// Passes the output on to a function (for --show), under the row limit.
class Output_Relay final : public engine::Output_Watcher {
 public:
  using Sink = void (*)(std::string_view bytes);
  Output_Relay(Sink sink, std::uint64_t max_rows) : Sink_(sink), Limit_(max_rows) {}
  void Take(std::string_view bytes) override;
  bool Ended_With_Line_End() const { return Last_ == '\n'; }

 private:
  Sink Sink_;
  engine::Row_Limit Limit_;
  char Last_ = '\n';
};

}  // namespace compare
