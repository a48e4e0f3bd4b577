// The runner's frame hooks: where the pads come from, the --flip frames, the
// render target, how sound writes are routed, what a quiet frame leaves out,
// the FBHASH cadence, ZARN2_SHOTS and the benchmark line of a branch run.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "extensions/players34.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "oslayer/modules.h"
#include "platform/present.h"
#include "runner/frames/frame_hooks.h"
#include "runner/frames/framebuffer.h"
#include "runner/harness/harness_probe.h"
#include "runner/harness/input_script.h"
#include "runner/options/options.h"
#include "runner/frames/run_state.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/runloop/game_fixture.h"
#include "tests/runloop/wrapped_calls.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(RenderTarget, LinesAreClippedAndGoToTheSelectedPicture) {
    std::vector<uint32_t> line(600);
    for (size_t i = 0; i < line.size(); ++i) line[i] = 0xFF000000u + uint32_t(i);
    runner_select_target(nullptr);
    ASSERT_EQ(render_target, &frame_picture);
    std::fill(std::begin(frame_picture.pixels), std::end(frame_picture.pixels), 0u);

    // Rows outside 0..479 change nothing; a long line is cut to 512 pixels.
    framebuffer_put_line(-1, line.data(), 600);
    framebuffer_put_line(480, line.data(), 600);
    for (uint32_t p : frame_picture.pixels) ASSERT_EQ(p, 0u);
    framebuffer_put_line(479, line.data(), 600);
    EXPECT_EQ(frame_picture.row(479)[511], 0xFF000000u + 511);
    EXPECT_EQ(frame_picture.row(479)[0], 0xFF000000u);
    framebuffer_put_line(3, line.data(), 5);
    EXPECT_EQ(frame_picture.row(3)[4], 0xFF000004u);
    EXPECT_EQ(frame_picture.row(3)[5], 0u);

    runner_select_target(&tween_picture);
    framebuffer_put_line(10, line.data(), 1);
    EXPECT_EQ(tween_picture.row(10)[0], 0xFF000000u);
    EXPECT_EQ(frame_picture.row(10)[0], 0u);
    runner_select_target(nullptr);
    EXPECT_EQ(render_target, &frame_picture);
}

class FrameInput : public ::testing::Test {
protected:
    void TearDown() override {
        input_script.clear();
        run_flip_frame = 0;
        run_forced_input = false;
        run_forced_pads = 0;
    }
    static uint16_t pad1_at(uint64_t frame) {
        runner_frame_input(frame);
        return machine.pad_word[0];
    }
};

TEST_F(FrameInput, ScriptRowsHoldForTheirFramesAndTheLastHoldsForEver) {
    input_script = {{{0x0001, 0x0002, 0x0003, 0x0004}, 5, 5}, {{0x0010, 0x0020, 0x0030, 0x0040}, 10, 15}};
    struct Case {
        uint64_t frame;
        uint16_t pad1;
    };
    for (Case c : {Case{1, 0x0001}, Case{5, 0x0001}, Case{6, 0x0010}, Case{15, 0x0010}, Case{16, 0x0010},
                   Case{1000, 0x0010}})
        EXPECT_EQ(pad1_at(c.frame), c.pad1) << "frame " << c.frame;
    // Pads 2 to 4 of the same row: the I/O port and the players-3/4 words.
    runner_frame_input(6);
    EXPECT_EQ(machine.pad_word[1], 0x0020);
    EXPECT_EQ(g_ExtraPadWords[0], 0x0030);
    EXPECT_EQ(g_ExtraPadWords[1], 0x0040);
    // Netplay's sampler reads the seat's own column; without a window and
    // script it gets nothing.
    EXPECT_EQ(runner_pad_input(3, 2), 0x0003);
    EXPECT_EQ(runner_pad_input(3, 6), 0x0003);
    input_script.clear();
    EXPECT_EQ(runner_pad_input(3, 1), 0);
}

