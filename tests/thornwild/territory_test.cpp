// The territory leaper and the trapdoor floor on synthetic memory: the
// territory's floors, the player test and its order, the reach and leap
// edges and arithmetic, the walks, the retries out of range, the landing,
// the attack rotation, resume and the riders' mark; the trapdoor's floor,
// blocks and cycle with its riders; and both together on the engine's
// object update with scripted players.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "extensions/players34.h"
#include "game/engine/collision_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/territory_leaper_data.h"
#include "game/thornwild/territory_leaper_routines.h"
#include "game/thornwild/trapdoor_floor_data.h"
#include "game/thornwild/trapdoor_floor_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/player_kit.h"
#include "tests/support/segment_list.h"
#include "tests/support/world_kit.h"

namespace {
namespace territory_test {

using namespace thornwild;
using et::s16;
using et::set16;
using et::set32;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kLeaperParent = 0x240600, kTrapParent = 0x240700, kPlayerClass = 0x240200;
constexpr uint32_t kPlacement = 0xFF8800, kTrapPlacement = 0xFF8810;
constexpr uint32_t kFrame = et::fixture(0), kNo = et::fixture(1), kParentResume = et::fixture(2);
constexpr uint32_t kParentHurt = et::fixture(3);

// The territory of most tests: a marker over floors A (the leaper's), B
// (a trapdoor's, type 19) and C.
constexpr int kMarker = 0, kFloorA = 1, kFloorB = 2, kFloorC = 3;

class Territory : public ft::EffectsTest {
protected:
    static void put8_chasing(uint8_t* obj, uint8_t v) { zn::store8(obj + kLeaperChasing, v); }
    void SetUp() override {
        EffectsTest::SetUp();
        fx.add(kFrame, 2).add(kNo, 1, [](const zt::RoutineCall&) { return 0; }).add(kParentResume, 1).add(kParentHurt, 6);
        fx.install();
        set16(g_CameraX, 20000);  // the block redraws leave the planes alone
        zt::object_table(10);
        wk::put_fg_map(40, 16, 0);
        wk::root_class_record().slot(kClassResume, kParentResume).slot(kClassTakeDamage, kParentHurt).place(kLeaperParent);
        wk::root_class_record(TerritoryLeaper_Create_addr)
            .parent(kLeaperParent)
            .slot(kClassFrame, kFrame)
            .slot(kClassDeactivateTest, kNo)
            .slot(kClassMotion, TerritoryLeaper_Move_addr)
            .slot(kClassTakeDamage, TerritoryLeaper_Hurt_addr)
            .slot(kClassResume, TerritoryLeaper_Resume_addr)
            .place(kRomLeaperClass);
        wk::root_class_record().place(kTrapParent);
        wk::root_class_record(TrapdoorFloor_Init_addr)
            .parent(kTrapParent)
            .slot(kClassDeactivateTest, kNo)
            .slot(kTrapdoorClassSetBlocks, TrapdoorFloor_SetBlocks_addr)
            .place(kRomTrapdoorClass);
        et::rom_put(kRomLeaperParams, {0, 0, 7});
        for (uint32_t script : {kRomAnimBase, kRomAnimIdle, kRomAnimWalk})
            zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}}}.place(script);
        for (uint32_t script : kRomAttackAnims)
            zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 4, .entries = {{0, 3}, {0, 4}}}.place(script);
        put_segments(zt::SegmentList()
                         .segment(26, 0, 0, 1000, 400)
                         .floor(100, 300, 400, 300)
                         .block(19, 500, 250, 700, 250)
                         .floor(800, 300, 950, 300));
        set16(g_SceneIndex, 29);
        zn::store8(g_ScnThornwildA2, 29);
        for (int n : {1, 2}) player(n, 5000, 5000);
    }
    void TearDown() override {
        opt_players = 2;
        EffectsTest::TearDown();
    }
    static void put_segments(const zt::SegmentList& list) {
        zt::SegmentLevel{.first = list.place(0x238000), .width = 1280, .height = 512}.load();
    }
    static uint8_t* seg(int i) { return g_Segs + kSegBytes * static_cast<uint32_t>(i); }

    // A leaper placed at (x, y) pixels, in play on the ground, not yet run.
    static uint8_t* leaper(int x, int y, int16_t speed = 0) {
        set16(kPlacement + kPlaceLeaperX, static_cast<uint16_t>(x));
        set16(kPlacement + kPlaceLeaperY, static_cast<uint16_t>(y));
        set16(kPlacement + kPlaceLeaperSpeed, static_cast<uint16_t>(speed));
        uint8_t* obj = kit::spawn_object(kRomLeaperClass, x * 256, y * 256, kPlacement);
        EXPECT_NE(obj, nullptr);
        set16(obj + kObjStateWord, 0x8000);
        return obj;
    }
    // Player n (1-4) in play at (x, y) standing on segment `on` (-1: none).
    static uint8_t* player(int n, int x, int y, int on = -1, uint16_t state = 0x8000) {
        uint8_t* p = zt::place_player(n, {.object = {.cls = kPlayerClass, .state = state, .x = x, .y = y}});
        set32(p + kObjSegment, on >= 0 ? zn::addr(seg(on)) : 0);
        return p;
    }
    static uint32_t state(const uint8_t* obj) { return u32(obj + kObjStateRoutine); }
    static uint32_t step(uint8_t* obj) { return call_routine(state(obj), obj) & 0xFFFF; }
    static int px(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjX)) >> 8; }
    static int py(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjY)) >> 8; }
    static std::vector<int> floors(const uint8_t* obj) {
        std::vector<int> out;
        for (uint32_t i = 0; i < kLeaperMaxFloors && u8(obj + kLeaperFloors + i) != 255; ++i)
            out.push_back(u8(obj + kLeaperFloors + i));
        return out;
    }
    // The object's state routine runs (after `frames` waits of its delay)
    // until it is `target`, at most `limit` runs; false when not reached.
    static bool run_until(uint8_t* obj, uint32_t target, int limit = 20) {
        for (int i = 0; i < limit && state(obj) != target; ++i) step(obj);
        return state(obj) == target;
    }
};

