// Tarnids A1's cartridge data for its tests: the art of the room's sprite
// definitions and wave blocks, and its palette cycles, each of one entry
// of two colours on a palette index of its own (cycles 4 and 5 share
// theirs at `shared`, where the later call shows); the exit cycle on
// colours 16-31, $A00 + i then $B00 + i.
#pragma once

#include <cstdint>

#include "game/tarnids/tarnids_a1_data.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/sprite_art.h"

namespace a1t {

using namespace tarnids;

// A colour cycle of one entry: colours c0, c1 written to palette index
// `index`, one a call (delay 1).
inline void put_cycle(uint32_t at, uint8_t index, uint16_t c0, uint16_t c1) {
    et::rom_put_words(at, {0, 10, static_cast<uint16_t>(0x100 | index), 0xFFFF, 0xFFFF, c0, c1, 0xFFFF});
}

inline void put_a1_data(uint8_t shared) {
    zt::FrameTable art(24);
    for (int f = 0; f < 8; ++f) art.frame({.pieces = {{.dx = -8, .dy = -16, .size = 0x5}}});
    for (uint32_t at : {kRomCoreElevatorArt, kRomCoreShieldsArt, kRomHoloBoltArt, kRomHologramArt, kRomWaveBlockArt})
        art.place(at);
    put_cycle(kRomA1Cycle1, 1, 0x101, 0x102);
    put_cycle(kRomA1Cycle2, 2, 0x201, 0x202);
    put_cycle(kRomA1Cycle3, 3, 0x301, 0x302);
    put_cycle(kRomA1Cycle3Second, 4, 0x311, 0x312);
    put_cycle(kRomA1Cycle4, shared, 0x401, 0x402);
    put_cycle(kRomA1Cycle5, shared, 0x501, 0x502);
    for (uint32_t i = 0; i < kA1ExitCycleTables; ++i)
        put_cycle(kRomA1ExitCycles + kA1ExitCycleBytes * i, static_cast<uint8_t>(16 + i),
                  static_cast<uint16_t>(0xA00 + i), static_cast<uint16_t>(0xB00 + i));
    put_cycle(kRomA1ExitCycleLast, 31, 0xA0F, 0xB0F);
}

}  // namespace a1t
