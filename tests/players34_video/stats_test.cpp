// The players' statistics at sync points: which frames count, what a
// player in play is counted for, the optional log lines, and the JSON
// object of the exit report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "extensions/players34_video.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_data.h"
#include "machine/machine_block.h"
#include "runtime/mem_helpers.h"
#include "tests/players34_video/pv_fixture.h"
#include "tests/support/json.h"

namespace {

// Each test drives p34_log_frame by hand through sync, with the level loop flag set and both extra
// players' saved last entry at kP34EmptyList, so an extra player's own list is empty until a test
// puts an entry in it.
class Stats : public pv::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        zn::store8(g_InLevelLoop, 1);
        for (int n = 3; n <= 4; ++n) pv::set_saved_last(n, kP34EmptyList);
    }
    // One sync point at machine frame `frame`.
    static void sync(uint64_t frame) {
        // frame_counter is set before the call because the frame number shows up in the log lines
        // and as the first item of every event triple.
        frame_counter = frame;
        p34_log_frame();
    }
    static std::string sync_log(uint64_t frame) {
        // Capturing stderr around a single sync gives exactly the text that sync writes, or an
        // empty string when it writes nothing.
        testing::internal::CaptureStderr();
        sync(frame);
        return testing::internal::GetCapturedStderr();
    }
    static void set_env(const char* name, const char* value) {
        if (value) setenv(name, value, 1);
        else unsetenv(name);
        // The reread is what makes a changed variable take effect, so the very next sync already
        // sees the new value.
        p34_reread_environment();
    }
    // Player 3's own list holds one sprite of that attribute.
    static void player3_draws(uint16_t attribute) {
        // One 1 x 1-cell entry at 10,10 with link 0, and the saved last entry 0, makes the list
        // hold that entry alone. The attribute decides the outcome: 0xA7D0 leaves player 3 not
        // drawn, while 0x0005 counts as drawn.
        pv::put_entry(pv::player_entry(3, 0), 10, 10, 1, 1, 0, attribute);
        pv::set_saved_last(3, 0);
    }
    static zt::JsonValue report() {
        zt::JsonValue v;
        std::string error;
        // On a parse failure the message shows both the parser's error and the raw text.
        EXPECT_TRUE(zt::json_parse(p34_stats_json(), &v, &error)) << error << "\n" << p34_stats_json();
        return v;
    }
};

// Machine frames 100-103 carry level frames 5, 6, 7 and 8, with a fade at 6. The fade frame
// (machine frame 101) is skipped, which leaves 3 gameplay frames. Players 1 and 3 are each counted
// 3 times and player 2 not at all. came_in holds 7, the level frame after the fade.
TEST_F(Stats, AFadeFrameIsNotCountedAndPlayersComeInAgainAfterIt) {
    pv::set_in_play(1, true);
    pv::set_in_play(3, true);
    zn::store8(g_HudOn, 1);
    const struct {
        uint16_t level_frame;
        bool fade;
    } frames[] = {{5, false}, {6, true}, {7, false}, {8, false}};
    for (uint32_t i = 0; i < 4; ++i) {
        zn::store16(g_LevelFrame, frames[i].level_frame);
        zn::store8(g_PalFadeActive, frames[i].fade ? 1 : 0);
        sync(100 + i);
    }
    EXPECT_EQ(p34_stats.gameplay_frames, 3u);
    EXPECT_EQ(p34_stats.in_play[0], 3u);
    EXPECT_EQ(p34_stats.in_play[2], 3u);
    EXPECT_EQ(p34_stats.in_play[1], 0u);
    EXPECT_EQ(p34_stats.came_in[0], 7);
    EXPECT_EQ(p34_stats.came_in[2], 7);
    EXPECT_EQ(p34_stats.players_max, 2u);
    // No panels: every counted frame misses both, flagged in the frames the players came in.
    EXPECT_EQ(p34_stats.hud_missing, 3u);
    // That is two flagged triples for each of the frames 100 and 102, then the frame-103 pair with
    // its last item at 0: six in all.
    EXPECT_EQ(report().find("hud_missing_at")->items.size(), 6u);
    EXPECT_EQ(p34_json_triples(p34_stats.missing_events, p34_stats.missing_count),
              "[[100, 1, 1], [100, 3, 1], [102, 1, 1], [102, 3, 1], [103, 1, 0], [103, 3, 0]]");

    // A frame outside the level loop is not counted either.
    zn::store8(g_InLevelLoop, 0);
    // A frame outside the loop also clears previous_in_play.
    sync(104);
    EXPECT_EQ(p34_stats.gameplay_frames, 3u);
    EXPECT_EQ(p34_stats.previous_in_play, 0u);
}

