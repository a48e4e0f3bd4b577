// The Skrith fight's chains step by step: the set-up without free object
// slots, the recoil and the rise with their frame steps, the quake's band
// time, the column that is not doubled, the blast's reach and delays, the
// defeat's order, and the claw pair's walk and hand-over without copies.
#include "game/engine/object_routines.h"
#include "game/engine/frame_data.h"
#include "tests/mirrane/skrith_fixture.h"

namespace skt {
namespace {

constexpr uint32_t kChainSteps = 0x3E0400;

class SkrithSteps : public SkrithTest {
protected:
    void SetUp() override {
        SkrithTest::SetUp();
        set32(g_SceneVar3B1C, 0xFF9500), set32(g_SceneVar3B14, 0xFF9600);
        et::rom_put_words(kRomGroupDesc + kDescCreate, {static_cast<uint16_t>(SkrithSpriteGroup_Create_addr >> 16),
                                                        static_cast<uint16_t>(SkrithSpriteGroup_Create_addr)});
    }
    uint8_t* boss(const std::vector<uint32_t>& steps) {
        uint8_t* b = bare(kRomBossClass, 0);
        set16(b + kObjStartX, 600), set16(b + kObjStartY, 1500);
        set16(b + kObjHealth, kBossHealth);
        set16(b + kObjKind, kBossKind);
        list(kChainSteps, steps);
        set16(b + kBossCursor, 0), set32(b + kBossStepList, kChainSteps);
        return b;
    }
    static uint32_t state(const uint8_t* b) { return u32(b + kObjStateRoutine); }
    // Runs the boss's state as its update would (the delay counted down
    // first), `frames` times.
    static void frames(uint8_t* b, int n) {
        for (int i = 0; i < n; ++i) SkrithPart_Update(b);
    }
};

// With every object slot taken the set-up gets no claw and no arm: it
// writes nothing through them, and every later claw order is skipped.
// A boss whose group long is 0 skips every group call.
TEST_F(SkrithSteps, SetUpWithoutFreeSlotsAndWithoutAGroup) {
    uint8_t* b = boss({SkrithBoss_StepHalt_addr});
    fill_table();
    EXPECT_EQ(SkrithBoss_StateSetup(b), 0u);
    EXPECT_EQ(u32(b + kBossClaw), 0u);
    EXPECT_EQ(u32(b + kBossArm), 0u);
    EXPECT_NE(u32(b + kBossGroup), 0u);
    EXPECT_EQ(state(b), SkrithBoss_StateEnter_addr);
    set32(b + kBossGroup, 0);
    SkrithBoss_StateAdvance(b);  // claw push skipped; the zones get no slot either
    SkrithBoss_StepHalt(b);
    SkrithBoss_StepCreep(b);
    SkrithBoss_Expose(b);
    SkrithBoss_Hurt(b);
    set16(b + kObjHealth, 0);
    set32(g_SkrithBossOffsetX, 0);
    SkrithBoss_DefeatClear(b);
    EXPECT_EQ(state(b), SkrithBoss_DefeatEnd_addr);
    EXPECT_TRUE(umt::expired.empty());
}

// The ram drops the head 10 px, recoils 3 px a frame (6 under the two-step)
// up to 12 and settles back, then hands on after 10 frames; nothing is
// crushed without a column.  The rise lifts the head 1 px a frame (2).
TEST_F(SkrithSteps, RamRecoilAndRiseCountInFrameSteps) {
    for (bool two : {false, true}) {
        SCOPED_TRACE(two);
        set8(g_TwoPlayerStep, two);
        uint8_t* b = boss({SkrithBoss_Ram_addr, SkrithBoss_Rise_addr});
        set16(b + kPartOffX, 0), set16(b + kPartOffY, 0);
        set32(g_SkrithBossOffsetX, 452 * 256);
        set32(b + kObjStateRoutine, SkrithBoss_RamWait_addr);
        set16(b + kObjStateDelay, 0);
        frames(b, 2);  // the wait ends, then the impact
        EXPECT_EQ(state(b), SkrithBoss_RamRecoil_addr);
        EXPECT_EQ(s16(b + kPartOffY), 10);
        EXPECT_EQ(u16(g_SceneVar3B0C) & kHeadDown, kHeadDown);
        std::vector<int> off;
        while (state(b) != kChainSteps + 6 && off.size() < 20) {
            frames(b, 1);
            off.push_back(s16(b + kPartOffX));
        }
        if (two)
            EXPECT_EQ(off, (std::vector<int>{6, 12, 12, 6, 0, 0}));
        else
            EXPECT_EQ(off, (std::vector<int>{3, 6, 9, 12, 12, 9, 6, 3, 0, 0}));
        EXPECT_EQ(u32(g_SkrithBossOffsetX), 452u * 256);  // the body came back
        EXPECT_EQ(u16(b + kObjStateDelay), 10u);
        // The rise.
        set32(b + kObjStateRoutine, SkrithBoss_RiseStep_addr);
        set16(b + kObjStateDelay, 0);
        std::vector<int> head;
        while (state(b) == SkrithBoss_RiseStep_addr && head.size() < 20) {
            frames(b, 1);
            head.push_back(s16(b + kPartOffY));
        }
        EXPECT_EQ(head.size(), two ? 6u : 11u);
        EXPECT_EQ(head.front(), two ? 8 : 9);
        EXPECT_EQ(u16(g_SceneVar3B0C) & kHeadDown, 0u);
    }
}

// The quake's band is on in the update that runs QuakeOn and in the 15
// frames of its wait; then sound 245 stops and the next step follows.
TEST_F(SkrithSteps, QuakeBandLastsFifteenFrames) {
    uint8_t* b = boss({SkrithBoss_Quake_addr, SkrithBoss_StepWait30_addr});
    set32(b + kObjStateRoutine, SkrithBoss_QuakeLand_addr);
    set16(b + kObjStateDelay, 0);
    int on = 0;
    for (int i = 0; i < 30 && state(b) != kChainSteps + 6; ++i) {
        frames(b, 1);
        if (u16(g_SceneVar3B0C) & kBandOn) ++on;
    }
    EXPECT_EQ(on, 1 + 15);
    EXPECT_EQ(state(b), kChainSteps + 6);
    EXPECT_EQ(songs().back(), ft::stop(kSndQuake));
}

// A column already held is not doubled: the step goes straight to the roar.
TEST_F(SkrithSteps, ColumnStepKeepsAHeldColumn) {
    uint8_t* b = boss({SkrithBoss_Column_addr});
    set32(b + kBossColumn, 0xFF9700);
    set16(zn::host(0xFF9700) + kColSpeed, 0x300);
    SkrithBoss_Column(b);
    EXPECT_EQ(u32(b + kBossColumn), 0xFF9700u);
    EXPECT_EQ(state(b), SkrithBoss_ColumnRoar_addr);
    EXPECT_EQ(u16(b + kObjStateDelay), 0u);
    SkrithBoss_ColumnRoar(b);
    EXPECT_EQ(u16(zn::host(0xFF9700) + kColSpeed), 0u);
    EXPECT_EQ(u16(b + kObjStateDelay), 255u);
}

// The blast hurts a player whose box B left is cx + 60 and not one at
// cx + 61, passes a player whose timer runs, hurts players 1 and 2 in the
// same frame (player 1 first) with kind 6 when its centre is left of the
// player, else 5, and players 3-4 inside their contexts.
TEST_F(SkrithSteps, BlastReachAndKinds) {
    empty_level();
    uint8_t* blast = SkrithBlast_Spawn(400 * 256, 100 * 256, nullptr);
    ASSERT_NE(blast, nullptr);
    set16(blast + kObjBoxA + kBoxTop, 184), set16(blast + kObjBoxA + kBoxLeft, 392);
    set16(blast + kObjBoxA + kBoxBottom, 200), set16(blast + kObjBoxA + kBoxRight, 408);  // centre (400, 192)
    set8(blast + kObjAttackB, 3);
    uint8_t* p1 = player(1, 476, 200);  // box B left 460 = cx + 60
    set16(p1 + kObjBoxB + kBoxLeft, 460);
    uint8_t* p2 = player(2, 330, 200);
    opt_players = 4;
    zt::place_player(3, {.object = {.cls = kPlayerClass, .state = 0x9000, .x = 477, .box_b = {170, 461, 200, 490}}});
    zt::place_player(4, {.object = {.cls = kPlayerClass, .state = 0x9000, .x = 390, .box_b = {170, 380, 200, 420}}});
    SkrithBlast_StateExplode(blast);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{zn::addr(p1) & 0xFFFFFF, zn::addr(blast) & 0xFFFFFF, 6, 3, 400, 192}));
    EXPECT_EQ(calls[1].args[0], zn::addr(p2) & 0xFFFFFF);
    EXPECT_EQ(calls[1].args[2], 5u);
    EXPECT_EQ(calls[2].context, 4u);
    // A player whose timer runs is passed by.
    calls.clear();
    blast = SkrithBlast_Spawn(400 * 256, 100 * 256, nullptr);
    ASSERT_NE(blast, nullptr);
    set16(blast + kObjBoxA + kBoxTop, 184), set16(blast + kObjBoxA + kBoxLeft, 392);
    set16(blast + kObjBoxA + kBoxBottom, 200), set16(blast + kObjBoxA + kBoxRight, 408);
    opt_players = 2;
    player(1, 400, 200, 4);
    player(2, 400, 200, 0, 0);
    SkrithBlast_StateExplode(blast);
    EXPECT_TRUE(calls.empty());
}

