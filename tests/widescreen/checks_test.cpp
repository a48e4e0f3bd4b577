// The view's self-checks: the planes' extra columns against the level's map,
// lost and wrapped sprites, the HUD's places, the screens met, and the
// report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "extensions/widescreen_state.h"
#include "machine/machine_block.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "tests/support/json.h"
#include "tests/support/level_maps.h"
#include "tests/widescreen/ws_fixture.h"

namespace {

// A fault in how the check walks its columns can leave it going round
// forever; while a watchdog is up, such a test ends the program with a
// message after the given time instead of hanging the run.
class Watchdog {
public:
    explicit Watchdog(unsigned seconds) : previous_(std::signal(SIGALRM, &Watchdog::expire)) { alarm(seconds); }
    ~Watchdog() {
        alarm(0);
        std::signal(SIGALRM, previous_);
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static void expire(int) {
        static const char text[] = "watchdog: the check did not finish in time\n";
        if (write(STDERR_FILENO, text, sizeof text - 1) < 0) _exit(1);
        _exit(1);
    }
    void (*previous_)(int);
};

constexpr uint32_t kPlaneA = 0xC000;  // the fixture's plane A (64 x 32 cells)

void put_cell(int row, int col, uint16_t word) {
    uint8_t* p = machine.vdp.vram + kPlaneA + 2 * (64 * row + col);
    p[0] = static_cast<uint8_t>(word >> 8);
    p[1] = static_cast<uint8_t>(word);
}

// An 80 x 40-tile fg map in work RAM, streamed from (0, 0): plane cell
// (row i, column j) shows map tile (j, i).
class WsChecks : public wt::WsTest {
protected:
    void SetUp() override {
        WsTest::SetUp();
        const zt::LevelMap level = zt::random_level_map(20, 10, 40, 200, 3);
        map = {level.width, level.height, level.entries, level.defs, 0x2080};
        zt::install_plane_map(false, map, 0xFF0000);
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 64; ++j) put_cell(i, j, map.cell_word(j, i));
    }
    zt::PlaneMap map;
};

TEST_F(WsChecks, PlaneMatchingItsMapHasNoErrors) {
    ws_check_plane(machine.vdp.vram, WsPlane::a, 40, 40, 0, 0);
    // 2 x 40 columns: five cells wide on each side, 28 rows.
    EXPECT_EQ(ws.counters.terrain_checks, 280u);
    EXPECT_EQ(ws.counters.terrain_errors, 0u);
    // The bars' columns are not checked; a shifted view checks its own.
    ws_check_plane(machine.vdp.vram, WsPlane::a, 0, 80, 0, 40);
    EXPECT_EQ(ws.counters.terrain_checks, 280u + 140u);
    EXPECT_EQ(ws.counters.terrain_errors, 0u);
    EXPECT_EQ(ws.first_terrain_error, "");
}

// A cell in the wide columns that does not hold its map tile; one in the
// 4:3 columns only counts with ZARN2_WS_CHECK_ALL=1.
TEST_F(WsChecks, WrongCellsAndTheFullCheck) {
    const uint16_t want = map.cell_word(60, 3);
    put_cell(3, 60, want ^ 0x0100);
    put_cell(10, 20, map.cell_word(20, 10) ^ 0x0100);
    ws_check_plane(machine.vdp.vram, WsPlane::a, 40, 40, 0, 0);
    EXPECT_EQ(ws.counters.terrain_errors, 1u);
    char text[128];
    std::snprintf(text, sizeof text, "plane A cell (60,3) tile (60,3) vram %04X map %04X sync 0", want ^ 0x100, want);
    EXPECT_EQ(ws.first_terrain_error, text);

    for (const char* value : {"0", "yes", "1"}) {
        wt::set_env("ZARN2_WS_CHECK_ALL", value);
        ws.counters = {};
        ws_check_plane(machine.vdp.vram, WsPlane::a, 40, 40, 0, 0);
        const bool all = value[0] == '1';
        EXPECT_EQ(ws.counters.terrain_checks, all ? 50u * 28 : 280u) << value;
        EXPECT_EQ(ws.counters.terrain_errors, all ? 2u : 1u) << value;
    }
    EXPECT_EQ(ws.first_terrain_error, text);  // the first is kept
}

// The cells a picture shows in the checked columns, pixel by pixel: under
// per-line horizontal scroll, per-column vertical scroll and the window
// (which hides plane A in the 4:3 columns it covers).  Every cell is wrong,
// so the errors count the checked cells and the first names the first one.
TEST_F(WsChecks, CheckedCellsFollowScrollAndWindow) {
    const Watchdog watchdog(30);
    VdpState& s = machine.vdp;
    const uint32_t hscroll = uint32_t(s.regs[13]) * 1024;
    for (int y = 0; y < 224; ++y) {
        const uint16_t hs = static_cast<uint16_t>((y * 13) % 70);
        s.vram[hscroll + 4 * y] = static_cast<uint8_t>(hs >> 8);
        s.vram[hscroll + 4 * y + 1] = static_cast<uint8_t>(hs);
    }
    for (int g = 0; g < 40; ++g) s.vsram[g] = static_cast<uint16_t>((g * 11) % 37);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 64; ++j) put_cell(i, j, map.cell_word(j, i) ^ 0x0100);
    struct Case {
        uint8_t reg11, reg17, reg18;
        bool all;
        int left_extent, right_extent, left_bar, right_bar;
    };
    const Case cases[] = {
        {0x07, 0x00, 0x00, false, 40, 40, 0, 0},   {0x07, 0x00, 0x00, true, 40, 40, 0, 0},
        {0x04, 0x85, 0x00, true, 40, 40, 0, 0},    {0x03, 0x05, 0x84, true, 40, 40, 0, 0},
        {0x07, 0x06, 0x03, true, 0, 80, 0, 40},    {0x06, 0x00, 0x00, true, 0, 0, 0, 0},  
        {0x07, 0x83, 0x83, false, 80, 0, 40, 0},   {0x05, 0x00, 0x00, false, 20, 60, 12, 0},
        {0x07, 0x85, 0x00, false, 0, 40, 8, 0},
    };
    for (const Case& c : cases) {
        s.regs[11] = c.reg11;
        s.regs[17] = c.reg17;
        s.regs[18] = c.reg18;
        wt::set_env("ZARN2_WS_CHECK_ALL", c.all ? "1" : nullptr);
        // The reference: every checked column of every line.
        bool shown[32][64] = {};
        const int hmode = c.reg11 & 3, window_row = 8 * (c.reg18 & 31), window_col = 16 * (c.reg17 & 31);
        const int first = c.left_bar - c.left_extent, last = 319 + c.right_extent - c.right_bar;
        // The 4:3 columns are left out by default, unless the checked range
        // starts inside them (a bar wider than the view's extra columns).
        const bool skip_43 = !c.all && first <= 0;
        for (int y = 0; y < 224; ++y) {
            const int entry = hmode == 0 ? 0 : hmode == 1 ? (y & 7) : hmode == 2 ? (y & ~7) : y;
            const int hs = ((s.vram[hscroll + 4 * entry] << 8) | s.vram[hscroll + 4 * entry + 1]) & 0x3FF;
            const bool window_line = (c.reg18 & 0x80) ? y >= window_row : y < window_row;
            for (int x = first; x <= last; ++x) {
                if (x >= 0 && x <= 319 && skip_43) continue;
                if (x >= 0 && x <= 319 && (window_line || ((c.reg17 & 0x80) ? x >= window_col : x < window_col)))
                    continue;
                const int vs = s.vsram[(c.reg11 & 4) ? 2 * (std::clamp(x, 0, 319) / 16) % 40 : 0] & 0x3FF;
                shown[((y + vs) >> 3) & 31][((x - hs) >> 3) & 63] = true;
            }
        }
        uint64_t count = 0;
        std::string first_error;
        for (int i = 0; i < 32; ++i)
            for (int j = 0; j < 64; ++j) {
                if (!shown[i][j]) continue;
                if (count++ == 0) {
                    char text[128];
                    std::snprintf(text, sizeof text, "plane A cell (%d,%d) tile (%d,%d) vram %04X map %04X sync 0",
                                  j, i, j, i, map.cell_word(j, i) ^ 0x100, map.cell_word(j, i));
                    first_error = text;
                }
            }
        ws.counters = {};
        ws.first_terrain_error.clear();
        ws_check_plane(machine.vdp.vram, WsPlane::a, c.left_extent, c.right_extent, c.left_bar, c.right_bar);
        const std::string name = "case reg11 " + std::to_string(c.reg11) + " reg17 " + std::to_string(c.reg17) +
                                 " reg18 " + std::to_string(c.reg18) + (c.all ? " all" : "");
        EXPECT_GT(count, 0u) << name;
        EXPECT_EQ(ws.counters.terrain_checks, count) << name;
        EXPECT_EQ(ws.counters.terrain_errors, count) << name;
        EXPECT_EQ(ws.first_terrain_error, first_error) << name;
    }
}

