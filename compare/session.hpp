// Judging the entries of the dialogue list one by one, each into a message:
// its report record, its trouble line, and the variants it tells apart.
#pragma once

#include <cstdint>
#include <string>

#include "compare/dialogue_list.hpp"
#include "compare/judge.hpp"
#include "compare/report.hpp"

namespace compare {

struct Message {
  std::string Out;  // the record for standard output
  std::string Err;  // a trouble line for standard error
  std::uint32_t Told_Apart = 0;
  bool Dialogue = false;
  bool Trouble = false;
};

class Session {
 public:
  explicit Session(const Report_Options& options);
  void Process(const Dialogue_Item& item, Message& m);
  // --show: every program's output for the dialogue, through Write_Bytes.
  void Show(const Dialogue_Item& item, Message& m);

 private:
  // Gives the dialogue's bytes (a small file read whole) or an open file;
  // false and the trouble line in m when it cannot be read.
  bool Open(const Dialogue_Item& item, Dialogue_Input& input, Message& m);
  void Close();

  Report_Options Options_;
  Judge Judge_;
  Judgement Judgement_;
  int Open_Fd_ = -1;
};

// "quorvel-compare: " + text + "\n"
std::string Trouble_Line(std::string_view text);

}  // namespace compare
