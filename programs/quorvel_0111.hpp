// quorvel_0111: accepts any tax percent that is not negative, with its own error line.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

inline constexpr Deliverable Quorvel_0111{
    .Name = "quorvel_0111",
    .Profile =
        {
            .Check_Policy = Check_Policy::Reask_With_Message,
            .Stride_Check = Stride_Check::At_Least_Hundredth,
            .Tax_Check = Tax_Check::Not_Negative,
            .Row_Stepping = Row_Stepping::Accumulate_Inclusive,
            .Arithmetic = Arithmetic::Single_Precision,
            .Row_Layout = Row_Layout::Aligned_Layout,
            .Canned_Table = false,
        },
    .Places = {},
};
static_assert(Is_Coherent(Quorvel_0111.Profile));

}  // namespace taxtable
