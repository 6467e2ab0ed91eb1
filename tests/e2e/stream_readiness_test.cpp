// Standard streams that are not ready, or that cannot be read: a non-blocking
// pipe on either side is waited on and loses nothing; an input that cannot be
// read stops the run with Input_Error.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dialogue_texts.hpp"
#include "run_program.hpp"

namespace {

void Set_Non_Blocking(int fd) { ASSERT_EQ(fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK), 0); }

void Pause_Ms(int ms) { poll(nullptr, 0, ms); }

// Runs a program with pipes on both standard streams, either of them
// non-blocking on the program's side. The input goes in one line at a time,
// late; the output is read only after the whole input has gone in, and then
// in small bites with pauses, so that the program finds its output full many
// times over. SIGPIPE must be ignored: a program that stops early closes its
// input, and a write then fails here instead of killing the test.
Program_Result Run_On_Pipes(const std::string& program, const std::string& input, bool non_blocking_in,
                            bool non_blocking_out) {
  int in[2];
  int out[2];
  if (pipe(in) != 0 || pipe(out) != 0) std::abort();
  if (non_blocking_in) Set_Non_Blocking(in[0]);
  if (non_blocking_out) Set_Non_Blocking(out[1]);
  int err = Temp_File();
  pid_t pid = Start_Program(program, in[0], out[1], err);
  close(in[0]);
  close(out[1]);
  std::string::size_type pos = 0;
  while (pos < input.size()) {
    Pause_Ms(pos == 0 ? 300 : 50);
    auto end = input.find('\n', pos);
    end = end == std::string::npos ? input.size() : end + 1;
    if (write(in[1], input.data() + pos, end - pos) != static_cast<ssize_t>(end - pos)) break;
    pos = end;
  }
  close(in[1]);
  Pause_Ms(200);
  Program_Result r;
  char buf[4096];
  for (int bites = 0;; ++bites) {
    if (bites % 256 == 255) Pause_Ms(20);
    pollfd p{out[0], POLLIN, 0};
    if (poll(&p, 1, 30000) <= 0) {
      kill(pid, SIGKILL);
      ADD_FAILURE() << program << ": no output for 30 s";
      break;
    }
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    r.Out.append(buf, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  r.Status = Exit_Status(status);
  r.Err = Read_File(err);
  return r;
}

// A table of 4 to 5 MB, far beyond what a pipe holds, byte for byte the same
// as a run on files, whichever side is non-blocking. The runs spend their
// time in their pauses, so they run side by side, each on pipes of its own.
TEST(Streams_Not_Ready, NonBlockingPipesLoseNothing) {
  struct Run {
    std::string Program;
    bool Non_Blocking_In;
    bool Non_Blocking_Out;
    Program_Result Result;
  };
  const std::string input = Dialogue("0", "1000", "0.01", "25");
  std::map<std::string, Program_Result> on_files;
  std::vector<Run> runs;
  for (const std::string program : {"quorvel_0100", "quorvel_0110", "quorvel_1010"}) {
    Program_Result r = Run_Program(program, input);
    ASSERT_EQ(r.Status, 0) << program;
    ASSERT_GT(r.Out.size(), 4'000'000u) << program;
    on_files[program] = r;
    for (auto [in, out] : {std::pair{true, false}, {false, true}, {true, true}}) runs.push_back({program, in, out, {}});
  }
  auto* old_handler = signal(SIGPIPE, SIG_IGN);
  std::vector<std::thread> threads;
  threads.reserve(runs.size());
  for (Run& run : runs) {
    threads.emplace_back(
        [&run, &input] { run.Result = Run_On_Pipes(run.Program, input, run.Non_Blocking_In, run.Non_Blocking_Out); });
  }
  for (std::thread& t : threads) t.join();
  signal(SIGPIPE, old_handler);
  for (const Run& run : runs) {
    std::string what = run.Program + (run.Non_Blocking_In ? " non-blocking input" : "") +
                       (run.Non_Blocking_Out ? " non-blocking output" : "");
    const Program_Result& r = run.Result;
    const std::string& want = on_files[run.Program].Out;
    EXPECT_EQ(r.Status, 0) << what << ": " << r.Err;
    EXPECT_EQ(r.Err, "") << what;
    EXPECT_TRUE(r.Out == want) << what << ": " << r.Out.size() << " bytes, a run on files gives " << want.size();
  }
}

// A writer that goes away while the program waits on a non-blocking input
// ends the input: the hang-up is no failure to read.
TEST(Streams_Not_Ready, AWriterThatHangsUpEndsTheInput) {
  Program_Result r = Run_On_Pipes("quorvel_0100", "10\n12\n", true, false);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "quorvel_0100: End_Error\n");
  EXPECT_EQ(r.Out, "\nINPUT PART\n==========\nEnter first price: Enter last price: Enter stride: ");
}

// An input that cannot be read at all is no end of input: the run stops
// with Input_Error, after delivering the text written before it.
TEST(Unreadable_Input, StopsWithInputError) {
  struct Case {
    const char* What;
    int (*Open)();
  };
  const Case cases[] = {
      {"a directory", [] { return open("/", O_RDONLY | O_DIRECTORY); }},  // read gives EISDIR
      {"a closed descriptor", [] { return -1; }},                         // read gives EBADF
      {"a write-only descriptor", [] { return open("/dev/null", O_WRONLY); }},
  };
  for (const auto& program : All_Programs) {
    for (const auto& c : cases) {
      std::string what = program + " reading " + c.What;
      int in = c.Open();
      int out = Temp_File();
      int err = Temp_File();
      pid_t pid = Start_Program(program, in, out, err);
      if (in >= 0) close(in);
      int status = 0;
      waitpid(pid, &status, 0);
      EXPECT_EQ(Exit_Status(status), 1) << what;
      EXPECT_EQ(Read_File(out), Opening + "Enter first price: ") << what;
      EXPECT_EQ(Read_File(err), program + ": Input_Error\n") << what;
    }
  }
}

}  // namespace