TEST_F(FrameInput, FlipInvertsButtonCForEightFramesAlsoOnForcedPads) {
    input_script = {{{0x0021, 0, 0, 0}, 1, 1}};
    run_flip_frame = 100;
    EXPECT_EQ(pad1_at(99), 0x0021);
    EXPECT_EQ(pad1_at(100), 0x0001);
    EXPECT_EQ(pad1_at(107), 0x0001);
    EXPECT_EQ(pad1_at(108), 0x0021);

    // Forced pads win over the script, and the flip applies to them too.
    runner_force_input(0x0004'0003'0002'0001ull);
    EXPECT_EQ(pad1_at(50), 0x0001);
    EXPECT_EQ(machine.pad_word[1], 0x0002);
    EXPECT_EQ(g_ExtraPadWords[1], 0x0004);
    EXPECT_EQ(pad1_at(101), 0x0021);
}

class SoundRouting : public ::testing::Test {
protected:
    void SetUp() override {
        kept_retime = opt_sample_retime;
        kept_smooth = opt_sample_smooth;
        rl::queued.clear();
        rl::pump_muted.clear();
        m1_pending_writes.clear();
        session_live = 1;
    }
    void TearDown() override {
        opt_sample_retime = kept_retime;
        opt_sample_smooth = kept_smooth;
        session_live = 0;
        run_probe_pass = 0;
        run_replay = false;
        run_flip_scan_frame = 0;
        m1_pending_writes.clear();
    }
    int kept_retime = 0, kept_smooth = 0;
};

TEST_F(SoundRouting, WritesAreQueuedOrHeldForTheRetimer) {
    opt_sample_retime = 1;
    opt_sample_smooth = 0;
    runner_sound_write(100, 4, 0x9F);  // PSG: straight to the queue
    runner_sound_write(200, 0, 0x28);  // FM: held for the frame's retiming
    runner_sound_write(210, 1, 0xF0);
    ASSERT_EQ(rl::queued.size(), 1u);
    EXPECT_EQ(rl::queued[0].port, 4);
    EXPECT_EQ(m1_pending_writes.size(), 2u);

    runner_frame_audio(1);
    EXPECT_TRUE(m1_pending_writes.empty());
    ASSERT_EQ(rl::queued.size(), 3u);
    EXPECT_EQ(rl::queued[1].clock, 200u);
    EXPECT_EQ(rl::queued[2].value, 0xF0);
    ASSERT_EQ(rl::pump_muted.size(), 1u);
    EXPECT_FALSE(rl::pump_muted[0]);

    // Both retime options off: nothing is held.
    opt_sample_retime = 0;
    runner_sound_write(300, 2, 0x2A);
    EXPECT_TRUE(m1_pending_writes.empty());
    EXPECT_EQ(rl::queued.size(), 4u);
}

TEST_F(SoundRouting, NothingOutsideALiveSessionAndQuietFramesAreMuted) {
    session_live = 0;
    runner_sound_write(1, 4, 0x80);
    runner_frame_audio(1);
    EXPECT_TRUE(rl::queued.empty());
    EXPECT_TRUE(rl::pump_muted.empty());

    session_live = 1;
    run_probe_pass = 1;
    runner_frame_audio(2);
    run_probe_pass = 2;  // the probe's second pass is the run's own
    runner_frame_audio(3);
    run_probe_pass = 0;
    run_replay = true;
    runner_frame_audio(4);
    run_replay = false;
    run_flip_scan_frame = 9;
    runner_frame_audio(5);
    EXPECT_EQ(rl::pump_muted, (std::vector<bool>{true, false, true, true}));
}

// A quiet frame (the probe's discarded first pass, a netplay replay, a
// flip-scan frame) draws no in-between picture, and its frame ticks do not
// move the presentation of the pictures that follow; the probe's second
// pass is the run's own and does both.  The in-between presenter draws one
// picture between two frames at 120 pictures a second.
class QuietFrames : public rl::GameTest {
protected:
    void SetUp() override {
        rl::GameTest::SetUp();
        kept_high_fps = opt_high_fps;
    }
    void TearDown() override {
        opt_high_fps = kept_high_fps;
        run_window = 0;
        run_probe_pass = 0;
        run_replay = false;
        run_flip_scan_frame = 0;
        rl::GameTest::TearDown();
    }
    int kept_high_fps = 0;
};

TEST_F(QuietFrames, DrawNoInBetweenPicturesAndCountNoRepeatedFrames) {
    struct Case {
        const char* name;
        int probe_pass;
        bool replay;
        uint64_t flip_scan_frame;
        bool quiet;
    };
    const Case cases[] = {
        {"the run's own frames", 0, false, 0, false},  {"the probe's first pass", 1, false, 0, true},
        {"the probe's second pass", 2, false, 0, false}, {"a netplay replay", 0, true, 0, true},
        {"a flip scan", 0, false, 3, true},
    };
    const uint32_t untouched = 0x12345678;  // no picture has this alpha
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rl::GameTest::SetUp();
        opt_high_fps = 120;
        present_reset();
        run_frames(2);  // the presenter holds a picture to draw from
        std::fill(std::begin(tween_picture.pixels), std::end(tween_picture.pixels), untouched);
        rl::events.clear();
        run_probe_pass = c.probe_pass;
        run_replay = c.replay;
        run_flip_scan_frame = c.flip_scan_frame;
        run_frames(2);

        // The frame tick of such a frame, with a window.
        run_window = 1;
        const uint64_t lag_frames = present_lag_frames();
        runner_lag_frame();
        EXPECT_EQ(present_lag_frames() - lag_frames, c.quiet ? 0u : 1u);
        run_window = 0;

        run_probe_pass = 0;
        run_replay = false;
        run_flip_scan_frame = 0;
        const bool drawn = std::any_of(std::begin(tween_picture.pixels), std::end(tween_picture.pixels),
                                       [&](uint32_t p) { return p != untouched; });
        EXPECT_EQ(drawn, !c.quiet);
        // Each frame's picture step: the frame's picture, then its in-between.
        EXPECT_EQ(rl::count("render_us"), c.quiet ? 2 : 4);
    }
}

