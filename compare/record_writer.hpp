// Standard output of the tool, written in whole records: a record goes out
// in one write(2) or with the records before it, never split across the
// buffer. A reader that stops at any point holds only whole records: a stop
// signal waits for the record being written (stop_signals.hpp), and when a
// write fails part-way into a regular file, the file is cut back to the end
// of the last whole record. A non-blocking standard output is waited for.
#pragma once

#include <string_view>

namespace compare {

// Appends a whole record; the buffer goes out first when the record would
// not fit in it. Returns false once a write has failed.
bool Write_Record(std::string_view record);
bool Flush_Records();

// Raw bytes for --show, through the same buffer.
void Write_Bytes(std::string_view bytes);

// The errno of the write that failed, 0 while none has.
int Write_Error();

}  // namespace compare
