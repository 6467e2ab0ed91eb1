// Writing text to standard output through one large buffer.
//
// Everything written is held in a 64 KiB buffer and handed to write(2) when
// the buffer is full, before standard input is read, and at the end of a run.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

inline constexpr std::size_t Output_Buffer_Size = 1 << 16;

namespace detail {
extern char* Out_Pos;
extern char* Out_End;
}  // namespace detail

// Delivers the pending output, waiting while a non-blocking output is full.
// Throws Output_Error when it cannot.
void Flush();

// Returns a place with at least n free bytes (n <= Output_Buffer_Size),
// delivering the pending output first when the buffer has less room; write
// there and hand the new end to Commit.
inline char* Reserve(std::size_t n) {
  if (static_cast<std::size_t>(detail::Out_End - detail::Out_Pos) < n) Flush();
  return detail::Out_Pos;
}
inline void Commit(char* end) { detail::Out_Pos = end; }

void Put(std::string_view text);
void Put(char c);
void New_Line();
void Put_Line(std::string_view text);

// Where the output goes: a file descriptor (1 by default), or, for tests,
// fuzzing and runs in memory, a function that receives every flushed byte.
// What the function throws passes out of the operation that flushed, so a
// caller can stop a run whose output has grown too long.
using Output_Sink = void (*)(std::string_view bytes);
void Attach_Output(int fd);
void Attach_Output(Output_Sink sink);

// Drops pending output without writing it.
void Discard_Output();

}  // namespace console
