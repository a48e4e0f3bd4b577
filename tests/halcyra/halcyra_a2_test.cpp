// Halcyra A2's classes and hooks: the retracting floor (which floor a
// trigger opens, its states from idle to expiry, the depth of the falls),
// the zapper's kinds and the stage's tile and segment-type hooks.
#include <gtest/gtest.h>

#include "game/engine/collision_data.h"
#include "game/engine/levels_data.h"
#include "game/engine/tilemap_data.h"
#include "game/halcyra/halcyra_a2_data.h"
#include "game/halcyra/halcyra_a2_routines.h"
#include "tests/effects/enemy_kit.h"
#include "tests/halcyra/halcyra_fixture.h"
#include "tests/support/segment_list.h"

namespace {

using namespace hct;
using namespace halcyra;

constexpr uint32_t kFloorParent = 0x240600;
constexpr uint32_t kZapperParent = 0x240700;

class HalcyraA2 : public ClassTest {
protected:
    void SetUp() override {
        ClassTest::SetUp();
        for (uint32_t parent : {kFloorParent, kZapperParent})
            class_slots(zt::ClassRecord()).slot(kClassCreate, ObjBase_Create_addr).place(parent);
        class_slots(zt::ClassRecord())
            .parent(kFloorParent)
            .slot(kClassCreate, RetractFloor_Create_addr)
            .slot(kClassTrigger, RetractFloor_Trigger_addr)
            .place(kRomRetractFloor);
        class_slots(zt::ClassRecord()).parent(kZapperParent).slot(kClassCreate, Zapper_Create_addr).place(kRomZapper);
        set16(g_RetractFloorDepth, kA2StartDepth);
        // The floor blocks of map column 3, row 9 (a type-19 block) and
        // column 6, row 9 (a plain floor).
        zt::SegmentLevel{.first = zt::SegmentList()
                                      .block(kFloorSegType, 96, 296, 128, 312)
                                      .floor(192, 304, 224, 304)
                                      .place(0x238000)}
            .load();
    }

