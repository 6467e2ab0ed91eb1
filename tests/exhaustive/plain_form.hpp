// Writing a number given in exponent form ("-1.2345e-05", as std::to_chars
// writes it) in plain form with the same digits ("-0.000012345").
#pragma once

namespace sweep {

// Writes the plain form of [text, text + n) at out and returns its end.
// out needs room for n + 50 characters.
char* Plain_Form(const char* text, int n, char* out);

}  // namespace sweep
