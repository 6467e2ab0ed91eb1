// Input that scripts produce by mistake or on purpose: bytes that are no
// text, broken numbers, numbers far too long, endless refusals, strides that
// go nowhere, and odd ways of starting a program. Each run is compared with
// the same program's run on the clean input it should amount to.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "dialogue_texts.hpp"
#include "run_program.hpp"

namespace {

// The four values of the catalogue's first dialogue, which every program
// accepts.
const char* const Good[4] = {"10", "15", "0.5", "10"};

// The good dialogue, with another first line if given.
std::string Good_Dialogue(const std::string& first = Good[0]) { return Dialogue(first, Good[1], Good[2], Good[3]); }

// The first n good values, each on its line: the run stops at prompt n.
std::string Good_Prefix(int n) {
  std::string in;
  for (int i = 0; i < n; ++i) in += std::string(Good[i]) + "\n";
  return in;
}

std::string Report(const std::string& program, const std::string& kind) { return program + ": " + kind + "\n"; }

void Expect_Same_Run(const Program_Result& got, const Program_Result& want, const std::string& what) {
  EXPECT_EQ(got.Out, want.Out) << what;
  EXPECT_EQ(got.Err, want.Err) << what;
  EXPECT_EQ(got.Status, want.Status) << what;
}

std::string Printable(const std::string& s) {
  std::string r;
  for (unsigned char c : s.substr(0, 40)) {
    if (c >= 32 && c < 127) {
      r += static_cast<char>(c);
    } else {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\x%02x", c);
      r += esc;
    }
  }
  return s.size() > 40 ? r + "..." : r;
}

// Bytes that cannot begin a number stop the run at whichever prompt they
// stand: NUL, bytes above 127, a line of only CR.
TEST(Hostile_Bytes, AtAPromptStopTheRunWithDataError) {
  const std::string bad[] = {std::string(1, '\0'),
                             "\x80",
                             "\xff",
                             "\xc3\xa9",
                             "\r",
                             std::string("\0"
                                         "5",
                                         2)};
  for (const auto& program : All_Programs) {
    for (int prompt = 0; prompt < 4; ++prompt) {
      Program_Result before = Run_Program(program, Good_Prefix(prompt));
      for (const auto& b : bad) {
        auto r = Run_Program(program, Good_Prefix(prompt) + b + "\n5\n5\n5\n5\n\n");
        std::string what = program + " prompt " + std::to_string(prompt) + " " + Printable(b);
        EXPECT_EQ(r.Out, before.Out) << what;
        EXPECT_EQ(r.Err, Report(program, "Data_Error")) << what;
        EXPECT_EQ(r.Status, 1) << what;
      }
    }
  }
}

// After a number the same bytes are dropped with the rest of the line.
TEST(Hostile_Bytes, AfterANumberAreDroppedWithTheLine) {
  const std::string junk[] = {std::string("\0\0", 2), "\x80\xfe\xff", "\r", std::string(" \0 abc \xff\t", 9),
                              "\xc3\xa9\xe2\x82\xac"};
  for (const auto& program : All_Programs) {
    Program_Result clean = Run_Program(program, Good_Dialogue());
    ASSERT_EQ(clean.Status, 0) << program;
    for (const auto& j : junk) {
      std::string in;
      for (const char* v : Good) in += std::string(v) + j + "\n";
      in += j + "\n";
      Expect_Same_Run(Run_Program(program, in), clean, program + " " + Printable(j));
    }
  }
}

// The input ends inside the last number: what was read of it counts when it
// forms a number (the line counts as ended), and the final wait meets the end.
TEST(End_Of_Input, InsideTheLastNumber) {
  struct Case {
    const char* Tail;
    const char* Same_As;  // the clean tax percent line it amounts to, or nullptr: Data_Error
  };
  const Case cases[] = {
      {"12", "12\n"},    {"12.", "12\n"}, {"12.5", "12.5\n"}, {"12e", "12\n"}, {"12E+", "12\n"}, {"12e-", "12\n"},
      {"1.2e1", "12\n"}, {"-", nullptr},  {"+", nullptr},     {".", nullptr},  {"-.", nullptr},  {"+.", nullptr},
  };
  for (const auto& program : All_Programs) {
    Program_Result at_prompt = Run_Program(program, Good_Prefix(3));
    for (const auto& c : cases) {
      auto r = Run_Program(program, Good_Prefix(3) + c.Tail);
      std::string what = program + " " + c.Tail;
      if (c.Same_As != nullptr) {
        Expect_Same_Run(r, Run_Program(program, Good_Prefix(3) + c.Same_As), what);
        EXPECT_EQ(r.Err, Report(program, "End_Error")) << what;
      } else {
        EXPECT_EQ(r.Out, at_prompt.Out) << what;
        EXPECT_EQ(r.Err, Report(program, "Data_Error")) << what;
        EXPECT_EQ(r.Status, 1) << what;
      }
    }
  }
}

// Numbers of a hundred thousand digits, and exponents far beyond any single,
// read as their correctly rounded values.
TEST(Long_Numbers, ReadAsTheirRoundedValues) {
  const std::string zeros(99998, '0');
  struct Case {
    std::string Line;
    const char* Same_As;  // a clean first price, or nullptr: Data_Error
  };
  const Case cases[] = {
      {zeros + "10", "10"},
      {"10." + zeros, "10"},
      {"9." + std::string(99999, '9'), "10"},
      {"10." + std::string(99996, '0') + "1", "10"},
      {"0." + std::string(99988, '0') + "1e99990", "10"},
      {"1" + std::string(99999, '0'), nullptr},
      {"1" + std::string(99999, '0') + "e-99999", "1"},
      {"1e999999999999999999999", nullptr},
      {"-1e999999999999999999999", nullptr},
      {"1e-999999999999999999999", "0"},
      {"-1e-999999999999999999999", "-0"},
      {"0e999999999999999999999", "0"},
      {"1e" + std::string(1000, '9'), nullptr},
      {"1e-" + std::string(1000, '9'), "0"},
  };
  for (const auto& program : All_Programs) {
    Program_Result at_prompt = Run_Program(program, "");
    for (const auto& c : cases) {
      auto r = Run_Program(program, Good_Dialogue(c.Line));
      std::string what = program + " " + Printable(c.Line);
      if (c.Same_As != nullptr) {
        Expect_Same_Run(r, Run_Program(program, Good_Dialogue(c.Same_As)), what);
      } else {
        EXPECT_EQ(r.Out, at_prompt.Out) << what;
        EXPECT_EQ(r.Err, Report(program, "Data_Error")) << what;
        EXPECT_EQ(r.Status, 1) << what;
      }
    }
  }
}

// Thousands of refused first prices in a row: each answered as the program's
// check policy says, then the dialogue goes on as if they had not been.
TEST(Refused_Values, ThousandsInARow) {
  constexpr int N = 5000;
  std::string refused;
  for (int i = 0; i < N; ++i) refused += "-1\n";
  // Programs that do not ask again after a refused first price.
  const std::set<std::string> no_reask = {"quorvel_0000", "quorvel_0010", "quorvel_0011"};
  for (const auto& program : All_Programs) {
    if (no_reask.count(program) != 0) continue;
    const bool silent = program == "quorvel_1100";
    Program_Result clean = Run_Program(program, Good_Dialogue());
    std::string want = Opening;
    for (int i = 0; i < N; ++i) want += silent ? First_Prompt : First_Prompt + Input_Errors[0];
    want += clean.Out.substr(Opening.size());
    auto r = Run_Program(program, refused + Good_Dialogue());
    EXPECT_TRUE(r.Out == want) << program;  // not printed: hundreds of KiB
    EXPECT_EQ(r.Err, "") << program;
    EXPECT_EQ(r.Status, 0) << program;
  }
}

// A stride too small to raise the price: the accumulating programs end the
// table after its first row, unless they counted their rows in advance, in
// which case they write that many rows at the price that does not move.
TEST(Stuck_Price, StrideThatCannotMoveThePrice) {
  struct Case {
    std::string Input;
    std::string Price;
    std::map<std::string, int> Rows;  // by program
  };
  const std::map<std::string, int> one_row = {{"quorvel_0000", 1}, {"quorvel_0001", 1}, {"quorvel_0010", 1},
                                              {"quorvel_0100", 1}, {"quorvel_0101", 1}, {"quorvel_0111", 1},
                                              {"quorvel_1001", 1}, {"quorvel_1101", 1}, {"quorvel_1110", 1}};
  auto with = [](std::map<std::string, int> m, const std::map<std::string, int>& more) {
    for (const auto& [k, v] : more) m[k] = v;
    return m;
  };
  const Case cases[] = {
      // 0.01 is below half the spacing of singles at 262144 (0.03125).
      {"262144\n262145\n0.01\n10\n\n", "262144.00", with(one_row, {{"quorvel_1000", 101}, {"quorvel_1011", 101}})},
      // 16777216 + 1 lies half-way and rounds back to the even 16777216.
      {"16777216\n16777218\n1\n10\n\n", "16777216.00", with(one_row, {{"quorvel_1000", 3}, {"quorvel_1011", 3}})},
      // Strides that some programs let through and that cannot raise any price.
      {"5\n9\n0\n10\n\n", "5.00", {{"quorvel_0000", 1}, {"quorvel_0001", 1}}},
      {"5\n9\n-2\n10\n\n", "5.00", {{"quorvel_0000", 1}}},
      {"5\n9\n0\n-3\n10\n\n", "5.00", {{"quorvel_0010", 1}}},
  };
  for (const auto& c : cases) {
    for (const auto& [program, rows] : c.Rows) {
      auto r = Run_Program(program, c.Input);
      std::string what = program + " " + Printable(c.Input);
      auto lines = Lines_Of(Table_Rows(r.Out));
      EXPECT_EQ(static_cast<int>(lines.size()), rows) << what;
      for (const auto& line : lines) {
        EXPECT_EQ(line.substr(line.find_first_not_of(' '), c.Price.size()), c.Price) << what;
      }
      EXPECT_EQ(r.Status, 0) << what;
    }
  }
}

// Arguments and an empty environment change nothing.
TEST(Start, ArgumentsAndEmptyEnvironmentAreIgnored) {
  const std::vector<std::string> args = {"--help", "-v", "", "quorvel_0100", "10", std::string("\xff")};
  for (const auto& program : All_Programs) {
    for (const std::string& in : {Good_Dialogue(), std::string("10\nabc\n")}) {
      Program_Result plain = Run_Program(program, in);
      Expect_Same_Run(Run_Program(program, in, args), plain, program + " with arguments");
      Expect_Same_Run(Run_Program(program, in, {}, true), plain, program + " under env -i");
      Expect_Same_Run(Run_Program(program, in, args, true), plain, program + " both");
    }
  }
}

}  // namespace
