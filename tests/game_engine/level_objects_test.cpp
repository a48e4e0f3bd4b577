// A level's objects: the spawn records and the four windows around the
// camera, the root update and motion (airborne and along a chain), and the
// chain-end queries.
#include <gtest/gtest.h>

#include "game/engine/level_objects.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/sprite_routines.h"
#include "tests/game_engine/collision_fixture.h"
#include "tests/game_engine/level_fixture.h"
#include "tests/support/sprite_art.h"

namespace {

using et::kClassA;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kSpawnTest = et::fixture(0);
constexpr uint32_t kStateRoutine = et::fixture(1);
constexpr uint32_t kExpire = et::fixture(2);
constexpr uint32_t kDeactivate = et::fixture(3);
constexpr uint32_t kChildUpdate = et::fixture(4);

class LevelObjects : public et::CollisionTest {
protected:
    // The windows the level loader stores (no 16:9 margin), the camera at
    // (1000, 500).
    static void windows() {
        et::store_level_windows();
        camera(1000, 500);
    }
    static void camera(int x, int y) {
        zn::store16(g_CameraX, static_cast<uint16_t>(x));
        zn::store16(g_CameraY, static_cast<uint16_t>(y));
    }
    // The root class: the game's own routines in every slot these tests use.
    void root_class(uint32_t expire = 0, uint32_t deactivate = 0) {
        et::root_class_record(0, expire, deactivate).place(kClassA);
    }
    // Placements of the root class at the given places, and their records.
    static void placements(const std::vector<et::Placement>& places) { et::place_level_objects(kClassA, places); }
    static uint8_t* record(uint32_t i) { return zn::load_ptr(g_SpawnRecs) + kSpawnRecordBytes * i; }
    static uint16_t state(const uint8_t* obj) { return u16(obj + kObjStateWord); }
};

// Spawning and activation take the window's edges in; despawning and
// deactivation leave them out.  Tables of dx or dy and the answer.
TEST_F(LevelObjects, WindowEdges) {
    windows();
    uint8_t rec[kSpawnRecordBytes] = {};
    uint8_t* r = rec;
    struct Case {
        int dx, dy;
        bool spawn, activate, deactivate, despawn;
    };
    const Case cases[] = {
        {448, 0, true, false, true, false},   {449, 0, false, false, true, false},
        {-128, 352, true, false, true, false}, {0, 353, false, false, true, false},
        {410, -40, true, true, false, false},  {411, 0, true, false, false, false},
        {-90, 304, true, true, false, false},  {-91, 0, true, false, false, false},
        {420, -50, true, false, false, false}, {421, 0, true, false, true, false},
        {-100, 314, true, false, false, false}, {0, 315, true, false, true, false},
        {576, 480, false, false, true, false}, {577, 0, false, false, true, true},
        {-256, -256, false, false, true, false}, {0, -257, false, false, true, true},
    };
    uint8_t* obj = body(2, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        zn::store16(r + kSpawnX, static_cast<uint16_t>(1000 + c.dx));
        zn::store16(r + kSpawnY, static_cast<uint16_t>(500 + c.dy));
        zn::store8(r + kSpawnFlags, 0);
        EXPECT_EQ(Obj_InSpawnWindow(r), c.spawn);
        zn::store32(obj + kObjX, static_cast<uint32_t>((1000 + c.dx) << 8));
        zn::store32(obj + kObjY, static_cast<uint32_t>((500 + c.dy) << 8));
        EXPECT_EQ(Obj_ActivateTest(obj), c.activate);
        EXPECT_EQ(Obj_DeactivateTest(obj), c.deactivate);
        zn::store16(obj + kObjStateWord, kStateCreated);
        EXPECT_EQ(Obj_DespawnTest(obj, r), c.despawn);
        zn::store8(r + kSpawnFlags, kSpawnAlways);
        EXPECT_FALSE(Obj_DespawnTest(obj, r));  // a record that spawns anywhere keeps its object
        zn::store16(obj + kObjStateWord, 0x9000);
        EXPECT_FALSE(Obj_DespawnTest(obj, r));  // in play
    }
    // Attached: neither brought in nor taken out by the windows.
    zn::store32(obj + kObjX, 1000 << 8);
    zn::store8(obj + kObjParent, 5);
    EXPECT_FALSE(Obj_ActivateTest(obj));
    zn::store32(obj + kObjX, 5000 << 8);
    EXPECT_FALSE(Obj_DeactivateTest(obj));
    // Always in play: while it has health.
    zn::store8(obj + kObjParent, 255);
    zn::store16(obj + kObjKind, kKindAlwaysInPlay);
    EXPECT_TRUE(Obj_ActivateTest(obj));
    EXPECT_FALSE(Obj_DeactivateTest(obj));
    zn::store16(obj + kObjHealth, 0);
    EXPECT_TRUE(Obj_DeactivateTest(obj));
    // Kind bits 11 and 5 ignore the horizontal and vertical extent.
    zn::store16(obj + kObjKind, kKindNoWindowX);
    zn::store32(obj + kObjY, 500 << 8);
    EXPECT_TRUE(Obj_ActivateTest(obj));
    zn::store16(obj + kObjKind, kKindNoWindowY);
    zn::store32(obj + kObjX, 1000 << 8);
    zn::store32(obj + kObjY, 9000 << 8);
    EXPECT_TRUE(Obj_ActivateTest(obj));
    EXPECT_FALSE(Obj_DeactivateTest(obj));
}

// Records spawn from the last to the first, five steps a frame, as they
// enter the spawn window; the record then holds its object.  Out of play
// and beyond the despawn window the object is despawned and its record
// spawns it again where it was last; a full table leaves a record pending.
TEST_F(LevelObjects, SpawnPassSpawnsDespawnsAndRespawns) {
    fx.install();
    root_class();
    windows();
    camera(0, 0);
    zt::object_table(1);
    placements({{100, 100}, {200, 100}, {449, 100}});
    EXPECT_EQ(u16(g_SpawnScanPerFrame), 5u);
    EXPECT_EQ(u32(g_SpawnPassHook), 0u);
    obj_spawn_pass();
    // Record 2 is outside; record 1 spawns first (the scan goes backwards)
    // and takes the only slot; record 0 stays pending.
    EXPECT_EQ(u8(record(1) + kSpawnFlags), kSpawnHasObject);
    EXPECT_EQ(u8(record(1) + kSpawnObject), 2u);
    EXPECT_EQ(u8(slot(2) + kObjSpawnRecord), 1u);
    EXPECT_EQ(u8(record(0) + kSpawnFlags), kSpawnPending);
    EXPECT_EQ(u8(record(2) + kSpawnFlags), kSpawnPending);
    EXPECT_EQ(state(slot(2)) & kStateUse, kStateInPlay);  // Obj_Spawn activated it at once
    // Taken out of play far away: the next sweep despawns it there, and
    // record 0 takes the freed slot in the same sweep.
    zn::store32(slot(2) + kObjX, 900 << 8);
    Obj_Deactivate(slot(2));
    obj_spawn_pass();
    EXPECT_EQ(u8(record(1) + kSpawnFlags), kSpawnPending | kSpawnDespawned);
    EXPECT_EQ(s16(record(1) + kSpawnX), 900);
    EXPECT_EQ(u8(record(1) + kSpawnObject), 255u);
    EXPECT_EQ(u8(record(0) + kSpawnFlags), kSpawnHasObject);
    EXPECT_EQ(px(slot(2)), 100);
    // The camera moves right; once the slot is free record 1 spawns again
    // at 900, where its object was despawned.
    zn::store16(slot(2) + kObjStateWord, 0);
    camera(600, 0);
    obj_spawn_pass();
    EXPECT_EQ(u8(record(1) + kSpawnFlags), kSpawnHasObject | kSpawnDespawned);
    EXPECT_EQ(px(slot(2)), 900);
}

// A level without records gets the empty pass.
TEST_F(LevelObjects, NoRecordsNoSweep) {
    fx.install();
    zt::object_table(1);
    placements({});
    EXPECT_EQ(u32(g_SpawnPassHook), Obj_NoSpawnPass_addr);
    obj_spawn_pass();
    EXPECT_EQ(u16(g_SpawnScanLeft), 0u);
}

// Activation puts the art at the tile cursor; over the limit it is refused
// (retried by the next pass).  Deactivating an object of 12 tiles at tile
// 400 moves every in-play object whose art lies above it down by 12 and
// marks its frame for upload.
TEST_F(LevelObjects, ActivationTakesAndGivesBackVram) {
    fx.install();
    root_class();
    windows();
    zt::object_table(6);
    for (uint32_t i : {2u, 3u, 4u, 5u}) {
        body(i, 1000, 500, {.cls = kClassA, .state = kStateCreated});
        zn::store32(slot(i) + kObjTimer, zn::addr(Timer_Add(nullptr, 1, slot(i), 1)));
    }
    zn::store16(g_VramTileLimit, 0x7F0);
    zn::store16(g_VramTileCursor, 0x7FF);
    zn::store8(slot(2) + kObjSpriteFlags, 0x11);  // x-flipped, palette 1
    Obj_Activate(slot(2));
    EXPECT_EQ(state(slot(2)) & kStateUse, kStateUse);  // refused
    EXPECT_EQ(u16(g_VramTileCursor), 0x7FFu);
    EXPECT_EQ(u8(slot(2) + kObjFrame), 0u);  // frame and flips kept for the next try
    EXPECT_EQ(u8(slot(2) + kObjSpriteFlags), 0x11u);
    zn::store16(g_VramTileLimit, 0x7FF);
    zn::store16(g_VramTileCursor, 400);
    for (uint32_t i : {2u, 3u, 4u}) Obj_Activate(slot(i));
    EXPECT_EQ(s16(slot(2) + kObjTile), 400);
    // The fixture's frames have no art of their own: give them 12 tiles each.
    const int32_t tiles = 12;
    for (uint32_t i : {2u, 3u, 4u}) {
        zn::store16(slot(i) + kObjTiles, tiles);
        zn::store16(slot(i) + kObjTile, static_cast<uint16_t>(400 + tiles * (i - 2)));
    }
    zn::store16(g_VramTileCursor, 400 + 3 * tiles);
    EXPECT_GE(s16(slot(2) + kObjDrawNode), 0);
    EXPECT_NE(u32(slot(2) + kObjBodyNode), 0u);
    zn::store16(slot(4) + kObjStateWord, kStateCreated);  // out of play: not moved
    zn::or8(slot(3) + kObjSpriteFlags, 0x20);
    Obj_Deactivate(slot(2));
    EXPECT_EQ(state(slot(2)) & kStateUse, kStateUse);
    EXPECT_EQ(s16(slot(3) + kObjTile), 400);
    EXPECT_EQ(s16(slot(4) + kObjTile), 400 + 2 * tiles);
    EXPECT_EQ(s16(g_VramTileCursor), 400 + 2 * tiles);
    EXPECT_EQ(u8(slot(3) + kObjLoadedFrame), 255u);  // uploaded again when drawn
    EXPECT_EQ(s16(slot(2) + kObjDrawNode), -1);
    EXPECT_EQ(u32(slot(2) + kObjBodyNode), 0u);
    // One hanging on player 1 or 2 stays in play.
    zn::store8(slot(3) + kObjParent, 1);
    Obj_Deactivate(slot(3));
    EXPECT_EQ(state(slot(3)) & kStateUse, kStateInPlay);
}

// A platform owns a type-28 segment from its box while in play.
TEST_F(LevelObjects, PlatformOwnsASegmentWhileInPlay) {
    fx.install();
    root_class();
    windows();
    load(zt::SegmentList().floor(0, 600, 2000, 600));
    uint8_t* obj = body(2, 1000, 500, {.cls = kClassA, .state = kStateCreated, .kind = kKindPlatform});
    zn::store32(obj + kObjFrameTable, 0);
    zn::store32(obj + kObjTimer, zn::addr(Timer_Add(nullptr, 1, obj, 1)));
    Obj_Activate(obj);
    const uint32_t s = u8(obj + kObjOwnSegment);
    ASSERT_NE(s, 255u);
    EXPECT_EQ(u8(seg(s) + kSegType), 28u);
    EXPECT_EQ(segw(s, kSegY1), 485);  // box A's top + 1
    EXPECT_EQ(u8(seg(s) + kSegOwner), 2u);
    Obj_Deactivate(obj);
    EXPECT_EQ(u8(seg(s) + kSegFlags) & kSegInUse, 0);
}

// Airborne motion: the speed must exceed the threshold; at half speed it
// moves by half, rounded down.
TEST_F(LevelObjects, AirborneMotionThresholdAndHalfSpeed) {
    struct Case {
        int16_t speed, threshold;
        bool half;
        int32_t moved;
    };
    for (const Case& c : {Case{38, 38, false, 0}, Case{39, 38, false, 39}, Case{-38, 38, false, 0},
                          Case{-3, 0, true, -2}, Case{3, 0, true, 1}, Case{2000, 0, false, 896}}) {
        SCOPED_TRACE(c.speed);
        uint8_t* obj = body(2, 100, 100, {.speed_x = c.speed});
        zn::store16(obj + kObjMinMoveX, static_cast<uint16_t>(c.threshold));
        zn::store16(obj + kObjMaxSpeedX, 896);
        zn::store16(obj + kObjMaxSpeedY, 4096);
        zn::store16(obj + kObjAccelY, 0);
        zn::store8(g_HalfSpeed, c.half);
        Obj_MoveStep(obj, 1);
        EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjX)) - (100 << 8), c.moved);
        EXPECT_EQ(s16(obj + kObjLastSpeedX), c.speed);
    }
    // Gravity is added before the move; two passes with the two-player step.
    uint8_t* obj = body(2, 100, 100);
    zn::store8(g_HalfSpeed, 0);
    zn::store16(obj + kObjAccelY, 100);
    zn::store16(obj + kObjMaxSpeedY, 4096);
    zn::store8(g_TwoPlayerStep, 1);
    Obj_MoveStep(obj, 2);
    EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjY)) - (100 << 8), 300);
    EXPECT_EQ(s16(obj + kObjSpeedY), 200);
}

