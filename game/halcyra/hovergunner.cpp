// The HoverGunner: a flying gunner of B1 that keeps a home point inside a
// box around its placement, hovers there with the wobble it shares with
// the FarZealant, takes position 100 px beside and 60 px above the nearest
// player and fires gauss volleys, level or slanting down.  A hit knocks it
// away in one of four directions; it drifts back to the height it was made
// at, or bursts into debris once its health is gone.
#include <cstdlib>

#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/halcyra/halcyra_b1_enemies_data.h"
#include "game/halcyra/halcyra_b1_enemies_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/m68k_ops.h"

using namespace halcyra;
using namespace kit;

namespace {

// The wobble cursor one entry on, back to the table's start at its end.
void next_wobble(uint8_t* g) {
    uint32_t reader = zn::load32(g + kHgWobble) + kWobbleEntryBytes;
    if (s16(zn::host(reader)) >= kWobbleEnd) reader = kRomWobbleTable;
    zn::store32(g + kHgWobble, reader);
}

void add_speeds(uint8_t* g) {
    put32(g + kHgHomeX, s32(g + kHgHomeX) + s16(g + kObjSpeedX));
    put32(g + kHgHomeY, s32(g + kHgHomeY) + s16(g + kObjSpeedY));
}

void stop_all(uint8_t* g) { stop_motion(g); }

// Facing the player: left when its x is less than the gunner's.
void face_player(uint8_t* g, const uint8_t* player) { set_facing_left(g, s32(player + kObjX) < s32(g + kObjX)); }

HgMuzzle muzzle_of(const uint8_t* g) {
    const uint32_t pose = zn::load32(g + kObjScript);
    if (pose == kRomHoverSlantPose) return kHgSlantMuzzle;
    // The level pose's muzzle, also for any other animation (the cartridge
    // names none for them).
    return kHgLevelMuzzle;
}

bool same_sign(int16_t a, int16_t b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

}  // namespace

uint32_t HoverGunner_Size_body() { return kHoverGunnerBytes; }
void HoverGunner_Nop1_body(uint8_t*) {}
void HoverGunner_Nop2_body() {}

void HoverGunner_Create_body(uint8_t* g, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomHoverGunner, kClassCreate), g, x, y, placement);
    const int16_t px = placement_word(placement, kPlaceX), py = placement_word(placement, kPlaceY);
    put32(g + kHgHomeX, int32_t{px} * 256);
    put32(g + kHgHomeY, int32_t{py} * 256);
    put32(g + kObjX, s32(g + kHgHomeX));
    put32(g + kObjY, s32(g + kHgHomeY));
    zn::store32(g + kHgParams, kRomHoverParams);
    put16(g + kObjHealth, zn::load8(zn::host(kRomHoverParams + kParamHealth)));
    zn::store32(g + kObjFrameTable, kRomHoverGunnerFrames);
    zn::store8(g + kObjSpriteFlags, (zn::load8(g + kObjSpriteFlags) & ~0x02) | 0x01);
    Obj_StartScript(g + kHgCursor, zn::host(kRomHoverFirstList));
    first_listed_state(g, kHgCursor, 0);
    zn::or16(g + kObjKind, kHgKind);
    copy_player_priority(g + kObjSpriteFlags);
    stop_all(g);
    Obj_SetAnim(g, zn::host(kRomHoverAnim));
    zn::store32(g + kHgWobble, kRomWobbleTable);
    const int16_t reach = static_cast<int16_t>(std::abs(placement_word_or(placement, kPlaceWord6, kHgDefaultReach)));
    put16(g + kHgLeft, px - reach);
    put16(g + kHgRight, px + reach);
    put16(g + kHgLowest, py);
    put16(g + kHgHighest, py - std::abs(placement_word_or(placement, kPlaceWord8, kHgDefaultRise)));
    put16(g + kHgHoverTime, placement_word_or(placement, kPlaceWord10, kHgDefaultHover));
    put16(g + kHgShots, placement_word_or(placement, kPlaceWord12, kHgDefaultShots));
    put16(g + kHgInterval, placement_word_or(placement, kPlaceWord14, kHgDefaultInterval));
}