// Beyond the map's right end the view shows what the map is not: errors,
// with 0 as the map word.
TEST_F(WsChecks, CellsOutsideTheMapAreErrors) {
    wt::set_word(g_FgMapW, 12);  // 48 tiles: the left columns' tiles 59..63 lie beyond it
    ws_check_plane(machine.vdp.vram, WsPlane::a, 40, 40, 0, 0);
    EXPECT_EQ(ws.counters.terrain_errors, 140u);
    char text[96];
    std::snprintf(text, sizeof text, "plane A cell (59,0) tile (59,0) vram %04X map 0000 sync 0",
                  map.cell_word(59, 0));
    EXPECT_EQ(ws.first_terrain_error, text);
}

// The check step after a picture: a 4:3 screen counts level pictures only;
// the screens are listed once each with their first view.
TEST_F(WsChecks, CheckStepAndScreensMet) {
    wt::set_byte(g_InLevelLoop, 1);
    wt::set_level(100, 0, 2000, 20);
    for (int i = 0; i < 3; ++i) {
        ws_before_render();
        ws_after_render();
    }
    EXPECT_EQ(ws.counters.gameplay_frames, 3u);
    EXPECT_EQ(ws.counters.terrain_checks, 3u * 280);
    EXPECT_EQ(ws.counters.terrain_errors, 0u);

    wt::enter_screen(2, "CognaraScreen Brief");
    ws_before_render();
    ws_after_render();
    EXPECT_EQ(ws.counters.gameplay_frames, 4u);
    EXPECT_EQ(ws.counters.terrain_checks, 3u * 280);
    wt::enter_screen(3, "Stage 1");  // another scene of the same name
    ws_before_render();
    ws_after_render();
    EXPECT_EQ(ws.screens, "\"Stage 1\": \"wide\", \"CognaraScreen Brief\": \"4:3\"");

    // No level loop, or a fade: listed, not counted.
    wt::set_byte(g_PalFadeActive, 1);
    wt::enter_screen(4, "Stage 4");
    ws_before_render();
    ws_after_render();
    EXPECT_EQ(ws.counters.gameplay_frames, 5u);
    EXPECT_NE(ws.screens.find("\"Stage 4\": \"wide\""), std::string::npos);
}

