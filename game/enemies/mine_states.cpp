// The states of a mine in the pool: it arms, picks the nearest player in
// play and watches that player's box for up to 60 frames at a time; when
// the target comes near it runs four countdown animations in turn and
// explodes, hurting every player in the blast area and leaving debris.
// The pool's update calls a slot's state whenever its delay has run out.
#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/enemies/sentries_calls.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"

using namespace sentries;

namespace {

// An animation step of the countdown: the script from its first frame,
// then the next state after `delay` frames.
template <class Next>
void countdown_step(uint8_t* slot, uint32_t script, Next next, int16_t delay) {
    zn::store32(slot + kMineScript, script);
    zn::store16(slot + kMineFrame, zn::load8(zn::host(script) + kSlotScriptFrames));
    zn::store16(slot + kMineScriptIndex, 0);
    zn::store16(slot + kMineTicks, 0);
    zn::store_fn32(slot + kMineState, next);
    put16(slot + kMineDelay, delay);
}

// Whether a player's body box meets the blast around the mine's point:
// 60 px either side, from 40 to 30 px above it.
bool in_blast(const uint8_t* player, int32_t x, int32_t y) {
    const Box b = box_at(player + kObjBoxB);
    return b.right >= x - kMineBlastX && b.left <= x + kMineBlastX && b.bottom >= y - kMineBlastTop &&
           b.top <= y - kMineBlastBottom;
}

}  // namespace

void Mine_Arm_body(uint8_t* slot) { countdown_step(slot, kRomMineArmScript, Mine_PickTarget, 0); }

// The nearest player in play by |dx| + |dy| (players 3 and 4 included; a
// tie goes to the later player); with none the state runs again.
void Mine_PickTarget_body(uint8_t* slot) {
    uint8_t* target = P34_NearestPlayer(s16(slot + kMineX) * 256, s16(slot + kMineY) * 256);
    zn::store_addr32(slot + kMineTarget, target);
    if (!target) return;
    zn::store16(slot + kMineWatch, kMineWatchFrames);
    zn::store_fn32(slot + kMineState, Mine_Watch);
    zn::store16(slot + kMineDelay, 0);
}

// Only the target counts: its box A widened by 80 px across and 40 px up
// and down (edges included) sets the mine off.  When the watch timer has
// run out another target is picked; a target gone out of play is watched
// by the box it left until then.
void Mine_Watch_body(uint8_t* slot) {
    const Box b = box_at(zn::load_ptr(slot + kMineTarget) + kObjBoxA);
    const int32_t x = s16(slot + kMineX), y = s16(slot + kMineY);
    if (b.left - kMineWatchX <= x && x <= b.right + kMineWatchX && b.top - kMineWatchY <= y &&
        y <= b.bottom + kMineWatchY) {
        zn::store_fn32(slot + kMineState, Mine_Trigger);
        zn::store16(slot + kMineDelay, 0);
    } else if (zn::load16(slot + kMineWatch) == 0) {
        zn::store_fn32(slot + kMineState, Mine_PickTarget);
        zn::store16(slot + kMineDelay, 0);
    }
}

void Mine_Trigger_body(uint8_t* slot) { countdown_step(slot, kRomMineCount0Script, Mine_Count1, kMineTriggerDelay); }
void Mine_Count1_body(uint8_t* slot) { countdown_step(slot, kRomMineCount1Script, Mine_Count2, kMineCount1Delay); }
void Mine_Count2_body(uint8_t* slot) { countdown_step(slot, kRomMineCount2Script, Mine_Count3, kMineCount2Delay); }
void Mine_Count3_body(uint8_t* slot) { countdown_step(slot, kRomMineCount3Script, Mine_Explode, kMineCount3Delay); }

// The explosion, the hurt of every player in play, not blinking and in the
// blast area (players 3 and 4 in their own context unless the other's is
// in), the slot finished (its record stays alive: the mine never returns)
// and debris from a plain object, when a slot is free for one.
void Mine_Explode_body(uint8_t* slot) {
    const int32_t x = s16(slot + kMineX), y = s16(slot + kMineY);
    Explosion_Spawn(x * 256, y * 256, 0);
    for (int n = 1; n <= opt_players; ++n) {
        uint8_t* player = P34_PlayerRecord(n);
        if (!obj_in_play(player) || zn::load16(player + kObjHitCooldown) != 0 || !in_blast(player, x, y)) continue;
        ExtraPlayerScope scope(P34_PlayerOfObject(player));
        call_routine(class_routine(player, kClassTakeDamage), player, uint32_t{0}, kHurtKind, kHurtDamage,
                     static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    zn::store32(slot + kMineState, 0);
    if (uint8_t* plain = spawn_object(kRomPlainObject, x * 256, y * 256)) Debris_Burst2(plain);
}
