// Reading standard input: one number at a time, and the rest of a line.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// Reads one number and returns its value correctly rounded to single
// precision. Blanks (space, tab) and line ends before it are skipped; the
// character after the number stays unread. Throws End_Error when the input
// ends before a number begins, Data_Error when what follows the blanks is not
// a number or its magnitude exceeds the largest single-precision value.
// Pending output is delivered before the program waits for input.
// Both operations wait on an input that is not ready (a non-blocking
// descriptor) and throw Input_Error when it cannot be read at all.
float Get();

// Discards the input up to and including the next line end. A last line
// without a line end counts as ended by the end of the input; when nothing
// of a line is left, throws End_Error.
void Skip_Line();

// Where the input comes from: a file descriptor (0 by default), or, for tests
// and fuzzing, bytes in memory (which must outlive the reading), or a
// function that fills a buffer: it returns the number of bytes it put there,
// 0 at the end of the input, and may throw Input_Error.
using Input_Source = std::size_t (*)(char* buffer, std::size_t room);
void Attach_Input(int fd);
void Attach_Input(std::string_view bytes);
void Attach_Input(Input_Source source);

}  // namespace console
