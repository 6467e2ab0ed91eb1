#include "console/input.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/decimal.hpp"
#include "console/failures.hpp"
#include "console/output.hpp"
#include "console/wait_ready.hpp"

namespace console {

namespace {

constexpr int End_Of_Input = -1;
constexpr std::int64_t Exponent_Limit = 1'000'000'000'000;  // far beyond any finite single

char Buffer[1 << 16];
const char* Pos = Buffer;
const char* End = Buffer;
int In_Fd = 0;
Input_Source In_Function = nullptr;
bool From_Memory = false;
bool At_End = false;
// Something of the current line has been consumed and its line end has not.
bool Line_Open = false;

// Refills the buffer; pending output goes out before the program may wait.
// False at the end of the input; throws Input_Error when it cannot be read.
bool Refill() {
  if (At_End || From_Memory) {
    At_End = true;
    return false;
  }
  Flush();
  if (In_Function != nullptr) {
    std::size_t n = In_Function(Buffer, sizeof Buffer);
    Pos = Buffer;
    End = Buffer + n;
    At_End = n == 0;
    return n > 0;
  }
  for (;;) {
    ssize_t n = ::read(In_Fd, Buffer, sizeof Buffer);
    if (n > 0) {
      Pos = Buffer;
      End = Buffer + n;
      return true;
    }
    if (n == 0) {
      At_End = true;
      return false;
    }
    if (errno == EINTR) continue;
    // A non-blocking input with nothing yet: wait for it.
    if (detail::Would_Block(errno) && detail::Wait_Until_Ready(In_Fd, true)) continue;
    throw Input_Error{};
  }
}

inline int Peek() {
  if (Pos == End && !Refill()) return End_Of_Input;
  return static_cast<unsigned char>(*Pos);
}

// Consumes the character that Peek returned.
inline void Advance(int c) {
  ++Pos;
  Line_Open = c != '\n';
}

inline bool Is_Digit(int c) { return c >= '0' && c <= '9'; }

void Take_Digit(Decimal& d, int digit, bool after_point) {
  if (d.Count < Kept_Digits) {
    if (d.Count > 0 || digit != 0) d.Digits[d.Count++] = static_cast<unsigned char>(digit);
    if (after_point) --d.Exponent;
  } else {
    if (digit != 0) d.Sticky = true;
    if (!after_point) ++d.Exponent;
  }
}

}  // namespace

float Get() {
  int c = Peek();
  while (c == ' ' || c == '\t' || c == '\n') {
    Advance(c);
    c = Peek();
  }
  if (c == End_Of_Input) throw End_Error{};

  Decimal d;
  if (c == '+' || c == '-') {
    d.Negative = c == '-';
    Advance(c);
    c = Peek();
  }
  bool any_digit = false;
  while (Is_Digit(c)) {
    Take_Digit(d, c - '0', false);
    any_digit = true;
    Advance(c);
    c = Peek();
  }
  if (c == '.') {
    Advance(c);
    c = Peek();
    while (Is_Digit(c)) {
      Take_Digit(d, c - '0', true);
      any_digit = true;
      Advance(c);
      c = Peek();
    }
  }
  if (!any_digit) throw Data_Error{};

  if (c == 'E' || c == 'e') {
    // An exponent letter without digits after it adds nothing to the number.
    Advance(c);
    c = Peek();
    bool negative = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      Advance(c);
      c = Peek();
    }
    std::int64_t e = 0;
    while (Is_Digit(c)) {
      if (e < Exponent_Limit) e = e * 10 + (c - '0');
      Advance(c);
      c = Peek();
    }
    d.Exponent += negative ? -e : e;
  }

  Rounded r = To_Single(d);
  if (r.Too_Large) throw Data_Error{};
  return r.Value;
}

void Skip_Line() {
  int c = Peek();
  if (c == End_Of_Input) {
    if (!Line_Open) throw End_Error{};
    Line_Open = false;
    return;
  }
  for (;;) {
    const void* line_end = std::memchr(Pos, '\n', static_cast<std::size_t>(End - Pos));
    if (line_end != nullptr) {
      Pos = static_cast<const char*>(line_end) + 1;
      Line_Open = false;
      return;
    }
    Pos = End;
    Line_Open = true;
    if (!Refill()) {
      Line_Open = false;
      return;
    }
  }
}

namespace {

// A new input: nothing of it read yet.
void Start_Reading(Input_Source source, bool from_memory, const char* pos, const char* end) {
  In_Function = source;
  From_Memory = from_memory;
  At_End = false;
  Line_Open = false;
  Pos = pos;
  End = end;
}

}  // namespace

void Attach_Input(int fd) {
  In_Fd = fd;
  Start_Reading(nullptr, false, Buffer, Buffer);
}

void Attach_Input(Input_Source source) { Start_Reading(source, false, Buffer, Buffer); }

void Attach_Input(std::string_view bytes) { Start_Reading(nullptr, true, bytes.data(), bytes.data() + bytes.size()); }

}  // namespace console
