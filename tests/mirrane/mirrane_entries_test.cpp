// Mirrane A2 and A5 played through their own entries on the stage runner:
// what each entry sets around its level, its camera, the players' priority,
// its sounds, A7 after the loop, and the first frames' work: A2's fall
// camera until the players land, A5's sprite loading, boss spawn and
// palette cycle.
#include <gtest/gtest.h>

#include "game/enemies/debris_data.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/camera_record.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/game_objects.h"
#include "tests/support/sprite_art.h"

namespace {

using namespace mirrane;
using et::s16;
using et::u16;
using et::u32;

constexpr uint32_t kCamPlace = 0x3F0000, kCamLanded = 0x3F0010, kBossSpawn = 0x3F0020;
constexpr uint32_t kBossClass = 0x088D6E;

// Mirrane A5's four sprite definitions in the loader's order, each with a
// mark in a header byte, and the palette line each is loaded for.
struct A5Art {
    uint32_t at;
    uint8_t mark;
    uint32_t palette;
};
constexpr A5Art kA5Arts[] = {{kRomA5ArtA, 0x41, 2}, {kRomA5ArtB, 0x42, 1}, {kRomA5ClawArt, 0x43, 2}, {kRomA5ArtD, 0x44, 2}};
constexpr int kArtMarkByte = 5;

class MirraneEntries : public wk::EntryRunner {
protected:
    MirraneEntries() {
        for (uint32_t routine : {kCamPlace, kCamLanded, kBossSpawn})
            fx.add(routine, routine == kBossSpawn ? 5 : routine == kCamPlace ? 7 : 1,
                   [this, routine](const zt::RoutineCall& c) {
                       // The first five arguments, as many as the routine takes.
                       std::array<uint32_t, 6> call{routine};
                       for (size_t i = 0; i < c.args.size() && i < 5; ++i) call[i + 1] = c.args[i];
                       calls.push_back(call);
                       return 0u;
                   });
    }
    void SetUp() override {
        EntryRunner::SetUp();
        calls.clear();
        // The camera class with the place and landed slots Mirrane A2 calls.
        et::camera_class_record()
            .slot(kCamClassRun, Cam_Run_addr)
            .slot(kCamClassStartPan, kCamPlace)
            .slot(kCamClassUnlock, kCamLanded)
            .place(kRomCameraClass);
        use_routines({fx.module()});
    }

    wk::Stage stage(uint32_t fg, uint32_t bg, uint32_t segments, uint32_t classes, void (*routine)()) {
        return wk::entry_stage(fg, bg, segments, classes, entry(routine));
    }
    size_t calls_to(uint32_t routine) const {
        return std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c[0] == routine; });
    }

    zt::FixtureRoutines fx;
    std::vector<std::array<uint32_t, 6>> calls;
};

// The players float down with the fall camera; once they land (the
// players' code sets the fall speed back to 0) the normal margins return
// and the camera's landed slot runs once.
TEST_F(MirraneEntries, A2FallsThenLandsWithItsCameraAndSong) {
    wk::put_jump_stub(0x004122, Seg_HookHurtPlayerStop_addr);
    et::rom_put_words(kRomA2Regions, {0, 0, 640, 256, 0, 0});  // region 0: the whole level, no trigger
    wk::Stage s = stage(kRomA2Fg, 0, kRomA2Segments, kRomA2Classes, Scene_MirraneA2);
    start(s);
    bool fell = false;
    int landed_at = -1;
    play(300, 200, [&](int level) {
        const uint8_t* cam = zn::load_ptr(g_Camera);
        if (level == 1) {
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(u16(g_FloatFallSpeed), kFloatFall);
            EXPECT_EQ(s16(cam + kCamWinTop), kFallTop);
            EXPECT_EQ(s16(cam + kCamWinBottom), kFallBottom);
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * kSegTypeHurt), 0x004122u);
            // Region 0's limits.
            EXPECT_EQ(s16(g_CamMaxX), 320);
            EXPECT_EQ(s16(g_CamMaxY), 32);
            fell = true;
        }
        if (level == 3) zn::store16(g_FloatFallSpeed, 0);  // as the players' landing does
        if (landed_at < 0 && cam && u32(cam + kCamAfterSetup) == MirraneA2_CamModeNormal_addr) landed_at = level;
        if (level >= 1 && level < 3) { EXPECT_EQ(u32(cam + kCamAfterSetup), MirraneA2_CamModeFall_addr); }
        if (level == 20) {
            EXPECT_EQ(s16(cam + kCamWinTop), kNormalTop);
            EXPECT_EQ(s16(cam + kCamWinBottom), kNormalBottom);
            EXPECT_EQ(plane_mismatches(false), "");
        }
    });
    EXPECT_TRUE(fell);
    EXPECT_GE(landed_at, 3);
    EXPECT_LE(landed_at, 4);
    EXPECT_EQ(calls_to(kCamLanded), 1u);
    EXPECT_EQ(calls_to(kCamPlace), 1u);
    EXPECT_EQ(heard_count("play 95"), 1u) << heard;
    EXPECT_NE(heard.find(";cmd 22, set 10=0, set 11=0, set 12=0"), std::string::npos) << heard;
}