// --- The territory ---------------------------------------------------------------------------------

TEST_F(Territory, FloorsOfTheMarkerInSegmentOrder) {
    uint8_t* obj = leaper(200, 300);
    EXPECT_EQ(u32(obj + kLeaperMarker), zn::addr(seg(kMarker)));
    EXPECT_EQ(floors(obj), (std::vector<int>{kFloorA, kFloorB, kFloorC}));
    EXPECT_EQ(s16(obj + kObjHealth), 7);
    EXPECT_EQ(s16(obj + kLeaperWalkSpeed), 900);
    EXPECT_EQ(state(obj), TerritoryLeaper_Settle_addr);
    EXPECT_EQ(s16(leaper(200, 300, 1200) + kLeaperWalkSpeed), 1200);
}

// Edges: a point on the marker's edge is inside; a floor touching the edge
// is listed; a sloped segment only with a floor type (19-28); type 26
// never; twelve at most.  Outside every marker: no marker, no floors.
TEST_F(Territory, FloorEdgesSlopesTypesAndTheLimit) {
    zt::SegmentList list;
    list.segment(26, 100, 100, 300, 200)  // 0: the marker
        .floor(300, 150, 400, 150)        // 1: touches the right edge
        .floor(301, 150, 400, 150)        // 2: one pixel out
        .segment(3, 150, 120, 170, 180)   // 3: sloped, floor type 3: no
        .segment(22, 150, 120, 170, 180)  // 4: sloped but type 22: yes
        .segment(26, 150, 150, 250, 150); // 5: flat marker type: no
    for (int i = 0; i < 12; ++i) list.floor(120, static_cast<int16_t>(110 + 5 * i), 280, static_cast<int16_t>(110 + 5 * i));
    put_segments(list);
    uint8_t* obj = leaper(300, 200);
    std::vector<int> want = {1, 4};
    for (int i = 6; i < 16; ++i) want.push_back(i);
    EXPECT_EQ(floors(obj), want);
    uint8_t* outside = leaper(301, 200);
    EXPECT_EQ(u32(outside + kLeaperMarker), 0u);
    EXPECT_TRUE(floors(outside).empty());
    // The marker hook answers "no contact" to event 3 only.
    for (uint16_t event = 0; event < 8; ++event) EXPECT_EQ(TerritoryLeaper_MarkerSegHook(event), event == 3 ? 1u : 0u);
    TerritoryLeaper_LevelInit(0);
    EXPECT_EQ(u32(g_SegTypeHooks + 4 * 26), TerritoryLeaper_MarkerSegHook_addr);
}

// --- Players, reach and leaps ------------------------------------------------------------------------

