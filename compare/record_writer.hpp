// Standard output of the tool, written in whole records: a record goes out
// in one write(2) or with the records before it, never split across the
// buffer, so that a reader stopped at any point holds only whole records.
// A closed pipe ends the process (SIGPIPE) before a byte of the record goes
// out; the signals that stop a run wait until the write is done.
#pragma once

#include <string_view>

namespace compare {

// Appends a whole record; the buffer goes out first when the record would
// not fit in it. Returns false once a write has failed.
bool Write_Record(std::string_view record);
bool Flush_Records();

// Raw bytes for --show, through the same buffer.
void Write_Bytes(std::string_view bytes);

}  // namespace compare
