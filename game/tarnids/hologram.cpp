// The hologram that guards the core room of Tarnids A1: its class record,
// creation, the hologram mode and its attack scripts.  It cannot be hit and
// hurts nothing by contact; it is drawn as a flickering picture
// (hologram_picture.cpp) and drives the room (core_room.cpp).
//
// An attack script is a cartridge list of a count word and jump entries;
// the address of an entry is itself a state value, so a script step stores
// the next entry's address as the state.  The entries reach the pose
// sequences, the volleys of holo-bolts, the pauses and the script changes
// below; after the last entry the script starts again from its first.
#include "game/engine/object_routines.h"
#include "game/engine/collision_routines.h"
#include "game/enemies/effects_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/tarnids/tarnids_core_data.h"
#include "game/tarnids/tarnids_core_routines.h"

using namespace kit;
using namespace tarnids;

namespace {

// The flicker's next latch switches it off: a new link pair with nothing
// to skip.
void arm_flicker_off() {
    zn::store8(g_HoloFlickerArmed, 1);
    zn::store8(g_HoloFlickerLinks + 1, 0);
}

// Enters attack script `script` at its first entry (the resume routine
// without a script), which runs after `delay` frames.
void enter_script(uint8_t* holo, uint32_t script, uint16_t delay) {
    Obj_StartScript(holo + kHoloScript, zn::host(script));
    first_listed_state(holo, kHoloScript, delay);
}

// The script's next entry (the first again after the last), then `delay`.
uint16_t step_script(uint8_t* holo, uint16_t delay) {
    next_listed_state(holo, kHoloScript, delay);
    return frame_changed(holo);
}

// One link of a pose sequence: the mode, then the next link 10 frames on.
template <class Next>
uint16_t pose(uint8_t* holo, int16_t mode, Next next) {
    Hologram_SetMode(mode);
    return next_state(holo, next, kPoseDelay);
}

// The last link: the mode, then the script's next entry 10 frames on.
uint16_t last_pose(uint8_t* holo, int16_t mode) {
    Hologram_SetMode(mode);
    return step_script(holo, kPoseDelay);
}

// A volley's bolts: from their fixed room places, whatever the hologram's
// own position.
struct Volley {
    int16_t x1, y1, x2, y2;  // the two bolts' speeds
};
uint16_t fire_volley(uint8_t* holo, const Volley& v) {
    HoloBolt_Fire(kBolt1X, kBoltY, v.x1, v.y1);
    HoloBolt_Fire(kBolt2X, kBoltY, v.x2, v.y2);
    return step_script(holo, kVolleyDelay);
}

}  // namespace

uint32_t Hologram_Size_body() { return kHologramBytes; }
void Hologram_Empty1_body() {}
void Hologram_Stub1_body(uint8_t*) { Hologram_Empty1(); }
void Hologram_Stub2_body(uint8_t* holo) { Hologram_Stub1(holo); }
void Hologram_Empty2_body(uint8_t*) {}
void Hologram_Empty3_body() {}

// Made as soon as the spawn scan reaches its record, without the spawn test.
void Hologram_SetupSpawn_body(uint8_t* record, uint8_t* placement) {
    call_routine(parent_routine(kRomHologramClass, kClassSetupRecord), record, placement);
    zn::or8(record + kSpawnFlags, kSpawnCreateAlways);
}

void Hologram_Init_body(uint8_t* holo, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomHologramClass, kClassCreate), holo, x, y, placement);
    Obj_SetSpriteDef(holo, static_cast<uint8_t>(u16(g_HologramSprDef)));
    Obj_StartScript(holo + kHoloScript, zn::host(kRomHoloScriptA));
    zn::store_fn32(holo + kObjNormalRoutine, Hologram_Start);
    zn::copy32(holo + kObjStateRoutine, holo + kObjNormalRoutine);
    zn::or16(holo + kObjKind, kHologramKind);
    put16(holo + kHoloPauseA, static_cast<uint16_t>(kDefaultPauseA));
    put16(holo + kHoloPauseB, static_cast<uint16_t>(kDefaultPauseB));
    // Its own block: 60 x 200 px around the spawn point.
    const int16_t sx = s16(holo + kObjStartX), sy = s16(holo + kObjStartY);
    zn::store_addr32(holo + kHoloOwnSegment,
                     Seg_Add(kHoloSegType, 0, static_cast<int16_t>(sx - kHoloSegHalfWidth),
                             static_cast<int16_t>(sy - kHoloSegHalfHeight), static_cast<int16_t>(sx + kHoloSegHalfWidth),
                             static_cast<int16_t>(sy + kHoloSegHalfHeight)));
    if (const int16_t a = placement_word(placement, kPlacePauseA)) put16(holo + kHoloPauseA, static_cast<uint16_t>(a));
    if (const int16_t b = placement_word(placement, kPlacePauseB)) put16(holo + kHoloPauseB, static_cast<uint16_t>(b));
    // The flicker's V-blank hook goes in 60 frames later, through a timer
    // that removes itself when it fires.
    zn::RoutineCell install = routine_cell(Timer_InstallVBlankHook);
    if (uint8_t* timer = Timer_Add(&install, kFlickerInstallDelay, zn::host(zn::fn_value(Hologram_FlickerHook)), 1))
        Timer_Start(timer);
    arm_flicker_off();
}