// Without a segment below, the floor is 160 px below the spawn point; a
// delay word of 0 gives 120 frames, -1 falls in the frame it comes on
// screen; the fall is gravity 60 from rest, two steps a frame under the
// two-step.
TEST_F(SkrithSteps, BlastFloorDelaysAndFall) {
    empty_level();
    uint8_t* rec = zn::host(0xFF9400);
    for (int16_t delay : {0, -1, 7}) {
        SCOPED_TRACE(delay);
        for (int i = 0; i < 16; ++i) set8(rec + i, 0);
        set16(rec + kPlaceX, 200), set16(rec + kPlaceY, 40), set16(rec + kPlaceWord, static_cast<uint16_t>(delay));
        uint8_t* blast = SkrithBlast_Spawn(200 * 256, 40 * 256, rec);
        ASSERT_NE(blast, nullptr);
        EXPECT_EQ(s16(blast + kBlastFloor), 200);
        EXPECT_EQ(s16(blast + kBlastDelay), delay == 0 ? 120 : delay);
        set16(blast + kObjBoxA + kBoxTop, 30), set16(blast + kObjBoxA + kBoxLeft, 190);
        set16(blast + kObjBoxA + kBoxBottom, 40), set16(blast + kObjBoxA + kBoxRight, 210);
        SkrithBlast_StateWaitView(blast);
        if (delay == -1) {
            EXPECT_EQ(state(blast), SkrithBlast_StateFall_addr);  // dropped in the same frame
            EXPECT_EQ(s16(blast + kObjAccelY), kBlastGravity);
        } else {
            EXPECT_EQ(state(blast), SkrithBlast_StateDrop_addr);
            EXPECT_EQ(u16(blast + kObjStateDelay), delay == 0 ? 120u : 7u);
        }
        Obj_Delete(blast);
    }
    uint8_t* blast = SkrithBlast_Spawn(300 * 256, 40 * 256, nullptr);
    ASSERT_NE(blast, nullptr);
    EXPECT_EQ(s16(blast + kBlastDelay), 120);
    set16(blast + kObjAccelY, kBlastGravity);
    set8(g_TwoPlayerStep, 1);
    SkrithBlast_StateFall(blast);
    EXPECT_EQ(s16(blast + kObjSpeedY), 120);
    EXPECT_EQ(static_cast<int32_t>(u32(blast + kObjY)), 40 * 256 + 60);
}

