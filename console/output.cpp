#include "console/output.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/failures.hpp"
#include "console/wait_ready.hpp"

namespace console {

namespace {
char Buffer[Output_Buffer_Size];
int Out_Fd = 1;
Output_Sink Out_Function = nullptr;

void Write_All(const char* data, std::size_t n) {
  if (Out_Function != nullptr) {
    Out_Function(std::string_view(data, n));
    return;
  }
  while (n > 0) {
    ssize_t done = ::write(Out_Fd, data, n);
    if (done > 0) {
      data += done;
      n -= static_cast<std::size_t>(done);
      continue;
    }
    if (done < 0 && errno == EINTR) continue;
    // A non-blocking output that is full: wait until it takes more.
    if (done < 0 && detail::Would_Block(errno) && detail::Wait_Until_Ready(Out_Fd, false)) continue;
    // A write that takes nothing would be retried for ever.
    throw Output_Error{};
  }
}
}  // namespace

namespace detail {
char* Out_Pos = Buffer;
char* Out_End = Buffer + Output_Buffer_Size;
}  // namespace detail

void Flush() {
  std::size_t n = static_cast<std::size_t>(detail::Out_Pos - Buffer);
  // The buffer is emptied first, so that a failed write is never retried.
  detail::Out_Pos = Buffer;
  if (n > 0) Write_All(Buffer, n);
}

void Discard_Output() { detail::Out_Pos = Buffer; }

void Put(std::string_view text) {
  while (!text.empty()) {
    std::size_t room = static_cast<std::size_t>(detail::Out_End - detail::Out_Pos);
    if (room == 0) {
      Flush();
      continue;
    }
    std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(detail::Out_Pos, text.data(), n);
    detail::Out_Pos += n;
    text.remove_prefix(n);
  }
}

void Put(char c) {
  char* p = Reserve(1);
  *p = c;
  Commit(p + 1);
}

void New_Line() { Put('\n'); }

void Put_Line(std::string_view text) {
  Put(text);
  New_Line();
}

void Attach_Output(int fd) {
  Out_Fd = fd;
  Out_Function = nullptr;
}

void Attach_Output(Output_Sink sink) { Out_Function = sink; }

}  // namespace console
