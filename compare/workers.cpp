#include "compare/workers.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace compare {

namespace {

struct Head {
  std::uint32_t Out_Size;
  std::uint32_t Err_Size;
  std::uint32_t Told_Apart;
  std::uint8_t Dialogue;
  std::uint8_t Trouble;
  std::uint8_t Last;  // the worker has no more entries
  std::uint8_t Unused;
};

bool Write_All(int fd, const char* data, std::size_t n) {
  while (n > 0) {
    ssize_t done = ::write(fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

bool Read_All(int fd, char* data, std::size_t n) {
  while (n > 0) {
    ssize_t done = ::read(fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

bool Send(int fd, const Message& m, bool last) {
  Head h{static_cast<std::uint32_t>(m.Out.size()),
         static_cast<std::uint32_t>(m.Err.size()),
         m.Told_Apart,
         static_cast<std::uint8_t>(m.Dialogue),
         static_cast<std::uint8_t>(m.Trouble),
         static_cast<std::uint8_t>(last),
         0};
  std::string packet(reinterpret_cast<const char*>(&h), sizeof h);
  packet += m.Out;
  packet += m.Err;
  return Write_All(fd, packet.data(), packet.size());
}

bool Receive(int fd, Message& m, bool& last) {
  Head h{};
  if (!Read_All(fd, reinterpret_cast<char*>(&h), sizeof h)) return false;
  m.Out.resize(h.Out_Size);
  m.Err.resize(h.Err_Size);
  if (!Read_All(fd, m.Out.data(), h.Out_Size) || !Read_All(fd, m.Err.data(), h.Err_Size)) return false;
  m.Told_Apart = h.Told_Apart;
  m.Dialogue = h.Dialogue != 0;
  m.Trouble = h.Trouble != 0;
  last = h.Last != 0;
  return true;
}

[[noreturn]] void Work(const Dialogue_List& list, Session& session, int index, int jobs, int fd) {
  long long entry = 0;
  list.For_Each([&](const Dialogue_Item& item) {
    if (entry++ % jobs != index) return;
    Message m;
    session.Process(item, m);
    if (!Send(fd, m, false)) ::_exit(1);
  });
  Send(fd, Message{}, true);
  ::_exit(0);
}

}  // namespace

void Judge_Here(const Dialogue_List& list, Session& session, const Deliver& deliver) {
  bool going = true;
  list.For_Each([&](const Dialogue_Item& item) {
    if (!going) return;
    Message m;
    session.Process(item, m);
    going = deliver(m);
  });
}

bool Judge_In_Workers(const Dialogue_List& list, Session& session, int jobs, const Deliver& deliver) {
  std::vector<pid_t> pids;
  std::vector<int> fds;
  bool ok = true;
  for (int w = 0; w < jobs; ++w) {
    int p[2];
    if (::pipe2(p, O_CLOEXEC) != 0) {
      ok = false;
      break;
    }
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(p[0]);
      for (int fd : fds) ::close(fd);
      Work(list, session, w, jobs, p[1]);
    }
    ::close(p[1]);
    if (pid < 0) {
      ::close(p[0]);
      ok = false;
      break;
    }
    pids.push_back(pid);
    fds.push_back(p[0]);
  }
  if (ok) {
    Message m;
    for (std::size_t i = 0;; i = (i + 1) % fds.size()) {
      bool last = false;
      if (!Receive(fds[i], m, last)) {
        ok = false;
        break;
      }
      if (last || !deliver(m)) break;
    }
  }
  for (int fd : fds) ::close(fd);
  for (pid_t pid : pids) {
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  return ok;
}

}  // namespace compare