// Players 1 and 2 on territory floors: player 1 is chosen; players 3 and 4
// only when neither is found, 3 before 4, and only up to the option.
TEST_F(Territory, WatchOrderAndTheExtraPlayers) {
    uint8_t* obj = leaper(200, 300);
    step(obj);  // settles on A
    EXPECT_EQ(u32(obj + kObjSegment), zn::addr(seg(kFloorA)));
    EXPECT_EQ(s16(obj + kLeaperLeftLimit), 115);
    EXPECT_EQ(s16(obj + kLeaperRightLimit), 385);
    uint8_t* p1 = player(1, 600, 250, kFloorB);
    uint8_t* p2 = player(2, 850, 300, kFloorC);
    ASSERT_TRUE(run_until(obj, TerritoryLeaper_Engage_addr));
    EXPECT_EQ(u32(obj + kLeaperTarget), zn::addr(p1));
    EXPECT_EQ(u32(obj + kLeaperTargetFloor), zn::addr(seg(kFloorB)));
    EXPECT_EQ(s16(obj + kLeaperTargetX), 620);  // facing right: 20 on
    EXPECT_EQ(s16(obj + kLeaperTargetY), 250);
    player(1, 600, 250, kFloorB, 0x4000);  // out of play: player 2
    set32(obj + kObjStateRoutine, TerritoryLeaper_Idle_addr);
    ASSERT_TRUE(run_until(obj, TerritoryLeaper_Engage_addr));
    EXPECT_EQ(u32(obj + kLeaperTarget), zn::addr(p2));
    player(2, 850, 300, -1);
    opt_players = 4;
    uint8_t* p4 = player(4, 250, 300, kFloorA);
    set32(obj + kObjStateRoutine, TerritoryLeaper_Idle_addr);
    ASSERT_TRUE(run_until(obj, TerritoryLeaper_Engage_addr));
    EXPECT_EQ(u32(obj + kLeaperTarget), zn::addr(p4));
    uint8_t* p3 = player(3, 850, 300, kFloorC);
    set32(obj + kObjStateRoutine, TerritoryLeaper_Idle_addr);
    ASSERT_TRUE(run_until(obj, TerritoryLeaper_Engage_addr));
    EXPECT_EQ(u32(obj + kLeaperTarget), zn::addr(p3));
    opt_players = 3;
    player(3, 850, 300, -1);
    // Player 4 (on A) is not looked at with three players: the watch goes
    // round until its countdown (the engine's) has run out.
    set32(obj + kObjStateRoutine, TerritoryLeaper_Idle_addr);
    for (int i = 0; i < 12; ++i) {
        step(obj);
        EXPECT_NE(state(obj), TerritoryLeaper_Engage_addr) << i;
    }
    set16(obj + kObjCountdown, 0);
    EXPECT_TRUE(run_until(obj, TerritoryLeaper_RestAnim_addr, 3));
}

