// The Dravorn boss's state program: steps reached through the cartridge's
// state lists (fly in and out, bombing runs from the phase tables, the orbit,
// the chase with its lunge and dive), each handing over to a state that
// waits for its action and then moves the program on.  The end of a bombing
// run switches to a list of its own after 3, 7 and 12 shot bombs.
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/umbrasi/dravorn_calls.h"
#include "runtime/fatal.h"
#include "runtime/m68k_ops.h"

using namespace dravorn;

namespace {

void set_motion(uint8_t* boss, uint16_t bits, bool on) {
    if (on)
        zn::or16(boss + kBossMotion, bits);
    else
        zn::and16(boss + kBossMotion, static_cast<uint16_t>(~bits));
}

// A chase flight at the height of the chase, in the chase's time.
uint16_t chase_to(uint8_t* boss, int32_t x) {
    show_frame(boss, 0);
    fly_to(boss, x, kChaseY, zn::load8(boss + kBossChaseExp));
    return run_state(boss, DravornBoss_Track);
}

// The orbit until the angle is `until`, then the next step.
uint16_t orbit_until(uint8_t* boss, int16_t until) {
    set_motion(boss, kMotionOrbit, true);
    if (s16(boss + kBossAngle) != until) return keep_state(boss);
    set_motion(boss, kMotionOrbit, false);
    return next_step(boss);
}

}  // namespace

// The phase table of the bomb phase (phase 0's for a phase past the last).
void DravornBoss_SelectPhaseTable_body(uint8_t* boss) {
    const uint32_t phase = zn::load8(boss + kBossPhase);
    zn::store32(boss + kBossPhaseCursor, kRomPhaseTables[phase < kPhaseCount ? phase : 0]);
}

// --- Flying in and out --------------------------------------------------------------------------

uint16_t DravornBoss_StepEnter_body(uint8_t* boss) {
    put32(boss + kObjX, kEnterX * 256);
    put32(boss + kObjY, kEnterY * 256);
    face_left(boss);
    show_frame(boss, kOrbitFar);
    sound(kEnterSong);
    fly_to(boss, kEnteredX, kEnteredY, kEnterExp);
    return next_state(boss, DravornBoss_WaitEntered);
}

uint16_t DravornBoss_WaitEntered_body(uint8_t* boss) {
    if (flying(boss)) return frame_changed(boss);
    Snd_StopSong(kEnterSong);
    stop_motion(boss);
    put16(boss + kBossAngle, kBossStartAngle);
    return next_step(boss);
}

uint16_t DravornBoss_StepExit_body(uint8_t* boss) {
    fly_to(boss, kExitX, kExitY, kEnterExp);
    return next_state(boss, DravornBoss_WaitExited);
}

// Out of the view above: back at its entry point, hidden.
uint16_t DravornBoss_WaitExited_body(uint8_t* boss) {
    if (s32(boss + kObjY) >= 0) return frame_changed(boss);
    stop_motion(boss);
    put32(boss + kObjX, kEnterX * 256);
    put32(boss + kObjY, kEnterY * 256);
    put16(boss + kBossAngle, kBossStartAngle);
    zn::store32(boss + kObjScript, 0);
    show_frame(boss, kFrameNone);
    return next_step(boss);
}

uint16_t DravornBoss_StepRestart_body(uint8_t* boss) { return start_list(boss, kRomListRestart); }

// --- Bombing runs -------------------------------------------------------------------------------

// Each run starts the bombs a little faster, up to 384.
uint16_t DravornBoss_StepBombRun_body(uint8_t* boss) {
    if (s16(boss + kBossBombSpeed) < kBossTopBombSpeed)
        put16(boss + kBossBombSpeed, s16(boss + kBossBombSpeed) + kBombSpeedRaise);
    DravornBomb_SetSpeedParams(zn::load8(boss + kBossBombPeriod), s16(boss + kBossBombSpeed),
                               zn::load8(boss + kBossBombAccel));
    DravornBoss_SelectPhaseTable(boss);
    return next_state(boss, DravornBoss_DropBombs);
}

