// The view decision: which screens are wide, the margin and what the game is
// told about the view, the sideways shift, and F10 with its netplay rules.
#include <gtest/gtest.h>

#include <cstring>

#include "extensions/widescreen_state.h"
#include "machine/vdp/vdp_render.h"
#include "runner/options/options.h"
#include "runner/options/options_display.h"
#include "tests/widescreen/ws_fixture.h"

namespace {

using wt::set_env;
using wt::set_level;

class WsView : public wt::WsTest {};

struct Answers {
    int margin, gameplay, left, right, reach;
};
Answers answers() {
    return {ws_margin(), ws_gameplay_margin(), ws_left_extent(), ws_right_extent(), ws_activation_reach()};
}
bool operator==(const Answers& a, const Answers& b) {
    return a.margin == b.margin && a.gameplay == b.gameplay && a.left == b.left && a.right == b.right &&
           a.reach == b.reach;
}
std::ostream& operator<<(std::ostream& o, const Answers& a) {
    return o << "{" << a.margin << ", " << a.gameplay << ", " << a.left << ", " << a.right << ", " << a.reach << "}";
}

TEST_F(WsView, ViewOffAnswersZeroEverywhere) {
    set_level(0, 0, 1000);
    opt_widescreen = 0;
    opt_widescreen_gameplay = 1;
    EXPECT_EQ(answers(), (Answers{0, 0, 0, 0, 0}));
    EXPECT_EQ(ws_current_margin(), 0);
    ws_before_render();
    EXPECT_EQ(ws_current_shift(), 0);
    ws_after_render();
}

// Screen names and the interlude runner: {name, select screen, all wide} ->
// wide, and the name the view reports.
TEST_F(WsView, ScreensByNameAndInterlude) {
    struct Case {
        const char* name;
        int select;
        const char* all_wide;
        bool wide;
        const char* reported;
    };
    const Case cases[] = {
        {"Stage 1", 0, nullptr, true, "Stage 1"},
        {"CognaraScreen Brief", 0, nullptr, false, "CognaraScreen Brief"},
        {"CognaraScreen Brief", 0, "1", true, "CognaraScreen Brief"},
        {"CognaraScreenX", 0, nullptr, true, "CognaraScreenX"},  // the blank belongs to the prefix
        {"CognaraScreen Brief", 0, "0", false, "CognaraScreen Brief"},
        {"Stage 1", 1, nullptr, false, "CognaraScreen PlayerSelect"},
        {"Stage 1", 1, "1", true, "CognaraScreen PlayerSelect"},
        {"CognaraScreen Brief", 1, nullptr, false, "CognaraScreen Brief"},
        {"boot", 0, "1", false, "boot"},
    };
    int index = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_env("ZARN2_WS_ALLWIDE", c.all_wide);
        wt::enter_screen(index++, c.name);
        ws_set_select_screen(c.select);
        EXPECT_EQ(ws_margin(), c.wide ? 40 : 0);
        EXPECT_EQ(ws.screen_name, c.reported);
    }
}

TEST_F(WsView, StartUpScreensAreBoot) {
    for (const char* all_wide : {"0", "1"}) {
        set_env("ZARN2_WS_ALLWIDE", all_wide);
        for (int index : {52, -1, 300}) {
            wt::enter_screen(3, "Stage 3");
            ASSERT_EQ(ws_margin(), 40);
            wt::set_word(g_SceneIndex, index);
            EXPECT_EQ(ws_margin(), 0) << index;
            EXPECT_EQ(ws.screen_name, "boot");
        }
        for (uint32_t address : {0u, 0x400000u, 0xFF0000u}) {
            wt::enter_screen_at(4, address);
            EXPECT_EQ(ws_margin(), 0) << address;
            EXPECT_EQ(ws.screen_name, "boot");
        }
    }
}

// A name is read up to its zero byte, at most 64 characters, and not past
// the end of the cartridge.
TEST_F(WsView, NamesEndAtTheirZeroByteOrSixtyFourCharacters) {
    wt::enter_screen(5, std::string(70, 'N'));
    EXPECT_EQ(ws_screen_name(5, nullptr), std::string(64, 'N'));
    std::memcpy(zn::rom_image + zn::kRomSize - 3, "END", 3);
    wt::enter_screen_at(6, zn::kRomSize - 3);
    uint32_t address = 0;
    EXPECT_EQ(ws_screen_name(6, &address), "END");
    EXPECT_EQ(address, zn::kRomSize - 3);
}

TEST_F(WsView, MarginFromTheEnvironment) {
    set_level(0, 0, 1000);  // at the level's left limit: the default view is shifted
    struct Case {
        const char* value;
        int margin, reach, picture_width;
    };
    const Case cases[] = {
        {nullptr, 40, 80, 400}, {"96", 96, 96, 512}, {"97", 40, 80, 400}, {"-1", 40, 80, 400},
        {"200", 40, 80, 400},   {"", 40, 80, 400},   {"abc", 0, 0, 400},  {" +12px", 12, 24, 400},
        {"60", 60, 92, 440},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        set_env("ZARN2_WS_MARGIN", c.value);
        EXPECT_EQ(ws_margin(), c.margin);
        EXPECT_EQ(ws_activation_reach(), c.reach);
        ws_before_render();
        EXPECT_EQ(vdp_picture_width(), c.picture_width);
        if (c.margin == 96) { EXPECT_EQ(ws_current_shift(), 0); }
        ws_after_render();
    }
    // Read once: a later change of the variable is not seen.
    set_env("ZARN2_WS_MARGIN", "20");
    EXPECT_EQ(ws_margin(), 20);
    setenv("ZARN2_WS_MARGIN", "30", 1);
    EXPECT_EQ(ws_margin(), 20);
}

