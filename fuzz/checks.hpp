// What the fuzz targets check on one input. A broken invariant is written to
// standard error and aborts the process, which is how libFuzzer, and the
// corpus replay under ctest, notice it.
#pragma once

#include <string>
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

// Checks what one run of the deliverable wrote (out) and how it ended:
// complete, or stopped anywhere; a Check_Error must name one of its places.
void Check_Run(const taxtable::Deliverable& d, std::string_view bytes, std::string_view out, bool complete,
               bool check_error, int check_line);
const taxtable::Deliverable* Find_Deliverable(std::string_view name);

// Runs all sixteen programs on the bytes through quorvel-compare's in-process
// runner, checks each run as Check_Run does, and checks the tool's verdicts
// and first differences against the outputs themselves (compare_check.cpp).
void Check_Compare(std::string_view bytes);

// Aborts with the input and what went wrong.
[[noreturn]] void Fail(std::string_view bytes, const std::string& what);

// The targets by name: "reader", "compare", or a program name such as "quorvel_0100".
bool Is_Target(std::string_view target);
void Check_By_Name(std::string_view target, std::string_view bytes);

}  // namespace fuzz
