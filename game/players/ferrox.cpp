// Ferrox's class operations: the create, the hurt that lets a held flux
// bomb go, the airborne control with its hover and brake, the airborne pose
// by vertical speed, the portrait getters, and his poses, which span three
// frame tables, with the pose-script tables of his aims and releases.
#include "game/players/ferrox_calls.h"
#include "game/players/ferrox_routines.h"
#include "game/players/ferrox_weapons_data.h"
#include "game/players/player_control_routines.h"
#include "game/players/player_routines.h"
#include "game/engine/sprite_routines.h"
#include "runner/options/options.h"

using namespace fxr;

uint32_t Ferrox_Size_body() { return kFerroxBytes; }

// The brake of the hover and of an airborne shot: speeds of 64 and more
// lose an eighth a frame; below 64 the x speed stops when asked, and a
// vertical speed between 48 and 64 is nudged back by 1 a frame, so he
// settles into a slow bob.  With `steer` the pad turns him.
void Ferrox_Damp_body(uint8_t* f, uint8_t stop_x, uint8_t steer) {
    const int32_t vx = s16(f + kObjSpeedX), vy = s16(f + kObjSpeedY);
    if (vx >= kFerroxBrakeFrom || vx <= -kFerroxBrakeFrom) {
        put16(f + kObjAccelX, -(vx >> 3));
    } else if (stop_x) {
        stop_motion_x(f);
    }
    if (vy >= kFerroxBrakeFrom || vy <= -kFerroxBrakeFrom)
        put16(f + kObjAccelY, -(vy >> 3));
    else if (vy < -kFerroxBobBand)
        put16(f + kObjAccelY, 1);
    else if (vy > kFerroxBobBand)
        put16(f + kObjAccelY, -1);
    if (steer) face_held_side_left_first(f);
}

// One airborne frame.  A latched toggles the hover; while it runs he floats
// under the brake (moving sideways only with the option ferrox_flight).
// Otherwise gravity by Down, C and the y speed, a drift speed when Left or
// Right is let go, run acceleration while one is held, then slot +126.
void Ferrox_AirControl_body(uint8_t* f) {
    const Pad p = pad(f);
    bool hover_ends = false;
    if (any(p.latch, g_PadMaskA)) {
        clear(p.latch, g_PadMaskA);
        if (hovering(f))
            hover_ends = true;
        else
            set_anim(f, kRomFerroxHover);
    }
    if (!hover_ends && hovering(f)) {
        if (opt_ferrox_flight && any(p.held, g_PadMaskLeftRight)) {
            Ferrox_Damp(f, 0, 1);
            Player_SetRunAccel(f, par16(f, kFxParHoverLimit), par16(f, kFxParHoverAccel),
                               any(p.held, g_PadMaskRight) ? 1 : 0);
        } else {
            Ferrox_Damp(f, 1, 1);
        }
        return;
    }
    zn::store32(f + kObjScript, 0);
    int16_t gravity;
    if (any(p.held, g_PadMaskDown))
        gravity = kFerroxDownGravity;
    else if (any(p.held, g_PadMaskC) || s16(f + kObjSpeedY) > 0)
        gravity = par16(f, kFxParGravity);
    else
        gravity = par16(f, kFxParRiseGravity);
    put16(f + kObjAccelY, gravity);
    if (any(p.released, g_PadMaskLeftRight)) {
        zn::store16(f + kObjAccelX, 0);
        const int16_t drift = par16(f, kFxParDrift);
        put16(f + kObjSpeedX, s16(f + kObjSpeedX) < 0 ? -drift : drift);
    }
    if (s16(f + kObjCountdown) <= 0 && any(p.held, g_PadMaskLeftRight))
        Player_SetRunAccel(f, par16(f, kFxParRunLimit), par16(f, kFxParRunAccel), any(p.held, g_PadMaskRight) ? 1 : 0);
    call_slot(f, kClassAirEnd);
}

