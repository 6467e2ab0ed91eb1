// What each of the sixteen programs does differently.
#include <cstdio>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "dialogue_texts.hpp"
#include "run_program.hpp"

namespace {

// The price column of each row (the text before its first field ends).
std::vector<std::string> Prices(const std::string& out) {
  // Fills one entry per line of Table_Rows, which gives the rows without the column rule and
  // closing line; a row such as "       10.00             1.00 ..." yields "10.00". When the
  // output has no column rule, the marker text "<no column rule>" comes back as one line and gives
  // "<no", so a comparison against real prices fails instead of passing on an empty list.
  std::vector<std::string> prices;
  for (const auto& row : Lines_Of(Table_Rows(out))) {
    auto start = row.find_first_not_of(' ');
    auto end = row.find(' ', start);
    // When the row holds no space after the price, end is npos and substr takes the rest of the
    // row.
    prices.push_back(row.substr(start, end - start));
  }
  return prices;
}

// Rows per input set, for every program.
TEST(Catalogue, RowsPerInput) {
  // Inputs are the four answers in prompt order, given to Dialogue, which builds the whole input
  // text.
  struct Case {
    const char* Inputs[4];
    std::map<std::string, int> Rows;  // by last four digits; unnamed programs: Default
    int Default;
  };
  const Case cases[] = {
      {{"10", "15", "0.5", "10"}, {{"1101", 10}, {"0011", 6}}, 11},
      {{"10", "12", "0.3", "20"}, {{"1000", 8}, {"1111", 8}, {"0011", 6}}, 7},
      {{"0", "1", "0.1", "20"},
       {{"1000", 11}, {"1111", 11}, {"1010", 11}, {"1011", 11}, {"0110", 11}, {"1100", 11}, {"0011", 0}},
       10},
      {{"5", "5", "0.01", "20"}, {{"1101", 0}, {"0011", 0}}, 1},
  };
  for (const auto& c : cases) {
    std::string in = Dialogue(c.Inputs[0], c.Inputs[1], c.Inputs[2], c.Inputs[3]);
    for (const auto& program : All_Programs) {
      auto r = Run_Program(program, in);
      // "quorvel_" is eight characters, so substr(8) leaves the four digits, e.g. "quorvel_1101"
      // gives "1101", the key of Rows.
      auto it = c.Rows.find(program.substr(8));
      int want = it == c.Rows.end() ? c.Default : it->second;
      // Table_Rows gives an empty string when nothing lies between the rule and the closing line,
      // and Lines_Of of an empty string is an empty vector, so the expected zero rows compare as
      // 0.
      EXPECT_EQ(static_cast<int>(Lines_Of(Table_Rows(r.Out)).size()), want) << program << " " << c.Inputs[0];
      EXPECT_EQ(r.Out.substr(0, Opening.size()), Opening) << program;
      EXPECT_NE(r.Out.find(Table_Top), std::string::npos) << program;
      // Closing must be the very last text written; in the second case the typed last price equals
      // the first, and a default of 1 row means one row is still printed.
      EXPECT_EQ(r.Out.substr(r.Out.size() - Closing.size()), Closing) << program;
      EXPECT_EQ(r.Status, 0) << program;
    }
  }
}

// One invalid input at its prompt, then valid ones: what each program does.
TEST(Catalogue, InvalidInputs) {
  // Error_And_Ask is the ERROR line plus a second prompt; Ask_Silently re-asks with no ERROR line;
  // Error_Then_Unchecked is the ERROR line once, after which the next value is taken whatever it
  // is; Accepted means the invalid value is taken at once.
  enum Outcome { Error_And_Ask, Own_Error_And_Ask, Ask_Silently, Error_Then_Unchecked, Accepted };
  struct Case {
    int Input;
    const char* Value;
    std::map<std::string, Outcome> Outcomes;  // by last four digits; others: Error_And_Ask
  };
  const Case cases[] = {
      {0, "-1", {{"1100", Ask_Silently}, {"0010", Error_Then_Unchecked}, {"0000", Accepted}, {"0011", Accepted}}},
      {2,
       "0",
       {{"1001", Ask_Silently},
        {"1100", Ask_Silently},
        {"0010", Error_Then_Unchecked},
        {"0000", Accepted},
        {"0001", Accepted},
        {"0011", Accepted}}},
      {2,
       "0.005",
       {{"1100", Ask_Silently},
        {"0000", Accepted},
        {"0001", Accepted},
        {"0010", Accepted},
        {"0011", Accepted},
        {"1001", Accepted}}},
      {3,
       "150",
       {{"1100", Ask_Silently},
        {"0010", Error_Then_Unchecked},
        {"0000", Accepted},
        {"0011", Accepted},
        {"0111", Accepted},
        {"1110", Accepted}}},
      {3,
       "-5",
       {{"1100", Ask_Silently},
        {"0010", Error_Then_Unchecked},
        {"0111", Own_Error_And_Ask},
        {"0000", Accepted},
        {"0011", Accepted},
        {"1110", Accepted}}},
  };
  // Index i of prompts and good belongs to the same answer as Case::Input; with good values 1, 2,
  // 1, 10 every program gives a normal table.
  const char* prompts[] = {"Enter first price: ", "Enter last price: ", "Enter stride: ", "Enter tax percent: "};
  const char* good[] = {"1", "2", "1", "10"};
  for (const auto& c : cases) {
    // The invalid value, then a second value that every test accepts.
    std::string in;
    // For Input 2 and "0" this builds "1\n2\n0\n1\n10\n" and then the final empty line for the
    // closing ENTER.
    for (int i = 0; i < 4; ++i) {
      if (i == c.Input) in += std::string(c.Value) + "\n";
      in += std::string(good[i]) + "\n";
    }
    in += "\n";
    for (const auto& program : All_Programs) {
      auto it = c.Outcomes.find(program.substr(8));
      Outcome want = it == c.Outcomes.end() ? Error_And_Ask : it->second;
      auto r = Run_Program(program, in);
      std::string prompt = prompts[c.Input];
      std::size_t asked = 0;
      // Counts every occurrence of the prompt, searching again one character after each hit, so
      // "Enter stride: Enter stride: " counts as 2.
      for (auto pos = r.Out.find(prompt); pos != std::string::npos; pos = r.Out.find(prompt, pos + 1)) ++asked;
      bool error_line = r.Out.find("ERROR: ") != std::string::npos;
      // An accepted value shifts every later answer one place, so the exit status is not checked
      // here; only the prompt count and the absence of any ERROR line are.
      if (want == Accepted) {
        // The good value meant for the prompt is taken by the next one, or
        // ends up as the rest of the input: either way one prompt only.
        EXPECT_EQ(asked, 1u) << program << " " << c.Value;
        EXPECT_FALSE(error_line) << program << " " << c.Value;
        continue;
      }
      EXPECT_EQ(asked, 2u) << program << " " << c.Value;
      EXPECT_EQ(error_line, want != Ask_Silently) << program << " " << c.Value;
      EXPECT_EQ(r.Status, 0) << program << " " << c.Value;
      if (want == Ask_Silently) continue;
      // The error text must follow its prompt directly in the output, as it appears without a line
      // end before it.
      const std::string& error = want == Own_Error_And_Ask ? Tax_Negative_Error : Input_Errors[c.Input];
      EXPECT_NE(r.Out.find(prompt + error), std::string::npos) << program << " " << c.Value;
    }
  }
}

TEST(Checks, RetryOnceTranscript) {
  // Each answer first gets a refused value and then a second bad one, which is taken unchecked:
  // first 5, last 2, stride -1, tax 200. The last price below the first leaves the table empty, so
  // Table_Top is followed straight by Closing.
  auto r = Run_Program("quorvel_0010", "-5\n5\n3\n2\n0\n-1\n150\n200\n\n");
  EXPECT_EQ(r.Out, Opening +
                       "Enter first price: ERROR: First price must be at least 0 (zero) SEK\n"
                       "Enter first price: Enter last price: ERROR: Last price must be at least as large as first "
                       "price\n"
                       "Enter last price: Enter stride: ERROR: Stride must be at least 0.01\n"
                       "Enter stride: Enter tax percent: ERROR: Tax percentage must be in interval [0, 100]\n"
                       "Enter tax percent: " +
                       Table_Top + Closing);
  EXPECT_EQ(r.Status, 0);
  // A second refused value is taken: one error line only, and rows from -3.
  r = Run_Program("quorvel_0010", "-5\n-3\n-2\n1\n10\n\n");
  EXPECT_EQ(Prices(r.Out), (std::vector<std::string>{"-3.00", "-2.00"}));
  // find and rfind agree only when "ERROR" occurs at most once.
  EXPECT_EQ(r.Out.find("ERROR"), r.Out.rfind("ERROR"));
}

TEST(Checks, QuietZeroStride) {
  // A stride of -1 gets the ERROR line, 0 is re-asked without one, and 0.5 is taken, giving rows
  // 1.00, 1.50 and 2.00.
  auto r = Run_Program("quorvel_1001", "1\n2\n-1\n0\n0.5\n10\n\n");
  EXPECT_NE(r.Out.find("Enter stride: ERROR: Stride must be at least 0.01\n"
                       "Enter stride: Enter stride: Enter tax percent: \n"),
            std::string::npos);
  EXPECT_EQ(Prices(r.Out), (std::vector<std::string>{"1.00", "1.50", "2.00"}));
}

TEST(Checks, UncheckedValuesReachTheTable) {
  // No checks: -1 above -5 gives no rows; a zero or negative stride one row.
  const struct {
    const char* Program;
    const char* Inputs[4];
    std::vector<std::string> Prices;
  } unchecked[] = {
      {"quorvel_0000", {"-1", "-5", "0", "150"}, {}},
      {"quorvel_0000", {"1", "5", "0", "10"}, {"1.00"}},
      {"quorvel_0000", {"1", "5", "-1", "10"}, {"1.00"}},
      {"quorvel_0001", {"1", "5", "0", "10"}, {"1.00"}},
  };
  for (const auto& c : unchecked) {
    EXPECT_EQ(Prices(Run_Program(c.Program, Dialogue(c.Inputs[0], c.Inputs[1], c.Inputs[2], c.Inputs[3])).Out),
              c.Prices)
        << c.Program << " " << c.Inputs[0] << " " << c.Inputs[1] << " " << c.Inputs[2];
  }
  // Any tax percent, a negative one too.
  EXPECT_EQ(Table_Rows(Run_Program("quorvel_1110", Dialogue("10", "10", "1", "-5")).Out),
            "       10.00            -0.50                9.50\n");
  // 150 percent of 10.00 is 15.00, so the total is 25.00; with -5 percent above, the tax is -0.50
  // and the total 9.50.
  EXPECT_EQ(Table_Rows(Run_Program("quorvel_0111", Dialogue("10", "10", "1", "150")).Out),
            "       10.00            15.00               25.00\n");
  // A negative tax on a zero price is minus zero.
  EXPECT_EQ(Table_Rows(Run_Program("quorvel_1110", Dialogue("0", "0", "1", "-5")).Out),
            "        0.00            -0.00                0.00\n");
  // Silent re-asking puts the prompts of one input side by side.
  auto r = Run_Program("quorvel_1100", "-1\n1\n0.5\n2\n0.005\n1\n101\n10\n\n");
  // Every first answer is refused silently: -1 as a first price, 0.5 as a last price below 1,
  // 0.005 as a stride, 101 as a tax percent. The second answers give rows 1.00 and 2.00 at 10
  // percent.
  EXPECT_EQ(r.Out, Opening +
                       "Enter first price: Enter first price: Enter last price: Enter last price: Enter stride: "
                       "Enter stride: Enter tax percent: Enter tax percent: " +
                       Table_Top +
                       "        1.00             0.10                1.10\n"
                       "        2.00             0.20                2.20\n" +
                       Closing);
}

// The prices from first to last in steps of 0.5, as the rows write them.
std::vector<std::string> Half_Steps(double first, double last) {
  std::vector<std::string> prices;
  // 0.5 and the small whole prices used here are exact in binary, so adding 0.5 does not drift;
  // Half_Steps(10, 14.5) gives ten prices, 10.00 to 14.50.
  for (double p = first; p <= last; p += 0.5) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", p);
    prices.emplace_back(text);
  }
  return prices;
}

