// The alternate signal stack: a fault caused by running out of stack (the
// game fiber's or the thread's) can still be reported, because its handler
// runs on a stack of its own.
#pragma once

#include <cstddef>

// The size of every thread's alternate stack: room for the crash handler's
// report.
inline constexpr size_t kSignalStackBytes = 256 * 1024;

// Gives the calling thread an alternate signal stack of `bytes` (rounded up
// to whole pages) behind a no-access guard page.  False when the memory or
// the system call fails; the thread then keeps running without one.
bool os_install_signal_stack(size_t bytes);
// The same for a thread the program starts, once per thread (later calls on
// it do nothing): the stack is taken down again when the thread ends.
bool os_thread_signal_stack(size_t bytes);
// The threads holding such a stack now.
int os_thread_signal_stacks();
