/*
 * A stop signal outside record writing ends the process at once, by that same signal. During
 * writing, the signal is kept as pending and an alarm of Record_Grace_Seconds is set. The process
 * then dies by it when writing ends, when Write_Out reaches a record end, or when the alarm fires.
 * Stops_Held blocks the stop signals for its lifetime and restores the earlier mask.
 */
#include "compare/stop_signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace compare {

namespace {

constexpr int Stops[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t Writing = 0;
volatile std::sig_atomic_t Pending = 0;

// Ends the process by signal s, with its default action.
[[noreturn]] void Die_By(int s) {
  ::signal(s, SIG_DFL);
  // The signal is unblocked because it is blocked inside its own handler, where raise would
  // otherwise not deliver it.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, s);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(s);
  ::_exit(128 + s);  // not reached
}

void On_Stop(int s) {
  if (Writing == 0) Die_By(s);
  if (Pending == 0) {
    Pending = s;
    ::alarm(Record_Grace_Seconds);
  }
}

// The grace for the record being written is over.
void On_Alarm(int) {
  if (Pending != 0) Die_By(Pending);
}

void Handle(int s, void (*handler)(int)) {
  struct sigaction a {};
  a.sa_handler = handler;
  sigemptyset(&a.sa_mask);
  a.sa_flags = 0;  // no SA_RESTART: a blocked write returns, to see the stop
  ::sigaction(s, &a, nullptr);
}

}  // namespace

void Install_Stop_Handlers() {
  for (int s : Stops) {
    struct sigaction before {};
    ::sigaction(s, nullptr, &before);
    // A stop signal that was ignored when the tool started stays ignored.
    if (before.sa_handler != SIG_IGN) Handle(s, On_Stop);
  }
  Handle(SIGALRM, On_Alarm);
  ::signal(SIGXFSZ, SIG_IGN);
}

void Default_Stop_Handlers() {
  for (int s : Stops) {
    struct sigaction before {};
    ::sigaction(s, nullptr, &before);
    if (before.sa_handler != SIG_IGN) ::signal(s, SIG_DFL);
  }
  ::signal(SIGALRM, SIG_DFL);
}

void Begin_Record_Writing() { Writing = 1; }

void End_Record_Writing() {
  Writing = 0;
  if (Pending != 0) Die_By(Pending);
}

bool Stop_Pending() { return Pending != 0; }

void Stop_Now() { Die_By(Pending != 0 ? Pending : SIGTERM); }

Stops_Held::Stops_Held() {
  sigset_t stops;
  sigemptyset(&stops);
  for (int s : Stops) sigaddset(&stops, s);
  ::sigprocmask(SIG_BLOCK, &stops, &Before_);
}

Stops_Held::~Stops_Held() { ::sigprocmask(SIG_SETMASK, &Before_, nullptr); }

}  // namespace compare
