// Halcyra A4 (scene 17): the stage of the Ferrox boss.  Palette line 2
// carries two pulses (colours 42-45 pulse or carry a white highlight across
// them, colours 36-39 flicker brighter on three steps of fifteen); four
// tile hooks let the boss's magnetic globs and the players wear blocks down
// in stages and break them; and six zone bits, which the boss's battle sets
// and clears with camera pans, open the segments of types 21-26 to moving
// objects while their zone is off.
#include "game/enemies/effects_routines.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/halcyra/halcyra_a4_data.h"
#include "game/halcyra/halcyra_a4_routines.h"
#include "game/halcyra/halcyra_calls.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/players/ferrox_weapons_data.h"
#include "game/players/player_data.h"

using namespace halcyra;
using namespace kit;

namespace {

uint8_t* colour(uint32_t k) { return g_PalBase + 2 * k; }

// A word counter one lower a call (two with the two-step frame); true when
// it has then run out, and it starts again at `reload`.
bool count_down(GameGlobal counter, uint16_t reload) {
    int16_t left = static_cast<int16_t>(s16(counter) - frame_steps());
    put16(counter, left);
    if (left > 0) return false;
    zn::store16(counter, reload);
    zn::store8(g_PalBaseDirty, 1);
    return true;
}

// Colours 42-45 at sub-step s: all alike for a plain pulse, or with the
// highlight on colour 42 + s - 1 (sub-steps 1-4).
void pulse_colours(uint16_t s, bool plain) {
    for (uint32_t k = 0; k < kPulseColours; ++k) {
        const bool lit = !plain && s >= 1 && s <= kPulseColours && k == s - 1u;
        zn::store16(colour(kPulseFirstColour + k), lit ? kHighlight : kPulse[s]);
    }
}

void pulse_step() {
    if (!count_down(kA4PulseCountdown, kPulseDelay)) return;
    if (zn::load8(g_HalcyraA4PalStep) == zn::load8(zn::host(kRomA4PulseCount))) zn::store8(g_HalcyraA4PalStep, 0);
    const bool plain = zn::load8(zn::host(kRomA4PulseFlags + zn::load8(g_HalcyraA4PalStep))) != 0;
    const uint16_t s = static_cast<uint16_t>(zn::load16(kA4PulseSubStep));
    if (s < kPulseSubSteps) pulse_colours(s, plain);
    zn::store16(kA4PulseSubStep, s + 1u);
    if (s + 1u == kPulseSubSteps) {
        zn::store16(kA4PulseSubStep, 0);
        zn::store8(g_HalcyraA4PalStep, zn::load8(g_HalcyraA4PalStep) + 1u);
    }
}

void flicker_step() {
    if (!count_down(kA4FlickerCountdown, kFlickerDelay)) return;
    const uint16_t step = static_cast<uint16_t>(zn::load16(kA4FlickerStep));
    if (step < kFlickerSteps) {
        const bool bright = step == 2 || step == 4 || step == 10;
        for (uint32_t k = 0; k < kFlickerColours; ++k)
            zn::store16(colour(kFlickerFirstColour + k), bright ? kFlickerBright[k] : kFlickerDim[k]);
    }
    zn::store16(kA4FlickerStep, step + 1u == kFlickerSteps ? 0u : step + 1u);
}

uint8_t* fg_entry(int16_t column, int16_t row) { return map_entry_place(kFgSet, column, row); }
uint16_t block_at(int16_t column, int16_t row) { return zn::load16(fg_entry(column, row)) & kEntryBlock; }
uint16_t class_at(int16_t column, int16_t row) {
    return static_cast<uint16_t>((zn::load16(fg_entry(column, row)) & kEntryClass) >> 11);
}

// The centre of a block in pixels x 256.
int32_t centre(int16_t n) { return (n * 32 + 16) * 256; }

bool is_glob(const uint8_t* obj) { return obj && zn::load32(obj) == kRomGlobClass; }

// A player character: its class record's parent is the Climber or the
// Player record.
bool is_player_character(const uint8_t* obj) {
    const uint32_t parent = zn::load32(zn::host(zn::load32(obj) + kClassParent));
    return parent == kRomClimberClass || parent == kRomPlayerClass;
}

// The block after `block` in a chain of stages, or 0 when it is none of
// them (`last` the number of stages that have a successor).
template <size_t N>
uint16_t next_stage(const uint16_t (&chain)[N], uint16_t block) {
    for (size_t i = 0; i + 1 < N; ++i)
        if (chain[i] == block) return chain[i + 1];
    return 0;
}

void zone_bit(uint16_t zone, bool on) {
    const uint16_t bit = static_cast<uint16_t>(1u << zone);
    const uint16_t bits = static_cast<uint16_t>(zn::load16(kA4ZoneBits));
    zn::store16(kA4ZoneBits, on ? bits | bit : bits & ~bit);
}

uint16_t zone_hook(uint16_t zone, uint16_t event) {
    return event == kHookTest && !(zn::load16(kA4ZoneBits) & (1u << zone)) ? 1 : 0;
}

}  // namespace

