#include "compare/file_set.hpp"

#include <algorithm>

namespace compare {

namespace {

// Recent additions held apart before a merge, so that an addition moves at
// most this many inodes.
constexpr std::size_t Recent_Most = 4096;

// Inserts value into a sorted vector; false when it is there already.
template <typename T>
bool Insert_Sorted(std::vector<T>& sorted, const T& value) {
  auto at = std::lower_bound(sorted.begin(), sorted.end(), value);
  if (at != sorted.end() && *at == value) return false;
  sorted.insert(at, value);
  return true;
}

}  // namespace

bool File_Set::Add(dev_t device, ino_t inode) {
  if (device != Usual_) return Insert_Sorted(Elsewhere_, {device, inode});
  if (std::binary_search(Older_.begin(), Older_.end(), inode) || !Insert_Sorted(Recent_, inode)) return false;
  if (Recent_.size() >= Recent_Most) {
    const auto middle = static_cast<std::ptrdiff_t>(Older_.size());
    Older_.insert(Older_.end(), Recent_.begin(), Recent_.end());
    std::inplace_merge(Older_.begin(), Older_.begin() + middle, Older_.end());
    Recent_.clear();
  }
  return true;
}

}  // namespace compare
