// The Options tab's labels, rows and help box, the Play page's list of
// changed options, the Online page's corrections and the test script's
// commands.  The pages are drawn for real into a Dear ImGui context without a
// window (the mouse is placed by hand), so what the widgets do to the record
// is what a player's pointer would do.
#include "frontend/launcher_options.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cfloat>
#include <string>
#include <vector>

#include "frontend/launcher_script.h"
#include "frontend/launcher_state.h"
#include "frontend/launcher_window.h"
#include "frontend/ui_imgui.h"
#include "runner/options/options.h"
#include "tests/runner/option_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

// A UI context of the launcher's size and fonts, drawn without a window.
class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        reset_options();
        ui_create_context();
        ui_add_font(ui_font_karla_regular(), 19.0f);
        launcher_set_title_font(ui_add_font(ui_font_roboto_medium(), 30.0f));
        launcher_style();
        ImGuiIO& io = ImGui::GetIO();
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        io.DisplaySize = ImVec2(1100, 670);
        io.DeltaTime = 1.0f / 60.0f;
        // Keyboard navigation wants a key map, as the SDL backend gives one.
        for (int k = 0; k < ImGuiKey_COUNT; ++k) io.KeyMap[k] = k;
    }
    void TearDown() override {
        launcher_set_title_font(nullptr);
        ImGui::DestroyContext();
        reset_options();
    }
    // One frame of the whole launcher with the mouse at (x, y).
    void frame(float x = -1, float y = -1, bool down = false) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(x, y);
        io.MouseDown[0] = down;
        ImGui::NewFrame();
        launcher_draw(state);
        ImGui::Render();
    }
    void click(float x, float y) {
        frame(x, y);
        frame(x, y, true);
        frame(x, y);
    }

    LauncherState state;
};

TEST(LauncherLabels, ValuesShowTheirLabels) {
    reset_options();
    const struct {
        const char* option;
        const char* value;
        const char* label;
    } cases[] = {
        {"start_stage", "0", "Siberia (original)"},
        {"start_stage", "tarnids", "Tarnids (from its briefing)"},
        {"start_stage", "tarnids_b1", "Tarnids B1"},
        {"start_stage", "halcyra_a4", "Halcyra A4 (Ferrox)"},
        {"start_stage", "umbrasi_a2", "Umbra Si A2 (Dravorn)"},
        {"start_stage", "thornwild_a3", "Thornwild Land A3"},
        {"start_stage", "space_a1", "Space A1"},
        {"start_stage", "mirrane_a5", "Mirrane factory A5 (last stage)"},
        {"start_stage", "mirrane", "Mirrane factory (from its briefing)"},
        {"high_fps", "144", "144 Hz"},
        {"high_fps", "auto", "Auto (display's refresh rate)"},
        {"lives", "20", "20"},
        {"lives", "inf", "Infinite"},
        {"widescreen", "16:9", "16:9"},
        {"start_char", "varko", "Varko"},
        {"hd_dump", "1", "1"},
    };
    for (const auto& c : cases) {
        ASSERT_GE(launcher_option_index(c.option), 0) << c.option;
        EXPECT_EQ(launcher_value_label(launcher_option_index(c.option), c.value), c.label) << c.option << "=" << c.value;
    }
    ASSERT_NE(launcher_option_info("fm_chip"), nullptr);
    EXPECT_EQ(launcher_option_info("FM_CHIP"), nullptr);
    EXPECT_EQ(launcher_option_label(launcher_option_index("hd_dump")), "hd_dump");
}

TEST(LauncherLabels, RowsListTheirValuesAndMarkChanges) {
    reset_options();
    const int lives = launcher_option_index("lives");
    // A valid value outside the list is offered as the list's last item.
    ASSERT_TRUE(options_set(lives, "7"));
    std::vector<std::string> items = launcher_option_items(lives);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back(), "7");
    EXPECT_EQ(items.size(), options_values(lives).size() + 1);
    ASSERT_TRUE(options_set(lives, "inf"));
    EXPECT_EQ(launcher_option_items(lives), options_values(lives));

    // The mark compares with the default, which for sample_retime is "1".
    const int retime = launcher_option_index("sample_retime");
    EXPECT_FALSE(launcher_option_changed(retime));
    ASSERT_TRUE(options_set(retime, "0"));
    EXPECT_TRUE(launcher_option_changed(retime));
    reset_options();
}

