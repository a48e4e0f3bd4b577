// The intro: the logo part only before a game has started, the title's
// zoom and strip, the prompt of the logo scene, the raw-pad checks and the
// V-blank hook's timed fades, on synthetic title art.
#include <gtest/gtest.h>

#include "game/players/interlude_routines.h"
#include "tests/players/interlude_fixture.h"
#include "tests/support/sound_log.h"

namespace {

using et::set16;
using et::u16;
using et::u32;

class Intro : public ilf::RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        // The title (frame 0, 80 x 60) and the strip (frame 1, 96 x 16).
        zt::FrameTable title(24);
        title.frame({.left = -40, .top = -30, .right = 40, .bottom = 30,
                     .pieces = {{.dx = -40, .dy = -30, .size = 0xF}}});
        title.frame({.left = -48, .top = -8, .right = 48, .bottom = 8,
                     .pieces = {{.dx = -48, .dy = -8, .size = 0xC}}});
        title.place(kRomTitleDef);
        set16(g_VramTileCursor, 300);
    }
    // The frames of an intro, with B held on pad 1 from `press_at` on (0: never).
    int run(uint16_t scene, uint16_t flags, int press_at) {
        SetUp();
        set16(g_SceneIndex, scene);
        set16(g_ProgressFlags, flags);
        on_frame = [press_at](int frame) { set16(g_Pad1Raw, press_at && frame >= press_at ? 0x10 : 0); };
        set16(g_Pad1Raw, press_at == 1 ? 0x10 : 0);
        Intro_Run();
        return frames;
    }
};

// Logo part: the palette effect (19 frames with its empty tables), 1 +
// 180 + 180 + up to 180 frames; title 1, the zoom's 12 steps
// of 3 V-blanks and a frame, 90, the strip's 16, 120, then up to 600 frames
// of prompt.  Raw buttons held from before end both waits after a frame.
TEST_F(Intro, FrameCountsAndRawButtons) {
    constexpr int kTitle = 1 + 12 * 4 + 90 + 16 + 120;
    constexpr int kEffect = 19;
    const struct {
        const char* name;
        uint16_t scene, flags;
        int press_at;
        int frames;
        uint16_t flags_after;
    } cases[] = {
        {"briefing, game started", 1, 2, 0, kTitle + 600, 2},
        {"briefing, first game", 1, 0, 0, kEffect + 1 + 180 + 180 + 180 + kTitle + 600, 0},
        {"held from before", 1, 0, 1, kEffect + 1 + 180 + 180 + 1 + kTitle + 1, 0},
        {"pressed in the prompt", 1, 2, kTitle + 10, kTitle + 10, 2},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.scene, c.flags, c.press_at), c.frames) << c.name;
}

// A zoom step waits frames until three V-blanks have passed, then one more
// frame: four frame waits when each takes one V-blank, fewer when the
// frames are slower.
TEST_F(Intro, ZoomStepsLastThreeVBlanksAndAFrame) {
    for (const int per_wait : {1, 2, 3}) {
        SetUp();
        vblanks_per_wait = per_wait;
        set16(g_ProgressFlags, 2);
        set16(g_SceneIndex, 1);
        int zoom_start = 0, zoom_end = 0;  // frames at which the countdown was set and the strip began
        on_frame = [&](int frame) {
            if (!zoom_start && u16(g_SceneVar3B0C) < 300) zoom_start = frame;
            if (!zoom_end && u16(zn::load_ptr(g_ScaleParamsPtr) + 0) == 96) zoom_end = frame;
            set16(g_Pad1Raw, frame > 400 ? 0x10 : 0);
        };
        Intro_Run();
        const int step_waits = per_wait == 1 ? 4 : per_wait == 2 ? 3 : 2;
        EXPECT_EQ(zoom_end - zoom_start, 12 * step_waits - 1 + 90 + 1) << per_wait;
    }
}

