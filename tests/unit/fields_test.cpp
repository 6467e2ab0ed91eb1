// Numbers in fixed-width fields.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "captured_output.hpp"
#include "console/console.hpp"

namespace {

std::string Real(float v, int fore) {
  char buf[128];
  return std::string(buf, console::Format_Real(buf, v, fore, 2));
}

std::string Integer(std::int64_t v, int width) {
  char buf[64];
  return std::string(buf, console::Format_Integer(buf, v, width));
}

// An independent writer: the C library's exact expansion of the value,
// rounded at the second decimal by hand, halves away from zero.
std::string Slow_Real(float v, int fore) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.200f", static_cast<double>(std::fabs(v)));
  std::string s = buf;
  auto point = s.find('.');
  std::string whole = s.substr(0, point);
  std::string frac = s.substr(point + 1, 2);
  // The expansion is exact, so a third decimal of 5 or more means at least half a hundredth
  // remains. For 0.125 the digits are 0, 12 and 5, so it rounds up to 0.13.
  bool up = s[point + 3] >= '5';
  if (up) {
    std::string digits = whole + frac;
    // The carry runs through trailing nines. For whole 9 and frac 99, the digits 999 become 000
    // and then a 1 is put in front, giving 1000. That splits back into 10 and 00.
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i];
    }
    whole = digits.substr(0, digits.size() - 2);
    frac = digits.substr(digits.size() - 2);
  }
  // The sign comes from signbit, so -0.0 and values like -0.004 that round to zero still print as
  // -0.00.
  std::string text = (std::signbit(v) ? "-" : "") + whole;
  // Pads only up to Fore. A wider number is never cut, as the FLT_MAX case needs.
  if (static_cast<int>(text.size()) < fore) text.insert(0, static_cast<std::size_t>(fore) - text.size(), ' ');
  return text + "." + frac;
}

struct Field_Case {
  float Value;
  int Fore;
  const char* Text;
};

TEST(Put_Real, FieldsAndRounding) {
  const Field_Case cases[] = {
      {10.0f, 9, "       10.00"},
      {0.5f, 9, "        0.50"},
      {9.999f, 9, "       10.00"},
      {9.995f, 9, "        9.99"},
      {99.995f, 9, "      100.00"},
      {2.675f, 9, "        2.67"},
      {123456.78f, 9, "   123456.78"},
      {1234567890.0f, 9, "1234567936.00"},
      {-0.004f, 9, "       -0.00"},
      {-5.0f, 9, "       -5.00"},
      {1.0f, 14, "             1.00"},
      {-0.25f, 14, "            -0.25"},
      {11.0f, 17, "               11.00"},
      {5.0f, 2, " 5.00"},
      {100.0f, 2, "100.00"},
      {0.5f, 1, "0.50"},
      {-0.5f, 1, "-0.50"},
      // Exact halves go away from zero; minus zero keeps its sign.
      {0.125f, 9, "        0.13"},
      {2.375f, 9, "        2.38"},
      {-0.125f, 9, "       -0.13"},
      {-0.0f, 9, "       -0.00"},
      {0.0f, 9, "        0.00"},
      {std::numeric_limits<float>::infinity(), 9, "         Inf"},
      {-std::numeric_limits<float>::infinity(), 17, "                -Inf"},
      {std::numeric_limits<float>::quiet_NaN(), 14, "              NaN"},
      {FLT_MAX, 9, "340282346638528859811704183484516925440.00"},
      {-FLT_MAX, 17, "-340282346638528859811704183484516925440.00"},
      {std::numeric_limits<float>::denorm_min(), 9, "        0.00"},
      {16777216.0f, 9, " 16777216.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(Real(c.Value, c.Fore), c.Text) << c.Value;
}

TEST(Put_Real, AgreesWithAnExactExpansionOnEveryKindOfFloat) {
  std::mt19937 rng(7);
  for (int i = 0; i < 300000; ++i) {
    std::uint32_t b = rng();
    // The mask keeps the sign and fraction and sets the biased exponent to 100..159, which gives
    // magnitudes from 2^-27 to below 2^33.
    if (i % 3 == 0) b = (b & 0x807FFFFF) | ((100 + rng() % 60) << 23);  // mostly values near the cents
    float v;
    std::memcpy(&v, &b, sizeof v);
    // Slow_Real needs a decimal point in the snprintf text, and infinities and NaN print none.
    if (!std::isfinite(v)) continue;
    int fore = static_cast<int>(rng() % 18);
    ASSERT_EQ(Real(v, fore), Slow_Real(v, fore)) << b;
  }
  // Exact halves at the second decimal: n + 1/8, 3/8, 5/8, 7/8.
  for (int n = 0; n < (1 << 21); n += 7) {
    for (int j : {1, 3, 5, 7}) {
      float v = static_cast<float>(8 * n + j) / 8.0f;
      ASSERT_EQ(Real(v, 9), Slow_Real(v, 9)) << v;
      ASSERT_EQ(Real(-v, 9), Slow_Real(-v, 9)) << v;
    }
  }
}

TEST(Put_Integer, Fields) {
  const struct {
    std::int64_t Value;
    int Width;
    const char* Text;
  } cases[] = {
      {10, 9, "       10"},
      {1, 14, "             1"},
      {11, 17, "               11"},
      {5, 0, "5"},
      {0, 0, "0"},
      {-5, 0, "-5"},
      {1234567890, 9, "1234567890"},
      {-2147483648LL, 9, "-2147483648"},
      {4294966784LL, 9, "4294966784"},
      {INT64_MIN, 0, "-9223372036854775808"},
  };
  for (const auto& c : cases) EXPECT_EQ(Integer(c.Value, c.Width), c.Text) << c.Value;
}

TEST(Output, BufferedTextReachesTheSinkInOrder) {
  std::string sink = Output_Of([] {
    console::Put("ab");
    console::Put('c');
    console::New_Line();
    console::Put_Line(std::string(200000, 'x'));
    // Reserve gives room for the field, and Commit takes what Format_Real returns. With Fore 30,
    // the units 1 fill 30 columns, so the field is 29 spaces followed by 1.50.
    char* p = console::Reserve(30 + console::Real_Field_Extra);
    console::Commit(console::Format_Real(p, 1.5f, 30, 2));
    // The 20 covers the longest 64-bit integer, -9223372036854775808. With width 25, -7 takes 23
    // spaces of padding.
    p = console::Reserve(25 + 20);
    console::Commit(console::Format_Integer(p, -7, 25));
  });
  EXPECT_EQ(sink,
            "abc\n" + std::string(200000, 'x') + "\n" + std::string(29, ' ') + "1.50" + std::string(23, ' ') + "-7");
}

}  // namespace
