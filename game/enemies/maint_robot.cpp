// The maintenance robot: a placed enemy that rides a floor, wall or ceiling
// segment, chases the nearest player along it (or patrols back and forth),
// and from time to time halts, aims and fires a burst of blasts in front of
// itself.  Beside it the blast, a short-lived object that plays its
// animation where it was made (its boxes following the frames, so it hurts
// a player that touches it) and then expires.
#include "game/enemies/sentries_calls.h"
#include "game/engine/collision_routines.h"
#include "runtime/field_base.h"

using namespace sentries;

namespace {

// A robot without a segment reads the type through the null reference, from
// the cartridge's second byte.
uint8_t ridden_type(const uint8_t* robot) { return zn::load8(zn::field_base(zn::load32(robot + kObjSegment)) + 1); }

bool chain_end_reached(const uint8_t* robot) { return zn::load16(robot + kObjStateWord) & kStateChainEnd; }
void clear_chain_end(uint8_t* robot) { zn::and16(robot + kObjStateWord, static_cast<uint16_t>(~kStateChainEnd)); }

bool patrol_time_out(const uint8_t* robot) { return s16(robot + kObjCountdown) <= 0; }

// The chase speed along the ridden segment toward the player: on the floor
// types by the player's side of the robot's box, on the wall types by the
// player's height against the aim height; other types keep the speed.
void chase_speed(uint8_t* robot, const uint8_t* player) {
    const int16_t v = s16(robot + kRobotSpeed);
    const Box r = box_at(robot + kObjBoxA), p = box_at(player + kObjBoxA);
    const int32_t aim = pixels(robot + kObjY) - kRobotAimRise;
    int32_t speed;
    switch (ridden_type(robot)) {
    case kTrackFloor:
    case kTrackFloorReversed:
        speed = p.left > r.right ? v : p.right < r.left ? -v : 0;
        if (ridden_type(robot) == kTrackFloorReversed) speed = -speed;
        break;
    case kTrackWall:
    case kTrackWallReversed:
        speed = p.bottom - 16 < aim ? v : p.top + 16 > aim ? -v : 0;
        if (ridden_type(robot) == kTrackWallReversed) speed = -speed;
        break;
    default:
        return;
    }
    put16(robot + kObjSpeedX, speed);
}

}  // namespace

// --- The blast ----------------------------------------------------------------------------------

uint32_t MaintRobotBlast_Size_body() { return kMaintRobotBlastBytes; }

void MaintRobotBlast_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomMaintRobotBlast, kClassCreate), obj, x, y, parent);
    zn::store16(obj + kObjAccelY, 0);
    zn::store32(obj + kObjFrameTable, kRomMaintRobotBlastFrames);
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~2u) | 1u);
    zn::store8(obj + kObjAttackB, kBlastFlagByte);
    zn::or16(obj + kObjKind, kBlastKind);
    zn::store8(obj + kObjLayer, kBlastLayer);
    Obj_SetAnim(obj, zn::host(kRomMaintRobotBlastScript));
}

// Plays its script in place (two steps a frame at the two-player rate);
// once the script has ended the blast expires through its class.
void MaintRobotBlast_Update_body(uint8_t* obj) {
    if (Obj_StepAnimSpeed(obj, static_cast<int16_t>(frame_steps()), 0, 0))
        zn::or16(obj + kObjStateWord, kStateRedoBoxes);
    if (zn::load32(obj + kObjScript))
        Obj_UpdateBoxes(obj);
    else
        call_slot(obj, kClassExpire);
}

// --- The robot ----------------------------------------------------------------------------------

uint32_t MaintRobot_Size_body() { return kMaintRobotBytes; }

void MaintRobot_Setup_body() { MaintRobot_Nop2(); }

// The robot stands at its placement's point, on the segment found there.
void MaintRobot_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomMaintRobot, kClassCreate), obj, x, y, placement);
    put32(obj + kObjX, placement_word(placement, kPlaceX) * 256);
    put32(obj + kObjY, placement_word(placement, kPlaceY) * 256);
    zn::store16(obj + kObjAccelY, 0);
    zn::store_fn32(obj + kObjNormalRoutine, MaintRobot_Resume);
    zn::copy32(obj + kObjStateRoutine, obj + kObjNormalRoutine);
    use_art(obj, g_MaintRobotSprDef, kRomMaintRobotFrames);
    zn::or16(obj + kObjKind, kMaintRobotKind);
    zn::store32(obj + kRobotRecord, kRomMaintRobotRecord);
    zn::store16(obj + kObjHealth, zn::load8(zn::host(kRomMaintRobotRecord) + kEnemyRecordHealth));
    zn::store8(obj + kObjLayer, kMaintRobotLayer);
    zn::store16(obj + kRobotSpare152, 0);
    put16(obj + kRobotSpeed, placement_word_or(placement, kPlaceRobotSpeed, kRobotDefaultSpeed) << 8);
    put16(obj + kRobotPatrolTime, placement_word_or(placement, kPlaceRobotPatrol, kRobotDefaultPatrol));
    put16(obj + kRobotShots, placement_word_or(placement, kPlaceRobotShots, kRobotDefaultShots));
    put16(obj + kRobotShotDelay, placement_word_or(placement, kPlaceRobotShotDelay, kRobotDefaultShotDelay));
    zn::store8(obj + kRobotFixedPatrol, placement ? zn::load8(placement + kPlaceRobotMode) : 0);
    zn::store16(obj + kRobotShotsLeft, 0);
    zn::store8(obj + kRobotSpare166, 0);
    zn::copy16(obj + kRobotPatrolSpeed, obj + kRobotSpeed);
    zn::copy16(obj + kObjSpeedX, obj + kRobotSpeed);
    zn::store32(obj + kRobotSpare148, 0);
    if (zn::load8(P34_TargetPlayer() + kObjSpriteFlags) & kSpriteDrawKey)
        zn::or8(obj + kObjSpriteFlags, kSpriteDrawKey);
    Obj_SnapToSegment(obj);
}

