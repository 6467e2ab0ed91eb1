// Wide_Real rounds as x87 extended precision does. Where long double is x87
// (x86), every operation is checked against it on the same operands, of every
// class: random 64-bit significands, ties and carries, huge and tiny, signed
// zeros, infinities and NaN; its bits must be the same to the last, the sign
// of a zero and a NaN's payload included. Elsewhere a table of known
// roundings stands for it.
#include "taxtable/wide_real.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "float_bits.hpp"

namespace {

using taxtable::detail::Wide_Real;
using Kind = Wide_Real::Kind;

constexpr bool Have_X87 = std::numeric_limits<long double>::digits == 64;

// One value in both types, always formed by the same operations.
struct Pair {
  Wide_Real W;
  long double X;
};

Pair From(float v) { return {v, v}; }
Pair From(double v) { return {v, v}; }
Pair From(std::int64_t v) { return {v, static_cast<long double>(v)}; }
Pair operator+(const Pair& a, const Pair& b) { return {a.W + b.W, a.X + b.X}; }
Pair operator-(const Pair& a, const Pair& b) { return {a.W - b.W, a.X - b.X}; }
Pair operator*(const Pair& a, const Pair& b) { return {a.W * b.W, a.X * b.X}; }
Pair operator/(const Pair& a, const Pair& b) { return {a.W / b.W, a.X / b.X}; }

// 2^k, exact in both, for k in [-2148, 2046].
Pair Power_Of_Two(int k) {
  int half = k / 2;
  return From(std::ldexp(1.0, half)) * From(std::ldexp(1.0, k - half));
}

// The x87 image of a Wide_Real: ten bytes, significand then sign and
// exponent (bias 16383). Finite values stay far from the x87 exponent limits.
std::string X87_Bytes(long double x) {
  char bytes[10];
  std::memcpy(bytes, &x, sizeof bytes);
  return {bytes, sizeof bytes};
}

std::string X87_Bytes(const Wide_Real& w) {
  Wide_Real::Parts p = w.Get_Parts();
  std::uint64_t significand = p.Significand;
  int biased = 0;
  if (p.Class == Kind::Finite) biased = p.Exponent + 63 + 16383;
  if (p.Class == Kind::Infinite) significand = std::uint64_t{1} << 63;
  if (p.Class == Kind::Infinite || p.Class == Kind::Not_A_Number) biased = 0x7FFF;
  auto top = static_cast<std::uint16_t>(biased | (p.Negative ? 0x8000 : 0));
  char bytes[10];
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &top, 2);
  return {bytes, sizeof bytes};
}

std::string Hex(const std::string& bytes) {
  std::string s;
  for (std::size_t i = bytes.size(); i-- > 0;) {
    char b[3];
    std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(bytes[i]));
    s += b;
  }
  return s;
}

::testing::AssertionResult Same(const Pair& p) {
  std::string w = X87_Bytes(p.W);
  std::string x = X87_Bytes(p.X);
  if (w == x) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "Wide_Real " << Hex(w) << ", x87 " << Hex(x);
}

std::string Show(const Pair& p) { return Hex(X87_Bytes(p.X)); }

// Operands of every class, each formed in both types by exact operations.
class Operands {
 public:
  explicit Operands(unsigned seed) : Rng(seed) {}

  // Any float: random bit patterns, subnormals, zeros, infinities and NaN
  // (signalling ones too, which become quiet).
  Pair Any_Float() { return From(From_Bits(static_cast<std::uint32_t>(Rng()))); }
  // Any double of a magnitude from 2^-1074 to 2^1024, or not finite.
  Pair Any_Double() {
    std::uint64_t bits = Rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return From(v);
  }
  Pair Any_Integer() {
    auto v = static_cast<std::int64_t>(Rng() >> (Rng() % 64));
    return From(Rng() % 2 == 0 ? v : -v);
  }
  // A random 64-bit significand, 2^63 x 2 + 1 being exact in both.
  Pair Significand(std::uint64_t m) {
    return From(static_cast<std::int64_t>(m >> 1)) * From(2.0) + From(static_cast<std::int64_t>(m & 1));
  }
  // A full 64-bit significand times 2^k, k in [-300, 300].
  Pair Full(int spread = 300) {
    Pair p = Significand(Rng() | std::uint64_t{1} << 63) * Power_Of_Two(Int(-spread, spread));
    return Rng() % 2 == 0 ? p : From(0.0) - p;
  }
  // Significands next to a power of two: 2^64 - j and 2^63 + j.
  Pair Near_Power_Of_Two() {
    std::uint64_t j = Rng() % 4;
    std::uint64_t m = Rng() % 2 == 0 ? 0 - 1 - j : (std::uint64_t{1} << 63) + j;
    return Significand(m) * Power_Of_Two(Int(-80, 80));
  }
  Pair Special() {
    static const float specials[] = {0.0f,
                                     -0.0f,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     From_Bits(0x7FC00000),
                                     From_Bits(0xFFC00001),
                                     From_Bits(0xFFC00000),
                                     From_Bits(0x7F800003),
                                     From_Bits(0xFFA00000),
                                     1.0f};
    return From(specials[Rng() % std::size(specials)]);
  }
  Pair Any() {
    switch (Rng() % 6) {
      case 0: return Any_Float();
      case 1: return Any_Double();
      case 2: return Any_Integer();
      case 3: return Near_Power_Of_Two();
      case 4: return Special();
      default: return Full();
    }
  }
  int Int(int low, int high) { return low + static_cast<int>(Rng() % static_cast<std::uint64_t>(high - low + 1)); }
  std::uint64_t Bits() { return Rng(); }