// Player 1's mark sits at 0 and the next mark (the camera's) at 4, so it owns entries 0-3 and
// counts as drawn. Player 2's mark is at 4, which equals g_SprIndex, so its range is empty.
TEST_F(Stats, DrawnFromOwnerMarksOrTheExtraPlayersLists) {
    pv::set_in_play(1, true);
    pv::set_in_play(2, true);
    pv::set_in_play(3, true);
    zn::store16(g_SprIndex, 4);
    // Player 1 drew from index 0 to 4 (the next mark's); player 2's mark
    // is the last and the list is still at its index; player 3 showed only its HUD.
    p34_note_mark(g_Player1, 0);
    p34_note_mark(g_Camera, 4);
    p34_note_mark(g_Player2, 4);
    player3_draws(0xA7D0);
    sync(1);
    EXPECT_EQ(p34_stats.drawn[0], 1u);
    EXPECT_EQ(p34_stats.drawn[1], 0u);
    EXPECT_EQ(p34_stats.drawn[2], 0u);
    // The marks are gone after a sync point; a sprite of its own draws player 3.
    player3_draws(0x0005);
    sync(2);
    EXPECT_EQ(p34_stats.drawn[0], 1u);
    EXPECT_EQ(p34_stats.drawn[2], 1u);
    EXPECT_EQ(p34_stats.in_play[2], 2u);
}

// The expected line lists each mark as address@index and ends with end@ followed by g_SprIndex.
// Over frames 1-8 only five lines come out, one for each of the frames 1-5.
TEST_F(Stats, APlayerNeverDrawnIsReportedInItsFirstFiveFramesOnly) {
    set_env("ZARN2_MP_DEBUG", "3");
    pv::set_in_play(3, true);
    p34_note_mark(zn::host(kP34Player4), 7);
    zn::store16(g_SprIndex, 9);
    EXPECT_EQ(sync_log(1), "[mp] frame 1: player 3 (00fe0000) alive, not drawn; marks: 00fe0100@7 end@9\n");
    int lines = 1;
    for (uint64_t f = 2; f <= 8; ++f) lines += sync_log(f).empty() ? 0 : 1;
    EXPECT_EQ(lines, 5);
    // Another player in play is never reported.
    pv::set_in_play(1, true);
    EXPECT_EQ(sync_log(9), "");
}

// The position x 0x1234 << 8 and y -5 * 256 print as 4660,-5. With N = 3, frames 3-8 give lines at
// 3 and 6 only; unset, 0 and -3 give none.
TEST_F(Stats, PositionLinesOnlyEveryNthFrameWithAPositiveN) {
    pv::set_in_play(1, true);
    zn::store32(g_Player1 + kObjX, 0x1234 << 8);
    zn::store32(g_Player1 + kObjY, static_cast<uint32_t>(-5 * 256));
    zn::store16(g_CameraX, 10);
    zn::store16(g_CameraY, 20);
    const struct {
        const char* value;
        int lines;
    } cases[] = {{nullptr, 0}, {"0", 0}, {"-3", 0}, {"3", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "unset");
        set_env("ZARN2_MP_POS", c.value);
        std::string log;
        for (uint64_t f = 3; f <= 8; ++f) log += sync_log(f);
        int lines = 0;
        for (char ch : log) lines += ch == '\n';
        EXPECT_EQ(lines, c.lines);
        if (c.lines) {
            EXPECT_EQ(log.substr(0, log.find('\n') + 1),
                      "[pos] frame 3 cam 10,20 p1 4660,-5 h1 p2 0,0 h0 p3 0,0 h0 p4 0,0 h0\n");
        }
    }
}

