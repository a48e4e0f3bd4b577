// The Thornwild water on synthetic memory: the surface line's strict edge,
// splashes (their start, life and frames), the water hurt and its pause,
// the frame hooks' counting in both step modes, and B1's jungle palette.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/thornwild/thornwild_water_data.h"
#include "game/thornwild/thornwild_water_routines.h"
#include "extensions/widescreen.h"
#include "game/engine/level_objects_data.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "game/kit/scopes.h"
#include "runner/options/options.h"
#include "tests/support/player_kit.h"
#include "tests/support/sprite_art.h"

namespace {
namespace thornwild_water_test {

using namespace thornwild;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kHurt = et::fixture(1);
constexpr uint32_t kPlayerClass = 0x200000;
constexpr int16_t kSurface = 300, kSplashLine = 296;

class ThornwildWater : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        hurt_contexts.clear();
        fx.add(kHurt, 6, [](const zt::RoutineCall&) {
            hurt_contexts.push_back(kit::p34_active_player());
            return 0u;
        });
        fx.install();
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        zt::FrameTable art(24);
        for (int f = 0; f < 9; ++f) art.frame({.pieces = {{.size = 0x5}}});
        art.place(kRomSplashDef);
        et::set16(g_VramTileCursor, 0x300);
        ThornwildWater_Init(1, kSurface, kSplashLine);
    }

    // Player 1 (or 2) in play at y (24.8) with a vertical speed.
    static void put_player(uint8_t* player, int32_t y, int16_t vy) {
        zt::GameObject{.cls = kPlayerClass, .state = 0x8000, .x = 120, .y = 0, .speed_y = vy, .health = 10}.place(player);
        zn::store32(player + kObjY, static_cast<uint32_t>(y));
        zn::store16(player + kObjHitCooldown, 0);
    }
    static uint8_t* splash() { return zn::load_ptr(g_WaterSplashSpr); }
    size_t hurts() const { return fx.calls_to(kHurt).size(); }
    void TearDown() override {
        opt_players = 2;
        EffectsTest::TearDown();
    }
    static inline std::vector<uint16_t> hurt_contexts;  // the extra player in context at each hurt
};

TEST_F(ThornwildWater, InitPointsAtTheSplashDefinition) {
    EXPECT_EQ(u32(g_WaterSplashSpr), g_SpriteDefs.address + 20 * (u16(g_SpriteDefCount) - 1));
    EXPECT_EQ(s16(g_WaterSurfaceY), kSurface);
    EXPECT_EQ(s16(g_WaterSplashY), kSplashLine);
    EXPECT_EQ(u8(g_WaterHurts), 1u);
}

