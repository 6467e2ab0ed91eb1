// The two texts of a float that the sweeps turn back into the float: its
// 9 significant digits (those of the same value as a double, which is
// exact) and its shortest round-trip text, both in exponent form
// "[-]d.ddde[+-]xx", as std::to_chars writes them.
#pragma once

namespace sweep {

// Each writes at out, which needs room for 32 characters, and returns the end.
char* Nine_Digit_Text(float value, char* out);
char* Shortest_Text(float value, char* out);

}  // namespace sweep
