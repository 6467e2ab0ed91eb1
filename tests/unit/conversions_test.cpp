// The conversions behind the tables: hundredths of a value read, the
// checked conversion to an integer, and the tax of a row.
#include <gtest/gtest.h>

#include "console/failures.hpp"
#include "taxtable/ask_value.hpp"
#include "taxtable/conversion.hpp"

namespace {

using taxtable::Conversion;
using taxtable::Extended;
using taxtable::To_Cents;
using taxtable::To_Integer;

TEST(To_Cents, FloorOfTheSingleProduct) {
  const struct {
    float Value;
    std::int32_t Cents;
  } cases[] = {
      {0.53f, 52},
      {0.59f, 58},
      {1.05f, 104},
      {2.09f, 208},
      {0.29f, 29},
      {0.58f, 58},
      {0.7f, 70},
      {0.3f, 30},
      {0.01f, 1},
      {0.009999999f, 0},
      {0.005f, 0},
      {0.001f, 0},
      {-0.001f, -1},
      {167772.17f, 16777218},
      {13123511.0f, 1312351104},
      {21474834.0f, 2147483392},
      {-21474837.0f, -2147483647 - 1},
  };
  for (const auto& c : cases) EXPECT_EQ(To_Cents(c.Value, Conversion::First_Cents), c.Cents) << c.Value;
  for (float out : {21474835.0f, -21474838.0f, 1e30f, -1e30f}) {
    try {
      To_Cents(out, Conversion::Stride_Cents);
      ADD_FAILURE() << out;
    } catch (const console::Check_Error& e) {
      EXPECT_EQ(e.Conversion, static_cast<int>(Conversion::Stride_Cents));
    }
  }
}

TEST(To_Integer, NearestHalvesAwayFromZeroWithinRange) {
  // Values held with a 64-bit significand: 78741065.4999999963 is the exact
  // product 1312351121 x 0.06f (55 bits), which a double would round to a
  // half; 0.5 - 2^-57 and 0.5 - 2^-65 are beyond a double's reach below one half.
  const struct {
    Extended Value;
    std::int64_t Result;
  } cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {2.4999999627470975, 2},
      {static_cast<Extended>(std::int64_t{1312351121}) * 0.06f, 78741065},
      {0.5, 1},
      {-0.5, -1},
      {Extended{0.5} - Extended{0x1p-57}, 0},
      {Extended{0.5} - Extended{0x1p-65}, 0},
      {Extended{-0.5} + Extended{0x1p-65}, 0},
      {2147483647.4, 2147483647},
      {-2147483648.0, -2147483648LL},
  };
  for (const auto& c : cases) EXPECT_EQ(To_Integer(c.Value, Conversion::Row_Count), c.Result) << c.Result;
  EXPECT_THROW(To_Integer(2147483648.0, Conversion::Row_Count), console::Check_Error);
  EXPECT_THROW(To_Integer(-2147483648.5, Conversion::Row_Count), console::Check_Error);
}

TEST(Tax_Of, ProductThenQuotient) {
  EXPECT_EQ(taxtable::Tax_Of(2.5f, 5.0f), 0.125f);
  EXPECT_EQ(taxtable::Tax_Of(1234567936.0f, 10.0f), 123456792.0f);
  // 0.333 (0.333000004291534423828125) at 25 percent: the quotient of the
  // exact product, 0.0832500010728836059570312, rounded to single.
  EXPECT_EQ(taxtable::Tax_Of(0.333f, 25.0f), 0x1.54fdf4p-4f);
  EXPECT_EQ(taxtable::Tax_Of(3e38f, 100.0f), 3e38f);
}

}  // namespace