TEST(LauncherLabels, GroupsWithoutRowsHaveNoHeading) {
    reset_options();
    std::vector<std::string> names;
    std::vector<int> listed;
    for (const LauncherOptionGroup& g : launcher_option_groups()) {
        names.push_back(g.name);
        for (int i : g.options) listed.push_back(i);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Picture", "Sound", "Gameplay", "Cheats"}));
    // Every option but hd_dump, each once, in the table's order.
    ASSERT_EQ(listed.size(), size_t(options_count() - 1));
    for (size_t k = 0; k < listed.size(); ++k)
        EXPECT_EQ(options_name(listed[k]), launcher_option_infos()[k].name);
}

TEST_F(Headless, ChangedOptionsShowOnThePlayPageUntilReset) {
    EXPECT_TRUE(launcher_changed_lines().empty());
    ASSERT_TRUE(options_set(launcher_option_index("lives"), "inf"));
    ASSERT_TRUE(options_set(launcher_option_index("sample_retime"), "0"));
    ASSERT_TRUE(options_set(launcher_option_index("start_stage"), "halcyra_a4"));
    ASSERT_TRUE(options_set(launcher_option_index("high_fps"), "144"));
    EXPECT_EQ(launcher_changed_lines(),
              (std::vector<std::string>{"Frame rate: 144 Hz", "Lives: Infinite", "Start at: Halcyra A4 (Ferrox)",
                                        "Steady sample timing: off"}));

    // Click down the page below the ROM field until a button resets the
    // options: only "Reset everything to the defaults" does.
    frame();
    float reset_at = -1;
    for (float y = 170; y < 600 && reset_at < 0; y += 4) {
        click(300, y);
        if (launcher_changed_lines().empty()) reset_at = y;
    }
    EXPECT_GE(reset_at, 0) << "no click on the Play page reset the options";
    EXPECT_TRUE(launcher_changed_lines().empty());
}

TEST_F(Headless, TheHelpBoxKeepsTheLastRowPointedAt) {
    // A requested tab comes to the front as the tab bar lays itself out,
    // which Dear ImGui does at the start of the next frame.
    state.tab_request = kLauncherPageOptions;
    frame();
    frame();
    EXPECT_EQ(state.page, kLauncherPageOptions);
    EXPECT_EQ(launcher_help_option(state), -1) << "the pointing hint shows first";

    // Move the pointer down the value column until a row takes it.
    std::string pointed;
    for (float y = 100; y < 500 && pointed.empty(); y += 4) {
        frame(400, y);
        pointed = state.hovered_option;
    }
    ASSERT_EQ(pointed, "widescreen");
    frame(1000, 300);   // empty space to the right of the rows
    frame(1000, 300);
    EXPECT_EQ(state.hovered_option, "widescreen");
    EXPECT_EQ(launcher_help_option(state), launcher_option_index("widescreen"));

    state.hovered_option = "no_such_option";
    EXPECT_EQ(launcher_help_option(state), -1);
}

// A click that comes with the pointer's arrival on the tab row, the frame
// before still over a text field just typed into (a pointer warped there,
// a touch): the first click on the tab switches the page all the same.
TEST_F(Headless, AClickArrivingOnATabSwitchesAtOnce) {
    frame();
    click(400, 150);  // the ROM field
    ImGui::GetIO().AddInputCharacter('x');
    frame(400, 150);
    ASSERT_EQ(std::string(state.rom_path), "x");
    frame(190, 82, true);  // the Online tab, pressed as the pointer gets there
    frame(190, 82);
    frame();
    EXPECT_EQ(state.page, kLauncherPageOnline);
    EXPECT_EQ(std::string(state.rom_path), "x");
}

TEST_F(Headless, TheOnlinePageCorrectsImpossibleChoices) {
    // Three players cannot go through ICE.
    state.tab_request = kLauncherPageOnline;
    state.connection = 1;
    state.host_players = 3;
    frame();
    frame();
    EXPECT_EQ(state.page, kLauncherPageOnline);
    EXPECT_EQ(state.connection, 0);

    // Two players keep it.
    state.connection = 1;
    state.host_players = 2;
    frame();
    EXPECT_EQ(state.connection, 1);

    // A guest's seat must lie inside the game.
    state.join = 1;
    state.connection = 0;
    state.join_players = 4;
    state.seat = 3;
    frame();
    EXPECT_EQ(state.seat, 3);
    state.join_players = 2;
    frame();
    EXPECT_EQ(state.seat, 1);
}

TEST(LauncherScript, LinesAreReadAndRunAsCommands) {
    zt::TempDir dir;
    const std::string long_line = "rom " + std::string(1500, 'x');
    dir.write("script.txt", "# a comment\r\n\ntab online\r\n press play\nfield host a b\n" + long_line + "\n");
    std::vector<std::string> lines;
    ASSERT_TRUE(launcher_test_read((dir / "script.txt").c_str(), lines));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "tab online");
    EXPECT_EQ(lines[1], " press play");
    EXPECT_EQ(lines[2], "field host a b");
    // A line longer than the 1,024-byte buffer arrives in pieces.
    EXPECT_EQ(lines[3], long_line.substr(0, 1023));
    EXPECT_EQ(lines[4], long_line.substr(1023));
    EXPECT_FALSE(launcher_test_read((dir / "missing.txt").c_str(), lines));

    reset_options();
    LauncherState s;
    std::string shot;
    const struct {
        const char* line;
        bool (*check)(const LauncherState&);
    } steps[] = {
        {"tab options", [](const LauncherState& s) { return s.tab_request == 1; }},
        {"tab online", [](const LauncherState& s) { return s.tab_request == 2; }},
        {"tab Online", [](const LauncherState& s) { return s.tab_request == 0; }},
        {"mode join", [](const LauncherState& s) { return s.join == 1; }},
        {"mode joined", [](const LauncherState& s) { return s.join == 0; }},
        {"field players 3x", [](const LauncherState& s) { return s.host_players == 3 && s.join_players == 3; }},
        {"field seat 9", [](const LauncherState& s) { return s.seat == 9; }},
        {"field connection ice", [](const LauncherState& s) { return s.connection == 1; }},
        {"field connection ICE", [](const LauncherState& s) { return s.connection == 0; }},
        {"field port 123456789", [](const LauncherState& s) { return std::string(s.port) == "1234567"; }},
        {"field host 10.0.0.5 :7000", [](const LauncherState& s) { return std::string(s.host) == "10.0.0.5 :7000"; }},
        {"field dir /mnt/a b", [](const LauncherState& s) { return std::string(s.folder) == "/mnt/a b"; }},
        {"field colour red", [](const LauncherState& s) { return s.seat == 9; }},
        {"rom /no such/file.bin", [](const LauncherState& s) {
             return std::string(s.rom_path) == "/no such/file.bin" && s.rom_status == kLauncherRomUnreadable;
         }},
        {"show 0", [](const LauncherState& s) { return !s.show; }},
        {"show", [](const LauncherState& s) { return s.show; }},
        {"focus lives", [](const LauncherState& s) { return s.hovered_option == "lives"; }},
        {"press host", [](const LauncherState& s) { return s.action == kLauncherHost; }},
        {"press join", [](const LauncherState& s) { return s.action == kLauncherJoin; }},
        {"press play", [](const LauncherState& s) { return s.action == kLauncherPlay; }},
        {"press PLAY", [](const LauncherState& s) { return s.action == kLauncherQuit; }},
        {" press play", [](const LauncherState& s) { return s.action == kLauncherQuit; }},
        {"Press play", [](const LauncherState& s) { return s.action == kLauncherQuit; }},
    };
    for (const auto& step : steps) {
        launcher_test_step(s, step.line, shot);
        EXPECT_TRUE(step.check(s)) << step.line;
    }
    EXPECT_TRUE(shot.empty());
    launcher_test_step(s, "shot out dir/a.bmp", shot);
    EXPECT_EQ(shot, "out dir/a.bmp");

    launcher_test_step(s, "set lives inf", shot);
    EXPECT_EQ(options_value(launcher_option_index("lives")), "inf");
    testing::internal::CaptureStderr();
    launcher_test_step(s, "set lives 200", shot);
    launcher_test_step(s, "set no_such 1", shot);
    launcher_test_step(s, "set lives  5", shot);  // " 5" is no number: it would come back as "5"
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[launcher] test: lives=200 refused\n[launcher] test: lives= 5 refused\n");
    EXPECT_EQ(options_value(launcher_option_index("lives")), "inf");
    reset_options();
}

TEST(LauncherWindowSize, FitsTheUsableArea) {
    const struct {
        bool known;
        int uw, uh, w, h;
    } cases[] = {{false, 0, 0, 1100, 760}, {true, 1920, 1040, 1100, 760}, {true, 1280, 700, 1100, 650},
                 {true, 1024, 600, 1004, 550}};
    for (const auto& c : cases) {
        int w = 0, h = 0;
        launcher_window_size(c.known, c.uw, c.uh, &w, &h);
        EXPECT_EQ(w, c.w) << c.uw << "x" << c.uh;
        EXPECT_EQ(h, c.h) << c.uw << "x" << c.uh;
    }
}

}  // namespace
