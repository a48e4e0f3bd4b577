// The replay order of a frame's writes without a general sort.
//
// The queue gives out a frame's writes as a few runs, each already in time
// order: the writes the mixer kept back from the frame before, the 68000's
// PSG writes (all stamped at the frame's start), the Z80's PSG writes as it
// made them, and its FM writes with the retimed DAC writes merged in at the
// frame's end.  The pair guard may move an address write later, which cuts
// a run in two.  So the runs are found and merged, pairwise and bottom-up,
// until one is left.  A merge takes from the earlier run while its write is
// not later: every write of an earlier run arrived before every write of a
// later one, so writes of one clock keep their arrival order and the result
// is exactly the order of mixer_compare_writes.
#include <algorithm>
#include <cstring>

#include "machine/sound/mixer.h"

namespace {

// Static, like the mixer's own arrays: a whole queue, and the start of
// every run (at most one per write, and the end).
MixerWrite g_other[kAudioQueueSlots];
uint32_t g_runs[kAudioQueueSlots + 1];

// Merges the runs src[a, m) and src[m, b) into dst[a, b).
void merge(const MixerWrite* src, MixerWrite* dst, uint32_t a, uint32_t m, uint32_t b) {
    if (src[m - 1].write.clock <= src[m].write.clock) {
        // Already in order: a common case when a run follows its writer's
        // earlier run.
        std::memcpy(dst + a, src + a, sizeof(MixerWrite) * (b - a));
        return;
    }
    const MixerWrite* i = src + a;
    const MixerWrite* const i_end = src + m;
    const MixerWrite* j = src + m;
    const MixerWrite* const j_end = src + b;
    MixerWrite* k = dst + a;
    auto copy = [&k](const MixerWrite* from, const MixerWrite* to) {
        std::memcpy(k, from, sizeof(MixerWrite) * (to - from));
        k += to - from;
    };
    auto clock_below = [](const MixerWrite& w, uint32_t clock) { return w.write.clock < clock; };
    auto clock_above = [](uint32_t clock, const MixerWrite& w) { return clock < w.write.clock; };
    const uint32_t left = m - a, right = b - m;
    if (left * 8 <= right) {
        // A few writes (the 68000's, or those kept back) into a long run:
        // each goes in front of the first of the long run's writes that is
        // not earlier.
        for (; i < i_end; ++i) {
            const MixerWrite* at = std::lower_bound(j, j_end, i->write.clock, clock_below);
            copy(j, at);
            j = at;
            *k++ = *i;
        }
    } else if (right * 8 <= left) {
        // A long run and a few later-arrived writes: each goes behind every
        // write of the long run that is not later.
        for (; j < j_end; ++j) {
            const MixerWrite* at = std::upper_bound(i, i_end, j->write.clock, clock_above);
            copy(i, at);
            i = at;
            *k++ = *j;
        }
    } else {
        // Which run gives the next write depends on the data, so the choice
        // is made without a branch.
        while (i < i_end && j < j_end) {
            const bool right_first = j->write.clock < i->write.clock;
            *k++ = right_first ? *j : *i;
            j += right_first;
            i += !right_first;
        }
    }
    copy(i, i_end);
    copy(j, j_end);
}

}  // namespace

void mixer_order_writes(MixerWrite* work, uint32_t n) {
    if (n < 2) return;
    uint32_t runs = 0;
    g_runs[runs++] = 0;
    for (uint32_t i = 1; i < n; i++)
        if (work[i].write.clock < work[i - 1].write.clock) g_runs[runs++] = i;
    if (runs == 1) return;
    g_runs[runs] = n;

    // Each pass merges neighbouring runs, halving their number; the passes
    // go back and forth between the work array and the other one.
    MixerWrite* src = work;
    MixerWrite* dst = g_other;
    while (runs > 1) {
        uint32_t kept = 0;
        uint32_t r = 0;
        for (; r + 1 < runs; r += 2) {
            merge(src, dst, g_runs[r], g_runs[r + 1], g_runs[r + 2]);
            g_runs[kept++] = g_runs[r];
        }
        if (r < runs) {
            // An odd run out moves over as it is.
            std::memcpy(dst + g_runs[r], src + g_runs[r], sizeof(MixerWrite) * (n - g_runs[r]));
            g_runs[kept++] = g_runs[r];
        }
        g_runs[kept] = n;
        runs = kept;
        MixerWrite* t = src;
        src = dst;
        dst = t;
    }
    if (src != work) std::memcpy(work, src, sizeof(MixerWrite) * n);
}