// The surface is a strict edge; under water a still player is hurt but
// throws no splash, a moving one both; the hurt's arguments.
TEST_F(ThornwildWater, SurfaceEdgeSplashAndHurt) {
    struct Case {
        int32_t y;
        int16_t vy;
        bool splash, hurt;
    };
    const Case cases[] = {{kSurface * 256, 300, false, false},
                          {kSurface * 256 + 1, 0, false, true},
                          {kSurface * 256 + 1, 300, true, true},
                          {kSurface * 256 + 1, -300, true, true},
                          {kSurface * 256 - 256, 300, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        zn::store16(g_P1SplashTimer, 0);
        put_player(g_Player1, c.y, c.vy);
        const size_t before = hurts();
        ThornwildWater_DrawHook();
        EXPECT_EQ(u16(g_P1SplashTimer), c.splash ? 35u : 0u);
        EXPECT_EQ(hurts() - before, c.hurt ? 1u : 0u);
        EXPECT_EQ(s16(g_Player1 + kObjHitCooldown), c.hurt ? kWaterHurtPause : 0);
        if (c.splash) {
            EXPECT_EQ(s16(g_P1SplashX), 120);
            EXPECT_EQ(s16(g_P1SplashY), kSplashLine);
            EXPECT_EQ(u8(splash() + 1), 8u);  // frame 35 >> 2
        }
    }
    const zt::RoutineCall call = fx.calls_to(kHurt).back();
    const uint32_t p1 = zn::addr(g_Player1);  // the variable's short-address spelling, $FFFFxxxx
    EXPECT_EQ(call.args, (std::vector<uint32_t>{p1, p1, 7, 4, 0xFFFFFFFF, 0xFFFFFFFF}));
}

// A player who keeps moving under water: 36 frames of splash with frames
// 8 down to 0, a new one the frame after; hurt again only once its hurt
// timer is back at 0 or below.
TEST_F(ThornwildWater, SplashLifeAndHurtPause) {
    put_player(g_Player1, kSurface * 256 + 512, 200);
    std::vector<uint32_t> frames;
    std::vector<int> starts;
    for (int f = 0; f < 40; ++f) {
        if (u16(g_P1SplashTimer) == 0) starts.push_back(f);
        ThornwildWater_DrawHook();
        frames.push_back(u8(splash() + 1));
    }
    EXPECT_EQ(starts, (std::vector<int>{0, 36}));
    EXPECT_EQ(frames[0], 8u);
    EXPECT_EQ(frames[35], 0u);
    EXPECT_EQ(frames[36], 8u);
    EXPECT_EQ(hurts(), 1u);  // the hurt timer stays at 5 here
    zn::store16(g_Player1 + kObjHitCooldown, 1);
    ThornwildWater_DrawHook();
    EXPECT_EQ(hurts(), 1u);
    zn::store16(g_Player1 + kObjHitCooldown, 0xFFFF);
    ThornwildWater_DrawHook();
    EXPECT_EQ(hurts(), 2u);
    // Without g_WaterHurts, or with no health left, no hurt.
    zn::store16(g_Player1 + kObjHitCooldown, 0);
    zn::store16(g_Player1 + kObjHealth, 0);
    ThornwildWater_DrawHook();
    EXPECT_EQ(hurts(), 2u);
}

// The frame count moves by 1 (by 2 in two-player step mode); the sound
// driver's player parameters are refreshed unless the count's low five
// bits are 0.
TEST_F(ThornwildWater, FrameHookCountsAndSkipsTheParamsOnMultiplesOf32) {
    for (const bool two_step : {false, true}) {
        SCOPED_TRACE(two_step);
        zn::store32(g_FrameCounter, 28);
        std::vector<uint32_t> counts, refreshed;
        for (int f = 0; f < 4; ++f) {
            zn::store8(g_TwoPlayerStep, two_step ? 1 : 0);
            const size_t log = zt::sound_driver_log().size();
            ThornwildC1_FrameHook();
            counts.push_back(u32(g_FrameCounter));
            refreshed.push_back(zt::sound_driver_log().size() != log ? 1 : 0);
        }
        if (two_step) {
            EXPECT_EQ(counts, (std::vector<uint32_t>{30, 32, 34, 36}));
            EXPECT_EQ(refreshed, (std::vector<uint32_t>{1, 0, 1, 1}));
        } else {
            EXPECT_EQ(counts, (std::vector<uint32_t>{29, 30, 31, 32}));
            EXPECT_EQ(refreshed, (std::vector<uint32_t>{1, 1, 1, 0}));
        }
    }
}

// Players 3 and 4 under water are hurt inside their own context, and
// throw no splashes; one above the surface is not hurt.
TEST_F(ThornwildWater, ExtraPlayersAreHurtInTheirContext) {
    opt_players = 4;
    put_player(g_Player1, kSurface * 256 - 256, 0);
    uint8_t* p3 = zt::place_player(3, {.object = {.cls = kPlayerClass, .state = 0x8000, .x = 50, .y = kSurface + 4,
                                                  .speed_y = 300, .health = 10}});
    uint8_t* p4 = zt::place_player(4, {.object = {.cls = kPlayerClass, .state = 0x8000, .x = 60, .y = kSurface - 4,
                                                  .speed_y = 300, .health = 10}});
    ThornwildWater_DrawHook();
    ASSERT_EQ(hurts(), 1u);
    EXPECT_EQ(fx.calls_to(kHurt)[0].args[0], zn::addr(p3));
    EXPECT_EQ(hurt_contexts, (std::vector<uint16_t>{3}));
    EXPECT_EQ(s16(p3 + kObjHitCooldown), kWaterHurtPause);
    EXPECT_EQ(s16(p4 + kObjHitCooldown), 0);
    EXPECT_EQ(u16(g_P1SplashTimer), 0u);
    EXPECT_EQ(u16(g_P2SplashTimer), 0u);
    EXPECT_EQ(kit::p34_active_player(), 0u);
}

class JunglePalette : public ThornwildWater {
protected:
    static constexpr uint32_t kBgMap = 0x230000, kBlock = kBgMap + 0x40;
    // A background descriptor whose block holds one record with the
    // phases' durations in seconds.
    static void put_jungle(uint16_t count, std::vector<uint16_t> seconds) {
        et::rom_put_words(kBgMap + kBgMapBlockOffset, {0x40});
        std::vector<uint16_t> block = {count, 0, 0, 0};
        block.insert(block.end(), seconds.begin(), seconds.end());
        et::rom_put_words(kBlock, block);
        zn::store32(g_LevelBgMap, kBgMap);
    }
    static std::vector<uint32_t> colours() {
        std::vector<uint32_t> out;
        for (int c = 2; c <= 5; ++c) out.push_back(u16(g_PalBase + 64 + 2 * c));
        return out;
    }
};

TEST_F(JunglePalette, PhasesFollowTheirDurations) {
    put_jungle(1, {1, 2, 1, 1, 1});
    JunglePal_Init();
    EXPECT_EQ(u32(g_JunglePalScript), kBlock + 2);
    JunglePal_Step();
    EXPECT_EQ(s16(g_JunglePalPhase), 1);
    EXPECT_EQ(colours(), (std::vector<uint32_t>{0x200, 0x400, 0x600, 0x802}));
    EXPECT_EQ(s16(g_JunglePalTimer), 59);
    EXPECT_EQ(u8(g_PalBaseDirty), 1u);
    std::vector<int> changes;  // frames at which the phase moved
    for (int f = 1; f < 400; ++f) {
        const int16_t phase = s16(g_JunglePalPhase);
        if (f == 100) zn::store8(g_PalFadeActive, 1);
        JunglePal_Step();
        if (s16(g_JunglePalPhase) != phase) changes.push_back(f);
    }
    // Phase 2 at 60, phase 3 (2 s) at 180, then 240, 300, and phase 6 at 360.
    EXPECT_EQ(changes, (std::vector<int>{60, 180, 240, 300, 360}));
    EXPECT_EQ(colours(), (std::vector<uint32_t>{0x404, 0x426, 0x608, 0x82A}));
    EXPECT_EQ(u8(g_PalBaseDirty), 0u);  // a fade was running
    EXPECT_EQ(s16(g_JunglePalTimer), -1 - 39);  // 0 x 60 - 1, then 39 frames
}

// A block of another count: no record; the phase and timer are kept.
TEST_F(JunglePalette, NoRecordWithAnotherCount) {
    put_jungle(2, {1, 1, 1, 1, 1});
    zn::store16(g_JunglePalPhase, 3);
    zn::store32(g_JunglePalScript, 0x1234);
    JunglePal_Init();
    EXPECT_EQ(u32(g_JunglePalScript), 0u);
    EXPECT_EQ(s16(g_JunglePalPhase), 3);
}

// The spawn test: phase 0 is the spawn window alone; later an object
// waits for its phase, and never appears inside the view, which the
// gameplay margin widens on both sides (the real 16:9 view and without).
TEST_F(JunglePalette, SpawnTestGatesByPhaseAndView) {
    constexpr uint32_t kRecord = 0xFF9000, kPlacement = 0x240000;
    constexpr int16_t kCamX = 1000, kCamY = 500;
    et::set16(g_CameraX, kCamX);
    et::set16(g_CameraY, kCamY);
    et::set16(g_SpawnWinLeft, static_cast<uint16_t>(-200));
    et::set16(g_SpawnWinRight, 600);
    et::set16(g_SpawnWinTop, static_cast<uint16_t>(-100));
    et::set16(g_SpawnWinBottom, 300);
    const auto test = [&](int16_t phase, int16_t threshold, int x, int y) {
        et::set16(g_JunglePalPhase, static_cast<uint16_t>(phase));
        et::rom_put_words(kPlacement + kPlacementPhase, {static_cast<uint16_t>(threshold)});
        et::set16(kRecord + kSpawnX, static_cast<uint16_t>(x));
        et::set16(kRecord + kSpawnY, static_cast<uint16_t>(y));
        et::set32(kRecord + kSpawnPlacement, kPlacement);
        return JunglePal_SpawnTest(zn::host(kRecord), zn::host(kRecord));
    };
    for (const char* margin : {"", "40"}) {
        SCOPED_TRACE(margin);
        std::optional<ek::WideView> wide;
        if (*margin) wide.emplace(margin);
        const int m = ws_gameplay_margin();
        if (*margin) {
            EXPECT_GT(m, 0);
        }
        // Phase 0: exactly the spawn window, in the view or not.
        EXPECT_EQ(test(0, 5, kCamX + 100, kCamY + 100), 1u);
        EXPECT_EQ(test(0, 5, kCamX + 601, kCamY + 100), 0u);
        // A threshold at or above the phase refuses.
        EXPECT_EQ(test(2, 2, kCamX + m + 321, kCamY + 100), 0u);
        EXPECT_EQ(test(2, 3, kCamX + m + 321, kCamY + 100), 0u);
        // Inside the view (edges included) refuses; one pixel out may spawn.
        EXPECT_EQ(test(2, 1, kCamX + m + 320, kCamY + 100), 0u);
        EXPECT_EQ(test(2, 1, kCamX + m + 321, kCamY + 100), 1u);
        EXPECT_EQ(test(2, 1, kCamX - m, kCamY + 100), 0u);
        EXPECT_EQ(test(2, 1, kCamX - m - 1, kCamY + 100), 1u);
        EXPECT_EQ(test(2, 1, kCamX + 100, kCamY + 201), 1u);
        EXPECT_EQ(test(2, 1, kCamX + 100, kCamY - 1), 1u);
        // Out of the view but also out of the spawn window.
        EXPECT_EQ(test(2, 1, kCamX + 601, kCamY + 100), 0u);
    }
}

}  // namespace thornwild_water_test
}  // namespace
