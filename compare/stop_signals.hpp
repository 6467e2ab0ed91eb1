// The signals that stop a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT). Standard
// output is written in whole records: a stop signal that comes while no
// record is being written ends the process at once, by that signal; one that
// comes while a record goes out lets that record finish first, for at most
// Record_Grace_Seconds, after which the process ends all the same.
#pragma once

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

}  // namespace compare
