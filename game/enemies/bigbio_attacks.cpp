// The BigBio boss's attacks that move its body about the arena with its
// orbs: the teleport to the far side, the ring that rises, spins and
// shrinks, the regroup that brings the body back, the swoop across the
// arena and the chase at the nearest player.  The states only set speeds
// and accelerations; the boss's parent class moves it by them.
#include "game/enemies/bigbio_calls.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"

using namespace bigbio;
using namespace kit;

namespace {

// The boss's own side of the arena (+50 facing right, +350 facing left),
// and the other one.
int32_t own_side(const uint8_t* boss) { return arena_x(boss, facing_right(boss) ? kArenaNearSide : kArenaFarSide); }
int32_t far_side(const uint8_t* boss) { return arena_x(boss, facing_right(boss) ? kArenaFarSide : kArenaNearSide); }
int32_t flight_height(const uint8_t* boss) { return (s16(boss + kBossRefY) - kRingRise) * 256; }

void toggle_facing(uint8_t* boss) { zn::store8(boss + kBossFacing, zn::load8(boss + kBossFacing) ^ 1); }

// Speeds that die out in 16 frames.
void brake(uint8_t* boss) {
    put16(boss + kObjAccelX, static_cast<int16_t>(-s16(boss + kObjSpeedX)) >> 4);
    put16(boss + kObjAccelY, static_cast<int16_t>(-s16(boss + kObjSpeedY)) >> 4);
}

// 3/64 of a distance: a speed that covers it in about 21 frames.
int16_t chase_speed(int32_t d) { return static_cast<int16_t>((d >> 4) - (d >> 6)); }

int32_t abs32(int32_t v) { return v < 0 ? -v : v; }

}  // namespace

// --- The teleport -----------------------------------------------------------------------------

uint16_t BigBio_AttackTeleport_body(uint8_t* boss) {
    face_by_182(boss);
    Obj_SetAnim(boss, zn::host(kRomBigBioChargeScript));
    sound(kSndBigBioCharge);
    return next_state(boss, BigBio_StateTeleportJump, 255);
}

// The orbs appear around the boss where it stands; the body jumps to the
// far side.
uint16_t BigBio_StateTeleportJump_body(uint8_t* boss) {
    zn::or16(boss + kBossOrbFlags, kOrbsOut);
    show_frame(boss, kBigBioNoFrame);
    BigBio_SetFormation(boss, zn::host(kRomBigBioFormation));
    put32(boss + kObjX, far_side(boss));
    return next_state(boss, BigBio_StateTeleportGather);
}

// The orbs fly sideways to the mirror image of the formation around the
// boss's new place (their heights at once); then the boss turns back.
uint16_t BigBio_StateTeleportGather_body(uint8_t* boss) {
    const uint8_t* formation = zn::load_ptr(boss + kBossFormation);
    const int32_t cx = pixel_x(boss), cy = pixel_y(boss);
    bool arrived = true;
    for (uint32_t i = 0; i < kOrbCount; ++i) {
        uint8_t* o = orb(i);
        const int16_t dx = formation_dx(formation, i);
        put16(o + kOrbY, cy + formation_dy(formation, i));
        arrived &= toward(o + kOrbX, facing_left(boss) ? cx - dx : cx + dx);
    }
    if (!arrived) return next_state(boss, BigBio_StateTeleportGather);
    zn::and16(boss + kBossOrbFlags, static_cast<uint16_t>(~kOrbsOut));
    toggle_facing(boss);
    face_by_182(boss);
    Obj_SetAnim(boss, zn::host(kRomBigBioReappearScript));
    sound(kSndBigBioReappear);
    return next_state(boss, BigBio_StateNextAttack, 255);
}

// --- The ring ---------------------------------------------------------------------------------

uint16_t BigBio_AttackRing_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomBigBioChargeScript));
    sound(kSndBigBioCharge);
    return next_state(boss, BigBio_StateRingStart, 255);
}

// The orbs out (in a formation when one is given), a launch upward and the
// ring at its full radius.
void BigBio_RingLaunch_body(uint8_t* boss, uint8_t* formation) {
    zn::or16(boss + kBossOrbFlags, kOrbsOut);
    if (formation) BigBio_SetFormation(boss, formation);
    put16(boss + kObjAccelX, -27);
    put16(boss + kObjSpeedX, 1470);
    put16(boss + kObjAccelY, 0);
    put16(boss + kObjSpeedY, -1056);
    zn::store16(boss + kBossMaxSpeeds, kRingMaxSpeed);
    zn::store16(boss + kBossMaxSpeeds + 2, kRingMaxSpeed);
    zn::store16(boss + kObjCountdown, kRingWait);
    zn::store16(boss + kBossShrink, 0);
}

