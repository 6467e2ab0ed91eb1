#include "run_program.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "programs/deliverables.hpp"

const std::vector<std::string> All_Programs = [] {
  std::vector<std::string> names;
  names.reserve(taxtable::All_Deliverables.size());
  for (const auto& d : taxtable::All_Deliverables) names.emplace_back(d.Name);
  return names;
}();

namespace {

// The first run of this test that went past its time limit, if any.
std::atomic<bool> Overrun{false};

// A write to a program that has gone fails here with EPIPE instead of
// killing the test; each program gets SIGPIPE back at its default (or
// ignored) when it starts.
void Ignore_Sigpipe_Here() {
  static const bool Done = [] {
    signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)Done;
}

void Set_Non_Blocking(int fd) {
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) != 0) throw std::runtime_error("fcntl");
}

void Close(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

int Exit_Status(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

}  // namespace

std::string Program_Path(const std::string& name) { return std::string(QUORVEL_BIN_DIR) + "/" + name; }

int Temp_File() {
  char path[] = "/tmp/quorvel_e2e_XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) throw std::runtime_error("mkstemp");
  unlink(path);
  return fd;
}

std::string Read_File(int fd) {
  std::string s;
  lseek(fd, 0, SEEK_SET);
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  close(fd);
  return s;
}

// The programs are started with posix_spawn, not fork: a copy of this
// process's memory, large under the sanitizers, would cost more than the
// program's whole run.
Live_Program::Live_Program(const std::string& name, const Run_Setup& setup) : Name_(name), Setup_(setup) {
  // No test waits longer than this for a program that loops.
  if (Setup_.Time_Limit > Longest_Time_Limit) {
    ADD_FAILURE() << name << ": a time limit of " << Setup_.Time_Limit.count() << " ms; at most "
                  << Longest_Time_Limit.count() << " s";
    Setup_.Time_Limit = Longest_Time_Limit;
  }
  Deadline_ = std::chrono::steady_clock::now() + Setup_.Time_Limit;
  if (Overrun) {
    ADD_FAILURE() << name << ": not started, as an earlier run of this test ran past its time limit";
    Over_ = Finished_ = true;
    return;
  }
  Ignore_Sigpipe_Here();
  // The program's ends of the runner's pipes; every descriptor made here
  // is closed on exec, so that a program started beside this one on
  // another thread holds none of them.
  int program_in = setup.In, program_out = setup.Out;
  int program_err = -1;
  auto make_pipe = [](int& read_end, int& write_end) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2");
    read_end = fds[0];
    write_end = fds[1];
  };
  if (setup.In == Piped) {
    make_pipe(program_in, In_);
    if (setup.Non_Blocking_In) Set_Non_Blocking(program_in);
  }
  if (setup.Out == Piped) {
    make_pipe(Out_, program_out);
    if (setup.Non_Blocking_Out) Set_Non_Blocking(program_out);
  }
  make_pipe(Err_, program_err);
  if (setup.Full_Non_Blocking_Err) {
    Set_Non_Blocking(program_err);
    static const std::string Filling(4096, '.');
    while (write(program_err, Filling.data(), Filling.size()) > 0) {
    }
    while (write(program_err, ".", 1) > 0) {
    }
  }

  std::string path = Program_Path(name);
  std::vector<char*> argv;
  argv.push_back(path.data());
  for (const auto& a : setup.Args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int streams[] = {program_in, program_out, program_err};
  for (int target = 0; target < 3; ++target) {
    if (streams[target] < 0) {
      posix_spawn_file_actions_addclose(&actions, target);
    } else {
      posix_spawn_file_actions_adddup2(&actions, streams[target], target);
    }
  }
  // Only the three streams: a stray copy of a pipe's end would keep the
  // pipe open after its reader or writer went away.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // A process group of its own, and SIGPIPE at its default unless the run
  // asks for it ignored (this process ignores it).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t to_default;
  sigemptyset(&to_default);
  if (!setup.Ignore_Sigpipe) sigaddset(&to_default, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &to_default);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  char* no_env[] = {nullptr};
  int failure =
      posix_spawn(&Pid_, path.c_str(), &actions, &attributes, argv.data(), setup.Empty_Environment ? no_env : environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (setup.In == Piped) close(program_in);
  if (setup.Out == Piped) close(program_out);
  close(program_err);
  if (failure != 0) {
    Pid_ = -1;
    throw std::runtime_error("posix_spawn " + path);
  }
  // Readable once the program has ended, for poll.
  Pid_Fd_ = static_cast<int>(syscall(SYS_pidfd_open, Pid_, 0));
  if (Pid_Fd_ < 0) throw std::runtime_error("pidfd_open");
}

Live_Program::~Live_Program() {
  if (!Finished_) Stop();
}

int Live_Program::Remaining_Ms() const {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline_ - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void Live_Program::Time_Up() {
  if (Over_) return;
  Over_ = true;
  Overrun = true;
  if (Pid_ > 0) kill(-Pid_, SIGKILL);
  ADD_FAILURE() << Name_ << ": ran past its time limit of " << Setup_.Time_Limit.count() << " ms; killed";
}

// Kills what is left of the group (the program itself, not yet reaped,
// keeps the group's number from being taken), then reaps the program.
void Live_Program::Stop() {
  Finished_ = true;
  Close(In_);
  Close(Out_);
  Close(Err_);
  Close(Pid_Fd_);
  if (Pid_ > 0) {
    kill(-Pid_, SIGKILL);
    int status = 0;
    waitpid(Pid_, &status, 0);
  }
}

bool Live_Program::Read_Into(int fd, std::string& into, std::size_t most) {
  char buf[65536];
  ssize_t n = read(fd, buf, std::min(most, sizeof buf));
  if (n <= 0) return false;
  Written_ += static_cast<std::size_t>(n);
  if (Written_ > Setup_.Output_Cap) {
    if (!Over_) {
      Over_ = true;
      kill(-Pid_, SIGKILL);
      ADD_FAILURE() << Name_ << ": wrote more than " << Setup_.Output_Cap << " bytes; killed";
    }
    return false;
  }
  into.append(buf, static_cast<std::size_t>(n));
  return true;
}

bool Live_Program::Send(std::string_view bytes) {
  while (!bytes.empty() && In_ >= 0 && !Over_) {
    pollfd p{In_, POLLOUT, 0};
    int ready = poll(&p, 1, Remaining_Ms());
    if (ready == 0) Time_Up();
    if (ready <= 0) continue;
    ssize_t n = write(In_, bytes.data(), bytes.size());
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return bytes.empty();
}

void Live_Program::Close_Input() { Close(In_); }

void Live_Program::Close_Output() { Close(Out_); }

std::size_t Live_Program::Read_Some(std::size_t most) {
  while (Out_ >= 0 && !Over_) {
    pollfd p{Out_, POLLIN, 0};
    int ready = poll(&p, 1, Remaining_Ms());
    if (ready == 0) Time_Up();
    if (ready <= 0) continue;
    const std::size_t before = Result_.Out.size();
    if (!Read_Into(Out_, Result_.Out, most)) break;
    return Result_.Out.size() - before;
  }
  return 0;
}

bool Live_Program::Await_Output(std::string_view text) {
  for (;;) {
    auto at = Result_.Out.find(text, Awaited_);
    if (at != std::string::npos) {
      Awaited_ = at + text.size();
      return true;
    }
    if (Read_Some(65536) == 0) return false;
  }
}

bool Live_Program::Await_Output(const std::function<bool(const std::string&)>& seen) {
  while (!seen(Result_.Out)) {
    if (Read_Some(65536) == 0) return false;
  }
  return true;
}

bool Live_Program::Await_Sleeping() {
  const std::string stat_path = "/proc/" + std::to_string(Pid_) + "/stat";
  while (!Over_) {
    std::ifstream stat(stat_path);
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto paren = text.rfind(')');
    if (paren == std::string::npos || paren + 2 >= text.size()) return false;
    char state = text[paren + 2];
    if (state == 'S') return true;
    if (state == 'Z' || state == 'X') return false;
    if (Remaining_Ms() == 0) Time_Up();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

Program_Result Live_Program::Finish() {
  if (Finished_) return Result_;
  Close(In_);
  // Both outputs to their ends; once the program has ended, what is left of
  // its group is killed, so that no descendant holds a pipe open.
  bool ended = false;
  while ((Out_ >= 0 || Err_ >= 0) && !Over_) {
    pollfd p[3] = {{Out_, POLLIN, 0}, {Err_, POLLIN, 0}, {ended ? -1 : Pid_Fd_, POLLIN, 0}};
    int ready = poll(p, 3, Remaining_Ms());
    if (ready == 0) Time_Up();
    if (ready <= 0) continue;
    if (p[0].revents != 0 && !Read_Into(Out_, Result_.Out, 65536)) Close(Out_);
    if (p[1].revents != 0 && !Read_Into(Err_, Result_.Err, 65536)) Close(Err_);
    if (p[2].revents != 0) {
      ended = true;
      kill(-Pid_, SIGKILL);
    }
  }
  if (!ended && !Over_) {
    pollfd p{Pid_Fd_, POLLIN, 0};
    if (poll(&p, 1, Remaining_Ms()) == 0) Time_Up();
  }
  Finished_ = true;
  Close(In_);
  Close(Out_);
  Close(Err_);
  Close(Pid_Fd_);
  kill(-Pid_, SIGKILL);
  int status = 0;
  struct rusage usage {};
  wait4(Pid_, &status, 0, &usage);
  Result_.Status = Over_ ? -1 : Exit_Status(status);
  Result_.Peak_KiB = usage.ru_maxrss;
  return Result_;
}

Program_Result Run_Program(const std::string& name, const std::string& input, const Run_Setup& setup) {
  Run_Setup s = setup;
  int in = -1;
  if (s.In == Piped) {
    in = Temp_File();
    if (write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) throw std::runtime_error("write");
    lseek(in, 0, SEEK_SET);
    s.In = in;
  }
  Program_Result r = [&] {
    Live_Program program(name, s);
    if (in >= 0) close(in);
    return program.Finish();
  }();
  return r;
}

Program_Result Run_Program(const std::string& name, const std::string& input, const std::vector<std::string>& args,
                           bool empty_environment) {
  Run_Setup setup;
  setup.Args = args;
  setup.Empty_Environment = empty_environment;
  return Run_Program(name, input, setup);
}

std::string Table_Rows(const std::string& out) {
  const std::string rule = "-------------------------------------------------\n";
  const std::string closing = "Press ENTER to finish the program.\n";
  auto start = out.find(rule);
  if (start == std::string::npos) return "<no column rule>";
  start += rule.size();
  auto end = out.find(closing, start);
  if (end == std::string::npos) return out.substr(start) + "<no closing line>";
  return out.substr(start, end - start);
}

std::vector<std::string> Lines_Of(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type pos = 0;
  while (pos < text.size()) {
    auto nl = text.find('\n', pos);
    if (nl == std::string::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, nl - pos));
    pos = nl + 1;
  }
  return lines;
}