void put_list_sprite(uint8_t* e, int x_word, int y_word, int size, int link, uint16_t attribute) {
    e[0] = static_cast<uint8_t>(y_word >> 8), e[1] = static_cast<uint8_t>(y_word);
    e[2] = static_cast<uint8_t>(size), e[3] = static_cast<uint8_t>(link);
    e[4] = static_cast<uint8_t>(attribute >> 8), e[5] = static_cast<uint8_t>(attribute);
    e[6] = static_cast<uint8_t>(x_word >> 8), e[7] = static_cast<uint8_t>(x_word);
}
void put_game_sprite(int entry, int x_word, int y_word, int size, int link, uint16_t attribute) {
    uint8_t e[8];
    put_list_sprite(e, x_word, y_word, size, link, attribute);
    for (int i = 0; i < 8; ++i) zn::store8(g_SpriteTable + 8 * entry + i, e[i]);
}

// Shifted 40 to the left (the level's right end): L 80, R 0.
TEST_F(WsChecks, LostAndWrappedSprites) {
    put_game_sprite(0, 0xFFC4, 200, 0x0F, 1, 0x0001);  // x' = -20: lost off the left
    put_game_sprite(1, 490, 200, 0x0F, 2, 0x0001);     // x' = 530: wraps to 18
    put_game_sprite(2, 490, 600, 0x0F, 3, 0x0001);     // wraps below the picture: not seen
    put_game_sprite(3, 300, 200, 0x0F, 0, 0x0001);     // in view
    ws_check_sprites(80, 0);
    EXPECT_EQ(ws.counters.sprites_lost, 1u);
    EXPECT_EQ(ws.counters.sprites_wrapped, 1u);
    EXPECT_EQ(ws.first_sprite_wrapped, "slot 1 x 530 y 200 attr 0001 size F frame 0");
    EXPECT_EQ(ws.counters.hud_misplaced, 0u);
}

