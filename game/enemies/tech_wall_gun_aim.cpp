// The tech-wall gun's aiming and bursts.  On a wall it aims up, level or
// down (frames 0, 2, 4), on a ceiling down-left, down or down-right (6, 8,
// 10).  Each position's aim routine runs every frame: while the nearest
// player is in reach it turns one position toward the player, or bursts
// when the player lies the way it points.  A burst fires its shots one a
// call through the class's fire slot, then returns to its aim after a rest.
#include <cstdlib>
#include <optional>

#include "game/enemies/hazards_calls.h"
#include "game/enemies/hazards_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/scopes.h"

using namespace hz;
using namespace kit;

namespace {


// Degrees from the sector angle's quarter degrees.
int16_t degrees(int16_t quarter) { return static_cast<int16_t>((quarter + 2) >> 2); }

// The nearest player's offset from the gun in whole pixels (16-bit words),
// or nothing when it is beyond the gun's reach.
struct Offset {
    int16_t dx, dy;
};
std::optional<Offset> sighted(uint8_t* obj) {
    const uint8_t* player = Player_Nearest(obj);
    const int16_t dx = static_cast<int16_t>((s32(player + kObjX) - s32(obj + kObjX)) >> 8);
    if (std::abs(dx) >= zn::load16(obj + kGunReach)) return std::nullopt;
    const int16_t dy = static_cast<int16_t>(((s32(player + kObjY) - s32(obj + kObjY)) >> 8) - kMuzzleBelow);
    return Offset{dx, dy};
}

// The target test of the position's kind; on a target the gun shows the
// position's frame and the angle is answered.
std::optional<int16_t> aim(uint8_t* obj, bool ceiling, uint8_t frame) {
    StackRecord angle(2);
    const uint8_t seen =
        ceiling ? TechWallGun_CeilTarget(obj, angle.host()) : TechWallGun_WallTarget(obj, angle.host());
    if (!seen) return std::nullopt;
    show_frame(obj, frame);
    return s16(angle.host());
}

// The bursts: the fire script, the aim to return to and the shot type.
uint16_t burst(uint8_t* obj, uint32_t script, zn::RoutineCell back, uint16_t type) {
    TechWallGun_StartBurst(obj, script, &back, type);
    return next_state(obj, TechWallGun_BurstStep);
}
uint16_t wall_type(const uint8_t* obj, uint16_t right, uint16_t left) { return facing_left(obj) ? left : right; }

}  // namespace

// The centre of the 22.5-degree sector that holds (dx, dy), in quarter
// degrees from the x axis toward y (down), without trigonometry.
int16_t TechWallGun_SectorAngle_body(int16_t dx16, int16_t dy16) {
    const int32_t dx = dx16, dy = dy16;
    if (dx >= 0 && dy >= 0) {
        if (dy < dx) return 2 * dy < dx ? 45 : 135;
        return dy < 2 * dx ? 225 : 315;
    }
    if (dx < 0 && dy >= 0) {
        const int32_t x = -dx;
        if (x < dy) return 2 * x < dy ? 405 : 495;
        return x < 2 * dy ? 585 : 675;
    }
    if (dx < 0) {
        if (dx < dy) return dx < 2 * dy ? -675 : -585;
        return 2 * dx < dy ? -495 : -405;
    }
    if (dy < -dx) return -2 * dx < dy ? -225 : -315;
    return 2 * dy < -dx ? -135 : -45;
}

// A wall gun sees a player in reach on the side it faces (the same x is
// on both sides); the angle is measured from the muzzle line, 30 px below
// the gun, with the distance across.
uint8_t TechWallGun_WallTarget_body(uint8_t* obj, uint8_t* angle) {
    const std::optional<Offset> off = sighted(obj);
    if (!off) return 0;
    if (facing_left(obj) ? off->dx > 0 : off->dx < 0) return 0;
    put16(angle, degrees(TechWallGun_SectorAngle(static_cast<int16_t>(std::abs(off->dx)), off->dy)));
    return 1;
}

// A ceiling gun sees a player in reach on the muzzle line or below it.
uint8_t TechWallGun_CeilTarget_body(uint8_t* obj, uint8_t* angle) {
    const std::optional<Offset> off = sighted(obj);
    if (!off || off->dy < 0) return 0;
    put16(angle, degrees(TechWallGun_SectorAngle(off->dx, off->dy)));
    return 1;
}

// --- The aim routines: each turns or bursts at the next update ----------------------------------