// One shot a call, toward the nearest player, 19 px ahead and 47 px up; the
// shot counts whether or not a slot was free for it.
uint16_t MaintRobot_Fire_body(uint8_t* obj) {
    const uint8_t* player = Player_Nearest(obj);
    const bool left = s32(player + kObjX) < s32(obj + kObjX);
    const int32_t x = s32(obj + kObjX) + (left ? -kRobotMuzzleX : kRobotMuzzleX);
    if (zn::load16(obj + kRobotShotsLeft) == 0) return next_state(obj, MaintRobot_Resume);
    if (uint8_t* blast = spawn_object(kRomMaintRobotBlast, x, s32(obj + kObjY) - kRobotMuzzleY)) {
        sound(kSndRobotShot);
        if (zn::load8(obj + kObjSpriteFlags) & kSpriteDrawKey) zn::or8(blast + kObjSpriteFlags, kSpriteDrawKey);
        if (left) zn::or8(blast + kObjSpriteFlags, kSpriteFacingLeft);
    }
    zn::copy16(obj + kObjStateDelay, obj + kRobotShotDelay);
    zn::store16(obj + kRobotShotsLeft, zn::load16(obj + kRobotShotsLeft) - 1u);
    return frame_changed(obj);
}

// The zone the robot fires into: the robot well inside the view's height,
// the player within 192 px either side and, on a floor, from 80 px above to
// 32 px below the robot's point; on a wall or ceiling the player's box
// spans the band from 64 to 32 px above it.
uint8_t MaintRobot_InFireZone_body(uint8_t* robot, uint8_t* player) {
    const int32_t ex = pixels(robot + kObjX), ey = pixels(robot + kObjY);
    const int32_t in_view = ey - s16(g_CameraY);
    if (in_view < kZoneViewTop || in_view > kZoneViewBottom) return 0;
    const Box p = box_at(player + kObjBoxA);
    if (p.right < ex - kZoneReach || p.left > ex + kZoneReach) return 0;
    const uint8_t type = ridden_type(robot);
    if (type == kTrackFloor || type == kTrackFloorReversed)
        return p.bottom >= ey - kZoneFloorAbove && p.top <= ey + kZoneFloorBelow;
    return p.bottom >= ey - kZoneBandLow && p.top <= ey - kZoneBandHigh;
}

uint16_t MaintRobot_StartFire_body(uint8_t* obj) {
    Obj_SetAnim(obj, zn::host(kRomMaintRobotMoveScript));
    zn::copy16(obj + kRobotShotsLeft, obj + kRobotShots);
    return next_state(obj, MaintRobot_Fire);
}

uint16_t MaintRobot_Halt_body(uint8_t* obj) {
    stop_motion(obj);
    Obj_SetAnim(obj, zn::host(kRomMaintRobotHaltScript));
    return next_state(obj, MaintRobot_StartFire, kRobotHaltFrames);
}

// Chases along the segment; once the patrol time is out it halts to fire
// when the player is in the zone, or when it has reached its chain's end.
uint16_t MaintRobot_Chase_body(uint8_t* obj) {
    uint8_t* player = Player_Nearest(obj);
    if (patrol_time_out(obj) && MaintRobot_InFireZone(obj, player))
        return next_state(obj, MaintRobot_Halt);
    if (chain_end_reached(obj) && patrol_time_out(obj)) {
        clear_chain_end(obj);
        return next_state(obj, MaintRobot_Halt);
    }
    chase_speed(obj, player);
    return keep_state(obj);
}

// Back and forth between the chain's ends until the patrol time is out;
// the speed is kept so that the next round goes on the same way.
uint16_t MaintRobot_Patrol_body(uint8_t* obj) {
    if (!patrol_time_out(obj)) {
        if (chain_end_reached(obj)) {
            clear_chain_end(obj);
            put16(obj + kObjSpeedX, -s16(obj + kObjSpeedX));
        }
        return keep_state(obj);
    }
    zn::copy16(obj + kRobotPatrolSpeed, obj + kObjSpeedX);
    return next_state(obj, MaintRobot_Halt);
}

uint16_t MaintRobot_Resume_body(uint8_t* obj) {
    Obj_SetAnim(obj, zn::host(kRomMaintRobotMoveScript));
    zn::copy16(obj + kObjCountdown, obj + kRobotPatrolTime);
    if (zn::load8(obj + kRobotFixedPatrol)) {
        zn::copy16(obj + kObjSpeedX, obj + kRobotPatrolSpeed);
        return next_state(obj, MaintRobot_Patrol);
    }
    return next_state(obj, MaintRobot_Chase);
}

void MaintRobot_Nop1_body(uint8_t*) {}
void MaintRobot_Nop2_body() {}
