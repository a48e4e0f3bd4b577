// The netplay host in-process: the snapshot ring, the host callbacks on the
// fixture game (rows published as pads, replayed frames that are quiet and
// leave the state where the live run left it, digests), the session's
// sampler of the local row, and the run loop's pacing arithmetic.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "extensions/players34.h"
#include "machine/state/digest.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "netplay/netplay_internal.h"
#include "platform/capture.h"
#include "runner/harness/input_script.h"
#include "runner/frames/run_state.h"
#include "runner/state/state_registry.h"
#include "runtime/memory.h"
#include "tests/fixture_game/fixture_game.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/game_memory.h"
#include "tests/support/rom_builder.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test makes a game fiber of its own; only one can be at the fixed place.
const bool anywhere = setenv("ZARN2_FIBER_ANYWHERE", "1", 1) == 0;

// A codec whose blobs are 4 bytes holding the tick, so the ring's own
// bookkeeping shows.
std::map<uint32_t, int> loaded;
int fake_save(void*, uint32_t tick, uint8_t** blob, uint64_t* size) {
    *blob = static_cast<uint8_t*>(std::malloc(4));
    std::memcpy(*blob, &tick, 4);
    *size = 4;
    return 1;
}
int fake_load(void*, uint32_t tick, const uint8_t* blob, uint64_t size) {
    uint32_t held = 0;
    std::memcpy(&held, blob, 4);
    loaded[tick] = size == 4 && held == tick;
    return 1;
}
const SnapCodec kFake = {nullptr, fake_save, fake_load};

std::vector<uint32_t> ticks_of(const SnapRing* ring) {
    std::vector<uint32_t> ticks;
    for (uint32_t i = 0; i < ring->capacity; ++i)
        if (ring->entries[i].used) ticks.push_back(ring->entries[i].tick);
    return ticks;
}

TEST(SnapRing, SavesReplacesEvictsDropsAndFindsTheOldest) {
    SnapRing* ring = snap_ring_create(64);
    ASSERT_NE(ring, nullptr);
    uint32_t out = 777;
    const RbHostCallbacks host = netplay_host_callbacks();
    g_NetplayRun.ring = ring;
    EXPECT_EQ(host.snap_oldest(nullptr, &out), 0);
    EXPECT_EQ(out, 777u);  // an empty ring leaves the output alone
    EXPECT_EQ(snap_ring_oldest(ring), 0u);

    // Saving a tick the ring holds replaces that entry; the count stays.
    for (uint32_t t : {90u, 100u, 101u, 150u}) ASSERT_EQ(snap_ring_save(ring, t, &kFake), 1);
    const uint8_t* before = ring->entries[1].blob;
    ASSERT_EQ(snap_ring_save(ring, 100, &kFake), 1);
    EXPECT_EQ(snap_ring_count(ring), 4u);
    EXPECT_NE(ring->entries[1].blob, before);
    EXPECT_EQ(ring->entries[1].tick, 100u);
    ASSERT_EQ(snap_ring_load(ring, 100, &kFake), 1);
    EXPECT_EQ(loaded[100], 1);
    EXPECT_EQ(snap_ring_load(ring, 99, &kFake), 0);
    EXPECT_EQ(host.snap_has(nullptr, 101), 1);
    EXPECT_EQ(host.snap_has(nullptr, 102), 0);

    // snap_drop_after(100) over 90, 100, 101 and 150 frees two.
    EXPECT_EQ(host.snap_drop_after(nullptr, 100), 2);
    EXPECT_EQ(ticks_of(ring), (std::vector<uint32_t>{90, 100}));
    EXPECT_EQ(snap_ring_count(ring), 2u);
    ASSERT_EQ(host.snap_oldest(nullptr, &out), 1);
    EXPECT_EQ(out, 90u);

    // With all 64 in use, tick 200 evicts the lowest and leaves the other 63.
    for (uint32_t t = 300; snap_ring_count(ring) < 64; ++t) ASSERT_EQ(snap_ring_save(ring, t, &kFake), 1);
    std::vector<uint32_t> full = ticks_of(ring);
    ASSERT_EQ(snap_ring_save(ring, 200, &kFake), 1);
    EXPECT_EQ(snap_ring_count(ring), 64u);
    std::vector<uint32_t> after = ticks_of(ring);
    std::vector<uint32_t> expected = full;
    expected[0] = 200;  // tick 90 sat in the first entry
    EXPECT_EQ(after, expected);
    g_NetplayRun.ring = nullptr;
    snap_ring_destroy(ring);

    // Sizes: 0 means 40, more than 512 is cut; with no ring nothing is held.
    SnapRing* small = snap_ring_create(0);
    SnapRing* big = snap_ring_create(9999);
    EXPECT_EQ(small->capacity, 40u);
    EXPECT_EQ(big->capacity, 512u);
    snap_ring_destroy(small);
    snap_ring_destroy(big);
    EXPECT_EQ(snap_ring_count(nullptr), 0u);
    EXPECT_EQ(host.snap_has(nullptr, 90), 0);
}

