// The bit pattern of a float and back, for tests that walk or compare them.
#pragma once

#include <cstdint>

inline std::uint32_t Bits(float f) { return __builtin_bit_cast(std::uint32_t, f); }
inline float From_Bits(std::uint32_t b) { return __builtin_bit_cast(float, b); }
