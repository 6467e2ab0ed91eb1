// Reading numbers and lines.
#include <cmath>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "float_bits.hpp"

namespace {

// Attach_Input takes a view, so the text is kept in a static string to stay valid after this
// returns. The next call replaces it.
float Get_From(const std::string& text) {
  static std::string held;
  held = text;
  console::Attach_Input(std::string_view(held));
  return console::Get();
}

struct Read_Case {
  const char* Line;
  float Value;
};

TEST(Get, NumberSyntax) {
  const Read_Case cases[] = {
      {"12", 12.0f},
      {"+12", 12.0f},
      {"007", 7.0f},
      {"-3.5", -3.5f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"1e3", 1000.0f},
      {"2.5E+1", 25.0f},
      {"1.5E-2", 0.015f},
      {"12abc", 12.0f},
      {"12,50", 12.0f},
      {"10 20 1 25", 10.0f},
      {"0x10", 0.0f},
      {"3.4E38", 3.4E38f},
      {"12E", 12.0f},
      {"12e+", 12.0f},
      {"12e-x", 12.0f},
      {"1_000", 1.0f},
      {"16#FF#", 16.0f},
      {"1.e1", 10.0f},
      {"  \t\n\n 42", 42.0f},
      {"0.3", 0.3f},
      {"1e-45", 1e-45f},
      {"-1e-50", -0.0f},
      {"1e-99999999999999999999", 0.0f},
      {"0e99999999999999999999", 0.0f},
      {"340282346638528859811704183484516925440", 3.4028234663852886e38f},
      {"100.000001", 100.0f},
      {"0.0099999999", 0.01f},
      // Rounded up across a power of two: the carry makes a new exponent.
      {"0.99999999", 1.0f},
      {"1.999999999", 2.0f},
  };
  // The bits are compared, so -0.0 from "-1e-50" is told apart from 0.0, and every last-bit
  // rounding counts.
  for (const auto& c : cases) {
    float v = Get_From(c.Line);
    EXPECT_EQ(Bits(v), Bits(c.Value)) << c.Line << " read as " << v;
  }
}

// Data_Error covers text that starts no number, or a value too large for float. "\r" and "\f1"
// give Data_Error, not End_Error, so these are not skipped as blanks. End_Error covers input
// holding only spaces, tabs and line ends.
TEST(Get, FailuresAndWhatTheyAre) {
  for (const char* bad : {"abc", "-", "+", ".", "-.", "- 5", "E5", "inf", "nan", "\r", "\f1", "1E39",
                          "1e99999999999999999999", "340282356779733661637539395458142568448"}) {
    EXPECT_THROW(Get_From(bad), console::Data_Error) << bad;
  }
  for (const char* none : {"", "   ", "\n\n\t\n"})
    EXPECT_THROW(Get_From(none), console::End_Error) << '"' << none << '"';
}

// Get stops at the 'a'. Skip_Line then drops "abc" and its line end, and the next Get reads 7.
TEST(Get, LeavesTheNextCharacterUnread) {
  console::Attach_Input(std::string_view("12abc\n7\n"));
  EXPECT_EQ(console::Get(), 12.0f);
  console::Skip_Line();
  EXPECT_EQ(console::Get(), 7.0f);
  console::Skip_Line();  // the line end right after the 7
  EXPECT_THROW(console::Skip_Line(), console::End_Error);
}

// Text left without a line end counts as one line at the end of input. Empty input ends at once.
TEST(Skip_Line, EndOfInputEndsAnOpenLineOnce) {
  console::Attach_Input(std::string_view("10"));
  EXPECT_EQ(console::Get(), 10.0f);
  console::Skip_Line();
  EXPECT_THROW(console::Skip_Line(), console::End_Error);

  console::Attach_Input(std::string_view("x"));
  console::Skip_Line();
  EXPECT_THROW(console::Skip_Line(), console::End_Error);

  console::Attach_Input(std::string_view(""));
  EXPECT_THROW(console::Skip_Line(), console::End_Error);

  console::Attach_Input(std::string_view("\n\n"));
  console::Skip_Line();
  console::Skip_Line();
  EXPECT_THROW(console::Skip_Line(), console::End_Error);
}

// The mantissa is 10^-200001 and the exponent is 200005, so the value is 10^4.
TEST(Get, ReadsFromAFileDescriptorAcrossBufferRefills) {
  // A number far longer than the input buffer, split over many reads.
  std::string text = "0." + std::string(200000, '0') + "1e200005 7\n8\n";
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fflush(f);
  rewind(f);
  console::Attach_Input(fileno(f));
  EXPECT_EQ(console::Get(), 1e4f);
  console::Skip_Line();
  EXPECT_EQ(console::Get(), 8.0f);
  console::Skip_Line();
  // Once "8" and its line end are consumed, nothing but the end of input is left.
  EXPECT_THROW(console::Get(), console::End_Error);
  fclose(f);
  // Puts input back on descriptor 0, standard input.
  console::Attach_Input(0);
}

}  // namespace
