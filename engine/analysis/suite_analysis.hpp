// What a suite of dialogues is worth: which variants each dialogue tells
// apart, which dialogues the suite could do without, a smallest part of it
// that tells apart the same variants, the variants it always treats alike,
// and the pairs of programs it never gives different results.
//
// The analysis keeps one small record per dialogue: the variants it tells
// apart (two bytes), and its name while the names kept stay under
// Kept_Names_Bytes; everything else is summed up as the dialogues come.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/judge/judgement.hpp"

namespace engine {

// One dialogue's sixteen results as the analysis takes them: each program's
// group (Judgement::Group), four bits a program, program k in bits 4k to 4k+3.
using Packed_Groups = std::uint64_t;
Packed_Groups Pack_Groups(const Judgement& j);
int Group_Of(Packed_Groups groups, int program);

// Bit sets of programs: bit k is program k.
using Program_Set = std::uint16_t;

struct Suite_Report {
  std::uint64_t Dialogues = 0;
  Program_Set Told_Apart = 0;  // by some dialogue
  // For each program, the number of dialogues that tell it apart (0 for the
  // reference); and, when that number is 1, the dialogue's number.
  std::uint64_t Told_Apart_By[Program_Count] = {};
  std::uint64_t Only_Dialogue[Program_Count] = {};
  // Dialogues are numbered from 1 in the order they were added.
  // Each of these dialogues could go, on its own, and the suite would still
  // tell apart every variant it tells apart.
  std::vector<std::uint64_t> Redundant;
  // A smallest set of dialogues that tells apart the same variants as the
  // whole suite (an exact search: no smaller set does), in order.
  std::vector<std::uint64_t> Minimum;
  // Sets of two or more variants that every dialogue treats alike: each
  // dialogue tells apart all of them or none. The variants no dialogue tells
  // apart are one of them when there are two or more.
  std::vector<Program_Set> Groups;
  // Sets of two or more programs, the reference among them or not, to which
  // no dialogue gives different results.
  std::vector<Program_Set> Never_Separated;
  // For every two programs, how many dialogues give them different results.
  std::uint64_t Separated_By[Program_Count][Program_Count] = {};
};

class Suite_Analysis {
 public:
  // The names kept in all, in bytes; the dialogues after them have none.
  static constexpr std::size_t Kept_Names_Bytes = 1 << 20;

  void Add(Packed_Groups groups, std::string_view name = {});
  std::uint64_t Dialogues() const { return Told_Apart_.size(); }
  // The variants a dialogue (numbered from 1) tells apart.
  Program_Set Told_Apart_In(std::uint64_t dialogue) const { return Told_Apart_[dialogue - 1]; }
  Suite_Report Report() const;
  // The name of a dialogue (numbered from 1), when it was kept.
  std::optional<std::string_view> Name(std::uint64_t dialogue) const;

 private:
  std::vector<Program_Set> Told_Apart_;    // one per dialogue
  std::uint8_t Meet_[Program_Count] = {};  // the classes no dialogue has split yet
  std::uint64_t Separated_By_[Program_Count][Program_Count] = {};
  std::string Names_;
  std::vector<std::uint32_t> Name_Ends_;  // of the first dialogues' names in Names_
};

// A smallest choice among sets that covers their union: the indices of the
// chosen sets, in increasing order. Exact; its time grows with the number of
// sets that no other set contains, at most 2^15 times that number.
std::vector<std::size_t> Smallest_Cover(const std::vector<Program_Set>& sets);

}  // namespace engine
