// The BigBio boss's orb attacks run from a synthetic attack list through
// the engine's update: the teleport and its gather, the ring rising,
// forming and spinning, the regroup, the swoop and the chase.
#include "tests/bigbio/bigbio_fixture.h"

namespace {

using namespace bbt;

class Attacks : public BigBioTest {
protected:
    // A boss at (x, y) whose list is `routines`, about to run entry 0.
    uint8_t* attacking(std::vector<uint32_t> routines, int32_t x = 300, int32_t y = 300) {
        put_attacks(routines);
        uint8_t* b = boss(kArena, false, x, y);
        Obj_StartScript(b + kBossAttackIndex, zn::host(kRomBigBioAttacks));
        set32(b + kObjStateRoutine, attack(0));
        set16(b + kBossRefY, static_cast<uint16_t>(y));
        return b;
    }
    // Frames until the state is `until` (at most `limit`).
    static int run_until(uint8_t* b, uint32_t until, int limit = 1000) {
        int frames = 0;
        while (state(b) != until && frames < limit) {
            Obj_Update(b);
            ++frames;
        }
        return frames;
    }
    std::vector<ft::Song> songs_since(size_t from) const {
        const std::vector<ft::Song> all = songs();
        return {all.begin() + static_cast<long>(from), all.end()};
    }
};

// The body jumps to the far side; the orbs fly sideways to the mirrored
// formation around it (their heights at once); then it turns back.
TEST_F(Attacks, TheTeleportJumpsAcrossAndGathersTheOrbs) {
    uint8_t* b = attacking({BigBio_AttackTeleport_addr, BigBio_AttackFace_addr}, 150);
    Obj_Update(b);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(249), ft::play(249)}));
    EXPECT_EQ(u32(b + kObjScript), kRomBigBioChargeScript);
    run_until(b, BigBio_StateTeleportGather_addr);  // the animation's end runs the jump
    EXPECT_EQ(px(b), kArena + 350);
    EXPECT_TRUE(u16(b + kBossOrbFlags) & kOrbsOut);
    EXPECT_EQ(frames_shown().back(), 255u);
    EXPECT_EQ(orb_x(0), 150 - 20 - 16);  // placed where it stood, facing right
    Obj_Update(b);  // the first gather step
    EXPECT_EQ(orb_x(0), 150 - 36 + 8);
    EXPECT_EQ(orb_y(0), 300 - 30);
    EXPECT_EQ(orb_y(15), 300 - 30 + 30);
    const size_t heard = songs().size();
    const int frames = run_until(b, BigBio_StateNextAttack_addr);
    // Orb 15 has the farthest to go: from 150 - 96 to 450 + 80.
    EXPECT_EQ(frames, (530 - 54 + 7) / 8);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(orb_x(i), kArena + 350 + 20 + 4 * static_cast<int32_t>(i));
    EXPECT_FALSE(u16(b + kBossOrbFlags) & kOrbsOut);
    EXPECT_EQ(u8(b + kBossFacing), 0u);
    EXPECT_TRUE(u8(b + kObjSpriteFlags) & kBigBioFacingLeft);
    EXPECT_EQ(u32(b + kObjScript), kRomBigBioReappearScript);
    EXPECT_EQ(songs_since(heard), (std::vector<ft::Song>{ft::stop(248), ft::play(248)}));
    EXPECT_EQ(delay(b), 255);
    // After the animation the idle state steps on, 90 frames before the next entry.
    EXPECT_LE(run_until(b, attack(1)), 15);
    EXPECT_EQ(delay(b), 90);
}

