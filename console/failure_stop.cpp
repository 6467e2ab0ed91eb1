/*
 * Flushes pending standard output, or discards it when output itself failed, then builds a
 * one-line report in a fixed stack buffer and writes it to descriptor 2.
 */
#include "console/failure_stop.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/wait_ready.hpp"

namespace console {

namespace {
char* Append(char* p, std::string_view text) {
  std::memcpy(p, text.data(), text.size());
  return p + text.size();
}
}  // namespace

int Stop(std::string_view program, std::string_view kind, int line, bool deliver_output) {
  if (deliver_output) {
    try {
      Flush();
    } catch (const Output_Error&) {
      // The report below is all that can still be said.
    }
  } else {
    Discard_Output();
  }
  char report[256];
  // A Check_Error report names the program twice; capping it at 100 characters keeps the report,
  // with the short kinds Run_Program passes, within 256 bytes.
  if (program.size() > 100) program = program.substr(0, 100);
  char* p = Append(report, program);
  p = Append(p, ": ");
  p = Append(p, kind);
  if (line > 0) {
    p = Append(p, " at ");
    p = Append(p, program);
    *p++ = ':';
    char digits[12];
    char* d = digits + sizeof digits;
    unsigned v = static_cast<unsigned>(line);
    // Digits fill the array from its end backwards: 47 stores 7, then 4.
    do {
      *--d = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v != 0);
    p = Append(p, std::string_view(d, static_cast<std::size_t>(digits + sizeof digits - d)));
  }
  *p++ = '\n';
  const char* q = report;
  while (q < p) {
    ssize_t n = ::write(2, q, static_cast<std::size_t>(p - q));
    if (n < 0 && errno == EINTR) continue;
    // When standard error is non-blocking, this waits until it can take more and retries; if that
    // wait fails, the report stays partly written.
    if (n < 0 && detail::Would_Block(errno) && detail::Wait_Until_Ready(2, false)) continue;
    if (n <= 0) break;
    q += n;
  }
  return 1;
}

}  // namespace console
