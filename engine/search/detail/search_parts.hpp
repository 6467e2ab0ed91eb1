// The parts of the dialogue search (dialogue_search.hpp): a dialogue as lines,
// the black box it is judged through, new dialogues and changed ones, and
// the shrinking and merging of what was found.
//
// The search knows the input language (numbers, lines, the end of the input:
// four values asked for, then a last line) and general testing heuristics;
// of the programs it knows only what running them shows: their outputs,
// endings and statuses, through the judge that keeps outputs in memory.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/suite_analysis.hpp"
#include "engine/judge/memory_judge.hpp"
#include "engine/search/value_lists.hpp"

namespace engine::detail {

// A dialogue as the lines typed, each ended by a line end unless Open_End
// says the last one has none.
struct Draft {
  std::vector<std::string> Lines;
  bool Open_End = false;
  std::string Text() const;
  std::size_t Bytes() const;
  bool operator==(const Draft&) const = default;
};

// Smaller first: fewer lines, then fewer bytes, then smaller numbers.
bool Simpler(const Draft& a, const Draft& b);

// What running the sixteen on a dialogue shows.
struct Sight {
  Packed_Groups Groups = 0;
  Program_Set Told_Apart = 0;
  bool Usable = false;  // no run was cut where a cut could change the verdict
};

class Black_Box {
 public:
  // max_rows: the row limit of the report's runs (0: none).
  Black_Box(std::uint64_t max_rows, bool strict);
  Sight Look(const Draft& d);
  // The reference's output, at most Kept bytes of it, and the text after its
  // last line end: what it shows while it waits for the next line.
  struct Output {
    std::string Start;
    std::string Waiting_At;
    static constexpr std::size_t Kept = 4096;
  };
  Output Reference_Output(const Draft& d);
  // Reference_Output(d).Start of the draft d last looked at, from what the
  // judge kept of that run, without running the reference again.
  std::string_view Last_Reference_Start() const {
    return std::string_view(Judge_.Reference_Output()).substr(0, Output::Kept);
  }
  std::uint64_t Judged() const { return Judged_; }

 private:
  std::uint64_t Report_Max_Rows_;
  Memory_Judge Judge_;
  Judgement Judgement_;
  std::uint64_t Judged_ = 0;
};

// The rows a run of the search may write: tables longer than this tell
// nothing a shorter one would not, and cost time.
inline constexpr std::uint64_t Search_Max_Rows = 500;

using Random = std::mt19937_64;
inline std::size_t Below(Random& r, std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(r() % n); }

// New dialogues from the input language and testing heuristics, with the
// weights of the kinds of value learnt from what was found. The values of a
// kind whose list is empty are made by generic rules instead.
class Generator {
 public:
  Generator(std::uint64_t seed, const Search_Values& values);
  Draft Fresh();
  Draft Changed(const Draft& d);
  // Two dialogues crossed: a start of one and an end of the other.
  Draft Crossed(const Draft& a, const Draft& b);
  // The draft last made by Fresh found something: its kinds of value gain
  // weight (again at each call, until the next Fresh).
  void Reward(int amount);
  // Numbers seen in the reference's output, to be typed back.
  void Observe(std::string_view output);
  Random& Random_Source() { return Random_; }

 private:
  std::string Value(int slot, std::string_view first);
  std::string Of_Kind(int kind, std::string_view first);
  // A value of a list, or a generic one when the list is empty.
  std::string Listed(Value_List list, bool number);
  Search_Values Values_;
  Random Random_;
  std::vector<std::vector<int>> Weights_;  // per slot, per kind of value
  std::vector<std::pair<int, int>> Used_;  // (slot, kind) of the last fresh draft
  std::vector<std::string> Observed_;
  std::string Stride_;  // of the draft being made
};

// Shrinks d while it tells apart at least keep: fewer lines, fewer
// characters, simpler numbers, until no single step keeps the verdict or
// stop() says so. Every draft it returns was judged to keep it.
template <typename Stop>
Draft Shrink(Black_Box& box, Draft d, Program_Set keep, const Stop& stop);

// The candidates of one shrinking step, simplest first.
std::vector<Draft> Shrink_Steps(const Draft& d);

// Dialogues that hold the probes of both: the lines one answers at a prompt
// before the value the prompt takes, put before the other's at the same
// prompt, and the two crossed at each prompt.
std::vector<Draft> Merges(Black_Box& box, const Draft& a, const Draft& b);

template <typename Stop>
Draft Shrink(Black_Box& box, Draft d, Program_Set keep, const Stop& stop) {
  for (bool again = true; again && !stop();) {
    again = false;
    for (Draft& next : Shrink_Steps(d)) {
      if (stop()) break;
      if (!Simpler(next, d)) continue;
      const Sight s = box.Look(next);
      if (s.Usable && (s.Told_Apart & keep) == keep) {
        d = std::move(next);
        again = true;
        break;
      }
    }
  }
  return d;
}

}  // namespace engine::detail
