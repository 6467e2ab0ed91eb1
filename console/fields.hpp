// Numbers written in fixed-width fields.
#pragma once

#include <cstdint>

namespace console {

// The longest field that Put of a real writes beyond its Fore: sign, 39
// integer digits, point and up to 9 decimals.
inline constexpr int Real_Field_Extra = 1 + 39 + 1 + 9;

// Writes a real in fixed-point form: its exact value rounded to Aft decimals
// (1 to 9), a half going away from zero; the sign and integer digits
// right-aligned in at least Fore characters; a minus sign for every negative
// value, minus zero included. Infinities and NaN are written "Inf", "-Inf"
// and "NaN", right-aligned in Fore + 1 + Aft characters. Only Exp 0 (no
// exponent part) is supported.
void Put(float item, int Fore, int Aft, int Exp);

// Writes an integer in decimal, right-aligned in at least Width characters.
void Put(std::int64_t item, int Width);

// The same, into memory: writes the field at p and returns its end. p must
// have room for Fore + Real_Field_Extra (or Width + 20) characters.
char* Format_Real(char* p, float item, int Fore, int Aft);
char* Format_Integer(char* p, std::int64_t item, int Width);

}  // namespace console
