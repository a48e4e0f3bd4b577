// The calls the tests watch: every wrapped function appends one event (its
// short name and, where it has one, its first argument) and then runs the
// real function.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rl {

extern std::vector<std::string> events;
// Events whose text begins with `prefix`.
int count(const std::string& prefix);

// The sound writes that reached the timed write queue and the audio pump's
// muted flags, in order.
struct QueuedWrite {
    uint32_t clock;
    uint8_t port, value;
};
extern std::vector<QueuedWrite> queued;
extern std::vector<bool> pump_muted;

// Called by the wrapper of runner_after_frame (null: nothing).
extern void (*after_frame_hook)(uint64_t sync);

}  // namespace rl
