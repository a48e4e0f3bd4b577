// BossLeaper and BossCore, the second and third forms of the Thornwild A4
// boss.  The leaper starts with a high leap in which it can neither hurt
// nor be hurt, lands where it was made into both hit lists with its
// fighting colours, and then faces the nearest player, fires gauss shots
// and rests from its list; its defeat releases the core at its place.  The
// core only sets itself up and starts its list ten frames later: what it
// does is its list's and its parent's; its defeat releases the bio gunner.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "game/enemies/effects_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/a4_calls.h"
#include "game/thornwild/a4_forms_data.h"
#include "game/thornwild/a4_forms_routines.h"
#include "game/thornwild/bio_gunner_data.h"
#include "game/thornwild/bio_gunner_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"

using namespace kit;
using namespace thornwild;
using namespace a4_forms;

namespace {

// One stage of the leap's arc: once the y speed is above the stage's
// mark, its frame and the next stage.
uint16_t leap_stage(uint8_t* leaper, const LeapStage& stage, uint16_t (*then)(uint8_t*)) {
    if (s16(leaper + kObjSpeedY) <= stage.above) return keep_state(leaper);
    show_frame(leaper, stage.frame);
    return next_state(leaper, then);
}

// The second and third forms' common set-up: the arena's left, right,
// upper and lower limits into their fields, four points of health through
// the shared record, and the form's list with its first state (also its
// default state).
template <class Routine>
void set_up_form(uint8_t* form, const std::array<uint32_t, 4>& fields, const int16_t (&arena)[4], uint32_t cursor,
                 uint32_t list, Routine start) {
    put16(form + fields[0], arena[0]);
    put16(form + fields[1], arena[1]);
    put16(form + fields[2], arena[3]);
    put16(form + fields[3], arena[2]);
    take_shared_health(form, kFormHealth);
    Obj_StartScript(form + cursor, zn::host(list));
    zn::store_fn32(form + kObjNormalRoutine, start);
    zn::store_fn32(form + kObjStateRoutine, start);
}

}  // namespace

// --- BossLeaper -------------------------------------------------------------------------------

uint32_t BossLeaper_Size_body() { return kLeaperBytes; }
void BossLeaper_Stub_body() { BossHulk_Nop(); }

// Four points of health through the shared record, in neither hit list
// until it lands, its song, and the camera's focus from now on.
void BossLeaper_Init_body(uint8_t* leaper, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomLeaperClass, kClassCreate), leaper, x, y, placement);
    put32(leaper + kObjFrameTable, kRomLeaperFrames);
    put8(leaper + kObjSpriteFlags, (u8(leaper + kObjSpriteFlags) & ~2u) | 1u);
    set_up_form(leaper, {kLeaperArenaLeft, kLeaperArenaRight, kLeaperCeiling, kLeaperFloor}, kLeaperArena,
                kLeaperCursor, kRomLeaperList, BossLeaper_Start);
    for (uint16_t bits : kLeaperKind) zn::or16(leaper + kObjKind, bits);
    stop_motion(leaper);
    put16(leaper + kLeaperSpare, 0);
    Obj_SetAnim(leaper, zn::host(kRomLeaperAnim));
    Obj_UpdateBoxes(leaper);
    sound(kLeaperSong);
    zn::store_addr32(kA4FocusCreature, leaper);
}

// One step (two in two-step frames), the side limits, then the top of box
// A (the higher of its two edges, so a flipped frame counts by its real
// top) below the ceiling, else the position above the floor.
void BossLeaper_Move_body(uint8_t* leaper, int16_t steps) {
    motion_step(leaper);
    if (steps > 1) motion_step(leaper);
    keep_x_within(leaper, s16(leaper + kLeaperArenaLeft), s16(leaper + kLeaperArenaRight));
    const int16_t top_edge = s16(leaper + kObjBoxA + kBoxTop), bottom_edge = s16(leaper + kObjBoxA + kBoxBottom);
    const int16_t ceiling = s16(leaper + kLeaperCeiling), floor = s16(leaper + kLeaperFloor);
    if (std::min(top_edge, bottom_edge) < ceiling) {
        put32(leaper + kObjY, (ceiling + std::abs(bottom_edge - top_edge)) * 256);
        put16(leaper + kObjSpeedY, 0);
    } else if (pixels(leaper + kObjY) > floor) {
        put32(leaper + kObjY, int32_t{floor} * 256);
        put16(leaper + kObjSpeedY, 0);
        put16(leaper + kObjAccelY, 0);
    }
}

// The third form at its place, at home at (138, 320); the leaper's own end
// through its class.
uint32_t BossLeaper_Defeat_body(uint8_t* leaper) {
    if (uint8_t* core = release_next_form(leaper, kRomCoreClass)) BossCore_SetHome(core, kCoreHomeX, kCoreHomeY);
    sound(kLeaperDefeatSound);
    return call_slot(leaper, kClassExpire);
}

uint16_t BossLeaper_Start_body(uint8_t* leaper) { return next_state(leaper, BossLeaper_Leap); }

