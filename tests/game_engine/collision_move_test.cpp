// The collision move: landing, the layer an airborne object takes, the
// order in which contacts are chosen, crushes and the pass-through count,
// the stuck player's way back, the special segment types, owned segments,
// the block test, the default resolve, a full contact list, and 600
// frames of moves that come out the same every time.
#include <gtest/gtest.h>

#include <vector>

#include "runner/state/state_registry.h"
#include "runtime/arena.h"
#include "tests/game_engine/collision_fixture.h"

namespace {

using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kBlocked = et::fixture(0);
constexpr uint32_t kResolve = et::fixture(1);
constexpr uint32_t kTouch = et::fixture(2);
constexpr uint32_t kTakeDamage = et::fixture(3);
constexpr uint32_t kRecord = 0xFF8000;  // a contact record or list of the tests

class CollisionMove : public et::CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        fx.add(kBlocked, 3).add(kResolve, 3, [this](const zt::RoutineCall& c) {
              resolved.push_back(u8(c.ptr(2) + kContactSeg));
              if (resolve_default) Coll_ResolveDefault(c.ptr(0), c.ptr(1), c.ptr(2));
              return 0u;
          });
        fx.add(kTouch, 4, [this](const zt::RoutineCall& c) {
            if (c.args[0] != kHookTouch) return 0u;  // the test event
            touched.push_back(seg_index(c.ptr(1)));
            return touch_answer;
        });
        fx.add(kTakeDamage, 6);
        fx.install();
    }
    // The level, with the resolve routine that notes each contact it is
    // given (and resolves it by default unless told otherwise).
    void level(const zt::SegmentList& list) {
        load(list, nullptr, {.blocked = kBlocked});
        et::set32(g_SegResolveHook, kResolve);
    }
    size_t blocked() const { return fx.calls_to(kBlocked).size(); }

    std::vector<uint32_t> resolved, touched;
    bool resolve_default = true;
    uint32_t touch_answer = 0;
};

// A box whose bottom is 1 to 64 pixels below a floor under its centre is
// pushed up onto it and lands: it rides the floor with the floor's layer,
// state bit 7 set, its y speed stopped when it was falling.  At 65 pixels it
// falls through.  A layered floor stops only objects of its layer.
TEST_F(CollisionMove, LandingOnAFloor) {
    zt::SegmentList list;
    list.floor(0, 100, 200, 100).floor(300, 100, 500, 100, 2);
    level(list);
    struct Case {
        int32_t x, depth;
        int16_t vy;
        uint8_t layer;
        bool lands;
        int16_t vy_after;
        uint8_t layer_after;
    };
    for (const Case c : {Case{100, 1, 300, 5, true, 0, 0}, {100, 30, 300, 5, true, 0, 0}, {100, 64, 300, 5, true, 0, 0},
                         {100, 10, -50, 5, true, -50, 0}, {100, 65, 300, 5, false, 300, 0},
                         {400, 10, 300, 0, false, 300, 0}, {400, 10, 300, 2, true, 0, 2}}) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.depth << " " << c.vy << " " << int(c.layer));
        uint8_t* obj = body(3, c.x, 100 + c.depth, {.speed_x = 40, .speed_y = c.vy, .layer = c.layer});
        resolved.clear();
        Coll_MoveObject(obj);
        EXPECT_EQ(py(obj), c.lands ? 100 : 100 + c.depth);
        EXPECT_EQ(s16(obj + kObjSpeedY), c.vy_after);
        EXPECT_EQ(u8(obj + kObjLayer), c.layer_after);
        if (c.lands) {
            EXPECT_EQ(u16(obj + kObjStateWord), 0x8080u);
            EXPECT_EQ(ridden(obj), c.x < 300 ? 0u : 1u);
            EXPECT_EQ(pos(obj), 100 << 8);
            EXPECT_EQ(s16(obj + kObjSpeedX), 20);  // measured on the floor: halved
            EXPECT_EQ(resolved.size(), 1u);
        } else {
            EXPECT_EQ(u16(obj + kObjStateWord), 0x9000u);
            EXPECT_EQ(u32(obj + kObjSegment), 0u);
        }
        EXPECT_EQ(u8(seg(0) + kSegFlags), 0xA0u);  // bit 6 cleared again
    }
}

