// The exact decimal text of the midpoint between two neighbouring floats,
// and the texts a hair above and below it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sweep {

// Appends to out the midpoint between the non-negative float with bit
// pattern lower and the next one up (for the largest float, the would-be
// next one, 2^128), written in full in plain form: "0.5", "16777217"; the
// one below the smallest subnormal has 150 decimals.
void Append_Midpoint(std::uint32_t lower, std::string& out);

// Appends text with a digit 1 twenty places past its last digit. text must
// not lie in out.
void Append_Hair_Above(std::string_view text, std::string& out);

// Appends text less that hair: its last digit one lower, borrowing, and
// twenty nines after it. text must not lie in out.
void Append_Hair_Below(std::string_view text, std::string& out);

}  // namespace sweep