// A5 with one player and the boss placed: the cycle table copied below A7,
// spawning off, the boss spawned once on the first frame, the camera's
// routines and the wrap bit without the two-player placement.
TEST_F(MirraneEntries, A5CopiesItsCycleSpawnsTheBossOnceAndHoldsItsCamera) {
    // A cycle of one entry: colour 3 from a list of two at +12, every 5
    // frames at first; then bytes no entry reads.
    std::vector<uint8_t> cycle = {0, 0, 0, 12, 5, 3, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x01, 0x11, 0x02, 0x22, 0xFF, 0xFF};
    while (cycle.size() < kA5CycleBytes) cycle.push_back(static_cast<uint8_t>(0x40 + cycle.size()));
    et::rom_put(kRomA5Cycle, cycle);
    wk::level_class_record().slot(kClassSpawn, kBossSpawn).place(kBossClass);
    for (const A5Art& a : kA5Arts)
        zt::FrameTable(24).header_byte(kArtMarkByte, a.mark).frame({}).place(a.at);
    wk::Stage s = stage(kRomA5Fg, kRomA5Bg, kRomA5Segments, kRomA5Classes, Scene_MirraneA5);
    s.data.classes.push_back(kBossClass);
    s.data.placements.push_back({.cls = 1, .x = 400, .y = 150, .words = {7}});
    // The fg's art comes from its own descriptor at the tiles' address.
    et::rom_put(kRomA5FgTiles, wk::level_descriptor(s.data.fg, s.data.fg_colour, s.data.placements));
    start(s);
    std::set<uint16_t> colours;
    play(300, 200, [&](int level) {
        if (level == 1) {
            const uint8_t* table = zn::load_ptr(g_SceneVar3B18);
            ASSERT_NE(table, nullptr);
            EXPECT_LT(zn::addr(table), a7_before);
            for (uint32_t i = 0; i < kA5CycleBytes; ++i)
                if (i != 4) { EXPECT_EQ(et::u8(table + i), cycle[i]) << i; }
            EXPECT_EQ(et::u8(g_SpawnEnabled), 0u);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            EXPECT_EQ(u32(cam + kCamFrame), MirraneA5_CamUpdate_addr);
            EXPECT_EQ(u32(cam + kCamApply), MirraneA5_CamApply_addr);
            EXPECT_EQ(u16(g_MirraneA5CamFlags) & kA5Wrap, kA5Wrap);
            EXPECT_NE(s16(g_FgScrollX), kA5StartScrollX);  // one player: no arena placement
            EXPECT_TRUE(et::u8(g_Player1 + kObjSpriteFlags) & kSpriteOnTop);
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * kSegTypePass), MirraneA5_SegHookPass_addr);
            EXPECT_EQ(u32(g_SegTypeHooks + 4 * kSegTypeGate), MirraneA5_SegHookGate_addr);
            // The first frame's sprite definitions, in the loader's order
            // from the first tile after the players' art, and the two
            // particle pools given theirs.
            // (Each art's header carries a mark of its own, which the
            // definition's resident copy keeps.)
            EXPECT_EQ(u16(g_SpriteDefCount), 4u);
            EXPECT_EQ(u16(g_SpriteDefs + kRecTile), u16(g_P2VramTile) + u16(g_PlayerTiles));
            for (uint32_t n = 0; n < 4; ++n) {
                const uint8_t* def = g_SpriteDefs + kSpriteDefBytes * n;
                EXPECT_EQ(et::u8(zn::load_ptr(def + kRecTable) + kArtMarkByte), kA5Arts[n].mark) << n;
                EXPECT_EQ(et::u8(def + kRecFlags) & kFlagPalette, kA5Arts[n].palette) << n;
            }
            EXPECT_EQ(u16(g_SceneVar3B04), 0u);
            EXPECT_EQ(u16(g_SceneVar3B08), 1u);
            EXPECT_EQ(u16(g_SkrithClawSprDef), 2u);
            EXPECT_EQ(u16(zn::load_ptr(g_SceneVar3B1C) + debris::kPoolSprDef), 1u);
            EXPECT_EQ(u16(zn::load_ptr(g_SceneVar3B14) + debris::kPoolSprDef), 3u);
        }
        if (level >= 2) colours.insert(static_cast<uint16_t>(u16(g_PalBase + 6)));
    });
    // The boss: once, through its class's spawn slot, with its placement.
    ASSERT_EQ(calls_to(kBossSpawn), 1u);
    const auto& spawn = *std::find_if(calls.begin(), calls.end(), [](const auto& c) { return c[0] == kBossSpawn; });
    EXPECT_EQ(spawn[1], 0u);
    EXPECT_EQ(spawn[2] & 0xFFFFFF, kBossClass);
    EXPECT_EQ(spawn[3], 400u << 8);
    EXPECT_EQ(spawn[4], 150u << 8);
    EXPECT_EQ(u16(zn::host(spawn[5] & 0xFFFFFF) + 6), 7u);  // the placement record itself
    // The cycle paced by the health bar (5 before the boss) wrote both colours.
    EXPECT_TRUE(colours.count(0x0111) && colours.count(0x0222));
    EXPECT_EQ(heard_count("set 19=0"), 1u) << heard;
}

}  // namespace

