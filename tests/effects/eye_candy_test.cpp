// The eye-candy pool: registering and forgetting a pool, the update's
// window and motion, the animation scripts, the leave routine, and the
// particle without a timer or without a draw node.
#include <gtest/gtest.h>

#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "tests/effects/effects_fixture.h"

namespace {

using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kCandyClassRecord = 0x240000;
constexpr uint32_t kPool = 0xFF8000;
constexpr uint16_t kStride = 72;
constexpr uint32_t kLoopScript = 0x241000;
constexpr uint32_t kOnceScript = 0x241100;

class EyeCandy : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        zt::ClassRecord()
            .slot(kCandyClassCreate, ICandy_Create_addr)
            .slot(kCandyClassUpdate, ICandy_Update_addr)
            .slot(kCandyClassDraw, ICandy_Draw_addr)
            .slot(kCandyClassLeave, ICandy_Remove_addr)
            .place(kCandyClassRecord);
        zt::AnimScript{.flags = 0, .step = 2, .entries = {frame(10), frame(11), frame(12)}}.place(kLoopScript);
        zt::AnimScript{.flags = 2, .step = 2, .entries = {frame(10), frame(11), frame(12)}}.place(kOnceScript);
        et::set16(g_DeactWinLeft, static_cast<uint16_t>(-64));
        et::set16(g_DeactWinRight, 384);
        et::set16(g_DeactWinTop, static_cast<uint16_t>(-64));
        et::set16(g_DeactWinBottom, 288);
        ICandy_InitPool(zn::host(kPool), kStride, 4);
    }
    static zt::AnimEntry frame(uint8_t n) { return zt::AnimEntry::frame(n); }
    // A particle of the base class at (x, y) pixels.
    static uint8_t* spawn(int32_t x, int32_t y) {
        return ICandy_Spawn(0, zn::host(kCandyClassRecord), x * 256, y * 256);
    }
    static int32_t px(const uint8_t* e) { return static_cast<int32_t>(u32(e + kCandyX)) >> 8; }
    static bool in_use(const uint8_t* e) { return u16(e + kCandyPoolWord) & kCandyInUse; }
    static int nodes_in_use() {
        int n = 0;
        for (uint32_t i = 0; i < kDrawNodeCount; ++i) n += (u16(g_DrawNodes + kDrawNodeBytes * i + kDrawFlags) & kDrawInUse) != 0;
        return n;
    }
};

