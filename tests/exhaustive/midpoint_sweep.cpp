// Reading at the midpoints between neighbouring floats: the exact midpoint
// must give the even neighbour, a hair above it the upper neighbour, a hair
// below it the lower one. Every pair in the binades of prices, strides and
// taxes, [2^-10, 2^32); every 1021st pair elsewhere, with both signs; the
// smallest subnormal and the overflow threshold.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "code_under_test.hpp"
#include "midpoint_text.hpp"
#include "sweep_runner.hpp"

namespace {

std::uint64_t Stride = 1;

constexpr std::uint32_t Dense_First = (127 - 10) << 23;  // 2^-10
constexpr std::uint32_t Dense_End = (127 + 32) << 23;    // 2^32: the last pair ends there
constexpr std::uint32_t Largest = 0x7F7FFFFF;
constexpr std::uint64_t Elsewhere_Stride = 1021;

std::uint64_t Dense_Count() { return (Dense_End - Dense_First + Stride - 1) / Stride; }
std::uint64_t Elsewhere_Count() { return Largest / (Stride * Elsewhere_Stride) + 1; }  // lower ends below Largest

// What one reading must give, and where its text stands in the input.
struct Expected {
  bool Refused;          // Data_Error expected
  std::uint32_t Result;  // otherwise this pattern
  std::size_t Start, Length;
};

// The readings of one worker: their texts, one a line, and what each must give.
struct Readings {
  std::string Text;
  std::vector<Expected> Want;
  std::string Midpoint;  // the current pair's, reused

  // Adds a reading whose text append(Text) writes after sign.
  template <typename Append>
  void Add(const char* sign, bool refused, std::uint32_t result, Append append) {
    std::size_t start = Text.size();
    Text += sign;
    append(Text);
    Want.push_back({refused, result, start, Text.size() - start});
    Text += '\n';
  }

  // The three readings of the pair whose lower neighbour is lower (sign bit
  // added for a negative pair). At the overflow threshold every text is
  // beyond the largest float and is refused.
  void Add_Pair(std::uint32_t lower, bool negative) {
    Midpoint.clear();
    sweep::Append_Midpoint(lower, Midpoint);
    const char* sign = negative ? "-" : "";
    std::uint32_t sign_bit = negative ? 0x80000000u : 0;
    bool beyond = lower == Largest;
    std::uint32_t even = (lower & 1) == 0 ? lower : lower + 1;
    Add(sign, beyond, even | sign_bit, [&](std::string& out) { out += Midpoint; });
    Add(sign, beyond, (lower + 1) | sign_bit, [&](std::string& out) { sweep::Append_Hair_Above(Midpoint, out); });
    Add(sign, beyond, lower | sign_bit, [&](std::string& out) { sweep::Append_Hair_Below(Midpoint, out); });
  }
};

void Check(std::uint64_t begin, std::uint64_t end, sweep::Tally& tally) {
  std::uint64_t dense = Dense_Count();
  std::uint64_t elsewhere = Elsewhere_Count();
  Readings readings;
  readings.Want.reserve(3 * (end - begin) + 3);
  for (std::uint64_t i = begin; i < end; ++i) {
    if (i < dense) {
      readings.Add_Pair(static_cast<std::uint32_t>(Dense_First + i * Stride), false);
    } else if (i < dense + 2 * elsewhere) {
      std::uint64_t j = (i - dense) / 2;
      readings.Add_Pair(static_cast<std::uint32_t>(j * Stride * Elsewhere_Stride), (i - dense) % 2 != 0);
    } else {
      // The smallest subnormal and the overflow threshold.
      readings.Add_Pair(i == dense + 2 * elsewhere ? 0 : Largest, false);
    }
  }
  // The largest float itself, and a hair on each side of it.
  if (begin == 0) {
    constexpr std::string_view Largest_Text = "340282346638528859811704183484516925440";
    readings.Add("", false, Largest, [&](std::string& out) { out += Largest_Text; });
    readings.Add("", true, 0, [&](std::string& out) { sweep::Append_Hair_Above(Largest_Text, out); });
    readings.Add("", false, Largest, [&](std::string& out) { sweep::Append_Hair_Below(Largest_Text, out); });
  }
  const std::string& text = readings.Text;
  sweep::Read_From(text);
  for (const auto& r : readings.Want) {
    float value = 0;
    bool read = sweep::Read_Number(value);
    std::uint32_t got;
    std::memcpy(&got, &value, sizeof got);
    ++tally.Checked;
    if (read == r.Refused || (read && got != r.Result)) {
      char what[160];
      std::snprintf(what, sizeof what, ": %s 0x%08x, want %s 0x%08x", read ? "read" : "Data_Error", got,
                    r.Refused ? "Data_Error" : "", r.Result);
      tally.Fail("\"" + text.substr(r.Start, r.Length) + "\"" + what);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Stride = sweep::Parse_Options(argc, argv, "[--stride N]").Stride;
  std::uint64_t count = Dense_Count() + 2 * Elsewhere_Count() + 2;
  double start = sweep::Now();
  // The reader keeps its place in global state: one process a core.
  sweep::Tally tally = sweep::Run_On_All_Cores(count, Check, sweep::Workers::Processes);
  std::uint64_t elsewhere_stride = Stride * Elsewhere_Stride;
  std::string dense = Stride == 1 ? "all " + std::to_string(Dense_Count()) + " pairs of neighbours in [2^-10, 2^32)"
                                  : std::to_string(Dense_Count()) + " pairs of neighbours in [2^-10, 2^32) (every " +
                                        sweep::Ordinal(Stride) + ")";
  std::string covered = dense + ", " + std::to_string(Elsewhere_Count()) + " pairs elsewhere of each sign (every " +
                        sweep::Ordinal(elsewhere_stride) +
                        "), the smallest subnormal, the overflow threshold and the largest float: exact midpoint "
                        "and a hair above and below it";
  return sweep::Report("midpoint_sweep", covered, tally, sweep::Now() - start);
}