// The row forms, by program, on the same inputs.
TEST(Row_Stepping, CountsAndPrices) {
  // Inclusive is 0100, Exclusive 1101, Floor both 1010 and 1011, Round both 1000 and 1111, as the
  // loop below checks them.
  struct Case {
    const char* Inputs[4];
    std::vector<std::string> Inclusive, Exclusive, Floor, Round;
  };
  // 10 to 11 by 0.6 is a quotient of about 1.67, and the Round lists expect a row past the last
  // price (11.20) where the others stop at 10.60; 0 to 2.5 by 1 likewise gives 3.00 only in Round.
  const Case cases[] = {
      {{"10", "15", "0.5", "10"}, Half_Steps(10, 15), Half_Steps(10, 14.5), Half_Steps(10, 15), Half_Steps(10, 15)},
      {{"5", "5", "0.5", "10"}, {"5.00"}, {}, {"5.00"}, {"5.00"}},
      {{"10", "11", "0.6", "20"},
       {"10.00", "10.60"},
       {"10.00", "10.60"},
       {"10.00", "10.60"},
       {"10.00", "10.60", "11.20"}},
      {{"1", "2", "0.4", "0"},
       {"1.00", "1.40", "1.80"},
       {"1.00", "1.40", "1.80"},
       {"1.00", "1.40", "1.80"},
       {"1.00", "1.40", "1.80"}},
      {{"0", "2.5", "1", "0"},
       {"0.00", "1.00", "2.00"},
       {"0.00", "1.00", "2.00"},
       {"0.00", "1.00", "2.00"},
       {"0.00", "1.00", "2.00", "3.00"}},
      {{"10", "11", "1.5", "0"}, {"10.00"}, {"10.00"}, {"10.00"}, {"10.00", "11.50"}},
      {{"0", "0.3", "0.1", "20"},
       {"0.00", "0.10", "0.20", "0.30"},
       {"0.00", "0.10", "0.20"},
       {"0.00", "0.10", "0.20", "0.30"},
       {"0.00", "0.10", "0.20", "0.30"}},
  };
  for (const auto& c : cases) {
    std::string in = Dialogue(c.Inputs[0], c.Inputs[1], c.Inputs[2], c.Inputs[3]);
    EXPECT_EQ(Prices(Run_Program("quorvel_0100", in).Out), c.Inclusive) << in;
    EXPECT_EQ(Prices(Run_Program("quorvel_1101", in).Out), c.Exclusive) << in;
    EXPECT_EQ(Prices(Run_Program("quorvel_1010", in).Out), c.Floor) << in;
    EXPECT_EQ(Prices(Run_Program("quorvel_1011", in).Out), c.Floor) << in;
    EXPECT_EQ(Prices(Run_Program("quorvel_1000", in).Out), c.Round) << in;
    EXPECT_EQ(Prices(Run_Program("quorvel_1111", in).Out), c.Round) << in;
  }
}

