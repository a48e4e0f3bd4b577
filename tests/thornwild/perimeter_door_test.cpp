// The perimeter door on synthetic memory: its create, the nine breaks (the
// blocks of A2 and of the other stage, the explosions, the floor and the
// area's class after the ninth), the two hits that only count, the hit
// pause of the door and of a player, the four opening stages and the
// player at the door.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/effects_data.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/thornwild/perimeter_door_data.h"
#include "game/thornwild/perimeter_door_routines.h"
#include "game/thornwild/thornwild_a2_data.h"
#include "game/thornwild/thornwild_a2_routines.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/segment_list.h"
#include "tests/support/world_kit.h"

namespace {
namespace perimeter_door_test {

using namespace thornwild;
using et::s16;
using et::set16;
using et::set32;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kParent = 0x240600, kPlacement = 0xFF8800, kPlayerClass = 0x240200;
constexpr int kCol = 2, kRow = 1;        // the area's top-left block
constexpr uint16_t kDoorBlock = 0x1800;  // hook class 3

class PerimeterDoor : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        fx.install();
        set16(g_CameraX, 20000);  // the redraws leave the planes alone
        zt::object_table(8);
        wk::root_class_record().place(kParent);
        wk::root_class_record(PerimeterDoor_Init_addr)
            .parent(kParent)
            .slot(kDoorClassHit, PerimeterDoor_Touch_addr)
            .place(kRomPerimeterDoorClass);
        wk::put_fg_map(8, 8, 0);
        for (int c = kCol; c < kCol + 3; ++c)
            for (int r = kRow; r < kRow + 3; ++r) zn::store16(wk::fg_place(c, r), static_cast<uint16_t>(kDoorBlock | 1));
        zt::SegmentLevel{.first = zt::SegmentList().floor(0, 250, 256, 250).place(0x238000), .width = 256, .height = 256}
            .load();
        set16(g_SceneIndex, 29);
        zn::store8(g_ScnThornwildA2, 29);
        PerimeterDoor_LevelInit();
        // The placement point in the area's centre block, floor layer 3.
        et::set16(kPlacement + kPlaceDoorX, 32 * (kCol + 1) + 5);
        et::set16(kPlacement + kPlaceDoorY, 32 * (kRow + 1) + 20);
        et::set16(kPlacement + kPlaceDoorLayer, 3);
        door = kit::spawn_object(kRomPerimeterDoorClass, 112 * 256, 64 * 256, kPlacement);
        ASSERT_NE(door, nullptr);
    }
    void TearDown() override {
        opt_players = 2;
        EffectsTest::TearDown();
    }
    // A hit through the stage's door tile hook, after the door's pause.
    void hit(int c, int r, uint8_t* toucher = nullptr) {
        set16(door + kObjHitCooldown, 0);
        ThornwildA2_DoorTileHook(static_cast<int16_t>(c), static_cast<int16_t>(r), toucher, -1, -1);
    }
    static uint16_t block(int c, int r) { return zn::load16(wk::fg_place(c, r)); }
    static size_t explosions() {
        size_t n = 0;
        for (uint32_t i = 0; i < kExplosionCount; ++i) n += u32(g_Explosions + kExplosionBytes * i + kExplTimer) != 0;
        return n;
    }
    static void free_explosions() {
        for (uint32_t i = 0; i < kExplosionCount; ++i) set32(g_Explosions + kExplosionBytes * i + kExplTimer, 0);
    }
    void break_all() {
        for (int c = kCol; c < kCol + 3; ++c)
            for (int r = kRow; r < kRow + 3; ++r) hit(c, r);
        free_explosions();
    }
    std::vector<ft::Song> songs_since(size_t n) const {
        const std::vector<ft::Song> all = songs();
        return {all.begin() + static_cast<std::ptrdiff_t>(n), all.end()};
    }
    static uint8_t* player(int n, int32_t x, int32_t y, uint16_t state = 0x8000) {
        uint8_t* p = n == 1 ? g_Player1.host() : g_Player2.host();
        zt::GameObject{.cls = kPlayerClass, .state = state, .x = x, .y = y}.place(p);
        return p;
    }

