// Sets the link simulator's four variables for one test and clears them after.
#pragma once

#include <cstdlib>

namespace nt {

struct SimEnv {
    SimEnv(const char* latency, const char* loss, const char* jitter = nullptr, const char* seed = nullptr) {
        set("RNET_SIM_LATENCY_MS", latency);
        set("RNET_SIM_LOSS_PCT", loss);
        set("RNET_SIM_JITTER_MS", jitter);
        set("RNET_SIM_SEED", seed);
    }
    ~SimEnv() {
        for (const char* name : {"RNET_SIM_LATENCY_MS", "RNET_SIM_LOSS_PCT", "RNET_SIM_JITTER_MS", "RNET_SIM_SEED"})
            unsetenv(name);
    }
    static void set(const char* name, const char* value) {
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
};

}  // namespace nt
