// The table of guard regions that the crash report reads, as the threads
// the program starts note and forget their signal stacks' guards at once.
#include "oslayer/guarded_memory.h"
#include "oslayer/signal_stack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace guard_table {

// Every thread of a batch waits for the gate to reach its round, takes its
// signal stack and shows where the guard page below it lies, then waits for
// the next round and ends.  One opening of the gate lets a batch start and
// the one before it end, all at the same moment.
struct Batch {
    explicit Batch(int size) : guards(size), taken(size) {}
    std::vector<std::thread> threads;
    std::vector<std::atomic<uintptr_t>> guards;
    std::vector<std::atomic<bool>> taken;
    std::atomic<int> ready{0};
};

void wait_for(const std::atomic<int>& gate, int round) {
    while (gate.load(std::memory_order_acquire) < round) std::this_thread::yield();
}

void start_batch(Batch* batch, const std::atomic<int>& gate, int round) {
    for (size_t i = 0; i < batch->guards.size(); ++i)
        batch->threads.emplace_back([batch, &gate, round, i] {
            wait_for(gate, round);
            bool taken = os_thread_signal_stack(kSignalStackBytes);
            stack_t now{};
            sigaltstack(nullptr, &now);
            batch->guards[i] = reinterpret_cast<uintptr_t>(now.ss_sp) - os_page_size();
            batch->taken[i] = taken;
            batch->ready.fetch_add(1);
            wait_for(gate, round + 1);
        });
}

bool in_batch(const Batch& batch, uintptr_t guard) {
    for (const auto& g : batch.guards)
        if (g.load() == guard) return true;
    return false;
}

TEST(GuardTable, ThreadsStartingAndEndingAtOnceLeaveExactlyTheLiveGuards) {
    // Six threads start as the six before them end: twelve at a time note or
    // forget a guard, and twelve guards are noted at most, within the 16
    // slots.
    constexpr int kBatch = 6;
    constexpr int kRounds = 1000;
    const uintptr_t page = os_page_size();
    std::atomic<int> gate{0};
    auto previous = std::make_unique<Batch>(kBatch);
    start_batch(previous.get(), gate, 1);
    gate.store(1, std::memory_order_release);
    int failed = 0, lost = 0, stale = 0, untaken = 0;
    for (int round = 2; round <= kRounds + 1 && !failed; ++round) {
        auto current = std::make_unique<Batch>(kBatch);
        start_batch(current.get(), gate, round);
        gate.store(round, std::memory_order_release);
        while (current->ready.load() < kBatch) std::this_thread::yield();
        for (std::thread& t : previous->threads) t.join();

        // The live batch's guards are all found, the ended batch's are not
        // (unless the same place was mapped again for a live thread).
        for (int i = 0; i < kBatch; ++i) {
            uintptr_t guard = current->guards[i];
            if (!current->taken[i]) ++untaken;
            else if (!os_in_guard(guard) || !os_in_guard(guard + page - 1)) ++lost;
            uintptr_t ended = previous->guards[i];
            if (!in_batch(*current, ended) && os_in_guard(ended)) ++stale;
        }
        if (lost || stale || untaken) failed = round;
        previous = std::move(current);
    }
    gate.store(kRounds + 2, std::memory_order_release);
    for (std::thread& t : previous->threads) t.join();
    EXPECT_EQ(failed, 0) << "in that round " << untaken << " threads took no signal stack, " << lost
                         << " live guards were missing from the table and " << stale
                         << " ended threads' guards were left in it";
    for (const auto& g : previous->guards) EXPECT_FALSE(os_in_guard(g.load()));
}

}  // namespace guard_table
