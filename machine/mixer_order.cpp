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
#include <cstring>

#include "machine/mixer.h"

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
    // Which run gives the next write depends on the data, so the choice is
    // made without a branch.
    const MixerWrite* i = src + a;
    const MixerWrite* const i_end = src + m;
    const MixerWrite* j = src + m;
    const MixerWrite* const j_end = src + b;
    MixerWrite* k = dst + a;
    while (i < i_end && j < j_end) {
        const bool right = j->write.clock < i->write.clock;
        *k++ = right ? *j : *i;
        j += right;
        i += !right;
    }
    std::memcpy(k, i, sizeof(MixerWrite) * (i_end - i));
    k += i_end - i;
    std::memcpy(k, j, sizeof(MixerWrite) * (j_end - j));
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
