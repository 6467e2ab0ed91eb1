// Waiting on a standard stream that is not ready: a non-blocking descriptor
// whose read or write would block (EAGAIN) is waited on until it is.
#pragma once

namespace console::detail {

// Blocks until fd can be read (for_reading) or written. False when the wait
// itself fails; a descriptor in error or hung up counts as ready, so that
// the read or write that follows reports what happened.
bool Wait_Until_Ready(int fd, bool for_reading);

// Whether a failed read or write only found a non-blocking descriptor not
// ready (errno EAGAIN or EWOULDBLOCK).
bool Would_Block(int error);

}  // namespace console::detail
