// A real with a 64-bit significand, for platforms whose long double is not
// x87 extended precision (WebAssembly and aarch64 have 113 bits, others 53).
// Each sum, difference, product, quotient and conversion rounds its exact
// result once, as x87 arithmetic does with its precision control at 64 bits:
// to nearest, ties to even. Conversion to float rounds once from the held
// value (subnormal results included), conversion to a 64-bit integer
// truncates toward zero, and comparisons are exact. Signed zeros,
// infinities and NaN follow x87: an invalid operation gives the negative
// quiet NaN 0xC000000000000000; of two NaN operands the one with the larger
// significand wins, the positive one on a tie; a float's or double's NaN
// keeps its sign and payload, made quiet.
//
// The range. The exponent is an int, so nothing here overflows or
// underflows; x87 does so only outside [2^-16382, 2^16384). Every value that
// the row forms build comes from floats (magnitudes in [2^-149, 2^128)),
// doubles of at most 2^156 and 64-bit integers with at most three
// operations, and so lies within [2^-600, 2^600]: there the two agree.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>

namespace taxtable::detail {

class Wide_Real {
 public:
  constexpr Wide_Real() = default;  // +0

  // Exact, and implicit as the conversions to long double are: a float has
  // 24 significant bits, a double 53, a 64-bit integer at most 64; each is
  // shifted until the top bit of the significand is set.
  constexpr Wide_Real(float v) {
    auto bits = __builtin_bit_cast(std::uint32_t, v);
    From_Binary(bits >> 31 != 0, static_cast<int>((bits >> 23) & 0xFF), bits & 0x7FFFFF, 23, 0xFF);
  }
  constexpr Wide_Real(double v) {
    auto bits = __builtin_bit_cast(std::uint64_t, v);
    From_Binary(bits >> 63 != 0, static_cast<int>((bits >> 52) & 0x7FF), bits & 0xFFFFFFFFFFFFF, 52, 0x7FF);
  }
  template <std::signed_integral Integer>
  constexpr Wide_Real(Integer n) {
    if (n == 0) return;
    auto magnitude = static_cast<std::uint64_t>(n);
    Negative = n < 0;
    if (Negative) magnitude = 0 - magnitude;
    Set_Finite(magnitude, 0);
  }

  enum class Kind : std::uint8_t { Zero, Finite, Infinite, Not_A_Number };

  // What a value holds, for tests: a finite nonzero value is
  // (-1)^Negative x Significand x 2^Exponent with the top bit of Significand
  // set; a NaN holds the x87 significand (the integer and the quiet bit set,
  // the payload below).
  struct Parts {
    Kind Class = Kind::Zero;
    bool Negative = false;
    std::uint64_t Significand = 0;
    int Exponent = 0;
  };
  constexpr Parts Get_Parts() const { return {Class, Negative, Significand, Exponent}; }

  // The finite nonzero value (-1)^negative x significand x 2^exponent, which
  // must fit 64 bits; for tests and constants.
  static constexpr Wide_Real From_Parts(bool negative, std::uint64_t significand, int exponent) {
    Wide_Real r;
    r.Negative = negative;
    if (significand != 0) r.Set_Finite(significand, exponent);
    return r;
  }