    uint8_t* door = nullptr;
};

TEST_F(PerimeterDoor, CreateFindsItsAreaAndIsTheStagesDoor) {
    EXPECT_EQ(s16(door + kDoorLeftCol), kCol);
    EXPECT_EQ(s16(door + kDoorTopRow), kRow);
    EXPECT_EQ(s16(door + kDoorFloorLayer), 3);
    EXPECT_EQ(u32(g_PerimeterDoorObj), zn::addr(door));
    EXPECT_EQ(u32(door + kObjStateRoutine), PerimeterDoor_Start_addr);
    EXPECT_EQ(u32(door + kObjNormalRoutine), PerimeterDoor_Start_addr);
    EXPECT_EQ(u16(door + kObjKind) & kDoorKind, kDoorKind);
    EXPECT_EQ(u32(door + kObjFrameTable), 0u);
    EXPECT_EQ(s16(g_PerimeterDoorHits), 0);
}

// Each block of the area breaks once into its own piece (A2's numbers and
// the other stage's), without its class, with three explosions; a block
// outside the area is not counted.  The ninth lays the floor and gives the
// whole area the door's class again.
TEST_F(PerimeterDoor, NineBreaksThenTheFloor) {
    for (const bool a2 : {true, false}) {
        SCOPED_TRACE(a2);
        SetUp();
        if (!a2) set16(g_SceneIndex, 31);
        const auto& broken = a2 ? kDoorBrokenA2 : kDoorBrokenOther;
        hit(kCol + 3, kRow);
        EXPECT_EQ(s16(g_PerimeterDoorHits), 0);
        EXPECT_EQ(block(kCol + 3, kRow), 0u);
        free_explosions();
        int n = 0;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                hit(kCol + c, kRow + r);
                EXPECT_EQ(s16(g_PerimeterDoorHits), ++n);
                if (n < 9) {
                    EXPECT_EQ(block(kCol + c, kRow + r), broken[r][c]) << c << "," << r;
                    EXPECT_EQ(explosions(), 3u);
                }
                free_explosions();
            }
        }
        const uint8_t* floor = nullptr;
        for (uint32_t i = 0; i <= u16(g_SegHighWater); ++i) {
            const uint8_t* seg = g_Segs + kSegBytes * i;
            if ((u8(seg + kSegFlags) & kSegInUse) && u8(seg + kSegType) == kDoorFloorType) floor = seg;
        }
        ASSERT_NE(floor, nullptr);
        EXPECT_EQ(s16(floor + kSegX1), 32 * kCol);
        EXPECT_EQ(s16(floor + kSegX2), 32 * (kCol + 3));
        EXPECT_EQ(s16(floor + kSegY1), 32 * (kRow + 3));
        EXPECT_EQ(u8(floor + kSegLayer), 3u);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(block(kCol + c, kRow + r), kDoorBlock | broken[r][c]);
    }
}

// Hits 10 and 11 count without explosions or new blocks, pause the
// attacker and sound 56; a player whose hurt timer runs gets no sound,
// the door pauses all the same; a pausing door takes nothing.
TEST_F(PerimeterDoor, TheLastTwoHitsOnlyCount) {
    break_all();
    uint8_t* p1 = player(1, 100, 100);
    const size_t before = songs().size();
    hit(kCol + 1, kRow + 1, p1);
    EXPECT_EQ(s16(g_PerimeterDoorHits), 10);
    EXPECT_EQ(explosions(), 0u);
    EXPECT_EQ(block(kCol + 1, kRow + 1), kDoorBlock | kDoorBrokenA2[1][1]);
    EXPECT_EQ(s16(p1 + kObjHitCooldown), 10);
    EXPECT_EQ(songs_since(before), (std::vector<ft::Song>{ft::stop(56), ft::play(56)}));
    // The player's timer still runs: no sound; the door's pause is set.
    hit(kCol, kRow, p1);
    EXPECT_EQ(s16(g_PerimeterDoorHits), 11);
    EXPECT_EQ(s16(door + kObjHitCooldown), 10);
    EXPECT_EQ(songs_since(before).size(), 2u);
    // The door's own pause: nothing at all.
    ThornwildA2_DoorTileHook(kCol, kRow, nullptr, -1, -1);
    EXPECT_EQ(s16(g_PerimeterDoorHits), 11);
    // A player out of play is any toucher: the sound plays.
    uint8_t* p2 = player(2, 100, 100, 0x4000);
    set16(p2 + kObjHitCooldown, 5);
    hit(kCol, kRow, p2);
    EXPECT_EQ(songs_since(before).size(), 4u);
}

