// A whole fight on a synthetic attack list (spit, teleport, ring, regroup,
// swoop, chase) with two players, from the intro to the boss's end: the
// states, their waits and the orbs at the key frames, hits that count and
// hits that are ignored, and two runs and a run restored from a snapshot
// in the middle ending with the same memory.
#include <cstring>
#include <map>

#include "runtime/memory.h"
#include "tests/bigbio/bigbio_fixture.h"
#include "tests/support/game_memory_copy.h"

namespace {

using namespace bbt;

// A change of the state routine: the frame, the new state, its wait
// (+108) and the countdown (+110) at the end of that frame.
struct Step {
    int frame;
    uint32_t state;
    uint16_t delay, countdown;
    bool operator==(const Step&) const = default;
};

class Fight : public BigBioTest {
protected:
    static constexpr int kLimit = 2000;
    // Hits by frame: damage (the boss's hurt through its class).
    static inline const std::map<int, int8_t> kHits = {{10, 5}, {230, 10}, {420, 10}, {500, 30}, {600, 20}};

    void SetUp() override {
        BigBioTest::SetUp();
        put_attacks({BigBio_AttackSpit_addr, BigBio_AttackTeleport_addr, BigBio_AttackRing_addr,
                     BigBio_AttackRegroup_addr, BigBio_AttackSwoop_addr, BigBio_AttackChase_addr});
        // Both players past the arena's right end at first.
        player(1, kArena + 360, kFloorY, {kFloorY - 40, kArena + 350, kFloorY, kArena + 370});
        player(2, kArena + 400, kFloorY, {kFloorY - 40, kArena + 390, kFloorY, kArena + 410});
    }

    // One frame: the players walk in at frame 5, the scripted hits, the
    // boss's update, its drawing into a fresh sprite list, the timers.
    void frame(uint8_t* b, int f) {
        if (f == 5) {
            player(1, 260, kFloorY, {kFloorY - 40, 250, kFloorY, 270});
            player(2, 330, kFloorY, {kFloorY - 40, 320, kFloorY, 340});
        }
        if (auto hit = kHits.find(f); hit != kHits.end())
            call_routine(class_routine(b, kClassTakeDamage), b, 0u, int8_t{9}, hit->second, int16_t{0}, int16_t{0});
        Obj_Update(b);
        open_frame();
        BigBio_Draw(b);
        run_timers();
        set32(g_FrameCounter, u32(g_FrameCounter) + 1);
    }

