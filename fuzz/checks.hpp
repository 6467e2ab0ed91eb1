// What the fuzz targets check on one input. A broken invariant is written to
// standard error and aborts the process, which is how libFuzzer, and the
// corpus replay under ctest, notice it.
#pragma once

#include <string_view>

#include "taxtable/variant_profile.hpp"

namespace fuzz {

// Reads the bytes with console::Get (a Skip_Line after every second number)
// until a failure, and compares every outcome, value and failure alike,
// with the reference reading.
void Check_Reading(std::string_view bytes);

// Runs one whole dialogue of the program on the bytes as standard input,
// its output kept in memory and cut off past a limit, and checks how the run
// ended and what it wrote.
void Check_Dialogue(const taxtable::Deliverable& d, std::string_view bytes);

// The targets by name: "reader", or a program name such as "quorvel_0100".
bool Is_Target(std::string_view target);
void Check_By_Name(std::string_view target, std::string_view bytes);

}  // namespace fuzz
