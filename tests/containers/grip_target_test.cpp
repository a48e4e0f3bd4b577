// The grip target: a grip hit swaps the timer and draw routines, takes the
// damage and keeps the palette; the held timer shakes and flashes for 30
// counts and gives everything back, or finishes a beaten enemy; the held
// drawing; other hits go to the parent.
#include <gtest/gtest.h>

#include <vector>

#include "tests/containers/containers_fixture.h"

namespace {
namespace grip_target_test {

using namespace ct;
using ft::play;
using ft::stop;

constexpr uint32_t kOwnUpdate = fixture(10), kFinish = fixture(11);
constexpr uint32_t kParams = 0xFF8800;
constexpr uint32_t kNode = 5;
constexpr int32_t kX = 100;

class Grip : public SmallObjectTest {
protected:
    void SetUp() override {
        SmallObjectTest::SetUp();
        fx.add(kOwnUpdate, 1).add(kFinish, 3);
        install();
        zt::ClassRecord()
            .parent(kRoot)
            .slot(kClassCreate, GripTarget_Create_addr)
            .slot(kClassTakeDamage, GripTarget_Hurt_addr)
            .slot(kClassUpdate, kOwnUpdate)
            .slot(kClassDraw, kDraw)
            .slot(kClassFrame, kShowFrame)
            .slot(kClassReactLast, kFinish)
            .place(kRomGripTargetClass);
        et::set8(kParams + kGripParamHeldFrame, 9);
    }

    // An enemy of palette line `line` with its timer and draw node.
    uint8_t* enemy(uint8_t line, int16_t health, int16_t node = kNode) {
        uint8_t* obj = slot(2);
        zt::GameObject{.cls = kRomGripTargetClass, .x = kX, .y = 80, .health = health, .sprite_flags = line}.place(obj);
        et::set16(obj + kGripWord, 0xFFFF);
        GripTarget_Create(obj, kX * 256, 80 * 256, nullptr);
        et::set8(obj + kObjSpriteFlags, line);
        et::set32(obj + kGripParams, kParams);
        zn::RoutineCell own = cell(kOwnUpdate);
        et::set32(obj + kObjTimer, zn::addr(Timer_Add(&own, 1, obj, 1)));
        et::set16(obj + kObjDrawNode, static_cast<uint16_t>(node));
        if (node >= 0) et::set32(draw_routine(), kDraw);
        return obj;
    }
    static uint8_t* draw_routine() { return g_DrawNodes + kDrawNodeBytes * kNode + kDrawRoutine; }
    static uint32_t timer_routine(const uint8_t* obj) { return u32(zn::load_ptr(obj + kObjTimer) + kTimerRoutine); }
    static uint32_t count(const uint8_t* obj) { return u16(obj + kGripWord) & 0x3FFF; }
    static uint32_t palette(const uint8_t* obj) { return u8(obj + kObjSpriteFlags) & 3; }
    static void grip(uint8_t* obj, int8_t code, int8_t damage) {
        call_routine(class_routine(obj, kClassTakeDamage), obj, uint32_t{0}, code, damage, int16_t{5}, int16_t{6});
    }
};

// A grip hit: 30 counts, the held routines in the timer and the draw node,
// the damage, the palette line kept in bits 14-15, sound 54 and the held
// frame.  Then each count shakes right, still, left, still and flashes
// between the enemy's line and the line two further on (3 -> 1); at 0 the
// own routines and line come back.
TEST_F(Grip, HoldShakesFlashesAndGivesBack) {
    uint8_t* obj = enemy(3, 5);
    EXPECT_EQ(u16(obj + kObjKind) & 0x100, 0x100u);
    EXPECT_EQ(u16(obj + kGripWord), 0xC000u);  // create keeps only the palette bits
    grip(obj, 13, 2);
    EXPECT_EQ(u16(obj + kGripWord), 0xC000u | 30);
    EXPECT_EQ(timer_routine(obj), GripTarget_HeldTimer_addr);
    EXPECT_EQ(u32(draw_routine()), GripTarget_DrawHeld_addr);
    EXPECT_EQ(s16(obj + kObjHealth), 3);
    EXPECT_EQ(u16(obj + kObjHitCooldown), 30u);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{stop(54), play(54)}));
    ASSERT_EQ(calls(kShowFrame), 1u);
    EXPECT_EQ(fx.calls_to(kShowFrame)[0].args[1], 9u);

    std::vector<int32_t> shake;
    std::vector<uint32_t> lines;
    for (int i = 0; i < 8; ++i) {
        GripTarget_HeldTimer(obj);
        shake.push_back(static_cast<int32_t>(u32(obj + kObjX)) - kX * 256);
        lines.push_back(palette(obj));
    }
    EXPECT_EQ(shake, (std::vector<int32_t>{0x400, 0x400, 0, 0, 0x400, 0x400, 0, 0}));
    EXPECT_EQ(lines, (std::vector<uint32_t>{3, 3, 1, 1, 3, 3, 1, 1}));
    for (int i = 0; i < 21; ++i) GripTarget_HeldTimer(obj);
    EXPECT_EQ(count(obj), 1u);
    EXPECT_EQ(timer_routine(obj), GripTarget_HeldTimer_addr);
    GripTarget_HeldTimer(obj);
    EXPECT_EQ(count(obj), 0u);
    EXPECT_EQ(timer_routine(obj), kOwnUpdate);
    EXPECT_EQ(u32(draw_routine()), kDraw);
    EXPECT_EQ(palette(obj), 3u);
    // Eight steps right (30, 26, ... 2) and seven left (28, ... 4).
    EXPECT_EQ(u32(obj + kObjX), static_cast<uint32_t>(kX * 256 + 0x400));
    EXPECT_EQ(calls(kFinish), 0u);
    GripTarget_HeldTimer(obj);  // at 0 nothing more happens
    EXPECT_EQ(u32(obj + kObjX), static_cast<uint32_t>(kX * 256 + 0x400));

