/*
 * Runs a deliverable inside this process. Run_Program sets Current_Watcher, and for file input
 * also Input_Fd and Input_Offset, before the run. The console's output and input callbacks reach
 * the watcher and the file through these variables. The dialogue runs for the deliverable's
 * profile, each console exception becomes an Ending, and the exit status is derived from that
 * Ending.
 */
#include "engine/judge/run_in_memory.hpp"

#include <unistd.h>

#include <cerrno>

#include "console/console.hpp"
#include "programs/deliverables.hpp"
#include "taxtable/message_catalogue.hpp"
#include "taxtable/taxtable.hpp"

namespace engine {

namespace {

// Deliverable_Of indexes this table by program number, so it must hold exactly one entry per
// program.
static_assert(taxtable::All_Deliverables.size() == Program_Count);

const taxtable::Deliverable& Deliverable_Of(int program) {
  return taxtable::All_Deliverables[static_cast<std::size_t>(program)];
}

Output_Watcher* Current_Watcher = nullptr;

// The console takes a plain function, so the watcher is reached through Current_Watcher.
void Hand_To_Watcher(std::string_view bytes) { Current_Watcher->Take(bytes); }

int Input_Fd = -1;
std::int64_t Input_Offset = 0;

std::size_t Read_Input(char* buffer, std::size_t room) {
  for (;;) {
    // pread reads at the run's own offset and leaves the descriptor's shared position as it is. At
    // end of file it returns 0, and that 0 is passed on to the console.
    ssize_t n = ::pread(Input_Fd, buffer, room, static_cast<off_t>(Input_Offset));
    if (n >= 0) {
      Input_Offset += n;
      return static_cast<std::size_t>(n);
    }
    // A read interrupted by a signal is tried again. Any other failure ends the run as an
    // Input_Error.
    if (errno != EINTR) throw console::Input_Error{};
  }
}

}  // namespace

int Reference_Program() {
  for (int k = 0; k < Program_Count; ++k) {
    // When no name matches, this falls back to program 0.
    if (Program_Name(k) == "quorvel_0100") return k;
  }
  return 0;
}

std::string_view Program_Name(int program) { return Deliverable_Of(program).Name; }

// sizeof of the literal counts its terminating zero, hence the minus one: "quorvel_0100" gives
// "0100".
std::string_view Program_Code(int program) { return Program_Name(program).substr(sizeof "quorvel_" - 1); }

std::string_view Column_Rule() { return taxtable::Message_Catalogue::Column_Rule; }

std::string_view Closing_Line() { return taxtable::Message_Catalogue::Closing_Line; }

std::string_view Ending_Name(Ending e) {
  switch (e) {
    case Ending::Complete: return "complete";
    case Ending::Data_Error: return "Data_Error";
    case Ending::End_Error: return "End_Error";
    case Ending::Input_Error: return "Input_Error";
    case Ending::Check_Error: return "Check_Error";
    case Ending::Output_Error: return "Output_Error";
    case Ending::Cut: return "cut";
  }
  return "?";
}

Run_Ending Run_Program(int program, const Dialogue_Input& input, Output_Watcher& watcher) {
  const taxtable::Deliverable& d = Deliverable_Of(program);
  // Drops any output still pending from an earlier run before the watcher is attached.
  console::Discard_Output();
  Current_Watcher = &watcher;
  console::Attach_Output(&Hand_To_Watcher);
  if (input.Source != nullptr) {
    console::Attach_Input(input.Source);
  } else if (input.Fd >= 0) {
    Input_Fd = input.Fd;
    Input_Offset = input.Start;
    console::Attach_Input(&Read_Input);
  } else {
    console::Attach_Input(input.Bytes);
  }
  Run_Ending end;
  try {
    try {
      // A Run_Cut thrown from the watcher's Take passes the inner handlers, skips the flush and
      // reaches the outer catch.
      taxtable::Run_Dialogue(d.Profile);
    } catch (const console::Data_Error&) {
      end.Kind = Ending::Data_Error;
    } catch (const console::End_Error&) {
      end.Kind = Ending::End_Error;
    } catch (const console::Input_Error&) {
      end.Kind = Ending::Input_Error;
    } catch (const console::Check_Error& e) {
      end.Kind = Ending::Check_Error;
      end.Place = d.Places.Line_Of(static_cast<taxtable::Conversion>(e.Conversion));
    } catch (const console::Output_Error&) {
      end.Kind = Ending::Output_Error;
    }
    // What was written stays written, as the program frame delivers it.
    if (end.Kind != Ending::Output_Error) console::Flush();
  } catch (const Run_Cut&) {
    end.Kind = Ending::Cut;
    // After a cut, pending output is discarded, so nothing past the cut reaches the watcher.
    console::Discard_Output();
  }
  // The status is 0 for a complete run, 1 for any of the five errors, and -1 when cut.
  end.Exit_Status = end.Kind == Ending::Cut ? -1 : end.Kind == Ending::Complete ? 0 : 1;
  return end;
}

}  // namespace engine