namespace {

// Region i: the limits and their targets from its entry (the right and
// bottom edges less the view), its trigger armed; the whole map of 40 x 28
// tiles leaves the camera no room.
TEST_F(MirraneEntries, A2RegionsAndTheWholeMap) {
    et::rom_put_words(kRomA2Regions, {0, 0, 640, 256, 0, 0, 100, 60, 900, 500, 300, 200});
    zn::store16(g_SceneVar3B08, 1);
    MirraneA2_SetRegion(1);
    EXPECT_EQ(s16(g_CamMinX), 100);
    EXPECT_EQ(s16(g_CamMinXTarget), 100);
    EXPECT_EQ(s16(g_CamMinY), 60);
    EXPECT_EQ(s16(g_CamMinYTarget), 60);
    EXPECT_EQ(s16(g_CamMaxX), 900 - 320);
    EXPECT_EQ(s16(g_CamMaxXTarget), 900 - 320);
    EXPECT_EQ(s16(g_CamMaxY), 500 - 224);
    EXPECT_EQ(s16(g_CamMaxYTarget), 500 - 224);
    EXPECT_EQ(u16(g_SceneVar3B06), 1u);
    EXPECT_EQ(u16(g_SceneVar3B08), 0u);  // armed

    constexpr uint32_t kMap = 0xFF9400;
    for (uint32_t i = 0; i < 16; ++i) et::set8(zn::host(kMap + i), 0);
    zn::store16(zn::host(kMap + kMapWidthWord), 40);
    zn::store16(zn::host(kMap + kMapHeightWord), 28);
    zn::store32(g_LevelFgMap, kMap);
    MirraneA2_CamWholeMap();
    EXPECT_EQ(s16(g_CamMaxX), 0);
    EXPECT_EQ(s16(g_CamMaxY), 0);
    EXPECT_EQ(s16(g_CamMinX), 0);
    EXPECT_EQ(s16(g_CamMinY), 0);
}

}  // namespace

namespace {

TEST_F(MirraneEntries, A2EndsAlikeAcrossASnapshot) {
    expect_same_digest(
        [this] {
            wk::put_jump_stub(0x004122, Seg_HookHurtPlayerStop_addr);
            et::rom_put_words(kRomA2Regions, {0, 0, 640, 256, 300, 100});  // a trigger in view
            start(stage(kRomA2Fg, 0, kRomA2Segments, kRomA2Classes, Scene_MirraneA2));
        },
        300);
}

TEST_F(MirraneEntries, A5EndsAlikeAcrossASnapshot) {
    expect_same_digest(
        [this] {
            wk::Stage s = stage(kRomA5Fg, kRomA5Bg, kRomA5Segments, kRomA5Classes, Scene_MirraneA5);
            et::rom_put(kRomA5FgTiles, wk::level_descriptor(s.data.fg, s.data.fg_colour, s.data.placements));
            start(s);
        },
        300);
}

}  // namespace

namespace {

// Region 0's trigger in view from the start: on the real loop the camera
// shakes with the region's script and the quake's sound plays, once.
TEST_F(MirraneEntries, A2QuakesOnceWhenItsTriggerIsInView) {
    wk::put_jump_stub(0x004122, Seg_HookHurtPlayerStop_addr);
    et::rom_put_words(kRomA2Regions, {0, 0, 640, 256, 300, 100});
    et::rom_put(kRomA2Quake, {1, 1, 0x65, 2});  // a shake that loops
    start(stage(kRomA2Fg, 0, kRomA2Segments, kRomA2Classes, Scene_MirraneA2));
    int shaking_from = -1;
    play(150, 60, [&](int level) {
        if (shaking_from < 0 && u32(g_CamShake) >= kRomA2Quake && u32(g_CamShake) < kRomA2Quake + 4)
            shaking_from = level;
    });
    EXPECT_GE(shaking_from, 1);
    EXPECT_LE(shaking_from, 2);
    EXPECT_EQ(heard_count("stop 145, play 145"), 1u) << heard;
}

}  // namespace