TEST(Row_Stepping, AccumulatedAndMultipliedPricesDrift) {
  // 100000 to 100001 by 0.1 is ten strides, so the counted forms give eleven rows.
  std::string in = Dialogue("100000", "100001", "0.1", "0");
  const std::vector<std::string> accumulated = {"100000.00", "100000.10", "100000.20", "100000.30",
                                                "100000.41", "100000.51", "100000.61", "100000.71",
                                                "100000.81", "100000.91", "100001.02"};
  const std::vector<std::string> multiplied = {"100000.00", "100000.10", "100000.20", "100000.30",
                                               "100000.40", "100000.50", "100000.60", "100000.70",
                                               "100000.80", "100000.90", "100001.00"};
  // The accumulating forms gain a cent by the fifth row (100000.41) and end at 100001.02, where
  // the multiplying forms stay on every tenth.
  for (const char* p : {"quorvel_1000", "quorvel_1011"}) EXPECT_EQ(Prices(Run_Program(p, in).Out), accumulated) << p;
  for (const char* p : {"quorvel_1111", "quorvel_1010"}) EXPECT_EQ(Prices(Run_Program(p, in).Out), multiplied) << p;
  // The first ten accumulated prices: 0100 and 1101 stop before 100001 here.
  std::vector<std::string> ten(accumulated.begin(), accumulated.end() - 1);
  EXPECT_EQ(Prices(Run_Program("quorvel_0100", in).Out), ten);
  EXPECT_EQ(Prices(Run_Program("quorvel_1101", in).Out), ten);

  // A stride too small to move the price: 101 rows in every counted form.
  in = Dialogue("262144", "262145", "0.01", "0");
  for (const char* p : {"quorvel_1000", "quorvel_1011"}) {
    EXPECT_EQ(Prices(Run_Program(p, in).Out), std::vector<std::string>(101, "262144.00")) << p;
  }
  for (const char* p : {"quorvel_1111", "quorvel_1010"}) {
    auto prices = Prices(Run_Program(p, in).Out);
    ASSERT_EQ(prices.size(), 101u) << p;
    EXPECT_EQ(std::vector<std::string>(prices.begin(), prices.begin() + 6),
              (std::vector<std::string>{"262144.00", "262144.00", "262144.03", "262144.03", "262144.03", "262144.06"}));
    EXPECT_EQ(std::vector<std::string>(prices.end() - 3, prices.end()),
              (std::vector<std::string>{"262144.97", "262145.00", "262145.00"}));
  }
  for (const char* p : {"quorvel_0100", "quorvel_1101"}) EXPECT_EQ(Prices(Run_Program(p, in).Out).size(), 1u) << p;

  // The eighth row of the Round forms, and the eleventh of 0, 1, 0.1.
  EXPECT_EQ(Lines_Of(Table_Rows(Run_Program("quorvel_1111", Dialogue("10", "12", "0.3", "20")).Out)).back(),
            "       12.10             2.42               14.52");
  EXPECT_EQ(Lines_Of(Table_Rows(Run_Program("quorvel_1010", Dialogue("0", "1", "0.1", "20")).Out)).back(),
            "        1.00             0.20                1.20");
  // Minus zero as the first price: the multiplying forms add +0 to it.
  EXPECT_EQ(Prices(Run_Program("quorvel_1111", Dialogue("-0", "0", "1", "0")).Out), std::vector<std::string>{"0.00"});
  // The accumulating form writes the first price as read, so its sign stays and the row shows
  // -0.00.
  EXPECT_EQ(Prices(Run_Program("quorvel_1000", Dialogue("-0", "0", "1", "0")).Out), std::vector<std::string>{"-0.00"});
}

