// Parent and child objects (attaching, detaching with the velocity handed
// over, the child walks, carrying a tree), the nearest-player queries, the
// camera's clamped vertical shift and the 8.8 multiply.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/collision_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/camera_record.h"
#include "runner/options/options.h"
#include "tests/game_engine/object_fixture.h"

namespace {

using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kVisit = et::fixture(0);  // records (object, child)
constexpr uint32_t kVisitOne = et::fixture(1);  // records (child)

class ObjectLinks : public et::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        zt::object_table(8);
    }
    // An object with a timer of its own (held), in play and airborne.
    static uint8_t* timed(uint32_t i, zt::GameObject fields = {}) {
        zn::RoutineCell none = cell(0);
        fields.timer = zn::addr(Timer_Add(&none, 1, slot(i), 0));
        fields.place(slot(i));
        return slot(i);
    }
    static int32_t timer_state(uint32_t i) { return s16(zn::load_ptr(slot(i) + kObjTimer) + kTimerState); }
    // A parent's children in list order, checking the previous links.
    static std::vector<uint32_t> children(uint32_t parent) {
        std::vector<uint32_t> out;
        uint32_t prev = 255;
        for (uint32_t c = u8(slot(parent) + kObjFirstChild); c != 255 && out.size() < 8;
             c = u8(slot(c) + kObjNextSibling)) {
            EXPECT_EQ(u8(slot(c) + kObjPrevSibling), prev) << c;
            EXPECT_EQ(u8(slot(c) + kObjParent), parent) << c;
            out.push_back(c);
            prev = c;
        }
        return out;
    }
};

// Attaching makes the child the parent's first child, holds its timer and
// marks it attached; detaching the first of three moves the parent's first
// child on, starts the child's timer and leaves it airborne and alone.
TEST_F(ObjectLinks, AttachAndDetach) {
    timed(2);
    for (uint32_t i : {3u, 4u, 5u}) {
        timed(i);
        Timer_Start(zn::load_ptr(slot(i) + kObjTimer));
        Obj_AttachTo(slot(2), slot(i));
        EXPECT_EQ(timer_state(i), kTimerHeld);
        EXPECT_EQ(u16(slot(i) + kObjStateWord), 0x9800u);
    }
    EXPECT_EQ(children(2), (std::vector<uint32_t>{5, 4, 3}));
    Obj_Detach(slot(5));
    EXPECT_EQ(children(2), (std::vector<uint32_t>{4, 3}));
    EXPECT_EQ(timer_state(5), kTimerStarting);
    EXPECT_EQ(u16(slot(5) + kObjStateWord), 0x9000u);
    for (uint32_t field : {kObjParent, kObjNextSibling, kObjPrevSibling}) EXPECT_EQ(u8(slot(5) + field), 255u);
    // A middle child: its siblings are joined.
    Obj_AttachTo(slot(2), slot(5));
    Obj_Detach(slot(4));
    EXPECT_EQ(children(2), (std::vector<uint32_t>{5, 3}));
    // Attaching a child elsewhere takes it off its old parent first; its own
    // children stay with it.
    timed(6);
    timed(7);
    Obj_AttachTo(slot(6), slot(3));
    Obj_AttachTo(slot(3), slot(7));
    Obj_AttachTo(slot(5), slot(3));
    EXPECT_EQ(children(2), (std::vector<uint32_t>{5}));
    EXPECT_EQ(children(5), (std::vector<uint32_t>{3}));
    EXPECT_EQ(children(3), (std::vector<uint32_t>{7}));
    EXPECT_EQ(u8(slot(6) + kObjFirstChild), 255u);
}

// Detaching 0 does nothing; an object without a parent still leaves its
// siblings, becomes airborne and drops its segment, its timer untouched.
TEST_F(ObjectLinks, DetachWithoutAParent) {
    Obj_Detach(nullptr);
    timed(3, {.state = 0x8000, .next = 4, .prev = 5});
    timed(4, {.prev = 3});
    timed(5, {.next = 3});
    et::set32(slot(3) + kObjSegment, 0xFFCE2E);
    Obj_Detach(slot(3));
    EXPECT_EQ(u8(slot(5) + kObjNextSibling), 4u);
    EXPECT_EQ(u8(slot(4) + kObjPrevSibling), 5u);
    EXPECT_EQ(u16(slot(3) + kObjStateWord), 0x9000u);
    EXPECT_EQ(u32(slot(3) + kObjSegment), 0u);
    EXPECT_EQ(timer_state(3), kTimerHeld);
}

