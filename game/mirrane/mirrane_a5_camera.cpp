// Mirrane A5's camera and segment hooks.  The camera shows the position the
// boss holds in two scene words; the illusion of movement comes from the
// foreground plane, shifted by a per-frame amount that the claws request
// (kA5PendingShift), which carries the players standing on screen along and
// wraps every 960 pixels, and from the background plane, which follows the
// boss's offsets.  Every object of the final stage leans on this order of
// work, so the apply step keeps the cartridge's order exactly.
#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "runtime/m68k_ops.h"

using namespace mirrane;
using namespace kit;

namespace {


bool both_players_in_play() { return obj_in_play(g_Player1) && obj_in_play(g_Player2); }

// One command of the shake script at g_CamShake, if one runs: the end, a
// loop back by a signed byte, a call of the empty stub with a byte (this
// stage's own reading of the skip command), or a signed (dx, dy) added to
// the view.
void shake_step() {
    const uint32_t script = zn::load32(g_CamShake);
    if (!script) return;
    const uint8_t* p = zn::host(script);
    const uint8_t code = zn::load8(p);
    const uint8_t arg = zn::load8(p + 1);
    if (code == kShakeEnd) {
        zn::store32(g_CamShake, 0);
    } else if (code == kShakeLoop) {
        zn::store32(g_CamShake, script - static_cast<uint32_t>(m68k::sx8(arg)));
    } else if (code == kShakeSkip) {
        Level_Stub(arg, 0);
        zn::store32(g_CamShake, script + 2);
    } else {
        put16(g_CameraX, s16(g_CameraX) + m68k::sx8(code));
        put16(g_CameraY, s16(g_CameraY) + m68k::sx8(arg));
        zn::store32(g_CamShake, script + 2);
    }
}

// A plane's scroll: its base plus the camera coordinate times its factor
// (signed 16-bit product, 8 fraction bits).
int32_t scroll(const uint8_t* base, const uint8_t* camera, const uint8_t* factor) {
    const auto product = static_cast<int32_t>(m68k::muls(zn::load16(camera), zn::load16(factor)));
    return s16(base) + (product >> 8);
}

}  // namespace

void MirraneA5_CamInit_body(uint8_t* c) {
    zn::store_fn32(c + kCamFrame, MirraneA5_CamUpdate);
    zn::store_fn32(c + kCamApply, MirraneA5_CamApply);
}

// The stage's camera; with both players in play it starts at the arena's
// far end with the foreground scroll to match.  The wrap is on in any case.
void MirraneA5_CreateCamera_body() {
    uint8_t* c = create_stage_camera(zn::fn_value(MirraneA5_CamInit));
    if (both_players_in_play()) {
        zn::store16(g_MirraneA5CamFlags, 0);
        zn::store16(g_FgScrollX, kA5StartScrollX);
        zn::store16(c + kCamX, kA5StartCamX);
        zn::store16(c + kCamY, kA5StartCamY);
        call_routine(zn::load32(c + kCamApply), c);
        zn::copy16(c + kCamPrevY, c + kCamY);
        zn::copy16(c + kCamPrevX, c + kCamX);
    }
    zn::or16(g_MirraneA5CamFlags, kA5Wrap);
}

// The shift the claws asked for carries the players on screen along; then
// the mode, the settling and the apply routines as the engine's update
// runs them.
void MirraneA5_CamUpdate_body(uint8_t* c) {
    const auto shift = static_cast<int16_t>(zn::load16(kA5PendingShift));
    if (shift) {
        const auto limit = static_cast<int16_t>(m68k::add16(zn::load16(g_CameraX), kViewWidth));
        shift_player_left(g_Player1, shift, limit);
        shift_player_left(g_Player2, shift, limit);
        P34_ShiftPlayersX(shift, limit);
    }
    call_routine(zn::load32(c + kCamMode), c);
    if (const uint32_t settle = zn::load32(c + kCamSettle)) call_routine(settle, c);
    call_routine(zn::load32(c + kCamApply), c);
}

