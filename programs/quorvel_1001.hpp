// quorvel_1001: accepts any positive stride, and refuses a zero stride without an error line.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

inline constexpr Deliverable Quorvel_1001{
    .Name = "quorvel_1001",
    .Profile =
        {
            .Check_Policy = Check_Policy::Reask_With_Message,
            .Stride_Check = Stride_Check::Positive_Quiet_Zero,
            .Tax_Check = Tax_Check::Zero_To_Hundred,
            .Row_Stepping = Row_Stepping::Accumulate_Inclusive,
            .Arithmetic = Arithmetic::Single_Precision,
            .Row_Layout = Row_Layout::Aligned_Layout,
            .Canned_Table = false,
        },
    .Places = {},
};
static_assert(Is_Coherent(Quorvel_1001.Profile));

}  // namespace taxtable
