// The song classes and the tools built on them: the stem filter on the main
// machine's chip writes, the solo and bed filters on the main driver's RAM,
// the song log, the variables' errors and the table's state-file form.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "machine/machine_block.h"
#include "platform/capture.h"
#include "runner/options/options.h"
#include "tests/sound_machines/sm_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/temp_dir.h"

namespace {

class CaptureSound : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "fast");
        smtest::fresh(true, 0, 2);
    }
    void TearDown() override { smtest::fresh(false, 0, 2); }
};

// The main driver's channel tables: FM channel 0 plays slot 0 ($80, an
// effect), FM channel 1 slot 1 ($25, music), FM channel 6 (the DAC) slot 2
// ($81, never started), PSG tone 0 slot 1, the noise slot 0.
void main_driver_tables() {
    uint8_t* ram = machine.z80_ram;
    const uint8_t fm[][2] = {{0x00, 0}, {0x01, 1}, {0x06, 2}, {0xFF, 0}};
    for (int e = 0; e < 4; ++e) ram[0x1772 + 7 * e] = fm[e][0], ram[0x1772 + 7 * e + 3] = fm[e][1];
    ram[0x179D] = 0x00, ram[0x179D + 3] = 1, ram[0x179D + 7] = 0xFF;
    ram[0x17B3] = 0x03, ram[0x17B3 + 3] = 0;
    ram[0x1B80 + 14] = 0x80;
    ram[0x1B80 + 32 + 14] = 0x25;
    ram[0x1B80 + 64 + 14] = 0x81;
}

TEST_F(CaptureSound, SongsAreClassedByTheirStarts) {
    frame_counter = 10;
    smtest::game_post(16, {0x25});  // in the music list
    smtest::game_post(16, {0x80});
    frame_counter = 11;
    smtest::game_post(22);
    smtest::game_post(16, {0x81});  // a jingle in the frame of the stop-all
    frame_counter = 12;
    smtest::game_post(16, {0x81});  // the last start decides
    EXPECT_FALSE(capture_song_is_sfx(0x25));
    EXPECT_TRUE(capture_song_is_sfx(0x80));
    EXPECT_TRUE(capture_song_is_sfx(0x81));
    EXPECT_TRUE(capture_song_is_music(0x81, 11));
    EXPECT_FALSE(capture_song_is_music(0x81, 12));

    std::vector<uint8_t> table;
    capture_save_song_classes(table);
    ASSERT_EQ(table.size(), kSongClassBytes);
    EXPECT_EQ(table[0x25], 1);
    EXPECT_EQ(table[0x80], 2);
    auto u64_at = [&table](size_t at) {
        uint64_t v;
        std::memcpy(&v, table.data() + at, 8);
        return v;
    };
    EXPECT_EQ(u64_at(256 + 8 * 0x81), 2u) << "plays";
    EXPECT_EQ(u64_at(256 + 2048 + 8 * 0x81), 11u) << "first frame";
    EXPECT_EQ(u64_at(4352), 11u) << "last stop-all";

    // The table travels in state files whole, or not at all.
    smtest::fresh(true, 0, 2);
    EXPECT_FALSE(capture_song_is_sfx(0x80));
    EXPECT_FALSE(capture_load_song_classes(table.data(), table.size() - 1));
    EXPECT_FALSE(capture_song_is_sfx(0x80));
    EXPECT_TRUE(capture_load_song_classes(table.data(), table.size()));
    EXPECT_TRUE(capture_song_is_sfx(0x80));
    EXPECT_TRUE(capture_song_is_music(0x30, 11));
}

TEST_F(CaptureSound, ChannelClass) {
    smtest::game_post(16, {0x80});
    smtest::game_post(16, {0x25});
    main_driver_tables();
    EXPECT_EQ(capture_channel_class(0x1772, 6, 0), 2);
    EXPECT_EQ(capture_channel_class(0x1772, 6, 1), 1);
    EXPECT_EQ(capture_channel_class(0x1772, 6, 6), 1) << "a song never started counts as music";
    EXPECT_EQ(capture_channel_class(0x1772, 6, 2), 0) << "the table ends before any entry plays it";
    EXPECT_EQ(capture_channel_class(0x17B3, 1, 3), 2);
}

