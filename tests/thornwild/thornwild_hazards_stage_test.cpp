// Thornwild C1 played through its own entry with every class of the
// hazards, pools and bubbles placed: a spike ball, a hazard strip, a swamp
// platform, a path flyer, a launcher, a spore mine beside the start and a
// bubble emitter.  Brunok stands at the start: the mine picks him, ticks
// and explodes, hurting him; the launcher fires its pairs of shots; the
// spike ball switches, the platform bobs under its ceiling, the flyer hops along its path
// and the emitter's bubbles drift.  Two runs and a run restored from a
// snapshot in the middle end alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/enemies/containers_data.h"
#include "game/engine/frame_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/thornwild/thornwild_bubbles_data.h"
#include "game/thornwild/thornwild_bubbles_routines.h"
#include "game/thornwild/thornwild_hazards_data.h"
#include "game/thornwild/thornwild_hazards_routines.h"
#include "game/thornwild/thornwild_pools_data.h"
#include "game/thornwild/thornwild_pools_routines.h"
#include "game/thornwild/thornwild_water_data.h"
#include "game/thornwild/thornwild_water_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/sprite_art.h"

namespace {
namespace thornwild_hazards_stage_test {

using namespace thornwild;
using et::s16;
using zn::s32;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kParent = 0x25FA00;
constexpr int16_t kMineX = 240, kGround = 200, kLauncherX = 440;

class HazardsStage : public wk::EntryRunner {
protected:
    void SetUp() override {
        EntryRunner::SetUp();
        wk::level_class_record(0).place(kParent);
        const auto own = [](uint32_t size, uint32_t create, uint32_t level_start) {
            zt::ClassRecord r = wk::derived_class_record(kParent, size, create);
            if (level_start) r.slot(kClassLevelStart, level_start);
            return r;
        };
        own(SpikeBall_Size_addr, SpikeBall_Init_addr, SpikeBall_LevelInit_addr)
            .slot(kClassDraw, SpikeBall_Draw_addr)
            .place(kRomSpikeBallClass);
        own(HazardStrip_Size_addr, HazardStrip_Init_addr, 0)
            .slot(kClassDraw, HazardStrip_Draw_addr)
            .slot(kClassDeactivate, HazardStrip_LeavePlay_addr)
            .place(kRomHazardStripClass);
        own(SwampPlatform_Size_addr, SwampPlatform_Init_addr, SwampPlatform_LevelInit_addr)
            .slot(kClassDraw, SwampPlatform_Draw_addr)
            .slot(kClassMotion, SwampPlatform_Bob_addr)
            .place(kRomSwampPlatformClass);
        own(PathFlyer_Size_addr, PathFlyer_Init_addr, 0).slot(kClassDraw, PathFlyer_Draw_addr).place(kRomPathFlyerClass);
        own(Launcher_Size_addr, Launcher_Create_addr, Launcher_LevelInit_addr)
            .slot(kClassDraw, Launcher_Draw_addr)
            .place(kRomLauncherClass);
        own(SporeMine_Size_addr, SporeMine_Create_addr, SporeMine_LevelInit_addr)
            .slot(kClassSpawnFromRecord, SporeMine_SpawnFromRecord_addr)
            .place(kRomSporeMineClass);
        own(BubbleEmitter_Size_addr, BubbleEmitter_Init_addr, 0).place(kRomBubbleEmitterClass);
        own(FloatBubble_Size_addr, FloatBubble_Init_addr, FloatBubble_LevelInit_addr)
            .slot(kClassDraw, FloatBubble_Draw_addr)
            .slot(kClassHit, FloatBubble_Hit_addr)
            .slot(kClassTakeDamage, FloatBubble_Hurt_addr)
            .slot(kClassDeactivateTest, FloatBubble_OutOfView_addr)
            .slot(kClassDeactivate, FloatBubble_Leave_addr)
            .slot(kClassMotion, FloatBubble_Move_addr)
            .place(kRomFloatBubbleClass);
        own(BubblePop_Size_addr, BubblePop_Init_addr, 0).place(kRomBubblePopClass);
        own(ObjBase_Size_addr, 0, 0).place(kRomPlainObjectClass);
        // Small art at every definition and frame table the classes name.
        zt::FrameTable art(24);
        for (int f = 0; f < 18; ++f) art.frame({.box_a = {-12, -24, 12, 0}, .box_b = {-12, -24, 12, 0}});
        art.reserve(4);
        for (uint32_t at : {kRomSpikeBallArt, kRomSwampPlatformArt, kRomLauncherArt, kRomSporeMineArt,
                            kRomFloatBubbleArt, kRomHazardStripFrames, kRomPathFlyerFrames, kRomBubblePopFrames})
            art.place(at);
        zt::FrameTable shot(24);
        shot.reserve(1).frame({});
        shot.place(kRomLauncherShotArt);  // small: the splash's art lies 96 bytes on
        zt::FrameTable splash(24);
        for (int f = 0; f < 9; ++f) splash.frame({.pieces = {{.size = 0x5}}});
        splash.place(kRomSplashDef);
        zt::AnimScript{.flags = kScriptEndClearsDelay, .step = 2, .entries = {{0, 0}, {0, 1}, {0, 2}}}.place(
            kRomBubblePopScript);
        const auto script = [](uint32_t at, uint8_t flags, std::vector<uint8_t> pictures) {
            std::vector<uint8_t> bytes = {flags, static_cast<uint8_t>(pictures.size()), 0, 3, 0, 0};
            for (uint8_t p : pictures) bytes.insert(bytes.end(), {0, p});
            et::rom_put(at, bytes);
        };
        script(kRomSporeRestScript, 0, {0, 1});
        for (uint32_t at : kRomSporeTickScripts) script(at, kSporeScriptStops, {1, 0});
        et::rom_put(kRomPathFlyerParams, {0, 0, 4, 0});
        // Path 1: 6 points around the start, in whole pixels (scale 0).
        et::rom_put(kRomFlyerPaths[1], {0, 14, 0, 0, 0, 0, 10, 0, 20, 5, 30, 10, 20, 15, 10, 10, 0, 5});
    }

