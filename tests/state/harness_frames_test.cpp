// The probe and the flip scan in-process with the fixture game, where the
// frames they run can be watched: which frames run, in which pass, with
// which pads, and that the run stands where it stood afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <vector>

#include "machine/state/digest.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runner/harness/harness_probe.h"
#include "runner/harness/input_script.h"
#include "runner/harness/output_files.h"
#include "runner/frames/run_state.h"
#include "runner/state/state_file.h"
#include "runner/state/state_registry.h"
#include "runner/harness/sync_rows.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// Every test makes a game fiber of its own; only one can be at the fixed
// place in a process.
const bool anywhere = setenv("ZARN2_FIBER_ANYWHERE", "1", 1) == 0;

struct Seen {
    uint64_t frame;
    uint16_t pad1;
    int pass;
    uint64_t scan;
    bool operator==(const Seen&) const = default;
};
std::vector<Seen> seen;

void note_logic() { seen.push_back({machine_frame(), machine.pad_word[0], run_probe_pass, run_flip_scan_frame}); }

class HarnessFrames : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(anywhere);
        zt::reset_game_memory();
        zt::load_rom(zt::RomBuilder().stack_pointer(0xFFFFFE00).game_vectors());
        fixture::behaviour = {};
        fixture::behaviour.on_logic = note_logic;
        fixture::install();
        state_registry_reset();
        machine_register_state();
        state_add_extra(&run_sync_number, 8);
        machine_reset();
        frame_counter = sync_counter = frame_tick_waits = 0;
        wake_counter = 0;
        run_sync_number = 0;
        run_probe_period = run_probe_len = 0;
        run_flip_scan_lo = run_flip_scan_hi = run_flip_scan_len = 0;
        run_snapshot_bytes = 0;
        machine_make_fiber();
        seen.clear();
    }
    void TearDown() override {
        fixture::behaviour = {};
        run_probe_period = run_probe_len = 0;
        run_flip_scan_lo = run_flip_scan_hi = run_flip_scan_len = 0;
        run_state_skip.clear();
    }
    static void frames(int n) {
        for (int i = 0; i < n; ++i) machine_run_frame();
    }
};

