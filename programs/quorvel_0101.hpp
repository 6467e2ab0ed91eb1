// quorvel_0101: writes each row with fixed runs of spaces between narrow fields.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

inline constexpr Deliverable Quorvel_0101{
    .Name = "quorvel_0101",
    .Profile =
        {
            .Check_Policy = Check_Policy::Reask_With_Message,
            .Stride_Check = Stride_Check::At_Least_Hundredth,
            .Tax_Check = Tax_Check::Zero_To_Hundred,
            .Row_Stepping = Row_Stepping::Accumulate_Inclusive,
            .Arithmetic = Arithmetic::Single_Precision,
            .Row_Layout = Row_Layout::Padded_Layout,
            .Canned_Table = false,
        },
    .Places = {},
};
static_assert(Is_Coherent(Quorvel_0101.Profile));

}  // namespace taxtable