// The gather and the regroup read 16 formation entries whatever follows
// an end marker; a teleport facing left goes to the near side.
TEST_F(Attacks, TheGatherReadsSixteenEntriesPastAnEndMarker) {
    constexpr uint32_t kShort = 0x253000;
    std::vector<Offset> f = full_formation();
    f[2] = {kFormationEnd, 0};
    put_formation(kShort, f);
    uint8_t* b = attacking({BigBio_StateTeleportJump_addr});
    set8(b + kBossFacing, 0);
    set8(b + kObjSpriteFlags, u8(b + kObjSpriteFlags) | kBigBioFacingLeft);
    Obj_Update(b);
    EXPECT_EQ(px(b), kArena + 50);
    set32(b + kBossFormation, kShort);
    run_until(b, BigBio_StateNextAttack_addr);
    EXPECT_EQ(orb_x(2), kArena + 50 - kFormationEnd);
    EXPECT_EQ(orb_x(9), kArena + 50 - 56);
    EXPECT_EQ(orb_y(9), 300 - 30 + 18);
    EXPECT_EQ(u8(b + kBossFacing), 1u);
    EXPECT_FALSE(u8(b + kObjSpriteFlags) & kBigBioFacingLeft);
}

// The ring: the body rises 130 px, the orbs form the ring without hurting
// anyone, then it spins, hurting the players in its square, until it has
// shrunk: 46 steps, before its 200-frame wait is out.
TEST_F(Attacks, TheRingRisesFormsAndSpins) {
    uint8_t* b = attacking({BigBio_AttackRing_addr, BigBio_AttackFace_addr});
    player(1, 0, 0, {160, 290, 180, 310});  // inside the square about the risen body
    Obj_Update(b);
    const size_t heard = songs().size();
    run_until(b, BigBio_StateRingForm_addr);  // the animation's end runs the start
    EXPECT_EQ(py(b), 170);
    EXPECT_EQ(s16(b + kBossRefY), 300);
    EXPECT_EQ(s16(b + kBossAngleB), 60);
    EXPECT_EQ(s16(b + kBossAngleA), 120);
    EXPECT_EQ(u16(b + kBossShrink), 0u);
    EXPECT_EQ(u16(b + kObjCountdown), 200u);
    EXPECT_EQ(u16(b + kBossMaxSpeeds), 0x1500u);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
    EXPECT_EQ(s16(b + kObjAccelX), 0);
    EXPECT_EQ(s16(b + kObjSpeedY), -1056);
    EXPECT_TRUE(u16(b + kBossOrbFlags) & kOrbsOut);
    EXPECT_EQ(songs_since(heard), (std::vector<ft::Song>{ft::stop(250), ft::play(250)}));
    run_until(b, BigBio_StateRingSpin_addr);
    EXPECT_TRUE(fx.calls_to(kHurt).empty());
    EXPECT_EQ(s16(b + kObjSpeedY), 0);
    EXPECT_EQ(u16(b + kObjCountdown), 15u);
    EXPECT_EQ(u16(b + kBossShrink), 0u);
    const int32_t y = py(b);
    std::vector<int> orb_frames;
    int spins = 0;
    while (state(b) == BigBio_StateRingSpin_addr && spins < 300) {
        Obj_Update(b);
        orb_frames.push_back(u8(b + kBossOrbFrame));
        ++spins;
    }
    EXPECT_EQ(state(b), attack(1));
    EXPECT_EQ(spins, 46);
    EXPECT_EQ(py(b), y);  // no drift while it spins
    EXPECT_EQ(orb_frames[13], 0);
    EXPECT_EQ(orb_frames[14], 1);  // the countdown of 15 out
    EXPECT_EQ(orb_frames[31], 1);
    EXPECT_EQ(orb_frames[32], 2);  // 18 frames later
    EXPECT_EQ(fx.calls_to(kHurt).size(), 46u);
    EXPECT_TRUE(u16(b + kBossOrbFlags) & kOrbsOut);  // still hidden
}

