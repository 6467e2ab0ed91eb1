// Standard input under any of its names: "-", or a path that leads to the
// same file (/dev/stdin, /dev/fd/0, /proc/self/fd/0, the named pipe or the
// file it is), known by its device and inode, not by its name.
#pragma once

#include <string_view>

namespace compare {

// Whether the operand names standard input. A standard input that was
// closed (see standard_streams.hpp) is named only by "-".
bool Names_Standard_Input(std::string_view operand);

}  // namespace compare
