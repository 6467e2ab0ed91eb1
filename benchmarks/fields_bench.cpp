// Micro-benchmarks of the console layer's number fields and number reading,
// each beside the C library's way of doing the same: snprintf("%*.2f"),
// snprintf("%*lld") and strtof.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "console/console.hpp"

namespace {

// Values as the tables have them: prices with cents up to 100000, taxes at
// common rates, prices with tax; a few wide and negative ones.
std::vector<float> Table_Values() {
  // A fixed seed, so every run and every benchmark sees the same values.
  std::mt19937 rng(1);
  std::vector<float> v;
  v.reserve(3 * 4096);
  for (int i = 0; i < 4096; ++i) {
    // rng() % 10000000 is 0 to 9999999 cents, so prices run from 0.00 to 99999.99.
    float price = static_cast<float>(rng() % 10000000) / 100.0f;
    float percent = std::vector<float>{25.0f, 12.5f, 6.0f, 20.0f}[rng() % 4];
    // The tax is worked out in long double and rounded once to float, by the same expression the
    // yardstick's printf tables use.
    float tax = static_cast<float>(static_cast<long double>(price) * percent / 100.0L);
    // The first test wins: i = 0, 64, 128 and so on give negative prices; otherwise i = 97, 194
    // and so on give prices times 1e5, up to about 1e10, for wide fields.
    v.push_back(i % 64 == 0 ? -price : i % 97 == 0 ? price * 1e5f : price);
    v.push_back(tax);
    // Three values per step, price, tax and price with tax, so 12288 in all, as reserved.
    v.push_back(price + tax);
  }
  return v;
}

const std::vector<float>& Values() {
  // A function-local static, built on first use and then shared by all three real-number
  // benchmarks.
  static const std::vector<float> v = Table_Values();
  return v;
}

// The general form, for any Fore and Aft.
void Format_Real_General(benchmark::State& state) {
  // Fore comes from the Arg list: 9, 14 or 17.
  const int fore = static_cast<int>(state.range(0));
  const auto& values = Values();
  char buf[128];
  std::size_t i = 0;
  for (auto _ : state) {
    // DoNotOptimize keeps the call from being dropped, and ClobberMemory makes the bytes written
    // to buf count as used.
    benchmark::DoNotOptimize(console::Format_Real(buf, values[i], fore, 2));
    benchmark::ClobberMemory();
    // The index wraps at the end, so each iteration formats the next value of the table.
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Format_Real_General)->Arg(9)->Arg(14)->Arg(17);

// The form the row loops inline, for a Fore known when compiling.
template <int Fore>
void Format_Real_Inline(benchmark::State& state) {
  const auto& values = Values();
  char buf[128];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(console::Format_Real_2<Fore>(buf, values[i]));
    benchmark::ClobberMemory();
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
// The same three Fore values as the general form's Args, so the rows can be set side by side.
BENCHMARK(Format_Real_Inline<9>);
BENCHMARK(Format_Real_Inline<14>);
BENCHMARK(Format_Real_Inline<17>);

void Snprintf_Real(benchmark::State& state) {
  // Two decimals and the point take 3 more columns than Fore: with Arg 9 the format is "%12.2f",
  // the width of the first column of the yardstick's tables.
  const int width = static_cast<int>(state.range(0)) + 3;
  const auto& values = Values();
  char buf[128];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%*.2f", width, static_cast<double>(values[i])));
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Snprintf_Real)->Arg(9)->Arg(14)->Arg(17);

std::vector<std::int64_t> Integers() {
  std::mt19937 rng(2);
  std::vector<std::int64_t> v;
  v.reserve(4096);
  // Every 50th value (i = 0, 50, and so on) is shifted down by 5000000, so the values run from
  // -5000000 to 9999999, with some negative.
  for (int i = 0; i < 4096; ++i) v.push_back(static_cast<std::int64_t>(rng() % 10000000) - (i % 50 == 0 ? 5000000 : 0));
  return v;
}

void Format_Integer(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  // Built once per benchmark function; Snprintf_Integer builds its own copy from the same seed, so
  // both see the same numbers.
  static const auto values = Integers();
  char buf[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(console::Format_Integer(buf, values[i], width));
    benchmark::ClobberMemory();
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
// The same widths go to the snprintf form below, where width 0 means no padding.
BENCHMARK(Format_Integer)->Arg(0)->Arg(9)->Arg(17);

void Snprintf_Integer(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  static const auto values = Integers();
  char buf[64];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%*lld", width, static_cast<long long>(values[i])));
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Snprintf_Integer)->Arg(0)->Arg(9)->Arg(17);

// Input lines of numbers: typical ones as typed at the prompts, and long
// ones with many digits and an exponent.
std::string Numbers(bool long_numbers, int count) {
  // Each line ends in a newline, as a line typed at a prompt does.
  static const char* Typical[] = {"10\n", "12.5\n", "0.01\n", "25\n", "100000\n", "0.3\n", "99.99\n", "1234.56\n"};
  static const char* Long[] = {
      "3.14159265358979323846264338327950288419716939937510582097494459\n",
      "0.000000000000000000000000000000000000011754942106924410754870294448492873488270524287458933338571745305715888"
      "7047607421875\n",
      "123456789012345678901234567890.123456789012345678901234567890E-5\n",
      "2.675000000000000000000000000000000000000000000000000000000001\n"};
  std::string s;
  // Cycling with i % 4 or i % 8 gives count lines, each holding one number.
  for (int i = 0; i < count; ++i) s += long_numbers ? Long[i % 4] : Typical[i % 8];
  return s;
}

void Get(benchmark::State& state) {
  const bool long_numbers = state.range(0) != 0;
  const std::string text = Numbers(long_numbers, 4096);
  std::size_t bytes = 0;
  for (auto _ : state) {
    // Attaching the input is left out of the timing, so only the reading is measured.
    state.PauseTiming();
    console::Attach_Input(text);
    state.ResumeTiming();
    // One Get per line of the text, each followed by Skip_Line to move past that line's end.
    for (int i = 0; i < 4096; ++i) {
      benchmark::DoNotOptimize(console::Get());
      console::Skip_Line();
    }
    // Bytes are summed per iteration so that SetBytesProcessed reports throughput.
    bytes += text.size();
  }
  state.SetItemsProcessed(state.iterations() * 4096);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetLabel(long_numbers ? "long numbers" : "typical numbers");
}
BENCHMARK(Get)->Arg(0)->Arg(1);

void Strtof(benchmark::State& state) {
  const bool long_numbers = state.range(0) != 0;
  const std::string text = Numbers(long_numbers, 4096);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const char* p = text.c_str();
    for (int i = 0; i < 4096; ++i) {
      char* end;
      benchmark::DoNotOptimize(std::strtof(p, &end));
      // strtof stops at the newline, so end points at it; this relies on every line being one
      // number and then a newline.
      p = end + 1;  // past the line end
    }
    bytes += text.size();
  }
  state.SetItemsProcessed(state.iterations() * 4096);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.SetLabel(long_numbers ? "long numbers" : "typical numbers");
}
BENCHMARK(Strtof)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
