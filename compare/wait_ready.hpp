// Waiting on a descriptor opened without blocking.
#pragma once

namespace compare {

// Whether a failed read or write only found a non-blocking descriptor not
// ready (EAGAIN or EWOULDBLOCK).
bool Would_Block(int error);

// Waits until fd can be read (for_reading) or written, or a signal comes;
// a descriptor in error or hung up counts as ready, so that the read or
// write that follows says what happened. False when the wait itself fails.
bool Wait_Ready(int fd, bool for_reading);

}  // namespace compare
