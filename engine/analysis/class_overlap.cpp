/*
 * Reduces each dialogue to a digest of its bytes, with CR LF and a lone CR turned into LF and a
 * final line end supplied, and then finds which contents several students' suites share.
 * Dialogue_Fingerprint takes bytes in chunks of any size, normalises them into a piece buffer and
 * chains the digests of full 64 KiB pieces, so a dialogue no longer than one piece gets the plain
 * digest of its normalised bytes. Class_Overlap records one 64-bit value and an owner for each
 * dialogue, plus names for a leading run of dialogues. Report groups equal values to list shared
 * contents, identical suites and pairs of suites with a Jaccard index of at least 4/5, and it
 * relies on dialogues being added student by student.
 */
#include "engine/analysis/class_overlap.hpp"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "engine/judge/output_digest.hpp"

namespace engine {

namespace {

// The bytes made alike are digested in pieces of this size.
constexpr std::size_t Piece_Size = 1 << 16;

// The running digest and the new piece's digest are laid side by side in 32 bytes and digested
// again, so the order of the pieces changes the result.
Digest Combine(const Digest& before, const Digest& piece) {
  char both[4 * sizeof(std::uint64_t)];
  std::memcpy(both, &before.Low, 8);
  std::memcpy(both + 8, &before.High, 8);
  std::memcpy(both + 16, &piece.Low, 8);
  std::memcpy(both + 24, &piece.High, 8);
  return Digest_Of(std::string_view(both, sizeof both));
}

}  // namespace

void Dialogue_Fingerprint::Put(char c) {
  Piece_ += c;
  Any_ = true;
  Last_ = c;
  if (Piece_.size() == Piece_Size) Fold();
}

// The first piece's digest stands as it is, so a dialogue of exactly Piece_Size normalised bytes
// gets the same digest as one that was never folded.
void Dialogue_Fingerprint::Fold() {
  const Digest piece = Digest_Of(Piece_);
  Before_ = Folded_ ? Combine(Before_, piece) : piece;
  Folded_ = true;
  Piece_.clear();
}

void Dialogue_Fingerprint::Add(std::string_view bytes) {
  while (!bytes.empty()) {
    // A CR at the end of the previous chunk, or of the previous run in this one, has already been
    // written as LF, so an LF right after it is dropped: "a\r" then "\nb" gives "a\nb", the same
    // as "a\r\nb" in one call.
    if (After_Cr_ && bytes.front() == '\n') bytes.remove_prefix(1);
    After_Cr_ = false;
    // The bytes up to the next CR as they are, a piece at a time.
    const std::size_t cr = std::min(bytes.find('\r'), bytes.size());
    std::size_t at = 0;
    while (at < cr) {
      // take is never 0, because at < cr and Fold empties Piece_ whenever it reaches Piece_Size;
      // this keeps bytes[at + take - 1] in range.
      const std::size_t take = std::min(cr - at, Piece_Size - Piece_.size());
      Piece_.append(bytes.substr(at, take));
      Any_ = true;
      Last_ = bytes[at + take - 1];
      at += take;
      if (Piece_.size() == Piece_Size) Fold();
    }
    if (cr == bytes.size()) return;
    // The CR itself becomes the LF. When the CR was the last byte, After_Cr_ stays set into the
    // next call.
    Put('\n');
    After_Cr_ = true;
    bytes.remove_prefix(cr + 1);
  }
}

Digest Dialogue_Fingerprint::Value() {
  // Any_ and Last_ follow the normalised bytes, so "a" and "a\n" digest alike, while an empty
  // input gets no line end and digests as empty.
  if (Any_ && Last_ != '\n') Put('\n');
  if (!Folded_) return Digest_Of(Piece_);
  if (!Piece_.empty()) Fold();
  return Before_;
}

Digest Fingerprint_Of(std::string_view bytes) {
  Dialogue_Fingerprint f;
  f.Add(bytes);
  return f.Value();
}

std::uint32_t Class_Overlap::Add_Student(std::string_view name) {
  Students_.emplace_back(name);
  return static_cast<std::uint32_t>(Students_.size() - 1);
}

void Class_Overlap::Add_Dialogue(std::uint32_t student, const Digest& content, std::string_view name) {
  ++Dialogues_;
  // Dialogues_ counts every call, so Looked_At can fall short of it. A student number not yet
  // added is counted but not kept.
  if (student >= Students_.size() || Digests_.size() >= Kept_Dialogues) return;
  // High is mixed into Low to give the single value that Report compares, so two contents whose
  // values collide count as the same.
  Digests_.push_back(content.Low ^ (content.High * 0x9e3779b97f4a7c15ULL));
  Owners_.push_back(student);
  // A name is kept only while every earlier kept dialogue has its name, so Name_Ends_[i] belongs
  // to dialogue i. Once one name would pass Kept_Names_Bytes, no later name is kept.
  if (Name_Ends_.size() + 1 == Digests_.size() && Names_.size() + name.size() <= Kept_Names_Bytes) {
    Names_ += name;
    Name_Ends_.push_back(static_cast<std::uint32_t>(Names_.size()));
  }
}

Class_Overlap_Report Class_Overlap::Report() const {
  Class_Overlap_Report r;
  r.Dialogues = Dialogues_;
  r.Looked_At = Digests_.size();
  const std::size_t n = Digests_.size();
  const std::size_t students = Students_.size();
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0U);
  // Ties go by dialogue number. Because dialogues arrive student by student, the owners within a
  // run of equal digests are nondecreasing, so repeats of one student sit next to each other.
  std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    if (Digests_[a] != Digests_[b]) return Digests_[a] < Digests_[b];
    return a < b;  // dialogues were added student by student
  });

  // Each content with the students that hold it, once each: the students'
  // sizes, and the contents held by two or more.
  std::vector<std::uint64_t> size(students, 0);
  std::vector<std::uint32_t> group_start{0};  // into group_owners, for contents held by two or more
  std::vector<std::uint32_t> group_owners;
  std::vector<std::uint32_t> group_first;  // its first dialogue
  for (std::size_t at = 0; at < n;) {
    std::size_t end = at;
    while (end < n && Digests_[order[end]] == Digests_[order[at]]) ++end;
    const std::size_t before = group_owners.size();
    for (std::size_t k = at; k < end; ++k) {
      const std::uint32_t owner = Owners_[order[k]];
      // Each student enters a content's list once, and size counts a student's distinct contents,
      // including unshared ones. Example: dialogues 0 and 1 of student 0 and dialogue 2 of student
      // 1 with one digest give owners 0, 0, 1, stored as 0, 1.
      if (group_owners.size() == before || group_owners.back() != owner) {
        group_owners.push_back(owner);
        ++size[owner];
      }
    }
    if (group_owners.size() - before >= 2) {
      group_start.push_back(static_cast<std::uint32_t>(group_owners.size()));
      group_first.push_back(order[at]);
    } else {
      // A content held by one student is dropped from the lists but stays counted in size.
      group_owners.resize(before);
    }
    at = end;
  }
  const std::size_t groups = group_first.size();

  std::vector<std::uint32_t> by_first(groups);
  std::iota(by_first.begin(), by_first.end(), 0U);
  std::sort(by_first.begin(), by_first.end(),
            [&](std::uint32_t a, std::uint32_t b) { return group_first[a] < group_first[b]; });
  for (std::uint32_t g : by_first) {
    Shared_Dialogue s;
    const std::uint32_t first = group_first[g];
    // Only dialogues below Name_Ends_.size() have a name, so otherwise Name stays empty.
    if (first < Name_Ends_.size()) {
      const std::uint32_t start = first == 0 ? 0 : Name_Ends_[first - 1];
      s.Name = Names_.substr(start, Name_Ends_[first] - start);
    }
    s.First_Student = Owners_[first];
    s.Students.assign(group_owners.begin() + group_start[g], group_owners.begin() + group_start[g + 1]);
    r.Shared.push_back(std::move(s));
  }

  // The shared contents of each student, then for each student the count of
  // contents it shares with each earlier one.
  std::vector<std::uint32_t> held_start(students + 1, 0);
  // A counting sort inverts the groups: held_start[i] to held_start[i+1] bounds the groups that
  // student i holds, in increasing group order.
  for (std::uint32_t owner : group_owners) ++held_start[owner + 1];
  std::partial_sum(held_start.begin(), held_start.end(), held_start.begin());
  std::vector<std::uint32_t> held(group_owners.size());
  std::vector<std::uint32_t> fill(held_start.begin(), held_start.end() - 1);
  for (std::size_t g = 0; g < groups; ++g) {
    for (std::uint32_t k = group_start[g]; k < group_start[g + 1]; ++k) {
      held[fill[group_owners[k]]++] = static_cast<std::uint32_t>(g);
    }
  }
  std::vector<std::uint64_t> common(students, 0);
  std::vector<std::uint32_t> touched;
  std::vector<Similar_Suites> pairs;
  std::vector<std::uint32_t> same_as(students);  // the first student whose suite is the same
  std::iota(same_as.begin(), same_as.end(), 0U);
  for (std::uint32_t i = 0; i < students; ++i) {
    touched.clear();
    for (std::uint32_t h = held_start[i]; h < held_start[i + 1]; ++h) {
      const std::uint32_t g = held[h];
      for (std::uint32_t k = group_start[g]; k < group_start[g + 1]; ++k) {
        const std::uint32_t j = group_owners[k];
        // A group's owners are ascending, so the first j not below i ends the earlier students,
        // and each pair is counted once, from its later member.
        if (j >= i) break;
        if (common[j]++ == 0) touched.push_back(j);
      }
    }
    std::sort(touched.begin(), touched.end());
    pairs.clear();
    for (std::uint32_t j : touched) {
      const std::uint64_t both = common[j];
      common[j] = 0;
      // When both equals both sizes, every content of each suite is shared with the other, so the
      // suites are identical. same_as takes the root of the smallest such j because touched is
      // sorted, and the pair stays out of Similar.
      if (both == size[i] && both == size[j]) {
        if (same_as[i] == i) same_as[i] = same_as[j];
        continue;
      }
      const std::uint64_t either = size[i] + size[j] - both;
      // This is the Jaccard test, cross-multiplied. Sizes 10 and 10 sharing 9 give either 11 and
      // 45 >= 44, so the pair is kept; sizes 5 and 5 sharing 4 give either 6 and 20 < 24, so it is
      // not.
      if (both * Similar_Denominator >= either * Similar_Numerator) pairs.push_back({j, i, both, either});
    }
    // Of each set of the same suites only the first stands in a pair.
    if (same_as[i] != i) continue;
    for (const Similar_Suites& p : pairs) {
      if (same_as[p.First] != p.First) continue;
      if (r.Similar.size() < Kept_Pairs) r.Similar.push_back(p);
      ++r.Pairs;
    }
  }
  std::vector<std::vector<std::uint32_t>> sets(students);
  for (std::uint32_t i = 0; i < students; ++i) {
    // Each root lists itself first, then the later students that took it as same_as, in ascending
    // order.
    if (same_as[i] != i) sets[same_as[i]].push_back(i);
  }
  for (std::uint32_t i = 0; i < students; ++i) {
    if (sets[i].empty()) continue;
    std::vector<std::uint32_t> group{i};
    group.insert(group.end(), sets[i].begin(), sets[i].end());
    r.Identical.push_back(std::move(group));
  }
  return r;
}

}  // namespace engine
