// The bio creatures' base class: creation inside the arena (registered as
// the A4 camera's focus creature), movement that never leaves the arena,
// the per-frame routine that runs movement, animation, the timers and the
// state routine, and the frame selector over the four bio frame tables.
//
// The arena: x between +158 and +160, y between the ceiling line +164 and
// the floor line +162.  The ceiling is tested against the top of box A as
// the last frame left it (the creature's art hangs above its position),
// the floor against the position.
#include <algorithm>

#include "game/enemies/bio_frames.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/thornwild/a4_calls.h"
#include "game/thornwild/bio_creature_data.h"
#include "game/thornwild/bio_creature_routines.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

namespace {

// A timer word above 0 falls by the frame's steps, never below 0; answers
// the new value.
int16_t count_down(uint8_t* timer, int steps) {
    int16_t left = static_cast<int16_t>(s16(timer) - steps);
    if (left < 0) left = 0;
    put16(timer, static_cast<uint16_t>(left));
    return left;
}

// One step of the motion: the position by the speed, then the speed by the
// acceleration (word additions).
void move_step(uint8_t* obj) {
    put32(obj + kObjX, u32(obj + kObjX) + static_cast<uint32_t>(int32_t{s16(obj + kObjSpeedX)}));
    put32(obj + kObjY, u32(obj + kObjY) + static_cast<uint32_t>(int32_t{s16(obj + kObjSpeedY)}));
    put16(obj + kObjSpeedX, m68k::add16(u16(obj + kObjSpeedX), u16(obj + kObjAccelX)));
    put16(obj + kObjSpeedY, m68k::add16(u16(obj + kObjSpeedY), u16(obj + kObjAccelY)));
}

void put_pixels(uint8_t* position, int16_t px) { put32(position, static_cast<uint32_t>(int32_t{px} * 256)); }

}  // namespace

uint32_t BioCreature_Size_body() { return kBioCreatureBytes; }
void BioCreature_Stub_body() { BioCreature_Nop(); }
void BioCreature_Nop_body() {}

// The parent's create (with a placement of the position when none is
// given), still, always active, the arena's limits, and the creature is
// the focus of the A4 camera from now on.
void BioCreature_Init_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    {
        StackRecord scratch(kBioPlacementBytes);
        if (!placement) {
            placement = scratch.host();
            put16(placement + kBioPlacementX, static_cast<uint16_t>(x >> 8));
            put16(placement + kBioPlacementY, static_cast<uint16_t>(y >> 8));
            for (uint32_t word = 6; word < kBioPlacementBytes; word += 2) put16(placement + word, 0);
        }
        call_routine(parent_routine(kRomBioCreatureClass, kClassCreate), obj, x, y, placement);
    }
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) put16(obj + field, 0);
    zn::or16(obj + kObjKind, kBioKind);
    put16(obj + kBioArenaLeft, static_cast<uint16_t>(kBioArena[0]));
    put16(obj + kBioArenaRight, static_cast<uint16_t>(kBioArena[1]));
    put16(obj + kBioCeiling, static_cast<uint16_t>(kBioArena[3]));
    put16(obj + kBioFloor, static_cast<uint16_t>(kBioArena[2]));
    put16(obj + kBioFlash, 0);
    zn::store_addr32(kA4FocusCreature, obj);
    put16(obj + kBioModes, 0);
    put16(obj + kBioSpare166, 0);
    put32(obj + kBioSpare168, 0);
}

// One step (two in two-player step mode), then the arena: a limit passed
// puts the creature on it and stops it along that axis.
void BioCreature_Move_body(uint8_t* obj, int16_t steps) {
    move_step(obj);
    if (steps > 1) move_step(obj);

    keep_x_within(obj, s16(obj + kBioArenaLeft), s16(obj + kBioArenaRight));

    const int16_t yp = pixels(obj + kObjY);
    const uint8_t* box = obj + kObjBoxA;
    const int16_t top = (u16(obj + kBioModes) & kBioModePosition)
                            ? yp
                            : std::min(s16(box + kBoxTop), s16(box + kBoxBottom));
    const int16_t ceiling = s16(obj + kBioCeiling), floor = s16(obj + kBioFloor);
    if (top < ceiling)
        put_pixels(obj + kObjY, ceiling);
    else if (yp > floor)
        put_pixels(obj + kObjY, floor);
    else
        return;
    put16(obj + kObjSpeedY, 0);
    put16(obj + kObjAccelY, 0);
}

// Movement, animation, the countdowns and the state routine, then the
// boxes, the hurt timer and the flash.  Every countdown falls by the
// frame's steps and stops at 0; a state delay of 255 waits for the
// animation script to clear it.
void BioCreature_Update_body(uint8_t* obj) {
    const int steps = frame_steps();
    const uint32_t x0 = u32(obj + kObjX), y0 = u32(obj + kObjY);
    const auto state = [obj] { return u16(obj + kObjStateWord); };

    if (!(u16(obj + kObjKind) & kKindNoMotion) && (state() & kBioNoMoveBits) != kBioNoMoveBits)
        call_routine(class_routine(obj, kClassMotion), obj, int32_t{steps});
    if (!(state() & kStateNoAnim)) {
        const uint32_t dx = u32(obj + kObjX) - x0, dy = u32(obj + kObjY) - y0;
        if (Obj_StepAnimSpeed(obj, static_cast<int16_t>(steps), static_cast<int16_t>(dx & 0xFFFF),
                              static_cast<int16_t>(dy & 0xFFFF)))
            zn::or16(obj + kObjStateWord, kStateRedoBoxes);
    }
    if (!(state() & kStateFrozen)) {
        if (s16(obj + kObjCountdown) > 0) count_down(obj + kObjCountdown, steps);
        const int16_t delay = s16(obj + kObjStateDelay);
        if (delay > 0 && delay < kNoIndex) count_down(obj + kObjStateDelay, steps);
        if (s16(obj + kObjStateDelay) <= 0) {
            call_routine(u32(obj + kObjStateRoutine), obj);
            if (!(state() & kStateInPlay)) return;
        }
    }
    if (state() & kStateStopUpdate) return;
    if (u32(obj + kObjX) != x0 || u32(obj + kObjY) != y0) zn::or16(obj + kObjStateWord, kStateRedoBoxes);
    if (state() & kStateRedoBoxes) {
        Obj_UpdateBoxes(obj);
        zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateRedoBoxes));
    }
    if (s16(obj + kObjHitCooldown) > 0) count_down(obj + kObjHitCooldown, steps);
    if (s16(obj + kBioFlash) > 0 && count_down(obj + kBioFlash, steps) <= 0)
        zn::and16(obj + kObjKind, static_cast<uint16_t>(~kKindBlink));
}

void BioCreature_SetFrame_body(uint8_t* obj, int16_t frame) { select_bio_frame(obj, frame); }
