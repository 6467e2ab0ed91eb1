// A watcher that keeps a run's whole output in a string, under the row limit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/judge/row_limit.hpp"
#include "engine/judge/run_in_memory.hpp"

namespace engine {

class Output_Text final : public Output_Watcher {
 public:
  // Appends to text.
  Output_Text(std::string& text, std::uint64_t max_rows) : Text_(text), Limit_(max_rows) {}
  void Take(std::string_view bytes) override {
    Text_.append(bytes.substr(0, Limit_.Allowed(bytes)));
    if (Limit_.Cut()) throw Run_Cut{};
  }
  bool In_Table() const { return Limit_.In_Table(); }

 private:
  std::string& Text_;
  Row_Limit Limit_;
};

}  // namespace engine