// Reach is strictly under 50 pixels; a leap reaches exactly 150 pixels
// each way and not one unit more; its arithmetic.
TEST_F(Territory, ReachAndLeapEdges) {
    uint8_t* obj = leaper(200, 300);
    uint8_t* p1 = player(1, 250, 300, kFloorA);
    set32(obj + kLeaperTarget, zn::addr(p1));
    EXPECT_EQ(TerritoryLeaper_TargetInReach(obj), 0u);
    set32(p1 + kObjX, 250 * 256 - 1);
    EXPECT_EQ(TerritoryLeaper_TargetInReach(obj), 1u);
    set32(p1 + kObjX, 150 * 256);
    EXPECT_EQ(TerritoryLeaper_TargetInReach(obj), 0u);

    struct Case {
        int32_t x, y;      // the creature (24.8); the target is (350, 300) pixels
        bool leaps;
        int16_t vx, vy;
    };
    const Case cases[] = {
        {200 * 256, 300 * 256, true, 38400 / 18, -3000},           // 150 px right: t = 15
        {200 * 256 - 1, 300 * 256, false, 0, 0},                   // one unit farther
        {350 * 256, 450 * 256, true, 0, -4200},                    // 150 px up: -1200 - 3000
        {350 * 256, 150 * 256, true, 0, 1200 - 3000},              // 150 px down
        {350 * 256, 150 * 256 - 1, false, 0, 0},
        {351 * 256 + 7, 300 * 256, true, -263 / 30, -3000},        // left, truncated toward zero
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        set32(obj + kObjX, static_cast<uint32_t>(c.x));
        set32(obj + kObjY, static_cast<uint32_t>(c.y));
        set16(obj + kLeaperTargetX, 350);
        set16(obj + kLeaperTargetY, 300);
        set16(obj + kObjSpeedX, 0);
        set16(obj + kObjSpeedY, 0);
        set16(obj + kObjMaxSpeedX, 100);
        set16(obj + kObjStateWord, 0x8000);
        set16(obj + kObjKind, kLeaperKind);
        const size_t frames = fx.calls_to(kFrame).size();
        EXPECT_EQ(TerritoryLeaper_StartLeap(obj), c.leaps ? 1u : 0u);
        if (!c.leaps) {
            EXPECT_EQ(s16(obj + kObjSpeedY), 0);
            continue;
        }
        const int32_t t = std::abs(c.vy) / 200;
        EXPECT_GE(c.vy, -4200);
        EXPECT_LE(c.vy, -1800);
        EXPECT_EQ(s16(obj + kObjSpeedY), c.vy);
        const int32_t dx = 350 * 256 - c.x;
        EXPECT_EQ(s16(obj + kObjSpeedX), dx / (2 * t));
        EXPECT_EQ(s16(obj + kObjAccelY), 200);
        EXPECT_EQ(s16(obj + kObjMaxSpeedY), 6000);
        EXPECT_EQ(s16(obj + kObjMaxSpeedX), std::max(100, std::abs(dx / (2 * t))));
        EXPECT_TRUE(u16(obj + kObjStateWord) & kStateAirborne);
        EXPECT_FALSE(u16(obj + kObjKind) & kKindNoMotion);
        EXPECT_EQ(kit::facing_left(obj), dx < 0);
        ASSERT_EQ(fx.calls_to(kFrame).size(), frames + 1);
        EXPECT_EQ(fx.calls_to(kFrame).back().args[1], 18u);
    }
}

// The movement step: n times position by speed, then speed by acceleration.
TEST_F(Territory, MoveStepsPositionThenSpeed) {
    uint8_t* obj = leaper(200, 300);
    set16(obj + kObjSpeedX, 100);
    set16(obj + kObjSpeedY, static_cast<uint16_t>(-300));
    set16(obj + kObjAccelX, 0);
    set16(obj + kObjAccelY, 200);
    TerritoryLeaper_Move(obj, 2);
    EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjX)), 200 * 256 + 200);
    EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjY)), 300 * 256 - 300 - 100);
    EXPECT_EQ(s16(obj + kObjSpeedY), 100);
}

// --- Walks, retries, landing, attacks ----------------------------------------------------------------

// A target on the own floor beyond the walking limit: the creature walks,
// stops 15 pixels from the floor's end and idles.
TEST_F(Territory, AWalkStopsAtTheLimit) {
    uint8_t* obj = leaper(200, 300);
    step(obj);
    player(1, 399, 300, kFloorA);
    ASSERT_TRUE(run_until(obj, TerritoryLeaper_WalkRight_addr));
    EXPECT_EQ(s16(obj + kObjSpeedX), 900);
    for (int f = 0; f < 400 && state(obj) == TerritoryLeaper_WalkRight_addr; ++f) {
        TerritoryLeaper_Move(obj, 1);
        step(obj);
    }
    EXPECT_EQ(state(obj), TerritoryLeaper_WalkBlocked_addr);
    EXPECT_EQ(px(obj), 385);
    step(obj);
    EXPECT_EQ(state(obj), TerritoryLeaper_Idle_addr);
    EXPECT_EQ(u8(obj + kLeaperChasing), 0u);
}

// Out of range: 30 frames, a walk toward the target, then two more leap
// attempts 30 frames apart (the second to the near end of the target's
// floor) before idling.
TEST_F(Territory, OutOfRangeWalksThenTriesTwiceMore) {
    put_segments(zt::SegmentList()
                     .segment(26, 0, 0, 1200, 400)
                     .floor(100, 300, 400, 300)
                     .floor(800, 300, 1100, 300));
    uint8_t* obj = leaper(200, 300);
    step(obj);
    player(1, 1000, 300, 2);
    ASSERT_TRUE(run_until(obj, TerritoryLeaper_TryLeap_addr));
    step(obj);
    EXPECT_EQ(state(obj), TerritoryLeaper_WalkToEdge_addr);
    EXPECT_EQ(u16(obj + kObjStateDelay), 30u);
    ASSERT_TRUE(run_until(obj, TerritoryLeaper_WalkRight_addr));
    for (int f = 0; f < 400 && state(obj) == TerritoryLeaper_WalkRight_addr; ++f) {
        TerritoryLeaper_Move(obj, 1);
        step(obj);
    }
    std::vector<uint32_t> seen;
    std::vector<uint16_t> delays;
    for (int i = 0; i < 5; ++i) {
        seen.push_back(state(obj));
        step(obj);
        delays.push_back(u16(obj + kObjStateDelay));
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{TerritoryLeaper_WalkBlocked_addr, TerritoryLeaper_EdgeLeap_addr,
                                           TerritoryLeaper_EdgeWait_addr, TerritoryLeaper_LeapToFloorEnd_addr,
                                           TerritoryLeaper_GiveUp_addr}));
    EXPECT_EQ(delays, (std::vector<uint16_t>{0, 30, 0, 30, 0}));
    EXPECT_EQ(s16(obj + kLeaperTargetX), 815);  // the near end of the target's floor
    EXPECT_EQ(state(obj), TerritoryLeaper_Idle_addr);
}

