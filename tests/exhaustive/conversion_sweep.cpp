// Every finite float's 9-significant-digit text and shortest round-trip text
// (float_texts.hpp) rounded back to single precision by the conversion below
// Get, on every core. The decimal is collected from the text as Get collects
// it: each digit in order, leading zeros dropped, the exponent less one for
// each digit after the point. read_sweep reads the same texts through Get
// itself, in exponent and plain form, and so checks that both agree.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include "code_under_test.hpp"
#include "float_texts.hpp"
#include "sweep_runner.hpp"

namespace {

std::uint64_t Stride = 1;

// The decimal of a text "[-]d.ddde[+-]xx" (at most Kept_Digits digits).
sweep::Decimal Decimal_Of(const char* text, const char* end) {
  sweep::Decimal d;
  const char* p = text;
  if (*p == '-') {
    d.Negative = true;
    ++p;
  }
  bool after_point = false;
  for (; p < end && *p != 'e'; ++p) {
    if (*p == '.') {
      after_point = true;
      continue;
    }
    auto digit = static_cast<unsigned char>(*p - '0');
    if (d.Count > 0 || digit != 0) d.Digits[d.Count++] = digit;
    if (after_point) --d.Exponent;
  }
  int exponent = 0;
  if (p < end) {
    ++p;
    if (*p == '+') ++p;
    std::from_chars(p, end, exponent);
  }
  d.Exponent += exponent;
  return d;
}

void Check(std::uint64_t begin, std::uint64_t end, sweep::Tally& tally) {
  char text[64];
  for (std::uint64_t i = begin; i < end; ++i) {
    auto bits = static_cast<std::uint32_t>(i * Stride);
    if (((bits >> 23) & 0xFF) == 0xFF) continue;  // infinities and NaN
    float value;
    std::memcpy(&value, &bits, sizeof value);
    for (int shortest = 0; shortest < 2; ++shortest) {
      char* text_end = shortest != 0 ? sweep::Shortest_Text(value, text) : sweep::Nine_Digit_Text(value, text);
      float got_value = 0;
      bool finite = sweep::Round_Decimal(Decimal_Of(text, text_end), got_value);
      std::uint32_t got;
      std::memcpy(&got, &got_value, sizeof got);
      // Both texts of the largest float lie above it, and are refused.
      bool want_refusal = (bits & 0x7FFFFFFF) == 0x7F7FFFFF;
      ++tally.Checked;
      if (finite == want_refusal || (finite && got != bits)) {
        char what[160];
        std::snprintf(what, sizeof what, "bits 0x%08x, \"%.*s\": %s 0x%08x", bits, static_cast<int>(text_end - text),
                      text, finite ? "rounded to" : "beyond the largest float", got);
        tally.Fail(what);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  return sweep::Sweep_Bit_Patterns(
      "conversion_sweep", argc, argv, Stride, Check, sweep::Workers::Threads,
      "each finite float rounded back from its 9-digit and its shortest text by the conversion below Get");
}