void Scene_HalcyraA4_body() {
    HalcyraA4_EmptyInit2();
    HalcyraA4_LoadLevel();
    HalcyraA4_StartPlayers();
    HalcyraA4_InstallHooks();
    HalcyraA4_EmptyInit3();
    HalcyraA4_InitPalette();
    HalcyraA4_CreateCamera();
    Level_Run();
}

void HalcyraA4_EmptyInit1_body() {}
void HalcyraA4_EmptyInit2_body() {}
void HalcyraA4_EmptyInit3_body() {}

void HalcyraA4_LoadLevel_body() {
    load_level(kLevelA4);
    sound(kA4Song);
    zn::store16(g_PalBase, 0);
    zn::store8(g_TwoPlayerStep, 0);
    zn::store16(g_BgScrollFactorY, kA4BgScrollFactorY);
    zn::store16(g_BgScrollFactorX, kA4BgScrollFactorX);
}

void HalcyraA4_StartPlayers_body() { Level_StartPlayers(0, 0); }

void HalcyraA4_InstallHooks_body() {
    zn::store_fn32(g_SceneFrameHook, HalcyraA4_FrameHook);
    HalcyraA4_InstallTileHooks();
    HalcyraA4_InstallSegHooks();
}

void HalcyraA4_InitPalette_body() {
    HalcyraA4_EmptyInit1();
    zn::store8(g_HalcyraA4PalStep, 0);
    zn::store16(kA4PulseCountdown, kPulseDelay);
    zn::store16(kA4PulseSubStep, 0);
    zn::store16(kA4FlickerCountdown, kFlickerDelay);
    zn::store16(kA4FlickerStep, 0);
}

// The level loader leaves no camera; one made before is kept.
void HalcyraA4_CreateCamera_body() {
    if (zn::load32(g_Camera) == 0) create_stage_camera(zn::fn_value(HalcyraA4_SetUpCamera));
}

void HalcyraA4_SetUpCamera_body(uint8_t* camera) {
    zn::store16(g_CamMinYTarget, kA4CamMinY);
    zn::store16(g_CamMinY, kA4CamMinY);
    put16(camera + kCamShiftUpMargin, kA4CamWords);
    put16(camera + kCamWinBottom, kA4CamWords);
}

void HalcyraA4_FrameHook_body() {
    for (int i = 0; i < frame_steps(); ++i) {
        zn::inc32(g_FrameCounter);
        if (!zn::load8(g_PalFadeActive)) HalcyraA4_PaletteStep();
    }
}

void HalcyraA4_PaletteStep_body() {
    pulse_step();
    flicker_step();
}

void HalcyraA4_InstallTileHooks_body() {
    for (uint32_t n = 0; n < kTileHookCount; ++n) zn::store32(g_TileHooks + 4 * n, 0);
    zn::store_fn32(g_TileHooks + 4 * 1, HalcyraA4_TileHook1);
    zn::store_fn32(g_TileHooks + 4 * 2, HalcyraA4_TileHook2);
    zn::store_fn32(g_TileHooks + 4 * 3, HalcyraA4_TileHook3);
    zn::store_fn32(g_TileHooks + 4 * 4, HalcyraA4_TileHook4);
    zn::store8(g_TileHooksOn, 1);
}

// A block that changes once when touched.
uint16_t HalcyraA4_TileHook1_body(int16_t column, int16_t row) {
    if (block_at(column, row) == kTouchBlock) {
        Map_SetFgBlock(column, row, kTouchedBlock, 0);
        sound(kA4Sound);
    }
    return 1;
}

// A wall the globs wear down in four stages; the fifth hit breaks it.
uint16_t HalcyraA4_TileHook2_body(int16_t column, int16_t row, uint8_t* obj) {
    if (!is_glob(obj)) return 0;
    const uint16_t block = block_at(column, row);
    if (block == kGlobWall[4]) {
        Explosion_Spawn(centre(column), centre(row), 0);
        Map_SetFgBlock(column, row, kGlobWallGone, 0);
    } else if (const uint16_t next = next_stage(kGlobWall, block)) {
        Map_SetFgBlock(column, row, next, 1);
    }
    sound(kA4Sound);
    return 0;
}

