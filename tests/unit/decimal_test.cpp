// Decimal to single precision: correctly rounded for any length, compared
// with the C library's own exact conversion.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "float_bits.hpp"

namespace {

float Read(const std::string& text) {
  console::Attach_Input(std::string_view(text));
  return console::Get();
}

// The exact decimal expansion of m x 2^e (m > 0), as digits and a point.
std::string Exact_Decimal(std::uint64_t m, int e) {
  // Digits of an integer, least significant first.
  std::vector<int> d;
  for (std::uint64_t v = m; v != 0; v /= 10) d.push_back(static_cast<int>(v % 10));
  auto multiply = [&d](int k) {
    int carry = 0;
    for (int& x : d) {
      int t = x * k + carry;
      x = t % 10;
      carry = t / 10;
    }
    while (carry != 0) {
      d.push_back(carry % 10);
      carry /= 10;
    }
  };
  int decimals = 0;
  if (e >= 0) {
    for (int i = 0; i < e; ++i) multiply(2);
  } else {
    for (int i = 0; i < -e; ++i) multiply(5);  // m x 5^k / 10^k
    decimals = -e;
  }
  while (static_cast<int>(d.size()) <= decimals) d.push_back(0);
  std::string s;
  for (int i = static_cast<int>(d.size()) - 1; i >= 0; --i) {
    s += static_cast<char>('0' + d[i]);
    if (i == decimals && decimals > 0) s += '.';
  }
  return s;
}

// The midpoint between a positive finite float and the next one up.
std::string Midpoint_Above(float f) {
  std::uint32_t b = Bits(f);
  if (b == 0x7F7FFFFF) return Exact_Decimal(2 * 0xFFFFFF + 1, 103);
  int biased = static_cast<int>(b >> 23);
  std::uint64_t m = b & 0x7FFFFF;
  if (biased != 0) m |= 0x800000;
  int e = (biased != 0 ? biased : 1) - 150;
  return Exact_Decimal(2 * m + 1, e - 1);
}

TEST(Decimal, TiesAndNearTiesDecidedFarToTheRight) {
  std::mt19937 rng(12345);
  std::vector<std::uint32_t> patterns = {1,        2,          3,          0x7FFFFF,   0x800000,
                                         0x800001, 0x3F800000, 0x4B7FFFFF, 0x4B800000, 0x7F7FFFFE};
  for (int i = 0; i < 300; ++i) patterns.push_back(rng() % 0x7F7FFFFF);
  for (std::uint32_t b : patterns) {
    float low = From_Bits(b);
    float high = From_Bits(b + 1);
    std::string mid = Midpoint_Above(low);
    if (mid.find('.') == std::string::npos) mid += ".";
    // Exactly half-way: to the even neighbour.
    float even = (b & 1) == 0 ? low : high;
    EXPECT_EQ(Bits(Read(mid)), Bits(even)) << mid;
    // A 1 a thousand digits further right tips it up; a shortfall tips it down.
    EXPECT_EQ(Bits(Read(mid + std::string(1000, '0') + "1")), Bits(high)) << mid;
    std::string below = mid;
    std::size_t last = below.find_last_not_of("0.");
    below[last] = static_cast<char>(below[last] - 1);
    for (std::size_t k = last + 1; k < below.size(); ++k) {
      if (below[k] == '0') below[k] = '9';
    }
    EXPECT_EQ(Bits(Read(below + std::string(1000, '9'))), Bits(low)) << below;
    EXPECT_EQ(Bits(Read("-" + mid)), Bits(-even)) << mid;
  }
}

TEST(Decimal, AgreesWithTheLibraryOnRandomNumbers) {
  std::mt19937_64 rng(2026);
  for (int i = 0; i < 200000; ++i) {
    int digits = 1 + static_cast<int>(rng() % (i % 10 == 0 ? 160 : 12));
    std::string s;
    if (rng() % 2 != 0) s += '-';
    for (int k = 0; k < digits; ++k) s += static_cast<char>('0' + rng() % 10);
    if (rng() % 2 != 0) s.insert(s.size() - static_cast<std::size_t>(rng() % digits), ".");
    s += "e" + std::to_string(static_cast<int>(rng() % 110) - 60);
    float lib = std::strtof(s.c_str(), nullptr);
    if (std::isinf(lib)) {
      EXPECT_THROW(Read(s), console::Data_Error) << s;
    } else if (std::fabs(lib) == FLT_MAX) {
      continue;  // the band just above the largest float is refused, checked below
    } else {
      EXPECT_EQ(Bits(Read(s)), Bits(lib)) << s;
    }
  }
}

TEST(Decimal, LargestFloatAndJustAbove) {
  std::string max = Exact_Decimal(0xFFFFFF, 104);
  EXPECT_EQ(Read(max), FLT_MAX);
  EXPECT_EQ(Read("-" + max), -FLT_MAX);
  // Beyond the largest float by any amount, even where it would round down to it.
  EXPECT_THROW(Read(max + "." + std::string(500, '0') + "1"), console::Data_Error);
  EXPECT_THROW(Read("-" + max + ".5"), console::Data_Error);
  EXPECT_THROW(Read(Midpoint_Above(FLT_MAX)), console::Data_Error);
}

}  // namespace
