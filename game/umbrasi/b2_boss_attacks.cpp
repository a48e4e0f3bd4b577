// The B2 boss's fight: a fixed cycle of ten choices (boulders lifted and
// thrown at the target's column, Tuskette runners, exposures of its body),
// the dash along its perch when the target stands on it or after a hit,
// the hits that land only while a hit window is open, and the defeat that
// sets the stage's exit timer.
#include <cstdlib>

#include "game/enemies/debris_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/segments.h"
#include "game/umbrasi/boulder_data.h"
#include "game/umbrasi/boulder_routines.h"
#include "game/umbrasi/tuskette_routines.h"
#include "runtime/mem_helpers.h"

using namespace boulder;
using namespace kit;

namespace {

// The facing lives in a bit of the sprite flags and is set only by StateChoose. Callers negate a
// speed through toward_facing, so a positive constant always means forward.
bool boss_facing_left(const uint8_t* boss) { return zn::load8(boss + kObjSpriteFlags) & kBossFacingLeft; }
int16_t toward_facing(const uint8_t* boss, int16_t speed) { return boss_facing_left(boss) ? static_cast<int16_t>(-speed) : speed; }

// Adds the body to the enemy-body hit list and keeps the node. The frame count is then counted
// down by UmbrasiB2Boss_FrameStep, which removes the node when it reaches 0. Hits land only while
// that node is listed.
void open_window(uint8_t* boss, uint8_t frames) {
    zn::store_addr32(boss + kObjBodyNode, Coll_HitListAdd(boss, g_HitListEnemyBody.host()));
    zn::store8(boss + kBossWindow, frames);
}

// Ends the window at once, doing what FrameStep does when the count runs out.
void close_window(uint8_t* boss) {
    Coll_HitListRemove(zn::load_ptr(boss + kObjBodyNode), g_HitListEnemyBody.host());
    zn::store32(boss + kObjBodyNode, 0);
    zn::store8(boss + kBossWindow, 0);
}

// A runner starts at the boss's x, kRunnerRise above its y, both in the object's 8-bit fraction
// units.
void runner(uint8_t* boss, int16_t kind) { Tuskette_Spawn(s32(boss + kObjX), s32(boss + kObjY) - kRunnerRise, kind); }

// The x distance from home in 1/256 pixels: the start word is pixels and is shifted up by 8 to
// match. For example, a start of 100 px (25600) and an x of 25000 gives 600.
int32_t from_home(const uint8_t* boss) { return std::abs((int32_t{s16(boss + kObjStartX)} << 8) - s32(boss + kObjX)); }

}  // namespace

// --- The choice and the cycle ---------------------------------------------------------------------

// Faces the nearest player; a target riding the upper segment starts a
// dash at any moment, without moving the cycle on.  The counter is not set
// at create: the object slot's byte decides the first choice.
uint16_t UmbrasiB2Boss_StateChoose_body(uint8_t* boss) {
    // The nearest player is the target; it is stored so the lift can aim at it later.
    uint8_t* p = Player_Nearest(boss);
    zn::store_addr32(boss + kBossTarget, p);
    const bool left = s32(p + kObjX) < s32(boss + kObjX);
    if (left)
        zn::or8(boss + kObjSpriteFlags, kBossFacingLeft);
    else
        zn::and8(boss + kObjSpriteFlags, static_cast<uint8_t>(~kBossFacingLeft));
    zn::store8(boss + kObjAttackA, left ? kAttackLeft : kAttackRight);
    // No upper segment (0) matches nothing, not a target in the air.
    if (rides_place(p, zn::load32(boss + kBossUpperSeg))) return next_state(boss, UmbrasiB2Boss_StateDashPrep);
    // The facing and the dash test above run every frame, but a new choice waits for the countdown
    // to reach 0.
    if (zn::load16(boss + kObjCountdown) != 0) return keep_state(boss);

    // The counter steps and wraps to 0. With ten choices, 9 becomes 0 and any slot byte above 9
    // also wraps to 0. So 0 and 4 expose the body, 2, 5 and 7 send runners, and the other five
    // lift.
    uint8_t counter = static_cast<uint8_t>(zn::load8(boss + kBossCycle) + 1);
    if (counter > kCycleLength - 1) counter = 0;
    zn::store8(boss + kBossCycle, counter);
    switch (counter) {
    case 0:
    case 4: return next_state(boss, UmbrasiB2Boss_StateExpose);
    // The third argument of next_state is the delay before that state runs.
    case 2: return next_state(boss, UmbrasiB2Boss_StateRunnerLeft, kRunnerWait);
    case 5: return next_state(boss, UmbrasiB2Boss_StateRunnerRight, kRunnerWait);
    case 7: return next_state(boss, UmbrasiB2Boss_StateRunners, kRunnerWait);
    default: return next_state(boss, UmbrasiB2Boss_StateLift);
    }
}

