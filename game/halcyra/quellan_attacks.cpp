// The Quellan boss's attack cycle: it waits, descends into the arena and
// then runs attack patterns.  Each blast attack is followed by a 90-frame
// window on the body hit list while it wobbles in place, 30 frames of
// recovery and a wait until both wobbles are back at rest.  The dives the
// hurt routine starts arm a floor segment, fly at the floor, fire the
// blast that breaks it, and rise back home to descend again.
#include <cstdlib>

#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/halcyra/halcyra_a3_data.h"
#include "game/halcyra/halcyra_a3_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/m68k_ops.h"

using namespace halcyra;
using namespace kit;

namespace {


// The boss's blasts start 70 pixels above it.
void blast(uint8_t* boss, uint8_t kind) { QuellanBlast_Spawn(s32(boss + kObjX), s32(boss + kObjY) - kBlastAbove, kind); }

// The vertical distance to the target height, in pixels x 256.
int32_t to_target_y(const uint8_t* boss) { return s16(boss + kQbTargetY) * 256 - s32(boss + kObjY); }

// The x speed that reaches the target x in the frames the y speed needs to
// reach the target height.  Less than one step from that height the frame
// count is 0, and the 68000's division rule gives an x speed of 0: the
// boss moves only vertically.
int16_t aimed_speed_x(const uint8_t* boss) {
    const uint32_t frames = m68k::divu_l(static_cast<uint32_t>(std::abs(to_target_y(boss))),
                                         static_cast<uint32_t>(std::abs(int32_t{s16(boss + kObjSpeedY)})))
                                .quotient;
    const int32_t dx = s16(boss + kQbTargetX) * 256 - s32(boss + kObjX);
    return static_cast<int16_t>(m68k::divs_l(static_cast<uint32_t>(dx), frames).quotient);
}

// A blast attack: its pose, its blasts, the attack sound, and the window.
template <size_t N>
uint16_t attack(uint8_t* boss, uint32_t number, const uint8_t (&kinds)[N]) {
    set_anim(boss, kRomQuellanAttackScripts[number - 1]);
    for (uint8_t kind : kinds) blast(boss, kind);
    sound(kSongAttack);
    return next_state(boss, QuellanBoss_Expose);
}

// A dive: its target x, its done flag, the floor segment it arms and the
// kind of the blast it fires.
uint16_t dive(uint8_t* boss, int16_t x, uint32_t done, uint32_t floor, uint8_t kind) {
    put16(boss + kQbTargetX, x);
    zn::store8(boss + done, 1);
    zn::copy8(boss + kQbArmed, boss + floor);
    zn::store8(boss + kQbDiveBlast, kind);
    return next_state(boss, QuellanBoss_Dive);
}

// The attack of each pattern's steps (0: the pattern goes on to its
// successor).
constexpr uint8_t kPatternSteps[kLastPattern + 1][6] = {
    {1, 2, 3, 4, 5, 6}, {1, 0, 0, 0, 0, 0}, {4, 2, 0, 0, 0, 0},
    {4, 3, 0, 0, 0, 0}, {2, 3, 0, 0, 0, 0}, {4, 1, 0, 0, 0, 0},
};

uint16_t start_attack(uint8_t* boss, uint8_t number) {
    switch (number) {
    case 1: return next_state(boss, QuellanBoss_Attack1);
    case 2: return next_state(boss, QuellanBoss_Attack2);
    case 3: return next_state(boss, QuellanBoss_Attack3);
    case 4: return next_state(boss, QuellanBoss_Attack4);
    case 5: return next_state(boss, QuellanBoss_Attack5);
    default: return next_state(boss, QuellanBoss_Attack6);
    }
}

}  // namespace

uint16_t QuellanBoss_Start_body(uint8_t* boss) { return next_state(boss, QuellanBoss_Descend, kStartWait); }

// Straight down, 1 pixel a frame and faster, to the landing height.
uint16_t QuellanBoss_Descend_body(uint8_t* boss) {
    zn::store8(boss + kQbMotion, kMoveY);
    put16(boss + kObjSpeedY, kDescentSpeed);
    put16(boss + kObjAccelY, kDescentAccel);
    put16(boss + kQbTargetY, kLandY);
    set_anim(boss, kRomQuellanIdle);
    return next_state(boss, QuellanBoss_WaitLanded);
}

uint16_t QuellanBoss_WaitLanded_body(uint8_t* boss) {
    if (s32(boss + kObjY) < s16(boss + kQbTargetY) * 256) return keep_state(boss);
    zn::and8(boss + kQbMotion, static_cast<uint8_t>(~kMoveY));
    return next_state(boss, QuellanBoss_ChooseAttack);
}

// The pattern that follows: the placement's word for it when nonzero, else
// the next in the cycle 1 to 5.  Pattern 0 (and one above 5) stays.
void QuellanBoss_NextPattern_body(uint8_t* boss) {
    const uint8_t pattern = zn::load8(boss + kQbPattern);
    if (pattern >= 1 && pattern <= kLastPattern) {
        const uint8_t* placement =
            zn::host(zn::load32(g_PlacementList) + kPlacementBytes16 * zn::load8(boss + kObjSpawnRecord));
        const uint32_t word = kPlaceSuccessors + 2 * (pattern - 1u);
        zn::store8(boss + kQbPattern,
                   static_cast<uint8_t>(placement_word_or(placement, word, kDefaultSuccessor[pattern - 1])));
    }
    zn::store8(boss + kQbStep, 0);
}

