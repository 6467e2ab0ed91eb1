#include "compare/standard_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

namespace compare {

bool Names_Standard_Input(std::string_view operand) {
  if (operand == "-") return true;
  // A standard input that was closed holds /dev/null, opened for writing.
  const int mode = ::fcntl(0, F_GETFL);
  struct stat in {};
  struct stat named {};
  if (mode < 0 || (mode & O_ACCMODE) == O_WRONLY || ::fstat(0, &in) != 0) return false;
  return ::stat(std::string(operand).c_str(), &named) == 0 && named.st_dev == in.st_dev && named.st_ino == in.st_ino;
}

}  // namespace compare
