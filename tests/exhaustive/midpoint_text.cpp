#include "midpoint_text.hpp"

#include <algorithm>

namespace sweep {

namespace {

// An unsigned integer in 32-bit limbs, least significant first; enough for
// 2^128 and for 2^25 x 5^150.
struct Wide {
  std::uint32_t Limb[16] = {};
  int Size = 0;

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < Size; ++i) {
      std::uint64_t t = std::uint64_t{Limb[i]} * factor + carry;
      Limb[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) Limb[Size++] = static_cast<std::uint32_t>(carry);
  }
  // Divides by divisor and returns the remainder.
  std::uint32_t Divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (int i = Size - 1; i >= 0; --i) {
      std::uint64_t part = (remainder << 32) | Limb[i];
      Limb[i] = static_cast<std::uint32_t>(part / divisor);
      remainder = part % divisor;
    }
    while (Size > 0 && Limb[Size - 1] == 0) --Size;
    return static_cast<std::uint32_t>(remainder);
  }
  std::string Decimal() {
    // Nine digits a division, written backwards from the end of a buffer
    // that holds the 160 or so digits of the largest midpoints.
    char buffer[200];
    char* end = buffer + sizeof buffer;
    char* start = end;
    while (Size > 0) {
      std::uint32_t chunk = Divide(1'000'000'000);
      for (int i = 0; i < 9; ++i, chunk /= 10) *--start = static_cast<char>('0' + chunk % 10);
    }
    while (start < end - 1 && *start == '0') ++start;
    return start == end ? "0" : std::string(start, end);
  }
};

}  // namespace

std::string Midpoint_Text(std::uint32_t lower) {
  int biased = static_cast<int>(lower >> 23);
  std::uint32_t m = lower & 0x7FFFFF;
  if (biased != 0) m |= 0x800000;
  // lower = m x 2^e, the next float up (m + 1) x 2^e, the midpoint (2m + 1) x 2^(e - 1).
  int k = (biased != 0 ? biased : 1) - 150 - 1;
  Wide n;
  n.Limb[0] = 2 * m + 1;
  n.Size = 1;
  if (k >= 0) {
    for (int i = 0; i < k; i += 16) n.Multiply(std::uint32_t{1} << std::min(16, k - i));
    return n.Decimal();
  }
  // (2m + 1) x 5^-k, with the point -k places from the right; 5^13 is the
  // largest power of five below 2^32.
  for (int i = 0; i < -k; i += 13) {
    std::uint32_t power = 1;
    for (int j = 0; j < std::min(13, -k - i); ++j) power *= 5;
    n.Multiply(power);
  }
  std::string digits = n.Decimal();
  auto places = static_cast<std::size_t>(-k);
  if (digits.size() <= places) digits.insert(0, places - digits.size() + 1, '0');
  digits.insert(digits.size() - places, 1, '.');
  return digits;
}

std::string Hair_Above(const std::string& text) {
  std::string s = text;
  if (s.find('.') == std::string::npos) s += '.';
  return s + std::string(19, '0') + "1";
}

std::string Hair_Below(const std::string& text) {
  std::string s = text;
  for (std::size_t i = s.size(); i-- > 0;) {
    if (s[i] == '.') continue;
    if (s[i] != '0') {
      --s[i];
      break;
    }
    s[i] = '9';
  }
  if (s.find('.') == std::string::npos) s += '.';
  return s + std::string(20, '9');
}

}  // namespace sweep