// The landing snaps y to the target height chosen at the start (not the
// player's height now), moves x a quarter of the way and takes the
// target's floor with its limits.
TEST_F(Territory, LeapLandsOnTheChosenHeight) {
    uint8_t* obj = leaper(385, 300);
    step(obj);
    uint8_t* p1 = player(1, 500, 250, kFloorB);
    ASSERT_TRUE(run_until(obj, TerritoryLeaper_LeapOff_addr));
    const size_t heard = songs().size();
    step(obj);
    EXPECT_EQ(songs().size(), heard + 2);
    EXPECT_EQ(songs().back(), ft::play(173));
    set32(p1 + kObjY, 100 * 256);  // the player jumps: the landing height stays
    std::vector<uint8_t> frames;
    for (int f = 0; f < 100 && state(obj) != TerritoryLeaper_LandCrouch_addr; ++f) {
        TerritoryLeaper_Move(obj, 1);
        step(obj);
        if (!fx.calls_to(kFrame).empty()) frames.push_back(static_cast<uint8_t>(fx.calls_to(kFrame).back().args[1]));
    }
    ASSERT_EQ(state(obj), TerritoryLeaper_LandCrouch_addr);
    EXPECT_EQ(py(obj), 250);
    EXPECT_EQ(u32(obj + kObjY) & 0xFF, 0u);
    EXPECT_FALSE(u16(obj + kObjStateWord) & kStateAirborne);
    EXPECT_NE(std::find(frames.begin(), frames.end(), 21), frames.end());
    const int32_t x = static_cast<int32_t>(u32(obj + kObjX));
    const int32_t d = 520 * 256 - x;
    step(obj);
    EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjX)), x + (d >> 2));
    EXPECT_EQ(u16(obj + kObjStateDelay), 6u);
    step(obj);
    EXPECT_EQ(u32(obj + kObjSegment), zn::addr(seg(kFloorB)));
    EXPECT_EQ(s16(obj + kLeaperLeftLimit), 515);
    EXPECT_EQ(s16(obj + kLeaperRightLimit), 685);
}

// The attacks rotate 1, 2, 3, 4, 0 from creation and go on across engagements.
TEST_F(Territory, AttacksRotateAcrossEngagements) {
    uint8_t* obj = leaper(200, 300);
    step(obj);
    player(1, 230, 300, kFloorA);
    std::vector<uint32_t> patterns;
    for (int n = 0; n < 7; ++n) {
        set32(obj + kObjStateRoutine, TerritoryLeaper_Idle_addr);
        ASSERT_TRUE(run_until(obj, TerritoryLeaper_Attack_addr));
        step(obj);
        patterns.push_back(state(obj));
        step(obj);
        EXPECT_EQ(u16(obj + kObjStateDelay), 255u);
        EXPECT_EQ(state(obj), TerritoryLeaper_AttackDone_addr);
    }
    EXPECT_EQ(patterns, (std::vector<uint32_t>{TerritoryLeaper_AttackPattern1_addr, TerritoryLeaper_AttackPattern2_addr,
                                               TerritoryLeaper_AttackPattern3_addr, TerritoryLeaper_AttackPattern4_addr,
                                               TerritoryLeaper_AttackPattern0_addr, TerritoryLeaper_AttackPattern1_addr,
                                               TerritoryLeaper_AttackPattern2_addr}));
    EXPECT_EQ(songs().back(), ft::play(172));
}

