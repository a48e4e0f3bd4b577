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

#include "runtime/runtime_hooks.h"

// The callback types (StateSaveFn, StateLoadFn, StateCheckFn, StateLoadHook)
// are the runtime's, which registers through the program's hooks.

struct SnapshotEntry {
    uint64_t offset;
    uint64_t size;
};

struct Snapshot {
    std::vector<uint8_t> data;            // every section's bytes
    std::vector<SnapshotEntry> sections;  // one entry per registered section, registry order
    std::vector<uint8_t> extra;           // the extra ranges back to back
};

// One registered section: range-backed (its bytes are its ranges back to
// back, in the order added) or callback-backed (saved and loaded through its
// callbacks).
struct StateRange {
    void* pointer;
    uint64_t bytes;
};

struct StateSection {
    std::string name;                // unique; compared by length and bytes
    std::vector<StateRange> ranges;
    StateSaveFn save = nullptr;
    StateLoadFn load = nullptr;
    StateCheckFn check = nullptr;    // may be absent
};

// A blob holds at most this many sections, so the registry holds no more.
inline constexpr size_t kStateMaxSections = 64;

// Registration (start-up, main thread).  A name seen before adds to its
// section at the place of its first registration; a new name appends a
// section.  A 65th section is a fatal error.
void state_add_range(const char* name, void* pointer, uint64_t bytes);
void state_add_section(const char* name, StateSaveFn save, StateLoadFn load);
// Sets the section's check (either kind of section may have one).
void state_add_check(const char* name, StateCheckFn check);
void state_add_extra(void* pointer, uint64_t bytes);
void state_add_load_hook(StateLoadHook hook);

// Queries.
size_t state_section_count();
// The section's index in registry order, or -1.
int state_section_index(const char* name);
std::vector<std::string> state_section_names();
// The byte count of each section in the latest snapshot (the size record);
// a caller whose snapshot must not count as the latest puts a copy back.
std::vector<uint64_t> state_section_sizes();
void state_set_section_sizes(const std::vector<uint64_t>& sizes);

// Fills snapshot with the registered state, reusing its buffers.  A save
// callback that fails is a fatal error.
void state_snapshot(Snapshot& snapshot);
// Puts a snapshot back, leaving the section named skip (if any) as it is;
// extra ranges and load hooks are never skipped.  A snapshot that does not
// fit the registry (section count, a range-backed section's size, the extra
// bytes, an entry outside its data, a section its check refuses) is a fatal
// error found before anything is copied; a load callback that fails is a
// fatal error too.
void state_restore(const Snapshot& snapshot, const char* skip);
// Why a snapshot does not fit this registry (the reason state_restore would
// give), or the empty text when it fits; nothing is changed.  Every
// section's check runs here, so a snapshot it passes restores whole.
std::string state_misfit(const Snapshot& snapshot, const char* skip);
// For snapshots from outside (a peer's blob): the restore when the snapshot
// fits, else nothing is changed and the reason is returned (empty: restored).
std::string state_restore_checked(const Snapshot& snapshot, const char* skip);

// The blob form, all integers 64-bit little-endian:
//   N (sections, at most 64), E (extra bytes),
//   N x {offset of the section's bytes within the data, byte count},
//   the E extra bytes, then the section data up to the blob's end.
void state_serialize(const Snapshot& snapshot, std::vector<uint8_t>& out);
// Reads a blob into snapshot; false when it is not well formed (too short,
// more than 64 sections, a table or extra part past its end, an entry past
// the data).  It does not check the blob against the registry.
bool state_parse(const void* blob, size_t size, Snapshot& snapshot);

// Reports.
// SHA-1 of the bytes as 40 lower-case hexadecimal digits.
std::string Snapshot_Sha1Hex(const std::vector<uint8_t>& bytes);
// The registry's exit-report fragment, left open for the caller's members:
// {"sections": ["a", "b"], "section_bytes": {"a": 10, "b": 20}, "bytes": FIGURE
std::string Snapshot_Json(size_t figure);
// "[native] state: " and the message on stderr, then exit code 5 through the
// normal exit path.
[[noreturn]] void State_Fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Tests only: forgets every registration and the size record.
void state_registry_reset();