TEST(NetplayHost, RowsBecomePadsAndWireRowsDecodeToTwelveButtons) {
    const RbHostCallbacks host = netplay_host_callbacks();
    RbRow rows[2] = {};
    rows[0].buttons = 0xF123;  // bits above 11 are not buttons
    rows[1].buttons = 0x0456;
    run_forced_pads = ~0ull;
    host.publish(nullptr, 5, rows, 2, 0);
    EXPECT_TRUE(run_forced_input);
    EXPECT_EQ(run_forced_pads, 0x0456'0123ull);  // pads 3 and 4 are 0
    run_forced_input = false;

    RnetRow wire{};
    wire.length = 4;
    wire.data[0] = wire.data[1] = 0xFF;
    RbRow out{};
    out.tick = 9;
    out.axis_x = 3;
    out.axis_y = -3;
    out.aux0 = 7;
    out.aux1 = 8;
    out.predicted = 1;
    EXPECT_EQ(host.decode_sample(nullptr, 1, &wire, &out), 0xFFF);
    EXPECT_EQ(out.buttons, 0x0FFF);
    EXPECT_EQ(out.axis_x, 0);
    EXPECT_EQ(out.axis_y, 0);
    EXPECT_EQ(out.aux0, 0);
    EXPECT_EQ(out.aux1, 8);  // left as it was
    EXPECT_EQ(out.tick, 9u);
    out.buttons = 0xFFFF;
    out.axis_x = 1;
    EXPECT_EQ(host.sanitize_row(nullptr, 0, &out), 0xFFF);
    EXPECT_EQ(out.buttons, 0x0FFF);
    EXPECT_EQ(out.axis_x, 0);
    EXPECT_EQ(host.neutral_row(nullptr, 0, &out), 0);
    EXPECT_EQ(out.buttons, 0);
    EXPECT_EQ(out.aux1, 8);
}

// The fixture game on the real registry, as the program registers it.
class HostFrames : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(anywhere);
        zt::reset_game_memory();
        zt::load_rom(zt::RomBuilder().stack_pointer(0xFFFFFE00).game_vectors());
        fixture::behaviour = {};
        fixture::install();
        state_registry_reset();
        machine_register_state();
        state_add_extra(&run_sync_number, 8);
        machine_reset();
        frame_counter = sync_counter = frame_tick_waits = 0;
        run_sync_number = 0;
        machine_make_fiber();
        g_NetplayRun = NetplayRun{};
        g_NetplayRun.ring = snap_ring_create(64);
    }
    void TearDown() override {
        snap_ring_destroy(g_NetplayRun.ring);
        g_NetplayRun = NetplayRun{};
        run_forced_input = false;
        input_script.clear();
    }
    static uint32_t pad_hash() { return zn::load32(zn::host(fixture::kPadHash)); }
    // One tick as the driver hands it over: rows published, then the frame.
    static void tick(const RbHostCallbacks& host, uint32_t t, uint16_t p1, uint16_t p2) {
        RbRow rows[2] = {};
        rows[0].buttons = p1;
        rows[1].buttons = p2;
        host.publish(nullptr, t, rows, 2, 0);
        machine_run_frame();
    }
};

