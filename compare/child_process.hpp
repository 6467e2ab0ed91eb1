// Starting the tool's child processes (workers, the reference's side of a
// side-by-side run), which never outlive the tool.
#pragma once

#include <sys/types.h>

namespace compare {

// fork(2), and in the child: killed when the parent ends, however it ends
// (a parent already gone ends the child at once), with the default actions
// of the stop signals.
pid_t Fork_Child();

// Waits for a child to end, retrying after a signal; its wait status.
int Reap_Child(pid_t child);

}  // namespace compare
