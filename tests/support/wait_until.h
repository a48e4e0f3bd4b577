// Waiting for what another thread or process does: a test polls for the
// condition up to a generous deadline, so that a busy machine makes it
// slower, never wrong.
#pragma once

#include <chrono>
#include <thread>

namespace zt {

// Polls `done` every 2 ms until it holds (true) or `limit` went by (false).
template <typename Done>
bool wait_until(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace zt
