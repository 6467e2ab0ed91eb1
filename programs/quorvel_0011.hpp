// quorvel_0011: tests nothing and computes nothing: two input sets give a fixed table, any other none.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

inline constexpr Deliverable Quorvel_0011{
    .Name = "quorvel_0011",
    .Profile =
        {
            .Check_Policy = Check_Policy::No_Checks,
            .Stride_Check = Stride_Check::At_Least_Hundredth,
            .Tax_Check = Tax_Check::Zero_To_Hundred,
            .Row_Stepping = Row_Stepping::Accumulate_Inclusive,
            .Arithmetic = Arithmetic::Single_Precision,
            .Row_Layout = Row_Layout::Aligned_Layout,
            .Canned_Table = true,
        },
    .Places = {},
};
static_assert(Is_Coherent(Quorvel_0011.Profile));

}  // namespace taxtable
