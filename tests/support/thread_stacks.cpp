/*
 * Waits for the count of threads holding a signal stack to reach `want`, then reads it again,
 * whether or not it got there.
 */
#include "tests/support/thread_stacks.h"

#include <chrono>

#include "oslayer/signal_stack.h"
#include "tests/support/wait_until.h"

namespace zt {

int wait_for_signal_stacks(int want, int ms) {
    wait_until([want] { return os_thread_signal_stacks() == want; }, std::chrono::milliseconds(ms));
    return os_thread_signal_stacks();
}

}  // namespace zt
