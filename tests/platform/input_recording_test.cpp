#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine_block.h"
#include "platform/capture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_dir.h"

namespace {

PadWords pad1(uint16_t v) { return {{v, 0, 0, 0}}; }

class InputRecordingTest : public ::testing::Test {
protected:
    zt::TempDir dir;
    std::string path = (dir / "rec.txt").string();
    void SetUp() override {
        session_seed = 1234;
        unsetenv("ZARN2_DEBUG_SCENE");
        capture_open_recording(path.c_str());
    }
    // Nothing left for the exit work to write.
    void TearDown() override { input_recording = {}; }
    std::string written() {
        testing::internal::CaptureStderr();
        InputRec_Write();
        last_err = testing::internal::GetCapturedStderr();
        return zt::read_file(path);
    }
    static std::string body(const std::string& text) {
        std::string out;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = text.find('\n', pos);
            std::string line = text.substr(pos, end - pos);
            if (line.empty() || line[0] != '#') out += line + "\n";
            pos = end + 1;
        }
        return out;
    }
    std::string last_err;
};

TEST_F(InputRecordingTest, RunsOfEqualPadsBecomeOnePadsAndWaitLine) {
    const uint16_t pads[] = {0, 0, 0x10, 0x10, 0x10};
    for (int f = 1; f <= 5; ++f) capture_record_pads(f, pad1(pads[f - 1]));
    std::string text = written();
    EXPECT_EQ(text.substr(0, text.find("# options")),
              "# zarn2 input recording: 5 runner frames\n# session 1234\n# scene -1\n");
    EXPECT_EQ(body(text), "PADS 0 0 0 0\nWAIT 2\nPADS 10 0 0 0\nWAIT 3\n");
    EXPECT_NE(last_err.find("[capture] wrote " + path + " (5 frames)"), std::string::npos) << last_err;
}

TEST_F(InputRecordingTest, AllFourPadsAreWrittenInUpperCaseHex) {
    capture_record_pads(1, PadWords{{0x0ABC, 0x1, 0x800, 0xFFF}});
    EXPECT_EQ(body(written()), "PADS ABC 1 800 FFF\nWAIT 1\n");
}

TEST_F(InputRecordingTest, GapsRepeatTheLastPadsAndARecordedFrameCutsLaterOnes) {
    capture_record_pads(7, pad1(0x80));  // frames 1-6 repeat the placeholder
    capture_record_pads(10, pad1(0x40)); // frames 8 and 9 repeat frame 7
    EXPECT_EQ(body(written()), "PADS 0 0 0 0\nWAIT 6\nPADS 80 0 0 0\nWAIT 3\nPADS 40 0 0 0\nWAIT 1\n");

    // Back to frame 8 (a state load): frames 8 on are replaced.
    capture_record_pads(8, pad1(0x1));
    EXPECT_EQ(input_recording.frames.size(), 9u);
    EXPECT_EQ(body(written()), "PADS 0 0 0 0\nWAIT 6\nPADS 80 0 0 0\nWAIT 1\nPADS 1 0 0 0\nWAIT 1\n");

    capture_truncate_recording(7);
    EXPECT_EQ(input_recording.frames.size(), 8u);
    capture_truncate_recording(100);
    EXPECT_EQ(input_recording.frames.size(), 8u);
    capture_record_pads(0, pad1(0x2));
    EXPECT_EQ(input_recording.frames.size(), 8u) << "frame 0 is never recorded";
}

TEST_F(InputRecordingTest, AnEmptyRecordingHasOnlyItsHeader) {
    setenv("ZARN2_DEBUG_SCENE", "12", 1);
    std::string text = written();
    unsetenv("ZARN2_DEBUG_SCENE");
    EXPECT_NE(text.find("# zarn2 input recording: 0 runner frames\n"), std::string::npos);
    EXPECT_NE(text.find("# scene 12\n"), std::string::npos);
    EXPECT_EQ(body(text), "");
}

// The header's scene is the game's start scene: a debug scene outside the
// game's 49 (or beyond an int) is not one, and reads as none.
TEST_F(InputRecordingTest, TheSceneHeaderTakesOnlyASceneOfTheGame) {
    const std::pair<const char*, const char*> cases[] = {
        {"48", "# scene 48\n"}, {"49", "# scene -1\n"}, {"-7", "# scene -1\n"},
        {"99999999999999999999", "# scene -1\n"},
    };
    for (const auto& [value, line] : cases) {
        setenv("ZARN2_DEBUG_SCENE", value, 1);
        EXPECT_NE(written().find(line), std::string::npos) << value;
    }
    unsetenv("ZARN2_DEBUG_SCENE");
}

// A recording that cannot be opened, or whose writing fails (a full disk),
// is reported with the system's reason.
TEST_F(InputRecordingTest, AnUnwritablePathIsReportedWithItsReason) {
    const std::pair<std::string, const char*> cases[] = {
        {(dir / "no-such-folder" / "rec.txt").string(), "No such file or directory"},
        {"/dev/full", "No space left on device"},
    };
    capture_record_pads(3, pad1(0x80));
    for (const auto& [where, reason] : cases) {
        input_recording.path = where;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(capture_write_recording());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "[capture] cannot write " + where + ": " + reason + "\n");
    }
}

// The recording is written whole: one whose write fails (a full disk)
// says why and leaves the older recording at the path as it was, where a
// write in place would have cut it.
TEST_F(InputRecordingTest, AFailedWriteKeepsTheOlderRecordingWhole) {
    const std::string older = "# an older recording\n" + std::string(3000, '#') + "\nPADS 1 0 0 0\nWAIT 1\n";
    dir.write("rec.txt", older);
    for (int f = 1; f <= 400; ++f) capture_record_pads(f, pad1(uint16_t(f)));
    testing::internal::CaptureStderr();
    const int written = zt::run_with_file_size_limit(2048, [] { return capture_write_recording() ? 1 : 0; });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[capture] cannot write " + path + ": File too large\n");
    EXPECT_EQ(written, 0);
    EXPECT_TRUE(zt::read_file(path) == older) << zt::read_file(path).size();
    EXPECT_EQ(zt::names_in(dir.path()), std::vector<std::string>{"rec.txt"});
}

}  // namespace
