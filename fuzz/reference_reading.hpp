// A slow reading of numbers, written to be plainly right rather than fast:
// the whole decimal is held as an exact big integer and compared with every
// candidate single-precision value by exact integer arithmetic. The fuzz
// targets check the console reader against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace reference {

enum class Outcome { Number, Data_Error, End_Error };

struct Reading {
  Outcome Result;
  std::uint32_t Bits;  // the single-precision value's bit pattern, for Number
};

// Reads bytes with one character of look-ahead, as the console reader does.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : Bytes_(bytes) {}

  // One number: blanks (space, tab) and line ends skipped, then the longest
  // run of sign, digits, point and digits, and an exponent letter with its
  // sign and digits (the letter and its sign are taken even when no digit
  // follows them, and then add nothing).
  Reading Get();

  // Discards up to and including the next line end; a last line without one
  // ends at the end of the input. False (End_Error) when nothing of a line
  // is left.
  bool Skip_Line();

 private:
  int Peek() const { return Pos_ < Bytes_.size() ? static_cast<unsigned char>(Bytes_[Pos_]) : -1; }
  void Advance() { Line_Open_ = Bytes_[Pos_++] != '\n'; }

  std::string_view Bytes_;
  std::size_t Pos_ = 0;
  bool Line_Open_ = false;
};

// The value of digits x 10^exponent (digits: '0' to '9', any number, leading
// zeros allowed) rounded to single precision, ties to even; Data_Error when
// its magnitude is beyond the largest finite single.
Reading Round_Decimal(bool negative, std::string_view digits, std::int64_t exponent);

}  // namespace reference
