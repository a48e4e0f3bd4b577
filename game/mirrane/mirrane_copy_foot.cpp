// A Mirrane copy's steps on foot: sounds, halts, idles and waits, turning
// and facing, the character's animations (the extra one, the attack with
// its cooldown, the halt pose), the health check that switches to the
// low-health list, and the walks: toward the nearest player until the two
// touch, and to the keep-off distance from the players.
#include <cstdlib>

#include "game/engine/frame_routines.h"
#include "game/mirrane/mirrane_copies_calls.h"
#include "game/mirrane/mirrane_copy_states_data.h"
#include "game/mirrane/mirrane_copy_states_routines.h"

using namespace copies;
using namespace copy_states;

namespace {

// Halted and idling, on to the next step after `delay` frames.
uint16_t halt_idle(uint8_t* copy, uint16_t delay) {
    show_idle(copy);
    stop_motion(copy);
    return move_on(copy, delay);
}

// The copy's x in whole pixels.

// Turned toward the point T: left when T lies left of the copy, right when
// it lies right of it, as it was when T is the copy's own x.
void turn_toward(uint8_t* copy, int16_t target) {
    const int16_t k = pixel_x(copy);
    if (target < k && !facing_left(copy)) face_left(copy);
    if (target > k && facing_left(copy)) face_right(copy);
}

// A walk toward T: a step while T is 10 px away or more and the arena lets
// the copy go on (the state runs again); else halted, idle, on after 10.
template <class Self>
uint16_t walk_to(uint8_t* copy, int16_t target, Self self) {
    if (std::abs(target - pixel_x(copy)) >= kArrived) {
        turn_toward(copy, target);
        if (MirraneCopy_WalkStep(copy) == 1) return next_state(copy, self);
    }
    return halt_idle(copy, kSettle);
}

// The spot D px on the copy's side of a player at P (the player's right
// when the copy stands at P).
int16_t beside(int16_t copy_x, int16_t player_x, int16_t d) {
    return static_cast<int16_t>(copy_x < player_x ? player_x - d : player_x + d);
}

// Half a box A's width, as the 16-bit code took it.
int16_t half_width(const uint8_t* obj) {
    return static_cast<int16_t>(
        static_cast<int16_t>(m68k::sub16(s16(obj + kObjBoxA + kBoxRight), s16(obj + kObjBoxA + kBoxLeft))) >> 1);
}

// The keep-off's group test: the players in play all within D px of the
// copy (at least two of them); the copy then faces them when they all
// stand on one side.  Players 3 and 4 are read without entering their
// contexts.
bool players_grouped(uint8_t* copy, int16_t d) {
    const int16_t k = pixel_x(copy);
    const int32_t cx = s32(copy + kObjX);
    auto near = [&](const uint8_t* p) { return std::abs(pixel_x(p) - k) < d; };
    if (opt_players <= 2) {
        uint8_t* p1 = g_Player1.host();
        uint8_t* p2 = g_Player2.host();
        if (!obj_in_play(p1) || !obj_in_play(p2) || !near(p1) || !near(p2)) return false;
        if (s32(p1 + kObjX) < cx && s32(p2 + kObjX) < cx)
            face_left(copy);
        else if (s32(p1 + kObjX) > cx && s32(p2 + kObjX) > cx)
            face_right(copy);
        return true;
    }
    int active = 0;
    bool all_near = true, all_left = true, all_right = true;
    for (int n = 1; n <= opt_players; ++n) {
        const uint8_t* p = P34_PlayerRecord(n);
        if (!obj_in_play(p)) continue;
        ++active;
        all_near = all_near && near(p);
        all_left = all_left && s32(p + kObjX) < cx;
        all_right = all_right && cx < s32(p + kObjX);
    }
    if (active < 2 || !all_near) return false;
    if (all_left)
        face_left(copy);
    else if (all_right)
        face_right(copy);
    return true;
}

}  // namespace

uint16_t MirraneCopy_StateSound239_body(uint8_t* copy) {
    sound(kSndGather);
    return move_on(copy);
}

uint16_t MirraneCopy_StateSound250_body(uint8_t* copy) {
    sound(kSndBioRise);
    return move_on(copy);
}

uint16_t MirraneCopy_StateSilence_body(uint8_t* copy) {
    Snd_StopAll();
    sound(kSndSilence);
    return move_on(copy);
}

// Health 13 or less starts the low-health list.
uint16_t MirraneCopy_StateCheckHealth_body(uint8_t* copy) {
    if (s16(copy + kObjHealth) >= kHealthyFrom) return move_on(copy);
    start_list(copy, kCopyCursor, own_entry(copy, kOwnLowHealthList));
    return keep_state(copy);
}

uint16_t MirraneCopy_StateHalt_body(uint8_t* copy) {
    stop_motion(copy);
    return move_on(copy);
}