  // Rounded once to single precision, to nearest, ties to even. The result's
  // lowest bit weighs 2^(top - 23) for a normal float (top the weight of the
  // value's top bit) and 2^-149 below the normal range; the bits below it
  // are compared with half of it. Adding the round-up to the float's bits
  // carries a full significand into the exponent, the largest finite into
  // infinity, and the largest subnormal into the smallest normal.
  explicit constexpr operator float() const {
    std::uint32_t sign = Negative ? 0x80000000 : 0;
    switch (Class) {
      case Kind::Zero: return __builtin_bit_cast(float, sign);
      case Kind::Infinite: return __builtin_bit_cast(float, sign | 0x7F800000);
      case Kind::Not_A_Number:
        return __builtin_bit_cast(float,
                                  sign | 0x7F800000 | static_cast<std::uint32_t>((Significand >> 40) & 0x7FFFFF));
      case Kind::Finite: break;
    }
    int top = Exponent + 63;
    if (top >= 128) return __builtin_bit_cast(float, sign | 0x7F800000);
    int drop = 40;  // bits of the significand below the float's lowest
    std::uint32_t bits = 0;
    if (top >= -126) {
      bits = static_cast<std::uint32_t>(top + 127) << 23 | static_cast<std::uint32_t>((Significand >> 40) & 0x7FFFFF);
    } else {
      drop = -149 - Exponent;  // 41 or more
      // Below half of 2^-149 (a value under 2^(Exponent + 64) <= 2^-150)
      // the result is a zero.
      if (drop > 64) return __builtin_bit_cast(float, sign);
      if (drop < 64) bits = static_cast<std::uint32_t>(Significand >> drop);
    }
    std::uint64_t rest = drop == 64 ? Significand : Significand & ((std::uint64_t{1} << drop) - 1);
    std::uint64_t half = std::uint64_t{1} << (drop - 1);
    if (rest > half || (rest == half && (bits & 1) != 0)) ++bits;
    return __builtin_bit_cast(float, sign | bits);
  }

  // Truncated toward zero; exact, since the significand shifted right by
  // -Exponent drops only the fraction. Outside (-2^63, 2^63), infinities and
  // NaN give the x87 "integer indefinite", the lowest 64-bit integer.
  explicit constexpr operator std::int64_t() const {
    if (Class == Kind::Zero) return 0;
    if (Class != Kind::Finite || Exponent >= 0) return INT64_MIN;
    if (Exponent <= -64) return 0;
    auto magnitude = static_cast<std::int64_t>(Significand >> -Exponent);
    return Negative ? -magnitude : magnitude;
  }

  // Exact cancellation gives +0, as does +0 + -0; -0 + -0 is -0.
  friend constexpr Wide_Real operator+(const Wide_Real& a, const Wide_Real& b) {
    if (a.Class == Kind::Not_A_Number || b.Class == Kind::Not_A_Number) return Chosen_Not_A_Number(a, b);
    if (a.Class == Kind::Infinite) return b.Class == Kind::Infinite && a.Negative != b.Negative ? Invalid() : a;
    if (b.Class == Kind::Infinite) return b;
    if (b.Class == Kind::Zero) {
      if (a.Class != Kind::Zero) return a;
      Wide_Real zero;
      zero.Negative = a.Negative && b.Negative;
      return zero;
    }
    if (a.Class == Kind::Zero) return b;
    return Sum_Of_Finite(a, b);
  }

  // a + (-b); a NaN b is passed on with its own sign, as x87 does.
  friend constexpr Wide_Real operator-(const Wide_Real& a, const Wide_Real& b) {
    Wide_Real negated = b;
    if (b.Class != Kind::Not_A_Number) negated.Negative = !b.Negative;
    return a + negated;
  }

  // The exact product of two 64-bit significands has at most 128 bits:
  // rounding it once is the correctly rounded product.
  friend constexpr Wide_Real operator*(const Wide_Real& a, const Wide_Real& b) {
    if (a.Class == Kind::Not_A_Number || b.Class == Kind::Not_A_Number) return Chosen_Not_A_Number(a, b);
    bool negative = a.Negative != b.Negative;
    bool zero = a.Class == Kind::Zero || b.Class == Kind::Zero;
    if (a.Class == Kind::Infinite || b.Class == Kind::Infinite)
      return zero ? Invalid() : Special(Kind::Infinite, negative);
    if (zero) return Special(Kind::Zero, negative);
    return Rounded(negative, static_cast<Wide>(a.Significand) * b.Significand, a.Exponent + b.Exponent, false);
  }