TEST(Cents, Rows) {
  std::string in = Dialogue("0", "1", "0.1", "25");
  // At 25 percent, 0.70 gives 0.175 and 0.90 gives 0.225; 0110 writes these halves up as 0.18 and
  // 0.23.
  EXPECT_EQ(Table_Rows(Run_Program("quorvel_0110", in).Out),
            "        0.00             0.00                0.00\n"
            "        0.10             0.03                0.13\n"
            "        0.20             0.05                0.25\n"
            "        0.30             0.08                0.38\n"
            "        0.40             0.10                0.50\n"
            "        0.50             0.13                0.63\n"
            "        0.60             0.15                0.75\n"
            "        0.70             0.18                0.88\n"
            "        0.80             0.20                1.00\n"
            "        0.90             0.23                1.13\n"
            "        1.00             0.25                1.25\n");
  // 1100 writes the same halves as 0.17 and 0.22, yet 0.125 as 0.13 and the totals as 0.88 and
  // 1.13 like 0110; index 7 is 0.70, as row 0 is 0.00.
  auto rows_1100 = Lines_Of(Table_Rows(Run_Program("quorvel_1100", in).Out));
  ASSERT_EQ(rows_1100.size(), 11u);
  EXPECT_EQ(rows_1100[7], "        0.70             0.17                0.88");
  EXPECT_EQ(rows_1100[9], "        0.90             0.22                1.13");
  EXPECT_EQ(rows_1100[5], "        0.50             0.13                0.63");

  struct One_Row {
    const char* Inputs[4];
    const char* Row_0110;
    const char* Row_1100;
  };
  // In the 0.001 case both prices come to zero hundredths, so one row of zeros is written though
  // the typed first price is above the last.
  const One_Row cases[] = {
      {{"0.7", "0.7", "0.01", "25"},
       "        0.70             0.18                0.88\n",
       "        0.70             0.17                0.88\n"},
      // The 64-bit quotient, not the single price, goes into the sum.
      {{"0.58", "0.58", "0.01", "25"},
       "        0.58             0.15                0.73\n",
       "        0.58             0.14                0.73\n"},
      // 0.53 is 52 hundredths; so is a last price of 0.52.
      {{"0.53", "0.53", "0.01", "25"},
       "        0.52             0.13                0.65\n",
       "        0.52             0.13                0.65\n"},
      {{"0.53", "0.52", "0.01", "0"},
       "        0.52             0.00                0.52\n",
       "        0.52             0.00                0.52\n"},
      {{"1", "1", "0.01", "12.5"},
       "        1.00             0.13                1.13\n",
       "        1.00             0.13                1.13\n"},
      // A fraction held below 0.06 pulls the half down.
      {{"0.25", "0.25", "0.01", "6"},
       "        0.25             0.01                0.26\n",
       "        0.25             0.01                0.26\n"},
      {{"0.001", "0", "0.01", "10"},
       "        0.00             0.00                0.00\n",
       "        0.00             0.00                0.00\n"},
  };
  for (const auto& c : cases) {
    std::string text = Dialogue(c.Inputs[0], c.Inputs[1], c.Inputs[2], c.Inputs[3]);
    EXPECT_EQ(Table_Rows(Run_Program("quorvel_0110", text).Out), c.Row_0110) << text;
    EXPECT_EQ(Table_Rows(Run_Program("quorvel_1100", text).Out), c.Row_1100) << text;
  }
  // 0100 writes 0.145 as 0.14 and the total as 0.72, where both cents forms above give 0.73.
  EXPECT_EQ(Table_Rows(Run_Program("quorvel_0100", Dialogue("0.58", "0.58", "0.01", "25")).Out),
            "        0.58             0.14                0.72\n");
}

