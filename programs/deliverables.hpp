// The sixteen programs in one table: each one's name, profile and failure
// places. Every other list of the programs is derived from this one: the
// build targets and man page links (CMakeLists.txt), make run's check of
// PROGRAM=, the test and benchmark lists and the model's catalogue. Each
// program is built from programs/main.cpp and holds its own record alone, as
// a constant.
//
// One record a line, which begins with the program's name: the build and the
// tests read the names from this file.
#pragma once

#include <array>
#include <string_view>

#include "taxtable/variant_profile.hpp"

namespace taxtable {

namespace detail {

consteval std::array<Deliverable, 16> Table_Of_Programs() {
  using P = Check_Policy_Kind;
  using S = Stride_Check_Kind;
  using T = Tax_Check_Kind;
  using R = Row_Stepping_Kind;
  using A = Arithmetic_Kind;
  using L = Row_Layout_Kind;
  // The profile: check policy, stride check, tax check, row stepping,
  // arithmetic, row layout, canned table. The failure places: the lines that
  // a Check_Error report names for the first price, the last price and the
  // stride in hundredths, the tax in hundredths and the row count.
  // clang-format off
  return {{
    // Takes every value as it is read: no input is tested.
    {"quorvel_0000", {P::No_Checks,          S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Accumulate_Inclusive,     A::Single_Precision, L::Aligned_Layout, false}, {}},
    // Accepts any stride that is not negative, zero included.
    {"quorvel_0001", {P::Reask_With_Message, S::Not_Negative,        T::Zero_To_Hundred, R::Accumulate_Inclusive,     A::Single_Precision, L::Aligned_Layout, false}, {}},
    // Refuses a value once per prompt, with its error line, then takes the next one untested; any positive stride is accepted.
    {"quorvel_0010", {P::Retry_Once,         S::Positive,            T::Zero_To_Hundred, R::Accumulate_Inclusive,     A::Single_Precision, L::Aligned_Layout, false}, {}},
    // Tests nothing and computes nothing: two input sets give a fixed table, any other none.
    {"quorvel_0011", {P::No_Checks,          S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Accumulate_Inclusive,     A::Single_Precision, L::Aligned_Layout, true},  {}},
    // The reference program.
    {"quorvel_0100", {P::Reask_With_Message, S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Accumulate_Inclusive,     A::Single_Precision, L::Aligned_Layout, false}, {}},
    // Writes each row with fixed runs of spaces between narrow fields.
    {"quorvel_0101", {P::Reask_With_Message, S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Accumulate_Inclusive,     A::Single_Precision, L::Padded_Layout,  false}, {}},
    // Holds money in whole hundredths and writes the rows from them.
    {"quorvel_0110", {P::Reask_With_Message, S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Cent_Steps,               A::Cents,            L::Cent_Layout,    false}, {29, 39, 49, 73, 0}},
    // Accepts any tax percent that is not negative, with its own error line.
    {"quorvel_0111", {P::Reask_With_Message, S::At_Least_Hundredth,  T::Not_Negative,    R::Accumulate_Inclusive,     A::Single_Precision, L::Aligned_Layout, false}, {}},
    // Decides the number of rows in advance, rounding the step count; the prices are accumulated.
    {"quorvel_1000", {P::Reask_With_Message, S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Counted_Round_Accumulate, A::Single_Precision, L::Aligned_Layout, false}, {0, 0, 0, 0, 65}},
    // Accepts any positive stride, and refuses a zero stride without an error line.
    {"quorvel_1001", {P::Reask_With_Message, S::Positive_Quiet_Zero, T::Zero_To_Hundred, R::Accumulate_Inclusive,     A::Single_Precision, L::Aligned_Layout, false}, {}},
    // Decides the number of rows in advance from the floor of the step count; each price is computed afresh.
    {"quorvel_1010", {P::Reask_With_Message, S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Counted_Floor_Multiply,   A::Single_Precision, L::Aligned_Layout, false}, {0, 0, 0, 0, 66}},
    // Decides the number of rows in advance from the floor of the step count; the prices are accumulated.
    {"quorvel_1011", {P::Reask_With_Message, S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Counted_Floor_Accumulate, A::Single_Precision, L::Aligned_Layout, false}, {0, 0, 0, 0, 65}},
    // Holds prices in whole hundredths and asks again without a word after a refused value.
    {"quorvel_1100", {P::Reask_Silently,     S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Cent_Steps,               A::Cents,            L::Aligned_Layout, false}, {29, 38, 47, 0, 0}},
    // Stops before a price equal to the last price.
    {"quorvel_1101", {P::Reask_With_Message, S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Accumulate_Exclusive,     A::Single_Precision, L::Aligned_Layout, false}, {}},
    // Accepts any tax percent.
    {"quorvel_1110", {P::Reask_With_Message, S::At_Least_Hundredth,  T::Any_Value,       R::Accumulate_Inclusive,     A::Single_Precision, L::Aligned_Layout, false}, {}},
    // Decides the number of rows in advance, rounding the step count; each price is computed afresh.
    {"quorvel_1111", {P::Reask_With_Message, S::At_Least_Hundredth,  T::Zero_To_Hundred, R::Counted_Round_Multiply,   A::Single_Precision, L::Aligned_Layout, false}, {0, 0, 0, 0, 66}},
  }};
  // clang-format on
}

}  // namespace detail

inline constexpr std::array<Deliverable, 16> All_Deliverables = detail::Table_Of_Programs();

// The record of the program with the given name; a name of no program does
// not compile.
consteval Deliverable Deliverable_Named(std::string_view name) {
  for (const Deliverable& d : All_Deliverables) {
    if (std::string_view(d.Name) == name) return d;
  }
  throw "no program of that name";
}

}  // namespace taxtable
