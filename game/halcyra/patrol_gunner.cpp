// The patrol gunner: a walker of B1 driven by its behaviour list (pauses,
// turns toward the nearest player, walks to a firing spot and fires series
// of gauss bullets).  It walks only inside the range its placement gives,
// keeping 96 px away from the player on the side it comes from, and fires
// level from its gun, 33 px in front of and 49 px above its position.
#include <cstdlib>

#include "game/enemies/effects_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/halcyra/halcyra_b1_enemies_data.h"
#include "game/halcyra/halcyra_b1_enemies_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"

using namespace halcyra;
using namespace kit;

namespace {

// One end of the walk range: `reach` 0 stands for 96; otherwise only its
// size counts.  The sign byte the cartridge keeps beside it is never read.
int16_t reach_of(int16_t reach) { return reach == 0 ? kPgDefaultReach : static_cast<int16_t>(std::abs(reach)); }
uint8_t sign_byte(int16_t reach) { return reach >= 0 ? 1 : 0; }

}  // namespace

uint32_t PatrolGunner_Size_body() { return kPatrolGunnerBytes; }
void PatrolGunner_Nop1_body(uint8_t*) {}
void PatrolGunner_Nop2_body(uint8_t*) {}
void PatrolGunner_Nop3_body() {}

void PatrolGunner_Create_body(uint8_t* g, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomPatrolGunner, kClassCreate), g, x, y, placement);
    zn::store16(g + kObjSpeedY, 0);
    zn::store16(g + kObjAccelY, 0);
    Obj_StartScript(g + kPgCursor, zn::host(kRomPatrolList));
    zn::store_fn32(g + kObjStateRoutine, PatrolGunner_ListStart);
    zn::store_fn32(g + kObjNormalRoutine, PatrolGunner_ListStart);
    zn::store32(g + kPgParams, kRomPatrolParams);
    put16(g + kObjHealth, zn::load8(zn::host(kRomPatrolParams + kParamHealth)));
    zn::or16(g + kObjKind, kPgKind);
    zn::store32(g + kObjFrameTable, kRomPatrolGunnerFrames);
    zn::store8(g + kObjSpriteFlags, (zn::load8(g + kObjSpriteFlags) & ~0x02) | 0x01);
    const int16_t home = placement_word(placement, kPlaceX);
    const int16_t left = placement_word(placement, kPlaceWord6), right = placement_word(placement, kPlaceWord8);
    zn::store8(g + kPgLeftSign, sign_byte(left));
    put16(g + kPgLeft, home - reach_of(left));
    zn::store8(g + kPgRightSign, sign_byte(right));
    put16(g + kPgRight, home + reach_of(right));
    put16(g + kPgWalkTime, placement_word_or(placement, kPlaceWord10, kPgDefaultWalk));
    put16(g + kPgShots, placement_word_or(placement, kPlaceWord12, kPgDefaultShots));
    put16(g + kPgInterval, placement_word_or(placement, kPlaceWord14, kPgDefaultInterval));
    zn::store32(g + kPgSpareLong, 0);
    zn::store16(g + kPgSpareWord, 0);
    put16(g + kPgShotsLeft, s16(g + kPgShots));
}

// The parent's move, then held inside the walk range (stopped at an end).
void PatrolGunner_Move_body(uint8_t* g, int16_t steps) {
    call_routine(parent_routine(kRomPatrolGunner, kClassMotion), g, steps);
    const int16_t x = pixels(g + kObjX);
    int16_t end;
    if (x < s16(g + kPgLeft))
        end = s16(g + kPgLeft);
    else if (x > s16(g + kPgRight))
        end = s16(g + kPgRight);
    else
        return;
    put32(g + kObjX, int32_t{end} * 256);
    stop_motion_x(g);
}

uint16_t PatrolGunner_ListStart_body(uint8_t* g) {
    first_listed_state(g, kPgCursor, kPgListDelay);
    return 0;
}

uint16_t PatrolGunner_ListNext_body(uint8_t* g) {
    next_listed_state(g, kPgCursor, kPgListDelay);
    return 0;
}

uint16_t PatrolGunner_FaceNext_body(uint8_t* g) {
    const uint8_t* player = Player_Nearest(g);
    set_facing_left(g, s32(player + kObjX) >> 8 < s32(g + kObjX) >> 8);
    next_listed_state(g, kPgCursor, kPgFaceDelay);
    return 0;
}

uint16_t PatrolGunner_WalkStart_body(uint8_t* g) {
    show_frame(g, 0);
    put16(g + kObjCountdown, s16(g + kPgWalkTime));
    return next_state(g, PatrolGunner_Walk);
}

// Toward the spot 96 px short of the nearest player on its own side.  The
// target is only held at the range's end on the side it walks from.
uint16_t PatrolGunner_Walk_body(uint8_t* g) {
    const int16_t ox = pixels(g + kObjX), px = pixels(Player_Nearest(g) + kObjX);
    const int16_t left = s16(g + kPgLeft), right = s16(g + kPgRight);
    int32_t t;
    if (ox < px) {
        t = px - kPgKeepAway;
        if (t < left) t = left;
    } else {
        t = px + kPgKeepAway;
        if (t > right) t = right;
    }
    const bool done = std::abs(t - ox) < kPgArrived || (ox == right && t > right) || (ox == left && t < left) ||
                      s16(g + kObjCountdown) <= 0;
    if (done) {
        for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) zn::store16(g + field, 0);
        zn::store32(g + kObjScript, 0);
        show_frame(g, 0);
        next_listed_state(g, kPgCursor, kPgWalkEndDelay);
        return 0;
    }
    set_facing_left(g, ox >= t);
    Obj_SetAnimIfNew(g, zn::host(kRomPatrolWalkAnim));
    put16(g + kObjSpeedX, facing_left(g) ? -kPgWalkSpeed : kPgWalkSpeed);
    return keep_state(g);
}

uint16_t PatrolGunner_ShootStart_body(uint8_t* g) {
    put16(g + kPgShotsLeft, s16(g + kPgShots));
    return next_state(g, PatrolGunner_Aim);
}

uint16_t PatrolGunner_Aim_body(uint8_t* g) {
    Obj_SetAnim(g, zn::host(kRomPatrolAimAnim));
    return next_state(g, PatrolGunner_Fire, kHeld);
}

uint16_t PatrolGunner_Fire_body(uint8_t* g) {
    Obj_SetAnim(g, zn::host(kRomPatrolShootAnim));
    const bool left = facing_left(g);
    const int16_t dx = left ? -kPgMuzzleX : kPgMuzzleX;
    uint16_t flags = kPgBullet | (left ? kBulletMirrored : 0);
    if (zn::load8(g + kObjSpriteFlags) & kSpriteDrawKey) flags |= kBulletInFront;
    Gauss_Fire(s32(g + kObjX) + dx * 256, s32(g + kObjY) - kPgMuzzleDrop, g, dx, kPgMuzzleY, flags);
    sound(kPgShotSound);
    put16(g + kPgShotsLeft, s16(g + kPgShotsLeft) - 1);
    return next_state(g, PatrolGunner_AfterShot, kHeld);
}

uint16_t PatrolGunner_AfterShot_body(uint8_t* g) {
    if (s16(g + kPgShotsLeft) <= 0) {
        next_listed_state(g, kPgCursor, 0);
        return 0;
    }
    if (s16(g + kPgInterval) == kPgNoInterval) return run_state(g, PatrolGunner_Aim);
    return next_state(g, PatrolGunner_Aim, zn::load16(g + kPgInterval));
}