// The body hidden rises 130 px over the height it keeps as its reference.
uint16_t BigBio_StateRingStart_body(uint8_t* boss) {
    BigBio_RingLaunch(boss, zn::host(kRomBigBioFormation));
    show_frame(boss, kBigBioNoFrame);
    zn::store16(boss + kObjAccelX, 0);
    zn::store16(boss + kObjSpeedX, 0);
    put16(boss + kBossAngleB, kRingAngleB);
    put16(boss + kBossAngleA, kRingAngleA);
    put16(boss + kBossRefY, pixel_y(boss));
    put32(boss + kObjY, s32(boss + kObjY) - kRingRise * 256);
    sound(kSndBigBioRise);
    return next_state(boss, BigBio_StateRingForm);
}

// The orbs move to their places on the ring; nobody is hurt yet and the
// ring does not turn.
uint16_t BigBio_StateRingForm_body(uint8_t* boss) {
    stop_motion(boss);
    const int32_t outer = ring_radius(boss), inner = outer >> 2;
    bool arrived = true;
    for (uint32_t i = 0; i < kOrbCount; ++i) {
        const RingPlace place = ring_place(boss, i, outer, inner);
        uint8_t* o = orb(i);
        arrived &= toward(o + kOrbX, place.x);
        arrived &= toward(o + kOrbY, place.y);
    }
    if (!arrived) return next_state(boss, BigBio_StateRingForm);
    zn::store16(boss + kObjCountdown, 15);
    sound(kSndBigBioRing);
    return next_state(boss, BigBio_StateRingSpin);
}

// The ring spins until it has shrunk; the orbs change their look every 18
// and 200 frames meanwhile.
uint16_t BigBio_StateRingSpin_body(uint8_t* boss) {
    if (BigBio_OrbRingStep(boss)) {
        next_listed_state(boss, kBossAttackIndex);
        return 0;
    }
    if (zn::load16(boss + kObjCountdown) == 0) {
        const bool was_one = zn::load8(boss + kBossOrbFrame) == 1;
        zn::store8(boss + kBossOrbFrame, was_one ? 2 : 1);
        zn::store16(boss + kObjCountdown, was_one ? kRingWait : 18);
    }
    return next_state(boss, BigBio_StateRingSpin);
}

// --- The regroup ------------------------------------------------------------------------------

// The body back at its own side and height; the orbs fly home to it.
uint16_t BigBio_AttackRegroup_body(uint8_t* boss) {
    BigBio_OrbRingStep(boss);
    zn::store16(boss + kObjCountdown, 5);
    put32(boss + kObjX, own_side(boss));
    put32(boss + kObjY, s16(boss + kBossRefY) * 256);
    return next_state(boss, BigBio_StateRegroup);
}

uint16_t BigBio_StateRegroup_body(uint8_t* boss) {
    const uint8_t* formation = zn::load_ptr(boss + kBossFormation);
    const int32_t cx = pixel_x(boss), cy = pixel_y(boss);
    bool arrived = true;
    for (uint32_t i = 0; i < kOrbCount; ++i) {
        uint8_t* o = orb(i);
        const int16_t dx = formation_dx(formation, i);
        arrived &= toward(o + kOrbX, facing_left(boss) ? cx + dx : cx - dx);
        arrived &= toward(o + kOrbY, cy + formation_dy(formation, i));
    }
    if (!arrived) {
        if (zn::load16(boss + kObjCountdown) == 1) zn::store8(boss + kBossOrbFrame, 1);
        return next_state(boss, BigBio_StateRegroup);
    }
    zn::and16(boss + kBossOrbFlags, static_cast<uint16_t>(~kOrbsOut));
    Obj_SetAnim(boss, zn::host(kRomBigBioReappearScript));
    Snd_StopSong(kSndBigBioRing);
    sound(kSndBigBioReappear);
    next_listed_state(boss, kBossAttackIndex, 255);
    return 0;
}

// --- The swoop --------------------------------------------------------------------------------

