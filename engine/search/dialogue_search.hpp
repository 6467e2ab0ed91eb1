// A search for dialogues that tell variants apart, as a tester would do it:
// it types dialogues and sees only what the sixteen programs write, how they
// end and their exit statuses (through the judge that keeps outputs in
// memory). It never reads the programs' profiles or the table of their
// choices, so that it measures how hard each variant is to tell apart, and
// works unchanged if they change. It starts no process: the web page can
// run it too.
//
// It explores first: new dialogues made from the input language and testing
// heuristics, changes and crossings of the dialogues that showed new
// behaviour, the kinds of value that found something weighted up. Each
// variant's first dialogue is kept. Then it takes a smallest set of what it
// found, shrinks each (fewer lines, fewer characters, simpler numbers) while
// it still tells apart the same variants, and merges them into as few
// dialogues as it can, by putting one's probes at the prompts of another.
//
// The result depends on the seed, the value lists and the count of judged
// dialogues it may take alone, as long as the budget in seconds does not run
// out first; a budget ends the search wherever it is, with what was found
// and checked until then.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/analysis/suite_analysis.hpp"
#include "engine/search/value_lists.hpp"

namespace engine {

struct Search_Progress {
  std::string_view Phase;  // "exploring", "shrinking", "merging"
  Program_Set Found = 0;
  std::uint64_t Judged = 0;
  double Seconds = 0;
};

// What happened during a search, as it happens.
struct Search_Event {
  enum class Kind {
    First_Told_Apart,  // Program was told apart for the first time
    Best_Dialogue,     // Text tells apart more wanted variants (Told) than any before it
  };
  Kind What = Kind::First_Told_Apart;
  int Program = -1;
  Program_Set Told = 0;
  std::string_view Text;
  std::uint64_t Judged = 0;
  double Seconds = 0;
};

struct Search_Options {
  std::uint64_t Seed = 1;
  // The row limit and rule of the report the dialogues are for.
  std::uint64_t Max_Rows = 200'000;
  bool Strict = false;
  Program_Set Wanted = 0;      // the variants to find a dialogue for
  double Budget_Seconds = 60;  // may be infinite
  std::uint64_t Most_Judged = 1'000'000;
  const Search_Values* Values = nullptr;                 // the lists of values to type; none: the built-in ones
  std::function<void(const Search_Progress&)> Progress;  // now and then, about four times a second
  std::function<void(const Search_Event&)> Event;
};

struct Found_Dialogue {
  std::string Text;
  Program_Set Told_Apart = 0;  // every variant it tells apart, wanted or not
};

struct Search_Result {
  std::vector<Found_Dialogue> Dialogues;  // as few as the search could merge them into
  Program_Set Found = 0;                  // of the wanted variants
  // For each variant found: the seconds and judged dialogues from the start
  // until the first dialogue that told it apart; -1 and 0 when none did.
  double Seconds_To[Program_Count];
  std::uint64_t Judged_To[Program_Count] = {};
  // Until one dialogue told apart every wanted variant (-1 and 0: never).
  double Seconds_To_One = -1;
  std::uint64_t Judged_To_One = 0;
  std::uint64_t Judged = 0;
  double Seconds = 0;
  bool Budget_Spent = false;  // the budget in seconds ended the search
  bool Work_Spent = false;    // the count of judged dialogues did
  // Which limit cut a phase short (exploring at its share, or the whole):
  // the seconds, the count of judged dialogues.
  bool Seconds_Cut = false;
  bool Judged_Cut = false;
};

Search_Result Search_Dialogues(const Search_Options& options);

}  // namespace engine
