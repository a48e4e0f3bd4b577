// Probes, flip scans and branch runs of the fixture game's program, and the
// per-sync row files and the exit report they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "tests/state/state_program.h"
#include "tests/support/json.h"

namespace {

using zt::has;

// The rows of a CSV file after its header, split at commas.
std::vector<std::vector<std::string>> rows_of(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> lines = zt::lines_of(text);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::vector<std::string> cells;
        size_t at = 0;
        for (;;) {
            size_t comma = lines[i].find(',', at);
            cells.push_back(lines[i].substr(at, comma - at));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        rows.push_back(cells);
    }
    return rows;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n') + 1); }

class Harness : public testing::Test {
protected:
    void SetUp() override {
        p.write("script.txt", zt::StateProgram::script(0));
        p.write("other.txt", zt::StateProgram::script(1));
        p.write("third.txt", zt::StateProgram::script(2));
    }
    zt::StateProgram p;
};

TEST_F(Harness, RowFilesHaveTheirHeadersAndOneRowPerSyncPoint) {
    zt::RunResult r = p.run({"--benchmark", "25", "--input-script", "script.txt", "--digest", "d.csv", "--game-rows",
                             "g.csv"},
                            {{"ZARN2_SYNC_CSV", "s.csv"}});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    struct File {
        const char* name;
        const char* header;
        std::regex row;
    };
    const File files[] = {
        {"d.csv", "sync,digest\n", std::regex("[0-9]+,[0-9a-f]{16}")},
        {"g.csv", "sync,game_crc32\n", std::regex("[0-9]+,[0-9a-f]{8}")},
        {"s.csv", "sync,frame,ram_crc32,vram_crc32,cram_crc32,vsram_crc32\n",
         std::regex("([0-9]+),\\1,[0-9a-f]{8},[0-9a-f]{8},[0-9a-f]{8},[0-9a-f]{8}")},
    };
    for (const File& f : files) {
        std::string text = zt::read_file(p.path(f.name));
        EXPECT_EQ(first_line(text), f.header) << f.name;
        std::vector<std::string> lines = zt::lines_of(text);
        ASSERT_EQ(lines.size(), 26u) << f.name;
        for (size_t s = 1; s < lines.size(); ++s) {
            EXPECT_TRUE(std::regex_match(lines[s], f.row)) << f.name << ": " << lines[s];
            EXPECT_EQ(lines[s].substr(0, lines[s].find(',')), std::to_string(s)) << f.name;
        }
    }
    // The pads reach game memory, so the digests of the frames differ.
    std::vector<std::vector<std::string>> digests = rows_of(zt::read_file(p.path("d.csv")));
    EXPECT_NE(digests[3][1], digests[4][1]);
}

TEST_F(Harness, ProbePassesAgreeAndTheRestoredStateIsTheSavedOne) {
    zt::RunResult r = p.run({"--benchmark", "44", "--input-script", "script.txt", "--state-probe", "10:4",
                             "--digest", "d.csv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(first_line(zt::read_file(p.path("probe.csv"))),
              "at,pass,sync,ram_crc32,vram_crc32,cram_crc32,vsram_crc32,fb_fnv1a64\n");
    std::vector<std::vector<std::string>> rows = rows_of(zt::read_file(p.path("probe.csv")));
    // Probes at 10, 20, 30 and 40 (40 + 4 = 44 is still within the run), 4
    // frames each, in two passes.
    ASSERT_EQ(rows.size(), 4u * 2 * 4);
    for (size_t probe = 0; probe < 4; ++probe) {
        for (size_t i = 0; i < 4; ++i) {
            const std::vector<std::string>& first = rows[probe * 8 + i];
            const std::vector<std::string>& second = rows[probe * 8 + 4 + i];
            EXPECT_EQ(first[0], std::to_string(10 * (probe + 1)));
            EXPECT_EQ(first[1], "1");
            EXPECT_EQ(second[1], "2");
            EXPECT_EQ(first[2], std::to_string(10 * (probe + 1) + i + 1));
            for (size_t column = 2; column < 8; ++column) EXPECT_EQ(first[column], second[column]) << column;
        }
    }
    std::vector<std::vector<std::string>> snaps = rows_of(zt::read_file(p.path("probe_snap.csv")));
    ASSERT_EQ(snaps.size(), 4u);
    for (const auto& s : snaps) {
        EXPECT_TRUE(std::regex_match(s[1], std::regex("[0-9a-f]{40}")));
        EXPECT_EQ(s[1], s[2]);
    }
    // The probes do not change the run: its digest rows are a plain run's.
    std::vector<std::string> lines = zt::lines_of(zt::read_file(p.path("d.csv")));
    EXPECT_EQ(lines.size(), 45u);
    zt::RunResult plain = p.run({"--benchmark", "44", "--input-script", "script.txt", "--digest", "plain.csv"});
    ASSERT_EQ(plain.exit_code, 0);
    EXPECT_EQ(zt::read_file(p.path("plain.csv")), zt::read_file(p.path("d.csv")));

    // The exit report counts the probe snapshot's bytes.
    zt::JsonValue counters;
    ASSERT_TRUE(zt::json_parse(zt::counters_json(r.err), &counters)) << r.err;
    const zt::JsonValue* state = counters.find("state");
    ASSERT_NE(state, nullptr);
    EXPECT_NE(state->find("bytes")->text, "0");
    EXPECT_EQ(state->find("sections")->items.size(), 11u);  // with the four sound machines and the extra players' video
}

TEST_F(Harness, ProbeThatSkipsAChangedSectionResavesAnotherState) {
    zt::RunResult r = p.run({"--benchmark", "20", "--input-script", "script.txt", "--state-probe", "10:4",
                             "--state-skip", "platform"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::vector<std::vector<std::string>> snaps = rows_of(zt::read_file(p.path("probe_snap.csv")));
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_NE(snaps[0][1], snaps[0][2]);  // the frame counter ran on in "platform"
}

TEST_F(Harness, FlipScansLeaveTheRunAsItWas) {
    zt::RunResult r = p.run({"--benchmark", "30", "--input-script", "script.txt", "--flip-scan", "10:12:3",
                             "--present-log", "present.csv", "--digest", "d.csv", "--game-rows", "g.csv"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(first_line(zt::read_file(p.path("flip_scan.csv"))), "flip,sync,t_us,whole,gameplay,fb_fnv1a64\n");
    zt::RunResult plain = p.run({"--benchmark", "30", "--input-script", "script.txt", "--digest", "plain.csv",
                                 "--game-rows", "plain_g.csv"});
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    // The scanned frames wrote no rows of their own, and the restores put
    // the run back exactly.
    EXPECT_EQ(zt::read_file(p.path("d.csv")), zt::read_file(p.path("plain.csv")));
    EXPECT_EQ(zt::read_file(p.path("g.csv")), zt::read_file(p.path("plain_g.csv")));
}

// A fixture game in its level loop from frame 20 whose picture changes for
// good once pad 1's C is pressed: every flip changes the pictures after it,
// but only the flip of frame 20 changes a gameplay picture.  The search
// finds it once the main run has passed frame 20 + L, and no flip run
// follows.
TEST_F(Harness, FlipScanFirstStopsAtTheFirstFlipThatChangesAGameplayPicture) {
    p.write("still.txt", "PADS 0\nWAIT 300\n");
    auto last_flip = [this](bool first) {
        std::vector<std::string> words = {"--benchmark",  "40", "--input-script", "still.txt",
                                          "--flip-scan",  "5:35:4", "--present-log", "present.csv"};
        if (first) words.push_back("--flip-scan-first");
        zt::RunResult r = p.run(words, {{"ZARN2_FIXTURE_GAMEPLAY_FROM", "20"}});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        std::vector<std::vector<std::string>> rows = rows_of(zt::read_file(p.path("flip_scan.csv")));
        return rows.empty() ? 0ull : std::stoull(rows.back()[0]);
    };
    EXPECT_EQ(last_flip(false), 34u);
    EXPECT_EQ(last_flip(true), 24u);
}

// With in-between pictures, the present log of a run cut by a state file,
// or of a branch that follows the main run's own script, continues the
// rows exactly as the uninterrupted run wrote them.
TEST_F(Harness, PresentLogRowsContinueAcrossStateLoadsAndBranches) {
    p.write("states.txt", "20 s20.zns\n");
    p.write("plan.txt", "20 30 one script.txt\n");
    std::filesystem::create_directories(p.folder() / "one");
    auto words = [](std::vector<std::string> more) {
        std::vector<std::string> w = {"--benchmark", "40", "--input-script", "script.txt", "--options", "high_fps=144"};
        w.insert(w.end(), more.begin(), more.end());
        return w;
    };
    zt::RunResult whole = p.run(words({"--present-log", "whole.csv"}));
    ASSERT_EQ(whole.exit_code, 0) << whole.err;
    const std::string rows = zt::read_file(p.path("whole.csv"));
    ASSERT_TRUE(std::regex_search(rows, std::regex("\n30,[0-9.]+,0,"))) << "no in-between row of frame 30\n" << rows;
    // The exit report's presenter statistics: 40 final and 38 in-between rows.
    zt::JsonValue counters;
    ASSERT_TRUE(zt::json_parse(zt::counters_json(whole.err), &counters)) << whole.err;
    const zt::JsonValue* enhance = counters.find("enhance");
    ASSERT_NE(enhance, nullptr) << whole.err;
    const zt::JsonValue* present = enhance->find("present");
    ASSERT_NE(present, nullptr) << whole.err;
    ASSERT_NE(present->find("frames"), nullptr);
    EXPECT_EQ(present->find("frames")->text, "78");
    EXPECT_EQ(present->find("whole")->text, "40");
    EXPECT_EQ(present->find("hz")->text, "144");

    zt::RunResult saving = p.run(words({"--present-log", "a.csv", "--state-at", "states.txt"}));
    ASSERT_EQ(saving.exit_code, 0) << saving.err;
    EXPECT_EQ(zt::read_file(p.path("a.csv")), rows);
    zt::RunResult loading = p.run(words({"--present-log", "b.csv", "--state-load", "s20.zns"}));
    ASSERT_EQ(loading.exit_code, 0) << loading.err;
    EXPECT_EQ(zt::read_file(p.path("b.csv")), rows);

    zt::RunResult branched = p.run(words({"--present-log", "c.csv", "--branch-plan", "plan.txt"}));
    ASSERT_EQ(branched.exit_code, 0) << branched.err;
    EXPECT_EQ(zt::read_file(p.path("c.csv")), rows);
    EXPECT_EQ(zt::read_file(p.path("one/present.csv")), rows.substr(0, rows.find("\n31,") + 1));
}

// Two branches leave the run after frame 20, each with its own script and
// folder; the main run goes on as if they had not run.
TEST_F(Harness, BranchesRunFromOneStateIntoTheirOwnFolders) {
    std::filesystem::create_directories(p.folder() / "one");
    std::filesystem::create_directories(p.folder() / "two");
    std::filesystem::create_directories(p.folder() / "dumps");
    p.write("plan.txt", "# start end folder script\n20 30 one other.txt\n20 35 two third.txt\n");
    std::map<std::string, std::string> env = {{"ZARN2_SYNC_CSV", "s.csv"},
                                              {"ZARN2_FRAME_TIMES", "times.csv"},
                                              {"ZARN2_DUMP_DIR", "dumps"},
                                              {"ZARN2_SYNC_DUMP", "25"},
                                              {"ZARN2_SHOTS", "25"}};
    zt::RunResult r = p.run({"--benchmark", "40", "--input-script", "script.txt", "--branch-plan", "plan.txt",
                             "--digest", "d.csv", "--hash-frames", "5", "--hash-out", "h.log"},
                            env);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(has(r.err, "[branch] one: frames 21-30\n")) << r.err;
    EXPECT_TRUE(has(r.err, "[branch] two: frames 21-35\n")) << r.err;

    zt::RunResult plain = p.run({"--benchmark", "40", "--input-script", "script.txt", "--digest", "plain.csv"});
    ASSERT_EQ(plain.exit_code, 0);
    std::string main_digest = zt::read_file(p.path("d.csv"));
    EXPECT_EQ(main_digest, zt::read_file(p.path("plain.csv")));
    std::vector<std::string> main_lines = zt::lines_of(main_digest);

    struct Branch {
        const char* folder;
        uint64_t end;
    };
    for (const Branch& b : {Branch{"one", 30}, Branch{"two", 35}}) {
        std::string folder = std::string(b.folder) + "/";
        std::vector<std::string> lines = zt::lines_of(zt::read_file(p.path(folder + "digest.csv")));
        ASSERT_EQ(lines.size(), b.end + 1) << b.folder;
        // The main run's header and rows up to the start, then the branch's.
        for (size_t s = 0; s <= 20; ++s) EXPECT_EQ(lines[s], main_lines[s]) << b.folder << " " << s;
        EXPECT_NE(lines[21], main_lines[21]) << b.folder;  // another script from frame 21
        EXPECT_EQ(zt::lines_of(zt::read_file(p.path(folder + "sync.csv"))).size(), b.end + 1);
        EXPECT_EQ(zt::lines_of(zt::read_file(p.path(folder + "frame_times.csv"))).size(), b.end + 1);
        std::string hashes = zt::read_file(p.path(folder + "fbhash.log"));
        EXPECT_TRUE(has(hashes, "[FBHASH] frame=20 ")) << hashes;
        EXPECT_TRUE(has(hashes, "[FBHASH] frame=30 ")) << hashes;
        EXPECT_FALSE(has(hashes, "[FBHASH] frame=40 ")) << hashes;

        std::string stdout_text = zt::read_file(p.path(folder + "runner.stdout"));
        EXPECT_TRUE(std::regex_match(
            stdout_text, std::regex("KESTRUM_BENCHMARK \\{\"game\":\"zarn2\",\"frames\":" + std::to_string(b.end) +
                                    ",.*\"requested_frames\":" + std::to_string(b.end) +
                                    ",\"complete\":true,\"runner\":\"native\",\"branched_at\":20\\}\n")))
            << stdout_text;
        zt::JsonValue counters;
        std::string log = zt::read_file(p.path(folder + "runner.log"));
        EXPECT_TRUE(zt::json_parse(zt::counters_json(log), &counters)) << log;
        EXPECT_EQ(counters.find("sync_points")->text, std::to_string(b.end));
        // The branch's dumps went to its own folder.
        EXPECT_EQ(zt::read_file(p.path(folder + "s000025.ram")).size(), 65536u);
        EXPECT_TRUE(std::filesystem::exists(p.path(folder + "f000025.bmp"))) << b.folder;
    }
    // The main run's files hold only the main run's rows and dumps.
    EXPECT_EQ(zt::lines_of(zt::read_file(p.path("times.csv"))).size(), 41u);
    EXPECT_EQ(zt::lines_of(zt::read_file(p.path("s.csv"))).size(), 41u);
    EXPECT_NE(zt::read_file(p.path("dumps/s000025.ram")), zt::read_file(p.path("one/s000025.ram")));
    EXPECT_TRUE(std::filesystem::exists(p.path("dumps/f000025.bmp")));
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\"frames\":40,.*\"requested_frames\":40,")));
    zt::JsonValue counters;
    ASSERT_TRUE(zt::json_parse(zt::counters_json(r.err), &counters)) << r.err;
    EXPECT_EQ(counters.find("sync_points")->text, "40");
}

// A branch folder whose copy would be the main run's own file is refused
// before the copy empties it.
TEST_F(Harness, ABranchNeverCopiesAFileOntoItself) {
    p.write("plan.txt", "10 20 . other.txt\n");
    zt::RunResult r = p.run({"--benchmark", "30", "--input-script", "script.txt", "--branch-plan", "plan.txt",
                             "--digest", "digest.csv"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(has(r.err, "[native] --branch-plan: cannot copy digest.csv to ./digest.csv: they are one file\n"))
        << r.err;
    EXPECT_EQ(zt::lines_of(zt::read_file(p.path("digest.csv"))).size(), 11u);  // header and frames 1 to 10

    p.write("late.txt", "10 20 missing other.txt\n");
    r = p.run({"--benchmark", "30", "--input-script", "script.txt", "--branch-plan", "late.txt"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_TRUE(has(r.err, "[native] --branch-plan: cannot write in missing\n")) << r.err;
}

// The counters line is one JSON object at every end after start-up
// registered it, fatal ends included.
TEST_F(Harness, CountersLineIsJsonAtEveryEnd) {
    struct End {
        const char* what;
        std::vector<std::string> words;
        std::map<std::string, std::string> env;
        int code;
    };
    const End ends[] = {
        {"benchmark", {"--benchmark", "5"}, {}, 0},
        {"quit after", {"--benchmark", "9", "--quit-after", "3"}, {}, 0},
        {"fiber yields for no reason", {"--benchmark", "9"}, {{"ZARN2_FIXTURE_STRAY_YIELD", "4"}}, 5},
        {"unwritable dump", {"--benchmark", "9", "--game-rows", "g.csv"},
         {{"ZARN2_DUMP_DIR", "no/such/folder"}, {"ZARN2_GAME_DUMP", "2"}}, 2},
        {"unwritable picture dump", {"--benchmark", "9"}, {{"ZARN2_DUMP_DIR", "no/such/folder"}, {"ZARN2_SHOTS", "2"}}, 2},
    };
    for (const End& e : ends) {
        std::vector<std::string> words = e.words;
        words.insert(words.end(), {"--input-script", "script.txt"});
        zt::RunResult r = p.run(words, e.env);
        EXPECT_EQ(r.exit_code, e.code) << e.what << "\n" << r.err;
        zt::JsonValue counters;
        std::string error;
        EXPECT_TRUE(zt::json_parse(zt::counters_json(r.err), &counters, &error)) << e.what << ": " << error << "\n"
                                                                                   << r.err;
        std::vector<std::string> keys = counters.keys();
        EXPECT_EQ(keys.empty() ? "" : keys.front(), "dispatch_misses") << e.what;
    }
}

}  // namespace
