// What the suites of a class have in common: the dialogues whose bytes
// stand in two or more students' suites, and the pairs of suites that are
// the same or mostly so. Information for the teacher, with no verdict.
//
// Two dialogues are the same when their bytes are once line ends are made
// alike: CR LF and a lone CR read as LF, and a last line without its line
// end given one (the programs read such a line as ended). A dialogue is
// kept as a 64-bit digest of those bytes and the number of its student:
// twelve bytes, and its name while the names kept stay under
// Kept_Names_Bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/judge/judgement.hpp"

namespace engine {

// The digest of a dialogue's bytes with line ends made alike, given in
// pieces of any size.
class Dialogue_Fingerprint {
 public:
  void Add(std::string_view bytes);
  Digest Value();

 private:
  void Put(char c);
  void Fold();
  std::string Piece_;  // the bytes made alike since the last fold
  Digest Before_;      // of everything folded
  bool Folded_ = false;
  bool After_Cr_ = false;
  bool Any_ = false;
  char Last_ = '\n';
};

Digest Fingerprint_Of(std::string_view bytes);

// Two suites mostly overlap when the dialogues they share are at least this
// part of all the dialogues of either: Jaccard's index, 4/5.
inline constexpr std::uint64_t Similar_Numerator = 4;
inline constexpr std::uint64_t Similar_Denominator = 5;

struct Shared_Dialogue {
  std::string Name;  // in the first suite that holds it ("" when not kept)
  std::uint32_t First_Student = 0;
  std::vector<std::uint32_t> Students;  // in order
};

struct Similar_Suites {
  std::uint32_t First = 0, Second = 0;  // First < Second
  std::uint64_t Common = 0;             // dialogues both hold
  std::uint64_t Either = 0;             // dialogues one of them holds
};

struct Class_Overlap_Report {
  std::vector<Shared_Dialogue> Shared;  // in the order of their first students' dialogues
  // Groups of two or more students whose suites hold the same dialogues, in
  // order of their first student; an empty suite is in none.
  std::vector<std::vector<std::uint32_t>> Identical;
  // Pairs whose suites mostly overlap and are not the same, at most
  // Kept_Pairs of them, in order; Pairs counts them all.
  std::vector<Similar_Suites> Similar;
  std::uint64_t Pairs = 0;
  // The dialogues looked at: all of them, unless there were more than
  // Kept_Dialogues.
  std::uint64_t Looked_At = 0;
  std::uint64_t Dialogues = 0;
};

class Class_Overlap {
 public:
  static constexpr std::size_t Kept_Dialogues = 1 << 20;
  static constexpr std::size_t Kept_Names_Bytes = 1 << 22;
  static constexpr std::size_t Kept_Pairs = 10'000;

  // Students are numbered from 0 in the order they are added; the
  // dialogues come student by student, in that order too.
  std::uint32_t Add_Student(std::string_view name);
  void Add_Dialogue(std::uint32_t student, const Digest& content, std::string_view name);
  const std::string& Student(std::uint32_t number) const { return Students_[number]; }
  std::uint32_t Students() const { return static_cast<std::uint32_t>(Students_.size()); }

  Class_Overlap_Report Report() const;

 private:
  std::vector<std::string> Students_;
  std::vector<std::uint64_t> Digests_;  // one per dialogue kept
  std::vector<std::uint32_t> Owners_;   // its student
  std::string Names_;
  std::vector<std::uint32_t> Name_Ends_;  // of the first dialogues' names in Names_
  std::uint64_t Dialogues_ = 0;
};

}  // namespace engine