struct FilterCase {
    const char* name;
    const char* stem;    // nullptr: off
    bool music_voices;   // "snd_music" active
    int port;
    uint8_t address;     // written first to the port's address port (FM only)
    uint8_t value;
    uint8_t want;
};

TEST_F(CaptureSound, StemFilter) {
    const FilterCase cases[] = {
        {"sfx stem: a music key-on becomes a key-off", "sfx", false, 1, 0x28, 0xF1, 0x01},
        {"sfx stem: an effect's key-on passes", "sfx", false, 1, 0x28, 0xF0, 0xF0},
        {"sfx stem: a music volume is silenced", "sfx", false, 4, 0, 0x93, 0x9F},
        {"sfx stem: a tone byte passes", "sfx", false, 4, 0, 0x85, 0x85},
        {"sfx stem: a key-off passes", "sfx", false, 1, 0x28, 0x01, 0x01},
        {"sfx stem: the DAC of a never started song", "sfx", false, 1, 0x2A, 0x33, 0x80},
        {"sfx stem: other registers pass", "sfx", false, 1, 0x30, 0x71, 0x71},
        {"music stem: an effect's key-on", "music", false, 1, 0x28, 0xF0, 0x00},
        {"music stem: an effect's noise volume", "music", false, 4, 0, 0xF2, 0xFF},
        {"music stem: a music key-on passes", "music", false, 1, 0x28, 0xF1, 0xF1},
        {"no stem: everything passes", nullptr, false, 1, 0x28, 0xF1, 0xF1},
        {"music voices: the main machine's music is silenced", nullptr, true, 1, 0x28, 0xF1, 0x01},
        {"music voices: its effects play", nullptr, true, 1, 0x28, 0xF0, 0xF0},
        {"no entry plays the channel", "sfx", false, 1, 0x28, 0xF4, 0xF4},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        smtest::fresh(true, c.music_voices ? 1 : 0, 2);
        if (c.stem) setenv("ZARN2_STEM", c.stem, 1);
        snd_machines_run();
        smtest::game_post(16, {0x80});
        smtest::game_post(16, {0x25});
        main_driver_tables();
        uint8_t v = c.address;
        if (c.port != 4) {
            EXPECT_TRUE(capture_filter_write(0, &v));
        }
        EXPECT_EQ(v, c.address) << "address writes pass";
        v = c.value;
        EXPECT_TRUE(capture_filter_write(c.port, &v));
        EXPECT_EQ(v, c.want);
    }
    smtest::fresh(true, 0, 2);
    setenv("ZARN2_STEM", "sfx", 1);
    EXPECT_TRUE(capture_stem_is_sfx());
}

TEST_F(CaptureSound, AChannelKeepsItsClassWhenItsEntryIsGone) {
    setenv("ZARN2_STEM", "sfx", 1);
    smtest::game_post(16, {0x25});
    main_driver_tables();
    uint8_t v = 0x28;
    capture_filter_write(0, &v);
    v = 0xF1;
    capture_filter_write(1, &v);
    ASSERT_EQ(v, 0x01);
    machine.z80_ram[0x1772 + 7] = 0x81;  // the entry is off
    v = 0xF1;
    capture_filter_write(1, &v);
    EXPECT_EQ(v, 0x01) << "the channel's remembered class";
}

