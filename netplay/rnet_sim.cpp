// The receive-side link simulator: latency, jitter and loss from RNET_SIM_.

#include "netplay/rnet_sim.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "oslayer/rnet_udp.h"

namespace {

// An unsigned decimal setting: leading blanks and a plus sign pass, reading
// stops at the first non-digit, no digits (or no variable) is 0.
uint32_t read_setting(const char* name) {
    // An unset variable gives a null pointer and reads as 0, the same as a setting with no digits.
    const char* p = std::getenv(name);
    if (!p) return 0;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    if (*p == '+') ++p;
    uint64_t value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<uint64_t>(*p - '0');
        // The value saturates rather than wraps, so "99999999999" reads as 4294967295, which
        // rnet_sim_create then clamps (loss) or refuses (latency).
        if (value > 0xFFFFFFFFull) value = 0xFFFFFFFFull;
    }
    return static_cast<uint32_t>(value);
}

// One xorshift32 step. A zero state would map to zero forever, which is why rnet_sim_create
// replaces a zero seed with the default.
uint32_t next_random(RnetSim* sim) {
    uint32_t x = sim->random;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    sim->random = x;
    return x;
}

void print_banner(RnetSim* sim) {
    std::fprintf(stderr,
                 "rnet: *** LINK SIMULATOR ENGAGED *** +%ums recv delay, +/-%ums jitter, %u%% loss "
                 "(this side only; peer adds its own). held=%llu dropped=%llu overflow=%llu queue=%u/%u\n",
                 sim->latency_ms, sim->jitter_ms, sim->loss_pct, static_cast<unsigned long long>(sim->held),
                 static_cast<unsigned long long>(sim->dropped), static_cast<unsigned long long>(sim->overflow),
                 sim->peak_queue, static_cast<unsigned>(RNET_SIM_SLOTS));
    std::fflush(stderr);
    // rnet_sim_banner_tick compares the clock against this mark, so the banner repeats every
    // RNET_SIM_BANNER_MS for as long as the tick is called.
    sim->next_banner_ms = sim->clock() + RNET_SIM_BANNER_MS;
}

}  // namespace

RnetSim* rnet_sim_create() {
    uint32_t latency = read_setting("RNET_SIM_LATENCY_MS");
    uint32_t loss = read_setting("RNET_SIM_LOSS_PCT");
    // Jitter alone does not engage the simulator. Each entry point accepts null, so callers can
    // pass the result straight through.
    if (latency == 0 && loss == 0) return nullptr;
    // Too much loss is clamped, but too much latency refuses the simulator outright. Latency is
    // settled before jitter is read, so jitter is bounded by the final latency.
    if (loss > RNET_SIM_LOSS_CEILING) {
        std::fprintf(stderr,
                     "rnet: RNET_SIM_LOSS_PCT=%u clamped to 90 \u2014 above that the handshakes never complete "
                     "and the run measures nothing\n",
                     loss);
        std::fflush(stderr);
        loss = RNET_SIM_LOSS_CEILING;
    }
    if (latency > RNET_SIM_LATENCY_CEILING) {
        std::fprintf(stderr,
                     "rnet: RNET_SIM_LATENCY_MS=%u exceeds the %u ms ceiling \u2014 refusing to engage (a hold "
                     "that long is indistinguishable from a hung link)\n",
                     latency, RNET_SIM_LATENCY_CEILING);
        std::fflush(stderr);
        return nullptr;
    }
    uint32_t jitter = read_setting("RNET_SIM_JITTER_MS");
    // Keeping jitter no larger than latency keeps every delay non-negative. For example, latency
    // 100 and jitter 30 give delays from 70 to 130.
    if (jitter > latency) {
        std::fprintf(stderr,
                     "rnet: RNET_SIM_JITTER_MS=%u clamped to the %u ms latency (a wider spread would need "
                     "negative delay)\n",
                     jitter, latency);
        std::fflush(stderr);
        jitter = latency;
    }
    RnetSim* sim = new (std::nothrow) RnetSim;
    if (!sim) return nullptr;
    // Zeroing marks every slot unused and starts every counter, and next_banner_ms, at 0.
    std::memset(sim, 0, sizeof *sim);
    sim->latency_ms = latency;
    sim->jitter_ms = jitter;
    sim->loss_pct = loss;
    uint32_t seed = read_setting("RNET_SIM_SEED");
    sim->random = seed ? seed : RNET_SIM_DEFAULT_SEED;
    sim->clock = rnet_clock_ms;
    print_banner(sim);
    return sim;
}

void rnet_sim_banner_tick(RnetSim* sim) {
    if (sim && sim->clock() >= sim->next_banner_ms) print_banner(sim);
}

