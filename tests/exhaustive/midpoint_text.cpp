#include "midpoint_text.hpp"

#include <algorithm>

#include "limb_digits.hpp"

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
};

}  // namespace

void Append_Midpoint(std::uint32_t lower, std::string& out) {
  int biased = static_cast<int>(lower >> 23);
  std::uint32_t m = lower & 0x7FFFFF;
  if (biased != 0) m |= 0x800000;
  // lower = m x 2^e, the next float up (m + 1) x 2^e, the midpoint (2m + 1) x 2^(e - 1).
  int k = (biased != 0 ? biased : 1) - 150 - 1;
  Wide n;
  n.Limb[0] = 2 * m + 1;
  n.Size = 1;
  char buffer[208];
  char* end = buffer + sizeof buffer;
  if (k >= 0) {
    for (int i = 0; i < k; i += 16) n.Multiply(std::uint32_t{1} << std::min(16, k - i));
    out.append(Digits_Of(n.Limb, n.Size, end), end);
    return;
  }
  // (2m + 1) x 5^-k, with the point -k places from the right; 5^13 is the
  // largest power of five below 2^32.
  for (int i = 0; i < -k; i += 13) {
    std::uint32_t power = 1;
    for (int j = 0; j < std::min(13, -k - i); ++j) power *= 5;
    n.Multiply(power);
  }
  char* start = Digits_Of(n.Limb, n.Size, end);
  long places = -k;
  if (end - start <= places) {
    out += "0.";
    out.append(static_cast<std::size_t>(places - (end - start)), '0');
    out.append(start, end);
  } else {
    out.append(start, end - places);
    out += '.';
    out.append(end - places, end);
  }
}

void Append_Hair_Above(std::string_view text, std::string& out) {
  out += text;
  if (text.find('.') == std::string_view::npos) out += '.';
  out += "00000000000000000001";
}

void Append_Hair_Below(std::string_view text, std::string& out) {
  std::size_t start = out.size();
  out += text;
  for (std::size_t i = out.size(); i-- > start;) {
    if (out[i] == '.') continue;
    if (out[i] != '0') {
      --out[i];
      break;
    }
    out[i] = '9';
  }
  if (text.find('.') == std::string_view::npos) out += '.';
  out += "99999999999999999999";
}

}  // namespace sweep
