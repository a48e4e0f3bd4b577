// A headless live run of the fixture game with ZARN2_WAV: the program opens
// the audio device itself, records every frame it runs and finishes the
// file at its exit.  Without a device it says so and plays on; a run that is
// not live never mixes, so it records nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runner/startup/sha1.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {
namespace wav_run_test {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

uint32_t le32(const std::string& s, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
    return v;
}

struct RunCase {
    const char* name;
    std::vector<std::string> words;
    const char* driver;
    bool recorded;
};

TEST(WavRun, TheFixtureGameRecordsEveryFrameItRuns) {
    zt::TempDir dir;
    zt::RomBuilder rom;
    rom.game_vectors().stack_pointer(0xFFFFFE00);
    uint8_t d[20];
    sha1_digest(rom.image().data(), rom.image().size(), d);
    const std::string rom_path = rom.write(dir / "game.bin").string();

    constexpr int kFrames = 120;
    const RunCase cases[] = {
        {"live", {"--benchmark", "120", "--session", "7"}, "dummy", true},
        {"no device", {"--benchmark", "120", "--session", "7"}, "nosuchdriver", false},
        {"not live", {"--benchmark", "120"}, "dummy", false},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wav = (dir / (std::string(c.name) + ".wav")).string();
        zt::RunOptions o;
        o.program = zt::zarn2_fixture_path();
        o.cwd = dir.path();
        o.env = {{"ZARN2_TEST_ROM_SHA1", sha1_hex(d)}, {"ZARN2_WAV", wav}, {"SDL_AUDIODRIVER", c.driver}};
        o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        std::vector<std::string> words = c.words;
        words.insert(words.begin(), rom_path);
        zt::RunResult r = zt::run_program(words, o);
        EXPECT_EQ(r.exit_code, 0) << r.err;

        const uint32_t data = kFrames * 3732 * 4;
        if (!c.recorded) {
            EXPECT_FALSE(std::filesystem::exists(wav));
            EXPECT_EQ(has(r.err, "[native] ZARN2_WAV: no audio device or can't write " + wav + "\n"),
                      std::string(c.name) == "no device")
                << r.err;
            continue;
        }
        EXPECT_TRUE(has(r.err, "[audio] WAV capture started: " + wav + "\n")) << r.err;
        EXPECT_TRUE(has(r.err, "[audio] WAV capture stopped: " + std::to_string(data) + " bytes\n")) << r.err;
        const std::string f = zt::read_file(wav);
        ASSERT_EQ(f.size(), 44u + data) << "3,732 frames of 4 bytes for each frame run";
        EXPECT_EQ(f.substr(0, 4), "RIFF");
        EXPECT_EQ(le32(f, 4), data + 36);
        EXPECT_EQ(f.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(f.substr(36, 4), "data");
        EXPECT_EQ(le32(f, 40), data);
    }
}

}  // namespace wav_run_test
}  // namespace