// The velocity handed over: an airborne child takes its parent's speeds; a
// child riding a segment leaves it and adds them to its own.  A parent
// riding a segment gives the speeds of leaving it and keeps its own speed
// along the segment.  (Flat segments: the speed along is the x speed.)
TEST_F(ObjectLinks, DetachingHandsOverTheParentsVelocity) {
    struct Case {
        bool child_airborne, parent_airborne;
        int16_t child_x, child_y;
    };
    for (uint8_t* seg : {g_Segs + 0, g_Segs + 20}) Seg_Define(seg, 3, 0, 0, 100, 200, 100);
    for (const Case c : {Case{false, true, 384, 0x50}, {true, true, 256, 0x50}, {true, false, 256, 0},
                         {false, false, 384, 0}}) {
        SCOPED_TRACE(testing::Message() << c.child_airborne << " " << c.parent_airborne);
        timed(2, {.state = static_cast<uint16_t>(c.parent_airborne ? 0x9000 : 0x8000), .speed_x = 256,
                  .speed_y = 0x50, .first_child = 3});
        timed(3, {.state = static_cast<uint16_t>(c.child_airborne ? 0x9800 : 0x8800), .speed_x = 128,
                  .speed_y = 0x30, .parent = 2});
        if (!c.parent_airborne) et::set32(slot(2) + kObjSegment, 0xFFCE2E);
        if (!c.child_airborne) et::set32(slot(3) + kObjSegment, 0xFFCE42);
        Obj_Detach(slot(3));
        EXPECT_EQ(s16(slot(3) + kObjSpeedX), c.child_x);
        EXPECT_EQ(s16(slot(3) + kObjSpeedY), c.child_y);
        EXPECT_EQ(s16(slot(2) + kObjSpeedX), 256);
        EXPECT_EQ(u8(slot(2) + kObjFirstChild), 255u);
    }
}

// The walks visit every child once with the next link read before the
// call, so the routine may detach the child it is given.
TEST_F(ObjectLinks, TheChildWalks) {
    fx.add(kVisit, 2, [](const zt::RoutineCall& c) {
          Obj_Detach(c.ptr(1));
          return 0u;
      })
        .add(kVisitOne, 1);
    fx.install();
    timed(2);
    for (uint32_t i : {3u, 4u, 5u}) Obj_AttachTo(slot(2), timed(i));
    zn::RoutineCell one = cell(kVisitOne);
    Obj_ForEachChildCall(slot(2), &one);
    zn::RoutineCell visit = cell(kVisit);
    Obj_ForEachChild(slot(2), &visit);
    std::vector<std::vector<uint32_t>> calls;
    for (const zt::RoutineCall& c : fx.calls()) calls.push_back(c.args);
    const uint32_t p = zn::addr(slot(2));
    EXPECT_EQ(calls, (std::vector<std::vector<uint32_t>>{{zn::addr(slot(5))},
                                                        {zn::addr(slot(4))},
                                                        {zn::addr(slot(3))},
                                                        {p, zn::addr(slot(5))},
                                                        {p, zn::addr(slot(4))},
                                                        {p, zn::addr(slot(3))}}));
    EXPECT_EQ(children(2), std::vector<uint32_t>{});
}

