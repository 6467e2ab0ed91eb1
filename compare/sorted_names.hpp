// The names of a folder in byte order, in memory bounded whatever the
// folder's size: Batch_Size names at a time, each batch the smallest names
// after the last one taken, found by reading the folder again. A name added
// or renamed while the folder is read comes in a later batch if it sorts
// after the names taken; "." and ".." are none.
#pragma once

#include <dirent.h>

#include <cstddef>
#include <string>
#include <vector>

namespace compare {

class Sorted_Names {
 public:
  // Names of a folder taken into memory at a time.
  static constexpr std::size_t Batch_Size = 4096;

  // Reads dir, which stays the caller's.
  explicit Sorted_Names(DIR* dir) : Dir_(dir) {}

  // The next name, or false at the end.
  bool Next(std::string& name);

 private:
  void Fill();

  DIR* Dir_;
  std::vector<std::string> Batch_;
  std::size_t At_ = 0;
  std::string After_;
  bool First_ = true;
  bool Done_ = false;
};

}  // namespace compare
