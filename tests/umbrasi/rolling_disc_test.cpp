// The rolling discs: the band table built from the background descriptor's
// list, the bands' speeds with the reversal sound, the lines each band
// shifts, the hurt box with its once-per-band cooldown (players 3 and 4 in
// their contexts), the lever reversal and the fixed-table report of a bad
// texture group.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/umbrasi/umbrasi_objects_data.h"
#include "game/umbrasi/umbrasi_objects_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"

namespace {
namespace rolling_disc_test {

using namespace umbrasi_objects;
using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;

inline constexpr uint32_t kPlayerClass = 0x240200;
inline constexpr uint32_t kHurt = fixture(0);
inline constexpr uint32_t kParentTick = fixture(1);
inline constexpr uint32_t kParentMove = fixture(2);
inline constexpr uint32_t kRoot = 0x240000;
inline constexpr uint32_t kPlacement = 0x260000;
inline constexpr uint32_t kBg = 0x250000;         // the background map descriptor
inline constexpr uint16_t kListOffset = 0x40;

struct Band {
    int16_t x = 0, y = 0, speed = 0, accel = 0;
    uint8_t group = 0;
    uint16_t no_scroll = 0;
};

// What a player's +38 got and the extra player whose context was in.
struct HurtCall {
    uint32_t player;
    std::vector<uint32_t> args;
    uint32_t context;
};
std::vector<HurtCall> hurts;
std::vector<std::vector<uint32_t>> parent_calls;

class RollingDisc : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        hurts.clear();
        parent_calls.clear();
        const auto parent = [](const zt::RoutineCall& c) {
            parent_calls.push_back(c.args);
            return 0u;
        };
        fx.add(kHurt, 6, [](const zt::RoutineCall& c) {
              hurts.push_back({c.args[0], c.args, u16(et::kSelector)});
              return 0u;
          })
            .add(kParentTick, 1, parent)
            .add(kParentMove, 2, parent);
        fx.install();
        zt::ClassRecord().slot(kClassTakeDamage, kHurt).place(kPlayerClass);
        zt::ClassRecord()
            .slot(kClassCreate, ObjBase_Create_addr)
            .slot(kClassUpdate, kParentTick)
            .slot(kClassMotion, kParentMove)
            .place(kRoot);
        zt::ClassRecord().parent(kRoot).place(kRomDiscClass);
        set16(g_VdpReg1, u16(g_VdpReg1) | 0x40);  // display on: transfers are queued
        set16(g_CameraX, 0);
        set16(g_CameraY, 0);
        set16(g_FgScrollX, 0);
        // Players out of the way, out of reach of every band.
        for (int n = 1; n <= 4; ++n) player(n, -2000, -2000);
    }
    void TearDown() override {
        opt_players = 2;
        EffectsTest::TearDown();
    }

    static uint8_t* player(int n, int16_t x, int16_t y, uint16_t state = 0x8000, uint16_t cooldown = 0) {
        return ek::standing_player(n, kPlayerClass, x, y, state, cooldown);
    }

    // The band list in the background descriptor, then the level start.
    static void build(const std::vector<Band>& bands) {
        std::vector<uint16_t> words(kBgBandListOffset / 2 + 1, 0);
        words[kBgBandListOffset / 2] = kListOffset;
        et::rom_put_words(kBg, words);
        std::vector<uint16_t> list = {static_cast<uint16_t>(bands.size())};
        for (const Band& b : bands)
            list.insert(list.end(), {0, static_cast<uint16_t>(b.x), static_cast<uint16_t>(b.y),
                                     static_cast<uint16_t>(b.speed), static_cast<uint16_t>(b.accel), b.group, 0,
                                     b.no_scroll});
        et::rom_put_words(kBg + kListOffset, list);
        zn::store32(g_LevelBgMap, kBg);
        set16(g_DiscHurtCooldown, 77);
        RollingDisc_BuildBands(0);
    }
    // One scroll-hook frame, the transfer queue emptied first as the frame
    // upload does.
    static void frame() {
        set16(g_DmaQueueCount, 0);
        RollingDisc_ScrollBands();
    }
    static uint8_t* band(uint32_t n) { return zn::load_ptr(g_DiscBands) + kBandBytes * n; }
    static uint16_t line_b(int line) { return u16(g_HScrollBuf + 4 * line + 2); }
    static uint16_t line_a(int line) { return u16(g_HScrollBuf + 4 * line); }
    size_t reversal_sounds() const {
        const std::vector<ft::Song> all = songs();
        return static_cast<size_t>(std::count(all.begin(), all.end(), ft::play(kReverseSound)));
    }
};