// A rider past the chain's last segment leaves it airborne and detached in
// the same pass; with g_SegFlag38C4 it stops 112/256 short with bit 8.
TEST_F(LevelObjects, RiderRunsOffTheChainEnd) {
    load(zt::SegmentList().chain(3, {{0, 200}, {100, 200}, {200, 200}}));
    for (bool hold : {false, true}) {
        SCOPED_TRACE(hold);
        uint8_t* obj = body(2, 199, 200);
        zn::store16(obj + kObjMaxSpeedX, 0x380);
        Seg_Attach(obj, seg(1));
        zn::store16(obj + kObjSpeedX, 0x300);
        ASSERT_EQ(ridden(obj), 1u);
        zn::store8(g_SegFlag38C4, hold);
        Obj_MoveStep(obj, 1);
        if (hold) {
            EXPECT_EQ(ridden(obj), 1u);
            EXPECT_EQ(pos(obj), 100 * 256 - 112);
            EXPECT_TRUE(state(obj) & kStateChainEnd);
        } else {
            EXPECT_TRUE(state(obj) & kStateAirborne);
            EXPECT_EQ(u32(obj + kObjSegment), 0u);
            EXPECT_EQ(s16(obj + kObjSpeedX), 0x300);
        }
    }
    // From the first segment forward over the link to the next.
    zn::store8(g_SegFlag38C4, 0);
    uint8_t* obj = body(2, 99, 200);
    zn::store16(obj + kObjMaxSpeedX, 0x380);
    Seg_Attach(obj, seg(0));
    zn::store16(obj + kObjSpeedX, 0x300);
    Obj_MoveStep(obj, 1);
    EXPECT_EQ(ridden(obj), 1u);
    EXPECT_EQ(px(obj), 102);
    // And backward over the first segment's start: off the chain.
    zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(-0x380));
    for (int i = 0; i < 40 && !(state(obj) & kStateAirborne); ++i) Obj_MoveStep(obj, 1);
    EXPECT_TRUE(state(obj) & kStateAirborne);
    EXPECT_LE(px(obj), 0);
}