uint16_t UmbrasiB2Boss_StateExpose_body(uint8_t* boss) {
    // The window and the countdown start together. The body can be hit for kExposeWindow frames,
    // and the next choice waits kExposeFrames.
    open_window(boss, kExposeWindow);
    zn::store16(boss + kObjCountdown, kExposeFrames);
    return next_state(boss, UmbrasiB2Boss_StateExposed);
}

uint16_t UmbrasiB2Boss_StateExposed_body(uint8_t* boss) {
    if (zn::load16(boss + kObjCountdown) != 0) return keep_state(boss);
    return next_state(boss, UmbrasiB2Boss_StateChoose);
}

// A held boulder at the boss, the target's column from home; the lift
// animation's end wakes the throw.
uint16_t UmbrasiB2Boss_StateLift_body(uint8_t* boss) {
    uint8_t* b = Boulder_Spawn(s32(boss + kObjX), s32(boss + kObjY), kKindHeld);
    // With no boulder to be had, the boss chooses again, keeping its target and countdown.
    if (!b) return next_state(boss, UmbrasiB2Boss_StateChoose);
    const uint8_t* p = zn::load_ptr(boss + kBossTarget);
    // The target's pixel offset from home, plus kColumnCentre, is shifted right arithmetically, so
    // offsets left of home give negative columns. The byte is read back signed in StateThrow.
    const int32_t column = ((s32(p + kObjX) >> 8) - s16(boss + kObjStartX) + kColumnCentre) >> kColumnShift;
    put8(boss + kBossColumn, column);
    Obj_SetAnim(boss, zn::host(kRomBossLift));
    Obj_AttachTo(boss, b);
    return next_state(boss, UmbrasiB2Boss_StateThrow, kNoIndex);
}

// The throw by the target's column: a target in the boss's own column gets
// the boulder thrown down hard, a neighbouring column a lob, farther ones
// rising throws; outside the table the facing decides and a negative
// column negates the x speed once more.
uint16_t UmbrasiB2Boss_StateThrow_body(uint8_t* boss) {
    const uint8_t child = zn::load8(boss + kObjFirstChild);
    // Without an attached child the throw is skipped, and so is the after-throw countdown.
    if (child != kNoIndex) {
        uint8_t* c = object_at(child);
        show_frame(boss, kThrowFrame);
        sound(kThrowSong);
        Obj_Detach(c);
        // The facing throw is the default; the table below replaces it only for columns within
        // kThrowLowest..kThrowHighest.
        put16(c + kObjSpeedX, toward_facing(boss, kFacingThrow.vx));
        put16(c + kObjSpeedY, kFacingThrow.vy);
        put16(c + kObjAccelY, kFacingThrow.gravity);
        const int g = s8(boss + kBossColumn);
        if (g >= kThrowLowest && g <= kThrowHighest) {
            // The column's magnitude, capped at kThrowHighest, picks the entry, so columns -2 and
            // 2 share one.
            const Throw& t = kThrows[std::min(std::abs(g), kThrowHighest)];
            put16(c + kObjSpeedX, t.vx);
            put16(c + kObjSpeedY, t.vy);
            put16(c + kObjAccelY, t.gravity);
        }
        put16(c + kObjLimitX, std::abs(s16(c + kObjLimitX)));
        put16(c + kObjLimitY, std::abs(s16(c + kObjLimitY)));
        // This negation also applies to the facing default. A boss facing left with a target far
        // off to the left gets the facing's -vx turned back to +vx.
        if (g < 0) put16(c + kObjSpeedX, -s16(c + kObjSpeedX));
        Obj_SetAnim(boss, zn::host(kRomBossIdle));
        // The next choice waits kAfterThrow frames once a boulder has been thrown.
        zn::store16(boss + kObjCountdown, kAfterThrow);
    }
    return next_state(boss, UmbrasiB2Boss_StateChoose);
}

