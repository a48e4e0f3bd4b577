// The thrown bomb (the angles, the map test one frame late and the tile-hook
// class it asks for, the touch, the shakes, the priority of its thrower, the
// background map) and the thrown object (the drop window, the slide, the
// plain touch).
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "tests/containers/containers_fixture.h"

namespace {
namespace thrown_test {

using namespace ct;
using ft::play;
using ft::stop;

constexpr uint32_t kTouchedHurt = fixture(10);
constexpr uint32_t kBlockHook = fixture(11);
constexpr uint32_t kTouchedClass = 0x200000;
constexpr int32_t kX = 100, kY = 100;

class Thrown : public SmallObjectTest {
protected:
    void SetUp() override {
        SmallObjectTest::SetUp();
        fx.add(kTouchedHurt, 6).add(kBlockHook, 5);
        install();
        common(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, ThrownBomb_Create_addr)
            .slot(kClassHit, ThrownBomb_Hit_addr)
            .place(kRomThrownBombClass);
        common(zt::ClassRecord().parent(kRomThrownBombClass))
            .slot(kClassCreate, ThrownObject_Create_addr)
            .slot(kClassHit, Thrown_HitPlain_addr)
            .place(kRomThrownObjectClass);
        zt::ClassRecord().slot(kClassTakeDamage, kTouchedHurt).place(kTouchedClass);
        for (uint32_t script : {kRomBombAnimLevel, kRomBombAnimDiagonal, kRomBombAnimUpright})
            zt::AnimScript{.step = 4, .entries = {zt::AnimEntry::frame(1), zt::AnimEntry::frame(2)}}.place(script);
    }
    static zt::ClassRecord common(zt::ClassRecord r) {
        return r.slot(kClassUpdate, ThrownBomb_Update_addr)
            .slot(kClassMotion, ThrownBomb_Move_addr)
            .slot(kClassExpire, kExpire)
            .slot(kClassFrame, kShowFrame);
    }