// A count without a pool, or a pool without a count, leaves no pool; a
// pool clears every element's pool word and hands them out in order.
TEST_F(EyeCandy, APoolNeedsBothAnAddressAndACount) {
    for (const auto& [pool, count] : {std::pair<uint8_t*, uint16_t>{nullptr, 3}, {zn::host(kPool), 0}}) {
        ICandy_InitPool(zn::host(kPool), kStride, 4);
        ICandy_InitPool(pool, kStride, count);
        EXPECT_EQ(u32(g_ICandyPool), 0u);
        EXPECT_EQ(u16(g_ICandyCount), 0u);
        EXPECT_EQ(u16(g_ICandyStride), 0u);
        EXPECT_EQ(spawn(100, 100), nullptr);
    }
    for (uint32_t i = 0; i < 3; ++i) et::set16(kPool + i * kStride + kCandyPoolWord, 0xFFFF);
    ICandy_InitPool(zn::host(kPool), kStride, 3);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(u16(kPool + i * kStride + kCandyPoolWord), 0u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(ICandy_Alloc(), zn::host(kPool + i * kStride));
    EXPECT_EQ(ICandy_Alloc(), nullptr);
    ICandy_Release(zn::host(kPool + kStride));
    EXPECT_EQ(ICandy_Alloc(), zn::host(kPool + kStride));
}

// On the window's right edge the particle is updated; one pixel further
// out its leave routine holds and removes its timer, frees its draw node
// and releases the element.
TEST_F(EyeCandy, TheWindowEdgeIsInsideAndOnePixelOutTheParticleLeaves) {
    uint8_t* inside = spawn(384, 100);
    uint8_t* outside = spawn(385, 100);
    ASSERT_NE(outside, nullptr);
    for (uint8_t* e : {inside, outside}) {
        ICandy_SetAnim(e, zn::host(kLoopScript));
        et::set16(e + kCandySpeedY, 0x100);
    }
    uint8_t* timer = zn::load_ptr(outside + kCandyTimer);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(nodes_in_use(), 2);
    run_timers(2);  // the timers start, then the first update
    EXPECT_TRUE(in_use(inside));
    EXPECT_EQ(u32(inside + kCandyY), 101u * 256);
    EXPECT_FALSE(in_use(outside));
    EXPECT_EQ(u32(outside + kCandyY), 100u * 256);
    EXPECT_EQ(u32(outside + kCandyTimer), 0u);
    EXPECT_EQ(et::s16(timer + kTimerState), kTimerFree);  // left the list at the end of the pass
    EXPECT_EQ(u16(outside + kCandyDrawNode), 0xFFFFu);
    EXPECT_EQ(nodes_in_use(), 1);
}

// A looping script wraps to entry 0; a one-shot script clears its script
// word on the tick it would wrap, keeping its last frame, and the particle
// leaves on its next update.  With the two-player step both move on twice
// as fast.
TEST_F(EyeCandy, ScriptsLoopOrEndTheParticleOneUpdateAfterTheirLastEntry) {
    for (const bool two_step : {false, true}) {
        SCOPED_TRACE(two_step);
        ICandy_InitPool(zn::host(kPool), kStride, 4);
        Timer_InitAll();
        Draw_InitList();
        et::set8(g_TwoPlayerStep, two_step);
        uint8_t* loop = spawn(100, 100);
        uint8_t* once = spawn(120, 100);
        ICandy_SetAnim(loop, zn::host(kLoopScript));
        ICandy_SetAnim(once, zn::host(kOnceScript));
        EXPECT_EQ(u8(once + kCandySprFrame), 10u);
        const int per_entry = two_step ? 1 : 2;
        run_timers();  // the timers start
        std::vector<uint32_t> frames;
        for (int i = 0; i < 3 * per_entry; ++i) {
            run_timers();
            frames.push_back(u8(loop + kCandySprFrame));
        }
        const std::vector<uint32_t> expected =
            two_step ? std::vector<uint32_t>{11, 12, 10} : std::vector<uint32_t>{10, 11, 11, 12, 12, 10};
        EXPECT_EQ(frames, expected);
        EXPECT_EQ(u32(loop + kCandyScript), kLoopScript);
        EXPECT_EQ(u32(once + kCandyScript), 0u);
        EXPECT_EQ(u8(once + kCandySprFrame), 12u);
        EXPECT_TRUE(in_use(once));
        run_timers();
        EXPECT_FALSE(in_use(once));
        EXPECT_TRUE(in_use(loop));
    }
}

// Without a script the particle moves once (twice with the two-player
// step, speeds growing by the accelerations) and its first update ends it.
TEST_F(EyeCandy, AParticleWithoutAScriptMovesOnceAndLeaves) {
    for (const bool two_step : {false, true}) {
        SCOPED_TRACE(two_step);
        ICandy_InitPool(zn::host(kPool), kStride, 4);
        et::set8(g_TwoPlayerStep, two_step);
        uint8_t* e = spawn(100, 100);
        et::set16(e + kCandySpeedX, 0x100);
        et::set16(e + kCandyAccelX, 0x80);
        run_timers(2);
        EXPECT_EQ(u32(e + kCandyX), two_step ? 100u * 256 + 0x100 + 0x180 : 101u * 256);
        EXPECT_EQ(u16(e + kCandySpeedX), two_step ? 0x200u : 0x180u);
        EXPECT_FALSE(in_use(e));
    }
}

// Without a free timer the particle is created and drawn but never
// updated; with the draw list full it runs undrawn and its leaving frees
// no node.
TEST_F(EyeCandy, ParticlesWithoutATimerOrADrawNode) {
    use_up_timers();
    uint8_t* still = spawn(100, 100);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(u32(still + kCandyTimer), 0u);
    EXPECT_FALSE(u16(still + kCandyDrawNode) & 0x8000);
    run_timers(3);
    EXPECT_TRUE(in_use(still));
    EXPECT_EQ(u32(still + kCandyX), 100u * 256);

    Timer_InitAll();
    Draw_InitList();
    zn::RoutineCell nothing = cell(ObjBase_EmptyA_addr);
    while (Draw_AddNode(&nothing, nullptr, 0, 0, 0, 0) >= 0) {
    }
    uint8_t* undrawn = spawn(100, 100);
    ASSERT_NE(undrawn, nullptr);
    EXPECT_EQ(u16(undrawn + kCandyDrawNode), 0xFFFFu);
    run_timers(2);
    EXPECT_FALSE(in_use(undrawn));
    EXPECT_EQ(nodes_in_use(), 30);
}

// A loaded sprite definition gives the particle its frame table, tiles and
// palette bits (the other flag bits kept).
TEST_F(EyeCandy, ASpriteDefinitionGivesTableTilesAndPalette) {
    uint8_t* def = g_SpriteDefs + kSpriteDefBytes * 2;
    et::set8(def, 0x03);
    et::set32(def + 2, 0x123456);
    et::set16(def + 6, 0x300);
    et::set16(def + 8, 12);
    uint8_t* e = spawn(0, 0);
    et::set8(e + kCandySprFlags, 0x24);
    ICandy_SetSprDef(e, 2);
    EXPECT_EQ(u8(e + kCandySprFlags), 0x27u);
    EXPECT_EQ(u32(e + kCandySprTable), 0x123456u);
    EXPECT_EQ(u16(e + kCandySprTile), 0x300u);
    EXPECT_EQ(u16(e + kCandySprite + 8), 12u);
}

}  // namespace
