// The Skrith fight's chains step by step: the set-up without free object
// slots, the recoil and the rise with their frame steps, the quake's band
// time, the column that is not doubled, the blast's reach and delays, the
// defeat's order, and the claw pair's walk and hand-over without copies.
#include "game/enemies/debris_data.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/frame_data.h"
#include "tests/effects/enemy_kit.h"
#include "tests/mirrane/skrith_fixture.h"

namespace skt {
namespace {

constexpr uint32_t kChainSteps = 0x3E0400;
constexpr uint32_t kColumnSpawn = fixture(12);  // the column descriptor's spawn
constexpr uint32_t kColumn = 0xFF9700;          // the column it makes

class SkrithSteps : public SkrithTest {
protected:
    void SetUp() override {
        SkrithTest::SetUp();
        set32(g_SceneVar3B1C, 0xFF9500), set32(g_SceneVar3B14, 0xFF9600);
        put_group_descriptor();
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
    // The objects of a class in the table, in table order.
    static std::vector<uint8_t*> of_class(uint32_t cls) {
        std::vector<uint8_t*> found;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
            uint8_t* o = kit::object_at(i);
            if ((u16(o + kObjStateWord) & kStateUse) && u32(o + kObjClass) == cls) found.push_back(o);
        }
        return found;
    }
    // A particle pool of the stage's second kind, in g_SceneVar3B14.
    static uint8_t* dust_pool() {
        uint8_t* pool = Particles_CreatePool(36, nullptr, 0);
        set32(g_SceneVar3B14, zn::addr(pool));
        return pool;
    }
    static int in_use(const uint8_t* pool) { return static_cast<int8_t>(u8(pool + debris::kPoolInUse)); }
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

// The set-up spawns the claw pair at (+16 + 17, 1632) and holds the driving
// claw still, the arm at (+16 + 49, +18 - 12) and the group at (+16 + 106,
// +18 - 36); the advance spawns the hurt zones at the creation point.
TEST_F(SkrithSteps, SetUpPlacesTheClawPairTheArmAndTheGroup) {
    uint8_t* b = boss({SkrithBoss_StepWait60_addr});
    set16(g_SegHighWater, -1);
    SkrithBoss_StateSetup(b);
    uint8_t* claw = zn::load_ptr(b + kBossClaw);
    ASSERT_NE(claw, nullptr);
    uint8_t* partner = zn::load_ptr(claw + kClawPartner);
    ASSERT_NE(partner, nullptr);
    for (uint8_t* c : {claw, partner}) {
        EXPECT_EQ(s16(c + kClawBaseX), 600 + 17);
        EXPECT_EQ(s16(c + kClawBaseY), kClawPlacementY - kClawLift);
    }
    EXPECT_EQ(u16(claw + kClawSpeed), 0u);
    EXPECT_EQ(u8(claw + kClawMode), 0u);
    EXPECT_EQ(u32(claw + kClawMotion), 0u);
    EXPECT_EQ(state(claw), 0x001C72u);  // SkrithClaw_StateHold through its stub
    uint8_t* arm = zn::load_ptr(b + kBossArm);
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(u32(arm + kObjClass), kRomArmClass);
    EXPECT_EQ(s16(arm + kObjStartX), 600 + 49);
    EXPECT_EQ(s16(arm + kObjStartY), 1500 - 12);
    const uint8_t* group = zn::load_ptr(b + kBossGroup);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(s16(group + kGroupBaseX), 600 + 106);
    EXPECT_EQ(s16(group + kGroupBaseY), 1500 - 36);
    EXPECT_EQ(u8(b + kObjFrame), 255u);  // the boss hidden
    EXPECT_TRUE(of_class(kRomHurtZonesClass).empty());
    SkrithBoss_StateAdvance(b);
    const std::vector<uint8_t*> zones = of_class(kRomHurtZonesClass);
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(s16(zones[0] + kObjStartX), 600);
    EXPECT_EQ(s16(zones[0] + kObjStartY), 1500);
}

// What the steps do to the claw and what they drop: the creep drives the
// claw in the stage's mode at $FE00; each blast step roars (145, held)
// and then, on frame 5, drops one blast at camera (+45 or +125, +11); the
// column step spawns a column at camera (-10, +201) sliding at $0200 for
// 16 frames, and its impact strikes it ($088954, frame 1); the ram crushes
// the held column and makes 6 dust particles.
TEST_F(SkrithSteps, StepsDriveTheClawAndDropTheirThings) {
    empty_level();
    uint8_t* pool = dust_pool();
    fx.add(kColumnSpawn, 4, [](const zt::RoutineCall& c) {
        calls.push_back({kColumnSpawn, c.args, 0});
        return kColumn;
    });
    fx.install();
    et::rom_put_words(kRomColumnDesc + kDescSpawn,
                      {static_cast<uint16_t>(kColumnSpawn >> 16), static_cast<uint16_t>(kColumnSpawn)});
    zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 1}, {0, 2}}}.place(kRomColumnStruck);
    for (uint32_t i = 0; i < kColumnBytes; ++i) set8(zn::host(kColumn) + i, 0);
    uint8_t* b = boss({SkrithBoss_StepWait60_addr});
    uint8_t* claw = bare(kRomClawClass, 1);
    set32(b + kBossClaw, zn::addr(claw));
    set16(g_CameraX, 1000), set16(g_CameraY, 1400);

