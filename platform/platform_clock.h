// The clocks the presentation waits on.  One table of functions, filled with
// SDL's counters by default, so that pacing, the on-screen message's expiry
// and the HD-art wait can be driven by a made-up clock in tests.
#pragma once

#include <cstdint>

struct PlatformClock {
    uint64_t (*counter)();          // the performance counter, in ticks
    uint64_t (*frequency)();        // ticks per second
    void (*sleep_ms)(uint32_t ms);  // sleep at least this many milliseconds
    uint64_t (*ticks_ms)();         // milliseconds since SDL started (SDL_GetTicks64)
};

extern PlatformClock platform_clock;

// The SDL-backed table platform_clock starts with.
PlatformClock platform_clock_sdl();