// The end ahead counts only past the end of the whole chain.
TEST_F(LevelObjects, AtEndAheadLooksAtTheWholeChain) {
    load(zt::SegmentList().chain(3, {{0, 200}, {100, 200}, {200, 200}, {300, 200}}));
    uint8_t* obj = body(2, 95, 200);  // box A 16 wide: half 8
    Seg_Attach(obj, seg(0));
    EXPECT_EQ(Seg_AtEndAhead(obj, 10), 0);  // past segment 0's end, but segment 1 follows
    Seg_Attach(obj, body(3, 295, 200) ? seg(2) : nullptr);
    zn::store32(obj + kObjSegmentPos, 95 << 8);
    EXPECT_EQ(Seg_AtEndAhead(obj, 10), 1);
    EXPECT_EQ(Seg_AtEndAhead(obj, -4), 0);
    zn::or8(obj + kObjSpriteFlags, 0x10);  // facing the start
    EXPECT_EQ(Seg_AtEndAhead(obj, 10), 0);
    Seg_Attach(obj, seg(0));
    zn::store32(obj + kObjSegmentPos, 5 << 8);
    EXPECT_EQ(Seg_AtEndAhead(obj, 10), 1);
    zn::store16(obj + kObjSpeedX, 100);  // moving toward the end
    EXPECT_EQ(Seg_AtEndMoving(obj, 10), 0);
    zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(-100));
    EXPECT_EQ(Seg_AtEndMoving(obj, 10), 1);
}

