// The timed write queue: order, overflow accounting, requeue, whole frames
// in and out, blobs and the write log.  The queue is one static instance: each test drains it first and
// reads the overflow count as a difference (the one that needs the first overflows of a run has a
// process of its own).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "machine/machine_block.h"
#include "machine/sound/audio_queue.h"
#include "tests/support/temp_dir.h"

namespace {

void drain() {
    TimedWrite w;
    while (audio_queue_pop(&w)) {
    }
}

std::vector<uint8_t> saved() {
    std::vector<uint8_t> b(audio_queue_save(nullptr, 0));
    EXPECT_EQ(audio_queue_save(b.data(), b.size()), b.size());
    return b;
}

TEST(AudioQueue, PopsInPushOrderAndSavesOldestFirst) {
    drain();
    TimedWrite w;
    EXPECT_EQ(audio_queue_pop(&w), 0);
    EXPECT_TRUE(audio_queue_push(500, 1, 0x22));
    EXPECT_TRUE(audio_queue_push(100, 4, 0x9F));
    EXPECT_TRUE(audio_queue_push(100, 0, 0x28));

    std::vector<uint8_t> b = saved();
    const uint8_t want[] = {3, 0, 0, 0,  0xF4, 1, 0, 0, 1, 0x22, 0, 0,  100, 0, 0, 0, 4, 0x9F, 0, 0,
                            100, 0, 0, 0, 0, 0x28, 0, 0};
    ASSERT_EQ(b.size(), sizeof want);
    EXPECT_EQ(std::memcmp(b.data(), want, sizeof want), 0);
    EXPECT_EQ(audio_queue_save(b.data(), b.size() - 1), 0u);
    EXPECT_EQ(audio_queue_size(), 3u);  // saving changes nothing

    ASSERT_EQ(audio_queue_pop(&w), 1);
    EXPECT_EQ(w.clock, 500u);
    EXPECT_EQ(w.port, 1);
    EXPECT_EQ(w.value, 0x22);
    ASSERT_EQ(audio_queue_pop(&w), 1);
    EXPECT_EQ(w.port, 4);

    // Loading replaces the contents; pops follow the blob's order.
    ASSERT_EQ(audio_queue_load(want, sizeof want), 1);
    EXPECT_EQ(audio_queue_size(), 3u);
    for (uint32_t clock : {500u, 100u, 100u}) {
        ASSERT_EQ(audio_queue_pop(&w), 1);
        EXPECT_EQ(w.clock, clock);
    }
    // An empty queue saves as four zero bytes, and loading them empties it.
    b = saved();
    EXPECT_EQ(b, std::vector<uint8_t>(4, 0));
    audio_queue_push(1, 1, 1);
    ASSERT_EQ(audio_queue_load(b.data(), b.size()), 1);
    EXPECT_EQ(audio_queue_pop(&w), 0);
}

// The first nine overflows of a run are reported, so the run must be this
// test's own: its statement runs in a copy of the program started afresh
// (the threadsafe style), whatever the tests before it overflowed, and tells
// its counts on stderr after the reports, between < and >.
TEST(AudioQueue, FullRingDropsCountsAndReportsTheFirstNine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::fputc('<', stderr);
            for (uint64_t i = 0; i < kAudioQueueSlots - 1; i++)
                if (!audio_queue_push(static_cast<uint32_t>(i), 1, 0)) std::exit(1);
            const bool taken = audio_queue_push(7, 1, 0x55);
            for (int i = 0; i < 11; i++) audio_queue_push(7, 1, 0x55);
            const uint64_t size = audio_queue_size();
            TimedWrite w;
            audio_queue_pop(&w);
            std::fprintf(stderr, "taken=%d overflows=%llu size=%llu first=%u>", taken,
                         (unsigned long long)audio_queue_overflows(), (unsigned long long)size, w.clock);
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        // Overflows 2 to 9 are reported too; the tenth and later say nothing.
        // The held writes are the first ones.
        "<\\[audio-queue\\] OVERFLOW cap=262144 head=262143 tail=0\n"
        "(\\[audio-queue\\] OVERFLOW [^\n]*\n){8}"
        "taken=0 overflows=12 size=262143 first=0>");
}

TEST(AudioQueue, RequeueAppendsAndCountsEveryWriteThatDoesNotFit) {
    drain();
    uint64_t overflows = audio_queue_overflows();
    audio_queue_push(10, 4, 1);
    TimedWrite later[3] = {{120, 0, 0x2A, {0, 0}}, {120, 1, 0x80, {0, 0}}, {300, 4, 0x90, {0, 0}}};
    audio_queue_requeue(later, 3);
    TimedWrite w;
    for (uint32_t clock : {10u, 120u, 120u, 300u}) {
        ASSERT_EQ(audio_queue_pop(&w), 1);
        EXPECT_EQ(w.clock, clock);
    }
    for (uint64_t i = 0; i < kAudioQueueSlots - 2; i++) audio_queue_push(0, 1, 0);
    testing::internal::CaptureStderr();
    audio_queue_requeue(later, 3);  // one fits, two do not
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(audio_queue_overflows() - overflows, 2u);
    EXPECT_EQ(audio_queue_size(), kAudioQueueSlots - 1);
}

