// A rate bridge owned by one test, and small signal helpers.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "machine/audio/rate_bridge.h"

namespace audio_test {

constexpr double kInRate = 223721.0;
constexpr double kOutRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

// Copying is deleted because each copy's destructor would free the same ring state.
struct Bridge {
    RabState st{};
    int init_result;
    explicit Bridge(RabConfig cfg = rab_default_config(kInRate, kOutRate)) {
        init_result = rab_init(&st, &cfg);
    }
    ~Bridge() {
        // The state is freed only after a successful rab_init, so a test can build a Bridge from a
        // config that rab_init rejects and read init_result.
        if (init_result == RAB_OK) rab_free(&st);
    }
    Bridge(const Bridge&) = delete;
    Bridge& operator=(const Bridge&) = delete;

    // Pushes n stereo frames made by f(frame number) -> {left, right}.
    template <typename F>
    void push(uint64_t n, F f) {
        std::vector<int16_t> buf(n * 2);
        for (uint64_t i = 0; i < n; i++) {
            // Frame numbers continue from st.write_count, so successive pushes make one unbroken
            // signal: after 3,732 frames, the next push starts at frame 3,732.
            auto [l, r] = f(st.write_count + i);
            buf[2 * i] = l;
            buf[2 * i + 1] = r;
        }
        rab_push(&st, buf.data(), n);
    }

    std::vector<int16_t> pull(int frames) {
        std::vector<int16_t> out(static_cast<size_t>(frames) * st.cfg.channels);
        rab_pull(&st, out.data(), frames);
        return out;
    }
};

// Rounds to nearest instead of truncating, so 0.6 becomes 1 where a plain cast would give 0.
inline int16_t s16(double v) { return static_cast<int16_t>(std::lrint(v)); }

}  // namespace audio_test