TEST_F(HarnessFrames, ProbeRunsItsFramesTwiceFromTheSavedState) {
    run_probe_period = 5;
    run_probe_len = 2;
    frames(4);
    harness_probe_step(sync_counter);  // sync 4: no probe
    EXPECT_EQ(machine_frame(), 4u);
    EXPECT_GT(run_snapshot_bytes, 0u);  // measured once
    frames(1);
    uint64_t digest = machine_digest();
    seen.clear();
    harness_probe_step(sync_counter);  // sync 5
    const std::vector<Seen> expected = {{6, 0, 1, 0}, {7, 0, 1, 0}, {6, 0, 2, 0}, {7, 0, 2, 0}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(run_probe_pass, 0);
    EXPECT_EQ(run_probe_at, 5u);
    EXPECT_EQ(machine_frame(), 7u);  // the second pass is the run's own continuation
    EXPECT_EQ(run_sync_number, 7u);
    EXPECT_NE(machine_digest(), digest);
}

TEST_F(HarnessFrames, ProbesStopShortOfTheRunsEnd) {
    run_probe_period = 5;
    run_probe_len = 4;
    run_benchmark_frames = 8;
    frames(5);
    harness_probe_step(sync_counter);  // 5 + 4 > 8
    run_probe_len = ~0ull - 2;         // 5 + L wraps around to 2
    harness_probe_step(sync_counter);
    run_benchmark_frames = 0;
    EXPECT_TRUE(seen.size() == 5 && machine_frame() == 5u);
}

TEST_F(HarnessFrames, FlipScanRunsFlippedFramesAndPutsTheRunBack) {
    run_flip_scan_lo = 10;
    run_flip_scan_hi = 12;
    run_flip_scan_len = 3;
    frames(9);
    uint64_t digest = machine_digest();
    uint64_t sync = sync_counter;
    seen.clear();
    harness_probe_step(sync_counter);  // scans frame 10: frames 10 to 13, pad 1's C inverted
    const std::vector<Seen> scan10 = {{10, 0x20, 0, 10}, {11, 0x20, 0, 10}, {12, 0x20, 0, 10}, {13, 0x20, 0, 10}};
    EXPECT_EQ(seen, scan10);
    EXPECT_EQ(machine_frame(), 9u);
    EXPECT_EQ(sync_counter, sync);
    EXPECT_EQ(machine_digest(), digest);
    EXPECT_EQ(run_flip_scan_frame, 0u);
    EXPECT_EQ(run_flip_frame, 0u);

    seen.clear();
    frames(1);                         // frame 10 of the run itself, unflipped
    harness_probe_step(sync_counter);  // scans frame 11
    frames(1);
    harness_probe_step(sync_counter);  // 12 is past the range: nothing
    ASSERT_EQ(seen.size(), 1u + 4 + 1);
    EXPECT_EQ(seen[0], (Seen{10, 0, 0, 0}));
    EXPECT_EQ(seen[1], (Seen{11, 0x20, 0, 11}));
    EXPECT_EQ(seen[4], (Seen{14, 0x20, 0, 11}));
    EXPECT_EQ(seen[5], (Seen{11, 0, 0, 0}));
    EXPECT_EQ(machine_frame(), 11u);
}

// Each branch gets 1 MiB-buffered copies of the run's row files; closing a
// copy gives its buffer back, so a long plan does not pile them up.
TEST_F(HarnessFrames, BranchCopiesGiveTheirBuffersBack) {
    zt::TempDir dir;
    std::string script = dir.write("s.txt", "PADS 80\nWAIT 1000\n").string();
    run_digest_path = (dir / "d.csv").string();
    run_digest_file = std::fopen(run_digest_path.c_str(), "w");
    ASSERT_NE(run_digest_file, nullptr);
    constexpr int kBranches = 40;
    std::string plan;
    for (int i = 0; i < kBranches; ++i) {
        std::filesystem::path folder = dir / ("b" + std::to_string(i));
        std::filesystem::create_directories(folder);
        plan += "5 6 " + folder.string() + " " + script + "\n";
    }
    branch_plan_read(dir.write("plan.txt", plan).string());
    run_benchmark_frames = 100;
    frames(5);
    auto heap = [] {
        struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    size_t before = heap();
    branch_run_all();
    size_t after = heap();
    EXPECT_EQ(run_branch_next, size_t(kBranches));
    EXPECT_EQ(machine_frame(), 5u);
    EXPECT_TRUE(std::filesystem::exists(dir / "b39" / "digest.csv"));
    // 40 buffers kept would be 40 MiB.
    EXPECT_LT(after, before + (8u << 20)) << "heap grew by " << (after - before);

    std::fclose(run_digest_file);
    run_digest_file = nullptr;
    run_digest_path.clear();
    branch_plan.clear();
    run_branch_next = 0;
    run_benchmark_frames = 0;
    input_script.clear();
}

// Loading a state replaces the run's row files by copies of the saving
// run's; the 1 MiB buffers of the files it closes are given back.
TEST_F(HarnessFrames, AStateLoadGivesTheReplacedRowBuffersBack) {
    zt::TempDir dir;
    auto open_rows = [&](const std::string& name) {
        FILE* f = std::fopen((dir / name).string().c_str(), "w");
        harness_row_buffer(f);
        return f;
    };
    std::string saved_digest = (dir / "a_digest.csv").string();
    std::string saved_rows = (dir / "a_game.csv").string();
    run_digest_path = saved_digest;
    run_game_rows_path = saved_rows;
    run_digest_file = open_rows("a_digest.csv");
    run_game_rows_file = open_rows("a_game.csv");
    frames(5);
    std::string state = (dir / "s5.zns").string();
    state_file_save(state);

    // Another run's files, opened as start-up opens them.
    harness_close(run_digest_file);
    harness_close(run_game_rows_file);
    run_digest_path = (dir / "b_digest.csv").string();
    run_game_rows_path = (dir / "b_game.csv").string();
    run_digest_file = open_rows("b_digest.csv");
    run_game_rows_file = open_rows("b_game.csv");
    auto heap = [] {
        struct mallinfo2 m = mallinfo2();
        return m.uordblks + m.hblkhd;
    };
    size_t before = heap();
    state_file_load(state, state_file_read(state));
    size_t after = heap();
    EXPECT_EQ(machine_frame(), 5u);
    EXPECT_EQ(run_loaded_frame, 5u);
    // Two buffers kept would be 2 MiB more.
    EXPECT_LT(after, before + (512u << 10)) << "heap grew by " << (after - before);

    harness_close(run_digest_file);
    harness_close(run_game_rows_file);
    run_digest_file = run_game_rows_file = nullptr;
    run_digest_path.clear();
    run_game_rows_path.clear();
    run_loaded_frame = 0;
}

}  // namespace
