// The interludes' palette-line effect, frame by frame.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "tests/game_engine/engine_fixture.h"
#include "tests/support/routine_harness.h"

namespace {

using et::u16;
using et::u32;

// A fixture routine for the place: counts the frames it was run after.
int after_frame_calls = 0;
uint32_t count_after_frame(const zn::ArgRecord*) {
    ++after_frame_calls;
    return zn::cpu.d0;
}
constexpr uint32_t kAfterFrame = 0x100100;
const zn::RoutineRow kAfterFrameRow[] = {{kAfterFrame, 0, nullptr, nullptr, &count_after_frame, nullptr}};
const zn::RoutineModule kAfterFrameModule = {"after_frame", kAfterFrameRow, 1, nullptr, 0};

constexpr uint32_t kPlace = 0xFFFF8000;
constexpr int kLine = 2;

struct Frame {
    std::array<uint16_t, 16> colours;
    uint32_t dirty;
    uint32_t hook;
};

class IntroFade : public et::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        zt::use_game_routines({}, {&kAfterFrameModule});
        after_frame_calls = 0;
        et::rom_put_words(kRomFadePhase1, {0x0002, 0x0004, 0x0006, 0xFFFF});
        et::rom_put_words(kRomFadePhase2, {0x0222, 0x0EEE, 0x0444, 0xFFFF});
        et::rom_put_words(kRomFadePhase3, {0x0008, 0x000A, 0xFFFF});
        et::rom_put_words(kRomFadePhase4, {0x000C, 0xFFFF});
        et::set32(g_VBlankHook, 0x00123456);
        et::set32(kPlace, kAfterFrame);
        for (int c = 0; c < 64; ++c) et::set16(g_PalBase + 2 * c, 0x0ABC);
    }

    // Runs the effect and returns the palette line as each frame wait saw it.
    std::vector<Frame> run() {
        std::vector<Frame> frames;
        zt::FrameWaitStub waits([&] {
            Frame f{};
            for (int c = 0; c < 16; ++c) f.colours[c] = static_cast<uint16_t>(u16(g_PalBase + 32 * kLine + 2 * c));
            f.dirty = et::u8(g_PalBaseDirty);
            f.hook = u32(g_VBlankHook);
            frames.push_back(f);
            et::set8(g_PalBaseDirty, 0);  // as the palette step would after its upload
        });
        Intro_FadePaletteLine(zn::host(kPlace), kLine);
        return frames;
    }
};

TEST_F(IntroFade, PlaysItsPhasesFrameByFrame) {
    const std::vector<Frame> frames = run();
    // 3 steps x 4 + 11, 3 x 2 + 7, (2 + 1) steps x 5, and the last frame.
    ASSERT_EQ(frames.size(), 52u);
    EXPECT_EQ(after_frame_calls, 52);
    for (const Frame& f : frames) EXPECT_EQ(f.hook, 0x000052EAu);  // the palette step's stub
    EXPECT_EQ(u32(g_VBlankHook), 0x00123456u);                      // given back

    // Phase 1: each step copies the sequence from one word further on.
    auto colours = [&](int frame, int first, int count) {
        return std::vector<uint16_t>(frames[frame].colours.begin() + first,
                                     frames[frame].colours.begin() + first + count);
    };
    EXPECT_EQ(colours(0, 0, 6), (std::vector<uint16_t>{0, 0, 2, 4, 6, 0}));
    EXPECT_EQ(frames[0].dirty, 0xFFu);
    EXPECT_EQ(frames[1].dirty, 0u);  // shown once per step
    EXPECT_EQ(colours(4, 2, 3), (std::vector<uint16_t>{4, 6, 6}));
    EXPECT_EQ(colours(8, 2, 3), (std::vector<uint16_t>{6, 6, 6}));
    // Phase 2 after the 11 frames: colours 2-10 flash; colour 1 turns $EEE
    // when the next word is $EEE.
    EXPECT_EQ(colours(23, 0, 12),
              (std::vector<uint16_t>{0, 0x0EEE, 0x222, 0x222, 0x222, 0x222, 0x222, 0x222, 0x222, 0x222, 0x222, 0}));
    EXPECT_EQ(frames[25].colours[2], 0x0EEE);
    EXPECT_EQ(frames[27].colours[10], 0x0444);
    // Phases 3 and 4, five frames a step.
    EXPECT_EQ(frames[36].colours[2], 0x0008);
    EXPECT_EQ(frames[41].colours[2], 0x000A);
    EXPECT_EQ(frames[46].colours[2], 0x000C);
    // The line ends black; the other lines are left alone.
    EXPECT_EQ(frames[51].colours, (std::array<uint16_t, 16>{}));
    EXPECT_EQ(frames[51].dirty, 0xFFu);
    EXPECT_EQ(u16(g_PalBase + 32 * 1), 0x0ABCu);
    EXPECT_EQ(u16(g_PalBase + 32 * 3), 0x0ABCu);
}

// B, C, A or Start on either raw pad word ends phases 3 and 4 at their
// first frame; phases 1 and 2 always play in full.
TEST_F(IntroFade, AnActionButtonCutsTheLastPhasesShort) {
    struct Case {
        uint16_t pad1, pad2;
        size_t frames;
    };
    const Case cases[] = {
        {0x0080, 0x0000, 38},  // Start held from the beginning: 36 frames, one of phase 3, the last
        {0x0000, 0x0010, 38},  // B on pad 2
        {0x8000, 0x4F0F, 52},  // no pad; directions and the 6-button bits do not count
    };
    for (const Case& c : cases) {
        et::set16(g_Pad1Raw, c.pad1);
        et::set16(g_Pad2Raw, c.pad2);
        const std::vector<Frame> frames = run();
        ASSERT_EQ(frames.size(), c.frames) << std::hex << c.pad1 << " " << c.pad2;
        EXPECT_EQ(frames.back().colours, (std::array<uint16_t, 16>{}));
    }
}

TEST_F(IntroFade, APlaceWithoutARoutineOnlyWaits) {
    et::set32(kPlace, 0);
    EXPECT_EQ(run().size(), 52u);
    EXPECT_EQ(after_frame_calls, 0);
}

}  // namespace
