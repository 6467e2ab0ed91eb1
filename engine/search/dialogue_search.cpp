#include "engine/search/dialogue_search.hpp"

#include <algorithm>
#include <bit>
#include <chrono>
#include <unordered_set>

#include "engine/search/detail/search_parts.hpp"

namespace engine {

namespace {

using detail::Draft;
using Clock = std::chrono::steady_clock;

// The share of the budget and of the judged dialogues that exploring may take;
// shrinking and merging have the rest.
constexpr double Exploring_Share = 0.6;
// The dialogues kept for changing and crossing.
constexpr std::size_t Archive_Size = 4096;
// Judged dialogues for changing a merged dialogue until it holds another's
// variants, when no merge did.
constexpr std::uint64_t Directed_Tries = 20'000;
// Judged dialogues for finding one that tells apart every variant found.
constexpr std::uint64_t Unifying_Tries = 300'000;
// The weight a kind of value gains when a new dialogue made with it helps
// one dialogue tell apart more.
constexpr int Unifying_Reward = 40;

struct Part {
  Draft Dialogue;
  Program_Set Need = 0;  // the wanted variants it must keep telling apart
  Program_Set Told = 0;
};

class Search {
 public:
  explicit Search(const Search_Options& o)
      : O_(o),
        Box_(o.Max_Rows, o.Strict),
        Values_(o.Values != nullptr ? *o.Values : Built_In_Values()),
        Gen_(o.Seed, Values_),
        Start_(Clock::now()),
        Last_Report_(Start_) {
    std::fill(std::begin(R_.Seconds_To), std::end(R_.Seconds_To), -1.0);
  }

  Search_Result Run() {
    Explore();
    std::vector<Part> parts = Cover();
    Phase_ = "shrinking";
    for (Part& p : parts) p.Dialogue = Shrink(p.Dialogue, p.Need);
    Phase_ = "merging";
    Merge_All(parts);
    if (parts.size() > 1) Unify(parts);
    for (const Part& p : parts) {
      const detail::Sight s = Box_.Look(p.Dialogue);
      R_.Dialogues.push_back({p.Dialogue.Text(), s.Told_Apart});
    }
    R_.Judged = Box_.Judged();
    R_.Seconds = Elapsed();
    return R_;
  }

 private:
  double Elapsed() const { return std::chrono::duration<double>(Clock::now() - Start_).count(); }

  // Whether a phase that may take the given share of the limits must stop.
  bool Stop(double share) {
    Report_Progress();
    if (Box_.Judged() >= static_cast<std::uint64_t>(static_cast<double>(O_.Most_Judged) * share)) {
      if (share >= 1) R_.Work_Spent = true;
      R_.Judged_Cut = true;
      return true;
    }
    if (Elapsed() >= O_.Budget_Seconds * share) {
      if (share >= 1) R_.Budget_Spent = true;
      R_.Seconds_Cut = true;
      return true;
    }
    return false;
  }

  void Report_Progress() {
    if (!O_.Progress) return;
    const Clock::time_point now = Clock::now();
    if (now - Last_Report_ < std::chrono::milliseconds(250)) return;
    Last_Report_ = now;
    O_.Progress({Phase_, R_.Found, Box_.Judged(), Elapsed()});
  }