// The HUD where Level_Frame puts it with margin 40, and with three or four
// players the main list at $FE1000 with player 2's panel in the four-panel
// row.
TEST_F(WsChecks, HudPlaces) {
    put_game_sprite(0, 125, 306, 0x0F, 1, 0xA7E8);
    put_game_sprite(1, 418, 306, 0x0F, 2, 0xA7D0);
    put_game_sprite(2, 457, 307, 0x07, 0, 0xA7E0);
    ws_check_sprites(40, 40);
    EXPECT_EQ(ws.counters.hud_misplaced, 0u);
    put_game_sprite(2, 189, 307, 0x07, 0, 0xA7D0);
    ws_check_sprites(40, 40);
    EXPECT_EQ(ws.counters.hud_misplaced, 1u);

    opt_players = 4;
    uint8_t* wide = zn::players34_ram + 0x1000;
    put_list_sprite(wide + 0, 125, 306, 0x0F, 1, 0xA7E8);
    put_list_sprite(wide + 8, 189, 306, 0x0F, 90, 0xA7D0);       // player 2's panel: 229 - 40
    put_list_sprite(wide + 8 * 90, 167, 307, 0x07, 0, 0xAFE0);   // its bar (flipped: not checked)
    ws_check_sprites(40, 40);
    EXPECT_EQ(ws.counters.hud_misplaced, 1u);
    put_list_sprite(wide + 8 * 90, 300, 306, 0x0F, 0, 0xA7E8);   // a player-1 panel out of place
    ws_check_sprites(40, 40);
    EXPECT_EQ(ws.counters.hud_misplaced, 2u);
}

// The report is JSON whatever the scene names hold.
TEST_F(WsChecks, ReportIsJson) {
    ws_note_screen();
    wt::enter_screen(2, "Odd \"name\\ \x01");
    ws_note_screen();
    ws.counters.terrain_checks = 12345678901ull;
    ws.first_terrain_error = "plane A cell (1,2)";
    zt::JsonValue v;
    std::string error;
    ASSERT_TRUE(zt::json_parse(ws_report_json(), &v, &error)) << error << "\n" << ws_report_json();
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"gameplay_frames", "terrain_checks", "terrain_errors", "sprites_lost",
                                                  "sprites_wrapped", "hud_misplaced", "bars_unneeded",
                                                  "first_terrain_error", "first_sprite_wrapped", "screens"}));
    EXPECT_EQ(v.find("terrain_checks")->text, "12345678901");
    EXPECT_EQ(v.find("first_terrain_error")->text, "plane A cell (1,2)");
    EXPECT_EQ(v.find("screens")->keys(), (std::vector<std::string>{"Stage 1", "Odd \"name\\ \x01"}));
    EXPECT_EQ(v.find("screens")->find("Odd \"name\\ \x01")->text, "wide");
}

TEST_F(WsChecks, ReportTextsTravelAndBranchRunsForgetTheirs) {
    ws_note_screen();
    ws.first_sprite_wrapped = "slot 3";
    ws_backup_report(1);
    ws.first_terrain_error = "branch";
    wt::enter_screen(2, "Branch stage");
    ws_note_screen();
    ws_backup_report(0);
    std::string texts[3];
    ws_exchange_report(texts, 1);
    EXPECT_EQ(texts[0], "\"Stage 1\": \"wide\"");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(texts[2], "slot 3");
    texts[1] = "loaded";
    ws_exchange_report(texts, 0);
    EXPECT_EQ(ws.first_terrain_error, "loaded");
}

}  // namespace