// The layer of an airborne object: that of the highest-layered floor at or
// below its box (d = 0 is no contact but counts), 0 with none.
TEST_F(CollisionMove, TheLayerOfAnAirborneObject) {
    zt::SegmentList list;
    list.floor(0, 100, 200, 100, 3).floor(0, 140, 200, 140, 4).floor(0, 120, 200, 120, 1);
    level(list);
    uint8_t* obj = body(3, 100, 100, {.layer = 0});
    Coll_MoveObject(obj);
    EXPECT_EQ(py(obj), 100);
    EXPECT_EQ(u16(obj + kObjStateWord), 0x9000u);
    EXPECT_EQ(u8(obj + kObjLayer), 4u);
    EXPECT_TRUE(resolved.empty());
    obj = body(3, 700, 100, {.layer = 7});
    Coll_MoveObject(obj);
    EXPECT_EQ(u8(obj + kObjLayer), 0u);
}

// Choosing: the smallest push first (a floor pushing 3 before a wall
// pushing 10, which follows in the next pass), except that of two upward
// pushes the larger wins whatever its sum.
TEST_F(CollisionMove, WhichContactComesFirst) {
    zt::SegmentList list;
    list.floor(0, 100, 200, 100).wall(zt::kWallRight, 102, 50, 150);
    level(list);
    uint8_t* obj = body(3, 100, 103, {.speed_x = -200, .speed_y = 100});
    Coll_MoveObject(obj);
    EXPECT_EQ(resolved, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(px(obj), 110);
    EXPECT_EQ(py(obj), 100);
    EXPECT_EQ(ridden(obj), 0u);
    EXPECT_EQ(pos(obj), 110 << 8);
    EXPECT_EQ(s16(obj + kObjSpeedX), 0);
    EXPECT_EQ(u16(obj + kObjStateWord), 0x8180u);
    EXPECT_EQ(u8(obj + kObjCollisionMark), 1u);

    for (bool deeper_first : {false, true}) {
        SCOPED_TRACE(deeper_first);
        zt::SegmentList floors;
        floors.floor(0, deeper_first ? 95 : 100, 200, deeper_first ? 95 : 100)
            .floor(0, deeper_first ? 100 : 95, 200, deeper_first ? 100 : 95);
        level(floors);
        resolved.clear();
        obj = body(3, 100, 103, {.speed_y = 100});
        Coll_MoveObject(obj);
        EXPECT_EQ(py(obj), 95);
        EXPECT_EQ(ridden(obj), deeper_first ? 0u : 1u);
        EXPECT_EQ(resolved.size(), 1u);
    }
}

// A player standing on a floor while a ceiling pushes it down is not
// pushed: the blocked hook hears of it once (when its hit cooldown is 0)
// and the ceiling's pass-through count becomes 30.  An owned segment with a
// count is ignored by the players that gather it, each time one less (one
// without owner is not); other objects are crushed by it all the same.
TEST_F(CollisionMove, CrushingAStandingPlayer) {
    zt::SegmentList list;
    list.floor(0, 100, 200, 100);
    level(list);
    uint8_t* ceiling = Seg_Add(zt::kCeiling, 0, 0, 86, 200, 86);
    uint8_t* player = body(0, 100, 100, {.state = 0x8000});
    Seg_Attach(player, seg(0));
    Coll_MoveObject(player);
    EXPECT_EQ(py(player), 100);
    ASSERT_EQ(blocked(), 1u);
    const std::vector<uint32_t> args = fx.calls_to(kBlocked)[0].args;
    EXPECT_EQ(args[0], zn::addr(player));
    EXPECT_EQ(args[1], et::kStackTop - kContactListBytes);
    EXPECT_EQ(args[2], 0u);
    EXPECT_EQ(u8(ceiling + kSegPassCount), 30u);
    EXPECT_EQ(u8(ceiling + kSegFlags), 0xA0u);
    EXPECT_TRUE(resolved.empty());
    EXPECT_EQ(zn::a7_get(), et::kStackTop);

    et::set16(player + kObjHitCooldown, 8);
    et::set8(ceiling + kSegPassCount, 0);
    Coll_MoveObject(player);
    EXPECT_EQ(blocked(), 1u);
    EXPECT_EQ(u8(ceiling + kSegPassCount), 30u);

    // The count lets players pass only owned segments: this one, without
    // owner, crushes the player again.
    et::set16(player + kObjHitCooldown, 0);
    Coll_MoveObject(player);
    EXPECT_EQ(blocked(), 2u);
    EXPECT_EQ(u8(ceiling + kSegPassCount), 30u);

    // Owned, it is passed through by the player; another object is crushed.
    et::set8(ceiling + kSegOwner, kSegOwnedNoObject);
    Coll_MoveObject(player);
    EXPECT_EQ(blocked(), 2u);
    EXPECT_EQ(u8(ceiling + kSegPassCount), 29u);
    uint8_t* other = body(3, 150, 100, {.state = 0x8000});
    Seg_Attach(other, seg(0));
    Coll_MoveObject(other);
    EXPECT_EQ(py(other), 100);
    EXPECT_EQ(blocked(), 2u);
    EXPECT_EQ(u8(ceiling + kSegPassCount), 29u);
    EXPECT_TRUE(resolved.empty());
}

// A player still overlapping after 30 passes goes back to the last place a
// move left it, with both speeds 0; after five more passes the blocked hook
// gets the last chosen contact.  A non-player just stays after 30.  Every
// player's move ends by noting its place as the safe one.
TEST_F(CollisionMove, AStuckPlayerGoesBackToTheSafePlace) {
    zt::SegmentList list;
    list.wall(zt::kWallRight, 102, 50, 150);
    level(list);
    resolve_default = false;  // the contact never goes away
    struct Case {
        uint32_t slot;
        int32_t safe_x;
        size_t resolves, blocked;
        int32_t x;
    };
    for (const Case c : {Case{1, 50, 35, 1, 50}, {1, 20, 30, 0, 20}, {3, 50, 30, 0, 100}}) {
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.safe_x);
        resolved.clear();
        fx.clear();
        et::set32(g_CollideSafeX, static_cast<uint32_t>(c.safe_x) << 8);
        et::set32(g_CollideSafeY, 100 << 8);
        uint8_t* obj = body(c.slot, 100, 100, {.speed_x = 5, .speed_y = 6});
        Coll_MoveObject(obj);
        EXPECT_EQ(resolved.size(), c.resolves);
        EXPECT_EQ(px(obj), c.x);
        const bool reset = c.slot == 1;
        EXPECT_EQ(u8(g_CollideReset), reset ? 0xFFu : 0u);
        EXPECT_EQ(s16(obj + kObjSpeedX), reset ? 0 : 5);
        EXPECT_EQ(s16(obj + kObjSpeedY), reset ? 0 : 6);
        ASSERT_EQ(blocked(), c.blocked);
        if (c.blocked) {
            const std::vector<uint32_t> args = fx.calls_to(kBlocked)[0].args;
            EXPECT_EQ(args[0], zn::addr(obj));
            EXPECT_EQ(u8(zn::host(args[2]) + kContactSeg), 0u);
            EXPECT_EQ(u16(zn::host(args[2]) + kContactFlags) & kContactPushedX, kContactPushedX);
        }
        if (reset) {
            EXPECT_EQ(u32(g_CollideSafeX), static_cast<uint32_t>(c.safe_x) << 8);
        }
    }
}

