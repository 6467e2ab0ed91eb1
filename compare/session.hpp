// Judging the entries of the dialogue list one by one, each into a message:
// its report record, its trouble line, and the variants it tells apart.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "compare/dialogue_list.hpp"
#include "compare/file_identity.hpp"
#include "compare/judge.hpp"
#include "engine/report/report.hpp"

namespace compare {

struct Message {
  std::string Out;  // the record for standard output
  std::string Err;  // a trouble line for standard error
  std::uint32_t Told_Apart = 0;
  std::uint64_t Groups = 0;  // the sixteen results in classes (engine/suite_analysis.hpp)
  std::string Name;          // of the dialogue judged, for the analysis
  bool Dialogue = false;
  bool Trouble = false;
  bool Reference_Failed_Early = false;
};

class Session {
 public:
  // find_differences: the first difference of each variant is looked for
  // even when the report does not show it.
  explicit Session(const engine::Report_Options& options, bool find_differences = false);
  // --format html: each record an entry of the page's results, with the
  // dialogue's bytes.
  void Write_Html_Entries() { Html_ = true; }
  // Judges a dialogue.
  void Process(const Dialogue_Item& item, Message& m);
  // --show: the outputs of the programs chosen (bit k: program k), through
  // Write_Bytes, then the dialogue's record as --explain gives it.
  void Show(const Dialogue_Item& item, std::uint32_t programs, Message& m);
  // --diff: the reference and a variant side by side.
  void Diff(const Dialogue_Item& item, int program, Message& m);

 private:
  // Gives the dialogue's bytes (a small file read whole) or an open file;
  // false and the trouble line in m when it cannot be read.
  bool Open(const Dialogue_Item& item, engine::Dialogue_Input& input, Message& m);
  void Close();
  // The dialogue's text as a test file's source, for the mutation report.
  static std::string Source_Of(const engine::Dialogue_Input& input);
  bool Unchanged(const Dialogue_Item& item, Message& m);
  using Also = std::function<void(const engine::Dialogue_Input&)>;
  void Judge_Dialogue(const Dialogue_Item& item, Message& m, const Also& before, const Also& after);

  engine::Report_Options Options_;
  Judge Judge_;
  engine::Judgement Judgement_;
  int Open_Fd_ = -1;
  bool Html_ = false;
  bool Watched_ = false;
  int Watched_Fd_ = -1;
  File_Identity Before_;
};

// "quorvel-compare: " + text + "\n"
std::string Trouble_Line(std::string_view text);
// Writes a line to standard error (nothing to allocate, even out of memory).
void Say(std::string_view line);
// The trouble line of a failed write to standard output; returns 2, the
// status it gives.
int Say_Cannot_Write();

}  // namespace compare