    SkrithBoss_StepCreep(b);
    EXPECT_EQ(u16(claw + kClawSpeed), 0xFE00u);
    EXPECT_EQ(u8(claw + kClawMode), 1u);
    EXPECT_EQ(u32(claw + kClawMotion), 0x001C6Au);

    struct Blast {
        uint32_t step, fire;
        int dx;
    };
    for (const Blast& s : {Blast{SkrithBoss_BlastA_addr, SkrithBoss_BlastAFire_addr, 45},
                           Blast{SkrithBoss_BlastB_addr, SkrithBoss_BlastBFire_addr, 125}}) {
        SCOPED_TRACE(s.dx);
        const size_t heard = songs().size();
        call_routine(s.step, b);
        EXPECT_EQ(state(b), s.fire);
        EXPECT_EQ(u16(b + kObjStateDelay), 255u);  // until the roar's animation releases it
        const std::vector<ft::Song> now = songs();
        EXPECT_EQ(std::vector<ft::Song>(now.begin() + heard, now.end()),
                  (std::vector<ft::Song>{ft::stop(kSndRoar), ft::play(kSndRoar)}));
        EXPECT_TRUE(of_class(kRomBlastClass).empty());
        call_routine(s.fire, b);
        EXPECT_EQ(u8(b + kObjFrame), 5u);
        EXPECT_EQ(state(b), SkrithBoss_BlastEnd_addr);
        const std::vector<uint8_t*> blasts = of_class(kRomBlastClass);
        ASSERT_EQ(blasts.size(), 1u);
        EXPECT_EQ(u32(blasts[0] + kObjX), (1000u + s.dx) << 8);
        EXPECT_EQ(u32(blasts[0] + kObjY), 1411u << 8);
        Obj_Delete(blasts[0]);
    }

    SkrithBoss_Column(b);
    ASSERT_EQ(calls_to(kColumnSpawn).size(), 1u);
    EXPECT_EQ(calls_to(kColumnSpawn)[0].args, (std::vector<uint32_t>{0, kRomColumnDesc, 990u << 8, 1601u << 8}));
    EXPECT_EQ(u32(b + kBossColumn), kColumn);
    EXPECT_EQ(u16(zn::host(kColumn) + kColSpeed), 0x0200u);
    EXPECT_EQ(u16(b + kObjStateDelay), 16u);
    EXPECT_EQ(state(b), SkrithBoss_ColumnRoar_addr);
    set32(g_SkrithBossOffsetX, 452 * 256);
    SkrithBoss_ColumnImpact(b);
    EXPECT_EQ(u32(zn::host(kColumn) + kCandyScript), kRomColumnStruck);
    EXPECT_EQ(u8(zn::host(kColumn) + kColFrame), 1u);
    EXPECT_EQ(u8(b + kObjFrame), 13u);