TEST_F(RollingDisc, BuildsTheBandTableFromTheBackgroundList) {
    build({{.x = 300, .y = 40, .speed = -96, .accel = 8, .group = 2, .no_scroll = 0},
           {.x = -5, .y = 500, .speed = 64, .accel = 0, .group = 1, .no_scroll = 1}});
    EXPECT_EQ(u16(g_DiscBandCount), 2u);
    EXPECT_EQ(u16(g_DiscHurtCooldown), 0u);
    const uint8_t* b = band(0);
    EXPECT_EQ(s16(b + kBandX), 300);
    EXPECT_EQ(s16(b + kBandY), 40);
    EXPECT_EQ(u32(b + kBandPos), 300u << 8);
    EXPECT_EQ(u32(b + kBandPosY), 40u << 8);
    EXPECT_EQ(s16(b + kBandSpeed), -96);
    EXPECT_EQ(s16(b + kBandLimit), 96);
    EXPECT_EQ(s16(b + kBandAccel), 8);
    EXPECT_EQ(u8(b + kBandGroup), 2u);
    EXPECT_EQ(u8(b + kBandScrolls), 1u);
    EXPECT_EQ(u32(band(1) + kBandPos), static_cast<uint32_t>(-5 * 256));
    EXPECT_EQ(s16(band(1) + kBandLimit), 64);
    EXPECT_EQ(u8(band(1) + kBandScrolls), 0u);
}

// +64 with -8 a frame: 0 after 8 frames (no sound), -8 after 9 (the sound),
// -64 after 16, held there; the position moves by the old speed.
TEST_F(RollingDisc, SpeedSwingsBetweenItsLimitsWithTheSoundAtTheZeroCrossing) {
    build({{.y = 2000, .speed = 64, .accel = -8}, {.y = 2000, .speed = 0, .accel = 8}});
    std::vector<int16_t> speeds;
    std::vector<size_t> sounds;
    int32_t expected_pos = 0;
    for (int f = 1; f <= 18; ++f) {
        expected_pos += s16(band(0) + kBandSpeed);
        frame();
        speeds.push_back(s16(band(0) + kBandSpeed));
        EXPECT_EQ(static_cast<int32_t>(u32(band(0) + kBandPos)), expected_pos) << f;
    }
    EXPECT_EQ(speeds[7], 0);
    EXPECT_EQ(speeds[8], -8);
    EXPECT_EQ(speeds[15], -64);
    EXPECT_EQ(speeds[17], -64);
    // The band starting at 0 has limit 0: its acceleration never moves it
    // (0 -> 8, held to 0), and never sounds.
    EXPECT_EQ(u32(band(1) + kBandPos), 0u);
    EXPECT_EQ(s16(band(1) + kBandSpeed), 0);
    EXPECT_EQ(reversal_sounds(), 1u);
    const std::vector<ft::Song> all = songs();
    const std::vector<ft::Song> pair = {ft::stop(kReverseSound), ft::play(kReverseSound)};
    EXPECT_NE(std::search(all.begin(), all.end(), pair.begin(), pair.end()), all.end());
}

// The lines a band shifts by its y on screen, and the shift added to the
// plane-B word of the base fill.
TEST_F(RollingDisc, ShiftsTheLinesOfItsBandOnScreen) {
    struct Case {
        int16_t y_rel;
        int first, count;
    };
    const Case cases[] = {{-127, 0, 1}, {-128, 0, 0}, {-1, 0, 127}, {0, 0, 128}, {96, 96, 128},
                          {97, 97, 127}, {100, 100, 124}, {223, 223, 1}, {224, 0, 0}};
    for (const Case& c : cases) {
        set16(g_CameraY, 1000);
        set16(g_FgScrollX, -10);  // base fill 10
        build({{.x = 600, .y = static_cast<int16_t>(1000 + c.y_rel), .speed = 0}});
        RollingDisc_ScrollBands();
        const uint16_t shifted = (10 + (600 & 511)) & 511;
        for (int line = 0; line < 224; ++line) {
            const bool in = line >= c.first && line < c.first + c.count;
            ASSERT_EQ(line_b(line), in ? shifted : 10) << c.y_rel << " line " << line;
            ASSERT_EQ(line_a(line), 10) << c.y_rel << " line " << line;
        }
    }
    // A band that does not scroll leaves its lines but reports nothing.
    set16(g_CameraY, 0);
    build({{.x = 600, .y = 0, .speed = 5, .group = 1, .no_scroll = 1}});
    set8(g_DiscBandReverse + 1, 0);
    RollingDisc_ScrollBands();
    EXPECT_EQ(line_b(0), 10u);
    EXPECT_EQ(u8(g_DiscBandReverse + 1), 0u);
    // A scrolling band reports its direction in its group's byte.
    for (const auto& [speed, reverse] : std::vector<std::pair<int16_t, uint8_t>>{{5, 1}, {-5, 0}, {0, 0}}) {
        build({{.x = 0, .y = 0, .speed = speed, .group = 2}});
        set8(g_DiscBandReverse + 2, 7);
        RollingDisc_ScrollBands();
        EXPECT_EQ(u8(g_DiscBandReverse + 2), reverse) << speed;
    }
}

