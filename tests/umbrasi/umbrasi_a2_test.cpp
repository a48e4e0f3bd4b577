// Umbrasi A2's per-frame work on game memory: the palette timers under one
// and two steps a frame, the rotating window and its tables, the count
// display's final step with its burst of debris, the players' shadows up
// to players 3 and 4, and the particle pass.
#include <gtest/gtest.h>

#include "extensions/players34.h"
#include "game/enemies/debris_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/stage_calls.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "runner/options/options.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/game_objects.h"

namespace {

using namespace umbrasi;
using et::s16;
using et::u16;
using et::u32;

constexpr uint32_t kSpawn = 0x3F0000, kExpire = 0x3F0010, kBurstClass = 0x25F100;

uint16_t colour(uint32_t n) { return static_cast<uint16_t>(u16(g_PalBase + 2 * n)); }
uint8_t* scene_sprite_frame() { return kit::scene_sprite(0) + kRecFrame; }

class UmbrasiA2 : public wk::StageRunner {
protected:
    void SetUp() override {
        StageRunner::SetUp();
        spawns.clear();
        expired.clear();
        fx.add(kSpawn, 5, [this](const zt::RoutineCall& c) {
            spawns.push_back({c.args[0], c.args[1] & 0xFFFFFF, c.args[2], c.args[3], c.args[4]});
            return spawned;
        });
        fx.add(kExpire, 1, [this](const zt::RoutineCall& c) {
            expired.push_back(c.args[0] & 0xFFFFFF);
            return 0u;
        });
        use_routines({fx.module()});
        // Distinct colours in every table the effects read.
        std::vector<uint16_t> words;
        for (uint16_t n = 0; n < 22; ++n) words.push_back(static_cast<uint16_t>(0x500 + n));
        et::rom_put_words(kRomA2Colour10, words);
        for (uint32_t t = 0; t < 5; ++t) {
            words.clear();
            for (uint16_t n = 0; n < 11; ++n) words.push_back(static_cast<uint16_t>(0x100 * (t + 1) + n));
            et::rom_put_words(kRomA2Rotations[t], words);
        }
        UmbrasiA2_InitSceneVars();
    }

    // Frames of the palette effects; for each, which of the three fired.
    struct Fired {
        bool blink, cycle, rotation;
    };
    std::vector<Fired> palette_frames(int n) {
        std::vector<Fired> seen;
        for (int i = 0; i < n; ++i) {
            const uint16_t blink = static_cast<uint16_t>(u16(g_SceneVar3B3C));
            const uint16_t index = static_cast<uint16_t>(u16(g_SceneVar3B3E));
            zn::store16(g_PalBase + 2 * kRotationColour, 0xFFFF);
            UmbrasiA2_CyclePalette();
            seen.push_back({u16(g_SceneVar3B3C) != blink, u16(g_SceneVar3B3E) != index,
                            colour(kRotationColour) != 0xFFFF});
        }
        return seen;
    }

