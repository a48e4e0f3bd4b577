// The BabyBio family's behaviour steps: the routines a step list names.
// Each runs as the state routine when the delay has run out and ends by
// passing on to the next listed step (with a delay for it), by staying
// until its condition holds, or by installing a companion state that waits
// for it.  x and y are the base position in whole pixels.
#include "extensions/widescreen.h"
#include "game/enemies/bio_calls.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/object_routines.h"

using namespace bio;
using namespace kit;

namespace {

bool at_left(const uint8_t* obj) { return base_x(obj) == s16(obj + kBioLeft); }
bool at_right(const uint8_t* obj) { return base_x(obj) == s16(obj + kBioRight); }
bool equal_bounds(const uint8_t* obj) { return s16(obj + kBioLeft) == s16(obj + kBioRight); }

// Toward the player: facing left when the player's x is less (equal faces right).
bool player_left_of(const uint8_t* obj, const uint8_t* player) { return s32(player + kObjX) < s32(obj + kObjX); }

// The distance in whole pixels from the base x to the player's x.
int32_t distance_to(const uint8_t* obj, const uint8_t* player) {
    const int32_t d = (s32(obj + kBioBaseX) - s32(player + kObjX)) >> 8;
    return d < 0 ? -d : d;
}


void move_base_x(uint8_t* obj, int32_t pixels) { put32(obj + kBioBaseX, s32(obj + kBioBaseX) + pixels * 256); }

// A horizontal leg's start: from the left bound to the right, from
// anywhere else to the left, one pixel off the bound so that the leg's
// wait does not end at once.
void start_horizontal(uint8_t* obj) {
    zn::store16(obj + kObjSpeedY, 0);
    zn::store16(obj + kObjAccelY, 0);
    if (at_left(obj)) {
        set_facing_left(obj, false);
        move_base_x(obj, 1);
        put16(obj + kObjSpeedX, patrol_speed(obj));
    } else {
        set_facing_left(obj, true);
        move_base_x(obj, -1);
        put16(obj + kObjSpeedX, -patrol_speed(obj));
    }
}

}  // namespace

void BabyBio_StepFacePlayer_body(uint8_t* obj) {
    stop_motion(obj);
    const bool left = player_left_of(obj, Player_Nearest(obj));
    set_facing_left(obj, left);
    if (uint8_t* flame = zn::load_ptr(obj + kBioFlame)) set_facing_left(flame, left);
    next_listed_state(obj, kBioStepIndex);
}

void BabyBio_StepRecoil_body(uint8_t* obj) {
    expire_flame(obj);
    stop_motion(obj);
    set_anim(obj, kRomBioRecoilScript);
    next_listed_state(obj, kBioStepIndex, 8);
}

void BabyBio_StepWait_body(uint8_t* obj) { next_listed_state(obj, kBioStepIndex, zn::load8(obj + kBioWait)); }

void BabyBio_StepStopWait_body(uint8_t* obj) {
    stop_motion(obj);
    next_listed_state(obj, kBioStepIndex, zn::load8(obj + kBioWait));
}

void BabyBio_StepStop60_body(uint8_t* obj) {
    stop_motion(obj);
    next_listed_state(obj, kBioStepIndex, 60);
}

void BabyBio_StepStop30_body(uint8_t* obj) {
    stop_motion(obj);
    next_listed_state(obj, kBioStepIndex, 30);
}

void BabyBio_StepAnimA_body(uint8_t* obj) {
    set_anim(obj, kRomBioStandScript);
    next_listed_state(obj, kBioStepIndex);
}

void BabyBio_StepAnimB_body(uint8_t* obj) {
    set_anim(obj, kRomBioAnimBScript);
    next_listed_state(obj, kBioStepIndex);
}

void BabyBio_StepAnimC_body(uint8_t* obj) {
    set_anim(obj, kRomBioAnimCScript);
    next_listed_state(obj, kBioStepIndex);
}

