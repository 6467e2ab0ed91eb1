// One input's cycle of prompt, read, line skip and test.
#pragma once

#include <cstdint>

#include "taxtable/table_inputs.hpp"
#include "taxtable/variant_profile.hpp"

namespace taxtable {

enum class Input { First_Price, Last_Price, Stride, Tax_Percent };

// A value as one read step leaves it: the single-precision number read and,
// under Cents arithmetic for the first three inputs, its hundredths.
struct Read_Value {
  float Value;
  std::int32_t Cents;
};

// Asks for one input under the profile's Check_Policy and returns the value
// that the policy lets through. The tests of the last price read the first
// price from the inputs accepted so far.
Read_Value Ask_Value(const Variant_Profile& profile, Input input, const Table_Inputs& so_far);

// The hundredths of a value read: the floor of the single-precision product
// with 100, checked to fit 32 bits (a Check_Error of the conversion
// otherwise).
std::int32_t To_Cents(float value, Conversion conversion);

}  // namespace taxtable
