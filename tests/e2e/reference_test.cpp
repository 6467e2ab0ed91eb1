// The reference program run as a script runs it.
#include <gtest/gtest.h>

#include "dialogue_texts.hpp"
#include "run_program.hpp"

namespace {

TEST(Reference, TranscriptWithEveryInputRefusedOnce) {
  auto r = Run_Program("quorvel_0100", "-5\n10\n8\n15\n0\n0.5\n150\n10\n\n");
  const std::string expected = Opening +
                               "Enter first price: ERROR: First price must be at least 0 (zero) SEK\n"
                               "Enter first price: Enter last price: ERROR: Last price must be at least as large "
                               "as first price\n"
                               "Enter last price: Enter stride: ERROR: Stride must be at least 0.01\n"
                               "Enter stride: Enter tax percent: ERROR: Tax percentage must be in interval [0, 100]\n"
                               "Enter tax percent: " +
                               Table_Top +
                               "       10.00             1.00               11.00\n"
                               "       10.50             1.05               11.55\n"
                               "       11.00             1.10               12.10\n"
                               "       11.50             1.15               12.65\n"
                               "       12.00             1.20               13.20\n"
                               "       12.50             1.25               13.75\n"
                               "       13.00             1.30               14.30\n"
                               "       13.50             1.35               14.85\n"
                               "       14.00             1.40               15.40\n"
                               "       14.50             1.45               15.95\n"
                               "       15.00             1.50               16.50\n" +
                               Closing;
  EXPECT_EQ(r.Out, expected);
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Status, 0);
}

struct Rows_Case {
  const char* Inputs[4];
  const char* Rows;
};

const Rows_Case Rows_Cases[] = {
    // The stride held as 0.30000001192092896: no row for 12.10.
    {{"10", "12", "0.3", "20"},
     "       10.00             2.00               12.00\n"
     "       10.30             2.06               12.36\n"
     "       10.60             2.12               12.72\n"
     "       10.90             2.18               13.08\n"
     "       11.20             2.24               13.44\n"
     "       11.50             2.30               13.80\n"
     "       11.80             2.36               14.16\n"},
    // Ten additions of 0.1 pass 1.
    {{"0", "1", "0.1", "20"},
     "        0.00             0.00                0.00\n"
     "        0.10             0.02                0.12\n"
     "        0.20             0.04                0.24\n"
     "        0.30             0.06                0.36\n"
     "        0.40             0.08                0.48\n"
     "        0.50             0.10                0.60\n"
     "        0.60             0.12                0.72\n"
     "        0.70             0.14                0.84\n"
     "        0.80             0.16                0.96\n"
     "        0.90             0.18                1.08\n"},
    {{"7", "7", "1", "25"}, "        7.00             1.75                8.75\n"},
    // Figures that do not add up, and 1.00 for a price held below 1.
    {{"0", "1", "0.333", "25"},
     "        0.00             0.00                0.00\n"
     "        0.33             0.08                0.42\n"
     "        0.67             0.17                0.83\n"
     "        1.00             0.25                1.25\n"},
    {{"1", "2", "0.25", "100"},
     "        1.00             1.00                2.00\n"
     "        1.25             1.25                2.50\n"
     "        1.50             1.50                3.00\n"
     "        1.75             1.75                3.50\n"
     "        2.00             2.00                4.00\n"},
    {{"5", "6", "0.5", "0"},
     "        5.00             0.00                5.00\n"
     "        5.50             0.00                5.50\n"
     "        6.00             0.00                6.00\n"},
    // A price field wider than its column.
    {{"1234567890", "1234567890", "1000", "10"}, "1234567936.00     123456792.00       1358024704.00\n"},
    // A tax of exactly 0.125 and a price with tax of exactly 2.625: halves go up.
    {{"2.5", "2.5", "1", "5"}, "        2.50             0.13                2.63\n"},
    // A stride too small to move the price: one row, not an endless table.
    {{"262144", "262145", "0.01", "0"}, "   262144.00             0.00           262144.00\n"},
    // A first price that reads as 1, rounded up across a power of two.
    {{"0.99999999", "1", "1", "10"}, "        1.00             0.10                1.10\n"},
    // Minus zero is accepted as a first price and written with its sign.
    {{"-0", "0", "1", "10"}, "       -0.00            -0.00               -0.00\n"},
};

TEST(Reference, RowsOfTheTable) {
  for (const auto& c : Rows_Cases) {
    auto r = Run_Program("quorvel_0100", Dialogue(c.Inputs[0], c.Inputs[1], c.Inputs[2], c.Inputs[3]));
    EXPECT_EQ(Table_Rows(r.Out), c.Rows) << c.Inputs[0] << " " << c.Inputs[1] << " " << c.Inputs[2] << " "
                                         << c.Inputs[3];
    EXPECT_EQ(r.Out, Opening + Four_Prompts + Table_Top + c.Rows + Closing);
    EXPECT_EQ(r.Status, 0);
  }
}

TEST(Reference, PricesWhereSinglePrecisionIsCoarse) {
  auto r = Run_Program("quorvel_0100", Dialogue("100000", "100001", "0.01", "20"));
  auto rows = Lines_Of(Table_Rows(r.Out));
  ASSERT_EQ(rows.size(), 129u);
  const char* first_prices[] = {"100000.00", "100000.01", "100000.02", "100000.02", "100000.03"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[i].substr(0, 12), std::string("   ") + first_prices[i]);
  EXPECT_EQ(rows.back().substr(0, 12), "   100001.00");
}

// Each value either gets its error line (and the prompt again) or is accepted.
struct Bound_Case {
  int Input;  // 0 to 3
  const char* Value;
  bool Refused;
};

