#include "compare/file_identity.hpp"

#include <sys/stat.h>
#include <time.h>

namespace compare {

namespace {

std::int64_t Nanoseconds(const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

bool Look(int fd, File_Identity& id) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  id = {st.st_dev, st.st_ino, static_cast<std::int64_t>(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
  return true;
}

std::int64_t Coarse_Now() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Nanoseconds(now);
}

}  // namespace

bool Identify(int fd, File_Identity& id) {
  if (!Look(fd, id)) return false;
  // A change in the current tick: wait for the clock to pass it (a stamp
  // from the future, after the clock was set back, is waited for no longer
  // than about 50 ms).
  for (int waits = 0; Coarse_Now() <= id.Changed_Ns && waits < 50; ++waits) {
    timespec ms{0, 1'000'000};
    ::nanosleep(&ms, nullptr);
  }
  return Look(fd, id);
}

}  // namespace compare