TEST_F(CaptureSound, SongLog) {
    zt::TempDir dir;
    const std::string path = (dir / "songs.csv").string();
    EXPECT_EXIT(
        {
            setenv("ZARN2_SND_LOG", path.c_str(), 1);
            setenv("ZARN2_STEM", "music", 1);
            frame_counter = 5;
            smtest::game_post(16, {0x25});
            smtest::game_post(16, {0x80});
            frame_counter = 9;
            smtest::game_post(18, {0x80});
            smtest::game_post(22);
            smtest::game_post(16, {0x81});
            smtest::game_post(27, {1, 2});
            main_driver_tables();
            for (uint8_t key : {0xF1, 0xF1, 0xF0}) {
                uint8_t v = 0x28;
                capture_filter_write(0, &v);
                v = key;
                capture_filter_write(1, &v);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(zt::read_file(path),
              "frame,command,song,class\n"
              "5,10,25,music\n"
              "5,10,80,sfx\n"
              "9,12,80,\n"
              "9,16,00,\n"
              "9,10,81,music\n"
              "# song,class,plays,first_frame\n"
              "# 25,music,1,5\n"
              "# 80,sfx,1,5\n"
              "# 81,music,1,9\n"
              "# keyons song,fm_keyons_heard (with ZARN2_STEM)\n"
              "# keyons 25,2\n");
}

// A song log that cannot be written (a full disk) is reported once: when
// its rows fail, while the game goes on, else at the end's summary and
// flush ("[end]" marks where the end begins); the end then answers that
// the log is not whole, however often it is asked.  A writable log keeps
// every row and its summary.
TEST_F(CaptureSound, AnUnwritableSongLogIsReportedOnceAndFailsTheEnd) {
    zt::TempDir dir;
    const std::string writable = (dir / "songs.csv").string();
    const std::string report = "[capture] cannot write /dev/full: No space left on device\n";
    struct Case {
        const char* name;
        std::string path;
        int plays;
        bool whole;
        std::string err;
    };
    const Case cases[] = {
        {"rows fail in the run", "/dev/full", 1000, false, report + "[end]\n"},
        {"the end fails", "/dev/full", 3, false, "[end]\n" + report},
        {"writable", writable, 1000, true, "[end]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                setenv("ZARN2_SND_LOG", c.path.c_str(), 1);
                frame_counter = 5;
                const uint8_t song = 0x25;
                for (int i = 0; i < c.plays; ++i) capture_song_command(0x10, &song);
                std::fputs("[end]\n", stderr);
                const bool first = capture_finish_song_log();
                std::exit(first == c.whole && capture_finish_song_log() == c.whole ? 0 : 1);
            },
            testing::ExitedWithCode(0), testing::Eq(c.err));
    }
    std::string expected = "frame,command,song,class\n";
    for (int i = 0; i < 1000; ++i) expected += "5,10,25,music\n";
    expected += "# song,class,plays,first_frame\n# 25,music,1000,5\n# keyons song,fm_keyons_heard (with ZARN2_STEM)\n";
    EXPECT_EQ(zt::read_file(writable), expected);
}

TEST_F(CaptureSound, StemDebugCountsTheDecisions) {
    EXPECT_EXIT(
        {
            setenv("ZARN2_STEM", "sfx", 1);
            setenv("ZARN2_STEM_DEBUG", "1", 1);
            smtest::game_post(16, {0x80});
            main_driver_tables();
            uint8_t v = 0x28;
            capture_filter_write(0, &v);
            for (uint8_t key : {0xF0, 0xF1, 0xF1, 0xF4}) {
                v = key;
                capture_filter_write(1, &v);
            }
            v = 0x90;
            capture_filter_write(4, &v);
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        zt::literal("[capture] stem fm key-on: none 1 music 2 sfx 1\n"
                    "[capture] stem dac sample: none 0 music 0 sfx 0\n"
                    "[capture] stem psg volume: none 0 music 1 sfx 0\n"));
}

TEST_F(CaptureSound, SoloFilter) {
    setenv("ZARN2_SOLO", "1f,23", 1);
    EXPECT_TRUE(capture_song_soloed(0x1F));
    EXPECT_TRUE(capture_song_soloed(0x23));
    EXPECT_FALSE(capture_song_soloed(0x25));
    uint8_t* row = machine.z80_ram + 0x1B80 + 32 * 2;
    row[14] = 0x25;
    capture_solo_channel(machine.z80_ram, 0x1B80 + 32 * 2 + 14);
    EXPECT_EQ(row[6] & 2, 2);
    row[6] = 0;  // the driver rewrites the row
    capture_solo_channel(machine.z80_ram, 0x1B80 + 32 * 2 + 6);
    EXPECT_EQ(row[6] & 2, 2);
    row[14] = 0x23;
    capture_solo_channel(machine.z80_ram, 0x1B80 + 32 * 2 + 14);
    EXPECT_EQ(row[6] & 2, 0);
    // Another row that was never muted keeps its own bit.
    machine.z80_ram[0x1B80 + 14] = 0x1F;
    machine.z80_ram[0x1B80 + 6] = 2;
    capture_solo_channel(machine.z80_ram, 0x1B80 + 14);
    EXPECT_EQ(machine.z80_ram[0x1B80 + 6], 2);

    smtest::fresh(true, 0, 2);
    EXPECT_TRUE(capture_song_soloed(0x25)) << "without ZARN2_SOLO every song plays";
}

TEST_F(CaptureSound, BedTurnsEffectStartsIntoStops) {
    setenv("ZARN2_BED", "1", 1);
    smtest::SongTable().song(0x82, {{0x7F}});
    frame_counter = 3;
    smtest::game_post(16, {0x80});  // an effect: stopped
    smtest::game_post(16, {0x25});  // music
    smtest::game_post(16, {0x82});  // an effect that acts on the music
    frame_counter = 4;
    smtest::game_post(22);
    smtest::game_post(16, {0x81});  // with the stop-all: a jingle
    const uint8_t* ring = machine.z80_ram + 0x1B40;
    EXPECT_EQ(std::vector<uint8_t>(ring, ring + 14),
              (std::vector<uint8_t>{0xFF, 0x12, 0x80, 0xFF, 0x10, 0x25, 0xFF, 0x10, 0x82, 0xFF, 0x16, 0xFF, 0x10, 0x81}));
    EXPECT_TRUE(capture_song_is_music(0x81, 4));
}

// A frame's packets written into the ring before one move of the write
// index: the mailbox has not seen the stop-all yet when the jingle's
// operand comes, and still the jingle started in the stop-all's frame
// plays ($10 stays); the same start in a frame of its own is an effect,
// turned into a stop ($12).
TEST_F(CaptureSound, BedKeepsTheStopAllsJingleBeforeTheIndexMoves) {
    setenv("ZARN2_BED", "1", 1);
    struct Case {
        uint64_t frame;
        std::vector<uint8_t> bytes;
        size_t command;  // the play command's place among the bytes
        uint8_t played;
    };
    const Case cases[] = {{4, {0xFF, 0x16, 0xFF, 0x10, 0x81}, 3, 0x10}, {5, {0xFF, 0x10, 0x81}, 1, 0x12}};
    uint8_t at = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        frame_counter = c.frame;
        const uint8_t first = at;
        for (uint8_t b : c.bytes) smtest::game_write(uint16_t(0x1B40 + at++), b);
        smtest::game_write(0x0036, at);
        EXPECT_EQ(machine.z80_ram[0x1B40 + first + c.command], c.played);
    }
}

TEST_F(CaptureSound, BadVariablesEndTheRun) {
    zt::TempDir dir;
    const std::string log = (dir / "missing" / "songs.csv").string();
    struct Case {
        const char* variable;
        std::string value;
        std::string message;
    };
    const Case cases[] = {
        {"ZARN2_STEM", "drums", "[capture] ZARN2_STEM=drums: music or sfx\n"},
        {"ZARN2_SOLO", "1f,zz", "[capture] ZARN2_SOLO=1f,zz: hex song ids, comma-separated\n"},
        {"ZARN2_SOLO", ",", "[capture] ZARN2_SOLO=,: hex song ids, comma-separated\n"},
        {"ZARN2_SND_LOG", log, "[capture] cannot write " + log + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        EXPECT_EXIT(
            {
                setenv(c.variable, c.value.c_str(), 1);
                capture_song_soloed(1);
                smtest::game_post(16, {0x25});
            },
            testing::ExitedWithCode(2), zt::literal(c.message));
    }
}

}  // namespace