// Special types: a type-18 wall frees itself and starts the exit timer at
// 1 without pushing; a type-14 floor is a player's contact without a push
// whose choice ends the passes; a type-15 floor carries non-players and
// lets them keep their layer; an object of kind bit 13 is pushed out of a
// floor but never lands.
TEST_F(CollisionMove, SpecialSegments) {
    zt::SegmentList list;
    list.wall(kSegExitWall, 100, 50, 150)
        .floor(300, 100, 400, 100).segment(kSegPlayerFloor, 300, 100, 400, 100)
        .segment(kSegTrigger, 300, 90, 400, 110)
        .segment(kSegObjectFloor, 500, 100, 600, 100)
        .floor(700, 100, 800, 100);
    level(list);
    for (uint8_t type : {kSegPlayerFloor, kSegTrigger}) et::set32(g_SegTypeHooks + 4 * type, kTouch);

    uint8_t* obj = body(3, 100, 120);
    Coll_MoveObject(obj);
    EXPECT_EQ(px(obj), 100);
    EXPECT_EQ(u16(g_SceneExitTimer), 1u);
    EXPECT_EQ(u8(seg(0) + kSegFlags), 0u);
    EXPECT_TRUE(resolved.empty());

    // The player on the type-14 floor (a plain floor beside it is freed):
    // chosen, resolved without a push; the trigger never comes.
    et::set8(seg(1) + kSegFlags, 0);
    uint8_t* player = body(1, 350, 105);
    Coll_MoveObject(player);
    EXPECT_EQ(touched, (std::vector<uint32_t>{2}));
    EXPECT_EQ(resolved, (std::vector<uint32_t>{2}));
    EXPECT_EQ(py(player), 105);
    EXPECT_EQ(u16(player + kObjStateWord), 0x9000u);
    touched.clear();
    resolved.clear();
    obj = body(3, 350, 105);
    Coll_MoveObject(obj);
    EXPECT_TRUE(touched.empty());
    EXPECT_EQ(py(obj), 105);

    obj = body(3, 550, 105, {.layer = 6});
    Coll_MoveObject(obj);
    EXPECT_EQ(py(obj), 100);
    EXPECT_EQ(ridden(obj), 4u);
    EXPECT_EQ(u8(obj + kObjLayer), 6u);
    player = body(1, 550, 105);
    Coll_MoveObject(player);
    EXPECT_EQ(py(player), 105);

    obj = body(3, 750, 110, {.kind = kKindNeverLands, .speed_y = 200});
    Coll_MoveObject(obj);
    EXPECT_EQ(py(obj), 100);
    EXPECT_EQ(s16(obj + kObjSpeedY), 0);
    EXPECT_EQ(u16(obj + kObjStateWord), 0x9080u);
    EXPECT_EQ(u32(obj + kObjSegment), 0u);
}