// One bomb of the phase table, then its delay; at most 6 bombs in play, so
// a due drop waits frame by frame.  A bomb that finds no free slot still
// moves the table on, as the cartridge does.
uint16_t DravornBoss_DropBombs_body(uint8_t* boss) {
    if (s16(kBombsInPlay) >= kBombsAtOnce) return keep_state(boss);
    uint8_t* pair = zn::load_ptr(boss + kBossPhaseCursor);
    const uint16_t kind = zn::load16(pair), delay = zn::load16(pair + 2);
    DravornBomb_Spawn(s16(boss + kBossBombSpeed), kind);
    zn::store32(boss + kBossPhaseCursor, zn::load32(boss + kBossPhaseCursor) + 4);
    if (s16(pair + 4) != kPhaseEnd) {
        zn::store16(boss + kObjStateDelay, delay);
        return frame_changed(boss);
    }
    const uint32_t phase = zn::load8(boss + kBossPhase) + 1u;
    zn::store8(boss + kBossPhase, phase < kPhaseCount ? phase : 0);
    DravornBoss_SelectPhaseTable(boss);
    return next_state(boss, DravornBoss_WaitBombsGone);
}

// The end of a run: while bombs remain the state runs again every frame;
// then the shot-bomb count chooses the list, and the next state waits 60
// frames.  While the count stays at 3, 7 or 12 every run that ends starts
// that list again from its first entry.
uint16_t DravornBoss_WaitBombsGone_body(uint8_t* boss) {
    if (zn::load16(kBombsInPlay) != 0) return frame_changed(boss);
    switch (s16(kBombsShot)) {
    case kSwitch3: start_list(boss, kRomListAfter3); break;
    case kSwitch7: start_list(boss, kRomListAfter7); break;
    case kSwitch12: start_list(boss, kRomListAfter12); break;
    default: next_step(boss); break;
    }
    zn::store16(boss + kObjStateDelay, kRunEndWait);
    return frame_changed(boss);
}

// --- The orbit ----------------------------------------------------------------------------------

uint16_t DravornBoss_StepOrbitBack_body(uint8_t* boss) {
    put16(boss + kBossAngle, 180);
    show_frame(boss, kOrbitFar);
    return next_state(boss, DravornBoss_GoToOrbit);
}

uint16_t DravornBoss_StepOrbitFront_body(uint8_t* boss) {
    put16(boss + kBossAngle, 0);
    show_frame(boss, kOrbitNear);
    return next_state(boss, DravornBoss_GoToOrbit);
}

// A flight to the orbit's point of the current angle.
uint16_t DravornBoss_GoToOrbit_body(uint8_t* boss) {
    const int16_t a = s16(boss + kBossAngle);
    const int16_t x = static_cast<int16_t>(kArenaCentreX - ellipse_term(Math_SinDeg(a), kOrbitRadiusX));
    const int16_t y = static_cast<int16_t>(ellipse_term(Math_CosDeg(a), kOrbitRadiusY) + kOrbitCentreY);
    fly_to(boss, x, y, kOrbitExp);
    return next_state(boss, DravornBoss_WaitArrived);
}

uint16_t DravornBoss_WaitArrived_body(uint8_t* boss) {
    if (flying(boss)) return frame_changed(boss);
    return next_step(boss);
}

// A whole lap: from 4 degrees round to 0.
uint16_t DravornBoss_StepOrbitLap_body(uint8_t* boss) {
    put16(boss + kBossAngle, 4);
    return next_state(boss, DravornBoss_OrbitToFront);
}

uint16_t DravornBoss_OrbitToFront_body(uint8_t* boss) { return orbit_until(boss, 0); }
uint16_t DravornBoss_OrbitToBack_body(uint8_t* boss) { return orbit_until(boss, 180); }

// --- The chase ----------------------------------------------------------------------------------

uint16_t DravornBoss_StepFaster_body(uint8_t* boss) {
    zn::store8(boss + kBossLungeExp, kBossFasterLungeExp);
    zn::store8(boss + kBossChaseExp, kBossFasterChaseExp);
    return next_step(boss);
}

uint16_t DravornBoss_StartAttackList_body(uint8_t* boss) {
    const uint32_t selector = zn::load8(boss + kBossAttackList);
    if (selector >= std::size(kRomAttackLists))
        native_fatal("DravornBoss_StartAttackList: attack list %u is beyond the %zu lists", selector,
                     std::size(kRomAttackLists));
    return start_list(boss, kRomAttackLists[selector]);
}

uint16_t DravornBoss_StepNextAttackList_body(uint8_t* boss) {
    const uint32_t selector = zn::load8(boss + kBossAttackList) + 1u;
    zn::store8(boss + kBossAttackList, selector < std::size(kRomAttackLists) ? selector : 0);
    return next_state(boss, DravornBoss_StartAttackList);
}

