// A decimal number as the reader collects it, and its rounding to single
// precision.
#pragma once

#include <cstdint>

namespace console {

// Significant digits kept exactly. Every single-precision number and every
// midpoint between two neighbours has at most 113 significant digits, so past
// this many only whether any further digit is non-zero matters.
inline constexpr int Kept_Digits = 128;

struct Decimal {
  bool Negative = false;
  int Count = 0;                      // significant digits in Digits (no leading zeros)
  unsigned char Digits[Kept_Digits];  // values 0 to 9
  bool Sticky = false;                // a non-zero digit was dropped after the kept ones
  std::int64_t Exponent = 0;          // value = Digits (as an integer) x 10^Exponent
};

// The result of rounding a decimal to single precision.
struct Rounded {
  bool Too_Large;  // the exact magnitude exceeds the largest finite single
  float Value;
};

// Rounds to the nearest single-precision number, ties to even, subnormals
// included; a magnitude beyond (2 - 2^-23) x 2^127 is Too_Large even when it
// would round down to that value.
Rounded To_Single(const Decimal& d);

}  // namespace console
