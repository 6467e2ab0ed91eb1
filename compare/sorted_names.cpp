/*
 * Next hands out the current batch in order and calls Fill once the batch is used up. Fill rereads
 * the whole folder and keeps the Batch_Size smallest names that sort after After_, the last name
 * of the previous batch.
 */
#include "compare/sorted_names.hpp"

#include <algorithm>
#include <queue>
#include <string_view>

namespace compare {

bool Sorted_Names::Next(std::string& name) {
  if (At_ == Batch_.size()) {
    if (Done_) return false;
    Fill();
    if (Batch_.empty()) return false;
  }
  name = Batch_[At_++];
  return true;
}

void Sorted_Names::Fill() {
  ::rewinddir(Dir_);
  std::priority_queue<std::string> smallest;  // the largest on top
  while (const dirent* e = ::readdir(Dir_)) {
    std::string_view name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!First_ && name <= After_) continue;
    if (smallest.size() == Batch_Size) {
      if (name >= smallest.top()) continue;
      smallest.pop();
    }
    smallest.emplace(name);
  }
  Batch_.clear();
  At_ = 0;
  // A short batch means nothing remains. Example: 5000 names give batches of 4096 and 904. With
  // exactly 4096 names, one more Fill finds an empty batch and Next returns false.
  Done_ = smallest.size() < Batch_Size;
  while (!smallest.empty()) {
    Batch_.push_back(smallest.top());
    smallest.pop();
  }
  std::reverse(Batch_.begin(), Batch_.end());
  if (!Batch_.empty()) After_ = Batch_.back();
  First_ = false;
}

}  // namespace compare