// In the first briefing of a game the intro starts with the title's song.
TEST_F(Intro, StartedGameBeginsWithTheTitleSong) {
    SetUp();
    set16(g_ProgressFlags, 2);
    set16(g_SceneIndex, 1);
    zt::SoundLog sounds;
    int first_sound_frame = -1;
    on_frame = [&](int frame) {
        if (first_sound_frame < 0 && !sounds.take().empty()) first_sound_frame = frame;
        set16(g_Pad1Raw, frame == 200 ? 0x80 : 0);
    };
    Intro_Run();
    EXPECT_EQ(first_sound_frame, 1);
}

// The logo scene waits for the pulse's dark green before its prompt; a
// button there records the wish to start a game, no button leaves the flags
// after 600 frames.
TEST_F(Intro, LogoScenePrompt) {
    constexpr int kTitle = 1 + 12 * 4 + 90 + 16 + 120;
    set16(g_SceneIndex, 48);
    set16(g_ProgressFlags, 2);
    std::vector<uint16_t> green(1, 0);  // colour 58 after each frame
    on_frame = [&](int) { green.push_back(static_cast<uint16_t>(u16(g_PalBase + 2 * 58))); };
    Intro_Run();
    const int without = frames;
    EXPECT_EQ(u16(g_ProgressFlags), 2u);
    // The prompt came on the first frame from the title's end on whose
    // colour 58 was $040, and then waited 600 frames.
    const int prompt = without - 600;
    ASSERT_GE(prompt, kTitle);
    EXPECT_EQ(green[prompt], 0x040);
    for (int f = kTitle; f < prompt; ++f) EXPECT_NE(green[f], 0x040) << f;

    SetUp();
    set16(g_SceneIndex, 48);
    set16(g_ProgressFlags, 1);
    on_frame = [&](int frame) { set16(g_Pad1Raw, frame >= without - 300 ? 0x40 : 0); };
    Intro_Run();
    EXPECT_EQ(u16(g_ProgressFlags), 3u);
}

// At the end: the hook removed, the tile cursor back, both buffers freed,
// the pads' presses and latches cleared, A7 back.
TEST_F(Intro, EndRestoresWhatItTook) {
    set16(g_ProgressFlags, 2);
    set16(g_SceneIndex, 1);
    const uint32_t heap = u32(g_HeapTop);
    set16(g_Pad1Latch, 0x30);
    Intro_Run();
    EXPECT_EQ(u32(g_VBlankGameHook), 0u);
    EXPECT_EQ(u16(g_VramTileCursor), 300u);
    EXPECT_EQ(u32(g_HeapTop), heap + 3520 + 8);  // only the scaler's work area stays
    EXPECT_EQ(u16(g_Pad1Latch), 0u);
    EXPECT_EQ(zn::a7_get(), kStack);
}

// The hook's countdown times two fades: palette line 2 over counts 201-169,
// line 1 over 44-20, four V-blanks a step.
TEST_F(Intro, FrameHookFades) {
    std::vector<uint16_t> ramp(128);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint16_t>(0x100 + i);
    et::rom_put_words(kRomHookFadeLine2, ramp);
    et::rom_put_words(kRomHookFadeLine1, ramp);
    const struct {
        uint16_t count;      // after the hook's decrement
        int line2, line1;    // the first colour's index in the ramp, -1: unchanged
    } cases[] = {{202, -1, -1}, {201, 0, -1}, {198, 0, -1}, {197, 1, -1}, {169, 8, -1}, {168, -1, -1},
                 {45, -1, -1},  {44, -1, 0},  {40, -1, 16}, {20, -1, 96}, {19, -1, -1}};
    for (const auto& c : cases) {
        for (int n = 16; n < 48; ++n) et::set16(g_PalBase + 2 * n, 0);
        set16(g_SceneVar3B0C, c.count + 1);
        Intro_FrameHook();
        EXPECT_EQ(u16(g_SceneVar3B0C), c.count);
        EXPECT_EQ(colour(32), c.line2 < 0 ? 0 : ramp[c.line2]) << c.count;
        EXPECT_EQ(colour(16), c.line1 < 0 ? 0 : ramp[c.line1]) << c.count;
    }
}

}  // namespace
