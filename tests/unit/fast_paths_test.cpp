// The fast forms used by the row loops give exactly what the general forms
// give: the inlined two-decimal fields, the cent fields, the tax in double,
// the prices of the multiplying forms in double and the cent tax on integers.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "float_bits.hpp"
#include "taxtable/conversion.hpp"
#include "taxtable/counted_prices.hpp"
#include "taxtable/layouts.hpp"

namespace {

using taxtable::Extended;

template <int Fore>
void Expect_Same_Real_Field(float v) {
  char fast[128];
  char general[128];
  std::string a(fast, console::Format_Real_2<Fore>(fast, v));
  std::string b(general, console::Format_Real(general, v, Fore, 2));
  ASSERT_EQ(a, b) << "Fore " << Fore << " value " << v;
}

void Expect_Same_Real_Fields(float v) {
  Expect_Same_Real_Field<1>(v);
  Expect_Same_Real_Field<2>(v);
  Expect_Same_Real_Field<9>(v);
  Expect_Same_Real_Field<14>(v);
  Expect_Same_Real_Field<17>(v);
}

TEST(Fast_Real_Field, SameTextAsTheGeneralForm) {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values = {0.0f,
                               -0.0f,
                               0.125f,
                               -0.125f,
                               0.005f,
                               -0.005f,
                               9.995f,
                               99.995f,
                               2.675f,
                               0.5f,
                               -0.5f,
                               9.999f,
                               1e9f,
                               -1e9f,
                               inf,
                               -inf,
                               FLT_MAX,
                               -FLT_MAX,
                               FLT_MIN,
                               std::numeric_limits<float>::denorm_min(),
                               std::numeric_limits<float>::quiet_NaN(),
                               2147483520.0f,
                               2147483648.0f,
                               -2147483648.0f,
                               16777216.0f,
                               1e17f,
                               1e15f,
                               123456.78f};
  // Where a field gains a character: around every power of ten, both signs.
  for (double p = 1; p < 1e20; p *= 10) {
    float v = static_cast<float>(p - 0.005);
    for (int i = 0; i < 40; ++i) {
      values.push_back(v);
      values.push_back(-v);
      v = std::nextafter(v, inf);
    }
  }
  // Every kind of float, and many near the cents.
  std::mt19937 rng(11);
  for (int i = 0; i < 200000; ++i) {
    std::uint32_t b = rng();
    if (i % 2 == 0) b = (b & 0x807FFFFF) | ((100 + rng() % 60) << 23);
    values.push_back(From_Bits(b));
  }
  for (float v : values) Expect_Same_Real_Fields(v);
}

// A count of hundredths in a fixed Fore: the inlined form gives the general
// form's text, whether or not the count fits the Fore.
template <int Fore>
void Expect_Same_Hundredths_Field(std::uint64_t hundredths, bool negative) {
  char fast[64];
  char general[64];
  ASSERT_EQ(std::string(fast, console::Format_Hundredths<Fore>(fast, hundredths, negative)),
            std::string(general, console::Format_Hundredths(general, hundredths, negative, Fore)))
      << "Fore " << Fore << " hundredths " << hundredths << (negative ? " negative" : "");
}

TEST(Fast_Hundredths_Field, SameTextAsTheGeneralForm) {
  std::vector<std::uint64_t> values = {0, 1, 9, 10, 99, 100, 101, 99999999, 100000000, UINT64_MAX};
  for (std::uint64_t p = 10; p < UINT64_MAX / 10; p *= 10) {
    values.push_back(p - 1);
    values.push_back(p);
  }
  std::mt19937_64 rng(4);
  for (int i = 0; i < 20000; ++i) values.push_back(rng() >> (rng() % 64));
  for (std::uint64_t v : values) {
    for (bool negative : {false, true}) {
      Expect_Same_Hundredths_Field<1>(v, negative);
      Expect_Same_Hundredths_Field<2>(v, negative);
      Expect_Same_Hundredths_Field<9>(v, negative);
      Expect_Same_Hundredths_Field<14>(v, negative);
      Expect_Same_Hundredths_Field<17>(v, negative);
    }
  }
  char general[64];
  EXPECT_EQ(std::string(general, console::Format_Hundredths(general, 5, true, 9)), "       -0.05");
  EXPECT_EQ(std::string(general, console::Format_Hundredths(general, 123456789012, false, 2)), "1234567890.12");
}

// A column of Cent_Layout as the integer and character forms write it: the
// units in Width, the point, a "0" before hundredths of 9 or less, the
// hundredths in Width 0.
std::string General_Cent_Field(std::int64_t cents, int width) {
  char units[64];
  char hundredths[64];
  std::string field(units, console::Format_Integer(units, cents / 100, width));
  field += '.';
  if (cents % 100 <= 9) field += '0';
  return field + std::string(hundredths, console::Format_Integer(hundredths, cents % 100, 0));
}

template <int Width>
void Expect_Same_Cent_Field(std::int64_t cents) {
  char fast[64];
  ASSERT_EQ(std::string(fast, taxtable::Format_Cent_Field<Width>(fast, cents)), General_Cent_Field(cents, Width))
      << cents;
}

TEST(Fast_Cent_Field, SameTextAsTheGeneralForm) {
  std::vector<std::int64_t> values = {0,          1,  9,  10,  99,   100,         101,       2147483647,
                                      4294967294, -1, -9, -10, -101, -2147483648, INT64_MAX, INT64_MIN};
  for (std::int64_t p = 10; p > 0 && p < INT64_MAX / 10; p *= 10) {
    values.push_back(p - 1);
    values.push_back(p);
  }
  std::mt19937_64 rng(5);
  for (int i = 0; i < 20000; ++i) values.push_back(static_cast<std::int64_t>(rng() >> (1 + rng() % 63)));
  for (std::int64_t v : values) {
    Expect_Same_Cent_Field<9>(v);
    Expect_Same_Cent_Field<14>(v);
    Expect_Same_Cent_Field<17>(v);
  }
}

// The tax as the rows define it: quotient of the exact product, 64-bit significand.
float Extended_Tax(float price, float percent) {
  return static_cast<float>(static_cast<Extended>(price) * percent / Extended{100.0});
}

void Expect_Same_Tax(float price, float percent) {
  float fast = taxtable::Tax_Of(price, percent);
  float exact = Extended_Tax(price, percent);
  ASSERT_EQ(Bits(fast), Bits(exact)) << price << " x " << percent;
}

TEST(Tax_In_Double, SameStoredTaxOnEveryClassOfOperands) {
  // Every price of one binade at typical rates, halves of hundredths included.
  for (float percent : {25.0f, 6.0f, 12.5f}) {
    for (std::uint32_t b = 0x3F800000; b < 0x40000000; b += 3) Expect_Same_Tax(From_Bits(b), percent);
  }
  std::mt19937 rng(3);
  for (int i = 0; i < 300000; ++i) {
    // Any finite operands; then taxes below the normal range and at the
    // overflow threshold.
    float price = From_Bits(rng());
    float percent = From_Bits(rng());
    if (!std::isfinite(price) || !std::isfinite(percent)) continue;
    Expect_Same_Tax(price, percent);
    Expect_Same_Tax(From_Bits(rng() & 0x80FFFFFF), From_Bits((rng() & 0x807FFFFF) | (127u << 23)));
    Expect_Same_Tax(From_Bits((rng() & 0x007FFFFF) | (254u << 23)), From_Bits((rng() & 0x007FFFFF) | (133u << 23)));
  }
}

TEST(Prices_In_Double, SameStoredPriceWhereTheSumsAreExact) {
  std::mt19937 rng(9);
  int checked = 0;
  for (int i = 0; i < 200000; ++i) {
    float first = i % 4 == 0 ? 0.0f : From_Bits((rng() % 60 + 100) << 23 | (rng() & 0x7FFFFF));
    float stride = From_Bits((rng() % 50 + 100) << 23 | (rng() & 0x7FFFFF));
    std::int64_t count = 1 + static_cast<std::int64_t>(rng() % 2147483521);
    if (!taxtable::Sums_Exact_In_Double(first, stride, count)) continue;
    ++checked;
    for (std::int64_t k : {std::int64_t{0}, count - 1, static_cast<std::int64_t>(rng() % count)}) {
      float fast = taxtable::Multiplied_Price_In_Double(k, stride, first);
      float exact = taxtable::Multiplied_Price(k, stride, first);
      ASSERT_EQ(fast, exact) << first << " + " << k << " x " << stride;
    }
  }
  EXPECT_GT(checked, 1000);
  EXPECT_TRUE(taxtable::Sums_Exact_In_Double(0.0f, 0.01f, 10'000'001));
  EXPECT_TRUE(taxtable::Sums_Exact_In_Double(100000.0f, 0.01f, 101));
  // 3 + k x 0.01 up to k = 2^31 needs more than 53 bits.
  EXPECT_FALSE(taxtable::Sums_Exact_In_Double(3.0f, 0.01f, 2147483521));
}

// Sums one or two bits wider than a double holds, each lying one lowest bit
// off a midpoint of two floats: in double they round onto the midpoint and
// then away from the price the exact sum gives. The fast path never takes
// them.
TEST(Prices_In_Double, NeverTakenWhereTheDoubleSumWouldRoundTwice) {
  struct Case {
    float First;
    float Stride;
    std::int64_t K;
    float Price;  // the exact sum rounded once
  };
  const Case cases[] = {
      {2.0f - 0x1p-23f, 16777215.0f, 66, 1107296128.0f},  // 1107296191.99999988: 54 bits
  };
  for (const Case& c : cases) {
    ASSERT_EQ(taxtable::Multiplied_Price(c.K, c.Stride, c.First), c.Price)
        << c.First << " + " << c.K << " x " << c.Stride;
    for (std::int64_t count : {c.K + 1, c.K + 2, 2 * c.K}) {
      if (taxtable::Sums_Exact_In_Double(c.First, c.Stride, count)) {
        EXPECT_EQ(taxtable::Multiplied_Price_In_Double(c.K, c.Stride, c.First), c.Price)
            << c.First << " + " << c.K << " x " << c.Stride << " taken for " << count << " rows";
      }
    }
  }
}

void Expect_Same_Cent_Tax(std::int64_t price, float fraction) {
  taxtable::Cent_Tax_Rate rate;
  ASSERT_TRUE(taxtable::Exact_Cent_Tax_Rate(fraction, rate)) << fraction;
  ASSERT_EQ(taxtable::Cent_Tax(price, rate),
            taxtable::To_Integer(static_cast<Extended>(price) * fraction, taxtable::Conversion::Tax_Cents))
      << price << " x " << fraction;
}

TEST(Cent_Tax_On_Integers, SameTaxAsTheExtendedConversion) {
  // 6 percent of 13123511.21: 78741065.4999999963 hundredths, rounded down.
  Expect_Same_Cent_Tax(1312351121, 6.0f / 100.0f);
  taxtable::Cent_Tax_Rate rate;
  ASSERT_TRUE(taxtable::Exact_Cent_Tax_Rate(0.06f, rate));
  EXPECT_EQ(taxtable::Cent_Tax(1312351121, rate), 78741065);
  EXPECT_EQ(taxtable::Cent_Tax(25, rate), 1);
  ASSERT_TRUE(taxtable::Exact_Cent_Tax_Rate(0.125f, rate));
  EXPECT_EQ(taxtable::Cent_Tax(100, rate), 13);
  EXPECT_FALSE(taxtable::Exact_Cent_Tax_Rate(1.0000001f, rate));
  EXPECT_FALSE(taxtable::Exact_Cent_Tax_Rate(-0.01f, rate));

  std::vector<std::int64_t> prices = {0, 1, 2, 4, 8, 25, 70, 100, 2147483647, 2147483646, 1073741824};
  std::mt19937 rng(13);
  for (int i = 0; i < 40; ++i) prices.push_back(static_cast<std::int64_t>(rng() >> (1 + rng() % 31)));
  // Every tax percent in hundredths of a percent, as the dialogue forms the fraction.
  for (int hundredths = 0; hundredths <= 10000; ++hundredths) {
    float fraction = static_cast<float>(hundredths) / 100.0f / 100.0f;
    for (std::int64_t p : prices) Expect_Same_Cent_Tax(p, fraction);
  }
  // Fractions of every exponent, down to the smallest, and minus zero.
  for (int i = 0; i < 200000; ++i) {
    float fraction = From_Bits((rng() % 127) << 23 | (rng() & 0x7FFFFF));
    Expect_Same_Cent_Tax(static_cast<std::int64_t>(rng() >> 1), fraction);
  }
  Expect_Same_Cent_Tax(2147483647, std::numeric_limits<float>::denorm_min());
  Expect_Same_Cent_Tax(2147483647, -0.0f);
  Expect_Same_Cent_Tax(2147483647, 1.0f);
}

}  // namespace
