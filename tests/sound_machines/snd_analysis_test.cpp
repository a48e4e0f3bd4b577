// The per-song sound statistics: which song a key-on counts for, how long
// notes sound, channels taken from other songs, "snd2"'s key-ons per base
// song, the JSON reports and the key-on log.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/machine_block.h"
#include "machine/extra_sound/snd_analysis.h"
#include "machine/extra_sound/sound_machines.h"
#include "platform/capture.h"
#include "runner/options/options.h"
#include "tests/sound_machines/sm_fixture.h"
#include "tests/support/game_memory.h"
#include "tests/support/temp_dir.h"

namespace {

// Driver RAM with its channel tables and slot rows.
struct DriverRam {
    uint8_t ram[8192] = {};
    DriverRam() {
        for (int e = 0; e < 6; ++e) ram[0x1772 + 7 * e] = 0xFF;
        for (int e = 0; e < 3; ++e) ram[0x179D + 7 * e] = 0xFF;
        ram[0x17B3] = 0xFF;
    }
    // Entry byte 0 and the slot in byte 3.
    DriverRam& entry(uint16_t table, int i, uint8_t byte0, uint8_t slot) {
        ram[table + 7 * i] = byte0;
        ram[table + 7 * i + 3] = slot;
        return *this;
    }
    DriverRam& slot_song(int slot, uint8_t song) {
        ram[0x1B80 + 32 * slot + 14] = song;
        return *this;
    }
};

SndAnalysis fresh_record() {
    SndAnalysis r{};
    snd_analysis_clear_channels(r);
    return r;
}

void key(SndAnalysis& r, const DriverRam& d, uint8_t value, uint32_t time) {
    snd_analysis_fm(r, "t", d.ram, 0, 0x28, time);
    snd_analysis_fm(r, "t", d.ram, 1, value, time);
}

TEST(SndAnalysis, AKeyOnCountsForTheSongOfTheFirstMatchingEntry) {
    struct Case {
        const char* name;
        DriverRam ram;
        uint8_t key_on;
        uint32_t song;  // 256: none
    };
    const Case cases[] = {
        {"first entry plays the channel", DriverRam().entry(0x1772, 0, 0x02, 3).slot_song(3, 0x31), 0xF2, 0x31},
        {"entries off or on another channel are passed over",
         DriverRam().entry(0x1772, 0, 0x82, 1).entry(0x1772, 1, 0x01, 1).entry(0x1772, 2, 0x02, 4).slot_song(4, 0x44),
         0x12, 0x44},
        {"the second half's code", DriverRam().entry(0x1772, 0, 0x04, 0).entry(0x1772, 1, 0x06, 2).slot_song(2, 0x66),
         0xF6, 0x66},
        {"first entry unused, a later one matches", DriverRam().entry(0x1772, 1, 0x02, 3).slot_song(3, 0x31), 0xF2,
         kSndNoSong},
        {"no entry plays it", DriverRam().entry(0x1772, 0, 0x01, 3).entry(0x1772, 1, 0xFF, 0), 0xF2, kSndNoSong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SndAnalysis r = fresh_record();
        key(r, c.ram, c.key_on, 100);
        for (uint32_t s = 0; s <= kSndNoSong; ++s) EXPECT_EQ(r.fm_keyons[s], s == c.song ? 1u : 0u) << s;
    }
}

TEST(SndAnalysis, FmSoundingTimeRunsFromKeyOnToKeyOff) {
    DriverRam d;
    d.entry(0x1772, 0, 0x01, 2).slot_song(2, 0x27);
    SndAnalysis r = fresh_record();
    r.frames = 10;
    key(r, d, 0xF1, 5000);
    r.frames = 11;  // the same place a frame later: 896,040 clocks
    key(r, d, 0x01, 5000);
    EXPECT_EQ(r.fm_time[0x27], 896040u);
    EXPECT_EQ(r.fm_keyons[0x27], 1u);
    EXPECT_EQ(snd_analysis_json(r),
              "{\"frames\": 11, \"songs\": {\"27\": {\"fm\": 1, \"psg\": 0, \"stolen\": 0, \"stole\": 0, "
              "\"fm_ms\": 16, \"psg_ms\": 0}}}");

    // A second key-on while the note sounds closes the first stretch; a
    // key-on whose song is not found keeps the channel's song.
    key(r, d, 0xF1, 6000);
    d.entry(0x1772, 0, 0xFF, 0);
    key(r, d, 0xF1, 7000);
    key(r, d, 0x01, 9000);
    EXPECT_EQ(r.fm_time[0x27], 896040u + 3000);
    EXPECT_EQ(r.fm_keyons[kSndNoSong], 1u);
}

TEST(SndAnalysis, PsgKeyOnIsTheStepFromSilenceAndItsTimeRunsUntilSilenceAgain) {
    DriverRam d;
    d.entry(0x179D, 0, 0x80, 0).entry(0x179D, 1, 0x01, 6).slot_song(6, 0x3E).entry(0x17B3, 0, 0x03, 7).slot_song(7, 0x50);
    SndAnalysis r = fresh_record();
    snd_analysis_psg(r, "t", d.ram, 0xB0 | 3, 1000);   // tone 1: 15 -> 3
    snd_analysis_psg(r, "t", d.ram, 0xB0 | 5, 2000);   // 3 -> 5
    snd_analysis_psg(r, "t", d.ram, 0x21, 2500);       // a tone byte, not an attenuation
    snd_analysis_psg(r, "t", d.ram, 0xB0 | 15, 4000);  // silent
    EXPECT_EQ(r.psg_keyons[0x3E], 1u);
    EXPECT_EQ(r.psg_time[0x3E], 3000u);
    snd_analysis_psg(r, "t", d.ram, 0xF0 | 2, 5000);   // noise
    snd_analysis_psg(r, "t", d.ram, 0xF0 | 15, 6000);
    snd_analysis_psg(r, "t", d.ram, 0x90 | 4, 6000);   // tone 0: its entry is off
    EXPECT_EQ(r.psg_keyons[0x50], 1u);
    EXPECT_EQ(r.psg_time[0x50], 1000u);
    EXPECT_EQ(r.psg_keyons[kSndNoSong], 1u);
}

TEST(SndAnalysis, ChannelsTakenFromAnotherSong) {
    DriverRam d;
    d.slot_song(1, 0x21).slot_song(2, 0x22).slot_song(3, 0x22);
    SndAnalysis r = fresh_record();
    auto assign = [&](uint8_t slot) {
        snd_analysis_table_write(r, d.ram, 0x1772 + 7 + 3, slot);
        d.ram[0x1772 + 7 + 3] = slot;
    };
    d.ram[0x1772 + 7] = 0x01;
    assign(1);  // the first assignment takes nothing
    assign(2);  // $22 takes the channel from $21
    assign(3);  // another slot of the same song
    EXPECT_EQ(r.stolen[0x21], 1u);
    EXPECT_EQ(r.stole[0x22], 1u);
    EXPECT_EQ(r.stolen[0x22], 0u);
    // Released (byte 0 with bit 7), then given to another song: nothing taken.
    snd_analysis_table_write(r, d.ram, 0x1772 + 7, 0x81);
    assign(1);
    EXPECT_EQ(r.stolen[0x22], 0u);
    // Off in byte 0 while reassigned: nothing taken either.
    d.ram[0x1772 + 7] = 0x81;
    assign(2);
    EXPECT_EQ(r.stole[0x22], 1u);
    EXPECT_EQ(r.stolen[0x21], 1u);
    const std::string json = snd_analysis_json(r);
    EXPECT_EQ(json,
              "{\"frames\": 0, \"songs\": {\"21\": {\"fm\": 0, \"psg\": 0, \"stolen\": 1, \"stole\": 0, \"fm_ms\": 0, "
              "\"psg_ms\": 0}, \"22\": {\"fm\": 0, \"psg\": 0, \"stolen\": 0, \"stole\": 1, \"fm_ms\": 0, "
              "\"psg_ms\": 0}}}")
        << "songs that never sounded, stole or lost a channel are left out";
}

TEST(SndAnalysis, Snd2CountsKeyOnsPerBaseSong) {
    smtest::fresh(false, 0, 3);
    SoundMachine& snd2 = snd_machines[kSnd2];
    snd2.image.base_song = -1;
    snd_keyon_count(snd2, 0x28);
    snd_keyon_count(snd_machines[kSndMusic], 0x28);
    EXPECT_EQ(snd_p34_keyons_json(), "{\"frames\": 0, \"songs\": {}}") << "without a base song nothing counts";

    snd2_keyons.active_frames = 7;
    const int bases[] = {0x25, 0x27, 0x48, 0x64, 0x30, 0x31, 0x32, 0x33, 0x34};
    for (int base : bases) {
        snd2.image.base_song = int16_t(base);
        snd_keyon_count(snd2, 0x29);  // a part
        snd_keyon_count(snd2, -1);
    }
    snd2.image.base_song = 0x25;
    snd_keyon_count(snd2, 0x25);
    EXPECT_EQ(snd_p34_keyons_json(),
              "{\"frames\": 7, \"songs\": {"
              "\"25\": {\"part_keyons\": 1, \"base_keyons\": 2}, \"27\": {\"part_keyons\": 1, \"base_keyons\": 1}, "
              "\"48\": {\"part_keyons\": 1, \"base_keyons\": 1}, \"64\": {\"part_keyons\": 1, \"base_keyons\": 1}, "
              "\"30\": {\"part_keyons\": 1, \"base_keyons\": 1}, \"31\": {\"part_keyons\": 1, \"base_keyons\": 1}, "
              "\"32\": {\"part_keyons\": 1, \"base_keyons\": 1}, \"33\": {\"part_keyons\": 2, \"base_keyons\": 2}}}")
        << "the ninth base song shares the last entry";
}

// A scripted live run: the main machine keys one note, "snd_music" one, a
// sound effect was started; the report holds exactly these.
TEST(SndAnalysis, SoundStatisticsReport) {
    smtest::fresh(true, 2, 2);
    opt_sample_smooth = 0;
    smtest::game_post(16, {0x80});
    // The main driver's table: FM entry 0 on channel 0 plays slot 0, song $80.
    machine.z80_ram[0x1772] = 0x00;
    machine.z80_ram[0x1772 + 3] = 0;
    machine.z80_ram[0x1B80 + 14] = 0x80;
    snd_m1_chip_write(machine.z80_ram, 0, 0x28, 100);
    snd_m1_chip_write(machine.z80_ram, 1, 0xF0, 100);
    snd_machines_run();
    snd_m1_chip_write(machine.z80_ram, 1, 0x00, 100);
    snd_machines[kSndMusic].analysis.psg_keyons[kSndNoSong] = 2;
    snd_machines[kSndParts].image.dac.retimed = 5;
    snd_machines[kSndParts].image.dac.pending_max = 3;

    const std::string empty_one_frame = "{\"frames\": 1, \"songs\": {}}";
    const std::string dac_zero = "{\"retimed\": 0, \"dropped\": 0, \"pending_max\": 0, \"ramp_steps\": 0}";
    EXPECT_EQ(snd_stats_json(),
              "{\"music_voices\": 1, \"full_parts\": 1, "
              "\"m1\": {\"frames\": 1, \"songs\": {\"80\": {\"fm\": 1, \"psg\": 0, \"stolen\": 0, \"stole\": 0, "
              "\"fm_ms\": 16, \"psg_ms\": 0}}}, "
              "\"music\": {\"frames\": 1, \"songs\": {\"none\": {\"fm\": 0, \"psg\": 2, \"stolen\": 0, \"stole\": 0, "
              "\"fm_ms\": 0, \"psg_ms\": 0}}}, "
              "\"parts\": " + empty_one_frame + ", \"snd2\": {\"frames\": 0, \"songs\": {}}, "
              "\"parts34\": {\"frames\": 0, \"songs\": {}}, \"effects\": [\"80\"], "
              "\"sample_retime\": 1, \"sample_smooth\": 0, \"dac\": {\"m1\": " + dac_zero +
              ", \"music\": " + dac_zero +
              ", \"parts\": {\"retimed\": 5, \"dropped\": 0, \"pending_max\": 3, \"ramp_steps\": 0}, \"snd2\": " +
              dac_zero + ", \"parts34\": " + dac_zero + "}}");
}

// The log's file is chosen at a process's first key-on, from
// ZARN2_KEYON_LOG as it is then.  Each case runs in a copy of this program
// started afresh (the threadsafe style), so the key-ons of the tests before
// it have decided nothing there; the log it wrote comes back on stderr.
TEST(SndAnalysis, KeyOnLog) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string log;
            {
                zt::TempDir dir;
                const std::string path = (dir / "keyons.csv").string();
                setenv("ZARN2_KEYON_LOG", path.c_str(), 1);
                frame_counter = 42;
                DriverRam d;
                d.entry(0x1772, 0, 0x00, 1).slot_song(1, 0x25);
                SndAnalysis r = fresh_record();
                snd_analysis_fm(r, "snd_music", d.ram, 0, 0x28, 0);
                snd_analysis_fm(r, "snd_music", d.ram, 1, 0xF0, 0);
                snd_analysis_psg(r, "m1", d.ram, 0x93, 0);
                std::fflush(nullptr);
                log = zt::read_file(path);
            }
            std::fprintf(stderr, "<%s>", log.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), zt::literal("<snd_music,42,fm,37\nm1,42,psg,-1\n>"));