// Segments of the run-time range that the mover or one of its descendants
// owns are ignored (and freed for other moves afterwards); another
// object's segment carries the mover, which becomes its child.
TEST_F(CollisionMove, OwnedSegments) {
    level(zt::SegmentList());
    uint8_t* platform = Seg_Add(zt::kFloor, 0, 0, 100, 200, 100);
    uint8_t* mover = body(3, 100, 105);
    body(4, 0, 0, {.parent = 3});
    body(5, 0, 0, {.parent = 4});
    body(6, 0, 0);
    et::set8(mover + kObjFirstChild, 4);
    et::set8(slot(4) + kObjFirstChild, 5);
    for (uint32_t owner : {3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(owner);
        body(3, 100, 105, {.first_child = 4});
        et::set8(platform + kSegOwner, owner);
        Coll_MoveObject(mover);
        EXPECT_EQ(u8(platform + kSegFlags), 0xA0u);
        EXPECT_EQ(py(mover), owner == 6 ? 100 : 105);
        if (owner == 6) {
            EXPECT_EQ(u8(mover + kObjParent), 6u);
            EXPECT_EQ(u8(slot(6) + kObjFirstChild), 3u);
            EXPECT_EQ(u16(mover + kObjStateWord), 0x8880u);
        }
    }
}

// The block test: pushed up onto the top (a landing) or down from below,
// sideways out of the sides; a rider's lowest 12 pixels do not count
// against a side; one push kept where the two fight; a platform rising
// into a box it already pushed up does not push it down; a block linked to
// the ridden segment does not push sideways.
TEST_F(CollisionMove, TheBlockTest) {
    level(zt::SegmentList());
    Seg_Define(seg(0), 20, 0, 100, 100, 200, 150);
    Seg_Define(seg(7), 3, 0, 0, 0, 10, 0);
    body(5, 0, 0, {.speed_y = -10});
    uint8_t* rec = zn::host(kRecord);
    struct Case {
        const char* what;
        int32_t x, y;
        uint16_t state, flags;
        uint8_t owner, prev;
        uint32_t result;
        int32_t push_x, push_y;
        uint16_t flags_after;
    };
    const Case cases[] = {
        {"on top", 150, 105, 0x9000, 0, 0xFE, 255, 2, 0, -5, 0x08},
        {"from below", 150, 160, 0x9000, 0, 0xFE, 255, 2, 0, 6, 0},
        {"the left side", 95, 130, 0x9000, 0, 0xFE, 255, 2, -3, 0, 0},
        {"the right side", 205, 130, 0x9000, 0, 0xFE, 255, 2, 3, 0, 0},
        {"a rider's feet", 95, 110, 0x8000, 0, 0xFE, 255, 1, 0, 0, 0},
        {"airborne feet", 95, 110, 0x9000, 0, 0xFE, 255, 2, -3, 0, 0},
        {"above", 150, 100, 0x9000, 0, 0xFE, 255, 3, 0, 0, 0},
        {"beside", 80, 130, 0x9000, 0, 0xFE, 255, 1, 0, 0, 0},
        {"a corner", 103, 105, 0x9000, 0, 0xFE, 255, 2, 0, -5, 0x08},
        {"a corner pushed up before", 103, 105, 0x9000, 0x40, 0xFE, 255, 2, -11, 0, 0x40},
        {"a corner pushed aside before", 103, 105, 0x9000, 0x02, 0xFE, 255, 2, 0, -5, 0x0A},
        {"a corner pushed both ways", 103, 105, 0x9000, 0x42, 0xFE, 255, 2, 0, -5, 0x4A},
        {"a rising platform", 150, 160, 0x9000, 0x40, 5, 255, 1, 0, 0, 0x40},
        {"a rising platform's first push", 150, 160, 0x9000, 0, 5, 255, 2, 0, 6, 0},
        {"linked to the ridden one", 95, 130, 0x8000, 0, 0xFE, 7, 1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* obj = body(3, c.x, c.y, {.state = c.state});
        et::set32(obj + kObjSegment, c.state == 0x8000 ? zn::addr(seg(7)) : 0);
        et::set8(seg(0) + kSegOwner, c.owner);
        et::set8(seg(0) + kSegPrev, c.prev);
        et::set16(rec + kContactFlags, c.flags);
        et::set8(rec + kContactPushX, 0x55);
        et::set8(rec + kContactPushY, 0x55);
        EXPECT_EQ(Coll_TestSegment(seg(0), obj, rec), c.result);
        if (c.result == 2) {
            EXPECT_EQ(static_cast<int8_t>(u8(rec + kContactPushX)), c.push_x);
            EXPECT_EQ(static_cast<int8_t>(u8(rec + kContactPushY)), c.push_y);
            EXPECT_EQ(u16(rec + kContactFlags), c.flags_after);
        }
    }
}

// The default resolve: a shallow segment stops the speed that drove into
// it; a steep one turns a single speed along itself or stops what pushes
// into it; blocks stop what opposes the push; types 14 and 29 change
// nothing.  The pushes move the object, and changed speeds are marked.
TEST_F(CollisionMove, TheDefaultResolve) {
    level(zt::SegmentList());
    struct Case {
        uint8_t type;
        int16_t x1, y1, x2, y2;
        int8_t push_x, push_y;
        int16_t vx, vy, vx_after, vy_after;
    };
    const Case cases[] = {
        {3, 0, 100, 200, 100, 0, -3, 50, 300, 50, 0},
        {3, 0, 100, 200, 100, 0, -3, 50, -20, 50, -20},
        {15, 0, 100, 200, 100, 0, -3, 0, 20, 0, 0},
        {4, 0, 100, 200, 100, 0, 2, 10, -100, 10, 0},
        {4, 0, 100, 200, 100, 0, 2, 10, 100, 10, 100},
        {1, 10, 0, 10, 100, 5, 0, -40, 7, 0, 7},
        {1, 10, 0, 10, 100, 5, 0, 40, 7, 40, 7},
        {32, 10, 0, 10, 100, 5, 0, -40, 7, 0, 7},
        {2, 10, 0, 10, 100, -5, 0, 40, 7, 0, 7},
        {31, 10, 0, 10, 100, -5, 0, 40, 7, 0, 7},
        {3, 0, 100, 100, 0, 0, -3, 0, 300, -300, 300},    // steep (slope -256): falling turns along it
        {3, 0, 100, 100, 0, 0, -3, 100, 0, 100, -100},
        {3, 0, 0, 100, 100, 0, -3, 0, 300, 300, 300},     // slope 256
        {1, 0, 0, 20, 40, 5, 0, -50, 30, 0, 0},          // slope 128 (dx per dy)
        {1, 0, 0, 20, 40, 5, 0, 50, -30, 50, -30},
        {4, 0, 0, 100, 100, 0, 2, 50, -20, 0, 0},
        {2, 0, 0, 20, 40, -5, 0, 50, -30, 0, 0},
        {2, 0, 0, 20, 40, -5, 0, 50, 30, 0, 30},
        {21, 0, 0, 50, 50, -3, 0, 10, 0, 0, 0},
        {21, 0, 0, 50, 50, 3, 0, -10, 0, 0, 0},
        {21, 0, 0, 50, 50, 0, -2, 0, 5, 0, 0},
        {21, 0, 0, 50, 50, 0, 1, 0, -5, 0, 0},
        {21, 0, 0, 50, 50, 0, 1, 3, 5, 3, 5},
        {14, 0, 100, 200, 100, 0, -3, 10, 20, 10, 20},
        {29, 0, 100, 200, 100, 4, -3, 10, 20, 10, 20},
    };
    uint8_t* rec = zn::host(kRecord);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " " << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2
                                        << " v " << c.vx << "," << c.vy);
        Seg_Define(seg(9), c.type, 0, c.x1, c.y1, c.x2, c.y2);
        uint8_t* obj = body(3, 100, 100, {.speed_x = c.vx, .speed_y = c.vy});
        et::set8(rec + kContactSeg, 9);
        et::set8(rec + kContactPushX, static_cast<uint8_t>(c.push_x));
        et::set8(rec + kContactPushY, static_cast<uint8_t>(c.push_y));
        Coll_ResolveDefault(seg(9), obj, rec);
        EXPECT_EQ(s16(obj + kObjSpeedX), c.vx_after);
        EXPECT_EQ(s16(obj + kObjSpeedY), c.vy_after);
        const bool moved = c.type != 14 && c.type != 29;
        EXPECT_EQ(px(obj), moved ? 100 + c.push_x : 100);
        EXPECT_EQ(py(obj), moved ? 100 + c.push_y : 100);
        const uint16_t marks = (c.vx_after != c.vx ? kStateSpeedXCut : 0) | (c.vy_after != c.vy ? kStateSpeedYCut : 0);
        EXPECT_EQ(u16(obj + kObjStateWord), 0x9000u | marks);
        EXPECT_EQ(u8(obj + kObjCollisionMark), marks ? 9u : 255u);
    }
}

