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

void Check_Pattern(std::uint32_t bits, sweep::Tally& tally) {
  char widest[96];
  char fast[96];
  char general[96];
  sweep::Exact_Text exact;
  float item;
  std::memcpy(&item, &bits, sizeof item);
  sweep::Exact_Two_Decimals(bits, exact);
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

// Checked on every stride as well: zeros, the ends of the subnormals and of
// the finite range, infinities, NaN, and the values around 2^31, where the
// fast field hands over to the general one.
constexpr std::uint32_t Edges[] = {0x00000000, 0x80000000, 0x00000001, 0x807FFFFF, 0x7F7FFFFF, 0xFF7FFFFF,
                                   0x7F800000, 0xFF800000, 0x7FC00000, 0x4EFFFFFF, 0x4F000000, 0xCF000000};

void Check(std::uint64_t begin, std::uint64_t end, sweep::Tally& tally) {
  if (begin == 0) {
    for (std::uint32_t bits : Edges) Check_Pattern(bits, tally);
  }
  for (std::uint64_t i = begin; i < end; ++i) Check_Pattern(static_cast<std::uint32_t>(i * Stride), tally);
}

}  // namespace

int main(int argc, char** argv) {
  return sweep::Sweep_Bit_Patterns("write_sweep", argc, argv, Stride, Check, sweep::Workers::Threads,
                                   "each written with Fore 1, 2, 9, 14 and 17 and Aft 2 by the fast field and the "
                                   "general field, against an exact reference");
}
