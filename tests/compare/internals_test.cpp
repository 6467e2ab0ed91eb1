// The parts of quorvel-compare that see bytes in pieces or by hand: the row
// limit over any split of an output, the set of files a folder gave, the
// text around a first difference, the inline escapes, the shown form of
// names and lines, wrapped lines.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "compare/dialogue_list.hpp"
#include "compare/file_set.hpp"
#include "compare/output_record.hpp"
#include "compare/session.hpp"
#include "engine/judge/judgement.hpp"
#include "engine/judge/output_digest.hpp"
#include "engine/judge/run_in_memory.hpp"
#include "engine/report/report.hpp"
#include "engine/report/shown_text.hpp"
#include "engine/report/wrapped_line.hpp"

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
      // The closing line is no row, whole or not.
      {3, "Press ENTER to finish the program.\n", false},
      {4, "Press ENTER to finish the program.\n", true},
      // A line that only begins as the closing line does, or goes on past
      // it, is a row.
      {3, "Press ENTER\n", true},
      {3, "Press ENTER to finish the program..\n", true},
  };
  for (const Case& c : cases) {
    const std::string text = Top + Rows(c.Rows) + c.Tail;
    // Right after the fourth line past the rule.
    std::size_t cut_at = Top.size();
    for (int line = 0; line < 4 && cut_at < text.size(); ++line) cut_at = text.find('\n', cut_at) + 1;
    for (std::size_t piece = 1; piece <= text.size(); ++piece) {
      engine::Row_Limit limit(3);
      auto [taken, cut] = Feed(limit, text, piece);
      ASSERT_EQ(cut, c.Cut) << c.Rows << " rows and " << c.Tail << " in pieces of " << piece;
      ASSERT_EQ(taken, c.Cut ? cut_at : text.size()) << c.Rows << " rows and " << c.Tail << " in pieces of " << piece;
    }
  }
}

TEST(Row_Limit, NoneWhenZero) {
  engine::Row_Limit limit(0);
  const std::string text = Top + Rows(1000);
  EXPECT_EQ(Feed(limit, text, 7), std::make_pair(text.size(), false));
}

// Two outputs are the same output only when every byte is: a change of any
// one byte, at any place of an output of any length (whole words of eight
// bytes, or a few bytes past them), changes its digest.
TEST(Output_Digest, AnyOneByteChangedChangesTheDigest) {
  for (std::size_t size = 1; size <= 40; ++size) {
    std::string output(size, 'a');
    for (std::size_t i = 0; i < size; ++i) output[i] = static_cast<char>('0' + i % 10);
    const engine::Digest whole = engine::Digest_Of(output);
    for (std::size_t at = 0; at < size; ++at) {
      std::string changed = output;
      changed[at] = static_cast<char>(changed[at] ^ 0x01);
      EXPECT_FALSE(engine::Digest_Of(changed) == whole) << "byte " << at << " of " << size;
    }
    EXPECT_FALSE(engine::Digest_Of(output.substr(0, size - 1)) == whole) << "the first " << size - 1 << " bytes";
  }
}

