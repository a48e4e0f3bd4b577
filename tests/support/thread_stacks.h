// The alternate signal stacks of the threads the program starts
// (oslayer/signal_stack.h), as a test sees them: a thread takes its own as
// it starts, so a test waits for the count to reach what it expects.
#pragma once

namespace zt {

// Waits up to `ms` milliseconds until `want` threads hold a signal stack of
// their own, and gives the count then.
int wait_for_signal_stacks(int want, int ms = 5000);

}  // namespace zt