 private:
  std::mt19937_64 Rng;
};

// The exponent of a's lowest significand bit (a finite and nonzero).
int Lowest_Bit(const Pair& a) { return a.W.Get_Parts().Exponent; }

// Pairs of operands, by the property they probe.
struct Operand_Class {
  const char* Name;
  std::function<std::pair<Pair, Pair>(Operands&)> Draw;
};

const Operand_Class Operand_Classes[] = {
    {"any two operands",
     [](Operands& o) {
       return std::pair{o.Any(), o.Any()};
     }},
    {"full significands of near magnitudes",
     [](Operands& o) {
       return std::pair{o.Full(4), o.Full(4)};
     }},
    // b = a's half unit in the last place, or just above or below it: the
    // ties and near-ties of a sum, each way round, of either sign.
    {"half a unit in the last place",
     [](Operands& o) {
       Pair a = o.Full(40);
       Pair half = Power_Of_Two(Lowest_Bit(a) - 1);
       Pair b = half;
       int nudge = o.Int(0, 2);
       if (nudge == 1) b = half + Power_Of_Two(Lowest_Bit(a) - o.Int(2, 70));
       if (nudge == 2) b = half - Power_Of_Two(Lowest_Bit(a) - o.Int(2, 70));
       if (o.Bits() % 2 == 0) b = From(0.0) - b;
       return o.Bits() % 2 == 0 ? std::pair{a, b} : std::pair{b, a};
     }},
    // A carry from 2^64 - 1 to the next power of two, and a borrow from
    // 2^63 to the power below.
    {"carries across a power of two",
     [](Operands& o) {
       Pair a = o.Near_Power_Of_Two();
       Pair b = Power_Of_Two(Lowest_Bit(a) + o.Int(-3, 1)) * From(o.Int(1, 5) % 2 == 0 ? 1.0 : 3.0);
       return std::pair{a, o.Bits() % 2 == 0 ? b : From(0.0) - b};
     }},
    // b shifted 0 to 140 places below a: bits that fall past the frame.
    {"operands far apart",
     [](Operands& o) {
       Pair a = o.Full(100);
       Pair b = o.Full(0) * Power_Of_Two(Lowest_Bit(a) - o.Int(0, 140));
       return std::pair{a, b};
     }},
    // Products of integers of 32 to 34 bits: 64 to 68-bit products, ties at
    // every other one.
    {"integers with products of 64 to 68 bits",
     [](Operands& o) {
       auto draw = [&o] { return From(static_cast<std::int64_t>(o.Bits() >> o.Int(30, 32))); };
       return std::pair{draw(), draw()};
     }},
    {"small divisors",
     [](Operands& o) {
       static const double divisors[] = {3, 5, 7, 10, 100, 0.1, 3.0 * 0x1p-70};
       return std::pair{o.Full(10), From(divisors[o.Bits() % std::size(divisors)])};
     }},
    {"huge and tiny",
     [](Operands& o) {
       return std::pair{o.Full(1000), o.Full(1000)};
     }},
    {"signed zeros, infinities and NaN",
     [](Operands& o) {
       return std::pair{o.Special(), o.Any()};
     }},
};

struct Operation {
  const char* Name;
  Pair (*Apply)(const Pair&, const Pair&);
};

const Operation Operations[] = {
    {"sum", [](const Pair& a, const Pair& b) { return a + b; }},
    {"difference", [](const Pair& a, const Pair& b) { return a - b; }},
    {"product", [](const Pair& a, const Pair& b) { return a * b; }},
    {"quotient", [](const Pair& a, const Pair& b) { return a / b; }},
};