TEST_F(HostFrames, AReplayFromASnapshotRepairsAWrongPredictionQuietly) {
    const RbHostCallbacks host = netplay_host_callbacks();
    for (uint32_t t = 0; t < 5; ++t) tick(host, t, uint16_t(t * 3), 0x20);
    ASSERT_EQ(host.snap_save(nullptr, 5), 1);
    EXPECT_EQ(g_NetplayRun.stats.snapshot_saves, 1.0);
    EXPECT_GT(g_NetplayRun.stats.snapshot_save_us_total, 0.0);

    // The true run: seat 2 pressed 0x41 from tick 5.
    for (uint32_t t = 5; t < 9; ++t) tick(host, t, 1, 0x41);
    const uint32_t truth = host.digest_master(nullptr);
    const uint32_t truth_hash = pad_hash();
    uint32_t parts[4];
    host.digest_parts(nullptr, parts);
    EXPECT_EQ(parts[0], truth);
    uint64_t raw[3];
    machine_digest_parts(raw);
    EXPECT_EQ(parts[1], uint32_t(raw[0] >> 32) ^ uint32_t(raw[0]));

    // A predicted run (seat 2 held 0x20) differs ...
    ASSERT_EQ(host.snap_load(nullptr, 5), 1);
    for (uint32_t t = 5; t < 9; ++t) tick(host, t, 1, 0x20);
    EXPECT_NE(host.digest_master(nullptr), truth);
    EXPECT_NE(pad_hash(), truth_hash);

    // ... until a quiet replay from tick 5 with the true rows.
    ASSERT_EQ(host.snap_load(nullptr, 5), 1);
    host.resim_begin(nullptr);
    EXPECT_TRUE(run_replay);
    for (uint32_t t = 5; t < 9; ++t) {
        RbRow rows[2] = {};
        rows[0].buttons = 1;
        rows[1].buttons = 0x41;
        host.publish(nullptr, t, rows, 2, 1);
        EXPECT_EQ(host.run_tick(nullptr, t), 1);
    }
    EXPECT_EQ(host.resim_end(nullptr), 4);
    EXPECT_FALSE(run_replay);
    EXPECT_EQ(host.digest_master(nullptr), truth);
    EXPECT_EQ(pad_hash(), truth_hash);
    const NetplayStats& s = g_NetplayRun.stats;
    EXPECT_EQ(s.replays, 1u);
    EXPECT_EQ(s.replayed_ticks, 4u);
    EXPECT_EQ(s.longest_replay, 4u);
    EXPECT_GT(s.replay_tick_us_max, 0.0);
    EXPECT_EQ(host.snap_load(nullptr, 6), 0);  // never saved
}

// A seat's video capture through a replay: each tick the seat plays gives
// its pictures once (here its frame tick's repeated picture and its own),
// however many times it is replayed.  The capture is decided once per
// process, so the seat plays in a process of its own (capture_a_replay),
// whose encoder is a stand-in that keeps the raw frames.
class HostCapture : public HostFrames {
protected:
    static constexpr uint32_t kTicks = 8;
    // Plays the ticks with the video captured, replays the last four with
    // other rows for seat 2, and ends the process with 0 when the video
    // holds two pictures per tick.
    [[noreturn]] static void capture_a_replay() {
        uint64_t frames = 0;
        {
            zt::TempDir dir;
            dir.write("bin/ffmpeg", "#!/bin/sh\nfor last; do :; done\ncat >\"$last.raw\"\necho video >\"$last\"\n");
            std::filesystem::permissions(dir / "bin/ffmpeg", std::filesystem::perms::owner_all);
            setenv("PATH", ((dir / "bin").string() + ":" + std::getenv("PATH")).c_str(), 1);
            setenv("ZARN2_CAPTURE", (dir / "seat.avi").c_str(), 1);

            machine_start_session(7);
            fixture::behaviour.ticks_per_pass = 1;
            const RbHostCallbacks host = netplay_host_callbacks();
            for (uint32_t t = 0; t < kTicks; ++t) {
                tick(host, t, uint16_t(t), 0x20);
                if (t == 3) host.snap_save(nullptr, 4);
            }
            host.snap_load(nullptr, 4);
            host.resim_begin(nullptr);
            for (uint32_t t = 4; t < kTicks; ++t) {
                RbRow rows[2] = {};
                rows[0].buttons = uint16_t(t);
                rows[1].buttons = 0x41;
                host.publish(nullptr, t, rows, 2, 1);
                host.run_tick(nullptr, t);
            }
            host.resim_end(nullptr);
            const bool closed = capture_close_pipe();
            frames = std::filesystem::file_size(dir / "seat.avi.raw") / (320 * 224 * 4);
            std::fprintf(stderr, "encoder %s\n", closed ? "finished" : "failed");
        }
        std::fprintf(stderr, "video frames %llu for %u ticks\n", (unsigned long long)frames, kTicks);
        std::exit(frames == 2 * kTicks ? 0 : 1);
    }
};