class FrameEnd : public rl::GameTest {
protected:
    void TearDown() override {
        rl::GameTest::TearDown();
        if (run_hash_out_file) std::fclose(run_hash_out_file);
        run_hash_out_file = nullptr;
        run_hash_frames = 0;
        run_probe_pass = 0;
    }
};

TEST_F(FrameEnd, HashLinesEveryKFramesButNotInTheProbesFirstPass) {
    zt::TempDir dir;
    std::string path = (dir / "hash.txt").string();
    run_hash_out_file = std::fopen(path.c_str(), "w");
    run_hash_frames = 60;
    run_frames(100);
    run_probe_pass = 1;
    run_frames(40);  // frame 120 is a quiet frame
    run_probe_pass = 0;
    run_frames(40);
    std::fclose(run_hash_out_file);
    run_hash_out_file = nullptr;

    std::vector<std::string> frames;
    FILE* f = std::fopen(path.c_str(), "r");
    char line[200];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long frame = 0, hash = 0;
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(line, "[FBHASH] frame=%llu w=%d h=%d hash=0x%llX", &frame, &w, &h, &hash), 4) << line;
        EXPECT_EQ(w, 320);
        EXPECT_EQ(h, 224);
        frames.push_back(std::to_string(frame));
    }
    std::fclose(f);
    EXPECT_EQ(frames, (std::vector<std::string>{"60", "180"}));
}

// ZARN2_SHOTS is read once per process, at the first frame end: the run
// goes in a process of its own, which reports what it found by its code.
TEST_F(FrameEnd, ShotsAreTakenAtTheListedFramesUpToTheFirstGap) {
    zt::TempDir dir;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("ZARN2_SHOTS", "10,20,,30", 1);
            setenv("ZARN2_DUMP_DIR", dir.path().c_str(), 1);
            run_frames(31);
            auto size = [&](const char* name) {
                std::error_code e;
                auto n = std::filesystem::file_size(dir / name, e);
                return e ? 0 : n;
            };
            // The picture in use: 320 x 224 pixels of 4 bytes behind the headers.
            const uintmax_t pixels = 320u * 224u * 4u;
            bool ok = size("f000010.bmp") > pixels && size("f000010.bmp") < pixels + 200 &&
                      size("f000020.bmp") > pixels && !std::filesystem::exists(dir / "f000030.bmp");
            std::fprintf(stderr, "shots %s\n", ok ? "as listed" : "wrong");
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "shots as listed");
}