// The state delay: 255 holds, 254 counts down by the step, and the state
// routine runs on the frame after it reached 0; a freed slot is not
// written again; an object taken out of play but not freed goes on.
TEST_F(LevelObjects, UpdateStateDelayAndFreedSlot) {
    int calls = 0;
    bool free_it = false;
    fx.add(kStateRoutine, 1, [&](const zt::RoutineCall& c) {
        ++calls;
        if (free_it) zn::store16(c.ptr(0) + kObjStateWord, 0);
        return 0;
    });
    fx.add(kDeactivate, 1, [&](const zt::RoutineCall& c) {
        zn::or16(c.ptr(0) + kObjStateWord, kStateOutOfPlay);
        return 0;
    });
    fx.install();
    root_class(0, kDeactivate);
    windows();
    uint8_t* obj = body(2, 1000, 500, {.cls = kClassA});
    zn::store32(obj + kObjStateRoutine, kStateRoutine);
    zn::store16(obj + kObjStateDelay, 255);
    for (int i = 0; i < 3; ++i) Obj_Update(obj);
    EXPECT_EQ(u16(obj + kObjStateDelay), 255u);
    EXPECT_EQ(calls, 0);
    zn::store16(obj + kObjStateDelay, 4);
    zn::store8(g_TwoPlayerStep, 1);
    Obj_Update(obj);
    EXPECT_EQ(u16(obj + kObjStateDelay), 2u);
    Obj_Update(obj);
    EXPECT_EQ(u16(obj + kObjStateDelay), 0u);
    EXPECT_EQ(calls, 0);
    Obj_Update(obj);
    EXPECT_EQ(calls, 1);
    // Out of the deactivate window: taken out of play, but the frame goes on.
    zn::store8(g_TwoPlayerStep, 0);
    zn::store32(obj + kObjX, 5000 << 8);
    zn::store16(obj + kObjHitCooldown, 3);
    Obj_Update(obj);
    EXPECT_EQ(state(obj) & kStateUse, kStateUse);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(u16(obj + kObjHitCooldown), 2u);
    // A state routine that frees the slot: nothing is written afterwards.
    zn::store16(obj + kObjStateWord, 0x9000 | kStateRedoBoxes);
    free_it = true;
    Obj_Update(obj);
    EXPECT_EQ(state(obj), 0u);
    EXPECT_EQ(u16(obj + kObjHitCooldown), 2u);
}

