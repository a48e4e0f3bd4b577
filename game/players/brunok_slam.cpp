// Brunok's ground slam and its two shockwave fronts, which run along the
// floor from his feet and hurt what they cross until each meets a wall or
// leaves the view.  The fronts are only two player flags and three words
// of his record: the start and the step work on the words, record and hit
// list they are given, so another object's copy of the move uses them too.
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/brunok_data.h"
#include "game/players/brunok_routines.h"
#include "game/players/climbing_moves.h"
#include "game/players/player_control_routines.h"
#include "runtime/m68k_ops.h"
#include "runtime/zarn2_globals.h"

using namespace climb;

namespace {

constexpr uint8_t kWaveFront = 0x04;  // the sprite record's flags: bit 2 drawn in front

bool strong(const uint8_t* b) { return s16(b + kObjHealth) > kSlamFullHealth; }

int16_t word(const uint8_t* p) { return s16(p); }

}  // namespace

uint16_t Brunok_SlamStart_body(uint8_t* b) {
    sound(par8(b, kParAttackSound));
    stop_motion(b);
    Obj_SetAnim(b, zn::host(kRomBrunokSlamAnim));
    zn::store16(b + kObjStateDelay, 255);
    set_state(b, zn::fn_value(Brunok_SlamImpact));
    return frame_changed(b);
}

// The impact: the fronts placed at his feet, the shake, and no harm to him
// until he rises.
uint16_t Brunok_SlamImpact_body(uint8_t* b) {
    put16(b + kBrunokWaveY, static_cast<int32_t>(zn::load32(b + kObjY)) >> 8);
    Brunok_ShockwaveStart(static_cast<int16_t>(static_cast<int32_t>(zn::load32(b + kObjX)) >> 8),
                          b + kBrunokWaveLeftX, b + kBrunokWaveRightX, b + kBrunokWaveSpr, strong(b) ? 1 : 0);
    put16(b + kObjHitCooldown, kSlamProtection);
    Obj_SetAnim(b, zn::host(strong(b) ? kRomBrunokImpactStrongAnim : kRomBrunokImpactAnim));
    zn::store16(b + kObjStateDelay, 255);
    set_state(b, zn::fn_value(Brunok_SlamRise));
    return frame_changed(b);
}

uint16_t Brunok_SlamRise_body(uint8_t* b) {
    if (strong(b)) set_flags(b, kBFlagWaveLeft | kBFlagWaveRight);
    consume(b, g_PadMaskA);
    Obj_SetAnim(b, zn::host(kRomBrunokRiseAnim));
    zn::store16(b + kObjHitCooldown, 0);
    set_state(b, zn::fn_value(Player_AttackDone));
    zn::store16(b + kObjStateDelay, 255);
    return frame_changed(b);
}

void Brunok_ShockwaveStart_body(int16_t x, uint8_t* left, uint8_t* right, uint8_t* record, uint8_t strong_slam) {
    sound(strong_slam ? kSndBrunokSlamStrong : kSndBrunokSlam);
    zn::store32(g_CamShake, strong_slam ? kRomBrunokShakeStrong : kRomBrunokShake);
    put16(right, x + kWaveStart);
    put16(left, x - kWaveStart);
    Spr_SetFrame(record, 0);
}

// Each victim whose body box holds the front's point is hurt (kind = the
// front's value, amount 2) and gets an explosion there.
uint8_t Brunok_ShockwaveHit_body(uint8_t* victim, int16_t x, int16_t y, uint16_t value) {
    call_routine(class_routine(victim, kClassTakeDamage), victim, uint32_t{0}, value, uint16_t{kWaveHitAmount}, x, y);
    Explosion_Spawn(int32_t{x} << 8, int32_t{y} << 8, zn::load8(victim + kObjSpriteFlags) & kSpriteDrawKey);
    return 0;
}

// One frame of a front: 10 pixels on, hurting what it crosses, drawn, and
// finished (1) when the block 30 pixels ahead of where it was is solid
// (with an explosion there) or when it has left the view.
uint8_t Brunok_ShockwaveStep_body(uint8_t* x_word, uint8_t* y_word, uint8_t* record, uint8_t rightward, uint8_t front,
                                  uint8_t player_owned) {
    uint8_t* list = zn::load_ptr(player_owned ? g_HitListEnemyBody : g_HitListPlayerBody);
    const auto y0 = static_cast<int16_t>(word(y_word) - kWaveRise);
    const int16_t x0 = word(x_word);
    if (front) zn::or8(record + kRecFlags, kWaveFront);
    zn::RoutineCell hit = kit::routine_cell(Brunok_ShockwaveHit);
    if (rightward) {
        put16(x_word, x0 + kWaveStep);
        Coll_PointInList(word(x_word), y0, list, &hit, 0, player_owned ? kWaveHitRight : kWaveHitCopy);
        zn::and8(record + kRecFlags, static_cast<uint8_t>(~kFlagFlipX));
    } else {
        put16(x_word, x0 - kWaveStep);
        Coll_PointInList(word(x_word), y0, list, &hit, 0, player_owned ? kWaveHitLeft : kWaveHitCopy);
        zn::or8(record + kRecFlags, kFlagFlipX);
    }
    Spr_Draw(record, static_cast<int16_t>(word(x_word) - word(g_CameraX)),
             static_cast<int16_t>(word(y_word) - word(g_CameraY)));

    const auto x1 = static_cast<int16_t>(rightward ? x0 + kWaveProbe : x0 - kWaveProbe);
    if (Map_TestBlockAt(nullptr, x1, y0, zn::load8(g_SolidMapIsBg) ? 0 : 1, kWaveProbeMask, 1) == 1) {
        Explosion_Spawn(int32_t{x1} << 8, int32_t{y0} << 8, front);
        return 1;
    }
    const auto on_screen = static_cast<int16_t>(word(x_word) - word(g_CameraX));
    return rightward ? on_screen > kWaveRightEnd : on_screen < kWaveLeftEnd;
}

void Brunok_FrameExtras_body(uint8_t* b) {
    call_routine(parent_routine(kRomBrunokClass, kClassHookAfterLook), b);
    const uint8_t front = zn::load8(b + kObjSpriteFlags) & kSpriteDrawKey;
    if (has_flags(b, kBFlagWaveLeft) &&
        Brunok_ShockwaveStep(b + kBrunokWaveLeftX, b + kBrunokWaveY, b + kBrunokWaveSpr, 0, front, 1) == 1)
        clear_flags(b, kBFlagWaveLeft);
    if (has_flags(b, kBFlagWaveRight) &&
        Brunok_ShockwaveStep(b + kBrunokWaveRightX, b + kBrunokWaveY, b + kBrunokWaveSpr, 1, front, 1) == 1)
        clear_flags(b, kBFlagWaveRight);
}