TEST_F(RollingDisc, AnEmptyListOnlyFillsQueuesAndClearsTheDirtyFlags) {
    build({});
    set16(g_FgScrollX, 20);
    set8(g_FgScrollDirty, 1);
    set8(g_BgScrollDirty, 1);
    const uint16_t queued = u16(g_DmaQueueCount);
    RollingDisc_ScrollBands();
    for (int line = 0; line < 224; ++line) {
        ASSERT_EQ(line_a(line), (-20) & 511);
        ASSERT_EQ(line_b(line), (-20) & 511);
    }
    ASSERT_EQ(u16(g_DmaQueueCount), queued + 1u);
    const uint8_t* entry = g_DmaQueue + kDmaEntrySize * queued;
    EXPECT_EQ(u32(entry + kDmaSource) & 0xFFFFFF, zn::addr(g_HScrollBuf) & 0xFFFFFF);
    EXPECT_EQ(u16(entry + kDmaDest), 0xF400u);
    EXPECT_EQ(u16(entry + kDmaLength), 896u);
    EXPECT_EQ(u8(g_FgScrollDirty), 0u);
    EXPECT_EQ(u8(g_BgScrollDirty), 0u);
    EXPECT_TRUE(hurts.empty());
}

// The disc's box: camera x + ((band x + the reference line's plane-B word)
// & 511), +16 ... +112, and the band's y +16 ... +112.  Both players inside
// are hurt in one frame (kind 10 rolling right, 9 otherwise, damage 3).
TEST_F(RollingDisc, HurtsEveryPlayerInsideItsBoxThenCoolsDownOncePerBand) {
    set16(g_CameraX, 1000);
    set16(g_CameraY, 0);
    build({{.x = 100, .y = 0, .speed = 1}, {.x = 100, .y = 50, .speed = -1, .no_scroll = 1}});
    // Band 0 shifts its lines by 100 (position 100 << 8 +1 only after the
    // first frame's move, still 100 px): box x 1000 + 200 + 16 ... + 112.
    player(1, 1216 - 8, 100);  // box A right edge at the box's left
    player(2, 1312 + 8, 100);  // box A left edge at the box's right
    RollingDisc_ScrollBands();
    ASSERT_EQ(hurts.size(), 2u);
    EXPECT_EQ(hurts[0].player, zn::addr(g_Player1));
    EXPECT_EQ(hurts[1].player, zn::addr(g_Player2));
    EXPECT_EQ(hurts[0].args, (std::vector<uint32_t>{zn::addr(g_Player1), 0, 10, 3, 0, 0}));
    // The second band on screen in the same frame only lowered the cooldown.
    EXPECT_EQ(u16(g_DiscHurtCooldown), 219u);
    // Two bands on screen: 220 runs out in 110 frames.
    player(1, -2000, -2000);
    player(2, -2000, -2000);
    int frames = 0;
    while (u16(g_DiscHurtCooldown) != 0) {
        ASSERT_LT(++frames, 300);
        frame();
    }
    EXPECT_EQ(frames, 110);  // 219 left after the hurting frame, two a frame
}

// Just outside the box on each side, a hurt timer running, a player out of
// play: no hurt.  The box follows the band's own line shift.
TEST_F(RollingDisc, PlayersOutsideTheBoxOrNotHurtableAreSpared) {
    struct Case {
        const char* name;
        int16_t x, y;
        uint16_t state, cooldown;
        bool hurt;
    };
    // Band x 100 at rest: its lines shifted by 100, so the base is
    // (100 + 100) & 511 = 200 and the box x 216 ... 312, y 16 ... 112.
    const Case cases[] = {
        {"touching left", 216 - 8, 16, 0x8000, 0, true},
        {"one left", 216 - 9, 60, 0x8000, 0, false},
        {"touching right", 312 + 8, 60, 0x8000, 0, true},
        {"one right", 312 + 9, 60, 0x8000, 0, false},
        {"feet at the top", 260, 16, 0x8000, 0, true},
        {"above", 260, 15, 0x8000, 0, false},
        {"head at the bottom", 260, 112 + 32, 0x8000, 0, true},
        {"below", 260, 113 + 32, 0x8000, 0, false},
        {"hurt timer", 260, 60, 0x8000, 5, false},
        {"out of play", 260, 60, 0x4000, 0, false},
    };
    for (const Case& c : cases) {
        hurts.clear();
        build({{.x = 100, .y = 0, .speed = 0}});
        player(1, c.x, c.y, c.state, c.cooldown);
        RollingDisc_ScrollBands();
        EXPECT_EQ(hurts.size(), c.hurt ? 1u : 0u) << c.name;
        if (!hurts.empty()) { EXPECT_EQ(hurts[0].args[2], 9u) << c.name; }
        EXPECT_EQ(u16(g_DiscHurtCooldown), c.hurt ? 220u : 0u) << c.name;
    }
}