// Carrying: every attached airborne object of the tree moves by the shift
// and takes its parent's speeds, accelerations and new boxes; a child that
// rides a segment stays where it is, while its own children move.
TEST_F(ObjectLinks, CarryingMovesAWholeTree) {
    zt::FrameTable t(24);
    t.frame({.box_a = {-2, -2, 2, 2}});
    t.place(et::kFrameTable);
    const auto child = [](uint32_t i, uint32_t parent, uint16_t state) {
        zt::GameObject{.state = state, .x = 100, .y = 100, .speed_x = 1, .speed_y = 2, .accel_x = 3, .accel_y = 4,
                       .frame = 0, .frame_table = et::kFrameTable}
            .place(slot(i));
        et::set8(slot(i) + kObjParent, parent);
        et::set8(slot(i) + kObjFirstChild, 255);
        et::set8(slot(parent) + kObjFirstChild, i);
    };
    zt::GameObject{.x = 50, .y = 50, .speed_x = 10, .speed_y = 20, .accel_x = 30, .accel_y = 40}.place(slot(2));
    child(3, 2, 0x9800);
    child(4, 3, 0x8800);  // rides a segment
    child(5, 4, 0x9800);
    child(6, 5, 0x9800);
    et::set16(g_ShiftDX, 3);
    et::set16(g_ShiftDY, static_cast<uint16_t>(-2));
    zn::RoutineCell carry = cell(Obj_CarryChild_addr);
    Obj_ForEachChild(slot(2), &carry);
    for (uint32_t i : {3u, 5u, 6u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(px(slot(i)), 103);
        EXPECT_EQ(py(slot(i)), 98);
        EXPECT_EQ(s16(slot(i) + kObjBoxA + kBoxLeft), 101);
        EXPECT_EQ(s16(slot(i) + kObjBoxA + kBoxBottom), 100);
    }
    EXPECT_EQ(px(slot(4)), 100);
    EXPECT_EQ(py(slot(4)), 100);
    EXPECT_EQ(s16(slot(3) + kObjSpeedX), 10);
    EXPECT_EQ(s16(slot(3) + kObjAccelY), 40);
    EXPECT_EQ(s16(slot(4) + kObjSpeedX), 1);   // not carried: its own
    EXPECT_EQ(s16(slot(5) + kObjSpeedX), 1);   // its parent's (the rider's)
    EXPECT_EQ(s16(slot(6) + kObjAccelX), 3);
}

// The nearest player by city-block distance; a tie goes to player 2, and
// with no player in play the nearest is player 2 and the nearest in play
// none.
TEST_F(ObjectLinks, NearestPlayers) {
    struct Case {
        bool p1, p2;
        int32_t d1, d2;      // x distances of players 1 and 2
        int nearest, active;  // 1, 2 or 0 for none
    };
    const Case cases[] = {
        {true, true, 10, 20, 1, 1},   {true, true, 20, 10, 2, 2},   {true, true, 15, 15, 2, 2},
        {false, true, 1, 20, 2, 2},   {true, false, 20, 1, 1, 1},   {false, false, 1, 2, 2, 0},
        {true, true, -15, 15, 2, 2},
    };
    zt::GameObject{.x = 1000, .y = 500}.place(slot(2));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p1 << c.p2 << " " << c.d1 << " " << c.d2);
        zt::GameObject{.state = static_cast<uint16_t>(c.p1 ? 0x8000 : 0xC000), .x = 1000 + c.d1, .y = 503}.place(
            g_Player1);
        zt::GameObject{.state = static_cast<uint16_t>(c.p2 ? 0x8000 : 0x4000), .x = 1000 - c.d2, .y = 497}.place(
            g_Player2);
        const auto player = [](int n) { return n == 1 ? g_Player1.host() : n == 2 ? g_Player2.host() : nullptr; };
        EXPECT_EQ(Player_Nearest(slot(2)), player(c.nearest));
        EXPECT_EQ(Player_NearestActive(slot(2)), player(c.active));
    }
    // With three players the players-3/4 query decides; with no player in
    // play it gives none.
    opt_players = 3;
    et::set16(g_Player1 + kObjStateWord, 0);
    et::set16(g_Player2 + kObjStateWord, 0);
    EXPECT_EQ(Player_Nearest(slot(2)), g_Player2.host());
    EXPECT_EQ(Player_NearestActive(slot(2)), nullptr);
}

// The camera's pending vertical shift is applied as far as the players in
// play stay within the margins; the rest stays pending.
TEST_F(ObjectLinks, TheCamerasShiftIsClamped) {
    uint8_t* cam = zn::host(0xFF9000);
    et::set32(g_Camera, 0xFF9000);
    et::set16(cam + kCamWinTop, 20);
    et::set16(cam + kCamWinBottom, 180);
    struct Case {
        int16_t shift;
        int32_t p1_y, p2_y;  // players' y in pixels (0: not in play)
        int16_t y, pending;
    };
    const Case cases[] = {
        {40, 150, 0, 130, 10},     // upper limit 150 - 20
        {40, 150, 200, 130, 10},   // the topmost player decides the upper limit
        {-90, 150, 200, 20, -10},  // lower limit 200 - 180
        {20, 150, 200, 120, 0},
        {-200, 0, 300, 120, -220}, // only player 2 in play: lower 120
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        et::set16(cam + kCamY, 100);
        et::set16(cam + kCamFlags, 0x0001);
        et::set16(cam + kCamPendingShiftY, static_cast<uint16_t>(c.shift));
        zt::GameObject{.state = static_cast<uint16_t>(c.p1_y ? 0x8000 : 0), .y = c.p1_y}.place(g_Player1);
        zt::GameObject{.state = static_cast<uint16_t>(c.p2_y ? 0x8000 : 0), .y = c.p2_y}.place(g_Player2);
        Cam_ClampShiftY(cam);
        EXPECT_EQ(s16(cam + kCamY), c.y);
        EXPECT_EQ(s16(cam + kCamPendingShiftY), c.pending);
        EXPECT_EQ(u16(cam + kCamFlags), 0x0011u);
        Cam_ApplyShiftY(cam);
        EXPECT_EQ(s16(cam + kCamY), static_cast<int16_t>(c.y + c.pending));
        EXPECT_EQ(u16(cam + kCamPendingShiftY), 0u);
    }
    // No shift: nothing at all.
    et::set16(cam + kCamFlags, 0);
    Cam_ClampShiftY(cam);
    EXPECT_EQ(u16(cam + kCamFlags), 0u);
    EXPECT_EQ(s16(cam + kCamY), -100);
}

TEST_F(ObjectLinks, TheFixedPointMultiply) {
    struct Case {
        uint16_t a, b, product;
    };
    for (const Case c : {Case{0x0180, 0x0200, 0x0300}, {0x0100, 0x1234, 0x1234}, {0xFFFF, 0xFFFF, 0xFE00},
                         {0x00FF, 0x00FF, 0x00FE}, {0x8000, 0x0002, 0x0100}}) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(Math_MulFrac8(c.a, c.b), c.product);
    }
}

}  // namespace
