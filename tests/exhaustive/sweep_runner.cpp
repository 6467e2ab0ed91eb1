/*
 * Runs a sweep's work function over items 0 .. count-1, cut into blocks of 2^16 that the workers
 * take in turn, each worker filling its own Tally. Threads write into a vector of tallies by
 * index. Processes are forked, run their blocks and send their Tally's bytes back through a pipe,
 * which the parent reads in worker order before reaping each child. The tallies are then summed,
 * and Report prints the totals and the kept failure texts and turns them into an exit status.
 */
#include "sweep_runner.hpp"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace sweep {

namespace {

constexpr std::uint64_t Block = 1 << 16;

// WebAssembly under node has no processes, nor threads without shared
// memory: there the sweep runs on one worker, this process.
#ifdef __EMSCRIPTEN__
constexpr bool Only_This_Process = true;
#else
constexpr bool Only_This_Process = false;
#endif

void Run_Blocks(std::uint64_t count, Work work, int worker, int workers, Tally& tally) {
  // Worker w takes blocks w, w + workers, w + 2 x workers and so on. With 4 workers and count
  // 2^20, worker 1 checks [65536, 131072), then [327680, 393216), and so on; the last block is cut
  // at count.
  for (std::uint64_t b = static_cast<std::uint64_t>(worker) * Block; b < count; b += Block * workers) {
    std::uint64_t end = b + Block < count ? b + Block : count;
    work(b, end, tally);
  }
}

bool Read_Exactly(int fd, void* data, std::size_t n) {
  auto* p = static_cast<char*>(data);
  // A read may return fewer bytes than asked, so it loops; end of file or an error before n bytes
  // gives false.
  while (n > 0) {
    ssize_t got = read(fd, p, n);
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

void Tally::Fail(const std::string& what) {
  // Every failure is counted, but only the first eight have their text appended; snprintf cuts the
  // text at the buffer's end.
  if (++Failures > 8) return;
  std::size_t used = std::strlen(First_Failures);
  std::snprintf(First_Failures + used, sizeof First_Failures - used, "  %s\n", what.c_str());
}

void Tally::Add(const Tally& other) {
  Checked += other.Checked;
  std::uint64_t before = Failures;
  Failures += other.Failures;
  // The other tally's kept texts are appended only while fewer than eight failures were counted
  // before it, so a merged list may hold more than eight lines.
  if (before < 8 && other.Failures > 0) {
    std::size_t used = std::strlen(First_Failures);
    std::snprintf(First_Failures + used, sizeof First_Failures - used, "%s", other.First_Failures);
  }
}

Options Parse_Options(int argc, char** argv, const char* usage) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    // Anything else, including a missing or zero value or trailing characters after the number,
    // falls through to the usage message.
    if (std::strcmp(argv[i], "--stride") == 0 && i + 1 < argc) {
      char* end = nullptr;
      o.Stride = std::strtoull(argv[++i], &end, 10);
      if (*end == '\0' && o.Stride > 0) continue;
    }
    std::fprintf(stderr, "usage: %s %s\n", argv[0], usage);
    std::exit(2);
  }
  return o;
}

int Worker_Count() {
  if (Only_This_Process) return 1;
  unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency gives 0 when it cannot tell; one worker is used then.
  return n == 0 ? 1 : static_cast<int>(n);
}

Tally Run_On_All_Cores(std::uint64_t count, Work work, Workers kind) {
  int workers = Worker_Count();
  if (Only_This_Process) {
    Tally all;
    Run_Blocks(count, work, 0, 1, all);
    return all;
  }
  std::vector<Tally> tallies(static_cast<std::size_t>(workers));
  if (kind == Workers::Threads) {
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(workers));
    for (int w = 0; w < workers; ++w) {
      threads.emplace_back([&, w] { Run_Blocks(count, work, w, workers, tallies[static_cast<std::size_t>(w)]); });
    }
    for (auto& t : threads) t.join();
  } else {
    // One process a core: each has its own reader state, and sends its tally
    // back through a pipe.
    std::vector<pid_t> pids;
    std::vector<int> pipes;
    // Flushes stdio before forking, so the children's copies hold no buffered output.
    std::fflush(nullptr);
    [[maybe_unused]] const pid_t sweep = getpid();
    for (int w = 0; w < workers; ++w) {
      int fds[2];
      if (pipe(fds) != 0) std::abort();
      pid_t pid = fork();
      if (pid < 0) std::abort();
      if (pid == 0) {
#ifndef __EMSCRIPTEN__
        // A worker of the sweep runs no program, and dies with the sweep.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != sweep) _exit(1);
#endif
        close(fds[0]);
        Tally t;
        Run_Blocks(count, work, w, workers, t);
        // The Tally is plain data, so its bytes are sent as they are; the exit status tells
        // whether all of them were written.
        ssize_t n = write(fds[1], &t, sizeof t);
        _exit(n == static_cast<ssize_t>(sizeof t) ? 0 : 1);
      }
      close(fds[1]);
      pids.push_back(pid);
      pipes.push_back(fds[0]);
    }
    for (int w = 0; w < workers; ++w) {
      Tally& t = tallies[static_cast<std::size_t>(w)];
      // A child that ended before writing gives a short read; its counts are lost and replaced by
      // one failure.
      if (!Read_Exactly(pipes[static_cast<std::size_t>(w)], &t, sizeof t)) {
        t = Tally{};
        t.Fail("worker " + std::to_string(w) + " ended without its tally");
      }
      close(pipes[static_cast<std::size_t>(w)]);
      int status = 0;
      waitpid(pids[static_cast<std::size_t>(w)], &status, 0);
      // A crash or a nonzero exit adds a failure even when the tally arrived.
      if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        t.Fail("worker " + std::to_string(w) + " did not exit cleanly");
    }
  }
  Tally all;
  for (const auto& t : tallies) all.Add(t);
  return all;
}

