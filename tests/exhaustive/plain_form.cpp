/*
 * Rewrites a number in exponent form as plain decimal text with the same digits. The sign is
 * copied, the significand's digits are gathered without their point, and the exponent after 'e'
 * then places the point or pads with zeros.
 */
#include "plain_form.hpp"

#include <charconv>

namespace sweep {

char* Plain_Form(const char* text, int n, char* out) {
  const char* end = text + n;
  if (*text == '-') *out++ = *text++;
  // The digits without the point, and the exponent.
  char digits[16];
  int count = 0;
  const char* p = text;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  int exponent = 0;
  if (p < end) {
    ++p;
    if (*p == '+') ++p;
    std::from_chars(p, end, exponent);
  }
  // The value is digits[0].digits[1..] x 10^exponent.
  if (exponent < 0) {
    *out++ = '0';
    *out++ = '.';
    // For "1.2345e-05": exponent -5 gives "0." and four zeros, then 12345.
    for (int i = 1; i < -exponent; ++i) *out++ = '0';
    for (int i = 0; i < count; ++i) *out++ = digits[i];
  } else {
    for (int i = 0; i <= exponent; ++i) *out++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
      *out++ = '.';
      for (int i = exponent + 1; i < count; ++i) *out++ = digits[i];
    }
  }
  return out;
}

}  // namespace sweep