    wk::Stage stage() {
        wk::Stage s = wk::entry_stage(kRomC1Fg, kRomC1Bg, kRomC1Segments, kRomC1Classes, entry(Scene_ThornwildC1));
        wk::StageData& d = s.data;
        d.classes.insert(d.classes.end(), {kRomSpikeBallClass, kRomHazardStripClass, kRomSwampPlatformClass,
                                           kRomPathFlyerClass, kRomLauncherClass, kRomSporeMineClass,
                                           kRomBubbleEmitterClass, kRomFloatBubbleClass, kRomBubblePopClass});
        d.placements.insert(d.placements.end(), {
                                                    {.cls = 1, .x = 300, .y = 120},
                                                    {.cls = 2, .x = 120, .y = 196},
                                                    {.cls = 3, .x = 360, .y = 250, .words = {0, 2, 0, 0, 0}},
                                                    {.cls = 4, .x = 380, .y = 80, .words = {1, 2, 0, 0, 0}},
                                                    {.cls = 5, .x = kLauncherX, .y = 190, .words = {20, 4, 0xFC00, 0, 0}},
                                                    {.cls = 6, .x = kMineX, .y = kGround},
                                                    {.cls = 7, .x = 300, .y = 150, .words = {0, 0, 30, 2, 0}},
                                                });
        const auto before = s.before_run;
        s.before_run = [before] {
            before();
            zn::store8(g_ScnThornwildC1, 25);
            zn::store16(g_SceneIndex, 25);
            zn::store16(g_VramTileLimit, 0x700);
        };
        return s;
    }

    static std::vector<uint8_t*> of_class(uint32_t cls) {
        std::vector<uint8_t*> out;
        for (uint32_t i = 2; i < u16(g_ObjCount); ++i) {
            uint8_t* o = object(i);
            if (o && u16(o + kObjStateWord) && (u32(o + kObjClass) & 0xFFFFFF) == cls) out.push_back(o);
        }
        return out;
    }
};

TEST_F(HazardsStage, EveryClassPlaysItsPart) {
    start(stage());
    std::set<int> spike_frames, platform_ys, flyer_xs;
    std::vector<int> mines;  // pool count by level frame
    int most_shots = 0, most_bubbles = 0, shot_x_seen = 0;
    int16_t health_before = 0;
    play(400, 360, [&](int level) {
        if (level == 5) health_before = s16(g_Player1 + kObjHealth);
        if (level < 5) return;
        mines.push_back(u16(g_SporeMinePoolCount));
        for (uint8_t* o : of_class(kRomSpikeBallClass)) spike_frames.insert(u8(o + kObjFrame));
        for (uint8_t* o : of_class(kRomSwampPlatformClass)) platform_ys.insert(s32(o + kObjY) >> 8);
        for (uint8_t* o : of_class(kRomPathFlyerClass)) flyer_xs.insert(s32(o + kObjX) >> 8);
        for (uint8_t* o : of_class(kRomLauncherClass)) {
            int live = 0;
            for (uint32_t i = 0; i < kLauncherShotSlots; ++i) {
                const int32_t x = s32(o + kLauncherShots + kShotBytes * i + kShotX);
                if (x) {
                    ++live;
                    shot_x_seen = std::max(shot_x_seen, kLauncherX - (x >> 8));
                }
            }
            most_shots = std::max(most_shots, live);
        }
        most_bubbles = std::max(most_bubbles, static_cast<int>(of_class(kRomFloatBubbleClass).size()));
        if (level % 25 == 24) {
            ASSERT_EQ(plane_mismatches(false), "") << level;
        }
    });
    // The mine: taken when the level started, near Brunok, ticked four
    // times and exploded; gone for good, its record alive.
    ASSERT_FALSE(mines.empty());
    EXPECT_EQ(mines.front(), 1);
    EXPECT_EQ(mines.back(), 0);
    EXPECT_EQ(heard_count("play 185"), 4u) << heard;
    EXPECT_GE(heard_count("play 56"), 1u) << "the explosion";
    EXPECT_LT(s16(g_Player1 + kObjHealth), health_before) << "the blast hurt Brunok";
    // The launcher fired its pairs (the first shot left: a negative speed).
    EXPECT_GE(heard_count("play 186"), 3u);
    EXPECT_GE(most_shots, 2);
    EXPECT_GT(shot_x_seen, 40) << "a shot flew left";
    EXPECT_EQ(spike_frames, (std::set<int>{0, 1}));
    // The platform bobs 32 px up from 250 (shift 2) but rests on the
    // ceiling line the level's descriptor gives (word +4 = 32: 230).
    EXPECT_GT(platform_ys.size(), 10u) << "the platform bobs";
    EXPECT_EQ(*platform_ys.rbegin(), 250);
    EXPECT_EQ(*platform_ys.begin(), 230);
    EXPECT_GE(flyer_xs.size(), 3u) << "the flyer hops along its path";
    EXPECT_GE(most_bubbles, 2) << "the emitter's bursts";
}

TEST_F(HazardsStage, SameDigestAcrossARestore) { expect_same_digest([&] { start(stage()); }, 240); }

}  // namespace thornwild_hazards_stage_test
}  // namespace
