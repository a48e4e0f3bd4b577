// The six stage entries of the Umbrasi and Mirrane worlds side by side, each
// played through its own entry on the stage runner: what each leaves after
// its set-up on the level's first frame.  The sixteen level-load values are
// read back from what the loader made of them (maps, segment grid, objects,
// track, placements, class list, the planes' priority and palette line),
// and the values the stage sets after the load, its camera's set-up
// routine and the players' priority show that the set-up ran in its order:
// run before the load, they would have been overwritten.
#include <gtest/gtest.h>

#include <functional>

#include "game/enemies/effects_data.h"
#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_data.h"
#include "game/kit/camera_record.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/umbrasi/umbrasi_objects_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "tests/effects/stage_runner.h"
#include "tests/support/game_objects.h"

namespace {

using et::s16;
using et::u16;
using et::u32;

constexpr uint32_t kCamPlace = 0x3F0000, kCamLanded = 0x3F0010;
constexpr uint8_t kMarkSegType = 30;  // a segment no stage hooks, marking the stage's list

// One entry and the level it loads.
struct Entry {
    const char* name;
    void (*routine)();
    uint32_t fg, bg, segments, classes;
    // Level_Load's values as the loader shows them.
    uint8_t fg_priority, bg_priority, bg_palette2;
    uint16_t objects, track;
    uint16_t playing;       // g_MusicTrack once the stage runs
    // After the set-up.
    uint8_t wrap;           // g_BgWrapX: the load's value, or the stage's own after it
    uint32_t camera_setup;  // the camera's +28
    int front;              // player 1's priority bit: 1 set, 0 clear
    const char* heard;      // in the driver's log
    std::function<void()> prepare;                   // stubs and ROM data the entry needs
    std::function<void(const uint8_t* camera)> after;  // the stage's own values
};

class StageEntries : public wk::EntryRunner {
protected:
    StageEntries() {
        for (uint32_t routine : {kCamPlace, kCamLanded}) fx.add(routine, routine == kCamPlace ? 7 : 1);
    }
    void SetUp() override {
        EntryRunner::SetUp();
        // The camera class with the place and landed slots Mirrane A2 calls.
        et::camera_class_record()
            .slot(kCamClassRun, Cam_Run_addr)
            .slot(kCamClassStartPan, kCamPlace)
            .slot(kCamClassUnlock, kCamLanded)
            .place(kRomCameraClass);
        use_routines({fx.module()});
    }

