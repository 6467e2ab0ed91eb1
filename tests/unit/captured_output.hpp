// What a piece of code writes through the console layer, captured in memory.
#pragma once

#include <string>
#include <string_view>

#include "console/output.hpp"

namespace detail {
inline std::string& Captured() {
  static std::string text;
  return text;
}
inline void Capture(std::string_view bytes) { Captured().append(bytes); }
}  // namespace detail

// Runs write() with the output going to memory and returns what it wrote.
template <class Write>
std::string Output_Of(Write&& write) {
  detail::Captured().clear();
  console::Attach_Output(&detail::Capture);
  write();
  console::Flush();
  console::Attach_Output(1);
  return detail::Captured();
}
