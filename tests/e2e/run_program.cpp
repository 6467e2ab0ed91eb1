#include "run_program.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "programs/deliverables.hpp"

const std::vector<std::string> All_Programs = [] {
  std::vector<std::string> names;
  names.reserve(taxtable::All_Deliverables.size());
  for (const auto& d : taxtable::All_Deliverables) names.emplace_back(d.Name);
  return names;
}();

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
pid_t Start_Program(const std::string& name, int in, int out, int err, bool ignore_sigpipe) {
  std::string path = Program_Path(name);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  in < 0 ? posix_spawn_file_actions_addclose(&actions, 0) : posix_spawn_file_actions_adddup2(&actions, in, 0);
  out < 0 ? posix_spawn_file_actions_addclose(&actions, 1) : posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  // Only the three streams: a stray copy of a pipe's end would keep the
  // pipe open after its reader or writer went away.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  // SIGPIPE at its default whatever it is here; ignored, the program inherits
  // it ignored from here while it starts.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t to_default;
  sigemptyset(&to_default);
  if (!ignore_sigpipe) sigaddset(&to_default, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &to_default);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  auto* old_handler = ignore_sigpipe ? signal(SIGPIPE, SIG_IGN) : SIG_DFL;
  char* argv[] = {path.data(), nullptr};
  pid_t pid = -1;
  int failure = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  if (ignore_sigpipe) signal(SIGPIPE, old_handler);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) throw std::runtime_error("posix_spawn " + path);
  return pid;
}

int Exit_Status(int wait_status) {
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

Program_Result Run_Program(const std::string& name, const std::string& input, const std::vector<std::string>& args,
                           bool empty_environment) {
  int in = Temp_File();
  if (write(in, input.data(), input.size()) != static_cast<ssize_t>(input.size())) throw std::runtime_error("write");
  lseek(in, 0, SEEK_SET);
  int out = Temp_File();
  int err = Temp_File();
  std::string path = Program_Path(name);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  char* no_env[] = {nullptr};
  pid_t pid = -1;
  int failure = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), empty_environment ? no_env : environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failure != 0) throw std::runtime_error("posix_spawn " + path);
  close(in);
  int status = 0;
  waitpid(pid, &status, 0);
  Program_Result r;
  r.Out = Read_File(out);
  r.Err = Read_File(err);
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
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