    zt::FixtureRoutines fx;
};

std::vector<Entry> entries() {
    namespace um = umbrasi;
    namespace mi = mirrane;
    return {
        {"Umbrasi B2", Scene_UmbrasiB2, um::kRomB2Fg, um::kRomB2Bg, um::kRomB2Segments, um::kRomB2Classes, 0, 0, 1,
         um::kB2Objects, 0xFFFF, 37, 1, UmbrasiB2_CamSetup_addr, 1, "play 37", {},
         [](const uint8_t* cam) {
             EXPECT_EQ(u16(g_BgScrollFactorX), 0u);
             EXPECT_EQ(u16(g_BgScrollFactorY), 0u);
             EXPECT_EQ(u16(g_LevelLoadWord3898), 184u);
             EXPECT_EQ(u16(g_StartCamOffsetY), 192u);
             EXPECT_EQ(s16(cam + kCamWinBottom), 210);
         }},
        {"Umbrasi A1", Scene_UmbrasiA1, um::kRomA1Fg, um::kRomA1Bg, um::kRomA1Segments, um::kRomA1Classes, 0, 0, 1,
         um::kA1Objects, 6, 6, 1, UmbrasiA1_CamSetup_addr, 0, "play 6",
         [] { wk::put_jump_stub(0x000ABA, RollingDisc_ScrollBands_addr); },
         [](const uint8_t* cam) {
             EXPECT_EQ(u16(g_BgScrollFactorX), 0x100u);
             EXPECT_EQ(u16(g_BgScrollFactorY), 0x100u);
             EXPECT_EQ(s16(cam + kCamWinBottom), 160);
         }},
        {"Umbrasi A2", Scene_UmbrasiA2, um::kRomA2Fg, um::kRomA2Bg, um::kRomA2Segments, um::kRomA2Classes, 1, 0, 1,
         um::kA2Objects, 64, 64, 0, UmbrasiA2_CamSetup_addr, 1, "play 64",
         [] { wk::put_jump_stub(0x004132, Timer_InstallVBlankHook_addr); },
         [](const uint8_t* cam) {
             EXPECT_EQ(s16(cam + kCamWinLeft), 46);
             EXPECT_EQ(s16(cam + kCamWinRight), 128);
             EXPECT_EQ(s16(cam + kCamCatchUp), 7);
         }},
        {"Mirrane A1", Scene_MirraneA1, mi::kRomA1Fg, mi::kRomA1Bg, mi::kRomA1Segments, mi::kRomA1Classes, 1, 0, 1,
         20, 0xFFFF, 94, 1, 0, 1, "play 94",
         [] {
             wk::put_jump_stub(0x004132, Timer_InstallVBlankHook_addr);
             wk::put_jump_stub(0x0012AA, MirraneA1_VBlankDmaFill_addr);
         },
         [](const uint8_t*) {
             EXPECT_EQ(u16(g_SpawnScanPerFrame), 10u);
             EXPECT_NE(u32(g_GaussPool), 0u);
         }},
        {"Mirrane A2", Scene_MirraneA2, mi::kRomA2Fg, 0, mi::kRomA2Segments, mi::kRomA2Classes, 0, 0, 1, 20, 0xFFFF, 95,
         0, MirraneA2_CamModeFall_addr, -1, "play 95",
         [] {
             wk::put_jump_stub(0x004122, Seg_HookHurtPlayerStop_addr);
             et::rom_put_words(mi::kRomA2Regions, {0, 0, 640, 256, 0, 0});
         },
         [](const uint8_t*) {
             EXPECT_NE(u32(g_GaussPool), 0u);
             EXPECT_EQ(u32(g_SegTypeHooks + 4 * mi::kSegTypeHurt), 0x004122u);
         }},
        {"Mirrane A5", Scene_MirraneA5, mi::kRomA5Fg, mi::kRomA5Bg, mi::kRomA5Segments, mi::kRomA5Classes, 0, 1, 1,
         mi::kA5Objects, 0xFFFF, 0xFFFF, 0, MirraneA5_CamInit_addr, 1, "set 19=0", {},
         [](const uint8_t* cam) {
             EXPECT_EQ(u32(cam + kCamFrame), MirraneA5_CamUpdate_addr);
             EXPECT_EQ(et::u8(g_SpawnEnabled), 0u);
             EXPECT_EQ(u16(g_MirraneA5CamFlags) & mi::kA5Wrap, mi::kA5Wrap);
         }},
    };
}

TEST_F(StageEntries, EachLoadsItsLevelAndSetsUpInOrder) {
    for (const Entry& e : entries()) {
        SCOPED_TRACE(e.name);
        SetUp();
        heard.clear();
        returned = false;
        if (e.prepare) e.prepare();
        wk::Stage s = wk::entry_stage(e.fg, e.bg, e.segments, e.classes, entry(e.routine));
        s.data.segments.block(kMarkSegType, 64, 64, 120, 95);
        if (e.fg == umbrasi::kRomA1Fg)  // the twelve disc blocks: the bg's own blocks after its used ones
            for (uint16_t k = 1; k <= umbrasi::kDiscRecords; ++k)
                s.data.bg.own.push_back({k, static_cast<uint16_t>(k - 1), 1});
        if (e.fg == mirrane::kRomA5Fg)  // the fg's art comes from its own descriptor at the tiles' address
            et::rom_put(mirrane::kRomA5FgTiles, wk::level_descriptor(s.data.fg, s.data.fg_colour, s.data.placements));
        start(s);
        bool checked = false;
        play(120, 10, [&](int level) {
            if (level != 1 || checked) return;
            checked = true;
            // Level_Load's values.
            EXPECT_EQ(u32(g_LevelFgMap), e.fg);
            EXPECT_EQ(u32(g_LevelBgMap), e.bg);
            EXPECT_EQ(u32(g_ClassList), e.classes);
            EXPECT_EQ(u16(g_ObjCount), e.objects + 2u);
            EXPECT_EQ(u16(g_MusicTrack), e.playing);
            EXPECT_EQ(u16(g_SegGridShiftX), 8u);
            EXPECT_EQ(u16(g_SegGridShiftY), 8u);
            EXPECT_EQ(u32(g_PlacementList), e.fg + u16(zn::host(e.fg) + kDescPlacements) + 2);
            EXPECT_NE(Seg_FindInBlock(kMarkSegType, 2, 2), nullptr);  // from the list at `segments`
            EXPECT_EQ(zt::plane_map_in_memory(false).attr >> 15, e.fg_priority);
            if (e.bg) {
                EXPECT_EQ(zt::plane_map_in_memory(true).attr >> 15, e.bg_priority);
                EXPECT_EQ((zt::plane_map_in_memory(true).attr >> 13) & 3, e.bg_palette2 ? 2u : 0u);
            }
            // What the stage set after it.
            EXPECT_EQ(et::u8(g_BgWrapX), e.wrap);
            const uint8_t* cam = zn::load_ptr(g_Camera);
            ASSERT_NE(cam, nullptr);
            EXPECT_EQ(u32(cam + kCamAfterSetup) & 0xFFFFFF, e.camera_setup);
            if (e.front >= 0) {
                EXPECT_EQ((et::u8(g_Player1 + kObjSpriteFlags) & kSpriteOnTop) != 0, e.front == 1);
            }
            e.after(cam);
        });
        EXPECT_TRUE(checked);
        // The loader's track (127: none) in the driver's setting 0, then the stage's song.
        const std::string loaded = "set 0=" + std::to_string(e.track == 0xFFFF ? 127 : e.track);
        EXPECT_NE(heard.find(loaded), std::string::npos) << heard;
        EXPECT_NE(heard.find(e.heard), std::string::npos) << heard;
    }
}

}  // namespace
