// The conversions the sweeps check, each under one name of its own here,
// so that a rename in the console layer is a change in this file alone.
#pragma once

#include <string_view>

#include "console/decimal.hpp"
#include "console/failures.hpp"
#include "console/fields.hpp"
#include "console/input.hpp"

namespace sweep {

// The Fores of the row layouts; every field is written with Aft 2.
inline constexpr int Layout_Fores[] = {1, 2, 9, 14, 17};

// The fast two-decimal field that the row loops inline, for a layout Fore.
inline char* Fast_Field(char* p, float item, int fore) {
  switch (fore) {
    case 1: return console::Format_Real_2<1>(p, item);
    case 2: return console::Format_Real_2<2>(p, item);
    case 9: return console::Format_Real_2<9>(p, item);
    case 14: return console::Format_Real_2<14>(p, item);
    default: return console::Format_Real_2<17>(p, item);
  }
}

// The general field writer, for any Fore and Aft.
inline char* General_Field(char* p, float item, int fore) { return console::Format_Real(p, item, fore, 2); }

// Reading: numbers are read from text in memory (which must outlive the
// reading), one after another, as Get reads them from standard input.
inline void Read_From(std::string_view text) { console::Attach_Input(text); }

// The next number; false when Get refuses it (Data_Error).
inline bool Read_Number(float& value) {
  try {
    value = console::Get();
    return true;
  } catch (const console::Data_Error&) {
    return false;
  }
}

// The conversion below Get: a decimal as Get collects it (digits without
// leading zeros, a power of ten, a sign) rounded to single precision.
using Decimal = console::Decimal;
// False when the magnitude is beyond the largest float (Get's Data_Error).
inline bool Round_Decimal(const Decimal& d, float& value) {
  console::Rounded r = console::To_Single(d);
  value = r.Value;
  return !r.Too_Large;
}

}  // namespace sweep