// Resume: the parent's routine, the saved bits 12 and 14 back (none
// cleared), and while chasing Engage after 5 frames.  The hurt saves the
// kind flags and hands its six arguments on.
TEST_F(Territory, HurtAndResume) {
    uint8_t* obj = leaper(200, 300);
    set16(obj + kObjKind, kKindAlwaysInPlay | kKindNoMotion | 0x80);
    TerritoryLeaper_Hurt(obj, g_Player1, 7, 4, -1, 2);
    EXPECT_EQ(u16(obj + kLeaperSavedKind), kKindAlwaysInPlay | kKindNoMotion | 0x80u);
    ASSERT_EQ(fx.calls_to(kParentHurt).size(), 1u);
    EXPECT_EQ(fx.calls_to(kParentHurt)[0].args[5], 2u);
    set16(obj + kObjKind, 0x0001);
    set16(obj + kObjSpeedX, 500);
    put8_chasing(obj, 0);
    set32(obj + kObjStateRoutine, TerritoryLeaper_Idle_addr);
    TerritoryLeaper_Resume(obj);
    EXPECT_EQ(fx.calls_to(kParentResume).size(), 1u);
    EXPECT_EQ(u16(obj + kObjKind), 0x0001u | kKindAlwaysInPlay | kKindNoMotion);
    EXPECT_EQ(state(obj), TerritoryLeaper_Idle_addr);
    put8_chasing(obj, 1);
    TerritoryLeaper_Resume(obj);
    EXPECT_EQ(state(obj), TerritoryLeaper_Engage_addr);
    EXPECT_EQ(u16(obj + kObjStateDelay), 5u);
    EXPECT_EQ(s16(obj + kObjSpeedX), 0);
}

// No floor below the creature: it stands on a floor of zeros (no segment,
// limits 15 and -15, layer 0) instead of reading through no record.
TEST_F(Territory, SettleWithoutAFloor) {
    uint8_t* obj = leaper(200, 100);
    put_segments(zt::SegmentList().segment(26, 0, 0, 1000, 400));
    step(obj);
    EXPECT_EQ(u32(obj + kObjSegment), 0u);
    EXPECT_EQ(s16(obj + kLeaperLeftLimit), 15);
    EXPECT_EQ(s16(obj + kLeaperRightLimit), -15);
    EXPECT_EQ(u8(obj + kObjLayer), 0u);
    EXPECT_EQ(state(obj), TerritoryLeaper_Idle_addr);
}

// Riders of a segment are marked: in play, of this class, on the ground.
TEST_F(Territory, MarkSegmentRiders) {
    uint8_t* standing = leaper(600, 250);
    uint8_t* jumping = leaper(620, 250);
    uint8_t* elsewhere = leaper(200, 300);
    for (uint8_t* o : {standing, jumping}) set32(o + kObjSegment, zn::addr(seg(kFloorB)));
    set32(elsewhere + kObjSegment, zn::addr(seg(kFloorA)));
    zn::or16(jumping + kObjStateWord, kStateAirborne);
    TerritoryLeaper_MarkSegmentRiders(seg(kFloorB));
    EXPECT_EQ(u8(standing + kLeaperFloorLost), 1u);
    EXPECT_EQ(u8(jumping + kLeaperFloorLost), 0u);
    EXPECT_EQ(u8(elsewhere + kLeaperFloorLost), 0u);
}

// The state no state chooses: 8 block rows from the creature's row move
// one block left; it runs again 60 frames later.
TEST_F(Territory, ShiftMapRowsMovesEightRowsLeft) {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 40; ++c) zn::store16(wk::fg_place(c, r), static_cast<uint16_t>(100 * r + c));
    uint8_t* obj = leaper(200, 2 * 32 + 5);
    EXPECT_EQ(TerritoryLeaper_ShiftMapRows(obj) & ~8u, 0u);
    EXPECT_EQ(zn::load16(wk::fg_place(0, 1)), 100u);
    for (int r = 2; r < 10; ++r) {
        EXPECT_EQ(zn::load16(wk::fg_place(0, r)), 100u * r + 1) << r;
        EXPECT_EQ(zn::load16(wk::fg_place(38, r)), 100u * r + 39) << r;
        EXPECT_EQ(zn::load16(wk::fg_place(39, r)), 100u * r + 39) << r;
    }
    EXPECT_EQ(zn::load16(wk::fg_place(0, 10)), 1000u);
    EXPECT_EQ(state(obj), TerritoryLeaper_ShiftMapRows_addr);
    EXPECT_EQ(u16(obj + kObjStateDelay), 60u);
}

