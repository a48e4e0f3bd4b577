// The Skrith claw: the walking claw that moves the boss's background body.
// It reaches out along a fixed reach of 50 pixels and pulls back; while it
// pulls back it drags the body (g_SkrithBossOffsetX) or, in its second
// mode, the whole stage (the pending foreground shift kA5PendingShift).
// Claws come in pairs: the driving claw copies its motion into the passive
// one, mirrored, every step.
#include "game/enemies/direct_sprite.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/enemies/sentries_routines.h"
#include "game/kit/camera_record.h"
#include "game/mirrane/mirrane_copies_routines.h"
#include "game/mirrane/skrith_calls.h"

using namespace skrith;

namespace {

int32_t full_reach(const uint8_t* claw) { return int32_t{s16(claw + kClawReachMax)} * 256; }

// The arm frame the driving claw gives the boss while reaching out and
// while pulling back (reach in pixels x 256).
uint16_t arm_frame_out(int32_t reach) {
    if (reach > 9216) return 4;
    if (reach > 6144) return 0;
    if (reach > 2560) return 1;
    return 2;
}
uint16_t arm_frame_back(int32_t reach) {
    if (reach < 3328) return 2;
    if (reach < 8704) return 3;
    return 4;
}

// The stage's scroll has reached its end: the camera holds its place with
// the fixed mode and the claw's own apply step, and the arena camera and
// the segment eraser let go.
void end_stage_scroll(uint8_t* claw) {
    zn::store8(claw + kClawMode, 0);
    uint8_t* cam = zn::load_ptr(g_Camera);
    zn::store_fn32(cam + kCamFrame, Cam_Update);
    zn::store_fn32(cam + kCamApply, SkrithClaw_CamApply);
    zn::store32(cam + kCamShake, 0);
    zn::store32(cam + kCamAfterSetup, 0);
    put16(cam + kCamX, s16(g_CameraX));
    put16(cam + kCamY, s16(g_CameraY));
    zn::store8(g_CamModeSwitched, 1);
    put16(cam + kCamSettleX, 0);
    put16(cam + kCamSettleY, 0);
    put16(cam + kCamPendingShiftY, 0);
    MirraneWave_CamRelease(cam);
    zn::or16(kA5Flags, kScrollEnded);
    SegEraser_ExpireAll();
}

}  // namespace

uint32_t SkrithClaw_Size_body() { return kClawBytes; }

void SkrithClaw_Init_body(uint8_t* claw, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomClawClass, kClassCreate), claw, x, y, placement);
    stop_motion(claw);
    put16(claw + kClawBaseX, placement_word(placement, kPlaceX));
    put16(claw + kClawBaseY, m68k::sub16(placement_word(placement, kPlaceY), kClawLift));
    put32(claw + kObjX, int32_t{s16(claw + kClawBaseX)} * 256);
    put32(claw + kObjY, int32_t{s16(claw + kClawBaseY)} * 256);
    Obj_SetSpriteDef(claw, static_cast<uint8_t>(u16(g_SkrithClawSprDef)));
    zn::or16(claw + kObjKind, kClawKind);
    zn::store_fn32(claw + kObjNormalRoutine, SkrithClaw_StateCue);
    zn::store32(claw + kObjStateRoutine, u32(claw + kObjNormalRoutine));
    zn::store8(claw + kClawDirection, 0);
    zn::store8(claw + kClawWatchEnd, 0);
    zn::store_fn32(claw + kClawMotion, SkrithClaw_Stride);
    put32(claw + kClawPartner, 0);
    put16(claw + kClawReachMax, kClawReachPixels);
    put32(claw + kClawReach, 0);
    put16(claw + kClawBaseCopy, s16(claw + kClawBaseX));
    Obj_UpdateBoxes(claw);
}

// One claw, or a pair: the first claw holds still and mirrors the second,
// which drives it and is returned.  A pair whose second claw gets no slot
// is not made at all: the first one, which nothing would ever drive, is
// expired again, so that the caller sees no claw, as when neither fits.
uint8_t* SkrithClaw_Spawn_body(uint8_t* placement, uint8_t pair) {
    const int32_t x = int32_t{placement_word(placement, kPlaceX)} * 256;
    const int32_t y = int32_t{placement_word(placement, kPlaceY)} * 256;
    uint8_t* c = spawn_object(kRomClawClass, x, y, placement);
    if (pair && c) {
        put32(c + kClawMotion, 0);
        zn::store_fn32(c + kObjNormalRoutine, SkrithClaw_StateHold);
        zn::store32(c + kObjStateRoutine, u32(c + kObjNormalRoutine));
        uint8_t* d = spawn_object(kRomClawClass, x, y, placement);
        if (d)
            zn::store_addr32(d + kClawPartner, c);
        else
            call_slot(c, kClassExpire);
        c = d;
    }
    if (!c) return nullptr;
    zn::or8(c + kObjSpriteFlags, kSpriteDrawKey);
    zn::store8(c + kObjLayer, 0);
    Draw_SetLayer(u16(c + kObjDrawNode), u8(c + kObjSpriteFlags) & kSpriteDrawKey, u8(c + kObjLayer),
                  u16(c + kObjKind) & kKindDrawKey);
    return c;
}

