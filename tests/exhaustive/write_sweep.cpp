// Every 32-bit pattern written with two decimals in every Fore of the row
// layouts: the fast field, the general field and an exact reference must
// give the same bytes.
#include <cstdio>
#include <cstring>
#include <string>

#include "code_under_test.hpp"
#include "exact_two_decimals.hpp"
#include "sweep_runner.hpp"

namespace {

std::uint64_t Stride = 1;

// The widest layout Fore: every narrower field is a tail of its field.
constexpr int Widest_Fore = 17;

bool Same(const char* a, const char* b, long n) {
  std::uint64_t x;
  std::uint64_t y;
  for (; n >= 8; n -= 8, a += 8, b += 8) {
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if (x != y) return false;
  }
  for (; n > 0; --n) {
    if (*a++ != *b++) return false;
  }
  return true;
}

void Fail(sweep::Tally& tally, std::uint32_t bits, int fore, const char* expected, long n, const char* fast, long nf,
          const char* general, long ng) {
  char what[256];
  std::snprintf(what, sizeof what, "bits 0x%08x Fore %d: exact \"%.*s\", fast \"%.*s\", general \"%.*s\"", bits, fore,
                static_cast<int>(n), expected, static_cast<int>(nf), fast, static_cast<int>(ng), general);
  tally.Fail(what);
}

// Checks the pattern bits against its exact text.
void Check_Pattern(std::uint32_t bits, const sweep::Exact_Text& exact, sweep::Tally& tally) {
  char widest[96];
  char fast[96];
  char general[96];
  float item;
  std::memcpy(&item, &bits, sizeof item);
  int widest_length = sweep::Expected_Field(exact, Widest_Fore, widest);
  for (int fore : sweep::Layout_Fores) {
    // The field for this Fore: the widest one less the spaces it does not need.
    long n = exact.Length > fore + 3 ? exact.Length : fore + 3;
    const char* expected = widest + (widest_length - n);
    long nf = sweep::Fast_Field(fast, item, fore) - fast;
    long ng = sweep::General_Field(general, item, fore) - general;
    ++tally.Checked;
    if (nf != n || ng != n || !Same(fast, expected, n) || !Same(general, expected, n))
      Fail(tally, bits, fore, expected, n, fast, nf, general, ng);
  }
}

constexpr std::uint32_t Sign_Bit = 0x80000000u;

// A magnitude with both signs. A half is rounded away from zero, so a
// negative finite value's text is its magnitude's with a minus sign.
void Check_Magnitude(std::uint32_t bits, sweep::Tally& tally) {
  sweep::Exact_Text exact;
  sweep::Exact_Two_Decimals(bits, exact);
  Check_Pattern(bits, exact, tally);
  sweep::Exact_Text negative;
  if (((bits >> 23) & 0xFF) == 0xFF) {
    sweep::Exact_Two_Decimals(bits | Sign_Bit, negative);  // "-Inf", "NaN"
  } else {
    negative.Text[0] = '-';
    std::memcpy(negative.Text + 1, exact.Text, sizeof exact.Text - 1);
    negative.Length = exact.Length + 1;
  }
  Check_Pattern(bits | Sign_Bit, negative, tally);
}

// Checked on every stride as well, with both signs: zero, the ends of the
// subnormals and of the finite range, infinity, NaN, and the values around
// 2^31, where the fast field hands over to the general one.
constexpr std::uint32_t Edges[] = {0x00000000, 0x00000001, 0x007FFFFF, 0x7F7FFFFF,
                                   0x7F800000, 0x7FC00000, 0x4EFFFFFF, 0x4F000000};

void Check(std::uint64_t begin, std::uint64_t end, sweep::Tally& tally) {
  if (begin == 0) {
    for (std::uint32_t bits : Edges) Check_Magnitude(bits, tally);
  }
  for (std::uint64_t i = begin; i < end; ++i) Check_Magnitude(static_cast<std::uint32_t>(i * Stride), tally);
}

}  // namespace

int main(int argc, char** argv) {
  Stride = sweep::Parse_Options(argc, argv, "[--stride N]").Stride;
  // Item i is the magnitude i x Stride, below 2^31.
  std::uint64_t count = ((std::uint64_t{1} << 31) + Stride - 1) / Stride;
  double start = sweep::Now();
  sweep::Tally tally = sweep::Run_On_All_Cores(count, Check, sweep::Workers::Threads);
  std::string covered = Stride == 1 ? "all 2147483648 magnitudes with both signs, all 2^32 bit patterns"
                                    : std::to_string(count) + " magnitudes (every " + sweep::Ordinal(Stride) +
                                          " of 2^31) with both signs";
  covered +=
      ": each written with Fore 1, 2, 9, 14 and 17 and Aft 2 by the fast field and the general field, "
      "against an exact reference";
  return sweep::Report("write_sweep", covered, tally, sweep::Now() - start);
}