TEST(Cents, ExactProductOfTheTax) {
  // Two whole prices by 0.01 would be 201 rows; 257 are expected, starting at 13123511.04 rather
  // than .00.
  auto rows = Lines_Of(Table_Rows(Run_Program("quorvel_0110", Dialogue("13123511", "13123513", "0.01", "6")).Out));
  ASSERT_EQ(rows.size(), 257u);
  // The first twelve characters are the price column, with its leading space.
  EXPECT_EQ(rows.front().substr(0, 12), " 13123511.04");
  EXPECT_EQ(rows.back().substr(0, 12), " 13123513.60");
  // Row index 17, the eighteenth; its total is the sum of the two columns shown: 13123511.21 +
  // 787410.65 = 13910921.86.
  EXPECT_EQ(rows[17], " 13123511.21        787410.65         13910921.86");
}

TEST(Cents, HundredthsTests) {
  // Refused strides and first prices, each followed by a good one.
  for (const char* stride : {"0.005", "0.009999999"}) {
    auto r = Run_Program("quorvel_0110", std::string("1\n2\n") + stride + "\n1\n10\n\n");
    EXPECT_NE(r.Out.find("Enter stride: ERROR: Stride must be at least 0.01\nEnter stride: "), std::string::npos);
  }
  // With first and last price both 1 and no error expected, 0.0099999999 passes the stride check
  // where 0.009999999 above does not.
  auto r = Run_Program("quorvel_0110", "1\n1\n0.0099999999\n10\n\n");
  EXPECT_EQ(r.Out.find("ERROR"), std::string::npos);
  r = Run_Program("quorvel_0110", "-0.001\n1\n1\n1\n10\n\n");
  EXPECT_NE(r.Out.find("Enter first price: ERROR: First price must be at least 0 (zero) SEK\n"), std::string::npos);
  // Past 32 bits of hundredths the sums are held wider, not wrapped.
  r = Run_Program("quorvel_0110", Dialogue("21474834", "21474834", "1", "100"));
  EXPECT_EQ(Table_Rows(r.Out), " 21474833.92      21474833.92         42949667.84\n");
  // A stride of 3 is past the whole range, so one row only.
  r = Run_Program("quorvel_0110", Dialogue("21474834", "21474834", "3", "0"));
  EXPECT_EQ(Table_Rows(r.Out), " 21474833.92             0.00         21474833.92\n");
  EXPECT_EQ(r.Status, 0);
}

