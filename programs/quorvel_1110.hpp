// quorvel_1110: accepts any tax percent.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

// Any_Value makes Accepts take every tax reading, so -5 and 250 both go into the table and the tax
// error row is never printed.
inline constexpr Deliverable Quorvel_1110{
    .Name = "quorvel_1110",
    .Profile =
        {
            .Check_Policy = Check_Policy::Reask_With_Message,
            .Stride_Check = Stride_Check::At_Least_Hundredth,
            .Tax_Check = Tax_Check::Any_Value,
            .Row_Stepping = Row_Stepping::Accumulate_Inclusive,
            .Arithmetic = Arithmetic::Single_Precision,
            .Row_Layout = Row_Layout::Aligned_Layout,
            .Canned_Table = false,
        },
    .Places = {},
};
// The build stops here if Is_Coherent returns false for this profile.
static_assert(Is_Coherent(Quorvel_1110.Profile));

}  // namespace taxtable