int rnet_sim_hold(RnetSim* sim, const uint8_t* data, int length, const sockaddr_in* sender) {
    // Lengths outside 1 to 1200 are not held, because each slot's buffer holds 1200 bytes.
    // Returning 0 makes the caller deliver such a datagram at once.
    if (!sim || !data || length < 1 || length > 1200) return 0;
    // Loss is drawn before a slot is sought, so a dropped datagram never occupies the queue. With
    // loss 25, draws whose value mod 100 falls in 0 to 24 are dropped, about one in four.
    if (sim->loss_pct > 0 && next_random(sim) % 100 < sim->loss_pct) {
        ++sim->dropped;
        return 1;
    }
    int free_slot = -1;
    for (int i = 0; i < RNET_SIM_SLOTS; ++i) {
        if (!sim->slots[i].used) {
            free_slot = i;
            break;
        }
    }
    // A full queue delivers the datagram undelayed instead of dropping it, and counts the event in
    // overflow.
    if (free_slot < 0) {
        ++sim->overflow;
        std::fprintf(stderr,
                     "rnet: LINK SIMULATOR OVERFLOW \u2014 hold queue full at %u, delivering undelayed (total "
                     "%llu). Timings in this run are NOT the configured ones.\n",
                     static_cast<unsigned>(RNET_SIM_SLOTS), static_cast<unsigned long long>(sim->overflow));
        std::fflush(stderr);
        return 0;
    }
    int64_t delay = sim->latency_ms;
    if (sim->jitter_ms > 0) {
        // The spread covers both signs. With jitter 30 it is 61, and the draw mod 61 (0 to 60)
        // minus 30 gives an offset from -30 to +30.
        uint32_t spread = 2 * sim->jitter_ms + 1;
        delay += static_cast<int64_t>(next_random(sim) % spread) - sim->jitter_ms;
    }
    RnetSimSlot& slot = sim->slots[free_slot];
    std::memcpy(slot.data, data, static_cast<size_t>(length));
    slot.length = static_cast<uint64_t>(length);
    slot.due_ms = sim->clock() + static_cast<uint64_t>(delay);
    if (sender) {
        slot.sender = *sender;
    } else {
        std::memset(&slot.sender, 0, sizeof slot.sender);
    }
    slot.used = 1;
    ++sim->held;
    ++sim->queue_length;
    if (sim->queue_length > sim->peak_queue) sim->peak_queue = sim->queue_length;
    return 1;
}

int rnet_sim_release(RnetSim* sim, uint8_t* buffer, int capacity, sockaddr_in* sender) {
    if (!sim) return 0;
    const uint64_t now = sim->clock();
    int pick = -1;
    // The chosen slot is the due one with the smallest due_ms. Ties go to the lower index, because
    // the comparison is strict. Jittered datagrams can therefore come out in a different order
    // than they arrived.
    for (int i = 0; i < RNET_SIM_SLOTS; ++i) {
        const RnetSimSlot& slot = sim->slots[i];
        if (slot.used && slot.due_ms <= now && (pick < 0 || slot.due_ms < sim->slots[pick].due_ms)) pick = i;
    }
    if (pick < 0) return 0;
    RnetSimSlot& slot = sim->slots[pick];
    // The slot is freed before the capacity check, so a buffer that is too small loses the
    // datagram, and the call returns 0 as if none were due.
    slot.used = 0;
    --sim->queue_length;
    if (!buffer || capacity < 0 || slot.length > static_cast<uint64_t>(capacity)) {
        std::fprintf(stderr,
                     "rnet: link simulator dropping a %u-byte datagram into a %u-byte buffer \u2014 this is a "
                     "caller bug, not simulated loss\n",
                     static_cast<unsigned>(slot.length), static_cast<unsigned>(capacity < 0 ? 0 : capacity));
        std::fflush(stderr);
        return 0;
    }
    std::memcpy(buffer, slot.data, slot.length);
    // A datagram held without a sender yields the zeroed address stored by rnet_sim_hold.
    if (sender) *sender = slot.sender;
    return static_cast<int>(slot.length);
}

void rnet_sim_free(RnetSim* sim) {
    // Null is accepted, matching rnet_sim_create's null when no simulator was asked for.
    if (!sim) return;
    std::fprintf(stderr, "rnet: link simulator released \u2014 held=%llu dropped=%llu overflow=%llu peak queue=%u\n",
                 static_cast<unsigned long long>(sim->held), static_cast<unsigned long long>(sim->dropped),
                 static_cast<unsigned long long>(sim->overflow), sim->peak_queue);
    std::fflush(stderr);
    delete sim;
}
