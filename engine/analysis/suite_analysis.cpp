/*
 * Builds a suite report from dialogues fed one at a time through Add, which stores each dialogue's
 * told-apart set and optional name, and updates running pair counts and the never-separated
 * partition in place. Report works only from those records: per-program counts, redundant
 * dialogues, an exact smallest cover from Smallest_Cover, and the classes of variants found by
 * splitting one class with every dialogue's set. Program sets are bit masks throughout. Partitions
 * are arrays in which each program holds the lowest program of its class.
 */
#include "engine/analysis/suite_analysis.hpp"

#include <algorithm>
#include <array>
#include <bit>

namespace engine {

namespace {

// One slot per subset of programs, so Smallest_Cover can index its tables directly by a
// Program_Set.
constexpr std::size_t All_Sets = std::size_t{1} << Program_Count;

// A program is told apart when its group differs from the reference's, so the reference's own bit
// is never set.
Program_Set Told_Apart_Of(Packed_Groups groups) {
  const int reference = Group_Of(groups, Reference_Program());
  Program_Set set = 0;
  for (int k = 0; k < Program_Count; ++k) {
    if (Group_Of(groups, k) != reference) set = static_cast<Program_Set>(set | (1U << k));
  }
  return set;
}

// Splits the classes of labels (each program's, the lowest member of its
// class) by a set: two members stay together when both are in it or neither.
void Split(std::uint8_t (&labels)[Program_Count], Program_Set set, Program_Set members) {
  std::uint8_t split[Program_Count];
  for (int k = 0; k < Program_Count; ++k) {
    split[k] = static_cast<std::uint8_t>(k);
    // Non-members keep their own number as label; Classes skips them anyway.
    if (((members >> k) & 1U) == 0) continue;
    for (int j = 0; j < k; ++j) {
      // The test split[j] == j allows only heads already settled in this pass, so k joins the
      // lowest earlier member that shared its old class and falls on the same side of set. For
      // example, with labels all 0, members 1 to 3 and set holding bits 1 and 3: program 1 gets 1,
      // program 2 gets 2 and program 3 gets 1.
      if (((members >> j) & 1U) != 0 && split[j] == j && labels[j] == labels[k] &&
          ((set >> j) & 1U) == ((set >> k) & 1U)) {
        split[k] = static_cast<std::uint8_t>(j);
        break;
      }
    }
  }
  // The labels are overwritten only after the pass, since the loop compares the old labels of
  // earlier programs.
  std::copy(split, split + Program_Count, labels);
}

// The classes of two or more members, each as a set, in order of their lowest member.
std::vector<Program_Set> Classes(const std::uint8_t (&labels)[Program_Count], Program_Set members) {
  std::vector<Program_Set> out;
  for (int k = 0; k < Program_Count; ++k) {
    // Only class heads start a class; each member's label is its head, which is never above the
    // member.
    if (((members >> k) & 1U) == 0 || labels[k] != k) continue;
    Program_Set c = 0;
    for (int j = k; j < Program_Count; ++j) {
      if (((members >> j) & 1U) != 0 && labels[j] == k) c = static_cast<Program_Set>(c | (1U << j));
    }
    // Singleton classes are dropped.
    if (std::popcount(c) >= 2) out.push_back(c);
  }
  return out;
}

}  // namespace

Packed_Groups Pack_Groups(const Judgement& j) {
  Packed_Groups p = 0;
  // Each group is masked to four bits so it cannot spill into the next program's field.
  for (int k = 0; k < Program_Count; ++k) p |= static_cast<Packed_Groups>(j.Group[k] & 0xF) << (4 * k);
  return p;
}

int Group_Of(Packed_Groups groups, int program) { return static_cast<int>((groups >> (4 * program)) & 0xF); }

void Suite_Analysis::Add(Packed_Groups groups, std::string_view name) {
  Told_Apart_.push_back(Told_Apart_Of(groups));
  // A name is kept only while every earlier dialogue kept one, so Name_Ends_[d-1] stays dialogue
  // d's end. Once a name would pass Kept_Names_Bytes, no later dialogue keeps a name, not even a
  // short one.
  if (Name_Ends_.size() + 1 == Told_Apart_.size() && Names_.size() + name.size() <= Kept_Names_Bytes) {
    Names_ += name;
    Name_Ends_.push_back(static_cast<std::uint32_t>(Names_.size()));
  }
  // This refines Meet_ by this dialogue's groups the way Split does: k joins the lowest settled
  // head j that shares its group here and its class before.
  std::uint8_t meet[Program_Count];
  for (int k = 0; k < Program_Count; ++k) {
    meet[k] = static_cast<std::uint8_t>(k);
    for (int j = 0; j < k; ++j) {
      const bool apart = Group_Of(groups, j) != Group_Of(groups, k);
      if (apart) {
        ++Separated_By_[j][k];
        ++Separated_By_[k][j];
      }
      // The meet[k] == k test keeps the first match, while the loop goes on for the pair counts.
      if (meet[k] == k && meet[j] == j && !apart && Meet_[j] == Meet_[k]) meet[k] = static_cast<std::uint8_t>(j);
    }
  }
  // The copy comes after the pass because the test reads the old Meet_ of both programs.
  std::copy(meet, meet + Program_Count, Meet_);
}

std::optional<std::string_view> Suite_Analysis::Name(std::uint64_t dialogue) const {
  // Dialogues are numbered from 1; 0 and numbers past the kept names give no name.
  if (dialogue == 0 || dialogue > Name_Ends_.size()) return std::nullopt;
  const std::size_t end = Name_Ends_[dialogue - 1];
  // Dialogue d's name runs from the end of dialogue d-1's name to its own end.
  const std::size_t start = dialogue == 1 ? 0 : Name_Ends_[dialogue - 2];
  return std::string_view(Names_).substr(start, end - start);
}

Suite_Report Suite_Analysis::Report() const {
  Suite_Report r;
  r.Dialogues = Told_Apart_.size();
  for (std::uint64_t d = 0; d < Told_Apart_.size(); ++d) {
    const Program_Set set = Told_Apart_[d];
    r.Told_Apart = static_cast<Program_Set>(r.Told_Apart | set);
    for (int k = 0; k < Program_Count; ++k) {
      // The first dialogue to tell k apart is noted when it is counted; the loop below clears it
      // if a second one comes.
      if (((set >> k) & 1U) != 0 && ++r.Told_Apart_By[k] == 1) r.Only_Dialogue[k] = d + 1;
    }
  }
  for (int k = 0; k < Program_Count; ++k) {
    if (r.Told_Apart_By[k] != 1) r.Only_Dialogue[k] = 0;
  }
  Program_Set caught_once = 0;
  for (int k = 0; k < Program_Count; ++k) {
    if (r.Told_Apart_By[k] == 1) caught_once = static_cast<Program_Set>(caught_once | (1U << k));
  }
  for (std::uint64_t d = 0; d < Told_Apart_.size(); ++d) {
    // A dialogue is redundant when it tells apart no program that it alone tells apart, so one
    // that tells apart nothing always is. Two redundant dialogues removed together can still lose
    // a program.
    if ((Told_Apart_[d] & caught_once) == 0) r.Redundant.push_back(d + 1);
  }
  // Smallest_Cover returns indices from 0, but the report numbers dialogues from 1.
  for (std::size_t i : Smallest_Cover(Told_Apart_)) r.Minimum.push_back(i + 1);

  const Program_Set variants = static_cast<Program_Set>(((1U << Program_Count) - 1) & ~(1U << Reference_Program()));
  // All zeros puts every variant in one class before the first split.
  std::uint8_t labels[Program_Count] = {};
  for (Program_Set set : Told_Apart_) Split(labels, set, variants);
  r.Groups = Classes(labels, variants);
  // Meet_ already holds the partition refined by every added dialogue, the reference included.
  r.Never_Separated = Classes(Meet_, static_cast<Program_Set>((1U << Program_Count) - 1));
  std::copy(&Separated_By_[0][0], &Separated_By_[0][0] + Program_Count * Program_Count, &r.Separated_By[0][0]);
  return r;
}

std::vector<std::size_t> Smallest_Cover(const std::vector<Program_Set>& sets) {
  // The first of each set that is not empty, and whether another holds it.
  std::vector<std::int32_t> first(All_Sets, -1);
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (sets[i] != 0 && first[sets[i]] < 0) first[sets[i]] = static_cast<std::int32_t>(i);
  }
  std::vector<std::uint8_t> within(All_Sets, 0);  // some set present holds this one (or is it)
  // This is a superset sum over the bits: once all bits are done, within[s] is set exactly when
  // some present set contains s.
  for (std::size_t s = 0; s < All_Sets; ++s) within[s] = first[s] >= 0 ? 1 : 0;
  for (int b = 0; b < Program_Count; ++b) {
    for (std::size_t s = 0; s < All_Sets; ++s) {
      if ((s >> b & 1U) == 0) within[s] = static_cast<std::uint8_t>(within[s] | within[s | (std::size_t{1} << b)]);
    }
  }
  std::vector<Program_Set> kept;  // no other set holds them, in order of their first dialogue
  std::size_t all = 0;
  for (std::size_t s = 1; s < All_Sets; ++s) {
    if (first[s] < 0) continue;
    all |= s;
    bool held = false;
    for (int b = 0; b < Program_Count && !held; ++b) {
      // s is held when a present set contains s plus one more bit. Such an s is never needed,
      // because the set that contains it covers as much.
      if ((s >> b & 1U) == 0) held = within[s | (std::size_t{1} << b)] != 0;
    }
    if (!held) kept.push_back(static_cast<Program_Set>(s));
  }
  // The search tries sets in this order, so the order decides which of several smallest covers is
  // found.
  std::sort(kept.begin(), kept.end(), [&](Program_Set a, Program_Set b) { return first[a] < first[b]; });

