// The three standard descriptors, made sure of before the tool opens anything.
#pragma once

namespace compare {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
// no file of the tool's own takes their number: standard input then reads as
// a descriptor that cannot be read, standard output and error as ones that
// cannot be written, and each use fails as it would have failed closed.
void Open_Standard_Streams();

}  // namespace compare