TEST_F(RollingDisc, PlayersThreeAndFourAreHurtInsideTheirContexts) {
    opt_players = 4;
    build({{.x = 100, .y = 0, .speed = 1}});
    player(3, 260, 60);
    player(4, 270, 60, 0x8000, 3);  // still recovering
    RollingDisc_ScrollBands();
    ASSERT_EQ(hurts.size(), 1u);
    EXPECT_EQ(hurts[0].player, zn::addr(zt::player_record(3)));
    EXPECT_EQ(hurts[0].context, 3u);
    EXPECT_EQ(u16(et::kSelector), 0u);
    player(4, 270, 60);
    set16(g_DiscHurtCooldown, 0);
    hurts.clear();
    opt_players = 3;  // player 4 not in the game
    RollingDisc_ScrollBands();
    ASSERT_EQ(hurts.size(), 1u);
    EXPECT_EQ(hurts[0].context, 3u);
}

// A lever at y reverses the bands with band y < y < band y + 128: their
// acceleration, or their speed when they have none.
TEST_F(RollingDisc, ReverseBandsTakesTheBandsStrictlyHoldingTheHeight) {
    for (const auto& [y, reversed] : std::vector<std::pair<int16_t, bool>>{
             {100, false}, {101, true}, {227, true}, {228, false}}) {
        build({{.y = 100, .speed = 64, .accel = -8}, {.y = 100, .speed = 32, .accel = 0}, {.y = 1000, .speed = 5}});
        RollingDisc_ReverseBands(y);
        EXPECT_EQ(s16(band(0) + kBandAccel), reversed ? 8 : -8) << y;
        EXPECT_EQ(s16(band(0) + kBandSpeed), 64) << y;
        EXPECT_EQ(s16(band(1) + kBandSpeed), reversed ? -32 : 32) << y;
        EXPECT_EQ(s16(band(2) + kBandSpeed), 5) << y;
    }
}

// The group byte indexes the four bytes of g_DiscBandReverse; more would
// write into the stage's lever timer.
TEST_F(RollingDisc, ATextureGroupPastTheTableIsAFixedTableReport) {
    build({{.y = 2000, .group = 4}, {.y = 0, .group = 4}});
    EXPECT_EXIT(RollingDisc_ScrollBands(), testing::ExitedWithCode(5),
                "RollingDisc_ScrollBands: band 1 names texture group 4 of the 4 in g_DiscBandReverse");
}

// The create records the object and its fields; the per-frame and move
// routines forward to the parent's.
TEST_F(RollingDisc, CreateRecordsItselfAndForwardsToItsParent) {
    zt::object_table(8);
    build({{.y = 0}});
    for (const auto& [width, stored] : std::vector<std::pair<int16_t, int16_t>>{{0, 512}, {-300, -300}}) {
        et::rom_put_words(kPlacement, {0, 7, 9, static_cast<uint16_t>(width), 0, 0, 0, 0});
        uint8_t* disc = zt::object_slot(3);
        set32(disc + kObjClass, kRomDiscClass);
        RollingDisc_Init(disc, 40 << 8, 60 << 8, zn::host(kPlacement));
        EXPECT_EQ(u32(g_RollingDiscs), zn::addr(disc));
        EXPECT_EQ(u16(disc + kObjKind) & 0x1083u, 0x1082u);
        EXPECT_EQ(s16(disc + kObjStartX), 7);
        EXPECT_EQ(s16(disc + kObjStartY), 9);
        EXPECT_EQ(s16(disc + kDiscWidth), stored);
        EXPECT_EQ(s16(disc + kDiscWidthAbs), std::abs(stored));
        EXPECT_EQ(u8(disc + kObjAttackB), 10u);
        EXPECT_EQ(s16(disc + kObjHealth), 2);
        EXPECT_EQ(u32(disc + kDiscBands), u32(g_DiscBands));
        EXPECT_EQ(u32(disc + kObjStateRoutine), RollingDisc_StateIdle_addr);
        EXPECT_EQ(u32(disc + kObjNormalRoutine), RollingDisc_StateIdle_addr);
        RollingDisc_Tick(disc);
        RollingDisc_Move(disc, 2);
        EXPECT_EQ(parent_calls, (std::vector<std::vector<uint32_t>>{{zn::addr(disc)}, {zn::addr(disc), 2}}));
        parent_calls.clear();
    }
}

}  // namespace rolling_disc_test
}  // namespace