// Frames 10, 11 and 12 follow one another and form one run for each of players 1 and 3. The gap at
// 13 makes frame 14 start new runs.
TEST_F(Stats, PanelRunsAndPlayerOnesTiles) {
    zn::store8(g_HudOn, 1);
    pv::set_in_play(1, true);
    pv::set_in_play(3, true);
    player3_draws(0xA7D0);
    pv::put_entry(pv::wide_entry(0), 0, 0, 4, 4, 0, 0xA7E8);
    // Player 1's panel tiles in VRAM are not the game's art until frame 12.
    std::memset(zn::rom_image + kRomHudPanelP1, 0x33, 512);
    for (uint64_t f : {10, 11, 12, 14}) {
        // From frame 12 on, VRAM $FD00 holds the same 512 bytes as the cartridge's player 1 panel.
        // Only frames 10 and 11 are therefore counted as wrong tiles for player 1.
        if (f == 12) std::memset(machine.vdp.vram + 0xFD00, 0x33, 512);
        sync(f);
    }
    EXPECT_EQ(p34_json_triples(p34_stats.panel_runs, p34_stats.run_count),
              "[[1, 10, 12], [3, 10, 12], [1, 14, 14], [3, 14, 14]]");
    EXPECT_EQ(p34_stats.current_run[2], 4u);
    EXPECT_EQ(p34_stats.hud_missing, 0u);
    EXPECT_EQ(p34_stats.hud_tiles_wrong, 2u);
    EXPECT_EQ(p34_json_triples(p34_stats.wrong_events, p34_stats.wrong_count), "[[10, 1, 1], [11, 1, 1]]");
}

// Player 4's panel is missing in each of 257 frames. The table keeps the events of frames 1-256,
// hud_missing still counts all 257, and hud_lists_full reports the overflow. Only frame 1 is
// logged, since ZARN2_MP_HUD is set only around it.
TEST_F(Stats, AFullEventTableKeepsItsFirst256AndSaysSo) {
    set_env("ZARN2_MP_HUD", "1");
    zn::store8(g_HudOn, 1);
    pv::set_in_play(4, true);
    pv::set_saved_last(4, kP34EmptyList);
    EXPECT_EQ(sync_log(1), "[mp] frame 1: player 4's HUD panel missing (scene 0)\n");
    set_env("ZARN2_MP_HUD", nullptr);
    for (uint64_t f = 2; f <= 257; ++f) sync(f);
    EXPECT_EQ(p34_stats.missing_count, 256u);
    EXPECT_EQ(p34_stats.hud_missing, 257u);
    const zt::JsonValue v = report();
    EXPECT_EQ(v.find("hud_missing_at")->items.size(), 256u);
    EXPECT_EQ(v.find("hud_missing_at")->items[255].items[0].text, "256");
    EXPECT_EQ(v.find("hud_lists_full")->text, "1");
}

TEST_F(Stats, TheReportIsOneObjectWithItsKeysInOrder) {
    const zt::JsonValue v = report();
    EXPECT_EQ(v.keys(), (std::vector<std::string>{"gameplay_frames", "players_max", "in_play", "drawn", "off_view",
                                                  "hud_missing", "sprites_dropped", "snd2", "hud_missing_at",
                                                  "hud_panels", "hud_tiles_wrong", "hud_tiles_wrong_at",
                                                  "hud_lists_full"}));
    const std::string text = p34_stats_json();
    EXPECT_NE(text.find("\"in_play\": [0, 0, 0, 0], "), std::string::npos) << text;
    EXPECT_NE(text.find("\"hud_missing_at\": [], \"hud_panels\": [], "), std::string::npos) << text;
    EXPECT_NE(text.find("\"hud_tiles_wrong_at\": [], \"hud_lists_full\": 0}"), std::string::npos) << text;
    EXPECT_EQ(v.find("snd2")->kind, zt::JsonValue::Kind::object);
    // The negative count leaves the total at 3.
    P34_CountDroppedSprites(3);
    P34_CountDroppedSprites(-2);
    EXPECT_EQ(report().find("sprites_dropped")->text, "3");
}

// Frame 2 changes nothing and writes no line. Frames 3 and 4 each write one, after the alive mask
// and then the scene change; the scene index 0xFFFF prints as -1.
TEST_F(Stats, TheLogLineFollowsSceneLoopAndPlayers) {
    set_env("ZARN2_MP_LOG", "1");
    EXPECT_EQ(sync_log(1), "[mp] frame 1 scene 0 loop 1 alive 0\n");
    EXPECT_EQ(sync_log(2), "");
    // Player 4 appears as bit 3, value 8, in the alive mask. With `players` at 3 it is never
    // counted in in_play, though.
    pv::set_in_play(4, true);  // counted in the mask whatever `players` is
    use_players(3);
    EXPECT_EQ(sync_log(3), "[mp] frame 3 scene 0 loop 1 alive 8\n");
    zn::store16(g_SceneIndex, 0xFFFF);
    EXPECT_EQ(sync_log(4), "[mp] frame 4 scene -1 loop 1 alive 8\n");
    EXPECT_EQ(p34_stats.in_play[3], 0u);
}

}  // namespace