// A column the globs crack three rows at a time, from the highest of the
// hit row and the class-3 rows just above it.
uint16_t HalcyraA4_TileHook3_body(int16_t column, int16_t row, uint8_t* obj) {
    if (!is_glob(obj)) return 0;
    int16_t top = row;
    for (int16_t r = row; r > row - kHook3Rows && class_at(column, r) == kHook3Class; --r) top = r;
    bool broken = false;
    for (int16_t r = top; r < top + kHook3Rows; ++r) {
        Explosion_SpawnDelayed(centre(column), centre(r), 0, 0);
        const uint16_t block = block_at(column, r);
        uint16_t next = next_stage(kGlobColumnA, block);
        const uint16_t* chain_end = &kGlobColumnA[5];
        if (!next) {
            next = next_stage(kGlobColumnB, block);
            chain_end = &kGlobColumnB[5];
        }
        if (!next) continue;
        const bool final = next == *chain_end;
        Map_SetFgBlock(column, r, next, final ? 0 : 1);
        broken = broken || final;
    }
    if (broken)
        if (uint8_t* seg = Seg_FindInBlock(kWallSegType, column, row)) Seg_Remove(seg);
    sound(kA4Sound);
    return 0;
}

// A wall the players wear down: every block of its segment's rows steps
// on together (134, 135, 136), and the last stage opens it.  A block that
// is none of the three has no next stage: nothing is written, removed or
// blown up.
uint16_t HalcyraA4_TileHook4_body(int16_t column, int16_t row, uint8_t* obj) {
    if (obj && !is_player_character(obj)) return 0;
    uint8_t* seg = Seg_FindInBlock(kWallSegType, column, row);
    sound(kA4Sound);
    if (!seg) return 0;
    const uint16_t block = block_at(column, row);
    uint16_t next = 0;
    if (block == kWearA) next = kWearB;
    if (block == kWearB) next = kWearC;
    if (block == kWearC) next = kWornOut;
    if (!next) return 0;
    const int16_t first = static_cast<int16_t>((s16(seg + kSegY1) + kSegRowInset) >> 5);
    const int16_t last = static_cast<int16_t>((s16(seg + kSegY2) - kSegRowInset) >> 5);
    for (int16_t r = first; r <= last; ++r) Map_SetFgBlock(column, r, next, next == kWornOut ? 0 : 1);
    if (next == kWornOut) Seg_Remove(seg);
    Explosion_SpawnDelayed(centre(column), centre(row), 0, 0);
    return 0;
}

void HalcyraA4_InstallSegHooks_body() {
    zn::store16(kA4ZoneBits, 0);
    zn::store_fn32(g_SegTypeHooks + 4 * (kZoneFirstSegType + 0), HalcyraA4_SegHookZone0);
    zn::store_fn32(g_SegTypeHooks + 4 * (kZoneFirstSegType + 1), HalcyraA4_SegHookZone1);
    zn::store_fn32(g_SegTypeHooks + 4 * (kZoneFirstSegType + 2), HalcyraA4_SegHookZone2);
    zn::store_fn32(g_SegTypeHooks + 4 * (kZoneFirstSegType + 3), HalcyraA4_SegHookZone3);
    zn::store_fn32(g_SegTypeHooks + 4 * (kZoneFirstSegType + 4), HalcyraA4_SegHookZone4);
    zn::store_fn32(g_SegTypeHooks + 4 * (kZoneFirstSegType + 5), HalcyraA4_SegHookZone5);
}

// While its zone is off, a zone's segments answer the mover's test: the
// object passes.  While it is on, the engine's own handling applies.
uint16_t HalcyraA4_SegHookZone0_body(uint16_t event) { return zone_hook(0, event); }
uint16_t HalcyraA4_SegHookZone1_body(uint16_t event) { return zone_hook(1, event); }
uint16_t HalcyraA4_SegHookZone2_body(uint16_t event) { return zone_hook(2, event); }
uint16_t HalcyraA4_SegHookZone3_body(uint16_t event) { return zone_hook(3, event); }
uint16_t HalcyraA4_SegHookZone4_body(uint16_t event) { return zone_hook(4, event); }
uint16_t HalcyraA4_SegHookZone5_body(uint16_t event) { return zone_hook(5, event); }

// The camera pans to the zone's lock point (zone 3 leaves y free) and the
// zone goes on.
void HalcyraA4_SetZone_body(uint16_t zone, int16_t x, int16_t y, int16_t vx, int16_t vy) {
    uint8_t* camera = zn::load_ptr(g_Camera);
    call_routine(class_routine(camera, kCamClassStartPan), camera, x, y, vx, vy,
                 static_cast<uint16_t>(zone != kZoneNoLockY ? 1 : 0), uint16_t{0});
    zone_bit(zone, true);
}

void HalcyraA4_ClearZone_body(uint16_t zone) {
    zone_bit(zone, false);
    uint8_t* camera = zn::load_ptr(g_Camera);
    call_routine(class_routine(camera, kCamClassUnlock), camera);
}
