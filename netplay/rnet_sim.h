// The link simulator: a test aid in the link's receive path that, when the
// RNET_SIM_ variables ask for it, delays every received datagram by a
// latency with jitter, or drops it with a set probability, before the
// session sees it.  It acts on this side only.  Main thread only.
#pragma once

#include <netinet/in.h>

#include <cstdint>

inline constexpr int RNET_SIM_SLOTS = 256;
inline constexpr uint32_t RNET_SIM_LATENCY_CEILING = 2000;
inline constexpr uint32_t RNET_SIM_LOSS_CEILING = 90;
inline constexpr uint32_t RNET_SIM_DEFAULT_SEED = 0x5EED1234;
inline constexpr uint64_t RNET_SIM_BANNER_MS = 10000;

struct RnetSimSlot {
    uint8_t data[1200];
    uint64_t length;
    uint64_t due_ms;       // in milliseconds of the simulator's clock
    sockaddr_in sender;    // zero when none
    uint32_t used;
};

struct RnetSim {
    RnetSimSlot slots[RNET_SIM_SLOTS];
    uint32_t latency_ms;
    uint32_t jitter_ms;
    uint32_t loss_pct;
    uint32_t random;             // xorshift32 state
    uint64_t next_banner_ms;
    uint64_t held;
    uint64_t overflow;
    uint64_t dropped;
    uint32_t queue_length;
    uint32_t peak_queue;
    uint64_t (*clock)();  // rnet_clock_ms; tests may give another
};

// The simulator from the RNET_SIM_ settings (read now), or null when they
// ask for none.  Prints its clamp lines and the banner.
RnetSim* rnet_sim_create();
// Prints the banner again once 10 s have passed since the last one.
void rnet_sim_banner_tick(RnetSim* sim);
// 1 when the simulator took the datagram (held or dropped), 0 when the
// caller must deliver it at once.
int rnet_sim_hold(RnetSim* sim, const uint8_t* data, int length, const sockaddr_in* sender);
// Copies the earliest due datagram with its sender (`sender` may be null):
// its length, or 0 when none is due or it did not fit `capacity`.
int rnet_sim_release(RnetSim* sim, uint8_t* buffer, int capacity, sockaddr_in* sender);
// Prints the release line and frees the simulator.
void rnet_sim_free(RnetSim* sim);