// The home point moves by its speeds once per engine step (the wobble
// moving on for each further step), stays inside its box, and the drawn
// place is the home point plus one wobble entry.
void HoverGunner_Move_body(uint8_t* g, int16_t steps) {
    add_speeds(g);
    for (int16_t i = 1; i < steps; ++i) {
        next_wobble(g);
        add_speeds(g);
    }
    const int16_t hx = pixels(g + kHgHomeX), hy = pixels(g + kHgHomeY);
    if (hx < s16(g + kHgLeft) || hx > s16(g + kHgRight)) {
        put32(g + kHgHomeX, int32_t{hx < s16(g + kHgLeft) ? s16(g + kHgLeft) : s16(g + kHgRight)} * 256);
        stop_motion_x(g);
    }
    if (hy < s16(g + kHgHighest) || hy > s16(g + kHgLowest)) {
        put32(g + kHgHomeY, int32_t{hy < s16(g + kHgHighest) ? s16(g + kHgHighest) : s16(g + kHgLowest)} * 256);
        zn::store16(g + kObjSpeedY, 0);
        zn::store16(g + kObjAccelY, 0);
    }
    const uint8_t* entry = zn::host(zn::load32(g + kHgWobble));
    put32(g + kObjX, s32(g + kHgHomeX) + s16(entry));
    put32(g + kObjY, s32(g + kHgHomeY) + s16(entry + 2));
    next_wobble(g);
}

// Hits: kinds 13-15 expire it at once, the others knock it (its class
// routine +110, with the kind as the direction).
void HoverGunner_Struck_body(uint8_t* g, uint8_t value, uint8_t kind) {
    if (kind >= kHgExpireFirst && kind <= kHgExpireLast) {
        call_slot(g, kClassExpire);
        return;
    }
    call_routine(class_routine(g, kHgSlotKnock), g, uint32_t{value}, uint32_t{kind});
}

void HoverGunner_Knock_body(uint8_t* g, uint8_t, uint8_t direction) {
    if (zn::load32(g + kObjHealthRoutine) == 0) zn::store32(g + kObjHealthRoutine, zn::load32(g + kObjStateRoutine));
    next_state(g, HoverGunner_KnockStart);
    switch (direction) {
    case kHgKnockLeft: put16(g + kObjSpeedX, -kHgKnockSpeed); break;
    case kHgKnockRight: put16(g + kObjSpeedX, kHgKnockSpeed); break;
    case kHgKnockDown: put16(g + kObjSpeedY, kHgKnockSpeed); break;
    case kHgKnockUp: put16(g + kObjSpeedY, -kHgKnockSpeed); break;
    default: break;
    }
    if (s16(g + kObjSpeedX) > 0) put16(g + kObjAccelX, -kHgKnockBrake);
    if (s16(g + kObjSpeedX) < 0) put16(g + kObjAccelX, kHgKnockBrake);
    if (s16(g + kObjSpeedY) > 0) put16(g + kObjAccelY, -kHgKnockBrake);
    if (s16(g + kObjSpeedY) < 0) put16(g + kObjAccelY, kHgKnockBrake);
}

uint16_t HoverGunner_KnockStart_body(uint8_t* g) {
    zn::store8(g + kHgKnockCount, kHgKnockFrames);
    return next_state(g, HoverGunner_KnockSlide);
}

uint16_t HoverGunner_KnockSlide_body(uint8_t* g) {
    const uint8_t t = zn::load8(g + kHgKnockCount);
    const bool over = t < kHgKnockLate && (t == 0 || same_sign(s16(g + kObjSpeedX), s16(g + kObjAccelX)) ||
                                           same_sign(s16(g + kObjSpeedY), s16(g + kObjAccelY)));
    if (over) {
        if (s16(g + kObjHealth) <= 0) {
            sound(kHgBurstSound);
            Debris_Burst1(g);
            return 0;
        }
        zn::store16(g + kObjAccelX, 0);
        zn::store16(g + kObjAccelY, 0);
        zn::and16(g + kObjStateWord, static_cast<uint16_t>(~kStateKnocked));
        return next_state(g, HoverGunner_Return);
    }
    const int step = frame_steps();
    zn::store8(g + kHgKnockCount, static_cast<uint8_t>(t > step ? t - step : 0));
    return keep_state(g);
}

// Back to the height it was made at, 1.5 px a step, then re-homed there.
uint16_t HoverGunner_Return_body(uint8_t* g) {
    const int16_t hy = pixels(g + kHgHomeY), c = s16(g + kObjStartY);
    if (std::abs(hy - c) >= kHgReturnNear) {
        put16(g + kObjSpeedY, hy < c ? kHgReturnSpeed : -kHgReturnSpeed);
        return frame_changed(g);
    }
    put32(g + kHgHomeY, int32_t{c} * 256);
    stop_all(g);
    call_slot(g, kHgSlotRehome);
    return frame_changed(g);
}

