// The files taken from a folder, each known by its device and inode: a file
// is one dialogue whatever its name, so that a file renamed while its folder
// is walked, or found under a second name (a hard or symbolic link), is not
// taken again. Eight bytes a file on the folder's own device, in sorted
// vectors; a file on another device (through a symbolic link) takes a pair.
#pragma once

#include <sys/types.h>

#include <utility>
#include <vector>

namespace compare {

class File_Set {
 public:
  // usual: the device of the folder, where most of its files are.
  explicit File_Set(dev_t usual) : Usual_(usual) {}
  // Adds a file; false when it is in the set already.
  bool Add(dev_t device, ino_t inode);

 private:
  dev_t Usual_;
  // On the usual device: Older_ sorted, Recent_ the latest additions,
  // sorted too, merged into Older_ when they are many.
  std::vector<ino_t> Older_;
  std::vector<ino_t> Recent_;
  std::vector<std::pair<dev_t, ino_t>> Elsewhere_;  // sorted
};

}  // namespace compare
