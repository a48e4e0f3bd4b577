// The interlude's text printer, window clears, scripts, fonts, frame hook
// and palette pulse on synthetic texts and scripts in the cartridge.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/frame_routines.h"
#include "game/engine/sprite_data.h"
#include "game/players/interlude_text_routines.h"
#include "runtime/memory.h"
#include "tests/players/interlude_fixture.h"
#include "tests/support/routine_harness.h"
#include "tests/support/sound_log.h"

namespace {

using et::set16;
using et::set8;
using et::u16;

constexpr uint32_t kText = 0x070000;
constexpr uint32_t kScript = 0x0683C4;
constexpr uint16_t kFont0 = 0xE6A0, kFont1 = 0xE660, kFont2 = 0xE620, kFont3 = 0xE5E0, kFont4 = 0xE5A0;

class InterludeText : public ilf::InterludeTest {
protected:
    // Prints a text and returns the frames it took.
    static int print(const std::string& s, uint16_t mode) {
        put_text(kText, s);
        zt::FrameWaitStub waits;
        Text_Print(zn::host(kText), mode);
        return waits.waits();
    }
};

// Spans wrap to the next line without their leading blanks; a word longer
// than the window starts a line and runs past the right edge; the row stops
// at the window's bottom; a carriage return starts a line.
TEST_F(InterludeText, SpansWrapWithinTheWindow) {
    const struct {
        const char* text;
        int start_row, right;
        std::vector<std::string> rows;  // rows from 3 on, from column 5, in font 0
        int end_row, end_column;
    } cases[] = {
        {"AB CD", 3, 34, {"AB CD....."}, 3, 10},
        {"AB CDE", 3, 9, {"AB........", "CDE......."}, 4, 8},
        {"ABCDEFGH", 3, 9, {"..........", "ABCDEFGH.."}, 4, 13},
        {"A\rB", 3, 34, {"A.........", "B........."}, 4, 6},
        {"AB CD EF", 22, 9, {}, 22, 7},
    };
    for (const auto& c : cases) {
        SetUp();
        window(3, 5, 22, c.right);
        at(c.start_row, 5);
        EXPECT_EQ(print(c.text, 0), 0) << c.text;
        for (size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(text_row(3 + static_cast<int>(r), 5, 10, kFont0), c.rows[r]) << c.text << " row " << r;
        EXPECT_EQ(row(), c.end_row) << c.text;
        EXPECT_EQ(column(), c.end_column) << c.text;
    }
    // On the full window's bottom row each span overwrote the last.
    EXPECT_EQ(text_row(22, 5, 5, kFont0), "EF CD");
}

TEST_F(InterludeText, FontsByModeAndEmptyText) {
    const struct {
        uint16_t mode, font;
    } cases[] = {{0, kFont0}, {1, kFont1}, {2, kFont2}, {3, kFont3}, {4, kFont0},
                 {5, kFont1}, {6, kFont0}, {7, kFont1}, {8, kFont0}, {200, kFont0}};
    for (const auto& c : cases) {
        at(3, 5);
        print("Q", c.mode);
        EXPECT_EQ(text_cell(3, 5), 'Q' + c.font) << c.mode;
    }
    at(3, 5);
    EXPECT_EQ(print("", 6), 0);
    EXPECT_EQ(column(), 5);
}

// Typing costs seven frames a character, the word fade twelve a word; the
// glyph shows in font 4 in colour 55 while that colour runs up the ramp.
TEST_F(InterludeText, TypingAndWordFadeTiming) {
    const struct {
        uint16_t mode;
        int frames;
        uint16_t last_ramp, font;
    } cases[] = {{6, 35, 0x2A2, kFont0}, {7, 35, 0x22A, kFont1}, {4, 24, 0x2A2, kFont0}, {5, 24, 0x22A, kFont1}};
    for (const auto& c : cases) {
        SetUp();
        set16(g_SceneVar3B02, 7);
        put_text(kText, "AB CD");
        std::vector<uint16_t> seen;  // the cell at column 5 and colour 55, frame by frame
        zt::FrameWaitStub waits([&] { seen.push_back(text_cell(3, 5)); });
        Text_Print(zn::host(kText), c.mode);
        EXPECT_EQ(waits.waits(), c.frames) << c.mode;
        EXPECT_EQ(seen.front(), 'A' + kFont4) << c.mode;
        EXPECT_EQ(text_row(3, 5, 5, c.font), "AB CD") << c.mode;
        EXPECT_EQ(colour(55), c.last_ramp) << c.mode;
    }
}

// A press of B while the skip state is 2 ends the typing after the current
// span: the rest prints at once, typed modes becoming modes 0 and 1.
TEST_F(InterludeText, ButtonSwitchesToWholeWords) {
    for (const uint16_t mode : {6, 7, 4}) {
        SetUp();
        set16(g_SceneVar3B02, 2);
        put_text(kText, "AB CD EF");
        int frame = 0;
        zt::FrameWaitStub waits([&] { set16(g_Pad1Raw, ++frame == 3 ? 0x10 : 0); });
        Text_Print(zn::host(kText), mode);
        EXPECT_EQ(waits.waits(), mode == 4 ? 12 : 14) << mode;
        EXPECT_EQ(u16(g_SceneVar3B02), 0u);
        EXPECT_EQ(text_row(3, 5, 8, mode == 7 ? kFont1 : kFont0), "AB CD EF") << mode;
    }
}

// The window is blanked and the cursor gets the top in its column and the
// left in its row (the cartridge's swap, kept on purpose).
TEST_F(InterludeText, ClearWindowSwapsTheCursor) {
    for (uint32_t a = 0xE000; a < 0x10000; ++a) machine.vdp.vram[a] = 0x11;
    window(3, 5, 6, 9);
    at(20, 20);
    Text_ClearWindow();
    EXPECT_EQ(text_cell(3, 5), 0x86C0);
    EXPECT_EQ(text_cell(6, 9), 0x86C0);
    EXPECT_NE(text_cell(6, 10), 0x86C0);
    EXPECT_NE(text_cell(7, 5), 0x86C0);
    EXPECT_NE(text_cell(2, 5), 0x86C0);
    EXPECT_EQ(column(), 3);
    EXPECT_EQ(row(), 5);

    Interlude_ClearScreen();
    EXPECT_EQ(screen_cell(0, 0), 0x86C0);
    EXPECT_EQ(screen_cell(31, 39), 0x86C0);
    EXPECT_EQ(screen_cell(31, 40), 0);
}

// A script: cursor, text, songs, waits and page clears in order; the wait
// before more text is not armed again, so once skipped it lasts one frame;
// a page clear arms it again.  At the end the skip state is -1 for good.
TEST_F(InterludeText, ScriptRunsItsCommands) {
    zt::TextScript script;
    script.cursor(1, 2).text(6, "AB").wait(50).text(0, "C").play(12).stop(13)
        .wait(50).page(0, 1).text(3, "D").wait(40).end();
    zt::put_bytes(kScript, script.bytes(kScript));
    et::set32(g_SceneVar3B14, kScript);
    set16(g_SceneVar3B3A, 0);
    zt::SoundLog sounds;
    int frame = 0;
    std::vector<uint16_t> skip_at;
    zt::FrameWaitStub waits([&] {
        ++frame;
        set16(g_Pad1Raw, frame == 3 ? 0x10 : 0);
        skip_at.push_back(static_cast<uint16_t>(u16(g_SceneVar3B02)));
    });
    Script_Run();
    // "AB" typed (14 frames, skipped at frame 3), the first wait one frame,
    // "C" whole, the wait before the page clear re-armed by it: 50 frames,
    // "D" whole, the last wait armed: 40 frames.
    EXPECT_EQ(waits.waits(), 14 + 1 + 50 + 40);
    EXPECT_EQ(sounds.take(), "play 12, stop 13");
    EXPECT_EQ(text_row(5, 6, 3, kFont0), "...");  // cleared by the page
    EXPECT_EQ(text_cell(4, 5), 'D' + kFont3);
    EXPECT_EQ(u16(g_SceneVar3B02), 0xFFFFu);

    set16(g_Pad1Raw, 0);
    Pad_Update();
    set16(g_Pad1Raw, 0xF0);
    Interlude_FrameHook();
    EXPECT_EQ(u16(g_SceneVar3B02), 0xFFFFu);
}

TEST_F(InterludeText, ScriptFadeAndEndlessWaitCutByButton) {
    zt::TextScript script;
    script.wait(0).fade_out(9).end();
    zt::put_bytes(kScript, script.bytes(kScript));
    et::set32(g_SceneVar3B14, kScript);
    int frame = 0;
    zt::FrameWaitStub waits([&] { set16(g_Pad2Raw, ++frame == 500 ? 0x80 : 0); });
    Script_Run();
    EXPECT_EQ(waits.waits(), 501);  // the press is seen by the next frame's hook
    EXPECT_EQ(u16(g_PalFadeDelay), 9u);
    EXPECT_NE(et::u8(g_PalFadeActive), 0u);
    EXPECT_EQ(et::u8(g_PalBaseDirty), 0u);
    EXPECT_EQ(u16(g_SceneVar3B02), 0xFFFFu);
}

// The five copies of the font, each with pens 0, 14 and 15 replaced.
TEST_F(InterludeText, FontsLoadedRecoloured) {
    zt::put_bytes(0x063D7C, zt::font_art(2));
    Interlude_LoadFonts();
    const struct {
        uint32_t tile;
        uint8_t pen0, pen14, pen15;
    } copies[] = {{1728, 0, 14, 15}, {1664, 0, 12, 13}, {1600, 0, 10, 11}, {1536, 0, 8, 9}, {1472, 0, 7, 7}};
    for (const auto& c : copies)
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 64; ++i) {
                const uint8_t byte = machine.vdp.vram[(c.tile + t) * 32 + i / 2];
                const uint8_t pen = i % 2 ? byte & 15 : byte >> 4;
                const uint8_t was = zt::font_art_pen(t, i);
                const uint8_t want = was == 0 ? c.pen0 : was == 14 ? c.pen14 : was == 15 ? c.pen15 : was;
                ASSERT_EQ(pen, want) << c.tile << " " << t << " " << i;
            }
}

TEST_F(InterludeText, IconsTakeTheDefinitionsTile) {
    zt::FrameTable icons(24);
    icons.frame({.pieces = {{.size = 0xB}}});
    icons.place(0x0608E2);
    set16(g_VramTileCursor, 900);
    Interlude_LoadIcons();
    EXPECT_EQ(u16(g_SceneVar3B10), 900u);
}

// The frame hook counts frames (two a frame in two-player step), reads the
// pads and lets a new press of B, C, A or Start skip only while the state
// is 2.
TEST_F(InterludeText, FrameHookSkipsOnlyWhenArmed) {
    const struct {
        uint16_t state, raw, after;
    } cases[] = {{2, 0x10, 0}, {2, 0x20, 0}, {2, 0x40, 0}, {2, 0x80, 0}, {2, 0x01, 2}, {7, 0x80, 7}, {1, 0x10, 1}};
    for (const auto& c : cases) {
        set16(g_Pad1Raw, 0);
        Pad_Update();
        set16(g_SceneVar3B02, c.state);
        set16(g_Pad1Raw, c.raw);
        Interlude_FrameHook();
        EXPECT_EQ(u16(g_SceneVar3B02), c.after) << c.state << " " << c.raw;
    }
    et::set32(g_FrameCounter, 0);
    Interlude_FrameHook();
    set8(g_TwoPlayerStep, 1);
    Interlude_FrameHook();
    EXPECT_EQ(et::u32(g_FrameCounter), 3u);
}

// The pulse steps every four frames between 0 and 7 and back; the glow of
// colours 7 and 15 moves every four frames; nothing while a fade runs.
TEST_F(InterludeText, PalettePulse) {
    set16(g_SceneVar3B38, 2);
    set16(g_SceneVar3B40, 0);
    set16(g_SceneVar3B48, 1);
    const uint16_t green[8] = {0x040, 0x040, 0x060, 0x080, 0x080, 0x0A0, 0x0A0, 0x0C0};
    const int steps[] = {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2};
    for (int n = 0; n < 16; ++n) {
        for (int f = 0; f < 4; ++f) Interlude_PalettePulse();
        ASSERT_EQ(et::s16(g_SceneVar3B40), steps[n]) << n;
        EXPECT_EQ(colour(58), green[steps[n]]) << n;
    }
    EXPECT_EQ(colour(7), 0x820);  // 64 frames: sixteen glow moves, the last one the eighth entry
    EXPECT_EQ(colour(15), 0x62A);
    set8(g_PalFadeActive, 1);
    set8(g_PalBaseDirty, 0);
    for (int f = 0; f < 8; ++f) Interlude_PalettePulse();
    EXPECT_EQ(et::s16(g_SceneVar3B40), 2);
    EXPECT_EQ(et::u8(g_PalBaseDirty), 0u);
}

}  // namespace
