// Writing a whole buffer to a descriptor.
#pragma once

#include <string_view>

namespace compare {

// Writes every byte, retrying after a signal; false when a write fails or
// takes nothing (errno tells why).
bool Write_All(int fd, std::string_view bytes);

}  // namespace compare
