#include "oslayer/guarded_memory.h"

#include <atomic>
#include <cerrno>
#include <sys/mman.h>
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

constexpr int kMaxGuards = 16;
struct GuardRegion {
    uintptr_t low;
    uintptr_t high;
};
GuardRegion guards[kMaxGuards];
std::atomic<int> guard_count{0};

}  // namespace

void os_note_guard(const void* low, size_t bytes) {
    int n = guard_count.load(std::memory_order_relaxed);
    if (n >= kMaxGuards) return;
    guards[n].low = reinterpret_cast<uintptr_t>(low);
    guards[n].high = guards[n].low + bytes;
    guard_count.store(n + 1, std::memory_order_release);
}

void os_forget_guard(const void* low) {
    int n = guard_count.load(std::memory_order_relaxed);
    for (int i = 0; i < n; ++i) {
        if (guards[i].low != reinterpret_cast<uintptr_t>(low)) continue;
        // The last entry takes the freed slot; the slot reads as empty
        // (nothing lies below 0) while it moves.
        guards[i].high = 0;
        guards[i].low = guards[n - 1].low;
        guards[i].high = guards[n - 1].high;
        guard_count.store(n - 1, std::memory_order_release);
        return;
    }
}

bool os_in_guard(uintptr_t address) {
    int n = guard_count.load(std::memory_order_acquire);
    for (int i = 0; i < n; ++i)
        if (address >= guards[i].low && address < guards[i].high) return true;
    return false;
}
