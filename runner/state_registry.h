// The snapshot registry: every subsystem that owns game state declares it
// here once at start-up (named sections of memory ranges or of save/load
// callbacks, unnamed extra ranges, hooks run after every load).  State files,
// probes and netplay rollback then take the whole state as one Snapshot and
// one byte blob without knowing what the sections hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Save callback: writes at most `capacity` bytes at dst and returns the count
// written; with dst null and capacity 0 it returns the count it would write.
using StateSaveFn = uint64_t (*)(void* dst, uint64_t capacity);
// Load callback: non-zero for success.
using StateLoadFn = int (*)(const void* src, uint64_t bytes);
using StateLoadHook = void (*)();

struct SnapshotEntry {
    uint64_t offset;
    uint64_t size;
};

struct Snapshot {
    std::vector<uint8_t> data;            // every section's bytes
    std::vector<SnapshotEntry> sections;  // one entry per registered section, registry order
    std::vector<uint8_t> extra;           // the extra ranges back to back
};

// Registration (start-up, main thread).
void state_add_range(const char* name, void* pointer, uint64_t bytes);
void state_add_section(const char* name, StateSaveFn save, StateLoadFn load);
void state_add_extra(void* pointer, uint64_t bytes);
void state_add_load_hook(StateLoadHook hook);

// Snapshots (main thread, game fiber suspended).  state_snapshot fills the
// snapshot from the registered state; state_restore puts it back, leaving
// the section named `skip` (null: none) as it is, then runs the load hooks.
void state_snapshot(Snapshot& snapshot);
void state_restore(const Snapshot& snapshot, const char* skip);
