// The core shields of Tarnids A1: a ring of eight pieces turning slowly
// around the core, the target of the room's fight.  A player's attack
// breaks the piece facing them; while the broken gap is in front the ring
// fires core shots through it.  With the last piece broken the hologram
// changes to its last attack script and the ring bursts.  The class also
// holds the map patch the hologram applies when the exit opens.
//
// The ring turns in three phases a piece: one phase step every 20 frames,
// one piece every 60, a whole turn every 480.  Each phase has a cartridge
// table of the front slots and as many back slots, drawn as hardware
// sprites of the ring's own.
#include <iterator>

#include "game/engine/engine_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/tarnids/tarnids_core_data.h"
#include "game/tarnids/tarnids_core_routines.h"

using namespace kit;
using namespace tarnids;

namespace {

uint8_t* piece(uint8_t* ring, int32_t i) { return ring + kShieldPieces + static_cast<uint32_t>(i & 7); }
bool whole(uint8_t* ring, int32_t i) { return u8(piece(ring, i)) == 0; }
int32_t front(const uint8_t* ring) { return static_cast<int8_t>(u8(ring + kShieldFront)); }

// One slot of a phase table: its offsets, attribute bits, size and tiles.
struct Slot {
    int16_t x, y;
    uint8_t attribute_high, size;
    uint16_t tiles;
};
Slot slot_at(uint32_t table, uint32_t k) {
    const uint8_t* e = zn::host(table + kShieldEntryBytes * k);
    return {s16(e + kShieldEntryX), s16(e + kShieldEntryY), u8(e + kShieldEntryAttr),
            static_cast<uint8_t>(u8(e + kShieldEntrySize) & 15), u16(e + kShieldEntryTile)};
}

void draw_piece(const Slot& s, uint16_t sx, uint16_t sy, uint16_t attribute) {
    direct_sprite(static_cast<uint16_t>(sy + s.y + 128), s.size,
                  static_cast<uint16_t>(attribute | (s.attribute_high << 8)), static_cast<uint16_t>(sx + s.x + 128));
}

// Whether a whole back piece shows in back slot k.
bool back_slot_shows(uint8_t* ring, uint8_t phase, uint32_t k) {
    if (phase == 2) return !whole(ring, front(ring) - static_cast<int32_t>(k));
    if (k == 1 || k == 3) return true;
    if (k == 0) return phase != 1;
    if (k == 4) return phase == 1;
    return false;
}

}  // namespace

uint32_t CoreShields_Size_body() { return kCoreShieldsBytes; }
void CoreShields_Stub1_body(uint8_t*) { Hologram_Empty3(); }
void CoreShields_Stub2_body(uint8_t* ring) { CoreShields_Stub1(ring); }

void CoreShields_Init_body(uint8_t* ring, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomCoreShieldsClass, kClassCreate), ring, x, y, placement);
    Obj_SetSpriteDef(ring, static_cast<uint8_t>(u16(g_CoreShieldsSprDef)));
    zn::store_fn32(ring + kObjNormalRoutine, CoreShields_Start);
    zn::copy32(ring + kObjStateRoutine, ring + kObjNormalRoutine);
    zn::or16(ring + kObjKind, kCoreShieldsKind);
    zn::or8(ring + kObjSpriteFlags, kSpriteDrawKey);
    stop_motion(ring);
    put16(ring + kShieldCooldown, 0);
    put8(ring + kShieldFront, 0);
    put8(ring + kShieldPhase, 0);
    Sys_FillBytes(ring + kShieldPieces, 0, kShieldPieceCount);
    const auto px = static_cast<int16_t>(x >> 8), py = static_cast<int16_t>(y >> 8);
    for (uint32_t box : {kObjBoxA, kObjBoxB}) {
        put16(ring + box + kBoxLeft, static_cast<uint16_t>(px + kShieldBoxLeft));
        put16(ring + box + kBoxTop, static_cast<uint16_t>(py + kShieldBoxTop));
        put16(ring + box + kBoxRight, static_cast<uint16_t>(px + kShieldBoxRight));
        put16(ring + box + kBoxBottom, static_cast<uint16_t>(py + kShieldBoxBottom));
    }
    uint8_t* line3 = g_PalBase + 2 * 48;
    for (uint32_t i = 0; i < std::size(kShieldColoursA); ++i) put16(line3 + 2 * (2 + i), kShieldColoursA[i]);
    for (uint32_t i = 0; i < std::size(kShieldColoursB); ++i) put16(line3 + 2 * (9 + i), kShieldColoursB[i]);
}

uint16_t CoreShields_Start_body(uint8_t* ring) { return next_state(ring, CoreShields_Guard, kShieldsStartDelay); }