TEST(Reference, AcceptanceAtTheBounds) {
  const Bound_Case cases[] = {
      {0, "0", false},
      {0, "-0", false},
      {0, "-0.01", true},
      {1, "5", false},
      {1, "4.99", true},
      {2, "0.01", false},
      {2, "0.0099999999", false},
      {2, "0.009999999", true},
      {2, "0", true},
      {2, "-1", true},
      {3, "0", false},
      {3, "100", false},
      {3, "100.000001", false},
      {3, "100.00001", true},
      {3, "-0.001", true},
  };
  const char* good[] = {"5", "5", "1", "10"};
  for (const auto& c : cases) {
    std::string in;
    for (int i = 0; i < 4; ++i) {
      if (i == c.Input) {
        in += std::string(c.Value) + "\n";
        if (c.Refused) in += std::string(good[i]) + "\n";
      } else {
        in += std::string(good[i]) + "\n";
      }
    }
    auto r = Run_Program("quorvel_0100", in + "\n");
    EXPECT_EQ(r.Out.find(Input_Errors[c.Input]) != std::string::npos, c.Refused) << c.Value;
    EXPECT_EQ(r.Status, 0) << c.Value;
  }
}

TEST(Reference, InputLines) {
  // Blank lines and blanks before a number are skipped; the rest of a line is
  // dropped, a second number included; CR is no blank but rides along at the
  // end of a line.
  const std::string lines[] = {
      "\n\n  \t10 20\n15abc\n.5e0,1\n1e1\n\n",
      "10\r\n15\r\n0.5\r\n10\r\n\r\n",
      "+10\n15.\n5E-1\n10\nrest of the line\n",
  };
  auto expected = Run_Program("quorvel_0100", Dialogue("10", "15", "0.5", "10")).Out;
  for (const auto& in : lines) {
    auto r = Run_Program("quorvel_0100", in);
    EXPECT_EQ(r.Out, expected) << in;
    EXPECT_EQ(r.Status, 0) << in;
  }
}

struct Failure_Case {
  const char* Input;
  const char* Out_Ends_With;
  const char* Err;
};

TEST(Reference, FailuresStopTheRun) {
  const Failure_Case cases[] = {
      {"abc\n", "==========\nEnter first price: ", "quorvel_0100: Data_Error\n"},
      {"10\n\r\n", "Enter first price: Enter last price: ", "quorvel_0100: Data_Error\n"},
      {"10\n- 5\n", "Enter last price: ", "quorvel_0100: Data_Error\n"},
      {"10\n1E39\n", "Enter last price: ", "quorvel_0100: Data_Error\n"},
      {"inf\n", "Enter first price: ", "quorvel_0100: Data_Error\n"},
      {"", "==========\nEnter first price: ", "quorvel_0100: End_Error\n"},
      {"10\n", "Enter first price: Enter last price: ", "quorvel_0100: End_Error\n"},
      {"10\n15\n0.5\n  \n\n", "Enter tax percent: ", "quorvel_0100: End_Error\n"},
      // The whole table, then the final wait meets the end of the input.
      {"10\n15\n0.5\n10\n", "       15.00             1.50               16.50\nPress ENTER to finish the program.\n",
       "quorvel_0100: End_Error\n"},
      // A last line without its line end still ends the tax percent's line.
      {"10\n15\n0.5\n10", "       15.00             1.50               16.50\nPress ENTER to finish the program.\n",
       "quorvel_0100: End_Error\n"},
  };
  for (const auto& c : cases) {
    auto r = Run_Program("quorvel_0100", c.Input);
    std::string tail = c.Out_Ends_With;
    ASSERT_GE(r.Out.size(), tail.size()) << c.Input;
    EXPECT_EQ(r.Out.substr(r.Out.size() - tail.size()), tail) << c.Input;
    EXPECT_EQ(r.Err, c.Err) << c.Input;
    EXPECT_EQ(r.Status, 1) << c.Input;
  }
}

TEST(Reference, OneMoreLineEndsCleanly) {
  for (const char* last : {"\n", "x", "anything\n"}) {
    auto r = Run_Program("quorvel_0100", std::string("10\n15\n0.5\n10\n") + last);
    EXPECT_EQ(r.Status, 0) << last;
    EXPECT_EQ(r.Err, "");
  }
}

TEST(Reference, ArgumentsAndEnvironmentAreIgnored) {
  const std::string in = Dialogue("10", "12", "0.3", "20");
  auto plain = Run_Program("quorvel_0100", in);
  auto with_args = Run_Program("quorvel_0100", in, {"--help", "-v", "quorvel_1111"});
  auto no_env = Run_Program("quorvel_0100", in, {"x"}, true);
  EXPECT_EQ(with_args.Out, plain.Out);
  EXPECT_EQ(no_env.Out, plain.Out);
  EXPECT_EQ(with_args.Status, 0);
  EXPECT_EQ(no_env.Status, 0);
}

// The prompt must reach standard output while the program waits for input.
TEST(Reference, PromptIsVisibleBeforeTheProgramWaits) {
  Live_Program run("quorvel_0100");
  const std::string want = Opening + "Enter first price: ";
  EXPECT_TRUE(run.Await_Output(want));
  EXPECT_TRUE(run.Await_Sleeping());
  EXPECT_EQ(run.Out(), want);
  run.Close_Input();  // end of input: the program stops with End_Error
  Program_Result r = run.Finish();
  EXPECT_EQ(r.Out, want);
  EXPECT_EQ(r.Status, 1);
}

}  // namespace
