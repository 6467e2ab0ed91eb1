#include "compare/wait_ready.hpp"

#include <poll.h>

#include <cerrno>

namespace compare {

// EAGAIN and EWOULDBLOCK are one value on Linux, two names elsewhere.
// NOLINTNEXTLINE(misc-redundant-expression)
bool Would_Block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }

bool Wait_Ready(int fd, bool for_reading) {
  pollfd p{};
  p.fd = fd;
  p.events = for_reading ? POLLIN : POLLOUT;
  return ::poll(&p, 1, -1) >= 0 || errno == EINTR;
}

}  // namespace compare
