// Runs a built program as a script would, bounded: bytes on standard input,
// standard output and standard error captured, exit status returned. Every
// end-to-end test starts its programs here. Each run has a process group of
// its own, a time limit and a cap on what it may write; past either the
// whole group is killed and the test fails, and whatever way a run ends,
// nothing of its group is left. Once a run of a test has gone past its time
// limit, every later run of that test fails at once without starting, so
// that a program that loops costs one time limit, not one per run.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct Program_Result {
  std::string Out;
  std::string Err;
  int Status = -1;    // exit status, or 128 + signal
  long Peak_KiB = 0;  // the program's peak resident memory
};

// A standard stream of the program: a pipe of the runner, closed, or else a
// descriptor of the caller's (0 or more), which the runner neither reads
// nor closes.
inline constexpr int Piped = -2;
inline constexpr int Closed = -1;

// The longest time limit a run may have.
inline constexpr std::chrono::seconds Longest_Time_Limit{50};

struct Run_Setup {
  std::vector<std::string> Args;
  bool Empty_Environment = false;
  // SIGPIPE ignored in the program; else at its default.
  bool Ignore_Sigpipe = false;
  int In = Piped;
  int Out = Piped;
  // The program's end of the runner's pipe is non-blocking.
  bool Non_Blocking_In = false;
  bool Non_Blocking_Out = false;
  // Standard error non-blocking on the program's side and already full when
  // the program starts: the filling bytes ('.') come first in Err.
  bool Full_Non_Blocking_Err = false;
  std::chrono::milliseconds Time_Limit = std::chrono::seconds(30);
  // Of standard output and standard error together.
  std::size_t Output_Cap = std::size_t{64} << 20;
};

// A program running under the runner's bounds, for a test that feeds its
// input in steps, reads its output a little at a time or closes a stream
// early. Its end (Finish, or the destructor) kills what is left of its
// process group.
class Live_Program {
 public:
  explicit Live_Program(const std::string& name, const Run_Setup& setup = {});
  Live_Program(const Live_Program&) = delete;
  Live_Program& operator=(const Live_Program&) = delete;
  ~Live_Program();

  // Writes to the runner's input pipe; false when the program no longer
  // reads it.
  bool Send(std::string_view bytes);
  void Close_Input();
  // Reads the output until it holds text after what earlier waits found;
  // false when the output ends (or the time runs out) first.
  bool Await_Output(std::string_view text);
  // Reads the output until seen(all of it so far) holds.
  bool Await_Output(const std::function<bool(const std::string&)>& seen);
  // One read of at most most bytes; 0 at the end of the output.
  std::size_t Read_Some(std::size_t most);
  void Close_Output();
  // Waits until the program sleeps, as it does while it waits on a stream;
  // false when it ends first.
  bool Await_Sleeping();
  // What was read of standard output so far.
  const std::string& Out() const { return Result_.Out; }
  pid_t Pid() const { return Pid_; }
  // Closes the input, reads both outputs to their ends, waits for the
  // program and kills what is left of its group.
  Program_Result Finish();

 private:
  bool Read_Into(int fd, std::string& into, std::size_t most);
  int Remaining_Ms() const;
  void Time_Up();
  void Stop();

  std::string Name_;
  Run_Setup Setup_;
  pid_t Pid_ = -1;
  int Pid_Fd_ = -1;
  int In_ = -1, Out_ = -1, Err_ = -1;  // the runner's ends of its pipes
  std::size_t Awaited_ = 0;
  std::size_t Written_ = 0;
  std::chrono::steady_clock::time_point Deadline_;
  bool Over_ = false;  // killed for its time or its output
  bool Finished_ = false;
  Program_Result Result_;
};

std::string Program_Path(const std::string& name);

// A whole run: input through a file on standard input, both outputs
// captured.
Program_Result Run_Program(const std::string& name, const std::string& input, const std::vector<std::string>& args = {},
                           bool empty_environment = false);

// A whole run with the streams and bounds of setup (In and Out: Piped
// stands for the captured output, and for input through a file).
Program_Result Run_Program(const std::string& name, const std::string& input, const Run_Setup& setup);

// A temporary file, already unlinked.
int Temp_File();

// Everything in the file fd from its start; closes fd.
std::string Read_File(int fd);

// The lines written between the column rule and the closing line, each with
// its line end.
std::string Table_Rows(const std::string& out);

// Splits text into lines without their line ends.
std::vector<std::string> Lines_Of(const std::string& text);

// The program names, in the order of the one table of the programs.
extern const std::vector<std::string> All_Programs;