// A block that hurts: a player falling on it is hurt once, pushed out and
// does not land (state bit 8 marks it); with the stopping hook the player
// passes through, hurt all the same.
TEST_F(CollisionMove, HurtingBlocks) {
    zt::SegmentList list;
    list.block(26, 0, 100, 200, 150).block(27, 300, 100, 500, 150);
    level(list);
    et::set32(g_SegTypeHooks + 4 * 26, Seg_HookHurtPlayer_addr);
    et::set32(g_SegTypeHooks + 4 * 27, Seg_HookHurtPlayerStop_addr);
    zt::ClassRecord().slot(kClassTakeDamage, kTakeDamage).place(et::kClassA);
    uint8_t* player = body(0, 100, 105, {.cls = et::kClassA, .speed_y = 100});
    Coll_MoveObject(player);
    EXPECT_EQ(py(player), 100);
    EXPECT_EQ(u16(player + kObjStateWord), 0x9180u);
    EXPECT_EQ(fx.calls_to(kTakeDamage).size(), 1u);
    player = body(0, 400, 105, {.cls = et::kClassA, .speed_y = 100});
    Coll_MoveObject(player);
    EXPECT_EQ(py(player), 105);
    EXPECT_EQ(u16(player + kObjStateWord), 0x9000u);
    EXPECT_EQ(fx.calls_to(kTakeDamage).size(), 2u);
    EXPECT_EQ(u8(seg(1) + kSegFlags), 0xA0u);
}