    using Memory = zt::GameMemoryCopy;
    static Memory save() { return zt::save_game_memory(); }
    static void restore(const Memory& m) { zt::restore_game_memory(m); }
    static uint64_t digest() { return zt::game_ram_digest(); }

};

// The changes of the state routine through the fight.
const std::vector<Step> kExpected = {
    // The players stand past the arena's end until frame 5; the arena
    // closes then and the walk begins.
    {0, BigBio_StateCloseArena_addr, 0, 0},
    {5, BigBio_StateWalkIn_addr, 0, 0},
    // A hit on frame 10: 20 frames of flinch (the walk's speed stays on).
    {10, BigBio_StateHurtRecover_addr, 19, 0},
    {30, BigBio_StateWalkIn_addr, 0, 0},
    // Past 80 px (99 frames at 208/256 px): the roar's animation (12
    // frames), then 60 frames before entry 0.
    {105, BigBio_StateBeginFight_addr, 255, 0},
    {117, kRomBigBioAttacks + 2, 60, 0},
    // The spit: its animation, then open and spit three times, a frame each.
    {178, BigBio_StateSpitSound_addr, 255, 0},
    {190, BigBio_StateSpitOpen_addr, 0, 0},
    {191, BigBio_StateSpitFire_addr, 1, 0},
    {193, BigBio_StateSpitOpen_addr, 1, 0},
    {195, BigBio_StateSpitFire_addr, 1, 0},
    {197, BigBio_StateSpitOpen_addr, 1, 0},
    {199, BigBio_StateSpitFire_addr, 1, 0},
    // The teleport: animation, jump, 45 frames of the orbs gathering at
    // 8 px a frame (the hit on 230 is ignored), the reappearing animation,
    // 90 idle frames.
    {201, kRomBigBioAttacks + 6, 0, 0},
    {202, BigBio_StateTeleportJump_addr, 255, 0},
    {214, BigBio_StateTeleportGather_addr, 0, 0},
    {259, BigBio_StateNextAttack_addr, 255, 0},
    {271, kRomBigBioAttacks + 10, 90, 0},
    // The ring: animation, the rise, 23 frames of forming, 46 steps of
    // spinning (the hit on 420 is ignored).
    {362, BigBio_StateRingStart_addr, 255, 0},
    {374, BigBio_StateRingForm_addr, 0, 200},
    {397, BigBio_StateRingSpin_addr, 0, 15},
    {443, kRomBigBioAttacks + 14, 0, 187},
    // The regroup: 20 frames home, then the reappearing animation.
    {444, BigBio_StateRegroup_addr, 0, 5},
    {464, kRomBigBioAttacks + 18, 255, 0},
    // The swoop: 46 frames, interrupted by a hit of 30 on frame 500 for 20.
    {476, BigBio_StateSwoop_addr, 0, 0},
    {500, BigBio_StateHurtRecover_addr, 19, 0},
    {520, BigBio_StateSwoop_addr, 0, 0},
    // The chase: 18 frames out, 16 braking, then back until the killing
    // hit on frame 600, whose death runs 20 frames later.
    {543, kRomBigBioAttacks + 22, 0, 0},
    {544, BigBio_StateChaseBrake_addr, 0, 18},
    {562, BigBio_StateChaseTurn_addr, 0, 16},
    {578, BigBio_StateChaseReturn_addr, 0, 100},
    {600, BigBio_StateDeath_addr, 19, 78},
    {620, BigBio_StateDeathOrbs_addr, 255, 58},
    {632, BigBio_StateDeathScatter_addr, 0, 120},
};

TEST_F(Fight, FromTheIntroToTheEndAndReplayed) {
    const Memory at_start = save();
    uint8_t* b = boss();
    std::vector<Step> log;
    Memory at_400;
    std::vector<int> spat;
    int ended = -1;
    for (int f = 0; f < kLimit && ended < 0; ++f) {
        if (f == 400) at_400 = save();
        const uint32_t before = state(b);
        frame(b, f);
        if (state(b) != before) log.push_back({f, state(b), delay(b), static_cast<uint16_t>(u16(b + kObjCountdown))});
        if (!fx.calls_to(kExpire).empty()) ended = f;
        // Key frames.
        if (f == 5) {
            EXPECT_TRUE(u16(b + kObjKind) & kBigBioArenaClosed);
            EXPECT_EQ(fx.calls_to(camera->routine(kCamClassStartPan)).size(), 1u);
        }
        if (f == 10) { EXPECT_EQ(palette(), kWounded); }
        if (f >= 191 && f <= 201 && state(b) == BigBio_StateSpitOpen_addr) spat.push_back(u16(g_BigBioSpitCount));
        if (f == 214) {
            EXPECT_EQ(px(b), kArena + 350);
            EXPECT_TRUE(u16(b + kBossOrbFlags) & kOrbsOut);
        }
        if (f == 259) {
            EXPECT_FALSE(u16(b + kBossOrbFlags) & kOrbsOut);
            EXPECT_EQ(u8(b + kBossFacing), 0u);
        }
        if (f == 230 || f == 420) { EXPECT_EQ(s16(b + kObjHealth), 45); }
        if (f == 443) { EXPECT_EQ(u16(b + kBossShrink), 450u); }
        if (f == 464) {
            EXPECT_EQ(px(b), kArena + 350);  // its own side, facing left
            EXPECT_EQ(py(b), s16(b + kBossRefY));
        }
        if (f == 510) { EXPECT_EQ(s16(b + kObjHealth), 15); }
        if (f == 543) { EXPECT_EQ(px(b), kArena + 35); }
        if (f == 620) {
            EXPECT_EQ(u16(g_SceneExitTimer), 200u);
            EXPECT_EQ(fx.calls_to(kDebrisExpire).size(), 1u);
        }
    }
    EXPECT_EQ(log, kExpected);
    EXPECT_EQ(ended, 632 + 120);
    EXPECT_FALSE(spat.empty());
    EXPECT_TRUE(palette() == kBlinkA || palette() == kBlinkB);
    EXPECT_FALSE(fx.calls_to(kHurt).empty());  // the spit and the ring reached the players
    const uint64_t first = digest();

    // The second half again from the snapshot, over memory wiped first.
    restore(at_400);
    fx.clear();
    for (int f = 400; f <= ended; ++f) frame(b, f);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_EQ(digest(), first);

    // A second run from the start.
    restore(at_start);
    fx.clear();
    b = boss();
    for (int f = 0; f <= ended; ++f) frame(b, f);
    EXPECT_EQ(digest(), first);
}

}  // namespace