// Still, on frame 0, until a player comes within 191 px.
void BabyBio_StateAwaitPlayer_body(uint8_t* obj) {
    stop_motion(obj);
    zn::store32(obj + kObjScript, 0);
    show_frame(obj, 0);
    if (distance_to(obj, Player_Nearest(obj)) >= 192)
        next_state(obj, BabyBio_StateAwaitPlayer_body);
    else
        next_listed_state(obj, kBioStepIndex);
}

// Still and turned to the nearest player until it comes within 127 px.
void BabyBio_StateAwaitNearHome_body(uint8_t* obj) {
    stop_motion(obj);
    const uint8_t* player = Player_Nearest(obj);
    face_toward(obj, player);
    if (distance_to(obj, player) >= 128)
        next_state(obj, BabyBio_StateAwaitNearHome_body);
    else
        next_listed_state(obj, kBioStepIndex);
}

void BabyBio_StateVertLegWait_body(uint8_t* obj) {
    const int16_t y = base_y(obj);
    if (y == s16(obj + kBioBottom) || y == s16(obj + kBioTop))
        next_listed_state(obj, kBioStepIndex);
    else
        next_state(obj, BabyBio_StateVertLegWait_body);
}

// Down from the top bound, up from anywhere else.
void BabyBio_StepVertLeg_body(uint8_t* obj) {
    zn::store16(obj + kObjAccelX, 0);
    zn::store16(obj + kObjSpeedX, 0);
    if (base_y(obj) == s16(obj + kBioTop)) {
        put32(obj + kBioBaseY, s32(obj + kBioBaseY) + 256);
        put16(obj + kObjSpeedY, patrol_speed(obj));
    } else {
        put32(obj + kBioBaseY, s32(obj + kBioBaseY) - 256);
        put16(obj + kObjSpeedY, -patrol_speed(obj));
    }
    next_state(obj, BabyBio_StateVertLegWait);
}

void BabyBio_StateHorizLegWait_body(uint8_t* obj) {
    if (at_left(obj) || at_right(obj))
        next_listed_state(obj, kBioStepIndex);
    else
        next_state(obj, BabyBio_StateHorizLegWait_body);
}

// A leg across the box; a flame that now faces the other way goes out.
void BabyBio_StepHorizLeg_body(uint8_t* obj) {
    if (equal_bounds(obj)) {
        stop_motion(obj);
        next_listed_state(obj, kBioStepIndex, 60);
        return;
    }
    start_horizontal(obj);
    if (const uint8_t* flame = zn::load_ptr(obj + kBioFlame))
        if (facing_left(flame) != facing_left(obj)) expire_flame(obj);
    next_state(obj, BabyBio_StateHorizLegWait);
}

// At a bound the current step starts the leg back; between them a player
// ahead within 127 px ends the leg.
void BabyBio_StateWatchLeg_body(uint8_t* obj) {
    if (at_left(obj) || at_right(obj)) {
        next_state(obj, list_entry(zn::load32(obj + kBioStepList), zn::load16(obj + kBioStepIndex)));
        return;
    }
    const uint8_t* player = Player_Nearest(obj);
    const bool left = facing_left(obj);
    const bool ahead = left ? s32(player + kObjX) < s32(obj + kObjX) : s32(player + kObjX) > s32(obj + kObjX);
    if (ahead && distance_to(obj, player) < 128)
        next_listed_state(obj, kBioStepIndex);
    else
        next_state(obj, BabyBio_StateWatchLeg_body);
}

// A horizontal leg that watches for players; the flame is left alone.
void BabyBio_StepWatchLeg_body(uint8_t* obj) {
    if (equal_bounds(obj))
        stop_motion(obj);
    else
        start_horizontal(obj);
    next_state(obj, BabyBio_StateWatchLeg);
}

void BabyBio_StateWalk_body(uint8_t* obj) {
    if (s16(obj + kObjSpeedX) != 0 && !at_left(obj) && !at_right(obj)) {
        next_state(obj, BabyBio_StateWalk_body);
        return;
    }
    stop_motion(obj);
    next_listed_state(obj, kBioStepIndex);
}

