// The replay order without a general sort: merging the queue's runs gives
// exactly the order of a stable sort by clock (writes of one clock in
// arrival order), on made-up frames of every shape and on 600 frames of the
// busy game, whose applied writes, sound and state digest stay the same as
// with the sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "machine/state/digest.h"
#include "machine/sound/mixer.h"
#include "machine/run_loop.h"
#include "platform/audio_pump.h"
#include "tests/fixture_game/busy_game.h"

namespace {

// The order a stable sort by clock gives.
std::vector<MixerWrite> reference_order(std::vector<MixerWrite> w) {
    std::stable_sort(w.begin(), w.end(),
                     [](const MixerWrite& a, const MixerWrite& b) { return a.write.clock < b.write.clock; });
    return w;
}

std::vector<MixerWrite> merged_order(std::vector<MixerWrite> w) {
    mixer_order_writes(w.data(), static_cast<uint32_t>(w.size()));
    return w;
}

// Work entries from clocks; the value tells entries apart, the arrival is
// the index.
std::vector<MixerWrite> work_of(const std::vector<uint32_t>& clocks) {
    std::vector<MixerWrite> w;
    for (uint32_t i = 0; i < clocks.size(); i++)
        w.push_back({{clocks[i], uint8_t(i % 5), uint8_t(i), {0, 0}}, i});
    return w;
}

std::string arrivals(const std::vector<MixerWrite>& w) {
    std::string s;
    for (const MixerWrite& m : w) s += std::to_string(m.arrival) + " ";
    return s;
}

TEST(MixerOrder, MergingTheRunsGivesTheStableOrder) {
    struct Case {
        const char* name;
        std::vector<uint32_t> clocks;
    };
    const Case cases[] = {
        {"no write", {}},
        {"one write", {7}},
        {"one run", {0, 0, 5, 9, 9, 100}},
        {"kept back, the 68000 at 0, Z80 PSG, FM and DAC",
         {0, 120, 120, 0, 0, 0, 50, 3000, 3000, 90000, 0, 50, 50, 2000, 3000, 90000}},
        {"every write its own run", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"three runs, equal clocks across them", {5, 5, 6, 5, 5, 6, 5, 6, 6}},
        {"an address write the pair guard moved later", {10, 20, 5000, 30, 40, 5000, 5000, 6000}},
        {"a later run wholly after an earlier one", {1, 2, 3, 4, 5, 6, 0, 1, 2}},
        {"a short run into a long one, ties", {5, 9, 0, 1, 5, 5, 5, 6, 9, 9, 10, 11, 12, 13, 14, 15, 16, 17}},
        {"a long run, then a short one, ties", {0, 1, 5, 5, 5, 6, 9, 9, 10, 11, 12, 13, 14, 15, 16, 17, 5, 9}},
    };
    for (const Case& c : cases) {
        const std::vector<MixerWrite> w = work_of(c.clocks);
        EXPECT_EQ(arrivals(merged_order(w)), arrivals(reference_order(w))) << c.name;
    }

    // Random frames of 1 to 40 runs over a small range of clocks (many ties).
    std::mt19937 rng(19);
    for (int round = 0; round < 300; round++) {
        std::vector<uint32_t> clocks;
        const int runs = 1 + int(rng() % 40);
        for (int r = 0; r < runs; r++) {
            uint32_t clock = rng() % 50;
            for (int k = int(rng() % 30); k > 0; k--) clocks.push_back(clock += rng() % 3);
        }
        const std::vector<MixerWrite> w = work_of(clocks);
        ASSERT_EQ(arrivals(merged_order(w)), arrivals(reference_order(w))) << "round " << round;
    }
}

// --- 600 busy frames, merged and sorted ---------------------------------------

// The order step as the mixer calls it: the merge, or the reference sort.
bool g_reference = false;
std::vector<uint64_t>* g_orders = nullptr;  // per frame, a hash of the order
size_t g_unsorted_frames = 0;               // frames whose writes came in more than one run
uint64_t g_writes = 0;                      // writes ordered

uint64_t hash_bytes(uint64_t h, const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; i++) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

}  // namespace

extern "C" void __real__Z18mixer_order_writesP10MixerWritej(MixerWrite* work, uint32_t n);
extern "C" void __wrap__Z18mixer_order_writesP10MixerWritej(MixerWrite* work, uint32_t n) {
    if (!g_orders) {
        __real__Z18mixer_order_writesP10MixerWritej(work, n);
        return;
    }
    if (!std::is_sorted(work, work + n, [](const MixerWrite& a, const MixerWrite& b) {
            return a.write.clock < b.write.clock;
        }))
        g_unsorted_frames++;
    g_writes += n;
    if (g_reference) {
        const std::vector<MixerWrite> sorted = reference_order(std::vector<MixerWrite>(work, work + n));
        std::copy(sorted.begin(), sorted.end(), work);
    } else {
        __real__Z18mixer_order_writesP10MixerWritej(work, n);
    }
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint32_t i = 0; i < n; i++) {
        h = hash_bytes(h, &work[i].write, sizeof work[i].write);
        h = hash_bytes(h, &work[i].arrival, sizeof work[i].arrival);
    }
    g_orders->push_back(h);
}

namespace {

// Each frame's sound as the mixer hands it out.
uint64_t g_sound = 0;

void hashing_mix(uint32_t frame_clocks, int16_t* fm, uint64_t fm_capacity, uint64_t* fm_frames, int16_t* psg,
                 uint64_t psg_capacity, uint64_t* psg_samples) {
    mixer_run_frame(frame_clocks, fm, fm_capacity, fm_frames, psg, psg_capacity, psg_samples);
    g_sound = hash_bytes(g_sound, fm, sizeof(int16_t) * 2 * *fm_frames);
    g_sound = hash_bytes(g_sound, psg, sizeof(int16_t) * *psg_samples);
}

struct BusyRun {
    std::vector<uint64_t> orders;
    std::vector<uint64_t> digests;
    std::vector<uint64_t> sound;
};

BusyRun run_busy_frames(bool reference, int frames) {
    BusyRun run;
    const AudioPumpSteps saved = audio_pump_steps;
    audio_pump_steps.mix = hashing_mix;
    fixture::start_busy_game();
    g_reference = reference;
    g_orders = &run.orders;
    g_sound = 0;
    for (int i = 0; i < frames; i++) {
        machine_run_frame();
        run.digests.push_back(machine_digest());
        run.sound.push_back(g_sound);
    }
    g_orders = nullptr;
    audio_pump_steps = saved;
    return run;
}

TEST(MixerOrder, BusyFramesReplayTheSameWritesAsTheSort) {
    constexpr int kFrames = 600;
    g_unsorted_frames = 0;
    g_writes = 0;
    const BusyRun merged = run_busy_frames(false, kFrames);
    // The frames do come in several runs, about 4,000 writes each.
    EXPECT_GE(g_unsorted_frames, size_t(kFrames - 2));
    EXPECT_GT(g_writes / kFrames, 3000u);
    const BusyRun sorted = run_busy_frames(true, kFrames);
    ASSERT_EQ(merged.orders.size(), sorted.orders.size());
    EXPECT_GE(merged.orders.size(), size_t(kFrames));
    for (size_t i = 0; i < merged.orders.size(); i++) ASSERT_EQ(merged.orders[i], sorted.orders[i]) << "order " << i;
    for (int i = 0; i < kFrames; i++) {
        ASSERT_EQ(merged.sound[i], sorted.sound[i]) << "sound of frame " << i;
        ASSERT_EQ(merged.digests[i], sorted.digests[i]) << "digest of frame " << i;
    }
}

}  // namespace
