// What a class's suites share, and a suite's grade, against small cases
// worked out by hand: line ends made alike, the same and the mostly same
// suites at the edge of 4 in 5, the closest dialogue of a variant no
// dialogue tells apart, the median suite.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analysis/class_overlap.hpp"
#include "engine/analysis/gradebook.hpp"
#include "engine/judge/program_table.hpp"
#include "engine/report/junit_report.hpp"

namespace {

struct Same_Case {
  const char* Name;
  std::string A, B;
  bool Same;
};

// CR LF and a lone CR both read as LF, and a last line gains its line end. Text with no bytes
// stays empty, so it still differs from a single line end.
const Same_Case Same_Cases[] = {
    {"CR LF as LF", "10\r\n12\r\n", "10\n12\n", true},
    {"a lone CR as LF", "10\r12\r", "10\n12\n", true},
    {"a last line without its line end", "10\n12", "10\n12\n", true},
    {"CR then LF twice is two line ends", "10\r\n\r\n", "10\n\n", true},
    {"CR LF CR is two line ends", "10\r\n\r", "10\n\n", true},
    {"nothing and one line end differ", "", "\n", false},
    {"an extra empty line differs", "10\n12\n\n", "10\n12\n", false},
    {"a CR inside a line is a line end", "1\r0\n", "10\n", false},
    {"a byte differs", "10\n12\n", "10\n13\n", false},
};

TEST(Dialogue_Fingerprint, Line_Ends_Made_Alike_And_Nothing_Else) {
  for (const Same_Case& c : Same_Cases) {
    EXPECT_EQ(engine::Fingerprint_Of(c.A) == engine::Fingerprint_Of(c.B), c.Same) << c.Name;
  }
}

TEST(Dialogue_Fingerprint, The_Same_Whatever_The_Pieces) {
  // Longer than one digested piece, a CR LF across every split.
  std::string text;
  // Every third line ends in CR LF. Pieces of one byte, and any size that ends right after such a
  // CR, leave the CR at the end of one Add and its LF at the start of the next.
  for (int i = 0; text.size() < 200'000; ++i) text += std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
  const engine::Digest whole = engine::Fingerprint_Of(text);
  for (std::size_t piece : {1UL, 2UL, 7UL, 4096UL, 65536UL, 65537UL}) {
    engine::Dialogue_Fingerprint f;
    for (std::size_t at = 0; at < text.size(); at += piece) f.Add(std::string_view(text).substr(at, piece));
    EXPECT_EQ(f.Value(), whole) << piece;
  }
  std::string unix_text = text;
  // Each erase shifts the rest left, so the search resumes at the same place. Every CR here comes
  // before an LF, so only plain LF line ends remain.
  for (std::size_t at = unix_text.find('\r'); at != std::string::npos; at = unix_text.find('\r', at)) {
    unix_text.erase(at, 1);
  }
  EXPECT_EQ(engine::Fingerprint_Of(unix_text), whole);
  EXPECT_NE(engine::Fingerprint_Of(unix_text + "0\n"), whole);
}

// A class whose students hold dialogues named by letters: the same letter,
// the same bytes.
engine::Class_Overlap_Report Overlap_Of(const std::vector<std::string>& students) {
  engine::Class_Overlap overlap;
  for (std::size_t s = 0; s < students.size(); ++s) {
    const std::uint32_t number = overlap.Add_Student(std::string("s").append(std::to_string(s)));
    // Students are numbered from 0 in the order they are added. Each letter becomes a dialogue
    // whose bytes are that letter and a line end, named by the letter.
    for (char c : students[s]) overlap.Add_Dialogue(number, engine::Fingerprint_Of(std::string(1, c) + "\n"), {&c, 1});
  }
  return overlap.Report();
}

TEST(Class_Overlap, Shared_Dialogues_With_Their_Students_In_Order) {
  // b is held by students 0, 1 and 3, and c by 0 and 3. Every other letter is held by one student,
  // and the empty suite matches nothing. Dialogues counts all added: 3 + 2 + 0 + 3 + 1 = 9.
  const auto r = Overlap_Of({"abc", "xb", "", "cbq", "z"});
  ASSERT_EQ(r.Shared.size(), 2U);
  EXPECT_EQ(r.Shared[0].Name, "b");
  EXPECT_EQ(r.Shared[0].Students, (std::vector<std::uint32_t>{0, 1, 3}));
  EXPECT_EQ(r.Shared[1].Name, "c");
  EXPECT_EQ(r.Shared[1].Students, (std::vector<std::uint32_t>{0, 3}));
  EXPECT_TRUE(r.Identical.empty());
  EXPECT_EQ(r.Dialogues, 9U);
}

TEST(Class_Overlap, A_Dialogue_Twice_In_One_Suite_Is_Not_Shared) {
  const auto r = Overlap_Of({"aab", "c"});
  EXPECT_TRUE(r.Shared.empty());
}

struct Pair_Case {
  const char* Name;
  std::vector<std::string> Students;
  std::vector<std::vector<std::uint32_t>> Identical;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> Similar;
};

// The cases agree with a pair counting as mostly the same when the dialogues both hold are at
// least 4 in 5 of those either holds. abcde and abcd share 4 of 5, abcd and abc 3 of 4, and the
// last pair 7 of 9. Repeats count once, so abc and aabbc are identical. In the last case 2 and 4
// also share 4 of 5, but only 0, the earlier identical suite, gets the pair. 0 and 3 share only 4
// of 6.
const Pair_Case Pair_Cases[] = {
    {"4 in 5 is mostly the same", {"abcde", "abcd"}, {}, {{0, 1}}},
    {"3 in 4 is not", {"abcd", "abc"}, {}, {}},
    {"8 of 10 in common", {"abcdefghi", "abcdefghj"}, {}, {{0, 1}}},
    {"7 of 9 is not", {"abcdefgh", "abcdefgi"}, {}, {}},
    {"the same dialogues, once or twice each", {"abc", "cba", "aabbc", "ab"}, {{0, 1, 2}}, {}},
    {"empty suites are not the same", {"", "", "a"}, {}, {}},
    {"a suite the same as an earlier one leaves the pairs to it",
     {"abcde", "xyz", "abcde", "abcdq", "abcd"},
     {{0, 2}},
     {{0, 4}, {3, 4}}},
};

TEST(Class_Overlap, The_Same_And_The_Mostly_Same_Suites) {
  for (const Pair_Case& c : Pair_Cases) {
    const auto r = Overlap_Of(c.Students);
    EXPECT_EQ(r.Identical, c.Identical) << c.Name;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> similar;
    for (const auto& p : r.Similar) similar.emplace_back(p.First, p.Second);
    EXPECT_EQ(similar, c.Similar) << c.Name;
    EXPECT_EQ(r.Pairs, c.Similar.size()) << c.Name;
  }
}

// A dialogue's results as the analysis takes them: the variants it tells
// apart given the second group, the others the reference's.
engine::Packed_Groups Telling_Apart(engine::Program_Set set) {
  engine::Judgement j;
  for (int k = 0; k < engine::Program_Count; ++k) {
    // The reference is forced to 0 after the loop even when set has its bit, so it always stays
    // with the variants not told apart.
    j.Group[k] = static_cast<std::uint8_t>(((set >> k) & 1U) != 0 ? 1 : 0);
  }
  j.Group[engine::Reference_Program()] = 0;
  return engine::Pack_Groups(j);
}

int Program(std::string_view code) {
  for (int k = 0; k < engine::Program_Count; ++k) {
    if (engine::Program_Code(k) == code) return k;
  }
  return -1;
}

TEST(Gradebook, The_Closest_Dialogue_Tells_Apart_Most_Variants_Departing_Where_It_Does) {
  const int missing = Program("1101");
  const engine::Program_Set related = engine::Related_Variants(missing);
  ASSERT_NE(related, 0);
  EXPECT_EQ((related >> missing) & 1U, 0U);
  EXPECT_EQ((related >> engine::Reference_Program()) & 1U, 0U);
  // The relation goes both ways.
  for (int k = 0; k < engine::Program_Count; ++k) {
    if (((related >> k) & 1U) != 0) {
      EXPECT_NE((engine::Related_Variants(k) >> missing) & 1U, 0U) << k;
    }
  }
  std::vector<int> related_list;
  for (int k = 0; k < engine::Program_Count; ++k) {
    if (((related >> k) & 1U) != 0) related_list.push_back(k);
  }
  ASSERT_GE(related_list.size(), 2U);
  const int one = related_list[0], other = related_list[1];
  // The missing variant, the reference and every related variant are left out. "many others" may
  // therefore tell apart many variants, but none related.
  engine::Program_Set unrelated = 0;
  for (int k = 0; k < engine::Program_Count; ++k) {
    if (k != missing && k != engine::Reference_Program() && ((related >> k) & 1U) == 0) {
      unrelated = static_cast<engine::Program_Set>(unrelated | (1U << k));
    }
  }
  engine::Suite_Analysis a;
  a.Add(Telling_Apart(unrelated), "many others");
  a.Add(Telling_Apart(static_cast<engine::Program_Set>(1U << one)), "one related");
  a.Add(Telling_Apart(static_cast<engine::Program_Set>((1U << one) | (1U << other))), "two related");
  a.Add(Telling_Apart(static_cast<engine::Program_Set>((1U << one) | (1U << other))), "two related again");
  // Closest is the dialogue telling apart the most related variants: two beats one and none. "two
  // related again" only ties, so the earlier one is named. First is the first dialogue telling a
  // variant apart, so for one it skips "many others", and three dialogues tell it apart.
  const engine::Student_Grade g = engine::Grade_Of(a, {});
  const engine::Variant_Grade& v = g.Variants[missing];
  EXPECT_EQ(v.Told_Apart_By, 0U);
  EXPECT_EQ(v.Closest, "two related");
  EXPECT_EQ(v.Closest_Tells, static_cast<engine::Program_Set>((1U << one) | (1U << other)));
  EXPECT_EQ(g.Variants[one].First, "one related");
  EXPECT_EQ(g.Variants[one].Told_Apart_By, 3U);

  engine::Suite_Analysis only_others;
  only_others.Add(Telling_Apart(unrelated), "many others");
  EXPECT_EQ(engine::Grade_Of(only_others, {}).Variants[missing].Closest, "");
}

TEST(Gradebook, Redundant_Dialogues_Counted_And_The_First_Few_Named) {
  engine::Suite_Analysis a;
  // Twelve dialogues that tell nothing apart are all redundant, but only five names are listed.
  // With nothing told apart the score is 0 and the minimum empty.
  for (int i = 0; i < 12; ++i) a.Add(Telling_Apart(0), std::string("d").append(std::to_string(i)));
  const engine::Student_Grade g = engine::Grade_Of(a, {});
  EXPECT_EQ(g.Redundant.Count, 12U);
  EXPECT_EQ(g.Redundant.First, (std::vector<std::string>{"d0", "d1", "d2", "d3", "d4"}));
  EXPECT_EQ(g.Score, 0);
  EXPECT_TRUE(g.Minimum.empty());
}

TEST(Gradebook, The_Median_Suite) {
  // Sizes are taken in sorted order. An odd count takes the middle one, so 1, 9, 2 gives 2. An
  // even count takes the mean of the two middle ones, so 0, 0, 7, 8 gives (0 + 7) / 2 = 3.5. No
  // student gives 0. All these values are exact doubles.
  const std::vector<std::pair<std::vector<int>, double>> cases = {
      {{}, 0}, {{4}, 4}, {{5, 1}, 3}, {{1, 9, 2}, 2}, {{0, 0, 7, 8}, 3.5}};
  for (const auto& [sizes, median] : cases) {
    engine::Class_Tally t;
    for (int n : sizes) {
      engine::Student_Grade g;
      g.Dialogues = static_cast<std::uint64_t>(n);
      t.Add(g);
    }
    EXPECT_EQ(t.Median_Dialogues(), median);
  }
}

TEST(Junit, Names_As_Xml_Allows_Them) {
  // The five XML markup characters become entities, and a line end becomes a numeric reference.
  EXPECT_EQ(engine::Xml_Text("a<b>&\"c'\nd"), "a&lt;b&gt;&amp;&quot;c&apos;&#10;d");
  // The first two three-byte sequences come out as lowercase backslash escapes, while the last one
  // passes unchanged.
  EXPECT_EQ(engine::Xml_Text("x\xEF\xBF\xBFy\xEF\xBF\xBEz\xEF\xBF\xBD"),
            "x\\xef\\xbf\\xbfy\\xef\\xbf\\xbez\xEF\xBF\xBD");
}

}  // namespace