// Start drops the draw node the door came into play with and waits for 11
// hits; the opening takes the stage of the top-left block every 10 frames,
// the last leads to the wait for players; a top-left block of no stage
// waits for ever.
TEST_F(PerimeterDoor, OpensInFourStages) {
    Obj_Activate(door);
    const uint16_t node = u16(door + kObjDrawNode);
    ASSERT_LT(node, kDrawNodeCount);
    const uint8_t* drawn = g_DrawNodes + kDrawNodeBytes * node;
    ASSERT_EQ(zn::load_ptr(drawn + kDrawObject), door);
    ASSERT_NE(u16(drawn + kDrawFlags) & kDrawInUse, 0u);
    PerimeterDoor_Start(door);
    EXPECT_EQ(u16(drawn + kDrawFlags), 0u);
    EXPECT_EQ(u32(door + kObjStateRoutine), PerimeterDoor_WaitHits_addr);
    break_all();
    hit(kCol, kRow);
    EXPECT_EQ(PerimeterDoor_WaitHits(door), 0u);
    EXPECT_EQ(u32(door + kObjStateRoutine), PerimeterDoor_WaitHits_addr);
    hit(kCol, kRow);
    PerimeterDoor_WaitHits(door);
    EXPECT_EQ(u32(door + kObjStateRoutine), PerimeterDoor_Open_addr);
    for (int stage = 0; stage < 4; ++stage) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(block(kCol, kRow) & 0x1FF, kDoorOpeningA2[stage].now);
        PerimeterDoor_Open(door);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(block(kCol + c, kRow + r) & 0x1FF, kDoorOpeningA2[stage].blocks[c][r]) << c << "," << r;
        EXPECT_EQ(block(kCol, kRow) & 0x1800, 0u);
        EXPECT_EQ(u16(door + kObjStateDelay), stage < 3 ? 10u : 0u);
    }
    EXPECT_EQ(u32(door + kObjStateRoutine), PerimeterDoor_WaitPlayers_addr);
    set32(door + kObjStateRoutine, PerimeterDoor_Open_addr);
    PerimeterDoor_Open(door);
    EXPECT_EQ(u32(door + kObjStateRoutine), PerimeterDoor_Open_addr);
    EXPECT_EQ(u16(door + kObjStateDelay), 10u);
}

// A player within 16 pixels (strictly) of the point 48 pixels below the
// door sets exit timer 10; player 2 counts out of play too.
TEST_F(PerimeterDoor, APlayerAtTheDoorEndsTheStage) {
    const int fx0 = 112, fy0 = 64 + 48;
    struct Case {
        int n, dx, dy;
        uint16_t state;
        bool ends;
    };
    for (const Case c : {Case{1, 15, -15, 0x8000, true}, Case{1, 16, 0, 0x8000, false},
                         Case{1, 0, 16, 0x8000, false}, Case{1, -15, 15, 0x8000, true},
                         Case{2, 0, 0, 0x0000, true}}) {
        SCOPED_TRACE(c.dx * 100 + c.dy);
        player(1, 1000, 1000);
        player(2, 1000, 1000);
        player(c.n, fx0 + c.dx, fy0 + c.dy, c.state);
        set16(g_SceneExitTimer, 0);
        set32(door + kObjStateRoutine, PerimeterDoor_WaitPlayers_addr);
        PerimeterDoor_WaitPlayers(door);
        EXPECT_EQ(u16(g_SceneExitTimer), c.ends ? 10u : 0u);
        EXPECT_EQ(u32(door + kObjStateRoutine), c.ends ? PerimeterDoor_Done_addr : PerimeterDoor_WaitPlayers_addr);
    }
}

}  // namespace perimeter_door_test
}  // namespace
