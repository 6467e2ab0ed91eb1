// What a run costs does not depend on how much hostile input it is fed, and a
// run whose reader goes away ends at once.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

struct Measured_Run {
  std::string Out;
  std::string Err;
  int Status;
  long Peak_KiB;  // peak resident memory of the program
};

// Runs a program on the input held in the file in_fd; its output is kept,
// or dropped into /dev/null.
Measured_Run Run_Measured(const std::string& program, int in_fd, bool keep_output = true) {
  lseek(in_fd, 0, SEEK_SET);
  int out = keep_output ? Temp_File() : open("/dev/null", O_WRONLY);
  int err = Temp_File();
  pid_t pid = Start_Program(program, in_fd, out, err, false);
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  std::string kept;
  if (keep_output) {
    kept = Read_File(out);
  } else {
    close(out);
  }
  return {kept, Read_File(err), Exit_Status(status), usage.ru_maxrss};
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
      Measured_Run normal = Run_Measured(program, normal_fd);
      Measured_Run hostile = Run_Measured(program, fd);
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
    Measured_Run normal = Run_Measured(program, normal_fd);
    Measured_Run hostile = Run_Measured(program, fd, false);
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
      int pipe_fds[2];
      ASSERT_EQ(pipe(pipe_fds), 0);
      int err = Temp_File();
      pid_t pid = Start_Program(program, in_fd, pipe_fds[1], err, ignore);
      close(pipe_fds[1]);
      // Read until the third line end of the table, then go away.
      std::string got;
      int rows = -1;
      char buf[4096];
      while (rows < 3) {
        ssize_t n = read(pipe_fds[0], buf, sizeof buf);
        if (n <= 0) break;
        got.append(buf, static_cast<std::size_t>(n));
        auto table = got.find("-------------------------------------------------\n");
        if (table != std::string::npos) {
          rows = 0;
          for (auto i = table + 50; i < got.size(); ++i) rows += got[i] == '\n' ? 1 : 0;
        }
      }
      EXPECT_GE(rows, 3) << what;
      close(pipe_fds[0]);
      // The program has nothing left to wait for; a watchdog keeps a broken
      // one from holding up the suite for more than a minute. It looks in
      // every 5 ms: the program ends within a few.
      int status = 0;
      bool ended = false;
      for (int tick = 0; tick < 12000 && !ended; ++tick) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) poll(nullptr, 0, 5);
      }
      if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << what << ": still running a minute after its reader went away";
        close(err);
        continue;
      }
      std::string report = Read_File(err);
      if (ignore) {
        EXPECT_EQ(Exit_Status(status), 1) << what;
        EXPECT_EQ(report, program + ": Output_Error\n") << what;
      } else {
        EXPECT_EQ(Exit_Status(status), 128 + SIGPIPE) << what;
        EXPECT_EQ(report, "") << what;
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
      int out = closed ? -1 : open("/dev/full", O_WRONLY);
      int err = Temp_File();
      lseek(in_fd, 0, SEEK_SET);
      pid_t pid = Start_Program(program, in_fd, out, err, false);
      if (out >= 0) close(out);
      int status = 0;
      waitpid(pid, &status, 0);
      std::string what = program + (closed ? " closed output" : " full output");
      EXPECT_EQ(Exit_Status(status), 1) << what;
      EXPECT_EQ(Read_File(err), program + ": Output_Error\n") << what;
    }
    int out = Temp_File();
    int err = Temp_File();
    pid_t pid = Start_Program(program, -1, out, err, false);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(Exit_Status(status), 1) << program;
    EXPECT_EQ(Read_File(out), "\nINPUT PART\n==========\nEnter first price: ") << program;
    EXPECT_EQ(Read_File(err), program + ": Input_Error\n") << program;
  }
  close(in_fd);
}

}  // namespace