// The defeat chain in its order, with no object slot for the debris (the
// bursts are skipped, the chain goes on) and one step of each wait.
TEST_F(SkrithSteps, DefeatChainOrder) {
    uint8_t* b = boss({SkrithBoss_StepWait60_addr});
    fill_table();  // no free slot for the debris
    set32(g_SkrithBossOffsetX, 300 * 256);
    SkrithBoss_DefeatStart(b);
    EXPECT_EQ(state(b), SkrithBoss_DefeatPush_addr);
    SkrithBoss_DefeatPush(b);
    EXPECT_EQ(state(b), SkrithBoss_DefeatPush_addr);
    set32(g_SkrithBossOffsetX, 434 * 256);
    SkrithBoss_DefeatPush(b);
    EXPECT_EQ(state(b), SkrithBoss_DefeatWait_addr);
    SkrithBoss_DefeatWait(b);
    EXPECT_EQ(u16(b + kObjStateDelay), 60u);
    SkrithBoss_DefeatBlast(b);
    EXPECT_EQ(state(b), SkrithBoss_DefeatSlide_addr);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(kSongFight), ft::stop(kSndBlast), ft::play(kSndBlast)}));
    for (bool two : {false, true}) {
        set8(g_TwoPlayerStep, two);
        set32(g_SkrithBossOffsetX, 434 * 256);
        set32(b + kObjStateRoutine, SkrithBoss_DefeatSlide_addr);
        int n = 0;
        while (state(b) == SkrithBoss_DefeatSlide_addr && n < 100) {
            SkrithBoss_DefeatSlide(b);
            ++n;
        }
        // 10 px at 0.625 (1.25) px a frame, compared in whole pixels: the
        // offset's pixel reaches 424 a step early, and hands on that frame.
        EXPECT_EQ(n, two ? 9 : 16);
    }
    SkrithBoss_DefeatBurst(b);
    EXPECT_EQ(u16(b + kObjStateDelay), 2u);
    SkrithBoss_DefeatHide(b);
    EXPECT_EQ(u16(b + kObjStateDelay), 30u);
    SkrithBoss_DefeatPull(b);
    EXPECT_EQ(state(b), SkrithBoss_DefeatClear_addr);
    set32(g_SkrithBossOffsetX, 105 * 256);
    SkrithBoss_DefeatClear(b);
    EXPECT_EQ(state(b), SkrithBoss_DefeatClear_addr);
    set32(g_SkrithBossOffsetX, 104 * 256 + 255);  // the fraction does not count
    SkrithBoss_DefeatClear(b);
    EXPECT_EQ(state(b), SkrithBoss_DefeatEnd_addr);
    EXPECT_EQ(u16(b + kObjStateDelay), 60u);
}

}  // namespace
}  // namespace skt
