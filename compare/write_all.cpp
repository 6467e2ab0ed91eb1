/*
 * Calls write until the view is empty, dropping each written prefix; an interrupted call retries,
 * and an error or a zero-byte write fails.
 */
#include "compare/write_all.hpp"

#include <unistd.h>

#include <cerrno>

namespace compare {

bool Write_All(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t done = ::write(fd, bytes.data(), bytes.size());
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(done));
  }
  return true;
}

}  // namespace compare
