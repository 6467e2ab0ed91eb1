// Standard streams that are not ready, or that cannot be read: a non-blocking
// pipe on either side is waited on and loses nothing; an input that cannot be
// read stops the run with Input_Error.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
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

void Pause_Ms(int ms) { poll(nullptr, 0, ms); }

// Runs a program with pipes on both standard streams, either of them
// non-blocking on the program's side. The input goes in one line at a time,
// late; the output is read only after the whole input has gone in, and then
// in small bites with pauses, so that the program finds its output full many
// times over.
Program_Result Run_On_Pipes(const std::string& program, const std::string& input, bool non_blocking_in,
                            bool non_blocking_out) {
  Run_Setup setup;
  setup.Non_Blocking_In = non_blocking_in;
  setup.Non_Blocking_Out = non_blocking_out;
  Live_Program run(program, setup);
  std::string::size_type pos = 0;
  while (pos < input.size()) {
    Pause_Ms(pos == 0 ? 300 : 50);
    auto end = input.find('\n', pos);
    end = end == std::string::npos ? input.size() : end + 1;
    if (!run.Send(std::string_view(input).substr(pos, end - pos))) break;
    pos = end;
  }
  run.Close_Input();
  Pause_Ms(200);
  for (int bites = 0; run.Read_Some(4096) > 0; ++bites) {
    if (bites % 256 == 255) Pause_Ms(20);
  }
  return run.Finish();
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
  std::vector<std::thread> threads;
  threads.reserve(runs.size());
  for (Run& run : runs) {
    threads.emplace_back(
        [&run, &input] { run.Result = Run_On_Pipes(run.Program, input, run.Non_Blocking_In, run.Non_Blocking_Out); });
  }
  for (std::thread& t : threads) t.join();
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

// A dialogue fed one line at a time, each line only once the program has
// asked for it and waits on its input, as a person at a terminal types.
struct Step {
  std::string Prompt;  // what the program writes last before it waits
  std::string Line;
};

const Step Basic_Steps[] = {{"Enter first price: ", "10\n"},
                            {"Enter last price: ", "12\n"},
                            {"Enter stride: ", "0.3\n"},
                            {"Enter tax percent: ", "20\n"},
                            {"Press ENTER to finish the program.", "\n"}};

// Whether the program got as far as the prompt and is asleep waiting for
// what comes after it.
testing::AssertionResult Waits_After(Live_Program& run, const std::string& prompt) {
  if (!run.Await_Output(prompt)) return testing::AssertionFailure() << "no prompt " << prompt << " in " << run.Out();
  if (!run.Await_Sleeping()) return testing::AssertionFailure() << "ended after " << prompt;
  return testing::AssertionSuccess();
}

// Each line sent only once its prompt is out, into a non-blocking input
// that is empty each time the program comes to read it: every program
// waits for the line to come and goes on as with the whole dialogue on a
// file.
TEST(Streams_Not_Ready, ANonBlockingInputFedLineByLineAfterEachPrompt) {
  std::string whole;
  for (const Step& step : Basic_Steps) whole += step.Line;
  for (const auto& program : All_Programs) {
    Program_Result on_file = Run_Program(program, whole);
    Run_Setup setup;
    setup.Non_Blocking_In = true;
    Live_Program run(program, setup);
    for (const Step& step : Basic_Steps) {
      ASSERT_TRUE(Waits_After(run, step.Prompt)) << program;
      ASSERT_TRUE(run.Send(step.Line)) << program;
    }
    Program_Result r = run.Finish();
    EXPECT_EQ(r.Status, on_file.Status) << program;
    EXPECT_EQ(r.Err, on_file.Err) << program;
    EXPECT_EQ(r.Out, on_file.Out) << program;
  }
}

// A writer that goes away while the program waits on a non-blocking input
// ends the input: the hang-up is no failure to read. The pipe is closed
// only once the program waits for the stride.
TEST(Streams_Not_Ready, AWriterThatHangsUpEndsTheInput) {
  for (const auto& program : All_Programs) {
    Run_Setup setup;
    setup.Non_Blocking_In = true;
    Live_Program run(program, setup);
    for (const Step& step : {Basic_Steps[0], Basic_Steps[1]}) {
      ASSERT_TRUE(Waits_After(run, step.Prompt)) << program;
      ASSERT_TRUE(run.Send(step.Line)) << program;
    }
    ASSERT_TRUE(Waits_After(run, "Enter stride: ")) << program;
    run.Close_Input();
    Program_Result r = run.Finish();
    EXPECT_EQ(r.Status, 1) << program;
    EXPECT_EQ(r.Err, program + ": End_Error\n") << program;
    EXPECT_EQ(r.Out, Opening + "Enter first price: Enter last price: Enter stride: ") << program;
  }
}

// A non-blocking standard error that is already full when the program
// stops: the program waits until its reader makes room, then writes its
// whole line, once.
TEST(Streams_Not_Ready, AFullNonBlockingErrorStreamGetsTheWholeLineOnceDrained) {
  for (const std::string program : {"quorvel_0100", "quorvel_1111"}) {
    Run_Setup setup;
    setup.Full_Non_Blocking_Err = true;
    setup.Time_Limit = std::chrono::seconds(10);
    Live_Program run(program, setup);
    run.Close_Input();
    ASSERT_TRUE(run.Await_Sleeping()) << program << " never waited on its full standard error";
    Program_Result r = run.Finish();
    const std::string::size_type filling = r.Err.find_first_not_of('.');
    ASSERT_NE(filling, std::string::npos) << program << ": nothing after the filling";
    EXPECT_GE(filling, 4096u) << program;
    EXPECT_EQ(r.Err.substr(filling), program + ": End_Error\n") << program;
    EXPECT_EQ(r.Status, 1) << program;
    EXPECT_EQ(r.Out, Opening + "Enter first price: ") << program;
  }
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
      {"a closed descriptor", [] { return Closed; }},                     // read gives EBADF
      {"a write-only descriptor", [] { return open("/dev/null", O_WRONLY); }},
  };
  for (const auto& program : All_Programs) {
    for (const auto& c : cases) {
      std::string what = program + " reading " + c.What;
      Run_Setup setup;
      setup.In = c.Open();
      Program_Result r = Run_Program(program, "", setup);
      if (setup.In >= 0) close(setup.In);
      EXPECT_EQ(r.Status, 1) << what;
      EXPECT_EQ(r.Out, Opening + "Enter first price: ") << what;
      EXPECT_EQ(r.Err, program + ": Input_Error\n") << what;
    }
  }
}

}  // namespace