void HoverGunner_Rehome_body(uint8_t* g) {
    call_routine(parent_routine(kRomHoverGunner, kHgSlotRehome), g);
    put32(g + kHgHomeX, s32(g + kObjX));
    put32(g + kHgHomeY, s32(g + kObjY));
}

uint16_t HoverGunner_StartLoop_body(uint8_t* g) {
    Obj_StartScript(g + kHgCursor, zn::host(kRomHoverLoopList));
    first_listed_state(g, kHgCursor, 0);
    return 0;
}

uint16_t HoverGunner_FaceNext_body(uint8_t* g) {
    const uint8_t* player = Player_Nearest(g);
    const bool ahead = facing_left(g) ? s32(player + kObjX) < s32(g + kObjX) : s32(player + kObjX) > s32(g + kObjX);
    if (!ahead) face_player(g, player);
    next_listed_state(g, kHgCursor, kHgFaceDelay);
    return 0;
}

uint16_t HoverGunner_HoverStart_body(uint8_t* g) {
    put16(g + kObjCountdown, s16(g + kHgHoverTime));
    return next_state(g, HoverGunner_Hover);
}

// 100 px beside the nearest player on its own side (the other side when
// the box ends before it and the other side fits) and 60 px above it,
// closing 1/32 of the distance a step.
uint16_t HoverGunner_Hover_body(uint8_t* g) {
    if (s16(g + kObjCountdown) <= 0) {
        stop_all(g);
        next_listed_state(g, kHgCursor, 0);
        return 0;
    }
    const int16_t hx = pixels(g + kHgHomeX), hy = pixels(g + kHgHomeY);
    const uint8_t* player = Player_Nearest(g);
    const int16_t px = pixels(player + kObjX), py = pixels(player + kObjY);
    const int16_t left = s16(g + kHgLeft), right = s16(g + kHgRight);
    const int32_t before = px - kHgBeside, after = px + kHgBeside;
    int32_t tx;
    if (hx < px)
        tx = (before < left && after <= right) ? after : before;
    else
        tx = (after > right && before >= left) ? before : after;
    const int32_t d = tx - hx;
    if (std::abs(d) > kHgTurn) face_player(g, player);
    put16(g + kObjSpeedX, (d << 8) >> kHgCloseShift);
    put16(g + kObjSpeedY, (((py - kHgAbove) - hy) << 8) >> kHgCloseShift);
    return keep_state(g);
}

uint16_t HoverGunner_AimLevel_body(uint8_t* g) {
    Obj_SetAnimIfNew(g, zn::host(kRomHoverLevelPose));
    next_listed_state(g, kHgCursor, 0);
    return 0;
}

uint16_t HoverGunner_AimSlant_body(uint8_t* g) {
    Obj_SetAnimIfNew(g, zn::host(kRomHoverSlantPose));
    next_listed_state(g, kHgCursor, 0);
    return 0;
}

uint16_t HoverGunner_ShootStart_body(uint8_t* g) {
    put16(g + kHgShotsLeft, s16(g + kHgShots));
    return next_state(g, HoverGunner_Fire);
}

uint16_t HoverGunner_Fire_body(uint8_t* g) {
    for (;;) {
        const HgMuzzle m = muzzle_of(g);
        const bool left = facing_left(g);
        uint16_t flags = m.flags;
        if (zn::load8(g + kObjSpriteFlags) & kSpriteDrawKey) flags |= kBulletInFront;
        Gauss_Fire(s32(g + kObjX) + m.dx * 256, s32(g + kObjY) + m.dy * 256, g, left ? -m.dx : m.dx, m.dy,
                   flags | (left ? kBulletMirrored : 0) | kHgBulletLow);
        if (zn::load16(g + kHgShotsLeft) > 0) put16(g + kHgShotsLeft, zn::load16(g + kHgShotsLeft) - 1);
        if (s16(g + kHgShotsLeft) <= 0) {
            next_listed_state(g, kHgCursor, kHgVolleyEndDelay);
            return 0;
        }
        if (s16(g + kHgInterval) != kHgNoInterval) {
            put16(g + kObjStateDelay, s16(g + kHgInterval));
            return frame_changed(g);
        }
    }
}
