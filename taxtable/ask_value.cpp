/*
 * Asks for one of the four table inputs and repeats the question as the profile's check policy
 * says. Each attempt is one Read_Step; Accepts then tests the reading, and tests the last price
 * against the first price already in so_far, so the first price must be asked for before the last.
 * Under Cents the three money inputs are tested as hundredths made by To_Cents, while the tax
 * percent stays a single.
 */
#include "taxtable/ask_value.hpp"

#include <cmath>

#include "console/console.hpp"
#include "taxtable/conversion.hpp"
#include "taxtable/message_catalogue.hpp"

namespace taxtable {

namespace {

namespace Catalogue = Message_Catalogue;

constexpr float Zero = 0.0f;
constexpr float Hundredth = 0.01f;  // 0.009999999776482582, just below 0.01
constexpr float Hundred = 100.0f;

bool Uses_Cents(const Variant_Profile& p, Input input) {
  // Under Cents only the three money inputs become hundredths; the tax percent is always tested as
  // a single.
  return p.Arithmetic == Arithmetic_Kind::Cents && input != Input::Tax_Percent;
}

Message_Catalogue::Text Prompt_Of(Input input) {
  switch (input) {
    case Input::First_Price: return Catalogue::First_Prompt;
    case Input::Last_Price: return Catalogue::Last_Prompt;
    case Input::Stride: return Catalogue::Stride_Prompt;
    case Input::Tax_Percent: return Catalogue::Tax_Prompt;
  }
  return {};
}

Message_Catalogue::Text Error_Of(const Variant_Profile& p, Input input) {
  switch (input) {
    case Input::First_Price: return Catalogue::First_Error;
    case Input::Last_Price: return Catalogue::Last_Error;
    case Input::Stride: return Catalogue::Stride_Error;
    case Input::Tax_Percent:
      return p.Tax_Check == Tax_Check_Kind::Not_Negative ? Catalogue::Tax_Negative_Error : Catalogue::Tax_Error;
  }
  return {};
}

Conversion Cents_Conversion_Of(Input input) {
  switch (input) {
    case Input::First_Price: return Conversion::First_Cents;
    case Input::Last_Price: return Conversion::Last_Cents;
    // Read_Step calls this only when Uses_Cents holds, so only the stride reaches the default.
    default: return Conversion::Stride_Cents;
  }
}

// Put of the prompt, Get, Skip_Line; under Cents the first three values are
// converted to hundredths here, refused ones included.
Read_Value Read_Step(const Variant_Profile& p, Input input) {
  console::Put(Prompt_Of(input));
  Read_Value v{console::Get(), 0};
  console::Skip_Line();
  if (Uses_Cents(p, input)) v.Cents = To_Cents(v.Value, Cents_Conversion_Of(input));
  return v;
}

bool Accepts(const Variant_Profile& p, Input input, Read_Value v, const Table_Inputs& so_far) {
  if (Uses_Cents(p, input)) {
    switch (input) {
      case Input::First_Price: return v.Cents >= 0;
      // Both sides are floored hundredths: a first price of 2.5 and a last price of 2.509 both
      // give 250, so that last price is accepted.
      case Input::Last_Price: return v.Cents >= so_far.First_Cents;
      default: return v.Cents > 0;
    }
  }
  float x = v.Value;
  switch (input) {
    case Input::First_Price: return x >= Zero;
    case Input::Last_Price: return x >= so_far.First_Price;
    case Input::Stride:
      switch (p.Stride_Check) {
        // Hundredth is the single nearest 0.01, so a stride read as that same single passes.
        case Stride_Check_Kind::At_Least_Hundredth: return x >= Hundredth;
        case Stride_Check_Kind::Not_Negative: return x >= Zero;
        case Stride_Check_Kind::Positive:
        case Stride_Check_Kind::Positive_Quiet_Zero: return x > Zero;
      }
      break;
    case Input::Tax_Percent:
      switch (p.Tax_Check) {
        case Tax_Check_Kind::Zero_To_Hundred: return x >= Zero && Hundred >= x;
        case Tax_Check_Kind::Not_Negative: return x >= Zero;
        // The test is "at least zero, or else at most a hundred": one of the
        // two holds for every number that Get returns.
        case Tax_Check_Kind::Any_Value: return true;
      }
      break;
  }
  return false;
}

// Whether a refused value gets its error row: always, except that a zero
// stride is refused without one under Positive_Quiet_Zero.
bool Shows_Error(const Variant_Profile& p, Input input, Read_Value v) {
  if (input == Input::Stride && !Uses_Cents(p, input) && p.Stride_Check == Stride_Check_Kind::Positive_Quiet_Zero) {
    // So a stride of 0 is refused with no error row, while -1 still gets one.
    return v.Value < Zero;
  }
  return true;
}

}  // namespace

std::int32_t To_Cents(float value, Conversion conversion) {
  float product = value * Hundred;  // the exact product rounded once to single precision
  // Floor, not rounding: 0.019 gives 1.9 and then 1, and -0.001 gives -1, which a first price
  // refuses.
  float whole = std::floor(product);
  // A product such as 3e7 x 100 = 3e9 fails here before To_Integer sees it; the negated test also
  // fails a NaN.
  if (!(whole >= -2147483648.0f && whole < 2147483648.0f)) Fail_Check(conversion);
  return static_cast<std::int32_t>(To_Integer(whole, conversion));
}

Read_Value Ask_Value(const Variant_Profile& p, Input input, const Table_Inputs& so_far) {
  switch (p.Check_Policy) {
    case Check_Policy_Kind::No_Checks: return Read_Step(p, input);
    case Check_Policy_Kind::Retry_Once: {
      Read_Value v = Read_Step(p, input);
      if (Accepts(p, input, v, so_far)) return v;
      if (Shows_Error(p, input, v)) console::Put_Line(Error_Of(p, input));
      // The second reading is returned untested, whatever its value.
      return Read_Step(p, input);
    }
    case Check_Policy_Kind::Reask_Silently:
      for (;;) {
        Read_Value v = Read_Step(p, input);
        // No error row is ever printed; the loop ends only on an accepted reading.
        if (Accepts(p, input, v, so_far)) return v;
      }
    case Check_Policy_Kind::Reask_With_Message: break;
  }
  for (;;) {
    Read_Value v = Read_Step(p, input);
    if (Accepts(p, input, v, so_far)) return v;
    if (Shows_Error(p, input, v)) console::Put_Line(Error_Of(p, input));
  }
}

}  // namespace taxtable