// The pattern's next step: an attack, or the next pattern (this state runs
// again next frame).  A pattern above 5 never attacks again.
uint16_t QuellanBoss_ChooseAttack_body(uint8_t* boss) {
    const uint8_t step = static_cast<uint8_t>(zn::load8(boss + kQbStep) + 1);
    zn::store8(boss + kQbStep, step);
    const uint8_t pattern = zn::load8(boss + kQbPattern);
    if (pattern > kLastPattern) return keep_state(boss);
    const uint8_t number = step <= 6 ? kPatternSteps[pattern][step - 1] : 0;
    if (number) return start_attack(boss, number);
    QuellanBoss_NextPattern(boss);
    return keep_state(boss);
}

uint16_t QuellanBoss_Attack1_body(uint8_t* boss) { return attack(boss, 1, {1, 7}); }
uint16_t QuellanBoss_Attack2_body(uint8_t* boss) { return attack(boss, 2, {2}); }
uint16_t QuellanBoss_Attack3_body(uint8_t* boss) { return attack(boss, 3, {3}); }
uint16_t QuellanBoss_Attack4_body(uint8_t* boss) { return attack(boss, 4, {4}); }

uint16_t QuellanBoss_Attack5_body(uint8_t* boss) { return dive(boss, kDive1X, kQbDive1Done, kQbFloorA, kDive1Blast); }
uint16_t QuellanBoss_Attack6_body(uint8_t* boss) { return dive(boss, kDive2X, kQbDive2Done, kQbFloorB, kDive2Blast); }

// Down at the floor, the x speed doubled so the boss nears the target x
// about when it reaches the height (the descent's acceleration stays).
uint16_t QuellanBoss_Dive_body(uint8_t* boss) {
    put16(boss + kQbTargetY, kDiveY);
    put16(boss + kObjSpeedX, kDiveSpeed);
    put16(boss + kObjSpeedY, kDiveSpeed);
    const int16_t speed = aimed_speed_x(boss);
    put16(boss + kObjSpeedX, speed + speed);
    zn::store8(boss + kQbMotion, kMoveX | kMoveY);
    return next_state(boss, QuellanBoss_DiveWait);
}

uint16_t QuellanBoss_DiveWait_body(uint8_t* boss) {
    if (std::abs(int32_t{s16(boss + kObjSpeedY)}) < std::abs(to_target_y(boss))) return keep_state(boss);
    return next_state(boss, QuellanBoss_DiveFire);
}

uint16_t QuellanBoss_DiveFire_body(uint8_t* boss) {
    set_anim(boss, kRomQuellanDiveFire);
    blast(boss, zn::load8(boss + kQbDiveBlast));
    sound(kSongAttack);
    zn::store8(boss + kQbMotion, 0);
    return next_state(boss, QuellanBoss_RiseAim, kDiveFireFrames);
}

uint16_t QuellanBoss_RiseAim_body(uint8_t* boss) {
    zn::copy16(boss + kQbTargetX, boss + kObjStartX);
    zn::copy16(boss + kQbTargetY, boss + kObjStartY);
    return next_state(boss, QuellanBoss_Rise);
}

// Up, faster and faster, toward home (the x speed not doubled).
uint16_t QuellanBoss_Rise_body(uint8_t* boss) {
    put16(boss + kObjSpeedY, kRiseSpeed);
    put16(boss + kObjAccelY, kRiseAccel);
    put16(boss + kObjSpeedX, aimed_speed_x(boss));
    zn::or8(boss + kQbMotion, kMoveX);
    zn::or8(boss + kQbMotion, kMoveY);
    return next_state(boss, QuellanBoss_RiseWait);
}

uint16_t QuellanBoss_RiseWait_body(uint8_t* boss) {
    if (s32(boss + kObjY) >= s16(boss + kQbTargetY) * 256) return keep_state(boss);
    return next_state(boss, QuellanBoss_RiseDone);
}

// Exactly above home; the climb goes on until the next descent turns it.
uint16_t QuellanBoss_RiseDone_body(uint8_t* boss) {
    zn::store16(boss + kQbAngleX, 0);
    zn::store16(boss + kQbAngleY, 0);
    put32(boss + kObjX, u16(boss + kObjStartX) << 8);
    zn::and8(boss + kQbMotion, static_cast<uint8_t>(~kMoveX));
    return next_state(boss, QuellanBoss_Descend, kRiseDoneFrames);
}

// The hit window: on the body hit list for 90 frames (no node free, no
// window), wobbling on both axes.
uint16_t QuellanBoss_Expose_body(uint8_t* boss) {
    zn::store_addr32(boss + kObjBodyNode, Coll_HitListAdd(boss, g_HitListEnemyBody));
    zn::store8(boss + kQbWindow, kExposeFrames);
    zn::or8(boss + kQbMotion, kWobbleX | kWobbleY);
    zn::store16(boss + kQbAngleX, 0);
    zn::store16(boss + kQbAngleY, 0);
    zn::store8(boss + kQbAngleStepX, static_cast<uint8_t>(kWobbleStepX));
    zn::store8(boss + kQbAngleStepY, static_cast<uint8_t>(kWobbleStepY));
    zn::store8(boss + kQbShiftX, kWobbleShift);
    zn::store8(boss + kQbShiftY, kWobbleShift);
    return next_state(boss, QuellanBoss_Recover, zn::load8(boss + kQbWindow));
}

uint16_t QuellanBoss_Recover_body(uint8_t* boss) {
    set_anim(boss, kRomQuellanIdle);
    sound(kSongRecover);
    return next_state(boss, QuellanBoss_WaitSettled, kRecoverFrames);
}

uint16_t QuellanBoss_WaitSettled_body(uint8_t* boss) {
    if (zn::load16(boss + kQbAngleX) || zn::load16(boss + kQbAngleY)) return keep_state(boss);
    zn::and8(boss + kQbMotion, static_cast<uint8_t>(~(kWobbleX | kWobbleY)));
    return next_state(boss, QuellanBoss_ChooseAttack);
}