// A picture's path has at most 599 characters. A longer one ends the run
// with its reason, as a picture that cannot be written does, and nothing is
// written at the path cut short (beside the folder) nor in the folder.
// ZARN2_SHOTS is read once per process: each run is a child of this test
// program that runs three frames (FrameEndShotChild).
TEST(FrameEndShots, APathPastItsLengthEndsTheRunAndWritesNothing) {
    const std::string name = "/f000002.bmp";
    for (const size_t length : {size_t(599), size_t(600), size_t(900)}) {
        SCOPED_TRACE(length);
        zt::TempDir dir;
        const std::filesystem::path folder = zt::long_folder(dir.path(), length - name.size());
        const std::string path = folder.string() + name;
        std::vector<std::string> after = zt::paths_below(dir.path());
        zt::RunOptions o;
        o.program = os_self_path();
        o.env["FRAME_END_SHOT_CHILD"] = "1";
        o.env["ZARN2_SHOTS"] = "2";
        o.env["ZARN2_DUMP_DIR"] = folder.string();
        const zt::RunResult r = zt::run_program({"--gtest_filter=FrameEndShotChild.*"}, o);
        if (length <= 599) {
            EXPECT_EQ(r.exit_code, 0) << r.err;
            after.push_back(path.substr(dir.path().string().size() + 1));
            std::sort(after.begin(), after.end());
        } else {
            EXPECT_EQ(r.exit_code, 2) << r.err;
            EXPECT_NE(r.err.find("[native] screenshot " + path + ": the path is longer than 599 characters\n"),
                      std::string::npos)
                << r.err;
        }
        EXPECT_EQ(zt::paths_below(dir.path()), after);
    }
}

class FrameEndShotChild : public FrameEnd {};

TEST_F(FrameEndShotChild, RunsThreeFrames) {
    if (!std::getenv("FRAME_END_SHOT_CHILD")) GTEST_SKIP() << "run by FrameEndShots";
    run_frames(3);
}

TEST_F(FrameEnd, BranchBenchmarkLineCountsFromTheBranchPoint) {
    zt::TempDir dir;
    std::string out_path = (dir / "runner.stdout").string();
    std::string log_path = (dir / "runner.log").string();
    run_branch_stdout_file = std::fopen(out_path.c_str(), "w");
    run_branch_log_file = std::fopen(log_path.c_str(), "w");
    run_in_branch = true;
    run_branch_done = false;
    run_branch_at = 1000;
    run_branch_suffix = ",\"branched_at\":1000";
    run_benchmark_frames = 1060;
    // The branch started two seconds ago.
    run_branch_start_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count() -
                          2'000'000'000;
    frame_counter = 1059;
    run_frames(1);  // frame 1060 ends the branch, not the process
    EXPECT_TRUE(run_branch_done);
    std::fclose(run_branch_stdout_file);
    std::fclose(run_branch_log_file);
    run_branch_stdout_file = run_branch_log_file = nullptr;
    // The branch's log holds its counters line.
    EXPECT_EQ(zt::read_file(log_path).rfind("[zarn2] counters {", 0), 0u);
    run_in_branch = false;
    run_benchmark_frames = 0;

    std::string text = zt::read_file(out_path);
    unsigned long long frames = 0, requested = 0;
    double seconds = 0, fps = 0, ms = 0;
    ASSERT_EQ(std::sscanf(text.c_str(),
                          "KESTRUM_BENCHMARK {\"game\":\"zarn2\",\"frames\":%llu,\"seconds\":%lf,\"fps\":%lf,"
                          "\"ms_per_frame\":%lf,\"requested_frames\":%llu,",
                          &frames, &seconds, &fps, &ms, &requested),
              5)
        << text;
    EXPECT_EQ(frames, 1060u);
    EXPECT_EQ(requested, 1060u);
    EXPECT_GE(seconds, 2.0);
    EXPECT_LT(seconds, 10.0);
    EXPECT_NEAR(fps, 60.0 / seconds, 1e-3);
    EXPECT_NEAR(ms, seconds * 1000.0 / 60.0, 1e-6);
    EXPECT_NE(text.find(",\"complete\":true,\"runner\":\"native\",\"branched_at\":1000}\n"), std::string::npos)
        << text;
}

}  // namespace