// The airborne pose by the y speed: rising fast 37 down to 41 by hundreds,
// 42 from -600 to 199, falling 43.
void Ferrox_AirPose_body(uint8_t* f) {
    const int32_t v = s16(f + kObjSpeedY);
    uint8_t pose;
    if (v < -1000)
        pose = 37;
    else if (v < -900)
        pose = 38;
    else if (v < -800)
        pose = 39;
    else if (v < -700)
        pose = 40;
    else if (v < -600)
        pose = 41;
    else if (v < 200)
        pose = 42;
    else
        pose = 43;
    show_frame(f, pose);
}

void Ferrox_Create_body(uint8_t* f, int32_t x, int32_t y, uint32_t parent) {
    call_routine(parent_routine(kRomFerroxClass, kClassCreate), f, x, y, parent);
    call_slot(f, kClassCreateHook);
    set_up_player_keeping_gravity(f, kRomFerroxParams);
    Spr_InitRecord(f + kObjSprite, 1, zn::host(kRomFerroxFramesMid), -1, 1, vram_tile(f), 0);
}

// The Player's hurt, then a bomb held out is let go (it arms on its next
// state run); +190 stays until Ferrox_BombHold runs again.
void Ferrox_Hurt_body(uint8_t* f, uint8_t* attacker, int8_t kind, int8_t amount, int16_t x, int16_t y) {
    call_routine(parent_routine(kRomFerroxClass, kClassTakeDamage), f, attacker, kind, amount, x, y);
    if (zn::load32(f + kFerroxBomb) != 0) zn::store8(zn::load_ptr(f + kFerroxBomb) + kBombHeld, 0);
}

uint32_t Ferrox_FrameTable_body() { return kRomFerroxFramesLow; }
uint16_t Ferrox_SelectFrame_body() { return kFerroxSelectFrame; }
void Ferrox_NoOp_body(uint8_t*) {}

namespace {

// The pose scripts by aim step: straight up, up-diagonal, forward,
// down-diagonal and straight down (steps i and 9 - i); 0 for any other step.
uint32_t by_aim(uint16_t aim, const uint32_t (&scripts)[5]) {
    if (aim > 9) return 0;
    const uint16_t i = aim < 5 ? aim : 9 - aim;  // 4 up, 3, 2, 1, 0 down
    return scripts[4 - i];
}

}  // namespace

uint32_t Ferrox_AimPoseAnim_body(uint16_t aim) {
    return by_aim(aim, {0x1CD7D0, 0x1CD7EA, 0x1CD804, 0x1CD81E, 0x1CD838});
}
uint32_t Ferrox_ShotPoseAnim_body(uint16_t aim) {
    return by_aim(aim, {0x1CD7DA, 0x1CD7F4, 0x1CD80E, 0x1CD828, 0x1CD842});
}
uint32_t Ferrox_AimPoseAnimB_body(uint16_t aim) { return by_aim(aim, {0x1CD742, 0x1CD75C, 0x1CD776, 0x1CD790, 0}); }
uint32_t Ferrox_ShotPoseAnimB_body(uint16_t aim) { return by_aim(aim, {0x1CD74C, 0x1CD766, 0x1CD780, 0x1CD79A, 0}); }

uint32_t Ferrox_PoseTable_body(uint16_t pose) {
    if (pose < 64) return kRomFerroxFramesLow;
    if (pose < 96) return kRomFerroxFramesMid;
    return kRomFerroxFramesHigh;
}

uint16_t Ferrox_PoseFrame_body(uint16_t pose) {
    if (pose == 255) return 255;
    if (pose < 64) return pose;
    if (pose < 96) return pose - 64;
    return pose - 96;
}

// A pose: its table and frame.  A new table invalidates the loaded frame;
// the frame's tiles count as loaded when it is the one in VRAM, else the
// status asks for the frame to be redone.
void Ferrox_SetPose_body(uint8_t* f, uint16_t pose) {
    const uint32_t table = Ferrox_PoseTable(pose);
    show_pose(f, table, static_cast<uint8_t>(Ferrox_PoseFrame(pose)));
}
