// The claw pair after the boss: it waits off the right of the view for the
// music's cue, strides into view, drags the whole stage along, walks to the
// gate column and, once every player is back on its side, stops the stage,
// pans the camera and turns into Mirrane copies of the players.  During the
// fight the boss keeps its claw in the holding state and drives it itself.
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels_routines.h"
#include "game/kit/camera_record.h"
#include "game/mirrane/mirrane_copies_routines.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/mirrane/skrith_calls.h"

using namespace skrith;

namespace {


constexpr uint8_t kCueByte = 19;
constexpr int16_t kViewLeft = 48, kViewRight = 324, kCueRight = 418, kCueLeft = 98, kScrollFrames = 80;

// A player in play whose box A centre is beyond the gate's far side.
bool beyond_gate(uint8_t* player) {
    if (!obj_in_play(player)) return false;
    const int16_t centre = static_cast<int16_t>(
        (int32_t{s16(player + kObjBoxA + kBoxLeft)} + s16(player + kObjBoxA + kBoxRight)) >> 1);
    return centre > kClawBackX;
}

// The player a claw copies: the driving claw player 2, else player 1; the
// passive claw player 1, else player 2; with neither in play the first
// extra player in play.
uint8_t* player_to_copy(bool driving) {
    uint8_t* first = driving ? g_Player2.host() : g_Player1.host();
    uint8_t* second = driving ? g_Player1.host() : g_Player2.host();
    uint8_t* p = obj_in_play(first) ? first : second;
    if (!obj_in_play(p) && opt_players > 2)
        if (uint8_t* extra = P34_FirstInPlay()) p = extra;
    return p;
}

}  // namespace

// The claws stand off the right of the view until the music's cue (the
// driver's byte 19), or at once with the sound muted.
uint16_t SkrithClaw_StateCue_body(uint8_t* claw) {
    const int16_t cx = s16(g_CameraX);
    put32(claw + kObjX, int32_t{m68k::add16(cx, kCueRight)} * 256);
    if (uint8_t* partner = partner_of(claw)) put32(partner + kObjX, int32_t{m68k::add16(cx, kCueLeft)} * 256);
    if (Snd_ReadDriverByte(kCueByte) == 0 && zn::load8(g_SndMute) == 0) return 0;
    return next_state(claw, SkrithClaw_StateEnterView);
}

uint16_t SkrithClaw_StateEnterView_body(uint8_t* claw) {
    zn::store8(claw + kClawMode, 0);
    const int16_t b = pixels(claw + kObjX), cx = s16(g_CameraX);
    if (b < cx + kViewLeft) {
        put16(claw + kClawSpeed, kClawSpeedWalk);
        return keep_state(claw);
    }
    if (b > cx + kViewRight) {
        put16(claw + kClawSpeed, -kClawSpeedWalk);
        return keep_state(claw);
    }
    put16(claw + kObjAccelX, 0);
    put16(claw + kClawSpeed, 0);
    zn::store_fn32(seg_hook(kSegHookHurtType), MirraneA5_SegHookHurt);
    zn::store_fn32(seg_hook(kSegHookPassType), MirraneA5_SegHookPass);
    return next_state(claw, SkrithClaw_StateScrollStart);
}

uint16_t SkrithClaw_StateScrollStart_body(uint8_t* claw) {
    put16(claw + kClawSpeed, s16(claw + kClawSpeed) <= 0 ? -kClawSpeedWalk : kClawSpeedWalk);
    zn::store8(claw + kClawMode, 1);  // the pulls now move the stage
    put16(claw + kObjCountdown, kScrollFrames);
    return next_state(claw, SkrithClaw_StateScroll);
}

// 80 frames, then until the stride takes the end of the stage scroll.
uint16_t SkrithClaw_StateScroll_body(uint8_t* claw) {
    if (s16(claw + kObjCountdown) > 0) return keep_state(claw);
    zn::store8(claw + kClawWatchEnd, 1);
    if (u8(claw + kClawMode)) return keep_state(claw);
    put32(seg_hook(kSegHookHurtType), 0);
    return next_state(claw, SkrithClaw_StateWalkTo);
}