    // A bomb or thrown object made by its create at (x, y) and thrown at
    // `angle` by `thrower` (null: none).
    static uint8_t* thrown(uint32_t cls, int16_t angle, uint8_t* thrower = nullptr, int32_t x = kX, int32_t y = kY) {
        uint8_t* obj = slot(2);
        zt::GameObject{.cls = cls}.place(obj);
        call_routine(class_routine(obj, kClassCreate), obj, x * 256, y * 256, uint32_t{0});
        box_round(obj);
        ThrownBomb_SetAngle(obj, thrower, angle);
        return obj;
    }
    static void frame(uint8_t* obj) { call_routine(class_routine(obj, kClassUpdate), obj); }
    size_t expired() const { return calls(kExpire); }
    static uint32_t explosion_left() { return u16(g_Explosions + kExplLeft); }
    static uint32_t explosion_top() { return u16(g_Explosions + kExplTop); }
};

// The six angles' speeds (the 270 bomb flipped, those between 90 and 270
// facing left, x nudged by 6/256 pixel), sound 233 on the first frame; any
// other angle leaves it hanging.
TEST_F(Thrown, BombSpeedByAngle) {
    struct Case {
        int16_t angle, sx, sy;
        uint8_t flags;  // bits 4 (left) and 3 (flipped)
    };
    const Case cases[] = {{0, 896, 0, 0x00},      {45, 320, -320, 0x00}, {90, 0, -896, 0x00}, {135, -320, -320, 0x10},
                          {180, -896, 0, 0x10},   {270, 0, 896, 0x08},   {30, 0, 0, 0x00},    {225, 0, 0, 0x10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const size_t songs_before = songs().size();
        uint8_t* obj = thrown(kRomThrownBombClass, c.angle);
        EXPECT_EQ(u32(obj + kObjX), static_cast<uint32_t>(kX * 256 + (c.angle == 0 ? 6 : -6)));
        EXPECT_EQ(py(obj), kY + 6);
        EXPECT_EQ(s16(obj + kThrownAngle), c.angle);
        frame(obj);
        EXPECT_EQ(state(obj), ThrownBomb_StateHeading_addr);
        EXPECT_EQ(songs().size(), songs_before + 2);
        EXPECT_EQ(songs().back(), play(233));
        frame(obj);
        EXPECT_EQ(state(obj), ThrownBomb_StateFly_addr);
        EXPECT_EQ(s16(obj + kObjSpeedX), c.sx);
        EXPECT_EQ(s16(obj + kObjSpeedY), c.sy);
        EXPECT_EQ(u8(obj + kObjSpriteFlags) & 0x18, c.flags);
        EXPECT_EQ(u32(obj + kObjScript) != 0, c.sx != 0 || c.sy != 0);
        const uint32_t x = u32(obj + kObjX), y = u32(obj + kObjY);
        frame(obj);
        EXPECT_EQ(u32(obj + kObjX), x + static_cast<uint32_t>(c.sx));
        EXPECT_EQ(u32(obj + kObjY), y + static_cast<uint32_t>(c.sy));
    }
}

// The map test uses the position before the frame's move: the bomb enters
// a solid block on one frame and explodes on the next, at the centre of
// box A, with the map shake ($133E36 for a vertical throw), its expiry and
// sound 56 after the explosion's.
TEST_F(Thrown, BombExplodesAFrameAfterEnteringABlock) {
    for (const auto& [angle, shake] : {std::pair<int16_t, uint32_t>{0, kRomShakeMap}, {270, kRomShakeUpright}}) {
        SCOPED_TRACE(angle);
        solid(4, 4);  // x 128-159, y 128-159
        uint8_t* obj = thrown(kRomThrownBombClass, angle, nullptr, angle == 0 ? 117 : 140, angle == 0 ? 140 : 117);
        et::set32(g_CamShake, 0);
        fx.clear();
        frame(obj);
        frame(obj);
        int entered = -1;
        for (int i = 0; i < 20 && expired() == 0; ++i) {
            frame(obj);
            if (entered < 0 && (px(obj) >= 128 && py(obj) >= 128)) entered = i;
            if (expired() != 0) {
                EXPECT_EQ(i, entered + 1);
            } else {
                EXPECT_EQ(u32(g_CamShake), 0u);
            }
        }
        ASSERT_EQ(expired(), 1u);
        EXPECT_EQ(u32(g_CamShake), shake);
        EXPECT_EQ(explosion_left(), static_cast<uint32_t>(px(obj) - 16));
        EXPECT_EQ(explosion_top(), static_cast<uint32_t>(py(obj) - 8 - 16));
        const std::vector<ft::Song> s = songs();
        EXPECT_EQ(std::vector<ft::Song>(s.end() - 4, s.end()),
                  (std::vector<ft::Song>{stop(56), play(56), stop(56), play(56)}));
        Explosion_ResetPool();
        et::set16(kFgBlocks + 2 * (kMapW * 4 + 4), 0);
    }
}

// With g_SolidMapIsBg the background map decides; a hanging bomb explodes
// only where its point is solid.
TEST_F(Thrown, BackgroundMapAndAHangingBomb) {
    solid(3, 3, kBgBlocks);
    uint8_t* obj = thrown(kRomThrownBombClass, 30);
    for (int i = 0; i < 4; ++i) frame(obj);
    EXPECT_EQ(expired(), 0u);
    et::set8(g_SolidMapIsBg, 1);
    frame(obj);
    EXPECT_EQ(expired(), 1u);
    EXPECT_EQ(u32(g_CamShake), kRomShakeMap);
}

// The bomb's map test asks for tile-hook class 1 alone: a block of class 3
// (which shares its bit) lets it hang on though every class has a hook; a
// block of class 1 runs its hook with the bomb and the bomb explodes.
TEST_F(Thrown, BombRunsOnlyClassOneHooks) {
    for (uint32_t k = 1; k < 8; ++k) et::set32(g_TileHooks + 4 * k, kBlockHook);
    const uint32_t block = kFgBlocks + 2 * (kMapW * 3 + 3);  // under the hanging bomb
    et::set16(block, 0x1800);
    uint8_t* obj = thrown(kRomThrownBombClass, 30);
    fx.clear();
    for (int i = 0; i < 4; ++i) frame(obj);
    EXPECT_EQ(calls(kBlockHook), 0u);
    EXPECT_EQ(expired(), 0u);
    et::set16(block, 0x0800);
    frame(obj);
    ASSERT_EQ(calls(kBlockHook), 1u);
    const std::vector<uint32_t> args = fx.calls_to(kBlockHook)[0].args;
    EXPECT_EQ(std::vector<uint32_t>(args.begin(), args.begin() + 3), (std::vector<uint32_t>{3, 3, zn::addr(obj)}));
    EXPECT_EQ(expired(), 1u);
}

// A touch hurts the body with (touched, bomb, code, power, x, y) and shakes
// with $133E14 ($133E36 for 90 and 270); the thrower's priority.
TEST_F(Thrown, BombTouchAndThrowerPriority) {
    uint8_t* touched = slot(4);
    zt::GameObject{.cls = kTouchedClass}.place(touched);
    for (const auto& [angle, shake] :
         {std::pair<int16_t, uint32_t>{0, kRomShakeHit}, {90, kRomShakeUpright}, {270, kRomShakeUpright}}) {
        uint8_t* obj = thrown(kRomThrownBombClass, angle);
        fx.clear();
        call_routine(class_routine(obj, kClassHit), obj, touched, int8_t{7}, int8_t{1}, int16_t{50}, int16_t{60});
        ASSERT_EQ(calls(kTouchedHurt), 1u);
        EXPECT_EQ(fx.calls_to(kTouchedHurt)[0].args, (std::vector<uint32_t>{zn::addr(touched), zn::addr(obj), 7, 1, 50, 60}));
        EXPECT_EQ(u32(g_CamShake), shake);
        EXPECT_EQ(expired(), 1u);
        EXPECT_EQ(songs().back(), play(56));
        Explosion_ResetPool();
    }

    uint8_t* thrower = slot(5);
    for (const auto& [flags, front] : {std::pair<uint8_t, bool>{4, true}, {0, false}}) {
        zt::GameObject{.cls = kTouchedClass, .sprite_flags = flags}.place(thrower);
        EXPECT_EQ((u8(thrown(kRomThrownBombClass, 0, thrower) + kObjSpriteFlags) & 4) != 0, front);
    }
    EXPECT_TRUE(u8(thrown(kRomThrownBombClass, 0) + kObjSpriteFlags) & 4);
}

// The thrown object drops 3, 9, 18, 30, 45, 63 pixels and, within 4 of 64,
// slides at 512 the way it faces; a fall that steps over the window keeps
// falling.  Its plain touch hurts with kind 8 and expires it quietly.
TEST_F(Thrown, ObjectDropsThenSlides) {
    for (const auto& [angle, speed] : {std::pair<int16_t, int16_t>{0, 512}, {180, -512}}) {
        SCOPED_TRACE(angle);
        uint8_t* obj = thrown(kRomThrownObjectClass, angle);
        const int32_t home = s16(obj + kObjStartY);
        fx.clear();
        frame(obj);
        EXPECT_EQ(songs().back(), play(233));
        ASSERT_EQ(calls(kShowFrame), 1u);
        EXPECT_EQ(fx.calls_to(kShowFrame)[0].args[1], 0u);
        std::vector<int32_t> depth;
        while (state(obj) == ThrownObject_StateDrop_addr && depth.size() < 10) {
            frame(obj);
            depth.push_back(py(obj) - home);
        }
        EXPECT_EQ(depth, (std::vector<int32_t>{3, 9, 18, 30, 45, 63}));
        EXPECT_EQ(state(obj), ThrownObject_StateSlide_addr);
        EXPECT_EQ(s16(obj + kObjSpeedX), speed);
        EXPECT_EQ(s16(obj + kObjSpeedY), 0);
        const uint32_t x = u32(obj + kObjX);
        frame(obj);
        EXPECT_EQ(u32(obj + kObjX), x + static_cast<uint32_t>(speed));
        EXPECT_EQ(py(obj) - home, 63);
    }

    uint8_t* obj = thrown(kRomThrownObjectClass, 0);
    et::set16(obj + kObjStartY, static_cast<uint32_t>(py(obj) - 10));  // falls past 60-68: 13, 19, 28, 40, 55, 73
    for (int i = 0; i < 10; ++i) frame(obj);
    EXPECT_EQ(state(obj), ThrownObject_StateDrop_addr);

    uint8_t* touched = slot(4);
    zt::GameObject{.cls = kTouchedClass}.place(touched);
    fx.clear();
    et::set32(g_CamShake, 0);
    const size_t songs_before = songs().size();
    call_routine(class_routine(obj, kClassHit), obj, touched, int8_t{11}, int8_t{2}, int16_t{50}, int16_t{60});
    ASSERT_EQ(calls(kTouchedHurt), 1u);
    EXPECT_EQ(fx.calls_to(kTouchedHurt)[0].args, (std::vector<uint32_t>{zn::addr(touched), zn::addr(obj), 8, 2, 50, 60}));
    EXPECT_EQ(expired(), 1u);
    EXPECT_EQ(songs().size(), songs_before);
    EXPECT_EQ(u32(g_CamShake), 0u);
    EXPECT_EQ(u32(g_Explosions + kExplTimer), 0u);
}

}  // namespace thrown_test
}  // namespace
