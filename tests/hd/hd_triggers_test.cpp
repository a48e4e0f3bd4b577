// The capture triggers of scripted runs (frame lists, HD shots, the pose
// sweep) and the player-1 warp, called as the runner and the frame pipeline
// call them.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_art.h"
#include "hd/hd_renderer.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_targets.h"
#include "hd/hd_tools.h"
#include "machine/machine_block.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/big_endian.h"
#include "tests/hd/hd_fixture.h"
#include "tests/machine_vdp/vdp_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Fixture for the trigger tests. TearDown removes every trigger variable and resets frame_counter,
// so no test inherits another's capture list or warp. The two helpers write and read player 1's
// position as a 32-bit value with 8 fraction bits.
class HdTriggers : public ht::HdTest {
protected:
    void TearDown() override {
        // hd_frame_captures and hd_p1_warp read these variables on the frames they are called. A
        // variable left set would arm snapshots, shots or the warp in a later test.
        for (const char* v : {"ZARN2_POSE_SWEEP", "ZARN2_HD_SNAPS", "ZARN2_HD_LEVELS", "ZARN2_HD_SHOTS",
                              "ZARN2_DUMP_DIR", "ZARN2_P1_WARP", "ZARN2_P1_LOG"})
            unsetenv(v);
        // The warp tests move frame_counter to 600 and beyond, and the warp compares its frame
        // with it.
        frame_counter = 0;
        ht::HdTest::TearDown();
    }
    static void place_player(int x, int y) {
        // The whole pixel goes above the low byte, and a fraction (0x80 for x, 0x40 for y) goes in
        // the low byte. For example, x = 80 is stored as 0x5080. The nonzero fraction lets the
        // warp test show that the warp writes whole pixels.
        zn::slow_store(0xEAB0, 4, uint32_t(x) << 8 | 0x80);
        zn::slow_store(0xEAB4, 4, uint32_t(y) << 8 | 0x40);
    }
    // Reads the long at 0xFF0000 | offset and shifts away the fraction byte, so 0x5080 reads as
    // 80. It is read as signed, so a negative position stays negative.
    static int player(uint32_t offset) { return int32_t(zn::peek_game32(0xFF0000 | offset)) >> 8; }
};