// The mixer drains, and the runner queues the retimed writes, a frame at a
// time: the same writes in the same order as one at a time, across the end
// of the ring, and with the same count of writes that do not fit.
TEST(AudioQueue, WholeFramesGoInAndOutAsSingleWritesDo) {
    drain();
    TimedWrite w;
    for (uint64_t i = 0; i < kAudioQueueSlots - 2; i++) {
        audio_queue_push(0, 1, 0);
        audio_queue_pop(&w);
    }
    const TimedWrite frame[5] = {{5, 0, 0x2A, {0, 0}}, {5, 1, 0x80, {0, 0}}, {9, 4, 0x9F, {0, 0}},
                                 {2, 2, 0x30, {0, 0}}, {7, 3, 0x11, {0, 0}}};
    audio_queue_push_all(frame, 5);  // wraps round the end of the ring
    TimedWrite out[8];
    ASSERT_EQ(audio_queue_pop_all(out, 3), 3u);
    ASSERT_EQ(audio_queue_pop_all(out + 3, 8), 2u);
    EXPECT_EQ(audio_queue_size(), 0u);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(out[i].clock, frame[i].clock) << i;
        EXPECT_EQ(out[i].port, frame[i].port) << i;
        EXPECT_EQ(out[i].value, frame[i].value) << i;
    }

    const uint64_t overflows = audio_queue_overflows();
    for (uint64_t i = 0; i < kAudioQueueSlots - 2; i++) audio_queue_push(0, 1, 0);
    testing::internal::CaptureStderr();
    audio_queue_push_all(frame, 3);  // one fits, two do not
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(audio_queue_overflows() - overflows, 2u);
    EXPECT_EQ(audio_queue_size(), kAudioQueueSlots - 1);
    drain();
}

TEST(AudioQueue, RefusedLoadsKeepTheQueue) {
    drain();
    audio_queue_push(42, 2, 0xB4);
    std::vector<uint8_t> before = saved();

    std::vector<uint8_t> one = {1, 0, 0, 0, 9, 0, 0, 0, 1, 0x10, 0, 0};
    std::vector<std::vector<uint8_t>> bad;
    bad.push_back({0, 0, 0});                                  // short
    bad.push_back(std::vector<uint8_t>(one.begin(), one.end() - 1));
    bad.push_back(one);
    bad.back().push_back(0);                                   // one byte long
    bad.push_back(one);
    bad.back()[8] = 5;                                         // port 5
    std::vector<uint8_t> huge(4 + 8 * kAudioQueueSlots, 0);    // count 262,144
    uint32_t n = static_cast<uint32_t>(kAudioQueueSlots);
    std::memcpy(huge.data(), &n, 4);
    bad.push_back(huge);
    for (size_t k = 0; k < bad.size(); k++) {
        EXPECT_EQ(audio_queue_load(bad[k].data(), bad[k].size()), 0) << "case " << k;
        EXPECT_EQ(saved(), before) << "case " << k;
    }
    EXPECT_EQ(audio_queue_load(nullptr, 12), 0);
    ASSERT_EQ(audio_queue_load(one.data(), one.size()), 1);
    EXPECT_EQ(audio_queue_size(), 1u);
}

// The log is decided at the run's first push, so it is tried in a freshly
// started copy of this program, which inherits the variable.
TEST(AudioQueue, WriteLogHasOneLinePerPush) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::optional<zt::TempDir> dir;
    std::string path;
    if (const char* given = std::getenv("GENESIS_AUDIO_WRITEDUMP")) {
        path = given;  // the child
    } else {
        dir.emplace();
        path = (dir->path() / "writes.txt").string();
        setenv("GENESIS_AUDIO_WRITEDUMP", path.c_str(), 1);
    }
    EXPECT_EXIT(
        {
            wake_counter = 17;
            audio_queue_push(3420 * 5 + 9, 4, 0x9F);
            audio_queue_push(700, 3, 0x40);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    unsetenv("GENESIS_AUDIO_WRITEDUMP");
    EXPECT_EQ(zt::read_file(path),
              "f=17 sl=5 PSG $9F mc=17109 wf=17 pcz=$0000\n"
              "f=17 sl=0 FM  p3 $40 mc=700 wf=17 pcz=$0000\n");
}

}  // namespace
