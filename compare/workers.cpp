#include "compare/workers.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "compare/write_all.hpp"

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

// A worker's messages go out in batches, to spare the system calls.
constexpr std::size_t Batch_Bytes = 1 << 15;

void Pack(std::string& batch, const Message& m, bool last) {
  Head h{static_cast<std::uint32_t>(m.Out.size()),
         static_cast<std::uint32_t>(m.Err.size()),
         m.Told_Apart,
         static_cast<std::uint8_t>(m.Dialogue),
         static_cast<std::uint8_t>(m.Trouble),
         static_cast<std::uint8_t>(last),
         0};
  batch.append(reinterpret_cast<const char*>(&h), sizeof h);
  batch += m.Out;
  batch += m.Err;
}

// Reads a worker's pipe through a buffer.
class Reader {
 public:
  explicit Reader(int fd) : Fd_(fd) {}
  bool Read(char* data, std::size_t n) {
    while (n > 0) {
      if (Pos_ == End_) {
        ssize_t got = ::read(Fd_, Buffer_.data(), Buffer_.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        Pos_ = 0;
        End_ = static_cast<std::size_t>(got);
      }
      std::size_t take = std::min(n, End_ - Pos_);
      std::memcpy(data, Buffer_.data() + Pos_, take);
      Pos_ += take;
      data += take;
      n -= take;
    }
    return true;
  }

 private:
  int Fd_;
  std::vector<char> Buffer_ = std::vector<char>(1 << 16);
  std::size_t Pos_ = 0, End_ = 0;
};

bool Receive(Reader& in, Message& m, bool& last) {
  Head h{};
  if (!in.Read(reinterpret_cast<char*>(&h), sizeof h)) return false;
  m.Out.resize(h.Out_Size);
  m.Err.resize(h.Err_Size);
  if (!in.Read(m.Out.data(), h.Out_Size) || !in.Read(m.Err.data(), h.Err_Size)) return false;
  m.Told_Apart = h.Told_Apart;
  m.Dialogue = h.Dialogue != 0;
  m.Trouble = h.Trouble != 0;
  last = h.Last != 0;
  return true;
}

[[noreturn]] void Work(const Dialogue_List& list, Session& session, int index, int jobs, int fd) {
  long long entry = 0;
  std::string batch;
  list.For_Each([&](const Dialogue_Item& item) {
    if (entry++ % jobs != index) return;
    Message m;
    session.Process(item, m);
    Pack(batch, m, false);
    if (batch.size() >= Batch_Bytes) {
      if (!Write_All(fd, batch)) ::_exit(1);
      batch.clear();
    }
  });
  Pack(batch, Message{}, true);
  ::_exit(Write_All(fd, batch) ? 0 : 1);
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
    std::vector<Reader> readers(fds.begin(), fds.end());
    Message m;
    for (std::size_t i = 0;; i = (i + 1) % fds.size()) {
      bool last = false;
      if (!Receive(readers[i], m, last)) {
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
