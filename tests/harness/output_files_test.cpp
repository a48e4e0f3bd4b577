// The output-file list: its seven entries in order, the slots and kept
// paths, and the present log held apart while the list is in use.
#include "runner/harness/output_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/present.h"
#include "runner/frames/run_state.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(OutputFiles, SevenEntriesWithTheirSlotsAndPaths) {
    zt::TempDir dir;
    run_sync_csv_path = "s.csv";
    run_game_rows_path = "";
    run_digest_path = "d.csv";
    run_hash_out_path = "h.log";
    run_present_log_path = "";
    run_probe_dir = "out";
    FILE* digest = std::tmpfile();
    run_digest_file = digest;

    std::vector<OutputFileEntry> list = harness_output_files();
    ASSERT_EQ(list.size(), 7u);
    std::vector<std::string> names, paths;
    for (const OutputFileEntry& e : list) {
        names.push_back(e.name);
        paths.push_back(e.path);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"sync", "game", "digest", "probe", "probe_snap", "hash", "present"}));
    // Without --state-probe the probe paths are still formed; their slots hold nothing.
    EXPECT_EQ(paths, (std::vector<std::string>{"s.csv", "", "d.csv", "out/probe.csv", "out/probe_snap.csv", "h.log", ""}));
    EXPECT_EQ(list[3].slot, &run_probe_file);
    EXPECT_EQ(*list[3].slot, nullptr);
    // A slot is the variable, so a file put there is everyone's.
    EXPECT_EQ(*list[2].slot, digest);
    FILE* other = std::tmpfile();
    *list[2].slot = other;
    EXPECT_EQ(run_digest_file, other);
    // Without a present log the "present" entry has no file.
    EXPECT_EQ(*list[6].slot, nullptr);

    std::fclose(digest);
    std::fclose(other);
    run_digest_file = nullptr;
    run_probe_dir = ".";
}

TEST(OutputFiles, PresentLogIsHeldUntilHandedBack) {
    zt::TempDir dir;
    present_open_log((dir / "present.csv").c_str());
    run_present_log_path = (dir / "present.csv").string();
    ASSERT_TRUE(present_log_active());

    std::vector<OutputFileEntry> list = harness_output_files();
    // Detached: the presenter writes no row until the log comes back.
    EXPECT_FALSE(present_log_active());
    ASSERT_NE(run_present_log_held, nullptr);
    EXPECT_EQ(list[6].slot, &run_present_log_held);
    EXPECT_EQ(list[6].path, run_present_log_path);

    present_swap_log(*list[6].slot);
    EXPECT_TRUE(present_log_active());
    harness_close(present_swap_log(nullptr));
    run_present_log_path.clear();
}

}  // namespace