TEST(Layouts, PaddedRows) {
  // Row widths follow the numbers: the 100.00 row is two characters longer than the 99.00 row,
  // since two of its columns gain a digit.
  auto r = Run_Program("quorvel_0101", Dialogue("99", "101", "1", "10"));
  EXPECT_EQ(Table_Rows(r.Out),
            "       99.00             9.90             108.90\n"
            "       100.00             10.00             110.00\n"
            "       101.00             10.10             111.10\n");
  r = Run_Program("quorvel_0101", Dialogue("10", "15", "0.5", "10"));
  auto rows = Lines_Of(Table_Rows(r.Out));
  ASSERT_EQ(rows.size(), 11u);
  // With prices of two digits before the point every row is 47 characters.
  for (const auto& row : rows) EXPECT_EQ(row.size(), 47u);
  EXPECT_EQ(rows.front(), "       10.00             1.00             11.00");
  EXPECT_EQ(rows.back(), "       15.00             1.50             16.50");
  r = Run_Program("quorvel_0101", Dialogue("0", "0.2", "0.1", "20"));
  EXPECT_EQ(Lines_Of(Table_Rows(r.Out)).front(), "        0.00             0.00              0.00");
  r = Run_Program("quorvel_0101", Dialogue("1000", "1000", "1", "10"));
  EXPECT_EQ(Table_Rows(r.Out), "       1000.00             100.00             1100.00\n");
}

