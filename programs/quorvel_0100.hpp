// quorvel_0100: the reference program.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

// Reask_With_Message asks again after each refused value, with its error row. Strides from the
// single nearest 0.01 upward pass, and tax percents from 0 to 100 inclusive.
inline constexpr Deliverable Quorvel_0100{
    .Name = "quorvel_0100",
    .Profile =
        {
            .Check_Policy = Check_Policy::Reask_With_Message,
            .Stride_Check = Stride_Check::At_Least_Hundredth,
            .Tax_Check = Tax_Check::Zero_To_Hundred,
            .Row_Stepping = Row_Stepping::Accumulate_Inclusive,
            .Arithmetic = Arithmetic::Single_Precision,
            .Row_Layout = Row_Layout::Aligned_Layout,
            .Canned_Table = false,
        },
    .Places = {},
};
// The build stops here if Is_Coherent returns false for this profile.
static_assert(Is_Coherent(Quorvel_0100.Profile));

}  // namespace taxtable