#define REQUIRE_X87() \
  if (!Have_X87) GTEST_SKIP() << "long double is not x87 extended precision here"

TEST(Wide_Real_As_X87, ConvertsFloatsDoublesAndIntegersExactly) {
  REQUIRE_X87();
  Operands o(1);
  for (int i = 0; i < 100000; ++i) {
    for (const Pair& p : {o.Any_Float(), o.Any_Double(), o.Any_Integer()}) ASSERT_TRUE(Same(p)) << Show(p);
  }
  for (std::uint32_t b = 0; b < 0x1000; ++b) {
    ASSERT_TRUE(Same(From(From_Bits(b))));               // subnormals
    ASSERT_TRUE(Same(From(From_Bits(0xFF800000 | b))));  // -inf and NaN
  }
  for (std::int64_t n : {INT64_MIN, INT64_MAX, std::int64_t{0}, std::int64_t{-1}}) ASSERT_TRUE(Same(From(n)));
}

// Each operation on each class of operands, its result rounded once to
// 64 bits, to nearest, ties to even, as x87 rounds it.
TEST(Wide_Real_As_X87, RoundsEachResultOnceToNearestEven) {
  REQUIRE_X87();
  Operands o(2);
  for (const Operand_Class& c : Operand_Classes) {
    for (int i = 0; i < 20000; ++i) {
      auto [a, b] = c.Draw(o);
      ASSERT_TRUE(Same(a) && Same(b)) << c.Name << ": the operands differ already";
      for (const Operation& op : Operations) {
        ASSERT_TRUE(Same(op.Apply(a, b))) << c.Name << ", " << op.Name << " of " << Show(a) << " and " << Show(b);
      }
    }
  }
}

TEST(Wide_Real_As_X87, RoundsToFloatOnceSubnormalsAndOverflowIncluded) {
  REQUIRE_X87();
  Operands o(3);
  for (int i = 0; i < 200000; ++i) {
    // Magnitudes from 2^-160 (below half the least subnormal) to 2^130.
    Pair p = i % 8 == 0 ? o.Any() : o.Full(0) * Power_Of_Two(o.Int(-224, 66));
    if (i % 3 == 0) p = p + Power_Of_Two(Lowest_Bit(p) + 63 - 24);  // near float ties
    ASSERT_EQ(Bits(static_cast<float>(p.W)), Bits(static_cast<float>(p.X))) << Show(p);
  }
}

TEST(Wide_Real_As_X87, TruncatesToInt64TowardZero) {
  REQUIRE_X87();
  Operands o(4);
  for (int i = 0; i < 100000; ++i) {
    Pair p = i % 8 == 0 ? o.Any() : o.Full(0) * Power_Of_Two(o.Int(-66, 2));
    // Beyond 64-bit integers the C++ conversion is undefined; x87 gives its
    // integer indefinite, the lowest integer.
    if (std::isfinite(p.X) && std::fabs(p.X) < 0x1p63L) {
      ASSERT_EQ(static_cast<std::int64_t>(p.W), static_cast<std::int64_t>(p.X)) << Show(p);
    } else {
      ASSERT_EQ(static_cast<std::int64_t>(p.W), INT64_MIN) << Show(p);
    }
  }
}

TEST(Wide_Real_As_X87, ComparesExactly) {
  REQUIRE_X87();
  Operands o(5);
  for (int i = 0; i < 100000; ++i) {
    Pair a = o.Any();
    Pair b = o.Any();
    switch (i % 4) {
      case 0: b = a; break;
      case 1: b = a + Power_Of_Two(Lowest_Bit(a)); break;  // the next value up
      case 2: b = From(0.0) - a; break;
      default: break;
    }
    auto w = std::tuple{a.W<b.W, a.W <= b.W, a.W> b.W, a.W >= b.W, a.W == b.W, a.W != b.W};
    auto x = std::tuple{a.X<b.X, a.X <= b.X, a.X> b.X, a.X >= b.X, a.X == b.X, a.X != b.X};
    ASSERT_TRUE(w == x) << Show(a) << " against " << Show(b);
  }
}

