// quorvel_1100: holds prices in whole hundredths and asks again without a word after a refused value.
#pragma once

#include "taxtable/variant_profile.hpp"

namespace taxtable {

inline constexpr Deliverable Quorvel_1100{
    .Name = "quorvel_1100",
    .Profile =
        {
            .Check_Policy = Check_Policy::Reask_Silently,
            .Stride_Check = Stride_Check::At_Least_Hundredth,
            .Tax_Check = Tax_Check::Zero_To_Hundred,
            .Row_Stepping = Row_Stepping::Cent_Steps,
            .Arithmetic = Arithmetic::Cents,
            .Row_Layout = Row_Layout::Aligned_Layout,
            .Canned_Table = false,
        },
    .Places =
        {
            .First_Cents = 29,
            .Last_Cents = 38,
            .Stride_Cents = 47,
        },
};
static_assert(Is_Coherent(Quorvel_1100.Profile));

}  // namespace taxtable
