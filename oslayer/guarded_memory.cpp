#include "oslayer/guarded_memory.h"

#include <atomic>
#include <cerrno>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

#ifndef MAP_FIXED_NOREPLACE
#define MAP_FIXED_NOREPLACE 0x100000
#endif

size_t os_page_size() {
    long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : 4096;
}

void* os_map_at(void* place, size_t bytes, unsigned long* error) {
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    if (place) flags |= MAP_FIXED_NOREPLACE;
    void* p = mmap(place, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (p == MAP_FAILED) {
        if (error) *error = static_cast<unsigned long>(errno);
        return nullptr;
    }
    // Kernels older than 4.17 take the flag as a mere hint and may map
    // elsewhere: that counts as the place being taken.
    if (place && p != place) {
        munmap(p, bytes);
        if (error) *error = EEXIST;
        return nullptr;
    }
    return p;
}

bool os_protect_none(void* p, size_t bytes, unsigned long* error) {
    if (mprotect(p, bytes, PROT_NONE) == 0) return true;
    if (error) *error = static_cast<unsigned long>(errno);
    return false;
}

void os_unmap(void* p, size_t bytes) {
    if (p) munmap(p, bytes);
}

namespace {

// The table of guard regions: 16 slots, never reallocated.  Each slot has a
// sequence word, odd while a thread rewrites the slot; a writer takes a slot
// by moving its word from even to odd with a compare-and-swap, so threads
// that note and forget guards at once never write the same slot.  A slot
// whose high end is 0 is free (nothing lies below 0).
constexpr int kMaxGuards = 16;
struct GuardSlot {
    std::atomic<unsigned long> sequence{0};
    std::atomic<uintptr_t> low{0};
    std::atomic<uintptr_t> high{0};
};
static_assert(std::atomic<unsigned long>::is_always_lock_free && std::atomic<uintptr_t>::is_always_lock_free,
              "the crash handler reads the table without taking a lock");
GuardSlot guards[kMaxGuards];

// Takes the slot whose sequence word read `even`: false when another
// thread changed the slot since.
bool hold_slot(GuardSlot& slot, unsigned long even) {
    if (!slot.sequence.compare_exchange_strong(even, even + 1, std::memory_order_acquire,
                                               std::memory_order_relaxed))
        return false;
    // The slot's new values must not be seen before its word turns odd.
    std::atomic_thread_fence(std::memory_order_release);
    return true;
}

void write_slot(GuardSlot& slot, unsigned long even, uintptr_t low, uintptr_t high) {
    slot.low.store(low, std::memory_order_relaxed);
    slot.high.store(high, std::memory_order_relaxed);
    slot.sequence.store(even + 2, std::memory_order_release);
}

// How many times a reader reads a slot that keeps changing under it before
// passing it by: the crash handler never waits for a writer.
constexpr int kReadTries = 4;

}  // namespace

void os_note_guard(const void* low, size_t bytes) {
    auto start = reinterpret_cast<uintptr_t>(low);
    for (;;) {
        // A slot held by another thread may be about to come free: the
        // table is full only when every slot holds a guard.
        bool held = false;
        for (GuardSlot& slot : guards) {
            unsigned long even = slot.sequence.load(std::memory_order_acquire);
            if (even & 1) {
                held = true;
                continue;
            }
            if (slot.high.load(std::memory_order_relaxed) != 0) continue;
            if (hold_slot(slot, even)) {
                write_slot(slot, even, start, start + bytes);
                return;
            }
            held = true;
        }
        if (!held) return;  // full: the guard goes unnoted
        std::this_thread::yield();
    }
}

void os_forget_guard(const void* low) {
    auto start = reinterpret_cast<uintptr_t>(low);
    for (GuardSlot& slot : guards) {
        // Only the guard's owner rewrites a slot holding it: a slot held by
        // another thread is not this guard's.
        for (;;) {
            unsigned long even = slot.sequence.load(std::memory_order_acquire);
            if (even & 1) break;
            if (slot.high.load(std::memory_order_relaxed) == 0 || slot.low.load(std::memory_order_relaxed) != start)
                break;
            if (hold_slot(slot, even)) {
                write_slot(slot, even, 0, 0);
                return;
            }
        }
    }
}

bool os_in_guard(uintptr_t address) {
    for (const GuardSlot& slot : guards) {
        for (int tries = 0; tries < kReadTries; ++tries) {
            unsigned long before = slot.sequence.load(std::memory_order_acquire);
            if (before & 1) break;  // being rewritten: its guard is coming or going
            uintptr_t low = slot.low.load(std::memory_order_relaxed);
            uintptr_t high = slot.high.load(std::memory_order_relaxed);
            std::atomic_thread_fence(std::memory_order_acquire);
            if (slot.sequence.load(std::memory_order_relaxed) != before) continue;
            if (address >= low && address < high) return true;
            break;
        }
    }
    return false;
}