// To the gate column at 1726 (within 5 pixels).
uint16_t SkrithClaw_StateWalkTo_body(uint8_t* claw) {
    zn::store8(claw + kClawMode, 0);
    const int16_t b = pixels(claw + kObjX);
    if (std::abs(b - kClawGateX) > 5) {
        put16(claw + kClawSpeed, b <= kClawGateX ? kClawSpeedWalk : -kClawSpeedWalk);
        return keep_state(claw);
    }
    stop_motion(claw);
    return next_state(claw, SkrithClaw_StateBecomeCopy);
}

uint16_t SkrithClaw_StateBecomeCopy_body(uint8_t* claw) {
    uint8_t* partner = partner_of(claw);
    if (partner) {
        if (first_player_where(beyond_gate)) return keep_state(claw);
        put32(seg_hook(kSegHookGateType), 0);
        put32(seg_hook(kSegHookPassType), 0);
        zn::store8(claw + kClawMode, 0);
        put16(claw + kClawSpeed, 0);
        put32(claw + kClawMotion, 0);
        put16(partner + kClawSpeed, 0);
        put32(partner + kClawMotion, 0);
        put32(g_CamShake, 0);
        uint8_t* cam = zn::load_ptr(g_Camera);
        call_routine(zn::load32(zn::host(kRomCamPanRoutine)), cam, int32_t{1514}, int32_t{1440}, int32_t{2},
                     int32_t{2}, int32_t{1}, int32_t{1});
    } else if (s16(g_MirraneMakerKills) < 1) {
        return keep_state(claw);
    }
    {
        StackRecord r(16);
        uint8_t* place = placement_record(r, m68k::sub16(pixels(claw + kObjX), 40),
                                          m68k::add16(s16(claw + kClawBaseY), kClawLift));
        uint8_t* player = player_to_copy(partner != nullptr);
        if (uint8_t* copy = Mirrane_SpawnCopy(place, player)) {
            set_facing_left(copy, s32(player + kObjX) < s32(copy + kObjX));
            MirraneCopy_StartHidden(copy);
        } else {
            // A copy the claw cannot make still counts as a wave kill, so
            // that the wave phase can reach its count.
            put16(g_MirraneWaveKills, m68k::add16(s16(g_MirraneWaveKills), 1));
        }
    }
    if (partner) {
        zn::store_fn32(partner + kObjStateRoutine, SkrithClaw_StateBecomeCopy);
        put16(partner + kObjStateDelay, 0);
        put32(claw + kClawPartner, 0);
    }
    call_slot(claw, kClassExpire);
    return 0;
}

// The camera's apply step after the stage scroll: the held position plus
// one command of the shake script a frame.
void SkrithClaw_CamApply_body(uint8_t* cam) {
    int16_t dx = 0, dy = 0;
    if (uint8_t* shake = zn::load_ptr(g_CamShake)) {
        const uint8_t op = u8(shake);
        if (op == 0x64) {
            put32(g_CamShake, 0);
        } else if (op == 0x65) {
            put32(g_CamShake, u32(g_CamShake) - s8(shake + 1));
        } else if (op == 0x66) {
            Level_Stub(u8(shake + 1), 0);
            put32(g_CamShake, u32(g_CamShake) + 2);
        } else {
            dx = s8(shake);
            dy = s8(shake + 1);
            put32(g_CamShake, u32(g_CamShake) + 2);
        }
    }
    Cam_MoveTo(static_cast<int16_t>(s16(cam + kCamX) + s16(cam + kCamSettleX) + dx),
               static_cast<int16_t>(s16(cam + kCamPendingShiftY) + s16(cam + kCamY) + s16(cam + kCamSettleY) + dy));
}

uint16_t SkrithClaw_StateHold_body(uint8_t* claw) { return next_state(claw, SkrithClaw_StateHold); }
