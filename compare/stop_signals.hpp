// The signals that stop a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT). Standard
// output is written in whole records: a stop signal that comes while no
// record is being written ends the process at once, by that signal; one that
// comes while a record goes out lets that record finish first, for at most
// Record_Grace_Seconds, after which the process ends all the same.
#pragma once

#include <signal.h>

namespace compare {

inline constexpr unsigned Record_Grace_Seconds = 2;

// Installs the handlers (a signal ignored at start stays ignored), and lets
// a file-size limit fail the write (EFBIG) instead of killing the process.
void Install_Stop_Handlers();

// In a child process: the default actions again.
void Default_Stop_Handlers();

// Brackets the writing of records: between the two, a stop signal is only
// noted.
void Begin_Record_Writing();
void End_Record_Writing();

// A stop signal came while records were being written.
bool Stop_Pending();

// Ends the process by the pending stop signal.
[[noreturn]] void Stop_Now();

// Blocks the stop signals while it lives, for work that must not be cut at
// all (a file written and renamed); one that came is taken when it ends.
class Stops_Held {
 public:
  Stops_Held();
  ~Stops_Held();
  Stops_Held(const Stops_Held&) = delete;
  Stops_Held& operator=(const Stops_Held&) = delete;

 private:
  sigset_t Before_{};
};

}  // namespace compare
