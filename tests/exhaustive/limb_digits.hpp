// The decimal digits of an unsigned integer held in 32-bit limbs.
#pragma once

#include <cstdint>

namespace sweep {

// Writes the decimal digits of the number in limbs[0 .. size) (least
// significant first) backwards before end, without leading zeros ("0" for
// zero), and returns where they begin. The limbs are divided by 10^9 by
// schoolbook long division, each remainder giving nine digits, and are used
// up.
char* Digits_Of(std::uint32_t* limbs, int size, char* end);

}  // namespace sweep