// Fires through the gap while the broken piece is in front in phase 0 and
// the phase is about to step; bursts once every piece is broken.
uint16_t CoreShields_Guard_body(uint8_t* ring) {
    if (s16(ring + kShieldCooldown) < 1 && !whole(ring, front(ring)) && u8(ring + kShieldPhase) == 0 &&
        s16(ring + kObjCountdown) <= 1) {
        CoreShot_Fire(ring, kShieldShotSpeed);
        put16(ring + kShieldCooldown, static_cast<uint16_t>(kShieldFireCooldown));
    }
    for (int32_t i = 0; i < static_cast<int32_t>(kShieldPieceCount); ++i)
        if (whole(ring, i)) return next_state(ring, CoreShields_Guard);
    return next_state(ring, CoreShields_Destroyed);
}

void CoreShields_Destroyed_body(uint8_t* ring) {
    zn::store32(g_CamShake, kRomShieldsShake);
    Hologram_OnShieldsDown();
    Debris_BurstHurtEx(ring, kRomShieldsDebris, 0, kShieldsDebrisDx, kShieldsDebrisDy, kShieldsDebrisCount);
}

// The standard update, then the fire cooldown.
void CoreShields_Update_body(uint8_t* ring) {
    call_routine(parent_routine(kRomCoreShieldsClass, kClassUpdate), ring);
    const int16_t cooldown = s16(ring + kShieldCooldown);
    if (cooldown >= 1) put16(ring + kShieldCooldown, static_cast<uint16_t>(cooldown - frame_steps()));
}

void CoreShields_Rotate_body(uint8_t* ring, uint16_t) {
    if (s16(ring + kObjCountdown) > 0) return;
    put16(ring + kObjCountdown, static_cast<uint16_t>(kShieldPhaseFrames));
    put8(ring + kShieldPhase, static_cast<uint8_t>(u8(ring + kShieldPhase) + 1));
    if (u8(ring + kShieldPhase) < kShieldPhases) return;
    put8(ring + kShieldPhase, 0);
    const int32_t next = front(ring) + 1;
    put8(ring + kShieldFront, static_cast<uint8_t>(next > 7 ? 0 : next));
}

// A hit breaks the front piece, or the one before it when the front one is
// broken already; with both broken it does nothing.
void CoreShields_Hit_body(uint8_t* ring, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {
    const int32_t s = front(ring);
    int32_t target = s;
    if (!whole(ring, s)) {
        target = s <= 0 ? 7 : s - 1;
        if (!whole(ring, target)) return;
    }
    put8(piece(ring, target), 1);
    put16(ring + kObjHitCooldown, static_cast<uint16_t>(kShieldFlash));
    sound(kShieldHitSound);
    const uint8_t* a = ring + kObjBoxA;
    Explosion_Spawn((s16(a + kBoxRight) + s16(a + kBoxLeft)) << 7, (s16(a + kBoxBottom) + s16(a + kBoxTop)) << 7, 1);
}

void CoreShields_Draw_body(uint8_t* ring) {
    const uint8_t phase = u8(ring + kShieldPhase);
    const uint32_t t = phase < 2 ? phase : 2;
    const uint32_t table = kRomShieldTables[t], n = kShieldTableSides[t];
    const int32_t s = front(ring);
    const auto sx = static_cast<uint16_t>(pixels(ring + kObjX) - s16(g_CameraX));
    const auto sy = static_cast<uint16_t>(pixels(ring + kObjY) - s16(g_CameraY));
    uint16_t b = u16(ring + kObjTile);
    if (s16(ring + kObjHitCooldown) > 0 && (zn::load32(g_FrameCounter) & 4)) b |= 0x6000;  // palette line 3
    for (uint32_t k = 0; k < n; ++k) {
        if (!whole(ring, s - static_cast<int32_t>(k))) continue;
        const Slot e = slot_at(table, k);
        draw_piece(e, sx, sy, static_cast<uint16_t>((b | 0x8000) + e.tiles));
    }
    for (uint32_t k = 0; k < n; ++k) {
        const int32_t i = s + static_cast<int32_t>(k) + (t == 2 ? 1 : 0);
        if (!whole(ring, i) || !back_slot_shows(ring, static_cast<uint8_t>(t), k)) continue;
        const Slot e = slot_at(table, n + k);
        draw_piece(e, sx, sy, static_cast<uint16_t>((b & 0x7FFF) + e.tiles + kShieldBackTiles));
    }
}

// The exit's floor: block 237 at (17, 22) and (18, 22), the second mirrored.
void CoreShields_PatchMap_body() {
    Map_SetFgBlock(kPatchColumn, kPatchRow, kPatchBlock, 0);
    Map_SetFgBlock(kPatchColumn + 1, kPatchRow, kPatchBlock, 0);
    const int16_t row = s16(zn::load_ptr(g_FgRowTable) + 2 * kPatchRow);
    zn::or16(zn::load_ptr(g_FgBlockMap) + 2 * (row + kPatchColumn + 1), kPatchFlipX);
    Map_RedrawFgBlock(kPatchColumn + 1, kPatchRow);
}