TEST(Layouts, CannedTable) {
  const std::string set_1 =
      "       10.00             1.00               11.00\n"
      "       10.50             1.05               11.55\n"
      "       11.00             1.10               12.10\n"
      "       .                 .                  .\n"
      "       .                 .                  .\n"
      "       15.00             1.50               16.50\n";
  const std::string set_2 =
      "       10.00             2.00               12.00\n"
      "       10.30             2.06               12.36\n"
      "       10.60             2.12               12.72\n"
      "       .                 .                  .\n"
      "       .                 .                  .\n"
      "       11.80             2.36               14.16\n";
  struct Case {
    const char* Inputs[4];
    const std::string* Lines;
  };
  // An empty expected table: Table_Top is then followed directly by Closing.
  const std::string none;
  // Other spellings of the same values ("1E1", ".5") give the same canned lines, as do 0.30000001
  // and 10.0000001; 10.000001 as a first price, a changed tax, reversed or negative prices give no
  // lines.
  const Case cases[] = {
      {{"10", "15", "0.5", "10"}, &set_1}, {{"1E1", "15.0", ".5", "10.0000001"}, &set_1},
      {{"10", "12", "0.3", "20"}, &set_2}, {{"10", "12", "0.30000001", "20"}, &set_2},
      {{"10", "15", "0.5", "20"}, &none},  {{"10", "12", "0.3", "10"}, &none},
      {{"10", "12", "0.5", "20"}, &none},  {{"10.000001", "15", "0.5", "10"}, &none},
      {{"15", "10", "0.5", "10"}, &none},  {{"-10", "15", "0.5", "10"}, &none},
  };
  for (const auto& c : cases) {
    auto r = Run_Program("quorvel_0011", Dialogue(c.Inputs[0], c.Inputs[1], c.Inputs[2], c.Inputs[3]));
    EXPECT_EQ(r.Out, Opening + "Enter first price: Enter last price: Enter stride: Enter tax percent: " + Table_Top +
                         *c.Lines + Closing)
        << c.Inputs[0] << " " << c.Inputs[3];
  }
}

