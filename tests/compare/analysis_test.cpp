// The analysis of a suite against small suites worked out by hand, and the
// smallest cover against every choice of sets.
#include <bit>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analysis/suite_analysis.hpp"

namespace {

using engine::Program_Set;

// A dialogue's results written as sixteen letters, one per program in the
// order of their codes (0000 to 1111; the reference 0100 is the fifth):
// programs with the same letter gave the same result.
engine::Packed_Groups Results(const std::string& letters) {
  engine::Judgement j;
  for (int k = 0; k < engine::Program_Count; ++k) {
    // Each program's group is the place of the first letter equal to its own, so "bcaa..." gives 0
    // to program 0, 1 to program 1 and 2 to all the others. The string is read at places 0 to
    // Program_Count - 1, so it needs at least that many letters.
    j.Group[k] = static_cast<std::uint8_t>(letters.find(letters[static_cast<std::size_t>(k)]));
  }
  return engine::Pack_Groups(j);
}

// Programs by their places in the order of the codes.
Program_Set Set(std::initializer_list<int> programs) {
  Program_Set s = 0;
  // Set({0, 2}) sets bits 0 and 2, which is the value 5.
  for (int k : programs) s = static_cast<Program_Set>(s | (1U << k));
  return s;
}

// Dialogue numbers in Redundant, and in the report's Minimum, count from 1. Groups holds the
// variants that share one set of dialogues telling them apart from the reference; groups of one
// and the reference are left out, so variant 10 of the second case is in no group. Never_Separated
// holds programs that no dialogue gives different results, and it includes the reference while
// nothing separates it.
struct Suite_Case {
  const char* Name;
  std::vector<std::string> Dialogues;
  std::vector<std::uint64_t> Redundant;
  std::size_t Minimum_Size;
  std::vector<Program_Set> Groups;
  std::vector<Program_Set> Never_Separated;
  std::vector<int> Caught_Once;  // the variants exactly one dialogue tells apart
};

// Variants 7 to 15 are told apart by no dialogue; the reference joins them only among the never
// separated.
const Program_Set Untold_Beyond_6 = Set({7, 8, 9, 10, 11, 12, 13, 14, 15});

// In the largest-first case, d1 tells apart 0 to 3. d2 and d3 together tell apart 0, 1, 2, 3, 5
// and 6, so d1 is redundant and two dialogues suffice, where taking d1 first would need three.
const Suite_Case Suites[] = {
    {"no dialogue", {}, {}, 0, {Set({0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})}, {0xFFFF}, {}},
    {"three dialogues tell all fifteen apart, one of them redundant",
     {"bbbbabbbbbaaaaaa", "aaaaaaaaaabbbbbb", "aaaaabbbbbbaaaaa"},
     {3},
     2,
     {Set({0, 1, 2, 3}), Set({5, 6, 7, 8, 9}), Set({11, 12, 13, 14, 15})},
     {Set({0, 1, 2, 3}), Set({5, 6, 7, 8, 9}), Set({11, 12, 13, 14, 15})},
     {0, 1, 2, 3, 11, 12, 13, 14, 15}},
    {"two variants told apart in two ways: one group, but separated from each other",
     {"bcaaaaaaaaaaaaaa"},
     {},
     1,
     {Set({0, 1}), Set({2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
     {Set({2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
     {0, 1}},
    {"the same dialogue twice: each redundant on its own",
     {"baaaaaaaaaaaaaaa", "baaaaaaaaaaaaaaa"},
     {1, 2},
     1,
     {Set({1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
     {Set({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
     {}},
    {"a dialogue that tells nothing apart, then one that tells all apart",
     {"aaaaaaaaaaaaaaaa", "bbbbabbbbbbbbbbb"},
     {1},
     1,
     {Set({0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
     {Set({0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
     {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    {"the largest dialogue first is not in the smallest set",
     {"bbbbaaaaaaaaaaaa", "bbaaabaaaaaaaaaa", "aabbaabaaaaaaaaa"},
     {1},
     2,
     {Set({0, 1}), Set({2, 3}), Untold_Beyond_6},
     {Set({0, 1}), Set({2, 3}), Set({4, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
     {5, 6}},
    {"every dialogue fails the same way",
     {"bbbbabbbbbbbbbbb", "bbbbabbbbbbbbbbb", "bbbbabbbbbbbbbbb"},
     {1, 2, 3},
     1,
     {Set({0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
     {Set({0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})},
     {}},
};

TEST(Suite_Analysis, HandCheckedSuites) {
  for (const Suite_Case& c : Suites) {
    engine::Suite_Analysis analysis;
    for (const std::string& d : c.Dialogues) analysis.Add(Results(d), "d");
    const engine::Suite_Report r = analysis.Report();
    EXPECT_EQ(r.Dialogues, c.Dialogues.size()) << c.Name;
    EXPECT_EQ(r.Redundant, c.Redundant) << c.Name;
    EXPECT_EQ(r.Minimum.size(), c.Minimum_Size) << c.Name;
    EXPECT_EQ(r.Groups, c.Groups) << c.Name;
    EXPECT_EQ(r.Never_Separated, c.Never_Separated) << c.Name;
    std::vector<int> once;
    for (int k = 0; k < engine::Program_Count; ++k) {
      // Only_Dialogue is 0 for a variant that no dialogue, or more than one, tells apart.
      // Otherwise it names the single dialogue, and then the count must be exactly 1.
      if (r.Only_Dialogue[k] != 0) {
        once.push_back(k);
        EXPECT_EQ(r.Told_Apart_By[k], 1U) << c.Name;
      }
    }
    EXPECT_EQ(once, c.Caught_Once) << c.Name;
    // The smallest set tells apart what the suite does.
    Program_Set covered = 0;
    for (std::uint64_t d : r.Minimum) {
      // A program counts as told apart when its letter differs from the reference's letter, the
      // fifth.
      const std::string& letters = c.Dialogues[d - 1];
      for (int k = 0; k < engine::Program_Count; ++k) {
        if (letters[static_cast<std::size_t>(k)] != letters[4]) covered = static_cast<Program_Set>(covered | (1U << k));
      }
    }
    EXPECT_EQ(covered, r.Told_Apart) << c.Name;
  }
}

TEST(Suite_Analysis, PairsCountTheDialoguesThatSeparateThem) {
  engine::Suite_Analysis analysis;
  analysis.Add(Results("bcaaaaaaaaaaaaaa"));
  analysis.Add(Results("bbaaaaaaaaaaaaab"));
  const engine::Suite_Report r = analysis.Report();
  // In both dialogues 0 gives b and 4 gives a, hence 2. The table is symmetric, with zeros on the
  // diagonal.
  EXPECT_EQ(r.Separated_By[0][1], 1U);
  EXPECT_EQ(r.Separated_By[1][0], 1U);
  EXPECT_EQ(r.Separated_By[0][4], 2U);
  EXPECT_EQ(r.Separated_By[15][4], 1U);
  EXPECT_EQ(r.Separated_By[15][0], 1U);  // a against b in the first only
  EXPECT_EQ(r.Separated_By[2][3], 0U);
  EXPECT_EQ(r.Separated_By[4][4], 0U);
}

TEST(Suite_Analysis, NamesAreKeptUpToTheirLimit) {
  engine::Suite_Analysis analysis;
  // Two names of half Kept_Names_Bytes fit together, and the third is expected to be dropped.
  // Numbers start at 1, so 0 names nothing.
  const std::string long_name(engine::Suite_Analysis::Kept_Names_Bytes / 2, 'n');
  for (int i = 0; i < 3; ++i) analysis.Add(Results("aaaaaaaaaaaaaaaa"), long_name);
  analysis.Add(Results("aaaaaaaaaaaaaaaa"), "short");
  EXPECT_EQ(analysis.Name(1), long_name);
  EXPECT_EQ(analysis.Name(2), long_name);
  EXPECT_FALSE(analysis.Name(3).has_value());
  EXPECT_FALSE(analysis.Name(4).has_value());  // none after the first one dropped
  EXPECT_FALSE(analysis.Name(0).has_value());
}

// The smallest cover against every choice of sets, on random small families.
TEST(Smallest_Cover, NoSmallerChoiceCoversTheUnion) {
  // A fixed seed keeps the 300 families the same on every run. Sets may be empty or repeated, and
  // use only the low width bits.
  std::mt19937 random(18);
  for (int trial = 0; trial < 300; ++trial) {
    const int count = 1 + static_cast<int>(random() % 10);
    const unsigned width = 1 + random() % 8;
    std::vector<Program_Set> sets;
    Program_Set all = 0;
    for (int i = 0; i < count; ++i) {
      sets.push_back(static_cast<Program_Set>(random() & ((1U << width) - 1)));
      all = static_cast<Program_Set>(all | sets.back());
    }
    // best starts above any possible count. Choosing every set always covers the union, so best
    // ends at count or less. It ends at 0 when all sets are empty, since the empty choice then
    // covers.
    int best = count + 1;
    // For sets 011, 110 and 100 the union is 111, and choice 011 covers it with two sets, so best
    // is 2.
    for (unsigned choice = 0; choice < (1U << count); ++choice) {
      Program_Set u = 0;
      for (int i = 0; i < count; ++i) {
        if ((choice >> i & 1U) != 0) u = static_cast<Program_Set>(u | sets[static_cast<std::size_t>(i)]);
      }
      if (u == all) best = std::min(best, std::popcount(choice));
    }
    const std::vector<std::size_t> chosen = engine::Smallest_Cover(sets);
    Program_Set u = 0;
    for (std::size_t i : chosen) u = static_cast<Program_Set>(u | sets[i]);
    ASSERT_EQ(u, all) << "trial " << trial;
    ASSERT_EQ(static_cast<int>(chosen.size()), best) << "trial " << trial;
  }
}

// Many dialogues, every pattern of fifteen bits: still exact and quick.
TEST(Smallest_Cover, EveryPatternOfFifteen) {
  std::vector<Program_Set> sets;
  for (unsigned s = 0; s < (1U << 15); ++s) {
    // This keeps 1 + 15 + 105 + 455 = 576 sets whose union is all fifteen bits. At three bits
    // each, four sets cannot reach fifteen, and five disjoint triples do, so the answer is 5.
    if (std::popcount(s) <= 3) sets.push_back(static_cast<Program_Set>(s));
  }
  EXPECT_EQ(engine::Smallest_Cover(sets).size(), 5U);
}

}  // namespace