TEST_F(HostCapture, AReplayAddsNoPictureToTheVideo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(capture_a_replay(), testing::ExitedWithCode(0), "encoder finished\nvideo frames 16 for 8 ticks\n");
}

TEST_F(HostFrames, EachSeatSamplesItsOwnScriptColumnAheadByTheDelay) {
    zt::TempDir dir;
    {
        FILE* f = std::fopen((dir / "s.txt").c_str(), "w");
        std::fputs("PADS 1 2 3 4\nWAIT 10\nPADS 11 22 33 844\nWAIT 10\n", f);
        std::fclose(f);
    }
    input_script_read((dir / "s.txt").string());
    g_NetplayOptions.input_delay = 4;  // no session: the option's delay
    const uint16_t expected[4] = {0x11, 0x22, 0x33, 0x844};
    for (uint32_t seat = 0; seat < 4; ++seat) {
        g_NetplayRun.seat = seat;
        RnetRow row;
        std::memset(&row, 0xEE, sizeof row);
        netplay_sample_local_row(6, &row, nullptr);  // frame 6 + 4 + 1 = 11
        EXPECT_EQ(row.tick, 6u);
        EXPECT_EQ(row.length, 4u);
        EXPECT_EQ(row.valid, 1u);
        EXPECT_EQ(row.data[0] | row.data[1] << 8, expected[seat]) << seat;
        EXPECT_EQ(row.data[2], 0);
        netplay_sample_local_row(4, &row, nullptr);  // frame 9: the first line
        EXPECT_EQ(row.data[0], seat + 1);
    }
    g_NetplayOptions = NetplayOptions{};
}

// ---- The run loop's arithmetic ------------------------------------------------------

TEST(NetplayPacing, AHoldMovesTheScheduleAndALateTickRestartsIt) {
    NetplayPace pace;
    pace_tick_end(pace, 1000);  // the first tick sets the schedule
    EXPECT_DOUBLE_EQ(pace.next, 1000 + kNetplayTickUs);
    // Refused passes open one hold; the next admitted tick moves the
    // schedule by all of it (without a window).
    pace_refused(pace, 20000);
    pace_refused(pace, 25000);
    EXPECT_EQ(pace.refused, 2u);
    EXPECT_DOUBLE_EQ(pace_admitted(pace, 29000, false), 9000);
    EXPECT_DOUBLE_EQ(pace.next, 1000 + kNetplayTickUs + 9000);
    EXPECT_EQ(pace.hold_start, 0);
    // With a window the caller moves the presenter's clock instead.
    const double next = pace.next;
    pace_refused(pace, 40000);
    EXPECT_DOUBLE_EQ(pace_admitted(pace, 45000, true), 5000);
    EXPECT_DOUBLE_EQ(pace.next, next);
    EXPECT_DOUBLE_EQ(pace_admitted(pace, 46000, false), 0);  // no hold open

    // A tick ending more than 66,755.6 us after its schedule restarts it.
    NetplayPace late;
    late.next = 100000;
    pace_tick_end(late, 100000 + kNetplayTickUs + kNetplayRestartUs - 1);
    EXPECT_DOUBLE_EQ(late.next, 100000 + kNetplayTickUs);
    pace_tick_end(late, 400000);
    EXPECT_DOUBLE_EQ(late.next, 400000);
}

TEST(NetplayPacing, FramesCountUpToTheLimitAndLateOnesAreNoted) {
    NetplayPace pace;
    NetplayStats stats;
    EXPECT_FALSE(pace_count_frame(pace, stats, 599, 600, 1000));
    EXPECT_TRUE(pace_count_frame(pace, stats, 600, 600, 1000 + kNetplayLateUs + 1));
    EXPECT_FALSE(pace_count_frame(pace, stats, 601, 600, 900000));  // past the limit: not counted
    EXPECT_EQ(stats.frames, 2u);
    EXPECT_EQ(stats.late_frames, 1u);
    EXPECT_FALSE(pace_count_frame(pace, stats, 9999, 0, 900001));  // no limit: every frame counts
    EXPECT_EQ(stats.frames, 3u);
}

