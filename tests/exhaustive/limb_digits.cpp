/*
 * Converts a little-endian multi-limb integer to decimal text by repeated long division by 10^9,
 * writing nine digits per pass from the back and dropping top limbs as they become zero.
 */
#include "limb_digits.hpp"

namespace sweep {

char* Digits_Of(std::uint32_t* limbs, int size, char* end) {
  constexpr std::uint32_t Billion = 1'000'000'000;
  while (size > 0 && limbs[size - 1] == 0) --size;
  if (size == 0) {
    *--end = '0';
    return end;
  }
  for (;;) {
    std::uint64_t remainder = 0;
    for (int i = size - 1; i >= 0; --i) {
      // remainder is below 10^9, so part is below 10^9 x 2^32 and each quotient fits in one limb.
      std::uint64_t part = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(part / Billion);
      remainder = part % Billion;
    }
    while (size > 0 && limbs[size - 1] == 0) --size;
    // Nine digits of the remainder, fewer for the leading group.
    for (int k = 0; k < 9 && (size > 0 || remainder != 0); ++k) {
      *--end = static_cast<char>('0' + remainder % 10);
      remainder /= 10;
    }
    if (size == 0) return end;
  }
}

}  // namespace sweep
