// Whole-program benchmarks: big tables to /dev/null and through a pipe, and
// the start-up of short scripted runs, each beside the yardsticks of
// benchmarks/yardstick.c; peak memory of every program run.
//
//   programs_bench [--reps N] [--startup-runs N]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "programs/deliverables.hpp"

namespace {

// Both paths come from macros given when compiling: the folder of the programs and the yardstick
// binary.
const std::string Bin_Dir = QUORVEL_BIN_DIR;
const std::string Yardstick = QUORVEL_YARDSTICK;

enum class Sink { Dev_Null, Pipe };

struct Run_Result {
  double Seconds = 0;
  unsigned long long Bytes = 0;  // through a pipe only
  unsigned long long Lines = 0;  // when counted
  std::string Head;              // the first bytes, when kept
  // -1 until a run fills it; then the exit code, or 128 plus the signal number when the child was
  // killed.
  int Status = -1;
};

// A monotonic clock, so changes to the wall clock do not bend the timings.
double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

std::string Temp_File(const std::string& contents) {
  // mkstemp replaces the Xs in place, so name ends up as the path of the new file; the callers
  // unlink it.
  char name[] = "/tmp/quorvel_bench_XXXXXX";
  int fd = mkstemp(name);
  // A failed create or a short write ends the whole benchmark with status 1.
  if (fd < 0 || write(fd, contents.data(), contents.size()) != static_cast<ssize_t>(contents.size())) {
    std::perror("temporary input");
    std::exit(1);
  }
  close(fd);
  return name;
}

// Runs argv with standard input from input_file; keep_head bytes of the output
// are kept and its lines counted when count_lines is set (pipe only).
Run_Result Run(const std::vector<std::string>& args, const std::string& input_file, Sink sink,
               std::size_t keep_head = 0, bool count_lines = false, const char* error_file = "/dev/null") {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // The pointers point into args, which must outlive the spawn; the const_cast is there only
  // because posix_spawn takes char*.
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input_file.c_str(), O_RDONLY, 0);
  int fds[2] = {-1, -1};
  if (sink == Sink::Dev_Null) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  } else {
    // The child's standard output is the pipe's write end; both original descriptors are closed in
    // the child and the write end in this process too (below), so read sees end of file as soon as
    // the child exits.
    if (pipe(fds) != 0) std::exit(1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
  }
  // Standard error is created or truncated with mode 0600; Note_Peak points it at its report file
  // to catch the yardstick's figure.
  posix_spawn_file_actions_addopen(&actions, 2, error_file, O_WRONLY | O_CREAT | O_TRUNC, 0600);

  Run_Result r;
  // Timing starts before the spawn, so the process start is part of every run's time.
  double start = Now();
  pid_t pid;
  // argv[0] is used as the path itself, with no search of PATH.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  if (sink == Sink::Pipe) {
    close(fds[1]);
    // One 64 KiB buffer, reused across runs.
    static char buf[1 << 16];
    for (;;) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      r.Bytes += static_cast<unsigned long long>(n);
      if (r.Head.size() < keep_head)
        r.Head.append(buf, std::min(static_cast<std::size_t>(n), keep_head - r.Head.size()));
      if (count_lines) r.Lines += static_cast<unsigned long long>(std::count(buf, buf + n, '\n'));
    }
    close(fds[0]);
  }
  int status;
  rusage usage;
  // Time stops only after the child is reaped, so its exit is part of the run.
  wait4(pid, &status, 0, &usage);
  r.Seconds = Now() - start;
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  posix_spawn_file_actions_destroy(&actions);
  return r;
}

// The best (shortest) of reps runs.
Run_Result Best_Of(int reps, const std::vector<std::string>& args, const std::string& input, Sink sink) {
  Run_Result best;
  for (int i = 0; i < reps; ++i) {
    Run_Result r = Run(args, input, sink);
    if (r.Status != 0) {
      std::fprintf(stderr, "%s exited with %d\n", args[0].c_str(), r.Status);
      std::exit(1);
    }
    // i == 0 takes the first run, so best always holds a real run when reps is at least 1.
    if (i == 0 || r.Seconds < best.Seconds) best = r;
  }
  return best;
}

// Shared by every Note_Peak call: the highest peak seen and the run it came from.
long Peak_Kib = 0;
std::string Peak_Run;