// Every place a conversion can stop the run, with the output ending where it must.
TEST(Check_Error, Places) {
  struct Case {
    const char* Program;
    const char* Input;
    const char* Out_Ends_With;
    const char* Err;
  };
  // The four counted forms stop with the column rule as their last output, before any row; the
  // others stop right after the prompt of the value that failed to convert.
  const Case cases[] = {
      {"quorvel_1011", "0\n30000000\n0.01\n0\n\n", Rule.c_str(), "quorvel_1011: Check_Error at quorvel_1011:65\n"},
      {"quorvel_1010", "0\n30000000\n0.01\n0\n\n", Rule.c_str(), "quorvel_1010: Check_Error at quorvel_1010:66\n"},
      {"quorvel_1000", "0\n30000000\n0.01\n0\n\n", Rule.c_str(), "quorvel_1000: Check_Error at quorvel_1000:65\n"},
      {"quorvel_1111", "0\n30000000\n0.01\n0\n\n", Rule.c_str(), "quorvel_1111: Check_Error at quorvel_1111:66\n"},
      // A count that rounds to 2147483647 would not fit with its extra row.
      {"quorvel_1000", "0.75\n1073741824\n0.5\n0\n\n", Rule.c_str(), "quorvel_1000: Check_Error at quorvel_1000:65\n"},
      {"quorvel_1111", "0.25\n1073741824\n0.5\n0\n\n", Rule.c_str(), "quorvel_1111: Check_Error at quorvel_1111:66\n"},
      {"quorvel_0110", "21474835\n", "Enter first price: ", "quorvel_0110: Check_Error at quorvel_0110:29\n"},
      {"quorvel_0110", "-21474838\n", "Enter first price: ", "quorvel_0110: Check_Error at quorvel_0110:29\n"},
      {"quorvel_0110", "1\n21474836\n", "Enter last price: ", "quorvel_0110: Check_Error at quorvel_0110:39\n"},
      {"quorvel_0110", "1\n2\n1e30\n", "Enter stride: ", "quorvel_0110: Check_Error at quorvel_0110:49\n"},
      {"quorvel_1100", "21474836\n", "Enter first price: ", "quorvel_1100: Check_Error at quorvel_1100:29\n"},
      {"quorvel_1100", "1\n-1e10\n", "Enter last price: ", "quorvel_1100: Check_Error at quorvel_1100:38\n"},
      {"quorvel_1100", "1\n2\n-21474838\n", "Enter stride: ", "quorvel_1100: Check_Error at quorvel_1100:47\n"},
  };
  for (const auto& c : cases) {
    auto r = Run_Program(c.Program, c.Input);
    std::string tail = c.Out_Ends_With;
    // Asserted first so the substr below is never asked for more than the output holds.
    ASSERT_GE(r.Out.size(), tail.size()) << c.Program << " " << c.Input;
    EXPECT_EQ(r.Out.substr(r.Out.size() - tail.size()), tail) << c.Program << " " << c.Input;
    EXPECT_EQ(r.Err, c.Err) << c.Input;
    EXPECT_EQ(r.Status, 1) << c.Input;
  }
  // The largest values that still convert.
  auto r = Run_Program("quorvel_0110", Dialogue("21474834", "21474834", "0.01", "0"));
  EXPECT_EQ(r.Status, 0);
}

}  // namespace