  // Breadth first over the sets of variants covered so far; each step takes
  // a set that holds the lowest variant not yet covered, which some set of
  // every cover does.
  std::vector<std::int32_t> parent(All_Sets, -1);  // the state a state was first reached from
  std::vector<Program_Set> via(All_Sets, 0);       // and the set taken
  std::vector<std::uint16_t> queue{0};
  parent[0] = 0;
  // States are unions of kept sets. Going breadth first reaches each state with the fewest sets,
  // and the search stops once the full union is reached.
  for (std::size_t at = 0; at < queue.size() && parent[all] < 0; ++at) {
    const std::size_t state = queue[at];
    const std::size_t left = all & ~state;
    // left & (~left + 1) isolates the lowest uncovered bit; for example, left = 0b0110 gives
    // 0b0010.
    const std::size_t lowest = left & (~left + 1);
    for (Program_Set s : kept) {
      const std::size_t next = state | s;
      // A state already reached was reached with no more sets, so later paths to it are skipped.
      if ((s & lowest) == 0 || parent[next] >= 0) continue;
      parent[next] = static_cast<std::int32_t>(state);
      via[next] = s;
      queue.push_back(static_cast<std::uint16_t>(next));
    }
  }
  std::vector<std::size_t> chosen;
  // This walks parents back from all to 0, taking the first dialogue of each step's set. With no
  // sets, or only empty ones, all is 0 and nothing is chosen.
  for (std::size_t state = all; state != 0; state = static_cast<std::size_t>(parent[state])) {
    chosen.push_back(static_cast<std::size_t>(first[via[state]]));
  }
  // The walk yields the steps from last to first, so the indices are sorted here.
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

}  // namespace engine
