// quorvel_0010: refuses a value once, with its error line, then takes the next one untested; any positive stride is
// accepted.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

inline constexpr Deliverable Quorvel_0010{
    .Name = "quorvel_0010",
    .Profile =
        {
            .Check_Policy = Check_Policy::Retry_Once,
            .Stride_Check = Stride_Check::Positive,
            .Tax_Check = Tax_Check::Zero_To_Hundred,
            .Row_Stepping = Row_Stepping::Accumulate_Inclusive,
            .Arithmetic = Arithmetic::Single_Precision,
            .Row_Layout = Row_Layout::Aligned_Layout,
            .Canned_Table = false,
        },
    .Places = {},
};
static_assert(Is_Coherent(Quorvel_0010.Profile));

}  // namespace taxtable