// Traced through the cases: "4,,8" gives {4} because a doubled separator ends the list. " 5; 7 x9"
// stops at the x and keeps 5 and 7. A text that does not start with a number ("a1", empty or null)
// gives no frames.
TEST_F(HdTriggers, FrameListsReadNumbersWithOneSeparatorEach) {
    struct Case {
        const char* text;
        std::vector<uint64_t> list;
    } cases[] = {
        {"100,200,300", {100, 200, 300}}, {" 5; 7 x9", {5, 7}}, {"12", {12}}, {"4,,8", {4}}, {"", {}}, {"a1", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(hd_parse_frame_list(c.text), c.list) << c.text;
    EXPECT_TRUE(hd_parse_frame_list(nullptr).empty());
}

TEST_F(HdTriggers, ThePoseSweepShowsEveryPoseAndArmsOneSnapshotEach) {
    setenv("ZARN2_POSE_SWEEP", "100", 1);
    // Frame 98 is before the sweep, so no bank is chosen yet.
    hd_frame_captures(98);
    EXPECT_EQ(hd_pose_sweep_bank, -1);
    // Frames 99 to 104 already show pose 0, but its snapshot is not armed yet.
    for (uint64_t f = 99; f <= 104; ++f) {
        hd_frame_captures(f);
        EXPECT_FALSE(hd_snapshot_armed) << f;
    }
    EXPECT_EQ(hd_pose_sweep_bank, 0);
    EXPECT_EQ(hd_pose_sweep_frame, 0);
    EXPECT_EQ(hd_pose_tag, "pose_b0_f00");
    // Frame 105 is the seventh of pose 0's eight frames (99 to 106), and it arms that pose's
    // snapshot.
    hd_frame_captures(105);
    EXPECT_TRUE(hd_snapshot_armed);
    // Nothing takes the snapshot here, so the flag is cleared by hand before the next check.
    hd_snapshot_armed = false;
    // 99 + 62 * 8 = 595 is the first frame of pose 62, the last pose of bank 0.
    hd_frame_captures(99 + 62 * 8);
    EXPECT_EQ(hd_pose_tag, "pose_b0_f62");
    // 603 starts bank 1 at pose 0, so bank 0 holds 63 poses.
    hd_frame_captures(99 + 63 * 8);
    EXPECT_EQ(hd_pose_sweep_bank, 1);
    EXPECT_EQ(hd_pose_sweep_frame, 0);
    EXPECT_EQ(hd_pose_tag, "pose_b1_f00");
    // 730 is the last frame of bank 1's pose 15, the 79th pose overall.
    hd_frame_captures(99 + 79 * 8 - 1);
    EXPECT_EQ(hd_pose_tag, "pose_b1_f15");
    // Frame 731 ends the sweep: the bank returns to -1 and the tag empties.
    hd_frame_captures(99 + 79 * 8);
    EXPECT_EQ(hd_pose_sweep_bank, -1);
    EXPECT_EQ(hd_pose_tag, "");

    // "100,2": 4 frames a pose, the snapshot armed at the third.
    hd_tools_reset();
    // hd_tools_reset first clears the finished sweep. With "100,2", pose 0 covers frames 99 to 102
    // and arms at 101, and frame 103 starts pose 1.
    setenv("ZARN2_POSE_SWEEP", "100,2", 1);
    hd_snapshot_armed = false;
    hd_frame_captures(100);
    EXPECT_FALSE(hd_snapshot_armed);
    hd_frame_captures(101);
    EXPECT_TRUE(hd_snapshot_armed);
    hd_frame_captures(103);
    EXPECT_EQ(hd_pose_tag, "pose_b0_f01");
}

TEST_F(HdTriggers, APoseSweepSnapshotWritesPoseTxt) {
    setenv("ZARN2_POSE_SWEEP", "10", 1);
    hd_player.x = -4;
    hd_player.y = 90;
    hd_player.flags = 0x10;
    hd_override_tile = 1200;
    hd_override_tile_count = 18;
    // Each frame is rendered, so the snapshot armed at frame 15 (9 + 6) is taken in that frame's
    // render.
    for (uint64_t f = 9; f <= 15; ++f) {
        hd_frame_captures(f);
        machine_render_frame();
    }
    // A missing file reads as an empty string, so a failed snapshot shows up as a text mismatch
    // rather than a crash.
    const std::string pose = [&] {
        FILE* f = std::fopen((art.path() / "_snap/pose_b0_f00_0001/pose.txt").c_str(), "r");
        if (!f) return std::string();
        char b[256] = {};
        std::fread(b, 1, sizeof b - 1, f);
        std::fclose(f);
        return std::string(b);
    }();
    // Fields are written in decimal, one per line; flags 0x10 appears as 16.
    EXPECT_EQ(pose, "bank 0\nframe 0\ntile0 1200\ntiles 18\nox -4\noy 90\nflags 16\n");
}

TEST_F(HdTriggers, FrameListsArmSnapshotsLevelDumpsAndWriteShotsOnlyWithHdOn) {
    zt::TempDir shots;
    setenv("ZARN2_HD_SNAPS", "3,5", 1);
    setenv("ZARN2_HD_LEVELS", "4", 1);
    setenv("ZARN2_HD_SHOTS", "6,7", 1);
    opt_hd_textures = 0;  // HD off: nothing
    for (uint64_t f = 3; f <= 7; ++f) hd_frame_captures(f);
    EXPECT_FALSE(hd_snapshot_armed);
    EXPECT_FALSE(hd_level_dump_armed);

    // hd_textures 2 turns the triggers on. One render is needed before a shot can be written.
    opt_hd_textures = 2;
    machine_render_frame();  // slot 0 holds a picture
    // Frame 3 is in ZARN2_HD_SNAPS, so it arms only the snapshot. Frame 4 in ZARN2_HD_LEVELS arms
    // the level dump.
    hd_frame_captures(3);
    EXPECT_TRUE(hd_snapshot_armed);
    EXPECT_FALSE(hd_level_dump_armed);
    hd_frame_captures(4);
    EXPECT_TRUE(hd_level_dump_armed);
    // Shots without ZARN2_DUMP_DIR: nothing written anywhere.
    CaptureStderr();
    hd_frame_captures(6);
    EXPECT_EQ(GetCapturedStderr(), "");

    // The reset clears the trigger state before the same frames are tried with an output folder.
    hd_tools_reset();
    setenv("ZARN2_DUMP_DIR", (shots.path() / "missing").c_str(), 1);
    CaptureStderr();
    hd_frame_captures(6);
    hd_frame_captures(7);
    const std::string err = GetCapturedStderr();
    // The file name is "hd" plus the frame number in six zero-padded digits, so frame 6 becomes
    // hd000006.png.
    EXPECT_NE(err.find("[hd] cannot write " + (shots.path() / "missing/hd000006.png").string()), std::string::npos);
    EXPECT_NE(err.find("hd000007.png"), std::string::npos);

    hd_tools_reset();
    setenv("ZARN2_DUMP_DIR", shots.path().c_str(), 1);
    hd_frame_captures(7);
    int w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(hd_load_png((shots.path() / "hd000007.png").string(), &w, &h, px));
    // 640 x 448 is twice the 320 x 224 picture on each side.
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 448);
    EXPECT_EQ(px[size_t(30) * 640 + 50], ht::hd_pixel(50, 30));
}

// A shot's folder is taken whole, however long: a path the system takes
// (at most 4,095 characters) is written, a longer one fails with the
// writer's message, and nothing is written at a shorter path.
TEST_F(HdTriggers, ShotsAreWrittenAtTheirWholePathOrNotAtAll) {
    setenv("ZARN2_HD_SHOTS", "7", 1);
    machine_render_frame();  // slot 0 holds a picture
    const struct {
        size_t folder;
        bool written;
    } cases[] = {
        // "/hd000007.png": 13 characters.
        {4082, true}, {4083, false}, {5000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Each case starts from reset trigger state and its own temporary folder.
        hd_tools_reset();
        zt::TempDir shots;
        // Builds a folder whose whole path has c.folder characters: the temporary folder's length
        // is subtracted, and 1 more for the separating slash. With 4082 characters plus
        // "/hd000007.png" the path totals 4095.
        const fs::path folder = shots.path() / zt::deep_folder(shots.path(), c.folder - shots.path().string().size() - 1);
        setenv("ZARN2_DUMP_DIR", folder.c_str(), 1);
        const std::string path = folder.string() + "/hd000007.png";
        // The tree before the shot, so a failing case can be shown to create no folder or file at
        // all.
        const std::vector<std::string> before = zt::paths_below(shots.path());
        CaptureStderr();
        hd_frame_captures(7);
        const std::string err = GetCapturedStderr();
        if (c.written) {
            EXPECT_EQ(err, "");
            EXPECT_EQ(zt::names_in(folder), std::vector<std::string>{"hd000007.png"});
            int w = 0, h = 0;
            EXPECT_TRUE(hd_png_size(path, &w, &h));
        } else {
            EXPECT_EQ(err, "[hd] cannot write " + path + "\n");
            EXPECT_EQ(zt::paths_below(shots.path()), before);
        }
    }
}

TEST_F(HdTriggers, TheWarpWalksPlayer1ToItsTargetAndLogsOnce) {
    setenv("ZARN2_P1_WARP", "600:100:50", 1);
    // The player starts at (80, 70) with fraction bytes set. At frame 599 the warp, set for frame
    // 600, leaves them as they are.
    place_player(80, 70);
    frame_counter = 599;
    hd_p1_warp();
    EXPECT_EQ(player(0xEAB0), 80);

    CaptureStderr();
    std::vector<std::pair<int, int>> path;
    for (frame_counter = 600; frame_counter < 620; ++frame_counter) {
        hd_p1_warp();
        path.emplace_back(player(0xEAB0), player(0xEAB4));
        // The game's own move after frame 601 shows that each step starts from where the player
        // is. From (70, 64) the next step gives (76, 58).
        if (frame_counter == 601) place_player(70, 64);  // the game moves the player too
    }
    const std::string err = GetCapturedStderr();
    // Each axis moves 6 pixels a frame toward (100, 50) and stops at the target. At frame 604, y
    // goes from 52 to 50 rather than 46. The player arrives at frame 606, which is the one frame
    // logged.
    const std::vector<std::pair<int, int>> expected = {{86, 64}, {92, 58}, {76, 58}, {82, 52}, {88, 50},
                                                       {94, 50}, {100, 50}};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(path[i], expected[i]) << i;
    EXPECT_EQ(path.back(), std::make_pair(100, 50));
    EXPECT_EQ(err, "[warp] f606 p1 at 100,50\n");
    // Written back as whole pixels.
    EXPECT_EQ(zn::peek_game16(0xFFEAB2) & 0xFF, 0);
}

TEST_F(HdTriggers, TheWarpRunsOnlyInHdFrames) {
    setenv("ZARN2_P1_WARP", "600:100:50:20", 1);
    place_player(80, 70);
    frame_counter = 600;
    opt_hd_textures = 0;
    // With hd_textures 0, rendering does not apply the warp. At 2, this single render brings the
    // player to (100, 50).
    machine_render_frame();
    EXPECT_EQ(player(0xEAB0), 80);
    opt_hd_textures = 2;
    machine_render_frame();
    EXPECT_EQ(player(0xEAB0), 100);
    EXPECT_EQ(player(0xEAB4), 50);
}

}  // namespace
