// The sixteen programs in one table: each one's name, profile and failure
// places. Every other list of the programs is derived from this one: the
// build targets and man page links (CMakeLists.txt), make run's check of
// PROGRAM=, the test lists and the model. Each program is built from
// programs/main.cpp and holds its own record alone, as a constant.
//
// Keep one ".Name = " a line: the build reads the names from this file.
#pragma once

#include <array>
#include <string_view>

#include "taxtable/variant_profile.hpp"

namespace taxtable {

inline constexpr std::array<Deliverable, 16> All_Deliverables = {{
    // Takes every value as it is read: no input is tested.
    {
        .Name = "quorvel_0000",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::No_Checks,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Accumulate_Inclusive,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places = {},
    },
    // Accepts any stride that is not negative, zero included.
    {
        .Name = "quorvel_0001",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::Not_Negative,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Accumulate_Inclusive,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places = {},
    },
    // Refuses a value once, with its error line, then takes the next one untested; any positive stride is accepted.
    {
        .Name = "quorvel_0010",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Retry_Once,
                .Stride_Check = Stride_Check_Kind::Positive,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Accumulate_Inclusive,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places = {},
    },
    // Tests nothing and computes nothing: two input sets give a fixed table, any other none.
    {
        .Name = "quorvel_0011",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::No_Checks,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Accumulate_Inclusive,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = true,
            },
        .Places = {},
    },
    // The reference program.
    {
        .Name = "quorvel_0100",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Accumulate_Inclusive,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places = {},
    },
    // Writes each row with fixed runs of spaces between narrow fields.
    {
        .Name = "quorvel_0101",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Accumulate_Inclusive,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Padded_Layout,
                .Canned_Table = false,
            },
        .Places = {},
    },
    // Holds money in whole hundredths and writes the rows from them.
    {
        .Name = "quorvel_0110",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Cent_Steps,
                .Arithmetic = Arithmetic_Kind::Cents,
                .Row_Layout = Row_Layout_Kind::Cent_Layout,
                .Canned_Table = false,
            },
        .Places =
            {
                .First_Cents_Line = 29,
                .Last_Cents_Line = 39,
                .Stride_Cents_Line = 49,
                .Tax_Cents_Line = 73,
            },
    },
    // Accepts any tax percent that is not negative, with its own error line.
    {
        .Name = "quorvel_0111",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Not_Negative,
                .Row_Stepping = Row_Stepping_Kind::Accumulate_Inclusive,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places = {},
    },
    // Decides the number of rows in advance, rounding the step count; the prices are accumulated.
    {
        .Name = "quorvel_1000",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Counted_Round_Accumulate,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places =
            {
                .Row_Count_Line = 65,
            },
    },
    // Accepts any positive stride, and refuses a zero stride without an error line.
    {
        .Name = "quorvel_1001",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::Positive_Quiet_Zero,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Accumulate_Inclusive,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places = {},
    },
    // Decides the number of rows in advance from the floor of the step count; each price is computed afresh.
    {
        .Name = "quorvel_1010",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Counted_Floor_Multiply,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places =
            {
                .Row_Count_Line = 66,
            },
    },
    // Decides the number of rows in advance from the floor of the step count; the prices are accumulated.
    {
        .Name = "quorvel_1011",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Counted_Floor_Accumulate,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places =
            {
                .Row_Count_Line = 65,
            },
    },
    // Holds prices in whole hundredths and asks again without a word after a refused value.
    {
        .Name = "quorvel_1100",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_Silently,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Cent_Steps,
                .Arithmetic = Arithmetic_Kind::Cents,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places =
            {
                .First_Cents_Line = 29,
                .Last_Cents_Line = 38,
                .Stride_Cents_Line = 47,
            },
    },
    // Stops before a price equal to the last price.
    {
        .Name = "quorvel_1101",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Accumulate_Exclusive,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places = {},
    },
    // Accepts any tax percent.
    {
        .Name = "quorvel_1110",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Any_Value,
                .Row_Stepping = Row_Stepping_Kind::Accumulate_Inclusive,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places = {},
    },
    // Decides the number of rows in advance, rounding the step count; each price is computed afresh.
    {
        .Name = "quorvel_1111",
        .Profile =
            {
                .Check_Policy = Check_Policy_Kind::Reask_With_Message,
                .Stride_Check = Stride_Check_Kind::At_Least_Hundredth,
                .Tax_Check = Tax_Check_Kind::Zero_To_Hundred,
                .Row_Stepping = Row_Stepping_Kind::Counted_Round_Multiply,
                .Arithmetic = Arithmetic_Kind::Single_Precision,
                .Row_Layout = Row_Layout_Kind::Aligned_Layout,
                .Canned_Table = false,
            },
        .Places =
            {
                .Row_Count_Line = 66,
            },
    },
}};

// The record of the program with the given name; no such program does not
// compile.
consteval Deliverable Deliverable_Named(std::string_view name) {
  for (const Deliverable& d : All_Deliverables) {
    if (std::string_view(d.Name) == name) return d;
  }
  throw "no program of that name";
}

}  // namespace taxtable
