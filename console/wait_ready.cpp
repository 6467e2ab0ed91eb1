#include "console/wait_ready.hpp"

#include <poll.h>

#include <cerrno>

namespace console::detail {

bool Wait_Until_Ready(int fd, bool for_reading) {
  pollfd p{};
  p.fd = fd;
  p.events = for_reading ? POLLIN : POLLOUT;
  for (;;) {
    int n = ::poll(&p, 1, -1);
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

// EAGAIN and EWOULDBLOCK are one value on Linux, two names elsewhere.
// NOLINTNEXTLINE(misc-redundant-expression)
bool Would_Block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

}  // namespace console::detail
