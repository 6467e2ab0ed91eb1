#include "reference_reading.hpp"

#include <string>
#include <vector>

namespace reference {

namespace {

// A non-negative integer of any size: little-endian 32-bit limbs, no
// leading zero limb.
using Big = std::vector<std::uint32_t>;

void Trim(Big& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

void Mul_Add_Small(Big& a, std::uint32_t m, std::uint32_t add) {
  std::uint64_t carry = add;
  for (auto& limb : a) {
    std::uint64_t t = std::uint64_t{limb} * m + carry;
    limb = static_cast<std::uint32_t>(t);
    carry = t >> 32;
  }
  if (carry != 0) a.push_back(static_cast<std::uint32_t>(carry));
}

Big Mul(const Big& a, const Big& b) {
  if (a.empty() || b.empty()) return {};
  Big r(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      std::uint64_t t = std::uint64_t{a[i]} * b[j] + r[i + j] + carry;
      r[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    r[i + b.size()] = static_cast<std::uint32_t>(carry);
  }
  Trim(r);
  return r;
}

Big Shift_Left(const Big& a, int bits) {
  if (a.empty()) return {};
  Big r(static_cast<std::size_t>(bits / 32), 0);
  int rest = bits % 32;
  std::uint32_t carry = 0;
  for (std::uint32_t limb : a) {
    r.push_back(rest == 0 ? limb : (limb << rest) | carry);
    carry = rest == 0 ? 0 : limb >> (32 - rest);
  }
  if (carry != 0) r.push_back(carry);
  return r;
}

Big Add(const Big& a, const Big& b) {
  Big r;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    std::uint64_t t = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    r.push_back(static_cast<std::uint32_t>(t));
    carry = t >> 32;
  }
  if (carry != 0) r.push_back(static_cast<std::uint32_t>(carry));
  return r;
}

int Compare(const Big& a, const Big& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

Big Power_Of_Ten(std::int64_t k) {
  Big r{1};
  for (std::int64_t i = 0; i < k; ++i) Mul_Add_Small(r, 10, 0);
  return r;
}

Big From_Decimal(std::string_view digits) {
  Big r;
  for (char c : digits) Mul_Add_Small(r, 10, static_cast<std::uint32_t>(c - '0'));
  Trim(r);
  return r;
}

// A finite non-negative single of bit pattern b (at most 0x7F7FFFFF) is
// (1.fraction) x 2^(exponent - 127), or 0.fraction x 2^-126 when the exponent
// field is 0. In units of 2^-150 that is an integer.
Big Grid_Value(std::uint32_t b) {
  std::uint32_t exponent = b >> 23;
  std::uint32_t fraction = b & 0x7FFFFF;
  if (exponent == 0) return Shift_Left(Big{fraction}, 1);
  Big r{fraction | 0x800000u};
  return Shift_Left(r, static_cast<int>(exponent));
}

constexpr std::uint32_t Largest_Finite = 0x7F7FFFFF;

}  // namespace

Reading Round_Decimal(bool negative, std::string_view digits, std::int64_t exponent) {
  const std::uint32_t sign = negative ? 0x80000000u : 0;
  while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
  if (digits.empty()) return {Outcome::Number, sign};

  // The value lies in [10^(magnitude - 1), 10^magnitude).
  const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) + exponent;
  // 10^40 is above the largest single (about 3.4 x 10^38).
  if (magnitude > 40) return {Outcome::Data_Error, 0};
  // 10^-47 is below half the smallest subnormal (2^-150, about 7.0 x 10^-46).
  if (magnitude < -46) return {Outcome::Number, sign};

  // value x 2^150 = Left / Right exactly.
  Big left = Shift_Left(From_Decimal(digits), 150);
  Big right{1};
  if (exponent >= 0) {
    left = Mul(left, Power_Of_Ten(exponent));
  } else {
    right = Power_Of_Ten(-exponent);
  }

  // The largest finite single not above the value, by bisection over the bit
  // patterns, which are ordered as the values they stand for.
  std::uint32_t low = 0, high = Largest_Finite;
  while (low < high) {
    std::uint32_t middle = low + (high - low + 1) / 2;
    if (Compare(Mul(Grid_Value(middle), right), left) <= 0) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  const std::uint32_t below = low;
  if (Compare(Mul(Grid_Value(below), right), left) == 0) return {Outcome::Number, sign | below};
  if (below == Largest_Finite) return {Outcome::Data_Error, 0};

  // Between below and the next single: compare twice the value with their sum.
  const std::uint32_t above = below + 1;
  int side = Compare(Shift_Left(left, 1), Mul(Add(Grid_Value(below), Grid_Value(above)), right));
  std::uint32_t chosen = side < 0 ? below : side > 0 ? above : (below % 2 == 0 ? below : above);
  return {Outcome::Number, sign | chosen};
}

Reading Reader::Get() {
  int c = Peek();
  while (c == ' ' || c == '\t' || c == '\n') {
    Advance();
    c = Peek();
  }
  if (c == -1) return {Outcome::End_Error, 0};

  bool negative = false;
  if (c == '+' || c == '-') {
    negative = c == '-';
    Advance();
    c = Peek();
  }
  std::string digits;
  std::int64_t exponent = 0;
  while (c >= '0' && c <= '9') {
    digits += static_cast<char>(c);
    Advance();
    c = Peek();
  }
  if (c == '.') {
    Advance();
    c = Peek();
    while (c >= '0' && c <= '9') {
      digits += static_cast<char>(c);
      --exponent;
      Advance();
      c = Peek();
    }
  }
  if (digits.empty()) return {Outcome::Data_Error, 0};

  if (c == 'e' || c == 'E') {
    Advance();
    c = Peek();
    bool exponent_negative = false;
    if (c == '+' || c == '-') {
      exponent_negative = c == '-';
      Advance();
      c = Peek();
    }
    // Past 10^17 the exponent is beyond any single whatever the digits.
    std::int64_t written = 0;
    while (c >= '0' && c <= '9') {
      if (written < 100'000'000'000'000'000) written = written * 10 + (c - '0');
      Advance();
      c = Peek();
    }
    exponent += exponent_negative ? -written : written;
  }
  return Round_Decimal(negative, digits, exponent);
}

bool Reader::Skip_Line() {
  if (Peek() == -1) {
    if (!Line_Open_) return false;
    Line_Open_ = false;
    return true;
  }
  while (Peek() != -1) {
    bool line_end = Peek() == '\n';
    Advance();
    if (line_end) return true;
  }
  Line_Open_ = false;
  return true;
}

}  // namespace reference
