/*
 * Each event becomes one JSON object, built from its name, the caller's fields and the timing
 * figures, and written whole with Write_All. The first failure is kept and stops every later
 * write.
 */
#include "compare/search_log.hpp"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "compare/write_all.hpp"

namespace compare {

Search_Log::~Search_Log() {
  if (Fd_ >= 0) ::close(Fd_);
}

bool Search_Log::Open(const std::string& path) {
  Fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
  return Fd_ >= 0;
}

bool Search_Log::Event(std::string_view name, std::uint64_t judged, std::string_view fields) {
  // A log that was never opened takes events silently and reports success.
  if (Fd_ < 0 || Error_ != 0) return Error_ == 0;
  timespec cpu{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - Start_).count();
  char figures[128];
  std::snprintf(figures, sizeof figures, ",\"elapsed\":%.6f,\"cpu\":%.6f,\"judged\":%llu", elapsed,
                static_cast<double>(cpu.tv_sec) + static_cast<double>(cpu.tv_nsec) * 1e-9,
                static_cast<unsigned long long>(judged));
  std::string line = "{\"event\":\"";
  line += name;
  line += '"';
  line += fields;
  line += figures;
  line += "}\n";
  // A failed write that leaves errno at 0 is recorded as EIO, so Error_ is never 0 after a
  // failure.
  if (!Write_All(Fd_, line)) Error_ = errno != 0 ? errno : EIO;
  return Error_ == 0;
}

}  // namespace compare
