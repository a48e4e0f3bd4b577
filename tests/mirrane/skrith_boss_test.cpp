// The Skrith boss: its create's fallbacks, the jolt, the health bar and the
// ground band; the set-up, arrival and hurt states; the exits of the attack
// steps' waits and the hit window; the defeat chain.
#include "game/enemies/debris_data.h"
#include "game/engine/object_routines.h"
#include "tests/mirrane/skrith_fixture.h"

namespace skt {
namespace {

constexpr uint32_t kSteps = 0x3E0000;

class SkrithBoss : public SkrithTest {
protected:
    void SetUp() override {
        SkrithTest::SetUp();
        set32(g_SceneVar3B1C, 0), set32(g_SceneVar3B14, 0);
    }

    // A boss in slot 0 with a claw in slot 1 and the step list of `steps`.
    uint8_t* boss(const std::vector<uint32_t>& steps = {SkrithBoss_StepWait60_addr}) {
        uint8_t* b = bare(kRomBossClass, 0);
        set16(b + kObjStartX, 600), set16(b + kObjStartY, 1500);
        set16(b + kObjHealth, kBossHealth);
        set16(b + kObjKind, kBossKind);
        set32(b + kObjNormalRoutine, SkrithBoss_StateSetup_addr);
        list(kSteps, steps);
        set16(b + kBossCursor, 0), set32(b + kBossStepList, kSteps);
        uint8_t* c = bare(kRomClawClass, 1);
        set32(b + kBossClaw, zn::addr(c));
        return b;
    }
    static uint8_t* claw(uint8_t* b) { return zn::load_ptr(b + kBossClaw); }
    static uint32_t state(const uint8_t* b) { return u32(b + kObjStateRoutine); }
};

// The jolt falls 2 px a frame to 43 px and climbs back to 51, as fast with
// two steps a frame; the health bar is written only above 0.
TEST_F(SkrithBoss, JoltAndHealthBar) {
    uint8_t* b = boss();
    set16(b + kObjStateDelay, 255);
    set32(g_SkrithBossOffsetY, kBossRestY);
    for (bool two : {false, true}) {
        set8(g_TwoPlayerStep, two);
        zn::or16(g_SceneVar3B0C, kJolt);
        std::vector<int> seen;
        for (int i = 0; i < 10; ++i) {
            SkrithBoss_Update(b);
            seen.push_back(static_cast<int>(u32(g_SkrithBossOffsetY)) >> 8);
        }
        EXPECT_EQ(seen, (std::vector<int>{49, 47, 45, 43, 43, 45, 47, 49, 51, 51}));
    }
    set16(b + kObjHealth, 7);
    SkrithBoss_Update(b);
    EXPECT_EQ(u8(g_SkrithBossHealthBar), 14u);
    set16(b + kObjHealth, 0);
    SkrithBoss_Update(b);
    EXPECT_EQ(u8(g_SkrithBossHealthBar), 14u);
}

// The band strikes a player in play with hurt timer 0 whose box B spans the
// view, bottom above 1580 and top at most 1585, through the boss's +34 with
// (boss, player, 4, +112, centre x, 1581); players 3 and 4 in their contexts.
TEST_F(SkrithBoss, GroundBandStrikesAtItsEdges) {
    uint8_t* b = boss();
    set16(b + kObjStateDelay, 255);
    set8(b + kObjAttackB, 1);
    set16(g_CameraX, 1000);
    set16(g_SceneVar3B0C, kBandOn);
    struct Case {
        int16_t top, left, bottom, right;
        uint16_t cooldown;
        bool struck;
    };
    const Case cases[] = {
        {1560, 1100, 1581, 1120, 0, true},  {1560, 1100, 1580, 1120, 0, false}, {1585, 1100, 1600, 1120, 0, true},
        {1586, 1100, 1600, 1120, 0, false}, {1560, 1320, 1590, 1340, 0, true},  {1560, 1321, 1590, 1340, 0, false},
        {1560, 980, 1590, 999, 0, false},   {1560, 1100, 1590, 1120, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.left << " " << c.bottom);
        calls.clear();
        uint8_t* p = player(1, 0, 0, c.cooldown);
        set16(p + kObjBoxB + kBoxTop, c.top), set16(p + kObjBoxB + kBoxLeft, c.left);
        set16(p + kObjBoxB + kBoxBottom, c.bottom), set16(p + kObjBoxB + kBoxRight, c.right);
        player(2, 0, 0, 0, 0);  // out of play
        SkrithBoss_Update(b);
        ASSERT_EQ(calls.size(), c.struck ? 1u : 0u);
        if (c.struck) {
            EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{zn::addr(b) & 0xFFFFFF, g_Player1.address & 0xFFFFFF, 4, 1,
                                                            static_cast<uint32_t>(c.left + (c.right - c.left) / 2), 1581}));
        }
    }
    calls.clear();
    player(1, 0, 0, 0, 0);
    opt_players = 4;
    zt::place_player(3, {.object = {.cls = kPlayerClass, .state = 0x9000, .box_b = {1570, 1100, 1590, 1110}}});
    zt::place_player(4, {.object = {.cls = kPlayerClass, .state = 0x9000, .box_b = {1570, 1100, 1590, 1110}}});
    SkrithBoss_Update(b);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].context, 3u);
    EXPECT_EQ(calls[1].context, 4u);
}