uint16_t TechWallGun_AimUp_body(uint8_t* obj) {
    const std::optional<int16_t> a = aim(obj, false, kFrameUp);
    if (!a) return frame_changed(obj);
    if (*a <= -kWallLimit) return next_state(obj, TechWallGun_BurstUp);
    return next_state(obj, TechWallGun_AimLevel);
}

uint16_t TechWallGun_AimLevel_body(uint8_t* obj) {
    const std::optional<int16_t> a = aim(obj, false, kFrameLevel);
    if (!a) return frame_changed(obj);
    if (*a < -kWallLimit) return next_state(obj, TechWallGun_AimUp);
    if (*a > kWallLimit) return next_state(obj, TechWallGun_AimDown);
    return next_state(obj, TechWallGun_BurstLevel);
}

uint16_t TechWallGun_AimDown_body(uint8_t* obj) {
    const std::optional<int16_t> a = aim(obj, false, kFrameDown);
    if (!a) return frame_changed(obj);
    if (*a >= kWallLimit) return next_state(obj, TechWallGun_BurstDown);
    return next_state(obj, TechWallGun_AimLevel);
}

uint16_t TechWallGun_CeilAimLeft_body(uint8_t* obj) {
    const std::optional<int16_t> a = aim(obj, true, kFrameCeilLeft);
    if (!a) return frame_changed(obj);
    if (*a >= kCeilLimitHigh) return next_state(obj, TechWallGun_CeilBurstLeft);
    return next_state(obj, TechWallGun_CeilAimDown);
}

uint16_t TechWallGun_CeilAimDown_body(uint8_t* obj) {
    const std::optional<int16_t> a = aim(obj, true, kFrameCeilDown);
    if (!a) return frame_changed(obj);
    if (*a < kCeilLimitLow) return next_state(obj, TechWallGun_CeilAimRight);
    if (*a > kCeilLimitHigh) return next_state(obj, TechWallGun_CeilAimLeft);
    return next_state(obj, TechWallGun_CeilBurstDown);
}

uint16_t TechWallGun_CeilAimRight_body(uint8_t* obj) {
    const std::optional<int16_t> a = aim(obj, true, kFrameCeilRight);
    if (!a) return frame_changed(obj);
    if (*a <= kCeilLimitLow) return next_state(obj, TechWallGun_CeilBurstRight);
    return next_state(obj, TechWallGun_CeilAimDown);
}

// --- The bursts ------------------------------------------------------------------------------

void TechWallGun_StartBurst_body(uint8_t* obj, uint32_t script, zn::RoutineCell* back, uint16_t type) {
    zn::store32(obj + kGunFireAnim, script);
    zn::store16(obj + kGunShotType, type);
    zn::store32(obj + kGunReturn, zn::load32(back->bytes));
    zn::copy16(obj + kGunShotsLeft, obj + kGunShots);
}

uint16_t TechWallGun_BurstUp_body(uint8_t* obj) {
    return burst(obj, kRomFireUp, routine_cell(TechWallGun_AimUp), wall_type(obj, 1, 4));
}
uint16_t TechWallGun_BurstLevel_body(uint8_t* obj) {
    return burst(obj, kRomFireLevel, routine_cell(TechWallGun_AimLevel), wall_type(obj, 2, 5));
}
uint16_t TechWallGun_BurstDown_body(uint8_t* obj) {
    return burst(obj, kRomFireDown, routine_cell(TechWallGun_AimDown), wall_type(obj, 3, 6));
}
uint16_t TechWallGun_CeilBurstLeft_body(uint8_t* obj) {
    return burst(obj, kRomFireCeilLeft, routine_cell(TechWallGun_CeilAimLeft), 7);
}
uint16_t TechWallGun_CeilBurstDown_body(uint8_t* obj) {
    return burst(obj, kRomFireCeilDown, routine_cell(TechWallGun_CeilAimDown), 8);
}
uint16_t TechWallGun_CeilBurstRight_body(uint8_t* obj) {
    return burst(obj, kRomFireCeilRight, routine_cell(TechWallGun_CeilAimRight), 9);
}

// One shot a call, the gap apart; the call after the last returns to the
// aim with the rest.
uint16_t TechWallGun_BurstStep_body(uint8_t* obj) {
    const int16_t left = s16(obj + kGunShotsLeft);
    put16(obj + kGunShotsLeft, left - 1);
    if (left != 0) {
        call_routine(class_routine(obj, kClassFire), obj, zn::load16(obj + kGunShotType));
        zn::copy16(obj + kObjStateDelay, obj + kGunGap);
        return frame_changed(obj);
    }
    zn::copy32(obj + kObjStateRoutine, obj + kGunReturn);
    zn::copy16(obj + kObjStateDelay, obj + kGunRest);
    return frame_changed(obj);
}