  // Judges d; keeps it when it shows behaviour not seen before; notes the
  // wanted variants it is the first to tell apart.
  detail::Sight Try(const Draft& d, bool fresh) {
    const detail::Sight s = Box_.Look(d);
    if (!s.Usable) return s;
    const Program_Set first_found = static_cast<Program_Set>(s.Told_Apart & O_.Wanted & ~R_.Found);
    for (int k = 0; k < Program_Count; ++k) {
      if (((first_found >> k) & 1U) == 0) continue;
      R_.Seconds_To[k] = Elapsed();
      R_.Judged_To[k] = Box_.Judged();
      if (O_.Event) O_.Event({Search_Event::Kind::First_Told_Apart, k, s.Told_Apart, {}, Box_.Judged(), Elapsed()});
    }
    R_.Found = static_cast<Program_Set>(R_.Found | first_found);
    if (Seen_.insert(s.Groups).second) {
      if (first_found != 0) {
        Findings_.push_back({d, 0, s.Told_Apart});
      } else if (Archive_.size() < Archive_Size) {
        Archive_.push_back({d, 0, s.Told_Apart});
      } else {
        Archive_[detail::Below(Gen_.Random_Source(), Archive_.size())] = {d, 0, s.Told_Apart};
      }
      Gen_.Observe(Box_.Last_Reference_Start());
      if (fresh) Gen_.Reward(first_found != 0 ? 8 : 1);
    }
    const Program_Set wanted = static_cast<Program_Set>(s.Told_Apart & O_.Wanted);
    if (std::popcount(wanted) > Best_) {
      Best_ = std::popcount(wanted);
      if (O_.Event) {
        const std::string text = d.Text();
        O_.Event({Search_Event::Kind::Best_Dialogue, -1, wanted, text, Box_.Judged(), Elapsed()});
      }
    }
    if (R_.Seconds_To_One < 0 && O_.Wanted != 0 && wanted == O_.Wanted) {
      R_.Seconds_To_One = Elapsed();
      R_.Judged_To_One = Box_.Judged();
    }
    return s;
  }

  void Explore() {
    Phase_ = "exploring";
    detail::Random& r = Gen_.Random_Source();
    while ((R_.Found & O_.Wanted) != O_.Wanted && !Stop(Exploring_Share)) {
      const std::size_t choice = detail::Below(r, 20);
      if (Archive_.empty() || choice < 9) {
        Try(Gen_.Fresh(), true);
      } else if (choice < 17) {
        Try(Gen_.Changed(Kept(r).Dialogue), false);
      } else {
        Try(Gen_.Crossed(Kept(r).Dialogue, Kept(r).Dialogue), false);
      }
    }
  }

  const Part& Kept(detail::Random& r) const {
    const std::size_t i = detail::Below(r, Archive_.size() + Findings_.size());
    return i < Archive_.size() ? Archive_[i] : Findings_[i - Archive_.size()];
  }

  // A smallest set of the dialogues kept that tells apart every variant found.
  std::vector<Part> Cover() {
    std::vector<Part> all = Findings_;
    all.insert(all.end(), Archive_.begin(), Archive_.end());
    std::vector<Program_Set> sets;
    sets.reserve(all.size());
    for (const Part& p : all) sets.push_back(static_cast<Program_Set>(p.Told & O_.Wanted));
    std::vector<Part> parts;
    for (std::size_t i : Smallest_Cover(sets)) parts.push_back({all[i].Dialogue, sets[i], all[i].Told});
    return parts;
  }

  Draft Shrink(const Draft& d, Program_Set keep) {
    return detail::Shrink(Box_, d, keep, [&] { return Stop(1); });
  }

  // Merges the parts two at a time while some pair merges; when none does,
  // changes the largest until it holds another's variants.
  void Merge_All(std::vector<Part>& parts) {
    while (parts.size() > 1 && !Stop(1)) {
      std::stable_sort(parts.begin(), parts.end(),
                       [](const Part& a, const Part& b) { return std::popcount(a.Need) > std::popcount(b.Need); });
      if (!Merge_Pair(parts) && !Grow(parts)) break;
    }
  }