// Create's fallbacks without floor, ceiling or left wall (the particles'
// floor at ry + 90 in both pools, the held camera at rx - 544, ry - 112),
// and the scroll end.
TEST_F(SkrithBoss, CreateFallsBackToFixedDistances) {
    zt::SegmentLevel{.first = zt::SegmentList().floor(0, 10, 20, 10).place(0x3E8000), .width = 4096, .height = 2048}
        .load();
    set32(g_SceneVar3B1C, 0xFF9500), set32(g_SceneVar3B14, 0xFF9600);  // the stage's particle pools
    for (int16_t word6 : {0, 777}) {
        uint8_t rec[16] = {};
        uint8_t* r = zn::host(0xFF9400);
        for (int i = 0; i < 16; ++i) set8(r + i, rec[i]);
        set16(r + kPlaceX, 2000), set16(r + kPlaceY, 1500), set16(r + kPlaceWord, word6);
        uint8_t* b = kit::spawn_object(kRomBossClass, 2000 * 256, 1500 * 256, r);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(static_cast<int32_t>(u32(g_SceneVar3B20)), word6 ? 777 : 2000 - 544);
        for (uint32_t pool : {0xFF9500u, 0xFF9600u}) EXPECT_EQ(s16(zn::host(pool) + debris::kPoolFloor), 1500 + 90);
        EXPECT_EQ(s16(g_SceneVar3B22), 1500 - 112);
        EXPECT_EQ(s16(g_SceneVar3B24), 2000 - 544);
        EXPECT_EQ(s16(b + kObjHealth), kBossHealth);
        EXPECT_EQ(u16(g_SceneVar3B10), 255u);
        EXPECT_EQ(u32(b + kObjStateRoutine), SkrithBoss_StateSetup_addr);
        EXPECT_EQ(u32(b + kObjHealthRoutine), SkrithBoss_Hurt_addr);
        EXPECT_EQ(u32(b + kBossStepList), kRomStepList);
        Obj_Delete(b);
    }
}

// Enter waits 120 frames, Advance pushes $FE00 with song 48, Arrive waits
// until |offset - 304| < 5 and then runs the first listed step from the
// next frame with the fight flag and hook 23.
TEST_F(SkrithBoss, ArrivalWaitsForTheBody) {
    uint8_t* b = boss({SkrithBoss_StepWait30_addr, SkrithBoss_StepWait60_addr});
    set32(b + kObjStateRoutine, SkrithBoss_StateEnter_addr);
    SkrithBoss_StateEnter(b);
    EXPECT_EQ(u16(b + kObjStateDelay), 120u);
    EXPECT_EQ(state(b), SkrithBoss_StateAdvance_addr);
    set16(g_SegHighWater, -1);
    SkrithBoss_StateAdvance(b);
    EXPECT_EQ(u16(claw(b) + kClawSpeed), 0xFE00u);
    EXPECT_EQ(u32(claw(b) + kClawMotion), 0x001C6Au);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(48), ft::play(48)}));
    EXPECT_EQ(state(b), SkrithBoss_StateArrive_addr);
    for (int32_t at : {0, 299 * 256 + 255, 309 * 256}) {
        set32(g_SkrithBossOffsetX, at);
        SkrithBoss_StateArrive(b);
        EXPECT_EQ(state(b), SkrithBoss_StateArrive_addr) << at;
    }
    set32(g_SkrithBossOffsetX, 308 * 256 + 200);
    EXPECT_EQ(SkrithBoss_StateArrive(b), 0u);
    EXPECT_EQ(state(b), kSteps + 2);
    EXPECT_EQ(u16(g_SceneVar3B0C) & kFightOn, kFightOn);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 23), 0x088064u);
    EXPECT_EQ(u16(claw(b) + kClawSpeed), 0xFE00u);  // the claw keeps pushing
}