// More than 29 contacts: the first 29 in gathering order are kept and the
// end record follows them inside the list's 240 bytes; the ones left out
// are not touched (an owned run-time segment left out is not marked).  The
// move resolves what it has.
TEST_F(CollisionMove, AFullContactList) {
    zt::SegmentList list;
    for (int16_t i = 0; i < 35; ++i) list.floor(0, 100 + i, 200, 100 + i);
    level(list);
    uint8_t* own = Seg_Add(zt::kFloor, 0, 0, 104, 200, 104);
    uint8_t* obj = body(3, 100, 110);
    et::set8(own + kSegOwner, 3);
    uint8_t* buffer = zn::host(kRecord);
    for (uint32_t i = 0; i < kContactListBytes + 8; ++i) et::set8(buffer + i, 0xEE);
    Coll_Gather(obj, buffer);
    for (uint32_t i = 0; i < kContactMax; ++i) {
        EXPECT_EQ(u16(buffer + 8 * i), 0u) << i;
        EXPECT_EQ(u8(buffer + 8 * i + kContactSeg), i) << i;
    }
    EXPECT_EQ(u16(buffer + 8 * kContactMax), 1u);
    for (uint32_t i = kContactListBytes; i < kContactListBytes + 8; ++i) EXPECT_EQ(u8(buffer + i), 0xEEu) << i;
    EXPECT_EQ(u8(own + kSegFlags), 0xA0u);

    Coll_MoveObject(obj);
    EXPECT_EQ(py(obj), 100);
    EXPECT_EQ(ridden(obj), 0u);
    EXPECT_EQ(zn::a7_get(), et::kStackTop);
}