// The peak resident memory of one run to /dev/null, measured by the small
// yardstick process that starts the program (a process spawned from this
// one would also count this one's memory from before its exec).
void Note_Peak(const std::string& program, const std::string& input, const std::string& what) {
  std::string report = Temp_File("");
  // The yardstick writes the KiB figure to its standard error, which Run points at the report
  // file.
  Run({Yardstick, "peak", program}, input, Sink::Dev_Null, 0, false, report.c_str());
  long kib = 0;
  if (FILE* f = std::fopen(report.c_str(), "r")) {
    // A report that cannot be read counts as 0 KiB and never becomes the peak.
    if (std::fscanf(f, "%ld", &kib) != 1) kib = 0;
    std::fclose(f);
  }
  unlink(report.c_str());
  if (kib > Peak_Kib) {
    Peak_Kib = kib;
    Peak_Run = what;
  }
}

struct Table_Case {
  const char* Program;
  const char* Form;  // the yardstick's printf form
  const char* First;
  const char* Last;
  const char* Stride;
  const char* Percent;
};

struct Table_Figures {
  // Index 0 is the run to /dev/null, index 1 the run through a pipe.
  double Rows_Per_Second[2];  // to /dev/null, through a pipe
};

int Failures = 0;

// Goal prints a line for each goal and counts the misses in Failures, which main uses to choose
// its last line.
void Goal(bool met, const char* what) {
  std::printf("  %-4s %s\n", met ? "met" : "MISS", what);
  if (!met) ++Failures;
}

Table_Figures Bench_Table(const Table_Case& c, int reps) {
  std::string program = Bin_Dir + "/" + c.Program;
  // The four answers, one per line, then an empty line for the ENTER that ends the program.
  std::string input = Temp_File(std::string(c.First) + "\n" + c.Last + "\n" + c.Stride + "\n" + c.Percent + "\n\n");

  // One run through a pipe finds the shape of the output: the text before
  // the first row, the first row, the number of rows.
  Run_Result probe = Run({program}, input, Sink::Pipe, 4096, true);
  // The rule of 49 dashes ends the heading; head is everything up to and including it.
  const std::string rule = std::string(49, '-') + "\n";
  std::size_t head_end = probe.Head.find(rule) + rule.size();
  std::string head = probe.Head.substr(0, head_end);
  // row is the first line after the rule, with its newline.
  std::string row = probe.Head.substr(head_end, probe.Head.find('\n', head_end) + 1 - head_end);
  const std::string tail = "Press ENTER to finish the program.\n";
  // Lines minus the heading's lines minus one for the tail: with 10000007 lines and 5 in the
  // heading, 10000001 rows.
  unsigned long long rows =
      probe.Lines - static_cast<unsigned long long>(std::count(head.begin(), head.end(), '\n')) - 1;
  // When the bytes don't add up, rows differ in width, and the copy yardstick, which repeats the
  // first row, only approximates the limit.
  if (head.size() + rows * row.size() + tail.size() != probe.Bytes)
    std::printf("  (rows of %s are not all %zu bytes; the limit writes %zu-byte rows)\n", c.Program, row.size(),
                row.size());

  // The limit: the yardstick writes the same heading, rows and tail from a 64 KiB buffer with no
  // formatting at all.
  std::vector<std::string> limit = {Yardstick, "copy", std::to_string(rows), head, row, tail};
  std::vector<std::string> printf_loop = {Yardstick, "printf", c.Form, c.First, c.Last, c.Stride, c.Percent};

  std::printf("%s with %s, %s, %s, %s: %llu rows, %llu bytes\n", c.Program, c.First, c.Last, c.Stride, c.Percent, rows,
              probe.Bytes);
  std::printf("  %-13s %12s %12s %12s %14s %14s\n", "", "program", "limit", "printf", "x limit", "faster than");
  std::printf("  %-13s %12s %12s %12s %14s %14s\n", "", "M rows/s", "M rows/s", "M rows/s", "(time ratio)", "printf");
  Table_Figures f{};
  const Sink sinks[2] = {Sink::Dev_Null, Sink::Pipe};
  const char* names[2] = {"to /dev/null", "through pipe"};
  for (int s = 0; s < 2; ++s) {
    double t_program = Best_Of(reps, {program}, input, sinks[s]).Seconds;
    double t_limit = Best_Of(reps, limit, input, sinks[s]).Seconds;
    // The printf loop runs only once; the program and the limit take the best of reps runs.
    double t_printf = Best_Of(1, printf_loop, input, sinks[s]).Seconds;
    f.Rows_Per_Second[s] = static_cast<double>(rows) / t_program;
    // "x limit" is the program's time over the copy's; "faster than printf" is the printf loop's
    // time over the program's.
    std::printf("  %-13s %12.1f %12.1f %12.1f %13.1fx %13.1fx\n", names[s], f.Rows_Per_Second[s] / 1e6,
                static_cast<double>(rows) / t_limit / 1e6, static_cast<double>(rows) / t_printf / 1e6,
                t_program / t_limit, t_printf / t_program);
    if (s == 0) {
      // quorvel_0100 is spared the three /dev/null goals; main holds it to its own goal against
      // quorvel_1010 instead.
      if (std::strcmp(c.Program, "quorvel_0100") != 0) {
        Goal(f.Rows_Per_Second[0] >= 40e6, "at least 40 M rows/s to /dev/null");
        Goal(t_program / t_limit <= 10, "at most 10x the limit");
        Goal(t_printf / t_program >= 20, "at least 20x faster than the printf loop");
      }
    } else {
      Goal(f.Rows_Per_Second[1] >= 20e6, "at least 20 M rows/s through a pipe");
    }
  }
  Note_Peak(program, input, std::string(c.Program) + ", big table");
  unlink(input.c_str());
  return f;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  // For an even count this takes the upper middle value: with 200 runs, index 100.
  return v[v.size() / 2];
}

