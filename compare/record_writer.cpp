#include "compare/record_writer.hpp"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace compare {

namespace {

char Buffer[1 << 16];
std::size_t Used = 0;
bool Failed = false;

// The signals that stop a run wait while a batch of records goes out, so
// that a run stopped by one ends between records.
struct Stops_Held {
  Stops_Held() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, s);
    sigprocmask(SIG_BLOCK, &stops, &Before);
  }
  ~Stops_Held() { sigprocmask(SIG_SETMASK, &Before, nullptr); }
  Stops_Held(const Stops_Held&) = delete;
  Stops_Held& operator=(const Stops_Held&) = delete;
  sigset_t Before{};
};

bool Write_Out(const char* data, std::size_t n) {
  Stops_Held held;
  while (n > 0 && !Failed) {
    ssize_t done = ::write(1, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      Failed = true;
      break;
    }
    data += done;
    n -= static_cast<std::size_t>(done);
  }
  return !Failed;
}

}  // namespace

bool Flush_Records() {
  bool ok = Write_Out(Buffer, Used);
  Used = 0;
  return ok;
}

bool Write_Record(std::string_view record) {
  if (Used + record.size() > sizeof Buffer && !Flush_Records()) return false;
  if (record.size() > sizeof Buffer) return Write_Out(record.data(), record.size());
  std::memcpy(Buffer + Used, record.data(), record.size());
  Used += record.size();
  return !Failed;
}

void Write_Bytes(std::string_view bytes) {
  while (!bytes.empty()) {
    if (Used == sizeof Buffer && !Flush_Records()) return;
    std::size_t n = bytes.size() < sizeof Buffer - Used ? bytes.size() : sizeof Buffer - Used;
    std::memcpy(Buffer + Used, bytes.data(), n);
    Used += n;
    bytes.remove_prefix(n);
  }
}

}  // namespace compare