uint16_t UmbrasiB2Boss_StateRunnerLeft_body(uint8_t* boss) {
    runner(boss, kRunnerLeftKind);
    zn::store16(boss + kObjCountdown, kRunnerFrames);
    return next_state(boss, UmbrasiB2Boss_StateChoose);
}

uint16_t UmbrasiB2Boss_StateRunnerRight_body(uint8_t* boss) {
    runner(boss, kRunnerRightKind);
    zn::store16(boss + kObjCountdown, kRunnerFrames);
    return next_state(boss, UmbrasiB2Boss_StateChoose);
}

// Both runners: the left one now, then the right one after kRunnerWait. The right state then sets
// the countdown.
uint16_t UmbrasiB2Boss_StateRunners_body(uint8_t* boss) {
    runner(boss, kRunnerLeftKind);
    return next_state(boss, UmbrasiB2Boss_StateRunnerRight, kRunnerWait);
}

// --- The dash --------------------------------------------------------------------------------------

uint16_t UmbrasiB2Boss_StateDashPrep_body(uint8_t* boss) {
    // The body is open to hits for the whole dash, for kDashWindow frames, with the dash starting
    // kDashPrepWait frames later.
    open_window(boss, kDashWindow);
    return next_state(boss, UmbrasiB2Boss_StateDash, kDashPrepWait);
}

uint16_t UmbrasiB2Boss_StateDash_body(uint8_t* boss) {
    // The script is cleared before a fixed frame is shown.
    zn::store32(boss + kObjScript, 0);
    show_frame(boss, kDashFrame);
    put16(boss + kObjSpeedX, toward_facing(boss, kDashSpeed));
    put16(boss + kObjAccelX, toward_facing(boss, kDashAccel));
    put16(boss + kObjMaxSpeedX, kDashLimit);
    sound(kDashSong);
    return next_state(boss, UmbrasiB2Boss_StateDashOut);
}

uint16_t UmbrasiB2Boss_StateDashOut_body(uint8_t* boss) {
    // The dash runs until the boss is more than kDashReach (1/256 px) from home, in either
    // direction.
    if (from_home(boss) <= kDashReach) return keep_state(boss);
    zn::store16(boss + kObjAccelX, 0);
    // A short kick backward for kDashBackFrames.
    put16(boss + kObjSpeedX, toward_facing(boss, static_cast<int16_t>(-kDashBack)));
    return next_state(boss, UmbrasiB2Boss_StateDashStop, kDashBackFrames);
}

uint16_t UmbrasiB2Boss_StateDashStop_body(uint8_t* boss) {
    zn::store16(boss + kObjAccelX, 0);
    zn::store16(boss + kObjSpeedX, 0);
    Obj_SetAnim(boss, zn::host(kRomBossIdle));
    return next_state(boss, UmbrasiB2Boss_StateReturn, kDashStopFrames);
}

uint16_t UmbrasiB2Boss_StateReturn_body(uint8_t* boss) {
    // Back against the facing, which nothing changes during the dash, so it heads home.
    put16(boss + kObjSpeedX, toward_facing(boss, static_cast<int16_t>(-kReturnSpeed)));
    put16(boss + kObjMaxSpeedX, kReturnSpeed);
    return next_state(boss, UmbrasiB2Boss_StateReturning);
}