TEST(NetplayPacing, QuiesceWaitsForTheTickTheTipsAndAClosedEpisode) {
    const int64_t tips_ok[3] = {630, 700, 631};
    const int64_t tips_short[3] = {630, 629, 700};
    const int64_t tips_unknown[3] = {630, -1, 700};
    EXPECT_TRUE(netplay_quiesce_due(660, 600, false, tips_ok, 3));
    EXPECT_FALSE(netplay_quiesce_due(659, 600, false, tips_ok, 3));
    EXPECT_FALSE(netplay_quiesce_due(660, 600, true, tips_ok, 3));
    EXPECT_FALSE(netplay_quiesce_due(700, 600, false, tips_short, 3));
    EXPECT_FALSE(netplay_quiesce_due(700, 600, false, tips_unknown, 3));
    EXPECT_FALSE(netplay_quiesce_due(700, 0, false, tips_ok, 3));

    // An unlimited run's exit work cuts 60 ticks below the lowest tip.
    const int64_t tips[2] = {500, -1};
    EXPECT_EQ(netplay_trim_frame(520, tips, 2), 440u);
    EXPECT_EQ(netplay_trim_frame(400, tips, 2), 340u);
    EXPECT_EQ(netplay_trim_frame(60, tips, 0), 0u);
}

TEST(NetplayPacing, SeatsGoneAreNamedAndTheResultSaysWhy) {
    struct Case {
        uint32_t silent, left;
        const char* reason;
    } cases[] = {
        {0b0100, 0, "seat 2 stopped answering (nothing heard for 5 s)"},
        {0b0101, 0, "seats 0 and 2 stopped answering (nothing heard for 5 s)"},
        {0b1011, 0, "seats 0, 1 and 3 stopped answering (nothing heard for 5 s)"},
        {0, 0b0010, "seat 1 left the match"},
        {0b1000, 0b0110, "seat 3 stopped answering (nothing heard for 5 s); seats 1 and 2 left the match"},
    };
    for (const Case& c : cases) EXPECT_EQ(netplay_gone_reason(c.silent, c.left, kNetplaySeatSilenceMs), c.reason);
    EXPECT_EQ(netplay_gone_reason(1, 0, 2500), "seat 0 stopped answering (nothing heard for 2.5 s)");

    // The line of a match that ended early is the usual one with the reason
    // as its last member.
    const std::string plain = netplay_result_json("{}");
    ASSERT_EQ(plain.substr(plain.size() - 2), "}\n");
    EXPECT_EQ(netplay_result_json("{}", "seat 1 left the match"),
              plain.substr(0, plain.size() - 2) + ", \"ended\": \"seat 1 left the match\"}\n");
}

// The result is written whole: one whose write fails (a full disk) says
// why and leaves an older result at the path as it was.
TEST(NetplayPacing, AResultThatCannotBeWrittenKeepsTheOlderFileWhole) {
    zt::TempDir dir;
    const std::string older = "{\"an older result\": \"" + std::string(2000, 'o') + "\"}\n";
    const std::string path = dir.write("result.json", older).string();
    const std::string line = netplay_result_json(("{\"x\": \"" + std::string(5000, 'x') + "\"}").c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(zt::run_with_file_size_limit(4096, [&] { return netplay_write_result(path, line) ? 1 : 0; }), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[netplay] cannot write the result JSON " + path + ": File too large\n");
    EXPECT_EQ(zt::read_file(path), older);
    ASSERT_TRUE(netplay_write_result(path, line));
    EXPECT_EQ(zt::read_file(path), line);
    EXPECT_EQ(zt::names_in(dir.path()), std::vector<std::string>{"result.json"});
}

TEST(NetplayPacing, F10PairsNameASeatAndATick) {
    const char* list = "1:300,0:450";
    EXPECT_TRUE(netplay_f10_matches(list, 1, 300));
    EXPECT_TRUE(netplay_f10_matches(list, 0, 450));
    EXPECT_FALSE(netplay_f10_matches(list, 0, 300));
    EXPECT_FALSE(netplay_f10_matches(list, 1, 450));
    EXPECT_FALSE(netplay_f10_matches("1,0:450", 1, 450));
    EXPECT_TRUE(netplay_f10_matches("1,0:450", 0, 450));  // a pair without its tick never matches
    EXPECT_FALSE(netplay_f10_matches("", 0, 0));
}

}  // namespace