// Mode 27 hides the picture; the flicker goes off at the next latch.
void Hologram_SetMode_body(int16_t mode) {
    if (mode == kHoloHidden && s32(kHoloMode) != kHoloHidden) arm_flicker_off();
    put32(kHoloMode, static_cast<uint32_t>(int32_t{mode}));
}

// Withholds (0) or lets spawn again the room's pickups: bit 0 of the
// flags of every spawn record of the PickupItem3 class.
void Hologram_EnablePickups_body(uint8_t on) {
    uint8_t* records = zn::load_ptr(g_SpawnRecs);
    const uint16_t count = u16(g_SpawnRecCount);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* r = records + kSpawnRecordBytes * i;
        if (u32(r) != kRomPickupItem3) continue;
        if (on)
            zn::or8(r + kSpawnFlags, 1);
        else
            zn::and8(r + kSpawnFlags, static_cast<uint8_t>(~1u));
    }
}

// --- Script changes and steps ----------------------------------------------------------------------

void Hologram_StartScriptB_body(uint8_t* holo) {
    enter_script(holo, kRomHoloScriptB, 0);
}

void Hologram_StartScriptC_body(uint8_t* holo) {
    sound(kScriptCSound);
    enter_script(holo, kRomHoloScriptC, 0);
}

void Hologram_NextStep_body(uint8_t* holo) {
    Hologram_SetMode(0);
    step_script(holo, kPoseDelay);
}

// --- Pose sequences ----------------------------------------------------------------------------------

uint16_t Hologram_SeqA1_body(uint8_t* h) { return pose(h, 1, Hologram_SeqA2); }
uint16_t Hologram_SeqA2_body(uint8_t* h) { return pose(h, 2, Hologram_SeqA3); }
uint16_t Hologram_SeqA3_body(uint8_t* h) { return pose(h, 1, Hologram_SeqA4); }
uint16_t Hologram_SeqA4_body(uint8_t* h) { return last_pose(h, 0); }
uint16_t Hologram_SeqB1_body(uint8_t* h) { return pose(h, 3, Hologram_SeqB2); }
uint16_t Hologram_SeqB2_body(uint8_t* h) { return pose(h, 4, Hologram_SeqB3); }
uint16_t Hologram_SeqB3_body(uint8_t* h) { return pose(h, 3, Hologram_SeqB4); }
uint16_t Hologram_SeqB4_body(uint8_t* h) { return last_pose(h, 0); }
uint16_t Hologram_SeqC1_body(uint8_t* h) { return pose(h, 3, Hologram_SeqC2); }
uint16_t Hologram_SeqC2_body(uint8_t* h) { return last_pose(h, 4); }
uint16_t Hologram_SeqD1_body(uint8_t* h) { return pose(h, 3, Hologram_SeqD2); }
uint16_t Hologram_SeqD2_body(uint8_t* h) { return last_pose(h, 0); }

// --- Volleys -----------------------------------------------------------------------------------------

uint16_t Hologram_VolleyA_body(uint8_t* h) { return pose(h, 6, Hologram_VolleyAFire); }
uint16_t Hologram_VolleyB_body(uint8_t* h) { return pose(h, 6, Hologram_VolleyBFire); }
uint16_t Hologram_VolleyC_body(uint8_t* h) { return pose(h, 5, Hologram_VolleyCFire); }
uint16_t Hologram_VolleyD_body(uint8_t* h) { return pose(h, 5, Hologram_VolleyDFire); }
uint16_t Hologram_VolleyAFire_body(uint8_t* h) { return fire_volley(h, {-442, 582, -392, 582}); }
uint16_t Hologram_VolleyBFire_body(uint8_t* h) { return fire_volley(h, {-536, 404, -486, 424}); }
uint16_t Hologram_VolleyCFire_body(uint8_t* h) { return fire_volley(h, {-684, 290, -654, 320}); }
uint16_t Hologram_VolleyDFire_body(uint8_t* h) { return fire_volley(h, {-808, 98, -779, 128}); }

// --- Pauses ------------------------------------------------------------------------------------------

uint16_t Hologram_PauseA_body(uint8_t* h) {
    Hologram_SetMode(0);
    return step_script(h, u16(h + kHoloPauseA));
}
uint16_t Hologram_PauseB_body(uint8_t* h) { return step_script(h, u16(h + kHoloPauseB)); }
uint16_t Hologram_PauseC_body(uint8_t* h) { return step_script(h, kPauseC); }