    zt::FixtureRoutines fx;
    std::vector<std::array<uint32_t, 5>> spawns;
    std::vector<uint32_t> expired;
    uint32_t spawned = 0;
};

// Each timer falls by the frame's steps and fires at 0 or below: with one
// step the blink every 4 frames, colour 10 every 6, the rotation every 2;
// with two steps twice as often.
TEST_F(UmbrasiA2, PaletteTimersFallByTheFrameSteps) {
    for (uint8_t two : {0, 1}) {
        SCOPED_TRACE(int{two});
        UmbrasiA2_InitSceneVars();
        zn::store8(g_TwoPlayerStep, two);
        const std::vector<Fired> seen = palette_frames(12);
        for (int f = 0; f < 12; ++f) {
            const int k = (f + 1) * (two ? 2 : 1);  // the steps counted after frame f
            EXPECT_EQ(seen[f].blink, k % 4 == 0) << f;
            EXPECT_EQ(seen[f].cycle, k % 6 == 0) << f;
            EXPECT_EQ(seen[f].rotation, k % 2 == 0) << f;
        }
        EXPECT_EQ(colour(kCycleColour), 0x500u + u16(g_SceneVar3B3E));
    }
    // A timer already below 0 (a period of 1 with two steps) fires too.
    UmbrasiA2_InitSceneVars();
    zn::store16(g_SceneVar3B38, 1);
    zn::store16(g_SceneVar3B36, 1);
    zn::store8(g_TwoPlayerStep, 1);
    const std::vector<Fired> seen = palette_frames(3);
    EXPECT_TRUE(seen[0].cycle && seen[1].cycle && seen[2].cycle);
    EXPECT_EQ(u16(g_SceneVar3B3E), 3u);
    // The blink alternates its two colour pairs.
    EXPECT_TRUE(colour(kBlinkColourA) == kBlinkOnA || colour(kBlinkColourA) == kBlinkOff);
    EXPECT_EQ(colour(kBlinkColourB), colour(kBlinkColourA) == kBlinkOnA ? kBlinkOnB : kBlinkOff);
}

// The window's offset forward, backward and held; the table by the bombs
// destroyed.
TEST_F(UmbrasiA2, RotationStepsWrapsHoldsAndPicksItsTable) {
    const auto offsets = [](uint16_t on, uint16_t forward) {
        UmbrasiA2_InitSceneVars();
        zn::store16(g_SceneVar3B04, on);
        zn::store16(g_SceneVar3B0A, forward);
        std::vector<uint32_t> seen;
        for (int f = 0; f < 14; ++f) {
            UmbrasiA2_CyclePalette();
            if (f % 2 == 1) seen.push_back(u16(g_SceneVar3B3A));
            // The window is copied at each firing, from the offset's word on.
            if (f % 2 == 1) { EXPECT_EQ(colour(kRotationColour + 5), 0x100u + u16(g_SceneVar3B3A) + 5); }
        }
        return seen;
    };
    EXPECT_EQ(offsets(1, 1), (std::vector<uint32_t>{1, 2, 3, 4, 5, 0, 1}));
    EXPECT_EQ(offsets(1, 0), (std::vector<uint32_t>{5, 4, 3, 2, 1, 0, 5}));
    EXPECT_EQ(offsets(0, 1), (std::vector<uint32_t>(7, 0)));

    const uint32_t table_of[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4, 4};
    for (uint16_t count = 0; count < 12; ++count) {
        UmbrasiA2_InitSceneVars();
        zn::store16(g_SceneVar3B0C, count);
        UmbrasiA2_CyclePalette();
        UmbrasiA2_CyclePalette();
        EXPECT_EQ(colour(kRotationColour), 0x100u * (table_of[count] + 1)) << count;
    }
}

// The twelfth bomb: a plain object at (256, 256) broken into the hurting
// debris script, the final colours, and colour 10 and the tile animation
// stopped while the blink goes on.
TEST_F(UmbrasiA2, CountDoneBurstsSetsTheColoursAndStopsTheCycle) {
    et::start_sound_driver();  // the burst's sound
    wk::root_class_record().slot(kClassSpawn, kSpawn).place(kRomPlainClass);
    wk::root_class_record().slot(kClassExpire, kExpire).place(kBurstClass);
    zt::object_table(8);
    Draw_InitList();
    Timer_InitAll();
    uint8_t* obj = zt::object_slot(2);
    zt::GameObject{.cls = kBurstClass, .x = 256, .y = 256}.place(obj);
    spawned = zn::addr(obj);
    std::vector<uint16_t> done;
    for (uint16_t n = 0; n < kDoneColours; ++n) done.push_back(static_cast<uint16_t>(0x700 + n));
    et::rom_put_words(kRomA2DoneColours, done);
    UmbrasiA2_InitSceneSprite();
    zn::store8(scene_sprite_frame(), 1);

    UmbrasiA2_CountDone();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0], (std::array<uint32_t, 5>{0, kRomPlainClass, 256, 256, 0}));
    EXPECT_EQ(expired, std::vector<uint32_t>{zn::addr(obj) & 0xFFFFFF});
    EXPECT_EQ(u32(obj + debris::kRunStart), kRomA2DoneDebris);
    EXPECT_EQ(s16(obj + debris::kAnchorX), 240);
    EXPECT_EQ(s16(obj + debris::kAnchorY), 240);
    EXPECT_EQ(et::u8(obj + debris::kRepeatsLeft), 3u);
    EXPECT_EQ(et::u8(obj + debris::kRunFlags) & debris::kRunHurts, 0u);
    for (uint32_t c = 0; c < kDoneColours; ++c) EXPECT_EQ(colour(c), 0x700u + c) << c;
    EXPECT_EQ(et::u8(g_PalBaseDirty), 1u);
    EXPECT_EQ(et::u8(scene_sprite_frame()), 0u);
    EXPECT_EQ(u16(g_SceneVar3B0E), 1u);

    // Afterwards: colour 10 and the sprite's frame stand still.
    const std::vector<Fired> seen = palette_frames(12);
    EXPECT_TRUE(std::none_of(seen.begin(), seen.end(), [](const Fired& f) { return f.cycle; }));
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](const Fired& f) { return f.blink; }));
    EXPECT_EQ(colour(kCycleColour), 0x70Au);
    zn::store32(g_VBlankCount, 1);
    UmbrasiA2_VBlankHook();
    EXPECT_EQ(et::u8(scene_sprite_frame()), 0u);

    // No object to be had: no burst, the rest as before.
    spawned = 0;
    expired.clear();
    UmbrasiA2_CountDone();
    EXPECT_TRUE(expired.empty());
    EXPECT_EQ(u16(g_SceneVar3B0E), 1u);
}