    et::set8(kParams + kGripParamHeldFrame, 255);  // no held frame
    fx.clear();
    grip(obj, 14, 1);
    EXPECT_EQ(count(obj), 30u);
    EXPECT_EQ(calls(kShowFrame), 0u);
}

// Two steps a frame: from 30 the enemy jumps between +4 and -4 pixels with
// no rests and is let go after 15 frames.  A step of 2 from an odd count
// stops the count at 0 (the palette bits kept) and ends the grip there.
TEST_F(Grip, TwoStepsAFrameAndAnOddCount) {
    et::set8(g_TwoPlayerStep, 1);
    uint8_t* obj = enemy(1, 5);
    grip(obj, 15, 1);
    std::vector<int32_t> shake;
    for (int i = 0; i < 15; ++i) {
        GripTarget_HeldTimer(obj);
        shake.push_back((static_cast<int32_t>(u32(obj + kObjX)) - kX * 256) / 0x400);
    }
    EXPECT_EQ(shake, (std::vector<int32_t>{1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(timer_routine(obj), kOwnUpdate);

    et::set8(g_TwoPlayerStep, 0);
    grip(obj, 14, 1);
    GripTarget_HeldTimer(obj);
    ASSERT_EQ(count(obj), 29u);
    et::set8(g_TwoPlayerStep, 1);
    for (int i = 0; i < 14; ++i) GripTarget_HeldTimer(obj);
    EXPECT_EQ(count(obj), 1u);
    GripTarget_HeldTimer(obj);
    EXPECT_EQ(u16(obj + kGripWord), 0x4000u);
    EXPECT_EQ(timer_routine(obj), kOwnUpdate);
    EXPECT_EQ(palette(obj), 1u);
}

// A grip that takes the last health: at count 0 the timer comes back but
// not the draw routine, and slot +114 finishes with (object, 1, 13).  The
// held drawing shows such an enemy only while the count is 16 or more (one
// with health always).  Without a draw node, no node is touched.
TEST_F(Grip, BeatenEnemyAndTheHeldDrawing) {
    uint8_t* obj = enemy(0, 2);
    grip(obj, 13, 2);
    const std::pair<uint32_t, size_t> draws[] = {{30, 1}, {16, 1}, {15, 0}, {1, 0}};
    for (const auto& [t, drawn] : draws) {
        fx.clear();
        et::set16(obj + kGripWord, t);
        GripTarget_DrawHeld(obj);
        EXPECT_EQ(calls(kDraw), drawn) << t;
    }
    et::set16(obj + kObjHealth, 1);
    fx.clear();
    GripTarget_DrawHeld(obj);
    EXPECT_EQ(calls(kDraw), 1u);
    et::set16(obj + kObjHealth, 0);

    et::set16(obj + kGripWord, 1);
    fx.clear();
    GripTarget_HeldTimer(obj);
    EXPECT_EQ(timer_routine(obj), kOwnUpdate);
    EXPECT_EQ(u32(draw_routine()), GripTarget_DrawHeld_addr);
    ASSERT_EQ(calls(kFinish), 1u);
    EXPECT_EQ(fx.calls_to(kFinish)[0].args, (std::vector<uint32_t>{zn::addr(obj), 1, 13}));

    et::set32(draw_routine(), kDraw);
    uint8_t* bare = enemy(0, 5, -1);
    grip(bare, 13, 1);
    EXPECT_EQ(timer_routine(bare), GripTarget_HeldTimer_addr);
    EXPECT_EQ(u32(draw_routine()), kDraw);
}

// An enemy made while all 30 engine timers were busy has no timer (+124 is
// 0): the grip writes no held routine (on the cartridge that store lands on
// the ROM) but holds it all the same: damage, grip word, draw node, sound.
TEST_F(Grip, AnEnemyWithoutATimerIsHeldWithoutOne) {
    uint8_t* obj = enemy(1, 5);
    et::set32(obj + kObjTimer, 0);
    grip(obj, 13, 2);
    EXPECT_EQ(u32(obj + kObjTimer), 0u);
    EXPECT_EQ(u16(obj + kGripWord), 0x4000u | 30);
    EXPECT_EQ(s16(obj + kObjHealth), 3);
    EXPECT_EQ(u32(draw_routine()), GripTarget_DrawHeld_addr);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{stop(54), play(54)}));
}

// Any other code goes to the parent untouched; the grip word and the
// routines stay, only the hurt timer is set.
TEST_F(Grip, OtherCodesGoToTheParent) {
    uint8_t* obj = enemy(2, 5);
    for (int8_t code : {9, 12, 16, 4}) {
        fx.clear();
        grip(obj, code, 3);
        ASSERT_EQ(calls(kRootHurt), 1u);
        EXPECT_EQ(fx.calls_to(kRootHurt)[0].args,
                  (std::vector<uint32_t>{zn::addr(obj), 0, static_cast<uint32_t>(code), 3, 5, 6}));
    }
    EXPECT_EQ(u16(obj + kGripWord), 0xC000u);
    EXPECT_EQ(s16(obj + kObjHealth), 5);
    EXPECT_EQ(timer_routine(obj), kOwnUpdate);
    EXPECT_EQ(u16(obj + kObjHitCooldown), 30u);
    EXPECT_TRUE(songs().empty());
}

}  // namespace grip_target_test
}  // namespace
