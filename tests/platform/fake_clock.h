// A made-up 10 MHz clock for the presentation: every read of the counter
// costs one tick (so spinning ends), a sleep moves it on by whole
// milliseconds and is remembered.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform_clock.h"

namespace fake_clock {

inline constexpr uint64_t kFreq = 10'000'000;
inline uint64_t now = 0;
inline std::vector<uint32_t> sleeps;

inline uint64_t counter() { return now++; }
inline uint64_t frequency() { return kFreq; }
inline void sleep_ms(uint32_t ms) {
    sleeps.push_back(ms);
    now += uint64_t(ms) * (kFreq / 1000);
}
inline uint64_t ticks_ms() { return now / (kFreq / 1000); }

// Installs the clock at `start` ticks for one test and puts SDL's back after.
struct Use {
    PlatformClock saved = platform_clock;
    explicit Use(uint64_t start = 0) {
        now = start;
        sleeps.clear();
        platform_clock = {counter, frequency, sleep_ms, ticks_ms};
    }
    ~Use() { platform_clock = saved; }
};

}  // namespace fake_clock
