// Waiting until a standard stream that another program left non-blocking
// can be read or written again (POSIX systems).
#pragma once

#include <poll.h>

namespace kestrion {

// The poll() the wait asks first: the system's, or a test's stand-in.
using PollFunction = int (*)(pollfd* fds, nfds_t count, int timeout);

// After a read or write on `fd` failed with `error`: true to try again
// (interrupted, or a non-blocking descriptor now ready), false if it truly
// failed, with `error` then the cause.
//
// How. It sleeps in poll(), or in select() where poll() answers POLLNVAL
// for an open descriptor (macOS's, for a terminal), until the descriptor
// is ready, so no loop of reads and waits spins.
bool wait_until_ready(int fd, bool for_writing, int& error, PollFunction poll_function = ::poll);

}  // namespace kestrion