// Short scripted runs of every program against the same number of runs of
// the static C yardstick writing the same bytes, interleaved.
void Bench_Startup(int runs) {
  std::string input = Temp_File("10\n12\n0.3\n20\n\n");
  std::printf("\nStart-up: %d runs of a short dialogue (10, 12, 0.3, 20) to /dev/null, interleaved\n", runs);
  std::printf("with %d runs of a static C program writing the same bytes\n", runs);
  std::printf("  %-14s %8s %12s %12s %8s\n", "program", "bytes", "median us", "C median us", "ratio");
  double worst = 0;
  for (const auto& d : taxtable::All_Deliverables) {
    const char* name = d.Name;
    std::string program = Bin_Dir + "/" + name;
    // Up to 64 KiB of the program's output is kept, so the echo yardstick writes the same bytes
    // for outputs of that size.
    Run_Result probe = Run({program}, input, Sink::Pipe, 1 << 16);
    std::vector<std::string> echo = {Yardstick, "echo", probe.Head};
    std::vector<double> program_times;
    std::vector<double> c_times;
    program_times.reserve(static_cast<std::size_t>(runs));
    c_times.reserve(static_cast<std::size_t>(runs));
    // Program and C runs alternate, so a slow stretch of the machine hits both sets of times.
    for (int i = 0; i < runs; ++i) {
      program_times.push_back(Best_Of(1, {program}, input, Sink::Dev_Null).Seconds);
      c_times.push_back(Best_Of(1, echo, input, Sink::Dev_Null).Seconds);
    }
    // Medians: a run that another process holds up does not count.
    double t_program = Median(program_times);
    double t_c = Median(c_times);
    Note_Peak(program, input, std::string(name) + ", short dialogue");
    double ratio = t_program / t_c;
    // The goal below is judged on the worst ratio over all the programs.
    worst = std::max(worst, ratio);
    std::printf("  %-14s %8llu %12.1f %12.1f %7.2fx\n", name, probe.Bytes, t_program * 1e6, t_c * 1e6, ratio);
  }
  Goal(worst <= 1.1, "every program's start-up at most 1.1x the static C program's");
  unlink(input.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 3;
  int startup_runs = 200;
  // Options are read in pairs; a last option with no value, or an unknown pair, is skipped.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--reps") == 0) reps = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--startup-runs") == 0) startup_runs = std::atoi(argv[i + 1]);
  }
  std::printf("Whole tables: best of %d wall-clock runs (printf loop: one run)\n\n", reps);
  const Table_Case cases[] = {
      {"quorvel_1010", "multiply", "0", "100000", "0.01", "25"},
      {"quorvel_0110", "cents", "0", "100000", "0.01", "25"},
      {"quorvel_0100", "accumulate", "0", "100000", "0.01", "25"},
  };
  Table_Figures f1010 = Bench_Table(cases[0], reps);
  // Only the figures of quorvel_1010 and quorvel_0100 are compared, so this case's are not kept.
  Bench_Table(cases[1], reps);
  Table_Figures f0100 = Bench_Table(cases[2], reps);
  // A ratio of rows per second, which is the time per row of quorvel_0100 over that of
  // quorvel_1010: 2.0 means it takes twice as long per row.
  double slower = f1010.Rows_Per_Second[0] / f0100.Rows_Per_Second[0];
  std::printf("Time per row of quorvel_0100 against quorvel_1010, to /dev/null: %.2fx\n", slower);
  Goal(slower <= 1.5, "quorvel_0100 within 1.5x of quorvel_1010");

  Bench_Startup(startup_runs);

  std::printf("\nPeak memory of any program run: %ld KiB (%s)\n", Peak_Kib, Peak_Run.c_str());
  Goal(Peak_Kib <= 2048, "peak memory at most 2 MiB");
  std::printf("\n%s\n", Failures == 0 ? "All goals met." : "Some goals missed (see MISS above).");
  return 0;
}