  // With a = ma 2^ea and b = mb 2^eb, a / b = (ma 2^65 / mb) 2^(ea - eb - 65).
  // Dividing ma 2^64 by mb gives q and r < mb; then ma 2^65 / mb =
  // 2q + [2r >= mb] + r' / mb, r' = 2r - [2r >= mb] mb < mb. The integer part
  // W = 2q + [2r >= mb] is at least 2^64 (ma / mb > 1/2), the fraction
  // r' / mb lies in [0, 1) and is zero exactly when r' is: the sticky case of
  // Rounded.
  friend constexpr Wide_Real operator/(const Wide_Real& a, const Wide_Real& b) {
    if (a.Class == Kind::Not_A_Number || b.Class == Kind::Not_A_Number) return Chosen_Not_A_Number(a, b);
    bool negative = a.Negative != b.Negative;
    if (a.Class == Kind::Infinite) return b.Class == Kind::Infinite ? Invalid() : Special(Kind::Infinite, negative);
    if (b.Class == Kind::Infinite) return Special(Kind::Zero, negative);
    if (b.Class == Kind::Zero) return a.Class == Kind::Zero ? Invalid() : Special(Kind::Infinite, negative);
    if (a.Class == Kind::Zero) return Special(Kind::Zero, negative);
    Wide dividend = static_cast<Wide>(a.Significand) << 64;
    Wide q = dividend / b.Significand;
    Wide r2 = (dividend % b.Significand) << 1;
    bool bit = r2 >= b.Significand;
    if (bit) r2 -= b.Significand;
    return Rounded(negative, (q << 1) | static_cast<Wide>(bit), a.Exponent - b.Exponent - 65, r2 != 0);
  }

  // Exact comparisons: unordered with a NaN, the two zeros equal.
  friend constexpr bool operator==(const Wide_Real& a, const Wide_Real& b) {
    return (a <=> b) == std::partial_ordering::equivalent;
  }
  friend constexpr std::partial_ordering operator<=>(const Wide_Real& a, const Wide_Real& b) {
    if (a.Class == Kind::Not_A_Number || b.Class == Kind::Not_A_Number) return std::partial_ordering::unordered;
    int sign_a = a.Sign();
    int sign_b = b.Sign();
    if (sign_a != sign_b || sign_a == 0) return sign_a <=> sign_b;
    // Same sign, both nonzero: the magnitudes' order, reversed below zero.
    std::strong_ordering magnitude = Magnitude_Order(a, b);
    return sign_a > 0 ? magnitude : 0 <=> magnitude;
  }

 private:
  __extension__ using Wide = unsigned __int128;

  // As Parts says.
  std::uint64_t Significand = 0;
  int Exponent = 0;
  bool Negative = false;
  Kind Class = Kind::Zero;

  static constexpr std::uint64_t Quiet = 0xC000000000000000;

  constexpr int Sign() const {
    if (Class == Kind::Zero) return 0;
    return Negative ? -1 : 1;
  }

  // Of two nonzero values that are not NaN: an infinity is the larger, and
  // normalised significands order finite ones by exponent first.
  static constexpr std::strong_ordering Magnitude_Order(const Wide_Real& a, const Wide_Real& b) {
    if (a.Class != b.Class)
      return a.Class == Kind::Infinite ? std::strong_ordering::greater : std::strong_ordering::less;
    if (a.Class == Kind::Infinite) return std::strong_ordering::equal;
    if (a.Exponent != b.Exponent) return a.Exponent <=> b.Exponent;
    return a.Significand <=> b.Significand;
  }

  constexpr void Set_Finite(std::uint64_t significand, int exponent) {
    int shift = std::countl_zero(significand);
    Class = Kind::Finite;
    Significand = significand << shift;
    Exponent = exponent - shift;
  }

  // An IEEE binary value from its fields: `fraction_bits` fraction bits and
  // the biased exponent, `all_ones` marking infinities and NaN.
  constexpr void From_Binary(bool negative, int biased, std::uint64_t fraction, int fraction_bits, int all_ones) {
    Negative = negative;
    if (biased == all_ones) {
      Class = fraction == 0 ? Kind::Infinite : Kind::Not_A_Number;
      if (fraction != 0) Significand = Quiet | fraction << (63 - fraction_bits);
      return;
    }
    int bias = all_ones / 2 + fraction_bits;
    if (biased != 0)
      Set_Finite(fraction | std::uint64_t{1} << fraction_bits, biased - bias);
    else if (fraction != 0)
      Set_Finite(fraction, 1 - bias);
  }

