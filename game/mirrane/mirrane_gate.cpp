// The two tile hooks of Mirrane A5 that reward a player whose character
// has beaten the copy of that same character: a block of class 6 summons a
// hurting burst at the middle of the view, and after that a block of class
// 3 opens the gate at map columns 90-91 (never while a ferrox player plays).
#include "game/enemies/bio_data.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/segment_search.h"
#include "game/mirrane/mirrane_copies_calls.h"

using namespace copies;

namespace {

// Whether the player touching the block beat the copy of its own character.
bool beat_own_copy(uint8_t* obj) { return u16(kDuelFlags) & beaten_bit(Mirrane_CharacterOf(obj)); }

bool ferrox_plays() {
    return any_player_in_play([](uint8_t* player) { return u32(player + kObjClass) == kRomFerrox; });
}

}  // namespace

uint8_t MirraneWave_InstallTileHooks_body() {
    for (uint32_t i = 0; i < kTileHookCount; ++i) put32(g_TileHooks + 4 * i, 0);
    zn::store_fn32(g_TileHooks + 4 * kTileHookGateClass, MirraneWave_TileHookGate);
    zn::store_fn32(g_TileHooks + 4 * kTileHookSummonClass, MirraneWave_TileHookSummon);
    zn::store8(g_TileHooksOn, 1);
    zn::store8(g_SolidMapIsBg, 0);
    return 1;
}

// Locked for 160 frames each time it fires.
uint16_t MirraneWave_TileHookSummon_body(int16_t, int16_t, uint8_t* obj) {
    if (s16(kSummonLockTimer) > 0) return 0;
    if (!beat_own_copy(obj)) return 0;
    zn::or16(kDuelFlags, kSummoned);
    put16(kSummonLockTimer, kSummonLock);
    const int32_t x = int32_t{m68k::add16(s16(g_CameraX), 160)} * 256;
    const int32_t y = int32_t{m68k::add16(s16(g_CameraY), 112)} * 256;
    if (uint8_t* carrier = spawn_object(kRomPlainObject, x, y)) {
        zn::or8(carrier + kObjSpriteFlags, kSpriteDrawKey);
        Debris_BurstHurtEx(carrier, kRomSummonDebris, 0, -16, -16, 1);
    }
    return 0;
}

// The gate's blocks are redrawn, its middle rows lose their tile-hook class
// (so they run no hook afterwards), dust rises and its segment goes.
uint16_t MirraneWave_TileHookGate_body(int16_t column, int16_t row, uint8_t* obj) {
    if (!(u16(kDuelFlags) & kSummoned)) return 0;
    if (ferrox_plays()) return 0;
    if (!beat_own_copy(obj)) return 0;
    if (uint8_t* floor = Seg_FindBelow(m68k::add16(static_cast<int16_t>(column * 32), 16),
                                       m68k::add16(static_cast<int16_t>(row * 32), 16), kAnyLayer)) {
        const int16_t y1 = s16(floor + kSegY1), y2 = s16(floor + kSegY2);
        Particles_SetFloorY(particle_pool(), y1 < y2 ? y1 : y2);
    }
    for (const int16_t col : {kGateLeftColumn, kGateRightColumn}) {
        Map_SetFgBlock(col, kGateTopRow, kGateBlockTop, 0);
        Map_SetFgBlock(col, kGateTopRow + 1, kGateBlockUpper, 0);
        Map_SetFgBlock(col, kGateTopRow + 2, kGateBlockLower, 0);
        Map_SetFgBlock(col, kGateTopRow + 3, kGateBlockLower, 0);
    }
    for (const int16_t col : {kGateLeftColumn, kGateRightColumn})
        Map_SetFgBlockFlip(col, kGateBottomRow, kGateBlockTop, 0, 0, 1);
    for (int16_t r = kGateTopRow + 1; r <= kGateTopRow + 3; ++r) {
        const int16_t y = static_cast<int16_t>(r * 32 + 16);
        Particles_Emit(kGateDustLeftX, y, particle_pool(), kGateDust);
        zn::and16(map_entry_place(kFgSet, kGateLeftColumn, r), kGateEntryMask);
        Particles_Emit(kGateDustRightX, y, particle_pool(), kGateDust);
        zn::and16(map_entry_place(kFgSet, kGateRightColumn, r), kGateEntryMask);
    }
    sound(kSndGate);
    if (uint8_t* seg = Seg_FindInBlock(kGateSegType, kGateRightColumn, kGateBottomRow - 1)) Seg_Remove(seg);
    return 0;
}
