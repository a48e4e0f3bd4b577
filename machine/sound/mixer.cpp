#include "machine/sound/mixer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "machine/machine_block.h"
#include "machine/sound/fm_shadow.h"
#include "machine/sound/sound_chip_unit.h"

namespace {

// The work and deferral arrays hold a whole queue, so the mixer allocates
// nothing.
MixerWrite g_work[kAudioQueueSlots];
TimedWrite g_deferred[kAudioQueueSlots];

MixerSwitches g_switches;
bool g_settled = false;
std::FILE* g_applied = nullptr;   // GENESIS_AUDIO_APPLIEDDUMP

inline bool is_address(uint8_t port) { return port == 0 || port == 2; }

void settle_switches() {
    g_settled = true;
    g_switches.no_spread = mixer_env_switch("GENESIS_MIXER_NO_SPREAD");
    g_switches.no_pairguard = mixer_env_switch("GENESIS_MIXER_NO_PAIRGUARD");
    g_switches.no_leftover = mixer_env_switch("GENESIS_MIXER_NO_LEFTOVER");
    g_switches.no_clamp = mixer_env_switch("GENESIS_MIXER_NO_CLAMP");
    if (g_switches.no_spread || g_switches.no_pairguard || g_switches.no_leftover || g_switches.no_clamp)
        std::fprintf(stderr, "[MIXER-TOGGLE] no_spread=%d no_pairguard=%d no_leftover=%d no_clamp=%d\n",
                     g_switches.no_spread, g_switches.no_pairguard, g_switches.no_leftover, g_switches.no_clamp);
    const char* path = std::getenv("GENESIS_AUDIO_APPLIEDDUMP");
    if (path && *path) {
        g_applied = std::fopen(path, "w");
        if (!g_applied) std::fprintf(stderr, "[audio] cannot write %s: no applied-write log\n", path);
    }
}

// The YM2612 takes a register number on an address port and its value on
// the data port of the same half.  When the two writes were made far apart,
// a write of the other kind replayed between them (a retimed DAC sample
// selects register $2A) would take the value.  So an address write moves to
// the time of its data write: the first later write (in arrival order) to
// the data port of its half; another address write to the same port first
// leaves it where it is.  Each search ends at the next write to its port or
// the data port, so the whole pass is linear.
void pair_guard(uint32_t n) {
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t port = g_work[i].write.port;
        if (!is_address(port)) continue;
        for (uint32_t j = i + 1; j < n; j++) {
            const uint8_t other = g_work[j].write.port;
            if (other == port + 1) {
                g_work[i].write.clock = g_work[j].write.clock;
                break;
            }
            if (other == port) break;
        }
    }
}

// Keeps back every write after the frame's end and, when the last write
// inside the frame selects a register, that one too (its data follows in
// the next frame).  The kept writes go back into the queue, re-based to the
// next frame, ahead of anything that frame adds.  Returns how many writes
// are replayed now.
uint32_t spread(uint32_t n, uint32_t frame_clocks) {
    const MixerWrite* end = std::partition_point(
        g_work, g_work + n, [frame_clocks](const MixerWrite& w) { return w.write.clock <= frame_clocks; });
    uint32_t split = static_cast<uint32_t>(end - g_work);
    if (split > 0 && is_address(g_work[split - 1].write.port)) split--;
    const uint32_t kept = n - split;
    for (uint32_t i = 0; i < kept; i++) {
        TimedWrite w = g_work[split + i].write;
        w.clock = w.clock > frame_clocks ? w.clock - frame_clocks : 0;
        g_deferred[i] = w;
    }
    if (kept) audio_queue_requeue(g_deferred, kept);
    return split;
}

void log_applied(const TimedWrite& w, uint32_t t, uint32_t arrival) {
    const unsigned long f = wake_counter;
    if (w.port == 4)
        std::fprintf(g_applied, "f=%lu APP PSG $%02X cyc=%u pi=%u\n", f, w.value, t, arrival);
    else
        std::fprintf(g_applied, "f=%lu APP FM  p%u $%02X cyc=%u pi=%u\n", f, static_cast<unsigned>(w.port), w.value,
                     t, arrival);
}

}  // namespace

bool mixer_env_switch(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && *v != '0';
}

const MixerSwitches& mixer_switches() { return g_switches; }

bool mixer_compare_writes(const MixerWrite& a, const MixerWrite& b) {
    if (a.write.clock != b.write.clock) return a.write.clock < b.write.clock;
    return a.arrival < b.arrival;
}

void mixer_reset() {
    fm_reset();
    psg_reset();
    shadow_reset();
}

void mixer_run_frame(uint32_t frame_clocks, int16_t* fm, uint64_t fm_capacity, uint64_t* fm_frames, int16_t* psg,
                     uint64_t psg_capacity, uint64_t* psg_samples) {
    if (!g_settled) settle_switches();

    // Drained through the deferral array, which is free until the spread.
    const uint32_t n = static_cast<uint32_t>(audio_queue_pop_all(g_deferred, kAudioQueueSlots));
    for (uint32_t i = 0; i < n; i++) g_work[i] = {g_deferred[i], i};
    if (!g_switches.no_pairguard) pair_guard(n);
    mixer_order_writes(g_work, n);
    const uint32_t replay = (!g_switches.no_spread && n > 0) ? spread(n, frame_clocks) : n;

    // Each chip is brought to a write's time before it takes the write; a
    // write that is not later than the chip's position plays at once.  An
    // FM address write changes nothing the chip makes, so the chip catches
    // up with it at the next data write (or the frame's end) instead:
    // fm_clocked is the time it has been clocked to.
    uint32_t fm_pos = 0, fm_clocked = 0, psg_pos = 0;
    for (uint32_t i = 0; i < replay; i++) {
        const TimedWrite& w = g_work[i].write;
        uint32_t t;
        if (w.port == 4) {
            t = std::max(w.clock, psg_pos);
            if (t > psg_pos) psg_clock(t - psg_pos);
            psg_write(w.value);
            psg_pos = t;
        } else if (w.port < 4) {
            t = std::max(w.clock, fm_pos);
            if (!is_address(w.port) && t > fm_clocked) {
                fm_clock(t - fm_clocked);
                shadow_clock(t - fm_clocked);
                fm_clocked = t;
            }
            fm_write(w.port, w.value);
            shadow_write(w.port, w.value);
            fm_pos = t;
        } else {
            continue;  // no such chip port; the writers make none
        }
        if (g_applied) log_applied(w, t, g_work[i].arrival);
    }

    // To the frame's end.  Writes replayed past it (only without the spread)
    // are not made up for.
    const uint32_t fm_end = std::max(fm_pos, frame_clocks);
    if (fm_clocked < fm_end) {
        fm_clock(fm_end - fm_clocked);
        shadow_clock(fm_end - fm_clocked);
    }
    if (psg_pos < frame_clocks) psg_clock(frame_clocks - psg_pos);
    // Every frame's PSG samples start on the frame's first clock.
    if (!g_switches.no_leftover) psg_clear_phase();

    const uint64_t m = std::min(fm_avail(), fm_capacity);
    const uint64_t k = std::min(psg_avail(), psg_capacity);
    if (fm && m > 0) fm_read(fm, m);
    if (psg && k > 0) psg_read(psg, k);
    if (fm && m > 0) shadow_apply(fm, m);
    if (fm_frames) *fm_frames = m;
    if (psg_samples) *psg_samples = k;
    if (g_applied) std::fflush(g_applied);
}