// The shift keeps the 400-pixel view inside the level: {camera, limits,
// map blocks} -> shift, and the extents follow it.
TEST_F(WsView, ShiftKeepsTheViewInsideTheLevel) {
    struct Case {
        int camera, min_x, max_x, map_blocks, shift;
    };
    const Case cases[] = {
        {0, 0, 1000, 0, 40},     // at the left limit
        {20, 0, 1000, 0, 20},    // 20 pixels inside it
        {500, 0, 1000, 0, 0},    // in the middle
        {1000, 0, 1000, 0, -40}, // at the right limit
        {0, -50, 1000, 0, 40},   // a negative limit counts as 0
        {0, 0, 30, 0, 15},       // a 350-pixel range: centred
        {30, 0, 30, 0, -15},
        {0, 100, 100, 0, 40},    // centred, clamped to 40
        {0, 0, 0, 0, 0},         // a one-screen level: centred as it stands
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.camera << " limits " << c.min_x << ".." << c.max_x);
        set_level(c.camera, c.min_x, c.max_x, c.map_blocks);
        EXPECT_EQ(ws_view_shift(c.camera, 40, nullptr, nullptr), c.shift);
        EXPECT_EQ(ws_left_extent(), 40 - c.shift);
        EXPECT_EQ(ws_right_extent(), 40 + c.shift);
    }
    // Gameplay mode and a level without a map are never shifted.
    set_level(0, 0, 1000);
    opt_widescreen_gameplay = 1;
    EXPECT_EQ(answers(), (Answers{40, 40, 40, 40, 40}));
    opt_widescreen_gameplay = 0;
    wt::set_byte(g_FgMapPresent, 0);
    EXPECT_EQ(answers(), (Answers{40, 0, 40, 40, 80}));
}

TEST_F(WsView, MapNarrowerThanThePlaneLimitsTheRange) {
    // A 256-pixel map scrolled so that it starts 100 pixels right of the
    // camera: the allowed range is 100..356 whatever the camera limits say,
    // and the view is centred on it as far as the shift goes.
    set_level(500, 0, 2000, 8);
    wt::set_word(g_FgScrollX, 400);
    int lo = 0, hi = 0;
    EXPECT_EQ(ws_view_shift(500, 40, &lo, &hi), -40);
    EXPECT_EQ(lo, 100);
    EXPECT_EQ(hi, 356);
    // A map as wide as the plane (64 cells) repeats round it: only the
    // camera limits count.
    set_level(500, 0, 2000, 16);
    EXPECT_EQ(ws_view_shift(500, 40, &lo, &hi), 0);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 2320);
}

// F10 asks for the other view from the next screen; the scene number or the
// interlude flag changing is the next screen.
TEST_F(WsView, F10TakesEffectAtTheNextScreen) {
    EXPECT_EQ(ws_toggle_view(), 0);
    ws_before_render();
    ws_after_render();
    EXPECT_EQ(opt_widescreen, 1);
    wt::enter_screen(2, "Stage 2");
    ws_before_render();
    ws_after_render();
    EXPECT_EQ(opt_widescreen, 0);
    EXPECT_EQ(options_find("widescreen")->value, "0");
    EXPECT_EQ(ws.pending_view, -1);

    EXPECT_EQ(ws_toggle_view(), 1);
    ws_before_render();
    EXPECT_EQ(opt_widescreen, 0);
    ws_set_select_screen(1);
    ws_before_render();
    ws_after_render();
    EXPECT_EQ(opt_widescreen, 1);
    EXPECT_EQ(options_find("widescreen")->value, "16:9");

    // Twice on one screen: nothing changes.
    EXPECT_EQ(ws_toggle_view(), 0);
    EXPECT_EQ(ws_toggle_view(), 1);
    wt::enter_screen(3, "Stage 3");
    ws_before_render();
    ws_after_render();
    EXPECT_EQ(opt_widescreen, 1);
    EXPECT_EQ(ws.pending_view, -1);
}

// In netplay with the view each seat's own, the seat's F10 choice stays
// pending and survives a rollback to before the press; with the view part of
// the game a load puts back the saved pending view.
TEST_F(WsView, NetplaySeatChoiceSurvivesARollback) {
    EXPECT_EQ(ws_toggle_view(), 0);
    wt::enter_screen(2, "Stage 2");
    ws_pending_view_step(true);
    EXPECT_EQ(opt_widescreen, 0);
    EXPECT_EQ(ws.pending_view, 0);

    // The rollback: back on the screen of the press with the view on and
    // nothing pending, as the snapshot held it.
    opt_widescreen = 1;
    ws.pending_view = -1;
    wt::set_word(g_SceneIndex, 1);
    ws_after_load_in(true);
    EXPECT_EQ(ws.pending_view, 0);
    ws_pending_view_step(true);
    EXPECT_EQ(opt_widescreen, 1);  // still the screen of the press
    wt::set_word(g_SceneIndex, 2);
    ws_pending_view_step(true);
    EXPECT_EQ(opt_widescreen, 0);

    opt_widescreen = 1;
    opt_widescreen_gameplay = 1;
    ws.pending_view = -1;
    ws_after_load_in(true);
    EXPECT_EQ(ws.pending_view, -1);
    ws_after_load_in(false);
    EXPECT_EQ(ws.pending_view, -1);
}

// The digest byte is the interlude flag.
TEST_F(WsView, DigestByteIsTheInterludeFlag) {
    std::vector<uint8_t> image;
    ws_digest_append(image);
    ws_set_select_screen(1);
    ws_digest_append(image);
    EXPECT_EQ(image, (std::vector<uint8_t>{0, 1}));
}

}  // namespace