int Report(const char* sweep, const std::string& covered, const Tally& tally, double seconds) {
  std::printf("%s: %s\n", sweep, covered.c_str());
  std::printf("%s: %llu checks, %llu failures, %.1f s on %d workers\n", sweep,
              static_cast<unsigned long long>(tally.Checked), static_cast<unsigned long long>(tally.Failures), seconds,
              Worker_Count());
  if (tally.Failures > 0) std::printf("%s: first failures:\n%s", sweep, tally.First_Failures);
  std::fflush(stdout);
  // A sweep that checked nothing fails too.
  return tally.Failures == 0 && tally.Checked > 0 ? 0 : 1;
}

int Sweep_Bit_Patterns(const char* sweep, int argc, char** argv, std::uint64_t& stride, Work work, Workers kind,
                       const char* checked) {
  stride = Parse_Options(argc, argv, "[--stride N]").Stride;
  // Rounds up: with stride 3 this gives 1431655766 items, the last being the pattern 1431655765 x
  // 3 = 4294967295.
  std::uint64_t count = ((std::uint64_t{1} << 32) + stride - 1) / stride;
  double start = Now();
  Tally tally = Run_On_All_Cores(count, work, kind);
  std::string covered = stride == 1 ? "all " + std::to_string(count) + " bit patterns"
                                    : std::to_string(count) + " bit patterns (every " + Ordinal(stride) + " of 2^32)";
  covered = covered + ": " + checked;
  return Report(sweep, covered, tally, Now() - start);
}

std::string Ordinal(std::uint64_t n) {
  const char* suffix = "th";
  // 11, 12 and 13 (and 111, 112, 113, ...) take "th": 31 gives "31st", 112 gives "112th".
  if (n % 100 < 11 || n % 100 > 13) {
    if (n % 10 == 1) suffix = "st";
    if (n % 10 == 2) suffix = "nd";
    if (n % 10 == 3) suffix = "rd";
  }
  return std::to_string(n) + suffix;
}

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace sweep
