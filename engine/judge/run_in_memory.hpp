// The one door from the comparison tool into the programs: runs any of the
// sixteen deliverables on a dialogue, in this process, through the same
// console layer and dialogue code the executables run, with the output handed
// to a watcher instead of standard output.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

inline constexpr int Program_Count = 16;

// The programs are numbered 0 to 15 in the order of their codes.
int Reference_Program();
std::string_view Program_Name(int program);  // "quorvel_0100"
std::string_view Program_Code(int program);  // "0100"

// The line written just before the first row of every table.
std::string_view Column_Rule();
// The line written after the last row of a table: no row itself.
std::string_view Closing_Line();

// How a run ended. Cut: the watcher stopped it.
enum class Ending { Complete, Data_Error, End_Error, Input_Error, Check_Error, Output_Error, Cut };
std::string_view Ending_Name(Ending e);  // "complete", "Data_Error", ..., "cut"

struct Run_Ending {
  Ending Kind = Ending::Complete;
  int Place = 0;        // the line a Check_Error report names, else 0
  int Exit_Status = 0;  // as the program would give it; -1 when cut
};

// Receives every byte a run writes, in order, in chunks. Throwing Run_Cut
// from Take stops the run; the bytes taken until then are its output.
class Output_Watcher {
 public:
  virtual void Take(std::string_view bytes) = 0;

 protected:
  ~Output_Watcher() = default;
};
struct Run_Cut {};

// A dialogue: bytes in memory, or an open file (Fd >= 0) read from Start
// by each run, at an offset of the run's own (pread), so that runs in
// several processes can share the descriptor, or a function that fills
// the input buffer (Source), which may throw Input_Error.
struct Dialogue_Input {
  std::string_view Bytes;
  int Fd = -1;
  std::int64_t Start = 0;
  std::size_t (*Source)(char* buffer, std::size_t room) = nullptr;
};

Run_Ending Run_Program(int program, const Dialogue_Input& input, Output_Watcher& watcher);

}  // namespace engine
