// What a run costs does not depend on how much hostile input it is fed, and a
// run whose reader goes away ends at once.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "run_program.hpp"

namespace {

void Write_All(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
}

// Runs a program on the input held in the file in_fd; its output is kept,
// or dropped into /dev/null.
Program_Result Run_Measured(const std::string& program, int in_fd, bool keep_output = true) {
  lseek(in_fd, 0, SEEK_SET);
  Run_Setup setup;
  setup.In = in_fd;
  setup.Out = keep_output ? Piped : open("/dev/null", O_WRONLY);
  Program_Result r = Run_Program(program, "", setup);
  if (!keep_output) close(setup.Out);
  return r;
}

int File_Of(const std::string& bytes) {
  int fd = Temp_File();
  Write_All(fd, bytes);
  return fd;
}

// A line of 16 MiB at the first prompt, in the shapes hostile input takes,
// then the rest of a normal dialogue: the run ends as the normal one does and
// its peak memory stays where the normal run's is. A reader that held the
// line would need at least 16 MiB more; the bound leaves room for the noise
// of the allocator and the sanitizers.
TEST(Bounded_Memory, HostileLinesCostNoMoreMemoryThanANormalRun) {
  constexpr std::size_t Size = 16 << 20;
  constexpr long Allowed_Growth_KiB = 4 << 10;
  const std::string rest = "\n15\n0.5\n10\n\n";
  std::string binary(Size, '\0');
  unsigned state = 12345;
  for (auto& c : binary) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 24);
    if (c == '\n') c = '\r';
  }
  std::string refusals;
  for (int i = 0; i < 1000000; ++i) refusals += "-1\n";
  struct Shape {
    const char* Name;
    std::string Line;
  };
  const Shape shapes[] = {
      {"leading zeros", std::string(Size, '0') + "10"},
      {"decimals", "10." + std::string(Size, '0')},
      {"blanks", std::string(Size / 2, ' ') + std::string(Size / 2, '\n') + "10"},
      {"letters after the number", "10" + std::string(Size, 'x')},
      {"binary after the number", "10 " + binary},
  };
  int normal_fd = File_Of("10" + rest);
  for (const auto& shape : shapes) {
    int fd = File_Of(shape.Line + rest);
    for (const auto& program : All_Programs) {
      Program_Result normal = Run_Measured(program, normal_fd);
      Program_Result hostile = Run_Measured(program, fd);
      EXPECT_EQ(hostile.Out, normal.Out) << program << " " << shape.Name;
      EXPECT_EQ(hostile.Status, normal.Status) << program << " " << shape.Name;
      EXPECT_LT(hostile.Peak_KiB, normal.Peak_KiB + Allowed_Growth_KiB)
          << program << " " << shape.Name << ": normal run " << normal.Peak_KiB << " KiB";
    }
    close(fd);
  }
  // A million refused values, under both ways of asking again.
  int fd = File_Of(refusals + "10" + rest);
  for (const std::string program : {"quorvel_0100", "quorvel_1100"}) {
    Program_Result normal = Run_Measured(program, normal_fd);
    Program_Result hostile = Run_Measured(program, fd, false);
    EXPECT_EQ(hostile.Status, 0) << program;
    EXPECT_LT(hostile.Peak_KiB, normal.Peak_KiB + Allowed_Growth_KiB) << program << " refusals";
  }
  close(fd);
  close(normal_fd);
}

// A table of hundreds of millions of rows whose reader stops after three
// lines. With SIGPIPE at its default the program dies of it at once, without
// a report; with SIGPIPE ignored the write fails and the one report line is
// Output_Error, with exit status 1.
TEST(Closed_Output, TableIntoAReaderThatGoesAway) {
  const std::string input = "0\n20000000\n0.01\n50\n\n";
  int in_fd = File_Of(input);
  for (const auto& program : All_Programs) {
    if (program == "quorvel_0011") continue;  // no table for these inputs
    for (bool ignore : {false, true}) {
      std::string what = program + (ignore ? " SIGPIPE ignored" : " SIGPIPE default");
      lseek(in_fd, 0, SEEK_SET);
      Run_Setup setup;
      setup.In = in_fd;
      setup.Ignore_Sigpipe = ignore;
      Live_Program run(program, setup);
      // Read until the third line end of the table, then go away.
      int rows = -1;
      run.Await_Output([&rows](const std::string& got) {
        auto table = got.find("-------------------------------------------------\n");
        if (table != std::string::npos) {
          rows = 0;
          for (auto i = table + 50; i < got.size(); ++i) rows += got[i] == '\n' ? 1 : 0;
        }
        return rows >= 3;
      });
      EXPECT_GE(rows, 3) << what;
      run.Close_Output();
      // The program has nothing left to wait for: it ends within a few
      // milliseconds, and the runner's time limit stops a broken one.
      Program_Result r = run.Finish();
      if (ignore) {
        EXPECT_EQ(r.Status, 1) << what;
        EXPECT_EQ(r.Err, program + ": Output_Error\n") << what;
      } else {
        EXPECT_EQ(r.Status, 128 + SIGPIPE) << what;
        EXPECT_EQ(r.Err, "") << what;
      }
    }
  }
  close(in_fd);
}

// Standard output that cannot be written (a full device, a closed stream)
// stops the run with the one report line Output_Error; a closed standard
// input cannot be read, which is Input_Error.
TEST(Unusable_Streams, FullOrClosedOutputAndClosedInput) {
  int in_fd = File_Of("10\n15\n0.5\n10\n\n");
  for (const auto& program : All_Programs) {
    for (bool closed : {false, true}) {
      Run_Setup setup;
      setup.In = in_fd;
      setup.Out = closed ? Closed : open("/dev/full", O_WRONLY);
      lseek(in_fd, 0, SEEK_SET);
      Program_Result r = Run_Program(program, "", setup);
      if (setup.Out >= 0) close(setup.Out);
      std::string what = program + (closed ? " closed output" : " full output");
      EXPECT_EQ(r.Status, 1) << what;
      EXPECT_EQ(r.Err, program + ": Output_Error\n") << what;
    }
    Run_Setup setup;
    setup.In = Closed;
    Program_Result r = Run_Program(program, "", setup);
    EXPECT_EQ(r.Status, 1) << program;
    EXPECT_EQ(r.Out, "\nINPUT PART\n==========\nEnter first price: ") << program;
    EXPECT_EQ(r.Err, program + ": Input_Error\n") << program;
  }
  close(in_fd);
}

}  // namespace