uint16_t DravornBoss_StepGoLeft_body(uint8_t* boss) {
    face_left(boss);
    return chase_to(boss, kChaseLeftX);
}

uint16_t DravornBoss_StepGoCentre_body(uint8_t* boss) {
    set_facing_left(boss, pixels(boss + kObjX) >= kArenaCentreX);
    return chase_to(boss, kArenaCentreX);
}

uint16_t DravornBoss_StepGoRight_body(uint8_t* boss) {
    face_right(boss);
    return chase_to(boss, kChaseRightX);
}

// Beside the nearest player, 130 px on the boss's side of it, facing it.
uint16_t DravornBoss_StepGoBesidePlayer_body(uint8_t* boss) {
    uint8_t* player = Player_Nearest(boss);
    zn::store_addr32(boss + kBossTarget, player);
    const int16_t px = pixels(player + kObjX);
    int16_t goal;
    if (s32(boss + kObjX) < s32(player + kObjX)) {
        face_right(boss);
        goal = static_cast<int16_t>(px - kBesideDistance);
    } else {
        face_left(boss);
        goal = static_cast<int16_t>(px + kBesideDistance);
    }
    return chase_to(boss, goal);
}

uint8_t DravornBoss_TargetWithin_body(uint8_t* boss, int16_t d) {
    const uint8_t* target = zn::load_ptr(boss + kBossTarget);
    if (!target) return 0;
    const int16_t dx = static_cast<int16_t>(pixels(boss + kObjX) - pixels(target + kObjX));
    return (dx < 0 ? -dx : dx) < d;
}

// During a chase flight the boss dives onto a target whose body box it
// passes over; after it, it lunges at a target within 170 px, or flies
// beside the nearest player again.
uint16_t DravornBoss_Track_body(uint8_t* boss) {
    if (flying(boss)) {
        const uint8_t* target = zn::load_ptr(boss + kBossTarget);
        const int16_t x = pixels(boss + kObjX);
        if (target && s16(target + kObjBoxB + kBoxLeft) <= static_cast<int16_t>(x + kDiveBand) &&
            s16(target + kObjBoxB + kBoxRight) >= static_cast<int16_t>(x - kDiveBand))
            return next_state(boss, DravornBoss_DivePrepare);
        return keep_state(boss);
    }
    if (DravornBoss_TargetWithin(boss, kLungeReach)) return next_state(boss, DravornBoss_Lunge);
    return next_state(boss, DravornBoss_StepGoBesidePlayer);
}

uint16_t DravornBoss_Lunge_body(uint8_t* boss) {
    Obj_SetAnim(boss, zn::host(kRomLungeScript));
    sound(kAttackSong);
    const int16_t x = pixels(boss + kObjX), y = pixels(boss + kObjY);
    fly_to(boss, facing_left(boss) ? x - kLungeX : x + kLungeX, y + kLungeY, zn::load8(boss + kBossLungeExp));
    return next_state(boss, DravornBoss_LungeEnd, kHoldForScript);
}

uint16_t DravornBoss_LungeEnd_body(uint8_t* boss) {
    set_motion(boss, kMotionFlying, false);
    stop_motion(boss);
    return next_step(boss);
}

uint16_t DravornBoss_DivePrepare_body(uint8_t* boss) {
    set_motion(boss, kMotionFlying, false);
    face_toward(boss, zn::load_ptr(boss + kBossTarget));
    stop_motion(boss);
    return next_state(boss, DravornBoss_Dive, kDiveWait);
}

// Down at 3 px a frame, drifting 1 px a frame against the facing.
uint16_t DravornBoss_Dive_body(uint8_t* boss) {
    put16(boss + kObjSpeedX, facing_left(boss) ? kDiveSpeedX : -kDiveSpeedX);
    put16(boss + kObjSpeedY, kDiveSpeedY);
    Obj_SetAnim(boss, zn::host(kRomDiveScript));
    sound(kAttackSong);
    return next_state(boss, DravornBoss_DiveFall);
}

uint16_t DravornBoss_DiveFall_body(uint8_t* boss) {
    if (pixels(boss + kObjY) <= kDiveFloor) return frame_changed(boss);
    stop_motion(boss);
    return next_step(boss, kHoldForScript);
}
