// What tells whether a file or folder changed between two looks at it: its
// device, inode, size and the times of its last change of content and of
// its inode. The kernel stamps those times from a clock that ticks every few
// milliseconds, so two changes within one tick leave the same stamps; a look
// at a file whose last change falls in the current tick waits for the next
// tick, after which any change shows.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace compare {

struct File_Identity {
  dev_t Device = 0;
  ino_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t Modified_Ns = 0;
  std::int64_t Changed_Ns = 0;
  bool operator==(const File_Identity&) const = default;
};

// False (errno set) when fd cannot be looked at.
bool Identify(int fd, File_Identity& id);

}  // namespace compare
