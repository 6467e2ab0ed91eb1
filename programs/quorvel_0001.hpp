// quorvel_0001: accepts any stride that is not negative, zero included.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

// Not_Negative lets a stride of 0 pass Accepts (x >= 0); Write_Accumulated_Rows then writes the
// first row and stops, because price + 0 does not rise above price.
inline constexpr Deliverable Quorvel_0001{
    .Name = "quorvel_0001",
    .Profile =
        {
            .Check_Policy = Check_Policy::Reask_With_Message,
            .Stride_Check = Stride_Check::Not_Negative,
            .Tax_Check = Tax_Check::Zero_To_Hundred,
            .Row_Stepping = Row_Stepping::Accumulate_Inclusive,
            .Arithmetic = Arithmetic::Single_Precision,
            .Row_Layout = Row_Layout::Aligned_Layout,
            .Canned_Table = false,
        },
    .Places = {},
};
// The build stops here if Is_Coherent returns false for this profile.
static_assert(Is_Coherent(Quorvel_0001.Profile));

}  // namespace taxtable