uint16_t BossLeaper_Leap_body(uint8_t* leaper) {
    put32(leaper + kObjScript, 0);
    show_frame(leaper, kLeapFrame);
    put16(leaper + kObjSpeedX, facing_left(leaper) ? -kLeapSpeedX : kLeapSpeedX);
    put16(leaper + kObjSpeedY, kLeapSpeedY);
    put16(leaper + kObjAccelY, kLeapGravity);
    return next_state(leaper, BossLeaper_Airborne1);
}

uint16_t BossLeaper_Airborne1_body(uint8_t* leaper) { return leap_stage(leaper, kLeapStages[0], BossLeaper_Airborne2); }
uint16_t BossLeaper_Airborne2_body(uint8_t* leaper) { return leap_stage(leaper, kLeapStages[1], BossLeaper_Airborne3); }
uint16_t BossLeaper_Airborne3_body(uint8_t* leaper) { return leap_stage(leaper, kLeapStages[2], BossLeaper_Airborne4); }
uint16_t BossLeaper_Airborne4_body(uint8_t* leaper) { return leap_stage(leaper, kLeapStages[3], BossLeaper_Descend); }

// Falls until it is back at the height it was made at.
uint16_t BossLeaper_Descend_body(uint8_t* leaper) {
    if (s32(leaper + kObjY) < int32_t{s16(leaper + kObjStartY)} * 256) return keep_state(leaper);
    show_frame(leaper, kLeapFrame);
    return next_state(leaper, BossLeaper_Land);
}

// Still at its start height, into both hit lists, in its fighting colours.
void BossLeaper_Land_body(uint8_t* leaper) {
    show_frame(leaper, kLandFrame);
    stop_motion(leaper);
    put32(leaper + kObjY, int32_t{s16(leaper + kObjStartY)} * 256);
    join_enemy_hit_lists(leaper);
    load_line3_colours(kRomLeaperColours);
    next_listed_state(leaper, kLeaperCursor, kLandWait);
}

void BossLeaper_FaceNearest_body(uint8_t* leaper) {
    const uint8_t* player = Player_Nearest(leaper);
    stop_motion(leaper);
    face_toward(leaper, player);
    next_listed_state(leaper, kLeaperCursor);
}

uint16_t BossLeaper_AimBegin_body(uint8_t* leaper) {
    Obj_SetAnim(leaper, zn::host(kRomLeaperAimAnim));
    return next_state(leaper, BossLeaper_Fire, kUntilAnimEnds);
}

// A gauss shot from its mouth, 35 px to its facing side and 30 px up,
// held there through its muzzle frames, then away at 30 px a frame.
void BossLeaper_Fire_body(uint8_t* leaper) {
    show_frame(leaper, kFireFrame);
    const bool left = facing_left(leaper);
    const auto dx = static_cast<int16_t>(left ? -kMuzzleX : kMuzzleX);
    const uint16_t flags = kShotFlags | (left ? kShotFlipX : 0) |
                           ((u8(leaper + kObjSpriteFlags) & kSpriteDrawKey) ? kShotFront : 0);
    Gauss_Fire(dx * 256, kShotSpeedY, leaper, dx, kMuzzleY, flags);
    sound(kLeaperShotSound);
    next_listed_state(leaper, kLeaperCursor, kFireWait);
}

void BossLeaper_Rest30_body(uint8_t* leaper) {
    show_frame(leaper, kFireFrame);
    next_listed_state(leaper, kLeaperCursor, kRestWait);
}

// --- BossCore ---------------------------------------------------------------------------------

uint32_t BossCore_Size_body() { return kCoreBytes; }

// Four points of health through the shared record, its arena, at home
// where it was made, frame 4, its song and the camera's focus.
void BossCore_Init_body(uint8_t* core, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomCoreClass, kClassCreate), core, x, y, placement);
    BossHulk_Nop();
    zn::or8(core + kObjSpriteFlags, kCorePalette);
    set_up_form(core, {kCoreArenaLeft, kCoreArenaRight, kCoreHighest, kCoreLowest}, kCoreArena, kCoreCursor,
                kRomCoreList, BossCore_Start);
    zn::or16(core + kObjKind, kCoreKind);
    put16(core + kCoreHomeXField, x >> 8);
    put16(core + kCoreHomeYField, y >> 8);
    show_frame(core, kCoreFrame);
    Obj_UpdateBoxes(core);
    sound(kCoreSong);
    zn::store_addr32(kA4FocusCreature, core);
}

// The bio gunner at its place, at home at (398, 320); the core's own end
// through its class.
uint32_t BossCore_Defeat_body(uint8_t* core) {
    if (uint8_t* gunner = release_next_form(core, bio_gunner::kRomGunnerClass))
        BioGunner_SetHome(gunner, kGunnerHomeX, kGunnerHomeY);
    return call_slot(core, kClassExpire);
}

void BossCore_SetHome_body(uint8_t* core, int16_t x, int16_t y) {
    put16(core + kCoreHomeXField, x);
    put16(core + kCoreHomeYField, y);
}

// The list's first state ten frames on (without a list, this state again).
void BossCore_Start_body(uint8_t* core) { first_listed_state(core, kCoreCursor, kCoreStartWait); }
