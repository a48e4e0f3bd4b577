// A copy of the game's memory for tests that replay a run from the middle:
// work RAM, the players-3/4 RAM and the routine-cell map, and a digest of
// work RAM to compare two runs by.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/arena.h"

namespace zt {

struct GameMemoryCopy {
    std::vector<uint8_t> ram, p34, cells;
};

inline GameMemoryCopy save_game_memory() {
    return {{zn::ram_base, zn::ram_base + zn::kRamSize},
            {zn::players34_ram, zn::players34_ram + zn::kPlayers34Size},
            {zn::cell_map, zn::cell_map + zn::kRamSize}};
}

inline void restore_game_memory(const GameMemoryCopy& m) {
    std::memset(zn::ram_base, 0, zn::kRamSize);
    std::memcpy(zn::ram_base, m.ram.data(), m.ram.size());
    std::memcpy(zn::players34_ram, m.p34.data(), m.p34.size());
    std::memcpy(zn::cell_map, m.cells.data(), m.cells.size());
}

// FNV-1a over work RAM.
inline uint64_t game_ram_digest() {
    uint64_t h = 1469598103934665603ull;
    for (uint32_t i = 0; i < zn::kRamSize; ++i) h = (h ^ zn::ram_base[i]) * 1099511628211ull;
    return h;
}

}  // namespace zt
