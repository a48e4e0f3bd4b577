// The HD worker pool, with its real threads.
#include <atomic>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_pool.h"
#include "oslayer/signal_stack.h"
#include "tests/support/thread_stacks.h"

namespace {

// A setting that parses as a number of 1 or more is used as given, even above 8, as with 16. Unset
// or empty, the count is the hardware count less one, capped at 8 and at least 1: 12 gives 8, 5
// gives 4, and 2, 1 or 0 give 1. "0", "-3" and "many" give 1.
TEST(HdPoolCount, TheSettingElseTheHardwareLessOneUpToEight) {
    const struct {
        const char* setting;
        unsigned hardware;
        int want;
    } cases[] = {
        {"1", 12, 1},   {"16", 2, 16},  {nullptr, 2, 1}, {nullptr, 12, 8}, {nullptr, 1, 1},
        {nullptr, 0, 1}, {nullptr, 5, 4}, {"", 12, 8},    {"0", 12, 1},     {"-3", 12, 1},
        {"many", 12, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hd_thread_count_for(c.setting, c.hardware), c.want)
            << (c.setting ? c.setting : "(unset)") << " on " << c.hardware;
}

// The calling thread counts as one worker, so 16 workers start 15 threads and 1 worker starts
// none.
TEST(HdPool, StartsOneThreadFewerThanItsWorkers) {
    HdPool one;
    one.start_threads(1);
    EXPECT_TRUE(one.threads.empty());
    HdPool sixteen;
    sixteen.start_threads(16);
    EXPECT_EQ(sixteen.threads.size(), 15u);
}

// A worker that runs out of stack is reported like the main thread: each
// takes a signal stack of its own, given back as it ends.
TEST(HdPool, EveryWorkerHasItsOwnSignalStack) {
    const int before = os_thread_signal_stacks();
    {
        HdPool pool;
        pool.start_threads(4);
        // The threads take their stacks after they start, so the test waits for the count; 4
        // workers add 3 stacks, and destroying the pool gives them back.
        EXPECT_EQ(zt::wait_for_signal_stacks(before + 3), before + 3);
    }
    EXPECT_EQ(os_thread_signal_stacks(), before);
}

std::atomic<int> runs[1000];
std::atomic<int> total{0};
void count_item(uint32_t item) {
    runs[item].fetch_add(1);
    total.fetch_add(1);
}

TEST(HdPool, EveryItemOfEveryJobRunsExactlyOnce) {
    HdPool pool;
    pool.start_threads(6);
    std::vector<uint32_t> items(1000);
    // The items are reversed so that runs is indexed by item value, not position; this catches a
    // worker that runs an index instead of an item.
    for (uint32_t i = 0; i < 1000; ++i) items[i] = 999 - i;
    for (int job = 0; job < 200; ++job) {
        for (auto& r : runs) r = 0;
        // The count steps by 5, from 0 up to 995, so job 0 runs no items.
        const uint32_t count = uint32_t(job * 5 % 1000);
        pool.run(items.data(), count, count_item);
        int wrong = 0;
        for (uint32_t i = 0; i < 1000; ++i) wrong += runs[items[i]] != (i < count ? 1 : 0);
        ASSERT_EQ(wrong, 0) << "job " << job;
    }
    // A job with no items returns once the workers have checked in.
    total = 0;
    pool.run(items.data(), 0, count_item);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(pool.pending, 0u);
}

TEST(HdPoolDeathTest, TheExitCodeStaysWhileWorkersExist) {
    // The threadsafe style re-runs the test binary for the child, which builds its own pool with
    // four workers from the environment. Exit code 7 proves that all 100 items ran and that
    // std::exit's code survives the live worker threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("ZARN2_HD_THREADS", "4", 1);
    EXPECT_EXIT(
        {
            std::vector<uint32_t> items(100);
            for (uint32_t i = 0; i < 100; ++i) items[i] = i;
            hd_pool_run(items.data(), 100, count_item);
            std::exit(total == 100 && hd_thread_count() == 4 ? 7 : 3);
        },
        testing::ExitedWithCode(7), "");
    unsetenv("ZARN2_HD_THREADS");
}

}  // namespace
