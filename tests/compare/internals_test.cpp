// The parts of quorvel-compare that see bytes in pieces or by hand: the row
// limit over any split of an output, the text around a first difference,
// the inline escapes, the shown form of names and lines.
#include <string>

#include <gtest/gtest.h>

#include "compare/dialogue_list.hpp"
#include "compare/output_record.hpp"
#include "engine/judge/judgement.hpp"
#include "engine/judge/run_in_memory.hpp"
#include "engine/report/report.hpp"
#include "engine/report/shown_text.hpp"

namespace {

const std::string Rule = std::string(engine::Column_Rule()) + "\n";

// The output before the first row: headings, prompts, error lines that
// look like a rule but are not one.
const std::string Top = "\nINPUT PART\n==========\nEnter first price: --------\n" + Rule.substr(1) + "x" + Rule + "-" +
                        Rule + "\nTAX TABLE\n" + Rule;

std::string Rows(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "       10.00             2.00               12.00\n";
  return s;
}

// Feeds text to a limit in pieces of the given size; returns the length
// taken and whether the run was cut.
std::pair<std::size_t, bool> Feed(engine::Row_Limit& limit, const std::string& text, std::size_t piece) {
  std::size_t taken = 0;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    std::string_view part = std::string_view(text).substr(at, piece);
    taken += limit.Allowed(part);
    if (limit.Cut()) return {taken, true};
  }
  return {taken, false};
}

TEST(Row_Limit, CutsAfterTheRowBeyondTheLimitWhateverTheSplit) {
  struct Case {
    int Rows;
    std::string Tail;
    bool Cut;
  };
  const Case cases[] = {
      {3, "Press ENTER to finish the program.", false},  // as many rows as allowed
      {4, "Press ENTER to finish the program.", true},   // one more
      {40, "", true},
      {0, "Press ENTER to finish the program.", false},
  };
  for (const Case& c : cases) {
    const std::string text = Top + Rows(c.Rows) + c.Tail;
    const std::size_t cut_at = Top.size() + Rows(4).size();
    for (std::size_t piece = 1; piece <= text.size(); ++piece) {
      engine::Row_Limit limit(3);
      auto [taken, cut] = Feed(limit, text, piece);
      ASSERT_EQ(cut, c.Cut) << c.Rows << " rows in pieces of " << piece;
      ASSERT_EQ(taken, c.Cut ? cut_at : text.size()) << c.Rows << " rows in pieces of " << piece;
    }
  }
}

TEST(Row_Limit, NoneWhenZero) {
  engine::Row_Limit limit(0);
  const std::string text = Top + Rows(1000);
  EXPECT_EQ(Feed(limit, text, 7), std::make_pair(text.size(), false));
}

// The text of a difference keeps at most Shown_Before bytes of the line
// before the place where the outputs part, and says it cut them only when
// there were more.
TEST(First_Difference, MarksTheTextCutBeforeOnlyPastSixtyBytesOfTheLine) {
  struct Case {
    std::string Before;  // whole lines before the one that differs
    std::size_t Common;  // bytes of that line alike in both
    bool Cut_Before;
  };
  const Case cases[] = {
      {"", 59, false}, {"", 60, false}, {"", 61, true}, {"head\n", 60, false}, {"head\n", 61, true},
  };
  for (const Case& c : cases) {
    const std::string line(c.Common, 'x');
    const std::string a = c.Before + line + "a\n";
    const std::string b = c.Before + line + "b\n";
    const engine::Difference d = engine::First_Difference(a, a.size(), b, b.size());
    const std::string what = std::to_string(c.Common) + " bytes alike after " + std::to_string(c.Before.size());
    const std::string kept = line.substr(c.Cut_Before ? c.Common - engine::Shown_Before : 0);
    EXPECT_EQ(d.What, engine::Difference::Kind::Line) << what;
    EXPECT_EQ(d.Line, c.Before.empty() ? 1U : 2U) << what;
    EXPECT_EQ(d.Cut_Before, c.Cut_Before) << what;
    EXPECT_EQ(d.Reference_Text, kept + "a") << what;
    EXPECT_EQ(d.Program_Text, kept + "b") << what;
  }
}

TEST(Unescape, TheEscapesOfAnInlineDialogue) {
  const std::pair<std::string, std::string> cases[] = {
      {R"(10\n12\n)", "10\n12\n"},
      {R"(\t\r\\)", "\t\r\\"},
      {R"(\x41\x7a\xFF)", std::string("Az\xff", 3)},
      {R"(a\0b)", std::string("a\0b", 3)},
      {R"(\x4)", R"(\x4)"},  // not two hexadecimal digits: as written
      {R"(\q)", R"(\q)"},
      {R"(end\)", R"(end\)"},
  };
  for (const auto& [text, bytes] : cases) EXPECT_EQ(engine::Unescape(text), bytes) << text;
}

TEST(Shown, PrintableAndUtf8AsTheyAreTheRestEscaped) {
  const std::pair<std::string, std::string> cases[] = {
      {"a b/c.txt", "a b/c.txt"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"\xff\xfe", R"(\xff\xfe)"},
      {"\xc3", R"(\xc3)"},                  // a sequence cut short
      {"x\xc0\xafy", R"(x\xc0\xafy)"},      // an overlong form of '/'
      {"\xc2\x85", R"(\xc2\x85)"},          // a control character of C1
      {"\xed\xa0\x80", R"(\xed\xa0\x80)"},  // a surrogate
      {"tab\there\n", R"(tab\x09here\x0a)"},
      {"back\\slash", R"(back\\slash)"},
  };
  for (const auto& [bytes, shown] : cases) EXPECT_EQ(engine::Shown(bytes), shown) << bytes;
}

}  // namespace
