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
    std::string digits;
    while (Size > 0) {
      std::uint32_t chunk = Divide(1'000'000'000);
      for (int i = 0; i < 9; ++i, chunk /= 10) digits += static_cast<char>('0' + chunk % 10);
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::reverse(digits.begin(), digits.end());
    return digits.empty() ? "0" : digits;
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
    for (int i = 0; i < k; ++i) n.Multiply(2);
    return n.Decimal();
  }
  // (2m + 1) x 5^-k, with the point -k places from the right.
  for (int i = 0; i < -k; ++i) n.Multiply(5);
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
