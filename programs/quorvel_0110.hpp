// quorvel_0110: holds money in whole hundredths and writes the rows from them.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

// Under Cents the prices and the stride are tested as floored hundredths. A stride of 0.005 gives
// floor(0.5) = 0 hundredths and is refused, because a stride must be more than 0. Row_Count is
// left out and takes its member default.
inline constexpr Deliverable Quorvel_0110{
    .Name = "quorvel_0110",
    .Profile =
        {
            .Check_Policy = Check_Policy::Reask_With_Message,
            .Stride_Check = Stride_Check::At_Least_Hundredth,
            .Tax_Check = Tax_Check::Zero_To_Hundred,
            .Row_Stepping = Row_Stepping::Cent_Steps,
            .Arithmetic = Arithmetic::Cents,
            .Row_Layout = Row_Layout::Cent_Layout,
            .Canned_Table = false,
        },
    .Places =
        {
            .First_Cents = 29,
            .Last_Cents = 39,
            .Stride_Cents = 49,
            .Tax_Cents = 73,
        },
};
// The build stops here if Is_Coherent returns false for this profile.
static_assert(Is_Coherent(Quorvel_0110.Profile));

}  // namespace taxtable