// Expire runs when an object taken out of play has no health; when it
// frees the slot the update ends there.
TEST_F(LevelObjects, UpdateExpiresObjectsWithoutHealth) {
    fx.add(kExpire, 1, [](const zt::RoutineCall& c) {
        zn::store16(c.ptr(0) + kObjStateWord, 0);
        return 0;
    });
    fx.add(kStateRoutine, 1);
    fx.install();
    root_class(kExpire);
    windows();
    uint8_t* obj = body(2, 5000, 500, {.cls = kClassA, .health = 0});
    zn::store32(obj + kObjTimer, zn::addr(Timer_Add(nullptr, 1, obj, 0)));
    zn::store32(obj + kObjStateRoutine, kStateRoutine);
    Obj_Update(obj);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_TRUE(fx.calls_to(kStateRoutine).empty());
}

// The box form of the activation test: box A must overlap the activate
// window, edges included; kind bits 12, 11 and 5 as in the point form; a
// parent is not looked at.
TEST_F(LevelObjects, ActivateTestBoxOverlapsTheWindow) {
    windows();  // camera (1000, 500); activate window -90..410 across, -40..304 down
    struct Case {
        int16_t top, left, bottom, right;
        uint16_t kind;
        bool in;
    };
    const Case cases[] = {
        {600, 1410, 610, 1500, 0, true},   {600, 1411, 610, 1500, 0, false},  // left edge on the right side
        {600, 800, 610, 910, 0, true},     {600, 800, 610, 909, 0, false},    // right edge on the left side
        {804, 1000, 900, 1010, 0, true},   {805, 1000, 900, 1010, 0, false},  // top on the bottom side
        {400, 1000, 460, 1010, 0, true},   {400, 1000, 459, 1010, 0, false},  // bottom on the top side
        {600, 1411, 610, 1500, kKindNoWindowX, true},
        {805, 1000, 900, 1010, kKindNoWindowY, true},
        {805, 1411, 900, 1500, kKindAlwaysInPlay, true},
    };
    uint8_t* obj = body(2, 0, 0, {.parent = 7});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << " " << c.left << " " << c.bottom << " " << c.right << " kind "
                                        << c.kind);
        const int16_t box[4] = {c.top, c.left, c.bottom, c.right};
        for (int i = 0; i < 4; ++i) zn::store16(obj + kObjBoxA + 2 * i, static_cast<uint16_t>(box[i]));
        zn::store16(obj + kObjKind, c.kind);
        EXPECT_EQ(Obj_ActivateTestBox(obj), c.in);
    }
}