// --- The trapdoor floor --------------------------------------------------------------------------------

class Trapdoor : public Territory {
protected:
    // A trapdoor placed at (x, y) pixels, in play, not yet run.
    static uint8_t* trapdoor(int x, int y) {
        set16(kTrapPlacement + kPlaceTrapX, static_cast<uint16_t>(x));
        set16(kTrapPlacement + kPlaceTrapY, static_cast<uint16_t>(y));
        uint8_t* obj = kit::spawn_object(kRomTrapdoorClass, x * 256, y * 256, kTrapPlacement);
        EXPECT_NE(obj, nullptr);
        set16(obj + kObjStateWord, 0x8000);
        return obj;
    }
    static uint16_t block(int c, int r) { return zn::load16(wk::fg_place(c, r)) & 0x1FF; }
};

// The floor is the first type-19 segment holding the point (ends
// included); A2's blocks are 127-130, the other stage's 130-133.
TEST_F(Trapdoor, FindsItsFloorAndBlocks) {
    uint8_t* t = trapdoor(700, 250);
    EXPECT_EQ(u32(t + kTrapSegment), zn::addr(seg(kFloorB)));
    EXPECT_EQ(u16(t + kTrapBlockClosed), 127u);
    EXPECT_EQ(u16(t + kTrapBlockOpen), 130u);
    EXPECT_EQ(u32(t + kObjStateRoutine), TrapdoorFloor_Start_addr);
    EXPECT_EQ(u32(trapdoor(701, 250) + kTrapSegment), 0u);
    EXPECT_EQ(u32(trapdoor(200, 300) + kTrapSegment), 0u);  // a floor of another type
    set16(g_SceneIndex, 31);
    uint8_t* a3 = trapdoor(600, 250);
    EXPECT_EQ(u16(a3 + kTrapBlockClosed), 130u);
    EXPECT_EQ(u16(a3 + kTrapBlockHalfOpen), 132u);
}

// The blocks from (x1 + 8) >> 5 to (x2 - 8) >> 5 in the object's row,
// their hook class cleared.
TEST_F(Trapdoor, SetBlocksWritesTheFloorsColumnsInItsRow) {
    for (int c = 0; c < 40; ++c) zn::store16(wk::fg_place(c, 7), 0x1000 | 5);
    uint8_t* t = trapdoor(600, 250);
    TrapdoorFloor_SetBlocks(t, 128);
    for (int c = 14; c <= 22; ++c) {
        const bool in = c >= 15 && c <= 21;
        EXPECT_EQ(zn::load16(wk::fg_place(c, 7)), in ? 128u : 0x1000u | 5u) << c;
    }
}

// The cycle: a rider starts it; the dip carries only riders in play; a
// player landing during the dip is carried up; the opening detaches every
// rider (in play or not), marks the segment and the leapers on it; then
// gape, closing and close, which clears the mark.
TEST_F(Trapdoor, TheCycleWithItsRiders) {
    uint8_t* t = trapdoor(600, 250);
    uint8_t* on_b = leaper(650, 250);
    set32(on_b + kObjSegment, zn::addr(seg(kFloorB)));
    EXPECT_TRUE(run_until(t, TrapdoorFloor_WaitRider_addr));
    EXPECT_EQ(step(t), 0u);
    EXPECT_EQ(state(t), TrapdoorFloor_WaitRider_addr);
    uint8_t* p1 = player(1, 560, 250, kFloorB);
    uint8_t* p2 = player(2, 600, 250, kFloorB, 0x4000);
    step(t);
    EXPECT_EQ(state(t), TrapdoorFloor_Dip_addr);
    EXPECT_TRUE(u16(t + kObjKind) & kKindAlwaysInPlay);
    step(t);
    EXPECT_EQ(block(18, 7), 128u);
    EXPECT_EQ(s16(seg(kFloorB) + kSegY1), 252);
    EXPECT_EQ(py(p1), 252);
    EXPECT_EQ(py(p2), 250);
    EXPECT_EQ(u16(t + kObjStateDelay), 25u);
    opt_players = 3;
    uint8_t* p3 = player(3, 620, 252, kFloorB);  // lands during the dip
    step(t);
    EXPECT_EQ(block(18, 7), 127u);
    EXPECT_EQ(py(p1), 250);
    EXPECT_EQ(py(p3), 250);
    EXPECT_EQ(u16(t + kObjStateDelay), 5u);
    step(t);  // open
    EXPECT_EQ(block(18, 7), 129u);
    for (uint8_t* p : {p1, p2, p3}) EXPECT_EQ(u32(p + kObjSegment), 0u);
    EXPECT_TRUE(u8(seg(kFloorB) + kSegFlags) & kSegTrapOpen);
    EXPECT_EQ(u8(on_b + kLeaperFloorLost), 1u);
    std::vector<std::pair<uint32_t, uint16_t>> blocks_delays;
    for (int i = 0; i < 3; ++i) {
        step(t);
        blocks_delays.push_back({block(18, 7), u16(t + kObjStateDelay)});
    }
    EXPECT_EQ(blocks_delays, (std::vector<std::pair<uint32_t, uint16_t>>{{130, 10}, {129, 8}, {127, 0}}));
    EXPECT_FALSE(u8(seg(kFloorB) + kSegFlags) & kSegTrapOpen);
    EXPECT_EQ(state(t), TrapdoorFloor_Arm_addr);
    step(t);
    EXPECT_FALSE(u16(t + kObjKind) & kKindAlwaysInPlay);
}