// The regroup puts the body back at its own side and height (the ring one
// more step about the old place first); the orbs fly home, and orb frame
// 1 is set only in the frame the countdown is exactly 1.
TEST_F(Attacks, TheRegroupBringsTheBodyBack) {
    uint8_t* b = attacking({BigBio_AttackRegroup_addr, BigBio_AttackFace_addr}, 250, 170);
    set16(b + kBossRefY, 300);
    set16(b + kBossOrbFlags, kOrbsOut);
    set32(b + kBossFormation, kRomBigBioFormation);
    set8(b + kBossOrbFrame, 2);
    Obj_Update(b);
    EXPECT_EQ(px(b), 150);
    EXPECT_EQ(py(b), 300);
    EXPECT_EQ(u16(b + kBossShrink), 10u);
    EXPECT_EQ(u16(b + kObjCountdown), 5u);
    EXPECT_LT(orb_y(0), 200);  // about the old place
    std::vector<int> frames;
    const size_t heard = songs().size();
    while (state(b) == BigBio_StateRegroup_addr && frames.size() < 100) {
        Obj_Update(b);
        frames.push_back(u8(b + kBossOrbFrame));
    }
    EXPECT_EQ(frames[2], 2);  // countdown 2
    EXPECT_EQ(frames[3], 1);  // countdown 1
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(orb_x(i), 150 - 20 - 4 * static_cast<int32_t>(i));
        EXPECT_EQ(orb_y(i), 300 - 30 + 2 * static_cast<int32_t>(i));
    }
    EXPECT_EQ(state(b), attack(1));
    EXPECT_EQ(delay(b), 255);
    EXPECT_FALSE(u16(b + kBossOrbFlags) & kOrbsOut);
    EXPECT_EQ(u32(b + kObjScript), kRomBigBioReappearScript);
    EXPECT_EQ(songs_since(heard), (std::vector<ft::Song>{ft::stop(251), ft::stop(248), ft::play(248)}));
}

// Orbs home before the countdown reaches 1 keep their frame; facing left
// the formation is not mirrored.
TEST_F(Attacks, AnEarlyRegroupKeepsTheOrbFrame) {
    uint8_t* b = attacking({BigBio_StateRegroup_addr, BigBio_AttackFace_addr}, 150, 300);
    set8(b + kObjSpriteFlags, u8(b + kObjSpriteFlags) | kBigBioFacingLeft);
    set32(b + kBossFormation, kRomBigBioFormation);
    set16(b + kObjCountdown, 5);
    set8(b + kBossOrbFrame, 2);
    for (uint32_t i = 0; i < 16; ++i) {
        set16(orb(i) + kOrbX, static_cast<uint16_t>(150 + 20 + 4 * static_cast<int>(i) + 1));
        set16(orb(i) + kOrbY, static_cast<uint16_t>(300 - 30 + 2 * static_cast<int>(i) - 1));
    }
    EXPECT_EQ(run_until(b, attack(1)), 2);
    EXPECT_EQ(u8(b + kBossOrbFrame), 2u);
    EXPECT_EQ(orb_x(0), 170);
}

// The swoop: 46 frames, 315 px from the side it faced from, an arc up to
// 128 px below the flight height, the facing bit left alone.
TEST_F(Attacks, TheSwoopCrosses315PxIn46Frames) {
    struct Case {
        uint8_t facing;
        int32_t start, end;
    };
    for (const Case& c : {Case{1, kArena + 50, kArena + 365}, Case{0, kArena + 350, kArena + 35}}) {
        SCOPED_TRACE(int{c.facing});
        uint8_t* b = attacking({BigBio_AttackSwoop_addr, BigBio_AttackFace_addr}, 200, 300);
        set8(b + kBossFacing, c.facing);
        const uint8_t flags = static_cast<uint8_t>(u8(b + kObjSpriteFlags) | kBigBioFacingLeft);
        set8(b + kObjSpriteFlags, flags);
        Obj_Update(b);
        EXPECT_EQ(u8(b + kBossFacing), c.facing ^ 1u);
        std::vector<int32_t> xs, ys;
        while (state(b) != attack(1) && xs.size() < 100) {
            Obj_Update(b);
            xs.push_back(static_cast<int32_t>(u32(b + kObjX)));
            ys.push_back(py(b));
        }
        ASSERT_EQ(xs.size(), 46u);
        EXPECT_EQ(xs.front(), c.start * 256);
        EXPECT_EQ(xs.back(), c.end * 256);
        EXPECT_EQ(ys.front(), 170);
        EXPECT_EQ(ys[45 / 2 + 0], 170 + 127);  // u = 44: sin 88
        EXPECT_EQ(ys.back(), 170);
        EXPECT_EQ(u8(b + kObjSpriteFlags), flags);
        Obj_Delete(b);
    }
}