    // A floor in play at whole pixels (no segment under it).
    static uint8_t* floor(int32_t x, int32_t y) {
        uint8_t* obj = kit::spawn_object(kRomRetractFloor, x * 256, y * 256);
        EXPECT_NE(obj, nullptr);
        zn::and16(obj + kObjStateWord, 0xBFFF);
        return obj;
    }
    static bool floor_triggered(const uint8_t* f) { return u16(f + kFloorTriggered) & 1; }
};

TEST_F(HalcyraA2, TheNearestIdleFloorOpensTheEarlierOnATie) {
    uint8_t* a = floor(100, 290);   // 30 px from row 10 (320), on the type-19 block
    uint8_t* b = floor(200, 350);   // 30 px too, later in the table; 60 px from a
    uint8_t* c = floor(300, 500);
    EXPECT_NE(u32(a + kFloorSegment), 0u);
    EXPECT_EQ(u32(b + kFloorSegment), 0u);  // a plain floor is not the floor's segment
    EXPECT_EQ(state(a), RetractFloor_StateStart_addr);
    EXPECT_EQ(u32(a + kObjNormalRoutine), RetractFloor_StateStart_addr);
    EXPECT_EQ(u16(a + kObjKind) & kFloorKind, kFloorKind);
    const size_t before = songs().size();
    RetractFloor_TriggerNearest(10);
    EXPECT_TRUE(floor_triggered(a));
    EXPECT_FALSE(floor_triggered(b));
    EXPECT_EQ(songs_since(before), (std::vector<ft::Song>{ft::stop(222), ft::play(222)}));
    // a is no longer idle: the next trigger at the same row takes b, then c,
    // then there is none and nothing sounds.
    RetractFloor_TriggerNearest(10);
    EXPECT_TRUE(floor_triggered(b));
    RetractFloor_TriggerNearest(10);
    EXPECT_TRUE(floor_triggered(c));
    const size_t after = songs().size();
    RetractFloor_TriggerNearest(10);
    EXPECT_EQ(songs().size(), after);
}

// The trigger knocks debris off every other object in play less than 60
// pixels above or below it (the burst sounds 56), not off one 60 away.
TEST_F(HalcyraA2, TheTriggerBurstsObjectsAtItsHeight) {
    struct Case {
        int32_t dy;
        bool burst;
    };
    for (const Case c : {Case{59, true}, Case{-59, true}, Case{60, false}, Case{-60, false}, Case{0, true}}) {
        uint8_t* f = floor(300, 500);
        uint8_t* other = floor(600, 500 + c.dy);
        const size_t before = songs().size();
        RetractFloor_Trigger(f);
        const std::vector<ft::Song> heard = songs_since(before);
        EXPECT_EQ(!heard.empty(), c.burst) << c.dy;
        EXPECT_FALSE(floor_triggered(other)) << c.dy;
        for (uint8_t* obj : {f, other}) set16(obj + kObjStateWord, 0);  // the slots free again
    }
}

// The drop detaches every player in play, each leaving the fall speed at
// the depth, and removes the floor's segment.
TEST_F(HalcyraA2, TheDropDetachesThePlayersAndRemovesTheSegment) {
    uint8_t* f = floor(100, 290);
    uint8_t* seg = zn::load_ptr(f + kFloorSegment);
    ASSERT_NE(seg, nullptr);
    for (int n : {1, 2}) zn::or16(zt::player_record(n) + kObjStateWord, kStateAttached);
    set32(f + kObjStateRoutine, RetractFloor_StateIdle_addr);
    RetractFloor_Trigger(f);
    run_state(f);
    set16(g_FloatFallSpeed, 0);
    run_state(f);
    EXPECT_EQ(s16(g_FloatFallSpeed), 784);
    EXPECT_EQ(u32(f + kFloorSegment), 0u);
    EXPECT_EQ(u8(seg + kSegFlags), 0u);
    for (int n : {1, 2}) EXPECT_FALSE(u16(zt::player_record(n) + kObjStateWord) & kStateAttached) << n;
}

// A floor without a segment: idle margins while no float fall runs, the
// trigger raises the depth and waits 30 frames, the drop sets the margins
// and sounds but detaches nobody, and the halves part for 17 frames.
TEST_F(HalcyraA2, AFloorWithoutASegmentStillOpensAndExpires) {
    uint8_t* cam = camera->object();
    set32(g_Camera, zn::addr(cam));
    uint8_t* f = floor(300, 500);
    run_state(f);
    EXPECT_EQ(state(f), RetractFloor_StateIdle_addr);
    set16(g_FloatFallSpeed, 0);
    EXPECT_EQ(run_state(f) & 0xFFFF, 0u);
    EXPECT_EQ(s16(cam + kCamWinTop), 100);
    EXPECT_EQ(s16(cam + kCamWinBottom), 145);
    RetractFloor_Trigger(f);
    set16(g_FloatFallSpeed, 5);
    set16(cam + kCamWinTop, 1);
    run_state(f);
    EXPECT_EQ(s16(cam + kCamWinTop), 1);  // a float fall runs: margins left alone
    EXPECT_EQ(state(f), RetractFloor_StateDrop_addr);
    EXPECT_EQ(delay(f), 30u);
    EXPECT_EQ(s16(g_RetractFloorDepth), 784);
    EXPECT_TRUE(u16(f + kObjKind) & kFloorKindOpening);
    const size_t before = songs().size();
    run_state(f);
    EXPECT_EQ(s16(g_FloatFallSpeed), 5);
    EXPECT_EQ(s16(cam + kCamWinTop), 90);
    EXPECT_EQ(s16(cam + kCamWinBottom), 95);
    EXPECT_EQ(songs_since(before), (std::vector<ft::Song>{ft::stop(221), ft::play(221)}));
    EXPECT_EQ(state(f), RetractFloor_StateOpen_addr);
    int frames = 0;
    while (state(f) == RetractFloor_StateOpen_addr && frames < 40) run_state(f), ++frames;
    EXPECT_EQ(frames, 17);
    EXPECT_EQ(s16(f + kFloorOpening), 136);
    run_state(f);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
}

TEST_F(HalcyraA2, TheOpeningIsTwiceAsFastUnderTheTwoPlayerStep) {
    uint8_t* f = floor(100, 300);
    set32(f + kObjStateRoutine, RetractFloor_StateOpen_addr);
    set8(g_TwoPlayerStep, 1);
    int frames = 0;
    while (state(f) == RetractFloor_StateOpen_addr && frames < 40) run_state(f), ++frames;
    EXPECT_EQ(frames, 9);
}

// The idle state leaves the camera margins alone without a camera (the
// drop already checks for one).
TEST_F(HalcyraA2, TheIdleFloorWritesNoMarginsWithoutACamera) {
    set32(g_Camera, 0);
    uint8_t* f = floor(100, 300);
    set32(f + kObjStateRoutine, RetractFloor_StateIdle_addr);
    set16(g_FloatFallSpeed, 0);
    EXPECT_EQ(run_state(f) & 0xFFFF, 0u);
    RetractFloor_Trigger(f);
    run_state(f);
    run_state(f);
    EXPECT_EQ(state(f), RetractFloor_StateOpen_addr);
}

TEST_F(HalcyraA2, TheDepthStopsGrowingAt1280) {
    struct Case {
        int16_t depth, after;
    };
    for (const Case c : {Case{768, 784}, Case{1264, 1280}, Case{1270, 1286}, Case{1280, 1280}, Case{-5, 11}}) {
        set16(g_RetractFloorDepth, static_cast<uint16_t>(c.depth));
        uint8_t* f = floor(100, 300);
        set32(f + kObjStateRoutine, RetractFloor_StateIdle_addr);
        RetractFloor_Trigger(f);
        run_state(f);
        EXPECT_EQ(s16(g_RetractFloorDepth), c.after) << c.depth;
        set16(f + kObjStateWord, 0);
    }
}

// The halves t pixels either side of the centre, the right ones mirrored,
// the outer pairs from the art's second half while their right piece
// starts inside the view (320 px, 360 in the wide view at margin 40).
TEST_F(HalcyraA2, TheFloorDrawsItsHalvesAndOuterPairsInsideTheView) {
    set16(g_RetractFloorSprDef, 3);
    set16(g_SpriteDefs + kSpriteDefBytes * 3 + kSpriteDefTileWord, 0x0120);
    struct Case {
        bool wide;
        int32_t right;  // where the last pair's right piece starts on screen
        int16_t t;
        size_t pieces;
    };
    for (const Case c : {Case{false, 174, 10, 6}, Case{false, 320, 10, 6}, Case{false, 321, 10, 4},
                         Case{true, 360, 10, 6}, Case{true, 361, 10, 4}, Case{false, 250, 128, 6},
                         Case{false, 250, 129, 0}}) {
        std::optional<ek::WideView> wide;
        if (c.wide) wide.emplace("40");
        const int32_t sx = c.right - c.t - 64;  // the floor's centre on screen
        uint8_t* f = floor(6700 + sx, 850);
        set16(f + kFloorOpening, static_cast<uint16_t>(c.t));
        open_frame();
        RetractFloor_Draw(f);
        const auto drawn = written(opt_players > 2 ? et::kWideList : et::kMainList);
        ASSERT_EQ(drawn.size(), c.pieces) << c.right << " t " << c.t;
        for (size_t i = 0; i < drawn.size(); ++i) {
            const int32_t pair = static_cast<int32_t>(i / 2), out = 32 * pair;
            const bool right = i % 2;
            EXPECT_EQ(drawn[i].y, 50 + 128);
            EXPECT_EQ(drawn[i].size, 13);
            EXPECT_EQ(drawn[i].x, (128 + (right ? sx + c.t + out : sx - c.t - 32 - out)) & 0xFFFF) << i;
            EXPECT_EQ(drawn[i].attr, (pair ? 0x0128 : 0x0120) | (right ? 0x0800 : 0)) << i;
        }
        set16(f + kObjStateWord, 0);
    }
}

TEST_F(HalcyraA2, AZapperPlaysTheScriptOfItsKind) {
    struct Case {
        int16_t word;  // placement word +6; 99 = no record
        uint32_t state, script;
        int16_t kind;
    };
    const uint32_t k0 = Zapper_StateKind0_addr, k1 = Zapper_StateKind1_addr, k2 = Zapper_StateKind2_addr;
    for (const Case c : {Case{1, k1, 0x027474, 1}, Case{2, k2, 0x02747E, 2}, Case{0, k0, 0x02746A, 0},
                         Case{3, k0, 0x02746A, 0}, Case{-1, k0, 0x02746A, 0}, Case{99, k0, 0x02746A, 0}}) {
        for (uint32_t script : kRomZapperScripts) zt::AnimScript{.step = 4, .entries = {{0, 1}}}.place(script);
        for (int i = 0; i < 8; ++i) set16(kPlacement + 2 * i, 0);
        set16(kPlacement + 2, 150);
        set16(kPlacement + 4, 200);
        set16(kPlacement + kPlaceZapperKind, static_cast<uint16_t>(c.word));
        uint8_t* z = c.word == 99 ? kit::spawn_object(kRomZapper, 150 * 256, 200 * 256)
                                  : Obj_Spawn(0, zn::host(kRomZapper), 150 * 256, 200 * 256, kPlacement);
        ASSERT_NE(z, nullptr);
        EXPECT_EQ(state(z), c.state) << c.word;
        EXPECT_EQ(u32(z + kObjNormalRoutine), c.state) << c.word;
        EXPECT_EQ(s16(z + kZapperKind), c.kind) << c.word;
        EXPECT_EQ(u16(z + kObjKind) & 0x4083, 0x4082u) << c.word;  // on the attack list, not the body list
        EXPECT_EQ(u8(z + kObjSpriteFlags) & 3, 1u) << c.word;
        run_state(z);
        EXPECT_EQ(u32(z + kObjScript), c.script) << c.word;
        EXPECT_EQ(delay(z), 255u) << c.word;
        EXPECT_EQ(state(z), c.state) << c.word;
        set16(z + kObjStateWord, 0);
    }
}

// The class-2 block turns over and disarms whether or not a floor was
// idle; only an opened floor sounds.
TEST_F(HalcyraA2, TheTriggerBlockOpensTheNearestFloorAndDisarms) {
    put_fg_map(8, 16, 0);
    const uint16_t armed = 5 | (2 << 11);
    set16(kMapAt + 2 * (8 * 10 + 3), armed);
    set16(kMapAt + 2 * (8 * 11 + 3), armed | kEntryHFlip);
    uint8_t* f = floor(100, 300);
    const size_t before = songs().size();
    EXPECT_EQ(HalcyraA2_TileHook(3, 10), 0u);
    EXPECT_TRUE(floor_triggered(f));
    EXPECT_EQ(u16(kMapAt + 2 * (8 * 10 + 3)), 5u | kEntryHFlip);
    EXPECT_EQ(songs_since(before).size(), 2u);
    EXPECT_EQ(HalcyraA2_TileHook(3, 11), 0u);
    EXPECT_EQ(u16(kMapAt + 2 * (8 * 11 + 3)), 5u);
    EXPECT_EQ(songs_since(before).size(), 2u);
}

TEST_F(HalcyraA2, TheExitSegmentEndsTheStageOnlyWhenRunInto) {
    for (uint16_t event : {0, 1, 2, 4, 5, 6}) {
        EXPECT_EQ(HalcyraA2_SegHookExit(event), 0u) << event;
        EXPECT_EQ(HalcyraA2_SegHookPass(event), 0u) << event;
    }
    EXPECT_EQ(HalcyraA2_SegHookPass(kHookTest), 0u);
    EXPECT_EQ(HalcyraA2_SegHookExit(kHookTest), 1u);
    EXPECT_EQ(u16(g_SceneExitTimer), 1u);
}

}  // namespace