// Everyone gone before the opening: the blocks open, the segment is not
// marked.  A third player alone on the floor starts the cycle.
TEST_F(Trapdoor, EmptyOpeningAndTheThirdPlayer) {
    uint8_t* t = trapdoor(600, 250);
    run_until(t, TrapdoorFloor_WaitRider_addr);
    opt_players = 3;
    uint8_t* p3 = player(3, 620, 250, kFloorB);
    step(t);
    EXPECT_EQ(state(t), TrapdoorFloor_Dip_addr);
    step(t);
    step(t);
    set32(p3 + kObjSegment, 0);
    step(t);
    EXPECT_EQ(block(18, 7), 129u);
    EXPECT_FALSE(u8(seg(kFloorB) + kSegFlags) & kSegTrapOpen);
}

// Without a floor nobody is a rider, even a player in the air (whose
// segment is 0 too): the trapdoor keeps waiting.
TEST_F(Trapdoor, WithoutAFloorItWaits) {
    uint8_t* t = trapdoor(701, 250);
    run_until(t, TrapdoorFloor_WaitRider_addr);
    player(1, 701, 200, -1, 0x9000);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(step(t), 0u);
    EXPECT_EQ(state(t), TrapdoorFloor_WaitRider_addr);
}

// --- Together on the engine's object update -------------------------------------------------------

// One marker, three floors (B with a trapdoor) and a leaper on A; player 1
// stands on B (put back on it whenever the trapdoor drops it).  The leaper
// settles, engages, walks, leaps to B, lands, attacks in rotation and is
// marked when the trapdoor opens under it.
TEST_F(Trapdoor, TheLeaperCrossesToTheTrapdoorAndIsMarked) {
    uint8_t* obj = leaper(200, 300);
    uint8_t* t = trapdoor(600, 250);
    uint8_t* p1 = player(1, 560, 250, kFloorB);
    std::vector<uint32_t> seen;
    int landed_at = -1, marked_at = -1;
    for (int f = 0; f < 600; ++f) {
        if (u32(p1 + kObjSegment) == 0) player(1, 560, 250, kFloorB);
        Obj_Update(obj);
        Obj_Update(t);
        const uint32_t s = state(obj);
        if (seen.empty() || seen.back() != s) seen.push_back(s);
        if (landed_at < 0 && u32(obj + kObjSegment) == zn::addr(seg(kFloorB))) landed_at = f;
        if (marked_at < 0 && u8(obj + kLeaperFloorLost)) marked_at = f;
    }
    const auto saw = [&](uint32_t s) { return std::find(seen.begin(), seen.end(), s) != seen.end(); };
    EXPECT_TRUE(saw(TerritoryLeaper_Engage_addr));
    EXPECT_TRUE(saw(TerritoryLeaper_WalkRight_addr));
    EXPECT_TRUE(saw(TerritoryLeaper_LeapRise_addr));
    EXPECT_TRUE(saw(TerritoryLeaper_LandSettle_addr));
    EXPECT_TRUE(saw(TerritoryLeaper_AttackPattern1_addr));
    EXPECT_TRUE(saw(TerritoryLeaper_AttackPattern2_addr));
    EXPECT_GT(landed_at, 0);
    EXPECT_GT(marked_at, landed_at);
    EXPECT_EQ(py(obj), 250);
}

}  // namespace territory_test
}  // namespace