// While the scene ends the chase takes one ring step and steps on.
TEST_F(Attacks, AChaseWhileTheSceneEndsStepsOn) {
    uint8_t* b = attacking({BigBio_AttackChase_addr, BigBio_AttackFace_addr});
    set16(g_SceneExitTimer, 150);
    set16(b + kBossShrink, 0);
    Obj_Update(b);
    EXPECT_EQ(state(b), attack(1));
    EXPECT_EQ(delay(b), 0);
    EXPECT_EQ(u16(b + kBossShrink), 10u);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
}

// The chase: toward the centre of the nearest player's box at 3/64 of the
// distance a frame for 18 frames, braking 16, then back to its new side.
TEST_F(Attacks, TheChaseFliesAtThePlayerAndBack) {
    uint8_t* b = attacking({BigBio_AttackChase_addr, BigBio_AttackFace_addr}, 300, 300);
    player(1, 400, 220, {200, 400, 240, 440});
    player(2, 5000, 220, {200, 5000, 240, 5040});
    Obj_Update(b);
    ASSERT_EQ(state(b), BigBio_StateChaseBrake_addr);
    EXPECT_EQ(u32(b + kBossTargetX), 420u * 256);
    EXPECT_EQ(u32(b + kBossTargetY), 220u * 256);
    const int32_t dx = 120 * 256, dy = -80 * 256;
    EXPECT_EQ(s16(b + kObjSpeedX), (dx >> 4) - (dx >> 6));
    EXPECT_EQ(s16(b + kObjSpeedY), (dy >> 4) - (dy >> 6));
    EXPECT_EQ(run_until(b, BigBio_StateChaseTurn_addr), 18);
    EXPECT_EQ(s16(b + kObjAccelX), -s16(b + kObjSpeedX) >> 4);
    EXPECT_EQ(run_until(b, BigBio_StateChaseReturn_addr), 16);
    EXPECT_EQ(u8(b + kBossFacing), 0u);
    EXPECT_EQ(u32(b + kBossTargetX), (kArena + 350u) * 256);
    EXPECT_EQ(u32(b + kBossTargetY), 170u * 256);
    const int back = run_until(b, attack(1));
    EXPECT_LE(back, 100);
    EXPECT_LE(std::abs(px(b) - (kArena + 350)) + std::abs(py(b) - 170), 5);
    EXPECT_EQ(s16(b + kObjSpeedX), 0);
}

// On the way back the boss brakes within 5 px (Manhattan, in 1/256 px) of
// its side and ends the chase within 1 px, also while the countdown runs.
TEST_F(Attacks, TheChaseReturnBrakesAndEndsNearItsSide) {
    struct Case {
        int32_t d;
        uint16_t countdown;
        bool brakes, ends;
        uint16_t countdown_after;
    };
    const Case cases[] = {{1280, 50, false, false, 50}, {1279, 50, true, false, 2}, {1000, 4, true, false, 4},
                          {257, 3, true, false, 3}, {256, 50, true, true, 2}, {5000, 0, false, true, 0}};
    uint8_t* b = boss();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        set32(b + kObjX, 200 * 256);
        set32(b + kObjY, 100 * 256);
        set32(b + kBossTargetX, static_cast<uint32_t>(200 * 256 + c.d / 2));
        set32(b + kBossTargetY, static_cast<uint32_t>(100 * 256 - (c.d - c.d / 2)));
        set16(b + kObjSpeedX, 64);
        set16(b + kObjSpeedY, static_cast<uint16_t>(-32));
        set16(b + kObjAccelX, 0);
        set16(b + kObjAccelY, 0);
        set16(b + kObjCountdown, c.countdown);
        set32(b + kObjStateRoutine, 0);
        BigBio_StateChaseReturn(b);
        EXPECT_EQ(state(b) != BigBio_StateChaseReturn_addr, c.ends);
        if (!c.ends) { EXPECT_EQ(s16(b + kObjAccelX), c.brakes ? -4 : 0); }
        if (!c.ends) { EXPECT_EQ(s16(b + kObjAccelY), c.brakes ? 2 : 0); }
        if (c.ends) { EXPECT_EQ(s16(b + kObjSpeedX), 0); }
        EXPECT_EQ(u16(b + kObjCountdown), c.countdown_after);
    }
}

}  // namespace