uint16_t UmbrasiB2Boss_StateReturning_body(uint8_t* boss) {
    // The boss stops once it is closer than one frame's speed, so it cannot overshoot. For
    // example, 0x100 away at speed 0x180 stops here, and StateHome then snaps x exactly.
    if (from_home(boss) >= std::abs(s16(boss + kObjSpeedX))) return keep_state(boss);
    zn::store16(boss + kObjAccelX, 0);
    zn::store16(boss + kObjSpeedX, 0);
    return next_state(boss, UmbrasiB2Boss_StateHome);
}

uint16_t UmbrasiB2Boss_StateHome_body(uint8_t* boss) {
    put32(boss + kObjX, int32_t{s16(boss + kObjStartX)} << 8);
    zn::store16(boss + kObjCountdown, kHomeWait);
    return next_state(boss, UmbrasiB2Boss_StateChoose);
}

// --- Hits and defeat -------------------------------------------------------------------------------

void UmbrasiB2Boss_Hurt_body(uint8_t* boss, uint8_t* attacker, int8_t kind, int8_t damage, int16_t a, int16_t b) {
    // The parent applies the damage first; a negative result is raised to 0, so 0 means defeat.
    call_routine(parent_routine(kRomBossClass, kClassTakeDamage), boss, attacker, kind, damage, a, b);
    if (s16(boss + kObjHealth) < 0) zn::store16(boss + kObjHealth, 0);
    if (s16(boss + kObjHealth) > 0) {
        zn::store16(boss + kObjHitCooldown, kHurtFrames);
        const uint8_t k = static_cast<uint8_t>(kind);
        if (k >= kSpecialFirst && k <= kSpecialLast) {
            set_state(boss, UmbrasiB2Boss_StateHitSpecial);
        } else {
            // This kind bit stays set until FrameStep sees the hit cooldown at 0.
            zn::or16(boss + kObjKind, kBossHitKind);
            set_state(boss, UmbrasiB2Boss_StateHit);
        }
        return;
    }
    zn::store16(boss + kObjHitCooldown, kDefeatHurt);
    set_state(boss, UmbrasiB2Boss_StateDefeat);
}

uint16_t UmbrasiB2Boss_StateHitSpecial_body(uint8_t* boss) {
    sound(kSpecialSong);
    close_window(boss);
    zn::store16(boss + kObjCountdown, kFlashFrames);
    return next_state(boss, UmbrasiB2Boss_StateFlash);
}

uint16_t UmbrasiB2Boss_StateFlash_body(uint8_t* boss) {
    const bool done = s16(boss + kObjCountdown) <= 0;
    // While counting, bit 1 of the frame counter switches the palette every two frames. Once done,
    // it is forced bright so the flash ends on the bright palette.
    const uint8_t palette = done || (zn::load32(g_FrameCounter) & 2) ? kFlashBright : kFlashDim;
    zn::store8(boss + kObjSpriteFlags, (zn::load8(boss + kObjSpriteFlags) & ~3) | palette);
    if (!done) return keep_state(boss);
    // The flash leads straight into the dash, skipping DashPrep, so no hit window is reopened.
    return next_state(boss, UmbrasiB2Boss_StateDash);
}

uint16_t UmbrasiB2Boss_StateHit_body(uint8_t* boss) {
    close_window(boss);
    sound(kHitSong);
    // The window is shut at once, and the dash follows kHitWait frames later.
    return next_state(boss, UmbrasiB2Boss_StateDash, kHitWait);
}

uint16_t UmbrasiB2Boss_StateDefeat_body(uint8_t* boss) {
    // The exit timer set here ends the stage; the burst of debris marks the defeat.
    zn::store16(g_SceneExitTimer, kDefeatExit);
    Debris_BurstC(boss);
    return 0;
}