void BabyBio_StepWalk_body(uint8_t* obj) {
    if (equal_bounds(obj))
        stop_motion(obj);
    else
        put16(obj + kObjSpeedX, facing_left(obj) ? -patrol_speed(obj) : patrol_speed(obj));
    next_listed_state(obj, kBioStepIndex);
}

// One shot of a burst, fired only while the creature is in the view (with
// the 16:9 margins); every shot counts, 16 frames apart, then the wait.
void BabyBio_StateShoot_body(uint8_t* obj) {
    const int32_t x = base_x(obj), m = ws_gameplay_margin(), cam = s16(g_CameraX);
    if (cam - m < x && x < cam + m + 320) {
        stop_motion(obj);
        const uint8_t flags = zn::load8(obj + kObjSpriteFlags);
        const int16_t dx = (flags & kFacingLeft) ? -kBioMuzzleX : kBioMuzzleX;
        const int16_t dy = (flags & kFlipY) ? kBioMuzzleY : -kBioMuzzleY;
        uint16_t bullet = kBioBulletCharging;
        if (flags & kFacingLeft) bullet |= kBioBulletLeft;
        if (flags & kPriority) bullet |= kBioBulletPriority;
        Gauss_Fire(s32(obj + kObjX) + dx * 256, s32(obj + kObjY) + dy * 256, obj, dx, dy, bullet);
    }
    const uint8_t left = (zn::load8(obj + kBioShotsLeft) - 1) & 0xFF;
    zn::store8(obj + kBioShotsLeft, left);
    if (left != 0) {
        next_state(obj, BabyBio_StateShoot_body);
        zn::store16(obj + kObjStateDelay, kBioShotGap);
    } else {
        next_listed_state(obj, kBioStepIndex, zn::load8(obj + kBioWait));
    }
}

void BabyBio_StepShoot_body(uint8_t* obj) {
    zn::store16(obj + kObjCountdown, kBioBurstCountdown);
    zn::store8(obj + kBioShotsLeft, zn::load8(obj + kBioShots));
    next_state(obj, BabyBio_StateShoot);
}

// A new flame, held at the mouth and facing the creature's way.  Without a
// free object slot there is none and the programme goes on.
void BabyBio_StepBreathe_body(uint8_t* obj) {
    expire_flame(obj);
    uint8_t* flame = spawn_object(kRomBioFlame, s32(obj + kObjX), s32(obj + kObjY));
    if (flame) {
        zn::store_addr32(obj + kBioFlame, flame);
        if (facing_left(obj)) zn::or8(flame + kObjSpriteFlags, kFacingLeft);
        zn::store_addr32(flame + kFlameOwner, obj);
        put16(flame + kFlameOffsetX, kFlameHeldX);
        put16(flame + kFlameOffsetY, kFlameHeldY);
        if (zn::load8(obj + kObjSpriteFlags) & kPriority) zn::or8(flame + kObjSpriteFlags, kPriority);
    }
    next_listed_state(obj, kBioStepIndex);
}

void BabyBio_StepFlameOff_body(uint8_t* obj) {
    expire_flame(obj);
    next_listed_state(obj, kBioStepIndex);
}

// A leg in 7-px hops (made by the movement on the hop animation): from a
// bound it turns toward the other, between them it keeps its facing.
void BabyBio_StepHopLeg_body(uint8_t* obj) {
    if (equal_bounds(obj)) {
        stop_motion(obj);
        set_anim(obj, kRomBioStandScript);
        next_listed_state(obj, kBioStepIndex, 60);
        return;
    }
    set_anim(obj, kRomHopScript);
    if (at_left(obj)) {
        set_facing_left(obj, false);
        move_base_x(obj, 1);
    } else if (at_right(obj)) {
        set_facing_left(obj, true);
        move_base_x(obj, -1);
    }
    put16(obj + kObjSpeedX, facing_left(obj) ? -kBioHopSpeed : kBioHopSpeed);
    next_state(obj, BabyBio_StateHopWait);
}

void BabyBio_StateHopWait_body(uint8_t* obj) {
    if (at_left(obj) || at_right(obj))
        next_listed_state(obj, kBioStepIndex);
    else
        next_state(obj, BabyBio_StateHopWait_body);
}
