// The exact decimal text of the midpoint between two neighbouring floats,
// and the texts a hair above and below it.
#pragma once

#include <cstdint>
#include <string>

namespace sweep {

// The midpoint between the non-negative float with bit pattern lower and the
// next one up (for the largest float, the would-be next one, 2^128), written
// in full in plain form: "0.5", "16777217"; the one below the smallest
// subnormal has 150 decimals.
std::string Midpoint_Text(std::uint32_t lower);

// The text with a digit 1 twenty places past its last digit.
std::string Hair_Above(const std::string& text);

// The text less that hair: its last digit one lower, borrowing, and twenty
// nines after it.
std::string Hair_Below(const std::string& text);

}  // namespace sweep