// The particle pass: idle after the set-up (the first record's counter is
// 0 and nothing raises it); a record with frames left draws every other
// particle of its first 12 and moves them, twice with two steps a frame.
TEST_F(UmbrasiA2, ParticlePassIdlesAndStepsARecordWithFramesLeft) {
    constexpr uint32_t kBuffer = 0xFF9000;
    Spr_InitTable();
    Spr_BeginFrame();  // the write position on the list's head, as each frame starts
    uint8_t* buffer = zn::host(kBuffer);
    for (uint32_t i = 0; i < kParticleRecords * kParticleRecordBytes; ++i) et::set8(buffer + i, 0x5A);
    UmbrasiA2_SetParticleBuffer(buffer);
    EXPECT_EQ(u32(g_SceneVar3B14), kBuffer);
    zn::store32(g_SceneVar3B18, 0);
    for (int f = 0; f < 5; ++f) UmbrasiA2_FrameHook();
    EXPECT_EQ(u32(g_SceneVar3B18), 0u);  // not a particle looked at
    EXPECT_EQ(u16(buffer + kParticleRecordBytes + kParticleCounter), 0x5A5Au);

    uint8_t* record = buffer + kParticleRecordBytes;
    for (uint32_t i = 0; i < kParticles; ++i) {
        uint8_t* p = record + kParticleBytes * i;
        et::set16(p + kParticleX, 100), et::set16(p + kParticleY, 50);
        et::set8(p + kParticleStepX, 0xFE), et::set8(p + kParticleStepY, 0);
    }
    et::set16(record + kParticleCounter, 3);
    zn::store8(g_TwoPlayerStep, 1);
    UmbrasiA2_RunParticles(record);
    EXPECT_EQ(s16(record + kParticleCounter), 1);
    EXPECT_EQ(u32(g_SceneVar3B18), kParticlesDrawn);
    // Drawn and moved, then moved again: x 100 - 2 - 2, y 50 + 0 + 1.
    EXPECT_EQ(s16(record + kParticleX), 96);
    EXPECT_EQ(s16(record + kParticleY), 51);
    // The last four only in the second pass.
    EXPECT_EQ(s16(record + kParticleBytes * 15 + kParticleX), 98);
    EXPECT_EQ(s16(record + kParticleBytes * 15 + kParticleY), 50);
    zn::store8(g_TwoPlayerStep, 0);
    UmbrasiA2_RunParticles(record);
    EXPECT_EQ(s16(record + kParticleCounter), 0);
    UmbrasiA2_RunParticles(record);  // used up: nothing moves
    EXPECT_EQ(s16(record + kParticleX), 94);
}

}  // namespace