  static constexpr Wide_Real Special(Kind kind, bool negative) {
    Wide_Real r;
    r.Class = kind;
    r.Negative = negative;
    return r;
  }

  static constexpr Wide_Real Invalid() {
    Wide_Real r = Special(Kind::Not_A_Number, true);
    r.Significand = Quiet;
    return r;
  }

  static constexpr Wide_Real Chosen_Not_A_Number(const Wide_Real& a, const Wide_Real& b) {
    if (a.Class != Kind::Not_A_Number) return b;
    if (b.Class != Kind::Not_A_Number) return a;
    if (a.Significand != b.Significand) return a.Significand > b.Significand ? a : b;
    return a.Negative ? b : a;
  }

  // The finite nonzero value (-1)^negative x (w + f) x 2^exponent, rounded
  // to 64 bits; f is 0, or lies in (0, 1) when sticky, in which case w must
  // be at least 2^64. With the lowest `drop` >= 1 bits of w dropped, kept
  // part m and dropped bits t: the exact remainder t + f lies above half
  // (2^(drop - 1)) when t > half, or t = half and f > 0; below half when
  // t < half, since t <= half - 1 and f < 1; it is a tie only when t = half
  // and f = 0. So t, half, the sticky flag and the parity of m decide the
  // nearest, ties to even. A round-up of 2^64 - 1 carries to 2^64, held as
  // 2^63 one place up. Below 2^64 (no sticky) w is exact and only shifted.
  static constexpr Wide_Real Rounded(bool negative, Wide w, int exponent, bool sticky) {
    Wide_Real r;
    r.Negative = negative;
    auto high = static_cast<std::uint64_t>(w >> 64);
    if (high == 0) {
      r.Set_Finite(static_cast<std::uint64_t>(w), exponent);
      return r;
    }
    int drop = 64 - std::countl_zero(high);
    auto kept = static_cast<std::uint64_t>(w >> drop);
    Wide dropped = w - (static_cast<Wide>(kept) << drop);
    Wide half = Wide{1} << (drop - 1);
    if (dropped > half || (dropped == half && (sticky || (kept & 1) != 0))) {
      if (++kept == 0) {
        kept = std::uint64_t{1} << 63;
        ++drop;
      }
    }
    r.Class = Kind::Finite;
    r.Significand = kept;
    r.Exponent = exponent + drop;
    return r;
  }

  // Both finite and nonzero. With |a| >= |b| and d = ea - eb >= 0, a's
  // significand goes to bits 63..126 of a 128-bit frame (one bit spare for
  // a carry) and b's is shifted d further right. What falls below the frame
  // (when d > 63) is a fraction f in (0, 1) of its lowest unit, kept as the
  // sticky flag. A sum W + f is passed as it is. A difference
  // A - (B + f) with f > 0 is (A - B - 1) + (1 - f), the fraction again in
  // (0, 1); it is at least 2^126 - 2^64, so at least 2^64 as Rounded needs.
  // With d <= 63 no bit is lost: the sum or difference is exact, however far
  // it cancels.
  static constexpr Wide_Real Sum_Of_Finite(Wide_Real a, Wide_Real b) {
    if (Magnitude_Order(a, b) < 0) {
      Wide_Real t = a;
      a = b;
      b = t;
    }
    int d = a.Exponent - b.Exponent;
    Wide big = static_cast<Wide>(a.Significand) << 63;
    Wide small = 0;
    bool sticky = true;
    if (d < 127) {
      small = (static_cast<Wide>(b.Significand) << 63) >> d;
      sticky = d > 63 && (b.Significand & ((std::uint64_t{1} << (d - 63)) - 1)) != 0;
    }
    int exponent = a.Exponent - 63;
    if (a.Negative == b.Negative) return Rounded(a.Negative, big + small, exponent, sticky);
    Wide difference = big - small - (sticky ? 1 : 0);
    if (difference == 0) return Wide_Real{};
    return Rounded(a.Negative, difference, exponent, sticky);
  }
};

}  // namespace taxtable::detail
