#include "console/decimal.hpp"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "console/powers_of_ten.hpp"

namespace console {

static_assert(FLT_EVAL_METHOD == 0, "single-precision operations must round to single precision");

namespace {

// An unsigned integer of fixed capacity, little-endian 32-bit limbs. Large
// enough for 10^(Kept_Digits + 46) shifted by a few hundred bits.
struct Big {
  static constexpr int Capacity = 64;
  std::uint32_t Limb[Capacity];
  int Size = 0;  // limbs in use; Limb[Size - 1] != 0 unless Size == 0

  void Trim() {
    while (Size > 0 && Limb[Size - 1] == 0) --Size;
  }
  void Mul_Add(std::uint32_t m, std::uint32_t a) {
    std::uint64_t carry = a;
    for (int i = 0; i < Size; ++i) {
      std::uint64_t t = static_cast<std::uint64_t>(Limb[i]) * m + carry;
      Limb[i] = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    if (carry != 0) Limb[Size++] = static_cast<std::uint32_t>(carry);
  }
  void Shift_Left(int bits) {
    if (Size == 0 || bits == 0) return;
    int words = bits / 32;
    int rest = bits % 32;
    int old = Size;
    Limb[old + words] = 0;
    for (int i = old - 1; i >= 0; --i) {
      std::uint64_t t = static_cast<std::uint64_t>(Limb[i]) << rest;
      Limb[i + words + 1] |= static_cast<std::uint32_t>(t >> 32);
      Limb[i + words] = static_cast<std::uint32_t>(t);
    }
    for (int i = 0; i < words; ++i) Limb[i] = 0;
    Size = old + words + 1;
    Trim();
  }
  int Bit_Length() const {
    if (Size == 0) return 0;
    return 32 * (Size - 1) + (32 - __builtin_clz(Limb[Size - 1]));
  }
};

int Compare(const Big& a, const Big& b) {
  if (a.Size != b.Size) return a.Size < b.Size ? -1 : 1;
  for (int i = a.Size - 1; i >= 0; --i) {
    if (a.Limb[i] != b.Limb[i]) return a.Limb[i] < b.Limb[i] ? -1 : 1;
  }
  return 0;
}

// a -= b, with a >= b.
void Subtract(Big& a, const Big& b) {
  std::int64_t borrow = 0;
  for (int i = 0; i < a.Size; ++i) {
    std::int64_t t = static_cast<std::int64_t>(a.Limb[i]) - (i < b.Size ? b.Limb[i] : 0) - borrow;
    borrow = t < 0 ? 1 : 0;
    a.Limb[i] = static_cast<std::uint32_t>(t + (borrow << 32));
  }
  a.Trim();
}

// b >> shift, when that is below 2^128.
unsigned __int128 Top_Bits(const Big& b, int shift) {
  unsigned __int128 v = 0;
  for (int i = b.Size - 1; i >= 0; --i) {
    int weight = 32 * i - shift;  // of limb i's lowest bit in the result
    if (weight <= -32) break;
    auto limb = static_cast<unsigned __int128>(b.Limb[i]);
    v |= weight >= 0 ? limb << weight : limb >> -weight;
  }
  return v;
}

// The quotient of num by den, when below 2^32; num becomes the remainder.
// The quotient is estimated from the divisor's leading 64 bits D and the
// dividend's bits of the same weights N (all bits when the divisor is
// shorter): with num = N 2^s + n, den = D 2^s + d, n and d below 2^s,
// num / den lies in (N / (D + 1), (N + 1) / D), an interval of width below
// (1 + num / den) / D < 2^33 / 2^63, so the estimate floor(N / D) is the
// quotient or one off it; the remainder's sign and size correct it.
std::uint64_t Divide(Big& num, const Big& den) {
  int shift = den.Bit_Length() > 64 ? den.Bit_Length() - 64 : 0;
  auto estimate = static_cast<std::uint64_t>(Top_Bits(num, shift) / Top_Bits(den, shift));
  Big product = den;
  product.Mul_Add(static_cast<std::uint32_t>(estimate), 0);
  product.Trim();
  while (Compare(product, num) > 0) {
    Subtract(product, den);
    --estimate;
  }
  Subtract(num, product);
  while (Compare(num, den) >= 0) {
    Subtract(num, den);
    ++estimate;
  }
  return estimate;
}

constexpr std::uint32_t Small_Powers[10] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

Big Power_Of_Ten(int k) {
  Big b;
  b.Limb[0] = 1;
  b.Size = 1;
  while (k >= 9) {
    b.Mul_Add(Small_Powers[9], 0);
    k -= 9;
  }
  b.Mul_Add(Small_Powers[k], 0);
  return b;
}

// The value of eight digits (values 0 to 9, the most significant first),
// side by side in one 64-bit word: each digit times 10 plus the next gives
// the four pairs, in bytes 0, 2, 4 and 6 (each below 100, no carry); two
// products weight them 10^6, 10^4, 100 and 1 in their upper halves, and
// their lower halves (below 10^4) carry nothing into them.
std::uint32_t Eight_Digits(const unsigned char* digits) {
  std::uint64_t v;
  std::memcpy(&v, digits, sizeof v);  // the first digit in the lowest byte
  static_assert(std::endian::native == std::endian::little);
  v = v * 10 + (v >> 8);  // byte 2k: the pair of digits 2k and 2k + 1
  v = ((v & 0x000000FF000000FF) * (100 + (1000000ULL << 32)) +
       ((v >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32))) >>
      32;
  return static_cast<std::uint32_t>(v);
}

constexpr float Exact_Powers[11] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};

float With_Sign(bool negative, float v) { return negative ? -v : v; }

// Up to 19 digits and a normal result: the digits w times a 128-bit
// significand of 10^q rounded down (powers_of_ten.hpp) give the value's
// leading 64 bits H with an error below 2 units of the last: the exact
// value lies in [H, H + 2) x 2^k. Unless that interval reaches a midpoint
// between two singles, it decides the rounding. False: undecided, or a
// subnormal or near-overflow result; the exact arithmetic below decides.
bool Round_Short(const Decimal& d, float& result) {
  if (d.Sticky) return false;
  // Trailing zeros go into the exponent.
  int count = d.Count;
  while (count > 0 && d.Digits[count - 1] == 0) --count;
  if (count > 19) return false;
  std::uint64_t w = 0;
  int i = 0;
  for (; i + 8 <= count; i += 8) w = w * 100'000'000 + Eight_Digits(d.Digits + i);
  for (; i < count; ++i) w = w * 10 + d.Digits[i];
  // The callers' range test leaves q within the table.
  auto q = static_cast<int>(d.Exponent + (d.Count - count));
  if (w == 0 || q < detail::Lowest_Power || q > detail::Highest_Power) return false;
  const detail::Power_Of_Ten_128& t = detail::Powers_Of_Ten[q - detail::Lowest_Power];
  int shift = __builtin_clzll(w);
  std::uint64_t wn = w << shift;
  // The top 64 bits of the 192-bit product wn x (High, Low).
  unsigned __int128 upper = static_cast<unsigned __int128>(wn) * t.High;
  unsigned __int128 lower = static_cast<unsigned __int128>(wn) * t.Low;
  auto h = static_cast<std::uint64_t>((upper + (lower >> 64)) >> 64);  // at least 2^62
  int below = (h >> 63) != 0 ? 40 : 39;                                // bits under the 24 kept
  std::uint64_t rest = h & ((std::uint64_t{1} << below) - 1);
  std::uint64_t half = std::uint64_t{1} << (below - 1);
  // A midpoint may lie in the interval. Past the kept bits' next value
  // (rest close to 2^below) it still rounds up to that value.
  if (rest + 2 >= half && rest <= half + 1) return false;
  std::uint64_t m = (h >> below) + (rest > half ? 1 : 0);
  int lsb = below + 128 + t.Binary_Exponent - shift;  // value = m x 2^lsb
  if (m == (std::uint64_t{1} << 24)) {
    m >>= 1;
    ++lsb;
  }
  int lead = lsb + 23;
  if (lead < -126 || lead >= 127) return false;
  std::uint32_t bits = (static_cast<std::uint32_t>(lead + 127) << 23) | (static_cast<std::uint32_t>(m) & 0x7FFFFF);
  if (d.Negative) bits |= 0x80000000u;
  std::memcpy(&result, &bits, sizeof result);
  return true;
}

}  // namespace

Rounded To_Single(const Decimal& d) {
  if (d.Count == 0) return {false, With_Sign(d.Negative, 0.0f)};

  // The value lies in [10^(Magnitude - 1), 10^Magnitude).
  std::int64_t magnitude = d.Count + d.Exponent;
  if (magnitude > 39) return {true, 0.0f};  // at least 10^39
  // Below 10^-46, under half the smallest subnormal (about 7.0e-46).
  if (magnitude < -45) return {false, With_Sign(d.Negative, 0.0f)};

  // Short numbers: both the digits and the power of ten are exact in single
  // precision, so one single-precision operation rounds correctly.
  if (!d.Sticky && d.Count <= 8 && d.Exponent >= -10 && d.Exponent <= 10) {
    std::uint32_t n = 0;
    for (int i = 0; i < d.Count; ++i) n = n * 10 + d.Digits[i];
    if (n <= (1u << 24)) {
      float f = static_cast<float>(n);
      int e = static_cast<int>(d.Exponent);
      f = e >= 0 ? f * Exact_Powers[e] : f / Exact_Powers[-e];
      if (std::isinf(f)) return {true, 0.0f};
      return {false, With_Sign(d.Negative, f)};
    }
  }

  float fast;
  if (Round_Short(d, fast)) return {false, fast};

  // Exact rational arithmetic: value = Num / Den.
  // The digits enter eight at a time: num = num x 10^8 + the next eight.
  Big num;
  num.Size = 0;
  int entered = 0;
  for (; entered + 8 <= d.Count; entered += 8) num.Mul_Add(Small_Powers[8], Eight_Digits(d.Digits + entered));
  if (entered < d.Count) {
    std::uint32_t rest = 0;
    for (int k = entered; k < d.Count; ++k) rest = rest * 10 + d.Digits[k];
    num.Mul_Add(Small_Powers[d.Count - entered], rest);
  }
  int exponent = static_cast<int>(d.Exponent);
  if (d.Sticky) {
    // A digit 1 after the kept ones stands for "a little more": no single
    // number or midpoint lies strictly between the kept digits and it.
    num.Mul_Add(10, 1);
    --exponent;
  }
  Big den;
  den.Limb[0] = 1;
  den.Size = 1;
  if (exponent >= 0) {
    Big p = Power_Of_Ten(exponent);
    // num * p, schoolbook.
    Big product;
    product.Size = num.Size + p.Size;
    std::memset(product.Limb, 0, sizeof(std::uint32_t) * static_cast<std::size_t>(product.Size));
    for (int i = 0; i < num.Size; ++i) {
      std::uint64_t carry = 0;
      for (int j = 0; j < p.Size; ++j) {
        std::uint64_t t = static_cast<std::uint64_t>(num.Limb[i]) * p.Limb[j] + product.Limb[i + j] + carry;
        product.Limb[i + j] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
      }
      product.Limb[i + p.Size] = static_cast<std::uint32_t>(carry);
    }
    product.Trim();
    num = product;
  } else {
    den = Power_Of_Ten(-exponent);
  }

  // Scale so that the quotient has 26 or 27 bits.
  int scale = 26 + den.Bit_Length() - num.Bit_Length();
  if (scale >= 0) {
    num.Shift_Left(scale);
  } else {
    den.Shift_Left(-scale);
  }
  std::uint64_t q = Divide(num, den);
  bool remainder = num.Size != 0;

  int q_bits = 64 - __builtin_clzll(q);
  int lead = q_bits - 1 - scale;  // value in [2^lead, 2^(lead + 1))
  if (lead > 127) return {true, 0.0f};
  int lsb = lead - 23 > -149 ? lead - 23 : -149;  // weight of the last kept bit
  int drop = lsb + scale;                         // bits of q below it, at least 2
  std::uint64_t m = drop < 64 ? q >> drop : 0;
  bool half = drop - 1 < 64 ? ((q >> (drop - 1)) & 1) != 0 : false;
  std::uint64_t below = drop - 1 < 64 ? q & ((std::uint64_t{1} << (drop - 1)) - 1) : q;
  bool sticky = below != 0 || remainder;
  if (lead == 127 && m == 0xFFFFFF && (half || sticky)) return {true, 0.0f};
  if (half && (sticky || (m & 1) != 0)) ++m;
  return {false, With_Sign(d.Negative, std::ldexp(static_cast<float>(m), lsb))};
}

}  // namespace console
