// Input scripts, branch plans and state lists: the readers with their
// refusals, the pads of each frame, ZARN2_SCRIPT_RELEASE, the alignment to
// probe points and the stepping through the state list.
#include "runner/harness/input_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "machine/machine_block.h"
#include "runner/frames/run_state.h"
#include "tests/support/game_memory.h"
#include "tests/support/temp_dir.h"

namespace {

class LineFiles : public ::testing::Test {
protected:
    void SetUp() override {
        input_script.clear();
        branch_plan.clear();
        state_list.clear();
        run_state_list_next = 0;
        run_probe_period = run_probe_len = 0;
        run_window = 0;
        unsetenv("ZARN2_SCRIPT_RELEASE");
        input_script_forget_release();
    }
    void TearDown() override {
        run_window = 0;
        unsetenv("ZARN2_SCRIPT_RELEASE");
        input_script_forget_release();
    }

    std::string file(const std::string& text) { return dir.write("f" + std::to_string(++files), text).string(); }
    void script(const std::string& text) {
        input_script.clear();
        input_script_read(file(text));
    }

    zt::TempDir dir;
    int files = 0;
};

uint64_t pads(uint16_t p1, uint16_t p2 = 0, uint16_t p3 = 0, uint16_t p4 = 0) {
    return uint64_t(p1) | uint64_t(p2) << 16 | uint64_t(p3) << 32 | uint64_t(p4) << 48;
}

TEST_F(LineFiles, ScriptGivesThePadsOfEachFrame) {
    struct Case {
        std::string text;
        std::vector<std::pair<uint64_t, uint64_t>> frames;  // frame, pads
    };
    const Case cases[] = {
        // Start for one frame, then nothing for ever.
        {"PADS 80\nWAIT 1\nPADS 0\nWAIT 100\n", {{1, pads(0x80)}, {2, 0}, {101, 0}, {500, 0}}},
        // Rows of 5 and 10 frames; the last row holds past the end.
        {"PADS 1\nWAIT 5\nPADS 2\nWAIT 10\n", {{1, pads(1)}, {5, pads(1)}, {6, pads(2)}, {15, pads(2)}, {16, pads(2)}}},
        // A shorter PADS line clears the pads it does not name.
        {"PADS 1 2 3 4\nPADS 5 6\nWAIT 3\n", {{1, pads(5, 6)}, {3, pads(5, 6)}}},
        // Four pads, 0x prefixes, only the low 16 bits of a number, no final line end.
        {"PADS 12345 0x10 0X20 ffff\nWAIT 2", {{2, pads(0x2345, 0x10, 0x20, 0xFFFF)}}},
        // Comments, blank lines, leading blanks and CR LF line ends.
        {"   # pads 1\n\n\t\n  PADS 8\r\n\tWAIT 2\r\n#WAIT 9\n", {{1, pads(8)}, {3, pads(8)}}},
        // A count of 0 gives the pads only as the last record.
        {"PADS 1\nWAIT 0\nPADS 2\nWAIT 3\nPADS 4\nWAIT 0\n", {{1, pads(2)}, {3, pads(2)}, {4, pads(4)}}},
        // A comment longer than any line buffer stays one comment: its tail
        // is no command of its own.
        {"#" + std::string(600, 'x') + " PADS 80\nWAIT 1\n", {{1, 0}}},
    };
    for (const Case& c : cases) {
        script(c.text);
        for (auto [frame, want] : c.frames) EXPECT_EQ(input_script_pads(frame), want) << c.text << " frame " << frame;
    }
}

TEST_F(LineFiles, ScriptReadsAppend) {
    input_script_read(file("PADS 1\nWAIT 2\n"));
    input_script_read(file("WAIT 3\nPADS 2\nWAIT 1\n"));
    // The second file starts with nothing pressed, its frames after the first's.
    EXPECT_EQ(input_script_pads(2), pads(1));
    EXPECT_EQ(input_script_pads(3), 0u);
    EXPECT_EQ(input_script_pads(6), pads(2));
    EXPECT_EQ(input_script.back().through, 6u);
}

// Start-up's read, which a quit signal can end while the file's writer keeps
// it waiting, takes a regular file's lines as the plain read does: across
// its 64 KiB pieces, with CR LF ends and without a last line end.
TEST_F(LineFiles, StartUpsReadTakesTheLinesAsThePlainReadDoes) {
    const std::string texts[] = {
        "PADS 12345 0x10\r\nWAIT 2\r\nPADS 4\nWAIT 3",
        "#" + std::string(70000, 'x') + " PADS 80\nWAIT 1\nPADS 7\nWAIT 2\n",
        std::string(65535, '#') + "\nPADS 9\nWAIT 4\nPADS 1 2 3\nWAIT 65536",
    };
    auto steps = [] {
        std::vector<std::vector<uint64_t>> out;
        for (const ScriptStep& s : input_script)
            out.push_back({s.pads[0], s.pads[1], s.pads[2], s.pads[3], s.frames, s.through});
        return out;
    };
    for (const std::string& text : texts) {
        const std::string path = file(text);
        input_script.clear();
        input_script_read(path);
        const auto plain = steps();
        input_script.clear();
        input_script_read(path, ReaderWait::until_quit);
        EXPECT_FALSE(plain.empty());
        EXPECT_EQ(steps(), plain) << text.substr(0, 40);
    }
}

TEST_F(LineFiles, WhenTheScriptIsActive) {
    // Comments only: no records, never active, no pads.
    script("# nothing\n\n");
    EXPECT_FALSE(input_script_active(1));
    EXPECT_EQ(input_script_pads(1), 0u);

    script("PADS 1\nWAIT 5\nPADS 2\nWAIT 10\n");
    // Without the release switch the last pads hold for ever, window or not.
    for (int window : {0, 1}) {
        run_window = window;
        EXPECT_TRUE(input_script_active(1));
        EXPECT_TRUE(input_script_active(1000));
    }
    // Released (set, even to the empty text): with a window the live pads
    // take over after the script's 15 frames; without one the script holds.
    setenv("ZARN2_SCRIPT_RELEASE", "", 1);
    input_script_forget_release();
    run_window = 1;
    EXPECT_TRUE(input_script_active(15));
    EXPECT_FALSE(input_script_active(16));
    run_window = 0;
    EXPECT_TRUE(input_script_active(16));
}

TEST_F(LineFiles, ScriptRefusals) {
    const char* bad[] = {"pads 80\n", "PADS\n", "WAIT\n", "WAIT x\n", "JUMP 3\n", "PADS z\n", "  PADSWAIT 1\n"};
    for (const char* line : bad) {
        std::string path = file(std::string("PADS 1\nWAIT 1\n") + line);
        EXPECT_EXIT(input_script_read(path), testing::ExitedWithCode(2),
                    zt::literal("[native] input script " + path + ": unsupported line: " + line) + "$")
            << line;
    }
    // A refused last line without its line end still ends the message's line.
    std::string path = file("WAIT");
    EXPECT_EXIT(input_script_read(path), testing::ExitedWithCode(2),
                zt::literal("[native] input script " + path + ": unsupported line: WAIT\n") + "$");
    std::string missing = (dir / "none.txt").string();
    EXPECT_EXIT(input_script_read(missing), testing::ExitedWithCode(2),
                zt::literal("[native] cannot open the input script " + missing + "\n") + "$");
}

TEST_F(LineFiles, BranchPlanLines) {
    branch_plan_read(file("# 1 2 a b\n\nbranches:\n"
                          "30 40 late s.txt\n"
                          "10 20 out my script.txt\n"
                          "10 20 out s.txt\r\n"
                          "5 6 near  two  blanks \n"));
    ASSERT_EQ(branch_plan.size(), 4u);
    const BranchPlanEntry& near = branch_plan[0];
    EXPECT_EQ(near.start_frame, 5u);
    EXPECT_EQ(near.folder, "near");
    EXPECT_EQ(near.script_path, " two  blanks ");
    // Equal starts keep their order in the file.
    EXPECT_EQ(branch_plan[1].script_path, "my script.txt");
    EXPECT_EQ(branch_plan[2].script_path, "s.txt");
    EXPECT_EQ(branch_plan[2].end_frame, 20u);
    EXPECT_EQ(branch_plan[3].folder, "late");

    for (const char* line : {"10 20 out\n", "20 10 out s\n", "0 5 out s\n", "10 10 out s\n"}) {
        std::string path = file(line);
        EXPECT_EXIT(branch_plan_read(path), testing::ExitedWithCode(2),
                    zt::literal("[native] branch plan " + path + ": bad line: " + line) + "$")
            << line;
    }
    std::string missing = (dir / "none.txt").string();
    EXPECT_EXIT(branch_plan_read(missing), testing::ExitedWithCode(2),
                zt::literal("[native] cannot open the branch plan " + missing + "\n") + "$");
}

TEST_F(LineFiles, StateListLines) {
    state_list_read(file("# states\n9 b.state\n3 my state .bin  \r\n3 a.state\n"));
    ASSERT_EQ(state_list.size(), 3u);
    EXPECT_EQ(state_list[0].path, "my state .bin  ");
    EXPECT_EQ(state_list[1].path, "a.state");
    EXPECT_EQ(state_list[2].frame, 9u);

    for (const char* line : {"0 x.state\n", "5\n", "5   \n"}) {
        std::string path = file(line);
        EXPECT_EXIT(state_list_read(path), testing::ExitedWithCode(2),
                    zt::literal("[native] state list " + path + ": bad line: " + line) + "$")
            << line;
    }
    std::string missing = (dir / "none.txt").string();
    EXPECT_EXIT(state_list_read(missing), testing::ExitedWithCode(2),
                zt::literal("[native] cannot open the state list " + missing + "\n") + "$");
}

TEST_F(LineFiles, FramesInsideAProbeWindowMoveToItsStart) {
    // --state-probe 100:8: frames 101 to 108 run inside the probe of sync 100.
    run_probe_period = 100;
    run_probe_len = 8;
    state_list_read(file("105 a\n108 b\n109 c\n50 d\n200 e\n"));
    std::vector<uint64_t> frames;
    for (const StateListEntry& e : state_list) frames.push_back(e.frame);
    EXPECT_EQ(frames, (std::vector<uint64_t>{50, 100, 100, 109, 200}));

    branch_plan_read(file("105 300 x s\n50 60 y s\n"));
    EXPECT_EQ(branch_plan[0].start_frame, 50u);
    EXPECT_EQ(branch_plan[1].start_frame, 100u);
    EXPECT_EQ(branch_plan[1].end_frame, 300u);
}

std::vector<std::string> saved;
void note_save(const std::string& path) { saved.push_back(path); }

TEST_F(LineFiles, StateListStepSavesTheFramesEntries) {
    state_list_read(file("5 c\n3 a\n3 b\n"));
    saved.clear();
    for (uint64_t frame : {1, 3, 3, 4, 5, 6}) {
        frame_counter = frame;
        state_list_step_with(note_save);
    }
    EXPECT_EQ(saved, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(run_state_list_next, 3u);
    frame_counter = 0;
}

}  // namespace
