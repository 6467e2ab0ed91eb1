// quorvel_1011: decides the number of rows in advance from the floor of the step count; the prices are accumulated.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

inline constexpr Deliverable Quorvel_1011{
    .Name = "quorvel_1011",
    .Profile =
        {
            .Check_Policy = Check_Policy::Reask_With_Message,
            .Stride_Check = Stride_Check::At_Least_Hundredth,
            .Tax_Check = Tax_Check::Zero_To_Hundred,
            .Row_Stepping = Row_Stepping::Counted_Floor_Accumulate,
            .Arithmetic = Arithmetic::Single_Precision,
            .Row_Layout = Row_Layout::Aligned_Layout,
            .Canned_Table = false,
        },
    .Places =
        {
            .Row_Count = 65,
        },
};
static_assert(Is_Coherent(Quorvel_1011.Profile));

}  // namespace taxtable
