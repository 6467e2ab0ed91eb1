// The sixteen deliverables in one table, for code that runs them all in one
// process (fuzzing, benchmarks); each program includes only its own header.
#pragma once

#include <array>

#include "programs/quorvel_0000.hpp"
#include "programs/quorvel_0001.hpp"
#include "programs/quorvel_0010.hpp"
#include "programs/quorvel_0011.hpp"
#include "programs/quorvel_0100.hpp"
#include "programs/quorvel_0101.hpp"
#include "programs/quorvel_0110.hpp"
#include "programs/quorvel_0111.hpp"
#include "programs/quorvel_1000.hpp"
#include "programs/quorvel_1001.hpp"
#include "programs/quorvel_1010.hpp"
#include "programs/quorvel_1011.hpp"
#include "programs/quorvel_1100.hpp"
#include "programs/quorvel_1101.hpp"
#include "programs/quorvel_1110.hpp"
#include "programs/quorvel_1111.hpp"

namespace taxtable {

inline constexpr std::array<const Deliverable*, 16> All_Deliverables = {
    &Quorvel_0000, &Quorvel_0001, &Quorvel_0010, &Quorvel_0011, &Quorvel_0100, &Quorvel_0101,
    &Quorvel_0110, &Quorvel_0111, &Quorvel_1000, &Quorvel_1001, &Quorvel_1010, &Quorvel_1011,
    &Quorvel_1100, &Quorvel_1101, &Quorvel_1110, &Quorvel_1111,
};

}  // namespace taxtable
