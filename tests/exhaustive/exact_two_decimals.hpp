// An independent reference for the two-decimal fields: the decimal digits of
// the float's exact binary value, found by long division and digit-by-digit
// expansion, rounded at the third decimal by comparing that digit with 5.
#pragma once

#include <cstdint>

namespace sweep {

// The text of a field without its leading spaces.
struct Exact_Text {
  char Text[48];  // "-123.45", or "Inf", "-Inf", "NaN"
  int Length;
};

// The value of the float with bit pattern bits, rounded to hundredths, a
// half away from zero; a minus sign for every negative value, minus zero
// included. Infinities and NaN as the console layer writes them.
void Exact_Two_Decimals(std::uint32_t bits, Exact_Text& out);

// The whole field with Fore: spaces, then the text, in at least Fore + 3
// characters (the sign and integer digits in at least Fore). Returns the
// field's length; field needs room for Fore + 3 + 48 characters.
int Expected_Field(const Exact_Text& exact, int fore, char* field);

}  // namespace sweep
