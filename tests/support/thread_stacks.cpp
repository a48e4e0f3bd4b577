#include "tests/support/thread_stacks.h"

#include <chrono>
#include <thread>

#include "oslayer/signal_stack.h"

namespace zt {

int wait_for_signal_stacks(int want, int ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (os_thread_signal_stacks() != want && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return os_thread_signal_stacks();
}

}  // namespace zt