// The update's motion: the class's motion routine, then the collision move
// against the segments (an airborne object falling onto a floor lands on
// it); a dying object moves without it; kind bit 14 stops both; an
// attached airborne child is not moved by its own motion.
TEST_F(LevelObjects, UpdateMovesThenCollides) {
    fx.add(kStateRoutine, 1).install();
    root_class();
    windows();
    load(zt::SegmentList().floor(900, 600, 1100, 600));
    et::set32(g_SegResolveHook, Coll_ResolveDefault_addr);
    struct Case {
        uint16_t kind, state;
        int y_after;
        bool airborne_after;
    };
    for (const Case& c : {Case{0, 0x9000, 600, false}, Case{kKindNoMapCollision, 0x9000, 603, true},
                          Case{kKindNoMotion, 0x9000, 595, true}, Case{0, 0x9800, 595, true}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << std::hex << c.state);
        uint8_t* obj = body(2, 1000, 595, {.cls = kClassA, .state = c.state, .kind = c.kind, .speed_y = 0x800});
        zn::store16(obj + kObjMaxSpeedX, 896);
        zn::store16(obj + kObjMaxSpeedY, 4096);
        zn::store32(obj + kObjStateRoutine, kStateRoutine);
        Obj_Update(obj);
        EXPECT_EQ(py(obj), c.y_after);
        EXPECT_EQ(static_cast<bool>(state(obj) & kStateAirborne), c.airborne_after);
        EXPECT_EQ(s16(obj + kObjBoxA + kBoxBottom), c.y_after);  // the boxes follow the move
    }
}

// Attached children are updated by their parent, each in turn; the next
// child is read before a child's update, so a child that leaves the
// sibling list in its update does not cut the walk short.
TEST_F(LevelObjects, UpdateRunsTheChildren) {
    std::vector<uint32_t> updated;
    fx.add(kStateRoutine, 1).add(kChildUpdate, 1, [&](const zt::RoutineCall& c) {
        updated.push_back(u8(c.ptr(0) + kObjIndex));
        zn::store8(c.ptr(0) + kObjNextSibling, kNoIndex);
        return 0u;
    });
    fx.install();
    root_class();
    zt::ClassRecord().slot(kClassUpdate, kChildUpdate).place(et::kClassB);
    windows();
    uint8_t* parent = body(2, 1000, 500, {.cls = kClassA, .first_child = 3});
    zn::store32(parent + kObjStateRoutine, kStateRoutine);
    body(3, 1000, 500, {.cls = et::kClassB, .state = 0x9800, .parent = 2, .next = 5});
    body(5, 1000, 500, {.cls = et::kClassB, .state = 0x9800, .parent = 2, .prev = 3});
    Obj_Update(parent);
    EXPECT_EQ(updated, (std::vector<uint32_t>{3, 5}));
    // State bit 4 ends the update before the children.
    updated.clear();
    zn::or16(parent + kObjStateWord, kStateStopUpdate);
    Obj_Update(parent);
    EXPECT_TRUE(updated.empty());
}

}  // namespace