void MirraneA5_CamApply_body(uint8_t* c) {
    // 1. The held position (the scene words win over the camera's own).
    zn::copy16(g_CameraX, c + kCamX);
    zn::copy16(g_CameraY, c + kCamY);
    if (zn::load16(g_CameraX) != zn::load16(kA5HeldCamX)) zn::copy16(g_CameraX, kA5HeldCamX);
    if (zn::load16(g_CameraY) != zn::load16(kA5HeldCamY)) zn::copy16(g_CameraY, kA5HeldCamY);
    // 2. One shake command a frame.
    shake_step();
    // 3. The background's bases from the boss's offsets.
    zn::store16(g_BgScrollBaseX, zn::load32(g_SkrithBossOffsetX) >> 8);
    zn::store16(g_BgScrollBaseY, zn::load32(g_SkrithBossOffsetY) >> 8);
    // 4-6. The foreground takes the shift; the planes' scrolls; the shift
    // is used up.
    put16(g_FgScrollX, s16(g_FgScrollX) + s16(kA5PendingShift));
    put16(g_FgScrollY, scroll(g_FgScrollBaseY, g_CameraY, g_FgScrollFactorY));
    put16(g_BgScrollX, scroll(g_BgScrollBaseX, g_CameraX, g_BgScrollFactorX));
    put16(g_BgScrollY, scroll(g_BgScrollBaseY, g_CameraY, g_BgScrollFactorY));
    zn::store16(kA5PendingShift, 0);
    // 7. The wrap: past the threshold the foreground jumps 960 pixels on,
    // its stream with it, and the adjustment keeps the picture in place.
    if ((zn::load16(g_MirraneA5CamFlags) & kA5Wrap) &&
        s16(g_FgScrollX) < static_cast<int32_t>(zn::load32(kA5WrapThreshold))) {
        put16(g_FgScrollX, s16(g_FgScrollX) + kA5WrapWidth);
        put16(g_FgStreamX, s16(g_FgStreamX) + kA5WrapWidth);
        put16(g_FgScrollAdjX, s16(g_FgScrollAdjX) - kA5WrapWidth);
    }
    // 8. The map streaming, with interrupts masked (a hook of 0 is none).
    Sys_IntsOff();
    for (const uint32_t hook : {zn::load32(g_MapColHook), zn::load32(g_MapRowHook)})
        if (hook) call_routine(hook);
    Sys_IntsOn();
    // 9. Both planes' scroll values to the VDP.
    zn::store8(g_FgScrollDirty, 1);
    zn::store8(g_BgScrollDirty, 1);
}

// Segments of type 22 never block a mover.
uint16_t MirraneA5_SegHookPass_body() { return 1; }

// Segments of type 21 stop blocking while the claws hold bit 7 of the
// stage's flags.
uint16_t MirraneA5_SegHookGate_body(uint16_t event) {
    if (event != kSegEventTest) return 0;
    return (zn::load16(kA5Flags) & kA5GateOpen) ? 1 : 0;
}

// A mover outside the segment passes it (1); inside, the segment blocks
// (0) and hurts a player that can be hurt.
uint16_t MirraneA5_SegHookHurt_body(uint16_t event, uint8_t* seg, uint8_t* obj) {
    if (event != kSegEventTest) return 0;
    const int32_t top = s16(obj + kObjBoxA + kBoxTop), left = s16(obj + kObjBoxA + kBoxLeft);
    const int32_t bottom = s16(obj + kObjBoxA + kBoxBottom), right = s16(obj + kObjBoxA + kBoxRight);
    if (top >= s16(seg + kSegY2) || left >= s16(seg + kSegX2) || right < s16(seg + kSegX1) ||
        bottom <= s16(seg + kSegY1))
        return 1;
    if (is_player_record(obj) && zn::load16(obj + kObjHitCooldown) == 0) {
        const auto cx = static_cast<int16_t>(m68k::sx16(m68k::add16(right, left)) >> 1);
        const auto cy = static_cast<int16_t>(m68k::sx16(m68k::add16(bottom, top)) >> 1);
        call_routine(class_routine(obj, kClassTakeDamage), obj, uint32_t{0}, kSegHurtKind, kSegHurtDamage, cx, cy);
    }
    return 0;
}
