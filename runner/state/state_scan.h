// The state scan (ZARN2_STATE_SCAN): a census of the pointer-like words in a
// saved game fiber's register context and stack, by the kind of memory they
// point into.  It shows what ties a state file to the process that saved it:
// words into the executable, the fiber's stack and the arena are expected;
// words into shared libraries or other memory are not.
//
//   ZARN2_STATE_SCAN unset, empty or beginning with "0": nothing.
//   Beginning with "2": also lists the words below 4 GiB.
//   Anything else: one summary line per call, and a list of the words into
//   other modules or other memory at 4 GiB or above (at most 24 lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runner/state/exe_identity.h"

// The process as the scan sees it: its loaded modules (at most 256, in the
// loader's order) and its mapped regions (sorted by address).
struct ScanModule {
    uint64_t base;
    uint64_t size;
    std::string name;     // base name, at most 260 characters
};
struct ScanRegion {
    uint64_t start, end;  // [start, end)
    bool committed;       // accessible memory (a no-access mapping is a reservation)
    const char* kind;     // "private", "mapped" or "image"
};
struct ScanWorld {
    std::vector<ScanModule> modules;
    std::vector<ScanRegion> regions;
};

// The running process's modules (dl_iterate_phdr) and regions (/proc/self/maps).
ScanWorld scan_world_of_process();

// The census of `count` bytes whose first byte stands at `base`, written to
// `out`; list_low also lists the words below 4 GiB.
void state_scan_in(const ScanWorld& world, const uint8_t* bytes, size_t count, uint64_t base,
                   const StatePlacement& placement, const char* label, bool list_low, FILE* out);

// The scan as the state-file writer calls it: switched by ZARN2_STATE_SCAN,
// on this process, to stderr.
void state_scan(const uint8_t* bytes, size_t count, uint64_t base, const StatePlacement& placement,
                const char* label);