TEST(File_Set, EachFileOnceWhateverItsOrderAndDevice) {
  compare::File_Set set(7);
  std::vector<ino_t> inodes(20'000);
  for (std::size_t i = 0; i < inodes.size(); ++i) inodes[i] = static_cast<ino_t>((i * 7919) % 20'011 + 1);
  for (ino_t inode : inodes) ASSERT_TRUE(set.Add(7, inode)) << inode;
  for (ino_t inode : inodes) ASSERT_FALSE(set.Add(7, inode)) << inode;
  // The same inode on another device is another file.
  EXPECT_TRUE(set.Add(8, inodes[0]));
  EXPECT_FALSE(set.Add(8, inodes[0]));
  EXPECT_TRUE(set.Add(7, 20'012));
  EXPECT_FALSE(set.Add(7, 20'012));
}

TEST(Session, AFileJudgedOnlyWhenItIsStillTheOneListed) {
  char path[] = "/tmp/quorvel-listed-XXXXXX";
  const int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "10\n12\n0.3\n20\n\n", 15), 15);
  ::close(fd);
  struct stat st {};
  ASSERT_EQ(::stat(path, &st), 0);
  compare::Session session(engine::Report_Options{});
  compare::Dialogue_Item item;
  item.Path = item.Name = path;
  item.Device = st.st_dev;
  item.Inode = st.st_ino;
  compare::Message same;
  session.Process(item, same);
  // Another file under the name since it was listed.
  item.Inode = st.st_ino + 1;
  compare::Message other;
  session.Process(item, other);
  ::unlink(path);
  EXPECT_TRUE(same.Dialogue && !same.Trouble) << same.Err;
  EXPECT_TRUE(!other.Dialogue && other.Trouble);
  EXPECT_EQ(other.Err, "quorvel-compare: " + std::string(path) + ": the file changed while it was judged\n");
}

TEST(Wrapped_Line, AtEightyColumnsWithAHangingIndentAWholePieceWideningItsOwnLine) {
  const std::string codes = "0000 0001 0010 0110 0111 1001 1010 1011 1100 1101 1110";
  const std::string name_74(74, 'n'), name_77(77, 'w');
  const std::string wide = "\u65e5\u672c";  // four columns
  struct Case {
    std::vector<std::pair<bool, std::string>> Pieces;  // whole, text
    std::size_t Indent;
    std::string Lines;
  };
  const Case cases[] = {
      {{{false, "told apart: 15 of 15"}}, 4, "told apart: 15 of 15\n"},
      {{{false, "told apart: 4 of 15; not told apart: " + codes}},
       4,
       "told apart: 4 of 15; not told apart: 0000 0001 0010 0110 0111 1001 1010 1011\n    1100 1101 1110\n"},
      // Exactly 80 columns, then one more.
      {{{false, "x " + std::string(78, 'y')}}, 4, "x " + std::string(78, 'y') + "\n"},
      {{{false, "x " + std::string(79, 'y')}}, 4, "x\n    " + std::string(79, 'y') + "\n"},
      // A name with spaces stays whole; one wider than the room widens its
      // own line, and what follows goes on the next.
      {{{false, "minimum: 2 of 3:"}, {true, "a name with spaces,"}, {true, name_74 + ","}, {true, "b"}},
       4,
       "minimum: 2 of 3: a name with spaces,\n    " + name_74 + ",\n    b\n"},
      {{{false, "redundant:"}, {true, name_77}, {true, "c"}}, 4, "redundant:\n    " + name_77 + "\n    c\n"},
      // Columns, not bytes: each wide character takes two.
      {{{false, std::string(74, 'a')}, {true, wide}, {true, "z"}}, 2, std::string(74, 'a') + " " + wide + "\n  z\n"},
      {{{true, "    1011 ends:"},
        {true, "0100 End_Error, exit status 1;"},
        {true, "1011 Check_Error at line 70, exit status 1"}},
       15,
       "    1011 ends: 0100 End_Error, exit status 1;\n               1011 Check_Error at line 70, exit status 1\n"},
  };
  for (const Case& c : cases) {
    engine::Wrapped_Line line(c.Indent);
    for (const auto& [whole, text] : c.Pieces) {
      if (whole) {
        line.Whole(text);
      } else {
        line.Words(text);
      }
    }
    std::string out;
    line.Append_To(out);
    EXPECT_EQ(out, c.Lines);
  }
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

TEST(Shown_For_Terminal, CharactersThatReorderOrHideTextEscapedTheRestAsShown) {
  const std::pair<std::string, std::string> cases[] = {
      {"a\u202eb", R"(a\xe2\x80\xaeb)"},  // right-to-left override
      {"\u2028\u2029", R"(\xe2\x80\xa8\xe2\x80\xa9)"},
      {"\ufeffx", R"(\xef\xbb\xbfx)"},
      {"\u061c\u200e\u200f\u2066\u2069", R"(\xd8\x9c\xe2\x80\x8e\xe2\x80\x8f\xe2\x81\xa6\xe2\x81\xa9)"},
      {"\u200b\u200d\u2060", R"(\xe2\x80\x8b\xe2\x80\x8d\xe2\x81\xa0)"},
      // Their neighbours are ordinary characters.
      {"\u2010\u2027\u202f\u2061\u206a\ufefe", "\u2010\u2027\u202f\u2061\u206a\ufefe"},
      {"caf\xc3\xa9 \xff\\", "caf\xc3\xa9 \\xff\\\\"},
  };
  for (const auto& [bytes, shown] : cases) {
    EXPECT_EQ(engine::Shown_For_Terminal(bytes), shown) << bytes;
    EXPECT_EQ(engine::Unescape(shown), bytes) << shown;  // read back byte for byte
  }
}

}  // namespace