uint16_t MirraneCopy_StateIdleAnim_body(uint8_t* copy) {
    show_idle(copy);
    return move_on(copy);
}

uint16_t MirraneCopy_StateIdle60_body(uint8_t* copy) { return halt_idle(copy, 60); }
uint16_t MirraneCopy_StateIdle30_body(uint8_t* copy) { return halt_idle(copy, 30); }
uint16_t MirraneCopy_StateIdle10_body(uint8_t* copy) { return halt_idle(copy, 10); }
uint16_t MirraneCopy_StateIdle60b_body(uint8_t* copy) { return halt_idle(copy, 60); }
uint16_t MirraneCopy_StateWait60_body(uint8_t* copy) { return move_on(copy, 60); }
uint16_t MirraneCopy_StateWait30_body(uint8_t* copy) { return move_on(copy, 30); }
uint16_t MirraneCopy_StateWait10_body(uint8_t* copy) { return move_on(copy, 10); }

uint16_t MirraneCopy_StateTurn_body(uint8_t* copy) {
    turn_about(copy);
    return move_on(copy);
}

uint16_t MirraneCopy_StateFaceNearest_body(uint8_t* copy) {
    face_toward(copy, Player_Nearest(copy));
    return move_on(copy, kSettle);
}

uint16_t MirraneCopy_StateHaltPose_body(uint8_t* copy) {
    stop_motion(copy);
    Obj_SetAnimIfNew(copy, anim_entry(copy, kAnimHaltPose));
    return move_on(copy, kSettle);
}

// The character's extra animation, when it has one; the next step then
// starts when it ends.
uint16_t MirraneCopy_StateExtraAnim_body(uint8_t* copy) {
    if (u16(zn::host(u32(copy + kCopyAnimTable) + kAnimExtra)) == 0) return move_on(copy);
    Obj_SetAnim(copy, anim_entry(copy, kAnimExtra));
    return move_on(copy, kHold);
}

// The attack: its animation, which loads the cooldown; while the cooldown
// runs, the cooling-down animation instead.  A character without an attack
// animation skips the step.
uint16_t MirraneCopy_StateAttackAnim_body(uint8_t* copy) {
    const uint32_t table = u32(copy + kCopyAnimTable);
    if (u16(zn::host(table + kAnimAttack)) == 0) return move_on(copy);
    uint8_t* anim = anim_entry(copy, kAnimAttackCooling);
    if (s8(copy + kCopyCooldown) < 1) {
        put8(copy + kCopyCooldown, u8(zn::host(table + kAnimCooldown)));
        anim = anim_entry(copy, kAnimAttack);
    }
    Obj_SetAnim(copy, anim);
    return move_on(copy, kHold);
}

// A step toward the facing: 0 at the arena edge the copy faces, else the
// walk animation and the walk speed, and 1.
uint8_t MirraneCopy_WalkStep_body(uint8_t* copy) {
    const int16_t x = pixel_x(copy);
    const bool left = facing_left(copy);
    if ((x == s16(copy + kCopyRight) && !left) || (x == s16(copy + kCopyLeft) && left)) return 0;
    Obj_SetAnimIfNew(copy, anim_entry(copy, kAnimWalk));
    const int16_t speed = s16(copy + kCopyWalkSpeed);
    put16(copy + kObjSpeedX, left ? m68k::neg16(speed) : speed);
    return 1;
}

// Toward the nearest player, to the spot where the two boxes A touch.
uint16_t MirraneCopy_StateApproach_body(uint8_t* copy) {
    const uint8_t* p = Player_Nearest(copy);
    const auto h = static_cast<int16_t>(m68k::add16(half_width(p), half_width(copy)));
    return walk_to(copy, beside(pixel_x(copy), pixel_x(p), h), MirraneCopy_StateApproach);
}

// To the keep-off distance from the nearest player, unless the players
// stand grouped near the copy.
uint16_t MirraneCopy_StateKeepDistance_body(uint8_t* copy) {
    const int16_t d = s16(copy + kCopyKeepOff);
    if (players_grouped(copy, d)) return halt_idle(copy, kSettle);
    return walk_to(copy, beside(pixel_x(copy), pixel_x(Player_Nearest(copy)), d), MirraneCopy_StateKeepDistance);
}

uint16_t MirraneCopy_StateWaitStopped_body(uint8_t* copy) {
    if (s16(copy + kObjSpeedX) != 0) return next_state(copy, MirraneCopy_StateWaitStopped);
    return halt_idle(copy, kSettle);
}

uint16_t MirraneCopy_StateWalk_body(uint8_t* copy) {
    MirraneCopy_WalkStep(copy);
    return move_on(copy);
}

uint16_t MirraneCopy_StateRestart_body(uint8_t* copy) {
    start_list(copy, kCopyCursor, own_entry(copy, kOwnMainList));
    return keep_state(copy);
}