void SkrithClaw_Update_body(uint8_t* claw) {
    const int s = frame_steps();
    const int32_t x = s32(claw + kObjX), y = s32(claw + kObjY);
    if ((u16(claw + kObjStateWord) & kObjCarried) != kObjCarried)
        call_routine(class_routine(claw, kClassMotion), claw, uint32_t(s));
    if (!(u16(claw + kObjStateWord) & 0x0200)) {
        if (const int16_t t = s16(claw + kObjCountdown); t > 0) put16(claw + kObjCountdown, std::max(0, t - s));
        const int16_t delay = s16(claw + kObjStateDelay);
        if (delay < 1) {
            call_routine(zn::load32(claw + kObjStateRoutine), claw);
            if (!(u16(claw + kObjStateWord) & kStateInPlay)) return;
        } else if (delay < 255) {
            put16(claw + kObjStateDelay, std::max(0, delay - s));
        }
    }
    if (u16(claw + kObjStateWord) & kStateStopUpdate) return;
    if (s32(claw + kObjX) != x || s32(claw + kObjY) != y) Obj_UpdateBoxes(claw);
}

// Four pieces, only while box A overlaps the camera's band -64 ... +384.
void SkrithClaw_Draw_body(uint8_t* claw) {
    const int16_t cx = s16(g_CameraX);
    if (!(s16(claw + kObjBoxA + kBoxRight) > cx - 64 && s16(claw + kObjBoxA + kBoxLeft) < cx + 384)) return;
    if ((u16(claw + kObjKind) & kKindBlink) && !(u16(g_LevelFrame) & 1)) return;
    const int16_t dx = m68k::sub16(pixels(claw + kObjX), cx);
    const int16_t dy = m68k::sub16(pixels(claw + kObjY), s16(g_CameraY));
    const uint8_t flags = u8(claw + kObjSpriteFlags);
    uint16_t t = static_cast<uint16_t>(u16(claw + kObjTile) | (flags & 3) << 13);
    if (flags & kSpriteDrawKey) t |= 0x8000;
    struct Piece {
        uint8_t size;
        uint16_t tile;
    };
    const Piece pieces[4] = {{1, t}, {15, uint16_t(t + 2)}, {15, uint16_t(t + 18)}, {15, uint16_t(t + 34)}};
    for (int i = 0; i < 4; ++i) {
        const uint8_t* at = zn::host(kRomClawPieces + 8 * i);
        direct_sprite(static_cast<uint16_t>(dy + s16(at + 2) + 128), pieces[i].size, pieces[i].tile,
                      static_cast<uint16_t>(dx + s16(at) + 128));
    }
}

// A driving claw takes its partner with it.
void SkrithClaw_Expire_body(uint8_t* claw) {
    if (uint8_t* partner = partner_of(claw)) {
        call_slot(partner, kClassExpire);
        put32(claw + kClawPartner, 0);
    }
    call_routine(parent_routine(kRomClawClass, kClassExpire), claw);
}

void SkrithClaw_Drive_body(uint8_t* claw, int16_t n) {
    do {
        if (uint8_t* partner = partner_of(claw)) {
            put32(partner + kClawMotion, u32(claw + kClawMotion));
            put16(partner + kClawSpeed, s16(claw + kClawSpeed));
            zn::store8(partner + kClawMode, u8(claw + kClawMode));
            put32(partner + kClawReach, full_reach(partner) - s32(claw + kClawReach));
            zn::store8(partner + kClawDirection, u8(claw + kClawDirection) == 0 ? 1 : 0);
        }
        put16(claw + kClawReachMax, kClawReachPixels);
        if (const uint32_t motion = u32(claw + kClawMotion)) call_routine(motion, claw, uint32_t{1});
    } while (--n > 0);
}

// One step of the stride.  v is the speed's whole pixels x 256 (sign kept):
// a speed below one pixel never moves the claw.
void SkrithClaw_Stride_body(uint8_t* claw) {
    const int16_t speed = s16(claw + kClawSpeed);
    const int32_t v = speed & ~0xFF;
    const int16_t w = static_cast<int16_t>(speed >> 8);
    const bool driving = partner_of(claw) != nullptr;
    const int32_t full = full_reach(claw);
    int32_t reach = s32(claw + kClawReach);
    int32_t lift = 0;
    bool reached = false;
    if (u8(claw + kClawDirection) == 0) {
        reach += v;
        if (driving) put16(kArmFrame, arm_frame_out(reach));
        lift = (Math_SinDeg(static_cast<int16_t>(reach >> 9)) >> 3) + 4;
        if (!(reach > 0 && reach < full)) {
            zn::store8(claw + kClawDirection, 1);
            zn::or16(kA5Flags, kJolt);
            reach = reach > 0 ? full : 0;
            lift = 0;
            reached = true;
        }
    } else {
        reach -= v;
        if (u8(claw + kClawMode))
            put16(kA5PendingShift, m68k::add16(s16(kA5PendingShift), w));
        else
            put32(g_SkrithBossOffsetX, s32(g_SkrithBossOffsetX) - v);
        if (driving) put16(kArmFrame, arm_frame_back(reach));
        lift = 0;
        if (!(reach > 0 && reach < full)) {
            zn::store8(claw + kClawDirection, 0);
            reach = reach > 0 ? full : 0;
            lift = 4;
        }
    }
    put32(claw + kClawReach, reach);
    put32(claw + kObjX, int32_t{s16(claw + kClawBaseX)} * 256 - s32(g_SkrithBossOffsetX) + reach);
    put32(claw + kObjY, int32_t{s16(claw + kClawBaseY)} * 256 - lift);
    if (reached) put32(g_CamShake, kRomShakeJolt);
    if (u8(claw + kClawWatchEnd) && u8(claw + kClawMode) &&
        int32_t{w} + s16(g_FgScrollX) < s32(kA5WrapThreshold))
        end_stage_scroll(claw);
}