  bool Merge_Pair(std::vector<Part>& parts) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const Program_Set need = static_cast<Program_Set>(parts[i].Need | parts[j].Need);
        const Draft* best = nullptr;
        std::vector<Draft> merges = detail::Merges(Box_, parts[i].Dialogue, parts[j].Dialogue);
        for (const Draft& m : merges) {
          if (Stop(1)) return false;
          const detail::Sight s = Try(m, false);
          if (s.Usable && (s.Told_Apart & need) == need && (best == nullptr || detail::Simpler(m, *best))) best = &m;
        }
        if (best == nullptr) continue;
        Part merged{Shrink(*best, need), need, 0};
        Absorb(parts, merged, i, j);
        return true;
      }
    }
    return false;
  }

  bool Grow(std::vector<Part>& parts) {
    Part& base = parts[0];
    for (std::uint64_t tries = 0; tries < Directed_Tries && !Stop(1); ++tries) {
      detail::Random& r = Gen_.Random_Source();
      const Draft& other = parts[1 + detail::Below(r, parts.size() - 1)].Dialogue;
      const Draft c = detail::Below(r, 3) == 0 ? Gen_.Crossed(base.Dialogue, other) : Gen_.Changed(base.Dialogue);
      const detail::Sight s = Try(c, false);
      if (!s.Usable || (s.Told_Apart & base.Need) != base.Need) continue;
      for (std::size_t j = 1; j < parts.size(); ++j) {
        if ((s.Told_Apart & parts[j].Need) == parts[j].Need) {
          const Program_Set need = static_cast<Program_Set>(base.Need | parts[j].Need);
          Part grown{Shrink(c, need), need, 0};
          Absorb(parts, grown, 0, j);
          return true;
        }
      }
    }
    return false;
  }

  // When merging two at a time left more than one: changes and new dialogues,
  // each merged with the part that tells apart most, which is replaced when
  // a merge tells apart more; then the others, for what it still misses.
  void Unify(std::vector<Part>& parts) {
    Part best = parts[0];
    detail::Random& r = Gen_.Random_Source();
    for (std::uint64_t tries = 0; tries < Unifying_Tries && best.Need != R_.Found && !Stop(1); ++tries) {
      const std::size_t choice = detail::Below(r, 10);
      const Draft f = choice < 6   ? Gen_.Fresh()
                      : choice < 9 ? Gen_.Changed(best.Dialogue)
                                   : Gen_.Crossed(best.Dialogue, Kept(r).Dialogue);
      const detail::Sight sf = Try(f, choice < 6);
      if (!sf.Usable) continue;
      const Program_Set told = static_cast<Program_Set>(sf.Told_Apart & O_.Wanted);
      const bool fresh = choice < 6;
      if (std::popcount(told) > std::popcount(best.Need) || (told == best.Need && detail::Simpler(f, best.Dialogue))) {
        if (fresh && told != best.Need) Gen_.Reward(Unifying_Reward);
        best = {f, told, sf.Told_Apart};
        continue;
      }
      if ((told & ~best.Need) == 0) continue;
      for (const Draft& m : detail::Merges(Box_, best.Dialogue, f)) {
        const detail::Sight sm = Try(m, false);
        const Program_Set merged = static_cast<Program_Set>(sm.Told_Apart & O_.Wanted);
        if (sm.Usable && std::popcount(merged) > std::popcount(best.Need)) {
          if (fresh) Gen_.Reward(Unifying_Reward);
          best = {m, merged, sm.Told_Apart};
        }
      }
    }
    best.Dialogue = Shrink(best.Dialogue, best.Need);
    std::vector<Part> rest;
    for (const Part& p : parts) {
      const Program_Set left = static_cast<Program_Set>(p.Need & ~best.Need);
      if (left != 0) rest.push_back({p.Dialogue, left, p.Told});
    }
    if (rest.size() < parts.size()) {
      parts = std::move(rest);
      parts.insert(parts.begin(), best);
      Merge_All(parts);
    }
  }

  // The merged part in place of parts i and j (i < j), and of any other it
  // now holds.
  void Absorb(std::vector<Part>& parts, Part merged, std::size_t i, std::size_t j) {
    const detail::Sight s = Box_.Look(merged.Dialogue);
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
    parts[i] = std::move(merged);
    for (std::size_t k = parts.size(); k-- > 0;) {
      if (k != i && (s.Told_Apart & parts[k].Need) == parts[k].Need) {
        parts[i].Need = static_cast<Program_Set>(parts[i].Need | parts[k].Need);
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(k));
        if (k < i) --i;
      }
    }
  }

  const Search_Options& O_;
  detail::Black_Box Box_;
  Search_Values Values_;
  detail::Generator Gen_;
  int Best_ = 0;  // the most wanted variants one dialogue told apart
  Clock::time_point Start_, Last_Report_;
  std::string_view Phase_ = "exploring";
  Search_Result R_;
  std::vector<Part> Archive_;
  std::vector<Part> Findings_;  // the first to tell apart some wanted variant
  std::unordered_set<Packed_Groups> Seen_;
};

}  // namespace

Search_Result Search_Dialogues(const Search_Options& options) { return Search(options).Run(); }

}  // namespace engine
