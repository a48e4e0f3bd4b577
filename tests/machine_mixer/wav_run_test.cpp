// A headless live run of the fixture game with ZARN2_WAV: the program opens
// the audio device itself, records every frame it runs and finishes the
// file at its exit.  Without a device it says so and plays on; a run that is
// not live never mixes, so it records nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runner/startup/sha1.h"
#include "tests/support/rom_builder.h"
#include "tests/support/run_program.h"
#include "tests/support/sound_driver_image.h"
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

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// The sound files are finished before a run's code is chosen.  One that
// cannot be written (a full disk) is reported once, the game goes on to
// its end, and the run ends with 2, at a --benchmark end and at a
// --quit-after end alike; the others, writable, are written as ever.  All
// writable, the run ends with 0 and each is whole: the WAV header counts
// every data byte in the file, the song log has its summary, the key-on log
// its rows.  The game asks for a song that the music machine plays.
TEST(WavRun, SoundFilesAreFinishedBeforeTheRunsCode) {
    zt::TempDir dir;
    zt::RomBuilder rom;
    rom.game_vectors().stack_pointer(0xFFFFFE00);
    zt::SoundDriverImage().song_channel(0x25, 0).place(rom);
    uint8_t d[20];
    sha1_digest(rom.image().data(), rom.image().size(), d);
    const std::string rom_path = rom.write(dir / "game.bin").string();

    struct Case {
        const char* name;
        const char* full;                   // the variable naming /dev/full (none: all writable)
        std::vector<std::string> end;
        std::vector<std::string> report;    // each line once; no other "cannot"
    };
    const std::vector<std::string> benchmark = {"--benchmark", "300"};
    const std::vector<std::string> quit_after = {"--benchmark", "400", "--quit-after", "300"};
    const std::string full = "/dev/full: No space left on device\n";
    const Case cases[] = {
        {"writable", nullptr, benchmark, {}},
        {"recording",
         "ZARN2_WAV",
         benchmark,
         {"[audio] WAV capture stopped: cannot write /dev/full (No space left on device) after ",
          "[audio] WAV capture: cannot finish " + full}},
        {"song log", "ZARN2_SND_LOG", benchmark, {"[capture] cannot write " + full}},
        {"key-on log", "ZARN2_KEYON_LOG", benchmark, {"[sound] cannot write " + full}},
        {"recording, --quit-after",
         "ZARN2_WAV",
         quit_after,
         {"[audio] WAV capture stopped: cannot write /dev/full (No space left on device) after ",
          "[audio] WAV capture: cannot finish " + full}},
        {"song log, --quit-after", "ZARN2_SND_LOG", quit_after, {"[capture] cannot write " + full}},
        {"key-on log, --quit-after", "ZARN2_KEYON_LOG", quit_after, {"[sound] cannot write " + full}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wav = (dir / "rec.wav").string(), songs = (dir / "songs.csv").string(),
                          keyons = (dir / "keyons.csv").string();
        std::map<std::string, std::string> files = {
            {"ZARN2_WAV", wav}, {"ZARN2_SND_LOG", songs}, {"ZARN2_KEYON_LOG", keyons}};
        for (const auto& [variable, path] : files) std::filesystem::remove(path);
        if (c.full) files[c.full] = "/dev/full";
        zt::RunOptions o;
        o.program = zt::zarn2_fixture_path();
        o.cwd = dir.path();
        o.env = files;
        o.env.insert({{"ZARN2_TEST_ROM_SHA1", sha1_hex(d)}, {"SDL_AUDIODRIVER", "dummy"}, {"ZARN2_FIXTURE_SONG", "25"}});
        o.unset_env = {"DISPLAY", "WAYLAND_DISPLAY"};
        std::vector<std::string> words = {rom_path, "--session", "5", "--options", "music_voices=1"};
        words.insert(words.end(), c.end.begin(), c.end.end());
        zt::RunResult r = zt::run_program(words, o);

        EXPECT_EQ(r.exit_code, c.full ? 2 : 0) << r.err;
        EXPECT_EQ(has(r.out, "KESTRUM_BENCHMARK {"), c.end == benchmark) << "the game went on to its end\n" << r.out;
        for (const std::string& line : c.report) EXPECT_EQ(count(r.err, line), 1u) << line << "\n" << r.err;
        EXPECT_EQ(count(r.err, "cannot"), c.report.size()) << r.err;

        // The writable files are whole.
        if (files["ZARN2_WAV"] == wav) {
            const std::string f = zt::read_file(wav);
            ASSERT_GT(f.size(), 44u);
            EXPECT_EQ(f.size(), 44u + 300 * 3732 * 4) << "every frame run";
            EXPECT_EQ(le32(f, 4), f.size() - 8) << "RIFF size";
            EXPECT_EQ(le32(f, 40), f.size() - 44) << "data size";
        }
        if (files["ZARN2_SND_LOG"] == songs) {
            const std::string log = zt::read_file(songs);
            EXPECT_TRUE(has(log, "# song,class,plays,first_frame\n# 25,music,1,")) << log;
        }
        if (files["ZARN2_KEYON_LOG"] == keyons) {
            const std::string log = zt::read_file(keyons);
            EXPECT_EQ(log.rfind("snd_music,", 0), 0u) << log;
        }
    }
}

}  // namespace wav_run_test
}  // namespace