// A boss whose claw pair found no room at its set-up does not wait for a
// body no claw drags: it asks for the pair again each frame of its arrival,
// and the pair that finds room pushes at once.
TEST_F(SkrithBoss, ArrivalWithoutClawsAsksForThemAgain) {
    uint8_t* b = boss();
    set32(b + kBossClaw, 0);
    set32(b + kObjStateRoutine, SkrithBoss_StateArrive_addr);
    fill_table();
    set32(g_SkrithBossOffsetX, 0);
    SkrithBoss_StateArrive(b);
    EXPECT_EQ(claw(b), nullptr);
    EXPECT_EQ(state(b), SkrithBoss_StateArrive_addr);
    for (int index : {1, 2}) set16(kit::object_at(2 + index) + kObjStateWord, 0);  // two slots free
    SkrithBoss_StateArrive(b);
    ASSERT_NE(claw(b), nullptr);
    EXPECT_EQ(u16(claw(b) + kClawSpeed), 0xFE00u);
    EXPECT_EQ(u32(claw(b) + kClawMotion), 0x001C6Au);
    EXPECT_NE(zn::load_ptr(claw(b) + kClawPartner), nullptr);
    EXPECT_EQ(state(b), SkrithBoss_StateArrive_addr);
}

// The charge waits for 452 px, the return for 384, the exposing pull for
// 304 (whole pixels; a fraction does not count); the boss is in the enemy
// body list from Expose to ExposeEnd only.
TEST_F(SkrithBoss, WaitsEndAtTheirOffsetsAndTheHitWindow) {
    uint8_t* b = boss({SkrithBoss_Expose_addr, SkrithBoss_StepWait60_addr});
    set16(b + kObjKind, kBossKind);
    SkrithBoss_ColumnCharge(b);
    EXPECT_EQ(u16(claw(b) + kClawSpeed), 0xF600u);
    set32(g_SkrithBossOffsetX, 451 * 256 + 255);
    SkrithBoss_ColumnImpact(b);
    EXPECT_EQ(state(b), SkrithBoss_ColumnImpact_addr);
    set32(g_SkrithBossOffsetX, 452 * 256);
    SkrithBoss_ColumnImpact(b);
    EXPECT_EQ(state(b), SkrithBoss_ColumnReturn_addr);
    EXPECT_EQ(u32(g_CamShake), kRomShakeStrike);
    EXPECT_EQ(u16(claw(b) + kClawSpeed), 0x0A00u);
    set32(g_SkrithBossOffsetX, 384 * 256 + 255);
    SkrithBoss_ColumnReturn(b);
    EXPECT_EQ(state(b), kSteps + 6);  // the next listed step, 40 frames on
    EXPECT_EQ(u16(b + kObjStateDelay), 40u);
    EXPECT_EQ(u16(claw(b) + kClawSpeed), 0u);

    // The exposing step.
    set16(b + kBossCursor, 0);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
    SkrithBoss_Expose(b);
    EXPECT_EQ(u16(b + kObjKind) & kKindNoBody, 0u);
    EXPECT_NE(u32(b + kObjBodyNode), 0u);
    EXPECT_NE(u32(g_HitListEnemyBody), 0u);
    EXPECT_EQ(u16(claw(b) + kClawSpeed), 0x0200u);
    set32(g_SkrithBossOffsetX, 305 * 256);
    SkrithBoss_ExposeRetreat(b);
    EXPECT_EQ(state(b), SkrithBoss_ExposeRetreat_addr);
    set32(g_SkrithBossOffsetX, 304 * 256 + 255);
    SkrithBoss_ExposeRetreat(b);
    EXPECT_EQ(state(b), SkrithBoss_ExposeEnd_addr);
    EXPECT_NE(u32(g_HitListEnemyBody), 0u);  // still in the list
    SkrithBoss_ExposeEnd(b);
    EXPECT_EQ(u32(b + kObjBodyNode), 0u);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
    EXPECT_EQ(u16(b + kObjKind) & kKindNoBody, kKindNoBody);
    EXPECT_EQ(state(b), kSteps + 6);
}