    EXPECT_EQ(in_use(pool), 0);
    SkrithBoss_RamImpact(b);
    EXPECT_EQ(u8(zn::host(kColumn) + kColCrumble), 1u);
    EXPECT_EQ(u32(b + kBossColumn), 0u);
    EXPECT_EQ(in_use(pool), 6);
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

// The quake's band strikes in the update that runs QuakeOn and in the 15
// frames of its wait (a player in the band, through the boss's +34 with
// (boss, player, 4, +112, centre x, 1581); one out of it is left alone);
// then sound 245 stops, both scene sprites show frame 0 and the next step
// follows.
TEST_F(SkrithSteps, QuakeStrikesForItsWaitThenResetsTheSceneSprites) {
    zt::FrameTable art(24);
    art.frame({.left = -8, .top = -8, .right = 8, .bottom = 0, .pieces = {{.dx = -8, .dy = -8, .size = 0x0}}});
    art.frame({.left = -8, .top = -8, .right = 8, .bottom = 0, .pieces = {{.dx = -8, .dy = -8, .size = 0x0}}});
    const uint32_t table = art.place(0x3D0000);
    for (int n : {0, 1})
        zt::SpriteRecord{.flags = kSpriteTilesLoaded, .frame = 1, .table = table, .tile = 100, .loaded = 1}.place(
            g_SceneSprites + kSpriteRecordBytes * n);
    uint8_t* b = boss({SkrithBoss_Quake_addr, SkrithBoss_StepWait30_addr});
    set8(b + kObjAttackB, 7);
    set32(b + kObjStateRoutine, SkrithBoss_QuakeLand_addr);
    set16(b + kObjStateDelay, 0);
    player(1, 160, 1590);  // box B 144-176 across, 1558-1590 down
    int frames_run = 0;
    while (frames_run < 30 && state(b) != kChainSteps + 6) {
        SkrithBoss_Update(b);
        ++frames_run;
    }
    EXPECT_EQ(frames_run, 18);  // land, band on, 15 frames of wait, band off
    const std::vector<Call> strikes = calls_to(kStrike);
    ASSERT_EQ(strikes.size(), 1u + 15);
    EXPECT_EQ(strikes[0].args, (std::vector<uint32_t>{zn::addr(b) & 0xFFFFFF, g_Player1.address & 0xFFFFFF, 4, 7, 160, 1581}));
    EXPECT_EQ(u16(g_SceneVar3B0C) & kBandOn, 0u);
    EXPECT_EQ(songs().back(), ft::stop(kSndQuake));
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(u8(g_SceneSprites + kSpriteRecordBytes * n + kRecFrame), 0u);
        EXPECT_EQ(u8(g_SceneSprites + kSpriteRecordBytes * n + kRecLoaded), 0u);
    }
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
// player, else 5, and players 3-4 inside their contexts; it ends as the
// debris of pattern 2.
TEST_F(SkrithSteps, BlastReachAndKindsAndItsDebris) {
    empty_level();
    ek::put_debris_pattern(debris::kRomPattern2, {{-8, 0}, {8, 0}});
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
    const int32_t bx = static_cast<int32_t>(u32(blast + kObjX)) >> 8, by = static_cast<int32_t>(u32(blast + kObjY)) >> 8;
    SkrithBlast_StateExplode(blast);
    // It ends as a kind-A debris cluster of pattern 2 in its own slot.
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(blast) & 0xFFFFFF}));
    EXPECT_EQ(ek::debris_kind(blast), 'A');
    EXPECT_EQ(ek::debris_pieces(blast), (std::vector<ek::DebrisPiece>{{bx - 8, by, 1}, {bx + 8, by, 1}}));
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

