// The levels: the engine's set-up after power-on, the scene table, the
// level loader, the level loop's frame order and exit count, its HUD
// sprites and spawn scan, and Level_Run's camera.
#include <string>
#include <gtest/gtest.h>

#include <functional>

#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels.h"
#include "game/engine/levels_data.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_ports.h"
#include "extensions/widescreen.h"
#include "extensions/widescreen_state.h"
#include "runner/options/options.h"
#include "tests/game_engine/levels_fixture.h"
#include "tests/support/sound_driver_image.h"

namespace {
namespace levels_test {

using et::fixture;
using et::s16;
using et::set16;
using et::set32;
using et::set8;
using et::u16;
using et::u32;
using et::u8;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kZ80Ring = 0x1B40;
Bytes ring(uint32_t count) { return Bytes(machine.z80_ram + kZ80Ring, machine.z80_ram + kZ80Ring + count); }

uint32_t colour(uint32_t line, uint32_t i) { return u16(g_PalBase + 2 * (16 * line + i)); }

// --- Set-up and loader ---------------------------------------------------------------------------

using LevelSetup = et::LevelTest;

TEST_F(LevelSetup, GameInitSetsTheEngineDefaults) {
    for (uint32_t i = 0; i < 64; ++i) set16(g_PalBase + 2 * i, 0x0EEE);
    set8(g_SceneCount, 9);
    set16(g_PalFadeDelay, 1);
    set8(g_PalFadeActive, 1);
    et::vdp_mode5();
    Game_Init();
    EXPECT_EQ(ring(2), (Bytes{0xFF, 11}));  // the sound driver's set-up packet
    EXPECT_EQ(u8(g_SceneCount), 0u);
    EXPECT_EQ(u8(g_P1CharIndex), 255u);
    EXPECT_EQ(u8(g_PalFadeActive), 0u);
    EXPECT_EQ(u16(g_PalFadeDelay), 4u);
    EXPECT_EQ(machine.vdp.regs[16], 0x01);
    for (uint32_t i = 0; i < 64; ++i) ASSERT_EQ(u16(g_PalBase + 2 * i), 0u) << i;
    EXPECT_EQ(u32(g_VBlankHook), 0x00531Au);
}

// With the 16:9 view widening the game, the loader moves the four windows
// out across by the view's margin; up and down they stay.
TEST_F(LevelSetup, TheWideViewWidensTheWindowsAcrossOnly) {
    // The current scene is a stage, which the view shows wide.
    const std::string name = "Stage 1";
    et::rom_put(0x3F0000, Bytes(name.c_str(), name.c_str() + name.size() + 1));
    set32(g_SceneTable + 8, 0x3F0000);
    set16(g_SceneIndex, 1);
    opt_widescreen = 1;
    opt_widescreen_gameplay = 1;
    unsetenv("ZARN2_WS_MARGIN");
    ws_reread_environment();
    ws_reset_state();
    const int margin = ws_gameplay_margin();
    load(true, 0);
    opt_widescreen = 0;
    opt_widescreen_gameplay = 0;
    ws_reset_state();
    ASSERT_EQ(margin, 40);
    const struct {
        uint8_t* place;
        int16_t value;
    } windows[] = {{g_SpawnWinLeft, -168},   {g_SpawnWinRight, 488},   {g_SpawnWinTop, -128},
                   {g_SpawnWinBottom, 352},  {g_DespawnWinLeft, -296}, {g_DespawnWinRight, 616},
                   {g_DespawnWinTop, -256},  {g_DespawnWinBottom, 480}, {g_DeactWinLeft, -140},
                   {g_DeactWinRight, 460},   {g_DeactWinTop, -50},     {g_DeactWinBottom, 314},
                   {g_ActWinLeft, -130},     {g_ActWinRight, 450},     {g_ActWinTop, -40},
                   {g_ActWinBottom, 304}};
    for (const auto& w : windows) EXPECT_EQ(s16(w.place), w.value);
}

TEST_F(LevelSetup, SceneAddAppendsAndTheTableHasRoomFor52) {
    set8(g_SceneCount, 5);
    zn::RoutineCell routine;
    zn::store32(routine.bytes, 0x00123456);
    EXPECT_EQ(Scene_Add(0x00ABCDEF, &routine), 5);
    EXPECT_EQ(u8(g_SceneCount), 6u);
    EXPECT_EQ(u32(g_SceneTable + 40), 0x00ABCDEFu);
    EXPECT_EQ(u32(g_SceneTable + 44), 0x00123456u);
    set8(g_SceneCount, 51);
    EXPECT_EQ(Scene_Add(1, &routine), 51);
    EXPECT_EXIT(Scene_Add(2, &routine), testing::ExitedWithCode(5), "Scene_Add: a scene beyond the scene table's 52");
}

TEST_F(LevelSetup, LevelLoadPalettesMusicHooksAndWindows) {
    for (uint32_t i = 0; i < 16; ++i) set16(g_PalBase + 64 + 2 * i, 0x0AAA);
    set32(g_Camera, 0xFFF000);
    load(true, 0);
    // No level music: settings 0 = 127 and 1 = 0, and nothing more.
    EXPECT_EQ(ring(12), (Bytes{0xFF, 27, 0, 127, 0xFF, 27, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(u16(g_MusicTrack), 0xFFFFu);
    for (uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(colour(0, i), 0x0100 + i);
        EXPECT_EQ(colour(2, i), 0x0AAAu);  // p9 = 0: line 2 keeps its colours
    }
    EXPECT_EQ(u32(g_Camera), 0u);
    EXPECT_EQ(u32(g_SceneDrawHook), 0x005182u);
    EXPECT_EQ(u32(g_SceneFrameHook), 0x0051AAu);
    EXPECT_EQ(u32(g_LevelScrollHook), 0x00530Au);
    EXPECT_EQ(u32(g_LevelPalHook), 0x1F9E46u);
    EXPECT_EQ(u32(g_PauseHandler), 0x0041B2u);
    EXPECT_EQ(u32(g_SegBlockedHook), 0x0051A2u);
    EXPECT_EQ(u32(g_SegResolveHook), 0x0050FAu);
    EXPECT_EQ(u32(g_HeapTop) >= 0xFF0000u, true);
    EXPECT_EQ(u8(g_HudOn), 1u);
    EXPECT_EQ(u8(g_TwoPlayerStep), 1u);
    EXPECT_EQ(u16(g_VdpReg1) & 0x40, 0u);  // the display stays off
    const struct {
        uint8_t* place;
        int16_t value;
    } windows[] = {{g_SpawnWinLeft, -128},   {g_SpawnWinRight, 448},   {g_SpawnWinTop, -128},
                   {g_SpawnWinBottom, 352},  {g_DespawnWinLeft, -256}, {g_DespawnWinRight, 576},
                   {g_DespawnWinTop, -256},  {g_DespawnWinBottom, 480}, {g_DeactWinLeft, -100},
                   {g_DeactWinRight, 420},   {g_DeactWinTop, -50},     {g_DeactWinBottom, 314},
                   {g_ActWinLeft, -90},      {g_ActWinRight, 410},     {g_ActWinTop, -40},
                   {g_ActWinBottom, 304}};
    for (const auto& w : windows) EXPECT_EQ(s16(w.place), w.value);

    // p9 set: the bg descriptor's line 2 too; a track starts its song.
    load(true, 1, 5);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(colour(2, i), 0x0200 + i);
    const Bytes sent = ring(40);
    const Bytes song = {0xFF, 16, 5};
    EXPECT_EQ(Bytes(sent.begin() + 8, sent.begin() + 12), (Bytes{0xFF, 27, 0, 5}));
    EXPECT_NE(std::search(sent.begin() + 16, sent.end(), song.begin(), song.end()), sent.end());
    EXPECT_EQ(u16(g_MusicTrack), 5u);
}

// --- The level loop ------------------------------------------------------------------------------

constexpr uint32_t kFrameHook = fixture(0);
constexpr uint32_t kDrawHook = fixture(1);
constexpr uint32_t kPause = fixture(2);
constexpr uint32_t kCamRun = fixture(3);
constexpr uint32_t kSpawnTest = fixture(4);
constexpr uint32_t kCamCreate = fixture(5);
constexpr uint32_t kClassList = 0x258000;
constexpr uint32_t kDemoInput = 0x258100;

class LevelLoop : public et::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        fx.add(kFrameHook, 0, [this](const zt::RoutineCall&) {
              ++frames;
              if (on_frame) on_frame(frames);
              return 0u;
          })
            .add(kDrawHook, 0, [this](const zt::RoutineCall&) {
                sprites_at_draw = u16(g_SprIndex);
                set8(g_FrameTick, 1);  // the V-int came during the frame
                return 0u;
            })
            .add(kPause, 1)
            .add(kCamRun, 1)
            .add(kSpawnTest, 2)
            .add(kCamCreate, 2, [](const zt::RoutineCall&) { return zn::addr(slot(8)); });
        fx.install();
        zt::ClassRecord().slot(kCamClassRun, kCamRun).place(et::kLevelCamClass);
        zt::ClassRecord().slot(kCamClassCreate, kCamCreate).slot(kCamClassRun, kCamRun).place(kRomCameraClass);
    }
    void TearDown() override {
        opt_full_rate_2p = 0;
        LevelTest::TearDown();
    }

    // The level loaded, hooks of the fixture, a camera object in slot 9,
    // the HUD off and `n` players in play with full health.
    void level(int n, uint32_t classes = 0) {
        et::vdp_mode5();
        set16(g_VdpReg1, 0x8174);
        load(true, 1, 0xFFFF, classes);
        Spr_InitTable();
        frames = 0;
        set8(g_HudOn, 0);
        set16(g_LevelFrame, 0);
        set32(g_SceneFrameHook, kFrameHook);
        set32(g_SceneDrawHook, kDrawHook);
        set32(g_PauseHandler, kPause);
        set32(slot(9), et::kLevelCamClass);
        set32(g_Camera, zn::addr(slot(9)));
        players(n);
    }
    static void players(int n) {
        set16(g_Player1 + kObjStateWord, n >= 1 ? 0x8000 : 0);
        set16(g_Player2 + kObjStateWord, n >= 2 ? 0x8000 : 0);
        set16(g_Player1 + kObjHealth, 0x700);
        set16(g_Player2 + kObjHealth, 0x700);
        set8(g_HudPlayersAlive, static_cast<uint32_t>(n));
    }
    size_t calls(uint32_t routine) const { return fx.calls_to(routine).size(); }

    int frames = 0;
    uint32_t sprites_at_draw = 0;
    std::function<void(int)> on_frame;
};

// Level_SetExitTimer(3) ends the level after three video frames: three
// level frames, or two at the half rate of two players.
TEST_F(LevelLoop, TheExitTimerCountsVideoFrames) {
    const struct {
        int players, full_rate, waits;
    } cases[] = {{1, 0, 3}, {2, 0, 2}, {2, 1, 3}, {0, 0, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, full rate " << c.full_rate);
        level(c.players);
        opt_full_rate_2p = c.full_rate;
        Level_SetExitTimer(3);
        frames = 0;
        zt::FrameWaitStub waits;
        Level_Frame();
        EXPECT_EQ(waits.waits(), c.waits);
        EXPECT_EQ(frames, c.waits);
        EXPECT_EQ(u8(g_PlayersAlive), static_cast<uint32_t>(c.players));
        EXPECT_EQ(u16(g_LevelFrame), static_cast<uint32_t>(c.waits));
        EXPECT_LE(s16(g_SceneExitTimer), 0);
    }
}

// While frozen the frames run (the frame hook, drawing) but nothing counts
// and the object passes and the camera stop.
TEST_F(LevelLoop, AFrozenLevelRunsFramesWithoutCounting) {
    level(1);
    Level_SetExitTimer(2);
    set8(g_LevelFreeze, 1);
    int n = 0;
    zt::FrameWaitStub waits([&] {
        if (++n == 4) set8(g_LevelFreeze, 0);
    });
    Level_Frame();
    EXPECT_EQ(waits.waits(), 5);
    EXPECT_EQ(calls(kDrawHook), 5u);
    EXPECT_EQ(calls(kCamRun), 1u);  // frame 5 only
}

// A next scene chosen during a frame ends the loop after that frame's
// pause step, without its frame wait.
TEST_F(LevelLoop, ANextSceneEndsTheLoopBeforeTheFrameWait) {
    level(1);
    on_frame = [](int f) {
        if (f == 2) {
            set8(g_SceneIndexSet, 1);
            set16(g_Pad1Raw, 0x80);  // Start comes with this frame's pads
        }
    };
    zt::FrameWaitStub waits;
    Level_Frame();
    EXPECT_EQ(waits.waits(), 1);
    ASSERT_EQ(calls(kPause), 1u);
    EXPECT_EQ(fx.calls_to(kPause)[0].args[0], 0u);
    EXPECT_EQ(calls(kDrawHook), 2u);
}

// Start held during the attract demo ends the level at the end of the frame.
TEST_F(LevelLoop, StartEndsTheAttractDemo) {
    level(1);
    et::rom_put(kDemoInput, {200, 0});
    set32(g_DemoInput, kDemoInput);
    set8(g_DemoActive, 1);
    set16(g_Pad1Raw, 0x80);
    zt::FrameWaitStub waits;
    Level_Frame();
    EXPECT_EQ(waits.waits(), 1);
    EXPECT_EQ(s16(g_SceneExitTimer), 0);
    EXPECT_EQ(u8(g_DemoActive), 0u);
    EXPECT_EQ(u8(g_DemoSkipped), 1u);
    EXPECT_EQ(calls(kPause), 0u);
}

// Start by player 2 calls the pause handler, unless a fade runs or the
// level is ending.
TEST_F(LevelLoop, StartCallsThePauseHandlerUnlessAFadeRuns) {
    for (int fade : {0, 1}) {
        SCOPED_TRACE(fade);
        level(1);
        fx.clear();
        set8(g_PalFadeActive, static_cast<uint32_t>(fade));
        set16(g_Pad2Raw, 0x80);
        on_frame = [](int f) {
            if (f == 2) Level_SetExitTimer(1);
        };
        zt::FrameWaitStub waits;
        Level_Frame();
        EXPECT_EQ(calls(kPause), fade ? 0u : 1u);
        set16(g_Pad2Raw, 0);
    }
}

// Two players at half rate with V-interrupts masked: the tick never comes,
// and the wait ends at the polling limit instead of hanging.
TEST_F(LevelLoop, AHalfRateWaitWithoutVInterruptsStopsAtThePollingLimit) {
    level(2);
    set32(g_SceneDrawHook, Level_NoHook_addr);
    vdp_control_write_word(0x8114);  // V-int off
    EXPECT_EXIT(Level_Frame(), testing::ExitedWithCode(3), "stuck polling the frame tick");
}

// The spawn scan walks the records backwards, g a frame, pass after pass.
TEST_F(LevelLoop, TheSpawnScanExaminesTheRecordsBackwards) {
    std::vector<std::pair<int, int>> places;
    for (int i = 0; i < 7; ++i) places.push_back({10 * i, 0});
    et::rom_put(et::kLevelFg, et::level_descriptor(0x0100, places, 1));
    et::rom_put(kClassList, {0, 6, et::kClassA >> 24, (et::kClassA >> 16) & 0xFF, (et::kClassA >> 8) & 0xFF,
                             et::kClassA & 0xFF});
    zt::ClassRecord()
        .slot(kClassSetupRecord, ObjBase_SetupRecord_addr)
        .slot(kClassSpawnTest, kSpawnTest)
        .slot(kClassLoad, Level_NoHook_addr)
        .place(et::kClassA);
    const auto scanned = [this] {
        std::vector<int> out;
        for (const zt::RoutineCall& c : fx.calls_to(kSpawnTest)) {
            EXPECT_EQ(c.args[1], c.args[0]) << "the record is both of the spawn test's arguments";
            out.push_back(static_cast<int>((c.args[0] - u32(g_SpawnRecs)) / kSpawnRecordBytes) + 1);
        }
        return out;
    };
    const struct {
        uint16_t per_frame, records;
        std::vector<int> want;
    } cases[] = {{3, 7, {7, 6, 5, 4, 3, 2, 1, 7, 6}}, {0, 7, {}}, {3, 0, {}}};
    for (const auto& c : cases) {
        level(1, kClassList);
        fx.clear();
        set16(g_SpawnScanPerFrame, c.per_frame);
        if (c.records == 0) {
            set16(g_SpawnRecCount, 0);
            set32(g_SpawnPassHook, 0);
        }
        Level_SetExitTimer(3);
        zt::FrameWaitStub waits;
        Level_Frame();
        EXPECT_EQ(scanned(), c.want);
    }
}

// The HUD's sprites by who is in play; the filler alone when none is put.
TEST_F(LevelLoop, HudSprites) {
    struct Sprite {
        uint16_t y;
        uint8_t size;
        uint16_t attr, x;
        bool operator==(const Sprite&) const = default;
    };
    const auto entry = [](uint32_t i) {
        const uint32_t e = et::kMainList + 8 * i;
        return Sprite{static_cast<uint16_t>(u16(e)), static_cast<uint8_t>(u8(e + 2)), static_cast<uint16_t>(u16(e + 4)),
                      static_cast<uint16_t>(u16(e + 6))};
    };
    const Sprite p1{306, 0xF, 0xA7E8, 165}, p1_meter{307, 7, 0xA7F8, 143}, p1_short{307, 3, 0xA7FC, 151};
    const Sprite p2{306, 0xF, 0xA7D0, 378}, p2_meter{307, 7, 0xA7E0, 417}, p2_short{307, 3, 0xA7E0, 417};
    const Sprite join_l{328, 0xC, 0xA7D0, 365}, join_r{328, 0xC, 0xA7D4, 401}, filler{28, 0, 0, 28};
    const struct {
        const char* what;
        int players;
        bool hud, meters, prompt;
        uint32_t counter;
        std::vector<Sprite> want;
    } cases[] = {
        {"one player with a meter", 1, true, true, false, 0, {p1, p1_meter}},
        {"two players without meters", 2, true, false, false, 0, {p1, p1_short, p2, p2_short}},
        {"two players with meters", 2, true, true, false, 0, {p1, p1_meter, p2, p2_meter}},
        {"nobody, prompt on", 0, true, false, true, 0x10, {join_l, join_r}},
        {"nobody, prompt in its off phase", 0, true, false, true, 0x20, {filler}},
        {"nobody, no prompt", 0, true, false, false, 0x10, {filler}},
        {"HUD off", 2, false, false, false, 0, {filler}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        level(c.players);
        set8(g_HudOn, c.hud);
        set8(g_P1HasMeter, c.meters);
        set8(g_P2HasMeter, c.meters);
        set8(g_SiberiaIntro, c.prompt);
        set16(g_Pad2Raw, 0);  // a pad on port 2
        set32(g_FrameCounter, c.counter);
        opt_full_rate_2p = 1;
        Level_SetExitTimer(1);
        zt::FrameWaitStub waits;
        Level_Frame();
        ASSERT_EQ(sprites_at_draw + 1, c.want.size());
        for (uint32_t i = 0; i < c.want.size(); ++i) EXPECT_EQ(entry(i), c.want[i]) << i;
    }
}

// Level_Run makes a camera object only when the stage has none.
TEST_F(LevelLoop, LevelRunKeepsAStagesOwnCamera) {
    for (bool own : {true, false}) {
        SCOPED_TRACE(own);
        level(1);
        fx.clear();
        set32(slot(8), et::kLevelCamClass);
        if (!own) set32(g_Camera, 0);
        on_frame = [](int f) {
            if (f == 1) Level_SetExitTimer(1);
        };
        zt::FrameWaitStub waits([] { set8(g_PalFadeActive, 0); });
        Level_Run();
        EXPECT_EQ(u32(g_Camera), zn::addr(slot(own ? 9 : 8)));
        ASSERT_EQ(calls(kCamCreate), own ? 0u : 1u);
        if (!own) { EXPECT_EQ(fx.calls_to(kCamCreate)[0].args, (std::vector<uint32_t>{kRomCameraClass, 0})); }
        EXPECT_EQ(u8(g_InLevelLoop), 0u);
        EXPECT_EQ(u16(g_VdpReg1) & 0x40, 0x40u);
    }
}

}  // namespace levels_test
}  // namespace