// From the side it faces from, 315 px across in an arc, the ring about it.
uint16_t BigBio_AttackSwoop_body(uint8_t* boss) {
    BigBio_OrbRingStep(boss);
    zn::store16(boss + kBossSwoopAngle, 0);
    put32(boss + kBossTargetX, own_side(boss));
    toggle_facing(boss);
    put32(boss + kBossTargetY, flight_height(boss));
    return next_state(boss, BigBio_StateSwoop);
}

uint16_t BigBio_StateSwoop_body(uint8_t* boss) {
    const int32_t u = zn::load16(boss + kBossSwoopAngle);
    const int32_t k = 4 * u - (u >> 1);
    put32(boss + kObjX, s32(boss + kBossTargetX) + (facing_right(boss) ? -k : k) * 256);
    put32(boss + kObjY, s32(boss + kBossTargetY) + (Math_SinDeg(static_cast<int16_t>(2 * u)) >> 1));
    BigBio_OrbRingStep(boss);
    zn::store16(boss + kBossSwoopAngle, u + 2);
    if (u + 2 <= 90) return next_state(boss, BigBio_StateSwoop);
    next_listed_state(boss, kBossAttackIndex);
    return 0;
}

// --- The chase --------------------------------------------------------------------------------

// Toward the centre of the nearest player's box (not while the scene ends).
uint16_t BigBio_AttackChase_body(uint8_t* boss) {
    const uint8_t* player = Player_Nearest(boss);
    BigBio_OrbRingStep(boss);
    if (zn::load16(g_SceneExitTimer)) {
        next_listed_state(boss, kBossAttackIndex);
        return 0;
    }
    stop_motion(boss);
    const uint8_t* box = player + kObjBoxA;
    put32(boss + kBossTargetX, (s16(box + kBoxLeft) + s16(box + kBoxRight)) * 128);
    put32(boss + kBossTargetY, (s16(box + kBoxTop) + s16(box + kBoxBottom)) * 128);
    put16(boss + kObjSpeedX, chase_speed(s32(boss + kBossTargetX) - s32(boss + kObjX)));
    put16(boss + kObjSpeedY, chase_speed(s32(boss + kBossTargetY) - s32(boss + kObjY)));
    zn::store16(boss + kObjCountdown, 18);
    return next_state(boss, BigBio_StateChaseBrake);
}

uint16_t BigBio_StateChaseBrake_body(uint8_t* boss) {
    BigBio_OrbRingStep(boss);
    if (zn::load16(boss + kObjCountdown)) return next_state(boss, BigBio_StateChaseBrake);
    brake(boss);
    zn::store16(boss + kObjCountdown, 16);
    return next_state(boss, BigBio_StateChaseTurn);
}

// Turned about, back to its new own side at the flights' height in 64 frames.
uint16_t BigBio_StateChaseTurn_body(uint8_t* boss) {
    BigBio_OrbRingStep(boss);
    if (zn::load16(boss + kObjCountdown)) return next_state(boss, BigBio_StateChaseTurn);
    stop_motion(boss);
    toggle_facing(boss);
    put32(boss + kBossTargetX, own_side(boss));
    put32(boss + kBossTargetY, flight_height(boss));
    put16(boss + kObjSpeedX, (s32(boss + kBossTargetX) - s32(boss + kObjX)) >> 6);
    put16(boss + kObjSpeedY, (s32(boss + kBossTargetY) - s32(boss + kObjY)) >> 6);
    zn::store16(boss + kObjCountdown, 100);
    return next_state(boss, BigBio_StateChaseReturn);
}

// Brakes within 5 px of its side; within 1 px, or when the time is up,
// the chase ends.
uint16_t BigBio_StateChaseReturn_body(uint8_t* boss) {
    const int32_t d = abs32(s32(boss + kBossTargetX) - s32(boss + kObjX)) + abs32(s32(boss + kBossTargetY) - s32(boss + kObjY));
    BigBio_OrbRingStep(boss);
    if (d < 1280) {
        brake(boss);
        if (s16(boss + kObjCountdown) > 5) zn::store16(boss + kObjCountdown, 2);
    }
    if (d > 256 && zn::load16(boss + kObjCountdown)) return next_state(boss, BigBio_StateChaseReturn);
    stop_motion(boss);
    next_listed_state(boss, kBossAttackIndex);
    return 0;
}
