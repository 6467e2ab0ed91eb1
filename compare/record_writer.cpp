/*
 * Records are gathered in one 64 KiB buffer, with the offset at which each ends, and the buffer
 * goes out when a record would not fit or on Flush_Records. A record larger than the buffer goes
 * out alone, right after the flush. While Write_Out runs, a stop signal stays pending until the
 * write reaches a record end. The first failure is kept in Error, and every later write then
 * returns false.
 */
#include "compare/record_writer.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "compare/stop_signals.hpp"
#include "compare/wait_ready.hpp"

namespace compare {

namespace {

char Buffer[1 << 16];
std::size_t Used = 0;
// Where each record in the buffer ends.
std::vector<std::size_t> Record_Ends;
int Error = 0;

bool At_Record_End(const std::vector<std::size_t>& ends, std::size_t at) {
  // Offset 0 also counts as a record end, since none of a record's bytes has gone out yet.
  return at == 0 || std::binary_search(ends.begin(), ends.end(), at);
}

// After a write that failed part-way: a regular file loses the start of the
// record that could not be finished.
void Cut_Back(const std::vector<std::size_t>& ends, std::size_t written) {
  // Example: with ends {10, 25} and 18 bytes written, upper_bound finds 25, so whole is 10, and
  // the 8 bytes past it are truncated from the file.
  auto last = std::upper_bound(ends.begin(), ends.end(), written);
  std::size_t whole = last == ends.begin() ? 0 : *(last - 1);
  struct stat st {};
  if (whole == written || ::fstat(1, &st) != 0 || !S_ISREG(st.st_mode)) return;
  off_t end = ::lseek(1, 0, SEEK_CUR);
  if (end >= 0) (void)::ftruncate(1, end - static_cast<off_t>(written - whole));
}

bool Write_Out(const char* data, std::size_t n, const std::vector<std::size_t>& ends) {
  if (Error != 0) return false;
  std::size_t written = 0;
  Begin_Record_Writing();
  while (written < n) {
    if (Stop_Pending() && At_Record_End(ends, written)) Stop_Now();
    ssize_t done = ::write(1, data + written, n - written);
    if (done > 0) {
      written += static_cast<std::size_t>(done);
      continue;
    }
    if (done < 0 && errno == EINTR) continue;
    // The write is retried only when Wait_Ready reports the descriptor ready; otherwise it fails
    // like any other error.
    if (done < 0 && Would_Block(errno) && Wait_Ready(1, false)) continue;
    // A write that returns 0 is treated as EIO, so the loop cannot spin forever.
    Error = done == 0 ? EIO : errno;
    Cut_Back(ends, written);
    break;
  }
  End_Record_Writing();
  return Error == 0;
}

}  // namespace

bool Flush_Records() {
  bool ok = Write_Out(Buffer, Used, Record_Ends);
  Used = 0;
  Record_Ends.clear();
  return ok;
}

bool Write_Record(std::string_view record) {
  if (Used + record.size() > sizeof Buffer && !Flush_Records()) return false;
  if (record.size() > sizeof Buffer) return Write_Out(record.data(), record.size(), {record.size()});
  std::memcpy(Buffer + Used, record.data(), record.size());
  Used += record.size();
  Record_Ends.push_back(Used);
  return Error == 0;
}

void Write_Bytes(std::string_view bytes) {
  while (!bytes.empty()) {
    // Raw bytes add no entry to Record_Ends, so a stop during the flush can only land at an
    // earlier record end.
    if (Used == sizeof Buffer && !Flush_Records()) return;
    std::size_t n = bytes.size() < sizeof Buffer - Used ? bytes.size() : sizeof Buffer - Used;
    std::memcpy(Buffer + Used, bytes.data(), n);
    Used += n;
    bytes.remove_prefix(n);
  }
}

int Write_Error() { return Error; }

}  // namespace compare