    const std::string bad = "/dev/null/keyons.csv";  // never a folder
    EXPECT_EXIT(
        {
            setenv("ZARN2_KEYON_LOG", bad.c_str(), 1);
            snd_keyon_log("m1", "fm", 1);
        },
        testing::ExitedWithCode(2), zt::literal("[sound] cannot write " + bad + "\n"));
}

// A key-on log that cannot be written (a full disk) is reported once: when
// its rows fail, while the game goes on, else at the end's flush ("[end]"
// marks where the end begins); the end then answers that the log is not
// whole, however often it is asked.  A writable log keeps every row.  Each
// case in a fresh copy of the program, as above, which checks the file
// itself: its folder is its own.
TEST(SndAnalysis, AnUnwritableKeyOnLogIsReportedOnceAndFailsTheEnd) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zt::TempDir dir;
    const std::string report = "[sound] cannot write /dev/full: No space left on device\n";
    struct Case {
        const char* name;
        std::string path;
        int rows;
        bool whole;
        std::string err;
    };
    const Case cases[] = {
        {"rows fail in the run", "/dev/full", 1000, false, report + "[end]\n"},
        {"the end fails", "/dev/full", 3, false, "[end]\n" + report},
        {"writable", (dir / "keyons.csv").string(), 1000, true, "[end]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                setenv("ZARN2_KEYON_LOG", c.path.c_str(), 1);
                frame_counter = 7;
                for (int i = 0; i < c.rows; ++i) snd_keyon_log("m1", "fm", 1);
                std::fputs("[end]\n", stderr);
                const bool first = snd_keyon_log_finish();
                std::string rows;
                for (int i = 0; i < c.rows; ++i) rows += "m1,7,fm,1\n";
                const bool kept = !c.whole || zt::read_file(c.path) == rows;
                std::exit(first == c.whole && snd_keyon_log_finish() == c.whole && kept ? 0 : 1);
            },
            testing::ExitedWithCode(0), testing::Eq(c.err));
    }
}

}  // namespace