// The defeat with free slots: each debris burst (the second with song 48
// stopped and sound 115) is a plain object at the boss turned into the
// hurting debris $088B3E at (-16, -16); the bursts
// make three times 6 particles with sounds 52 and 207; the claw pair, the
// arm and the group go; 60 frames later a new pair stands at camera x + 480
// on 1632, the spawn scan is on and the boss expires.
TEST_F(SkrithSteps, DefeatBurstsClearsAndSendsANewPair) {
    uint8_t* pool = dust_pool();
    uint8_t* b = boss({SkrithBoss_StepWait60_addr});
    set16(g_SegHighWater, -1);
    SkrithBoss_StateSetup(b);
    uint8_t* claw = zn::load_ptr(b + kBossClaw);
    uint8_t* partner = zn::load_ptr(claw + kClawPartner);
    uint8_t* arm = zn::load_ptr(b + kBossArm);
    uint8_t* group = zn::load_ptr(b + kBossGroup);
    set32(b + kObjX, 700 * 256), set32(b + kObjY, 1400 * 256);

    auto bursts = [] {
        std::vector<uint8_t*> found;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i)
            if (u32(kit::object_at(i) + debris::kRunStart) == kRomDefeatDebris) found.push_back(kit::object_at(i));
        return found;
    };
    set32(g_SkrithBossOffsetX, 434 * 256);
    SkrithBoss_DefeatPush(b);
    ASSERT_EQ(bursts().size(), 1u);
    // The second, with the fight's song stopped and sound 115.
    size_t heard = songs().size();
    SkrithBoss_DefeatBlast(b);
    std::vector<ft::Song> now = songs();
    EXPECT_EQ(std::vector<ft::Song>(now.begin() + heard, now.end()),
              (std::vector<ft::Song>{ft::stop(56), ft::play(56),  // the debris's own sound
                                     ft::stop(48), ft::stop(115), ft::play(115)}));
    ASSERT_EQ(bursts().size(), 2u);
    for (const uint8_t* burst : bursts()) {
        EXPECT_EQ(s16(burst + debris::kAnchorX), 700 - 16);
        EXPECT_EQ(s16(burst + debris::kAnchorY), 1400 - 16);
        EXPECT_EQ(u8(burst + debris::kRunFlags) & debris::kRunHurts, 0u);
    }

    heard = songs().size();
    SkrithBoss_DefeatBurst(b);
    EXPECT_EQ(in_use(pool), 18);
    now = songs();
    EXPECT_EQ(std::vector<ft::Song>(now.begin() + heard, now.end()),
              (std::vector<ft::Song>{ft::stop(kSndBurstA), ft::play(kSndBurstA), ft::stop(kSndBurstB),
                                     ft::play(kSndBurstB)}));

    umt::expired.clear();
    set32(g_SkrithBossOffsetX, 104 * 256);
    SkrithBoss_DefeatClear(b);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(partner) & 0xFFFFFF, zn::addr(claw) & 0xFFFFFF,
                                                   zn::addr(arm) & 0xFFFFFF}));
    EXPECT_EQ(u32(b + kBossClaw) | u32(b + kBossArm) | u32(b + kBossGroup), 0u);
    EXPECT_EQ(u32(group + kGroupTimer), 0u);  // destroyed: neither stepped nor drawn
    EXPECT_EQ(s16(group + kGroupNode), -1);

    umt::expired.clear();
    for (uint8_t* c : {claw, partner}) Obj_Delete(c);
    set16(g_CameraX, 1000);
    set8(g_SpawnEnabled, 0);
    set8(b + kObjSpawnRecord, 255);  // made by no spawn record (the fixture's expire deletes it)
    SkrithBoss_DefeatEnd(b);
    const std::vector<uint8_t*> pair = of_class(kRomClawClass);
    ASSERT_EQ(pair.size(), 2u);
    for (uint8_t* c : pair) {
        EXPECT_EQ(s16(c + kClawBaseX), 1000 + 480);
        EXPECT_EQ(s16(c + kClawBaseY), kClawPlacementY - kClawLift);
    }
    EXPECT_EQ(u8(g_SpawnEnabled), 1u);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(b) & 0xFFFFFF}));
}

}  // namespace
}  // namespace skt
