// Running a sweep on every core: the items 0 .. count-1 are cut into blocks,
// and each worker takes every n-th block. Workers are threads, or processes
// where the code under test keeps global state (the reader); under
// WebAssembly the one worker is the process itself.
#pragma once

#include <cstdint>
#include <string>

namespace sweep {

// What one worker, or the whole sweep, found.
struct Tally {
  std::uint64_t Checked = 0;
  std::uint64_t Failures = 0;
  char First_Failures[1024] = "";  // the first few failures, one a line

  // Counts a failure; the first few are kept for the report.
  void Fail(const std::string& what);
  void Add(const Tally& other);
};

struct Options {
  std::uint64_t Stride = 1;  // every item, or every Stride-th
};

// --stride N (default 1). Exits with status 2 on anything else.
Options Parse_Options(int argc, char** argv, const char* usage);

enum class Workers { Threads, Processes };

// Runs work over [0, count) on every core; work(begin, end, tally) checks
// the items in [begin, end).
using Work = void (*)(std::uint64_t begin, std::uint64_t end, Tally& tally);
Tally Run_On_All_Cores(std::uint64_t count, Work work, Workers kind);

// Prints what the sweep covered, what it found and the time it took;
// returns the exit status (0 when nothing failed).
int Report(const char* sweep, const std::string& covered, const Tally& tally, double seconds);

// A whole sweep over the 2^32 bit patterns, item i being the pattern
// i x stride: reads --stride into stride, runs work on every core and
// reports, with what each pattern is checked for. Returns the exit status.
int Sweep_Bit_Patterns(const char* sweep, int argc, char** argv, std::uint64_t& stride, Work work, Workers kind,
                       const char* checked);

// "1st", "2nd", "31st", "4099th": the stride as said in a report.
std::string Ordinal(std::uint64_t n);

// Seconds since an arbitrary start.
double Now();

// The number of workers Run_On_All_Cores uses.
int Worker_Count();

}  // namespace sweep