// A hit: out of the body list, the claw stopped, sound 55, line 2 saved and
// flashed (colours 0 and 1 kept), hurt timer 30; five frames later the
// palette comes back and the same step restarts 10 frames later.  A line
// already flashing keeps the saved palette.
TEST_F(SkrithBoss, HitFlashesAndRestartsTheStep) {
    uint8_t* b = boss({SkrithBoss_StepWait60_addr, SkrithBoss_Expose_addr});
    set16(b + kBossCursor, 1);
    SkrithBoss_Expose(b);
    set16(claw(b) + kClawSpeed, 0x200);
    for (int i = 0; i < 16; ++i) set16(g_PalBase + 64 + 2 * i, static_cast<uint16_t>(0x100 + i));
    set16(b + kObjHealth, 10);
    SkrithBoss_Hurt(b);
    EXPECT_EQ(u32(g_HitListEnemyBody), 0u);
    EXPECT_EQ(u16(b + kObjKind) & kKindNoBody, kKindNoBody);
    EXPECT_EQ(u16(claw(b) + kClawSpeed), 0u);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(55), ft::play(55)}));
    EXPECT_EQ(u16(g_PalBase + 64), 0x100u); EXPECT_EQ(u16(g_PalBase + 66), 0x101u);
    EXPECT_EQ(u16(g_PalBase + 68), 0x0424u); EXPECT_EQ(u16(g_PalBase + 94), 0x0426u);
    EXPECT_EQ(u16(g_SkrithBossPalSave + 4), 0x102u);
    EXPECT_EQ(u8(g_PalBaseDirty), 1u);
    EXPECT_EQ(u16(b + kObjHitCooldown), 30u);
    EXPECT_EQ(u16(b + kObjStateDelay), 5u);
    EXPECT_EQ(state(b), SkrithBoss_HurtRecover_addr);
    // A second hit while flashing: the saved palette stays the first one.
    SkrithBoss_Hurt(b);
    EXPECT_EQ(u16(g_SkrithBossPalSave + 4), 0x102u);
    EXPECT_EQ(SkrithBoss_HurtRecover(b), 0u);
    EXPECT_EQ(u16(g_PalBase + 68), 0x102u);
    EXPECT_EQ(state(b), kSteps + 6);  // the same step, index unchanged
    EXPECT_EQ(u16(b + kBossCursor), 1u);
    EXPECT_EQ(u16(b + kObjStateDelay), 10u);
}

// The last hit ends the fight: kind bit 1, the node removed, every hurt
// zones object expired, the flag and hook 23 cleared; the defeat waits for
// the hurt animation.
TEST_F(SkrithBoss, LastHitEndsTheFight) {
    uint8_t* b = boss();
    set16(g_SegHighWater, -1);
    uint8_t* z1 = kit::spawn_object(kRomHurtZonesClass, 0, 0);
    kit::spawn_object(kRomPartClass, 0, 0);
    uint8_t* z2 = kit::spawn_object(kRomHurtZonesClass, 0, 0);
    for (uint8_t* o : {z1, z2}) zn::and16(o + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
    set16(g_SceneVar3B0C, kFightOn | kBandOn);
    set32(g_SegTypeHooks + 4 * 23, 0x088064);
    set16(b + kObjHealth, 0);
    SkrithBoss_Hurt(b);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(z1) & 0xFFFFFF, zn::addr(z2) & 0xFFFFFF}));
    EXPECT_EQ(u16(g_SceneVar3B0C), kBandOn);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 23), 0u);
    SkrithBoss_HurtRecover(b);
    EXPECT_EQ(state(b), SkrithBoss_DefeatStart_addr);
    EXPECT_EQ(u16(b + kObjStateDelay), 255u);
}

}  // namespace
}  // namespace skt