// Worked on paper; checked on every platform.
TEST(Wide_Real_Known_Roundings, SameOnEveryPlatform) {
  using W = Wide_Real;
  const W one = 1.0;
  const W tiny = W::From_Parts(false, 1, -64);  // 2^-64, half a unit of 1
  const W all_ones = W::From_Parts(false, ~std::uint64_t{0}, 0);
  const struct {
    const char* Name;
    W Value;
    W Expected;
  } cases[] = {
      {"1 + 2^-64 ties down to even", one + tiny, one},
      {"(1 + 2^-63) + 2^-64 ties up to even", (one + tiny * 2.0) + tiny, one + tiny * 4.0},
      {"1 + (2^-64 + 2^-120) rounds up", one + (tiny + W{0x1p-120}), one + tiny * 2.0},
      {"2^-64 + 2^-128 ties down to even", tiny + tiny * tiny, tiny},
      {"(2^64 - 1) + 1/2 carries to 2^64", all_ones + 0.5, W{0x1p64}},
      {"(2^64 - 1) + (1/2 - 2^-65) stays", all_ones + (W{0.5} - W{0x1p-65}), all_ones},
      {"1/2 - 2^-70 rounds to 1/2", W{0.5} - W{0x1p-70}, W{0.5}},
      {"2^64 - 2^-70 rounds back to 2^64", W{0x1p64} - W{0x1p-70}, W{0x1p64}},
      {"0.5 - 2^-65 is held", (W{0.5} - W{0x1p-65}) * 2.0, W{1.0} - tiny},
      {"(2^32 + 1)^2 ties to even", W{0x1p32 + 1} * W{0x1p32 + 1}, W{0x1p64} + W{0x1p33}},
      {"1/3 rounds up", W{1.0} / 3.0, W::From_Parts(false, 0xAAAAAAAAAAAAAAAB, -65)},
      {"1/3 x 3 rounds back to 1", W{1.0} / 3.0 * 3.0, one},
      {"2/3 rounds up", W{2.0} / 3.0, W::From_Parts(false, 0xAAAAAAAAAAAAAAAB, -64)},
      {"2.5 - 0 divided by 1", (W{2.5f} - W{0.0f}) / 1.0f, W{2.5}},
      {"1312351121 x 0.06f is exact", W{std::int64_t{1312351121}} * 0.06f,
       W::From_Parts(false, 1312351121ull * 0xF5C28F, -28)},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.Value == c.Expected) << c.Name;

  const W inf = std::numeric_limits<float>::infinity();
  const W zero = 0.0;
  EXPECT_EQ(Bits(static_cast<float>(zero - zero)), 0u);
  EXPECT_EQ(Bits(static_cast<float>(W{-0.0} - zero)), 0x80000000u);
  EXPECT_EQ(Bits(static_cast<float>(W{-0.0} + W{-0.0})), 0x80000000u);
  EXPECT_EQ(Bits(static_cast<float>(one - one)), 0u);
  EXPECT_EQ(Bits(static_cast<float>(inf - inf)), 0xFFC00000u);
  EXPECT_EQ(Bits(static_cast<float>(zero / zero)), 0xFFC00000u);
  EXPECT_EQ(Bits(static_cast<float>(W{-1.0} / zero)), 0xFF800000u);
  EXPECT_EQ(Bits(static_cast<float>(W{From_Bits(0x7F800001)} + one)), 0x7FC00001u);
  EXPECT_EQ(Bits(static_cast<float>(W{From_Bits(0xFFC00002)} * W{From_Bits(0x7FC00002)})), 0x7FC00002u);
  EXPECT_FALSE(W{From_Bits(0x7FC00000)} == W{From_Bits(0x7FC00000)});
  EXPECT_TRUE(W{-0.0} == zero);
  // To float: 1 + 2^-24 ties to 1, 1 + 2^-24 + 2^-63 goes up; 2^-150 ties to
  // zero, a little more gives the least subnormal; FLT_MAX + half its unit
  // overflows.
  EXPECT_EQ(static_cast<float>(one + W{0x1p-24}), 1.0f);
  EXPECT_EQ(static_cast<float>(one + W{0x1p-24} + W{0x1p-63}), 1.0f + 0x1p-23f);
  EXPECT_EQ(Bits(static_cast<float>(W{0x1p-150})), 0u);
  EXPECT_EQ(Bits(static_cast<float>(W{0x1p-150} + W{0x1p-200})), 1u);
  EXPECT_EQ(Bits(static_cast<float>(W{0x1.fffffep127} + W{0x1p103})), 0x7F800000u);
  EXPECT_EQ(Bits(static_cast<float>(W{0x1.fffffep127} + W{0x1p102})), 0x7F7FFFFFu);
  EXPECT_EQ(static_cast<std::int64_t>(W{-2.999}), -2);
  EXPECT_EQ(static_cast<std::int64_t>(W{0x1p63}), INT64_MIN);
}

}  // namespace