// --- 600 frames of moves -------------------------------------------------------------------------

// A level of slopes, walls, blocks, platforms and a chain of floors, a
// crusher ceiling moving up and down, and 20 objects (two of them players)
// that fall, land, ride the chain, turn at its ends and jump now and then.
class CollisionFrames : public CollisionMove {
protected:
    void start() {
        zt::SegmentList list;
        list.chain(zt::kFloor, {{0, 440}, {128, 440}, {256, 400}, {384, 440}, {512, 440}, {640, 470}, {1000, 470}})
            .wall(zt::kWallRight, 16, 0, 470)
            .wall(zt::kWallLeft, 990, 0, 470)
            .block(20, 600, 380, 680, 420)
            .floor(150, 300, 300, 300)
            .ceiling(700, 200, 900, 200)
            .block(22, 420, 300, 470, 330);
        level(list);
        crusher = Seg_Add(zt::kCeiling, 0, 300, 380, 500, 380);
        et::set8(crusher + kSegOwner, kSegOwnedNoObject);
        for (uint32_t i = 0; i < 20; ++i) {
            const int16_t vx = static_cast<int16_t>((i % 2 ? 1 : -1) * (96 + 40 * i));
            // The players start near the crusher.
            const int32_t x = i < 2 ? 330 + 50 * static_cast<int32_t>(i) : 40 + 47 * static_cast<int32_t>(i);
            body(i, x, 100 + (i * 53) % 250, {.speed_x = vx, .speed_y = static_cast<int16_t>(i * 16)});
            et::set16(slot(i) + kObjMaxSpeedX, static_cast<uint16_t>(vx));
        }
    }
    // Fresh memory and console with the same fixture routines.
    void restart() {
        CollisionTest::SetUp();
        fx.install();
    }
    void frame(uint32_t f) {
        const int16_t crusher_y = static_cast<int16_t>(380 + (f % 60 < 30 ? f % 30 : 30 - f % 30) * 2);
        Seg_SetEnds(crusher, 300, crusher_y, 500, crusher_y);
        for (uint32_t i = 0; i < 20; ++i) {
            uint8_t* obj = slot(i);
            et::move_object(obj, (f + 7 * i) % 97 == 0, 1000);
            Coll_MoveObject(obj);
            if (!(u16(obj + kObjStateWord) & kStateAirborne)) ++riding;
        }
    }
    static std::vector<uint8_t> memory() {
        std::vector<uint8_t> out(zn::kRamSize);
        zn::export_ram(out.data());
        return out;
    }
    uint8_t* crusher = nullptr;
    uint64_t riding = 0;
};

// The same frames give the same game memory in two runs, and from a
// snapshot taken halfway and put back after other frames ran.
TEST_F(CollisionFrames, SixHundredFramesAreDeterministic) {
    start();
    for (uint32_t f = 0; f < 600; ++f) frame(f);
    const std::vector<uint8_t> first = memory();
    EXPECT_GT(riding, 2000u);
    EXPECT_GT(blocked(), 0u);

    restart();
    start();
    for (uint32_t f = 0; f < 600; ++f) frame(f);
    EXPECT_EQ(memory(), first);

    restart();
    state_registry_reset();
    zn::register_arena();
    start();
    for (uint32_t f = 0; f < 300; ++f) frame(f);
    Snapshot middle;
    state_snapshot(middle);
    for (uint32_t f = 300; f < 450; ++f) frame(f + 1000);
    state_restore(middle, nullptr);
    for (uint32_t f = 300; f < 600; ++f) frame(f);
    EXPECT_EQ(memory(), first);
    state_registry_reset();
}

}  // namespace
