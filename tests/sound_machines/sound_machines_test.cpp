// The extra sound machines on the real Z80 interpreter and sound-chip units,
// running the test sound driver: when each one runs, what reaches its
// mailbox (the catch-up of a machine that starts mid-game, the routing of
// each command, the mailbox watcher's parsing), the slots each kind mutes,
// the song scan, the notes it adds to the frame's sound, its state blob and
// "snd2"'s part of the state digest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "machine/machine_block.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/z80/z80_core.h"
#include "platform/capture.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "tests/sound_machines/sm_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

SoundMachine& snd2 = snd_machines[kSnd2];
SoundMachine& music = snd_machines[kSndMusic];
SoundMachine& parts = snd_machines[kSndParts];
SoundMachine& parts34 = snd_machines[kSndParts34];

Bytes active_flags() {
    Bytes out;
    for (const SoundMachine& m : snd_machines) out.push_back(m.image.active);
    return out;
}

const uint8_t kSetUp[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

void post_set_up() {
    smtest::game_post(11, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
}

Bytes packet(uint8_t command, const Bytes& operands = {}) {
    Bytes b{0xFF, command};
    for (uint8_t o : operands) b.push_back(o);
    return b;
}

Bytes tail(const Bytes& b, size_t n) { return Bytes(b.end() - long(std::min(n, b.size())), b.end()); }

Bytes cat(std::initializer_list<Bytes> parts_list) {
    Bytes out;
    for (const Bytes& p : parts_list) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(SoundMachines, EachRunsWhileItsConditionHolds) {
    struct Case {
        const char* name;
        bool live;
        int voices, players;
        bool ready;
        uint8_t c3, c4;
        Bytes active;  // snd2, snd_music, snd_parts, snd_parts34
    };
    const Case cases[] = {
        {"no voices, two players", true, 0, 2, false, 0xFF, 0xFF, {0, 0, 0, 0}},
        {"voices 1", true, 1, 2, false, 0xFF, 0xFF, {0, 1, 1, 0}},
        {"voices full", true, 2, 2, false, 0xFF, 0xFF, {0, 1, 1, 0}},
        {"voices full, not live", false, 2, 2, false, 0xFF, 0xFF, {0, 0, 0, 0}},
        {"player 3 in play, not live", false, 2, 3, true, 1, 0xFF, {1, 0, 0, 0}},
        {"player 3 in play, voices 1", true, 1, 3, true, 1, 0xFF, {1, 1, 1, 0}},
        {"player 3 in play, voices full", true, 2, 3, true, 1, 0xFF, {1, 1, 1, 1}},
        {"player 4 in play, three players", true, 2, 3, true, 0xFF, 4, {0, 1, 1, 0}},
        {"player 4 in play, four players", true, 2, 4, true, 0xFF, 4, {1, 1, 1, 1}},
        {"mode not set up", true, 2, 4, false, 1, 1, {0, 1, 1, 0}},
        {"characters but two players", true, 2, 2, true, 1, 1, {0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        smtest::fresh(c.live, c.voices, c.players);
        smtest::set_p34(c.ready, c.c3, c.c4);
        snd_machines_run();
        EXPECT_EQ(active_flags(), c.active);
        // An active machine ran its driver from the cartridge in that frame.
        for (const SoundMachine& m : snd_machines)
            EXPECT_EQ(m.image.ram[zt::SoundDriverImage::kHeartbeat] != 0, m.image.active != 0) << m.name;
    }
}

TEST(SoundMachines, Snd2StartsWhenPlayer3JoinsAndStopsWithItsChipsResetWhenBothLeave) {
    smtest::fresh(true, 0, 4);
    smtest::set_p34(true, 0xFF, 0xFF);
    snd_machines_run();
    EXPECT_EQ(snd2.image.active, 0);

    smtest::set_p34(true, 2, 0xFF);
    snd_machines_run();
    ASSERT_EQ(snd2.image.active, 1);
    smtest::set_p34(true, 0xFF, 3);  // player 3 leaves, player 4 still plays
    snd_machines_run();
    ASSERT_EQ(snd2.image.active, 1);
    snd2.ops->psg_write(0x90);  // tone 0 loud on its unit
    snd2.image.base_song = 0x25;
    snd_ym_write(snd2, 0, 0x30);
    ASSERT_FALSE(snd2.pending.empty());
    ASSERT_EQ(sound_unit(1).psg.atten[0], 0);

    smtest::set_p34(true, 0xFF, 0xFF);
    snd_machines_run();
    EXPECT_EQ(snd2.image.active, 0);
    EXPECT_EQ(snd2.image.base_song, -1);
    EXPECT_TRUE(snd2.pending.empty());
    EXPECT_EQ(sound_unit(1).psg.atten[0], 15) << "the unit's PSG is reset";
    const uint8_t beats = snd2.image.ram[zt::SoundDriverImage::kHeartbeat];
    snd_machines_run();
    EXPECT_EQ(snd2.image.ram[zt::SoundDriverImage::kHeartbeat], beats) << "an inactive machine does not run";
}

// A machine that becomes active mid-game finds the game's last set-up
// packet, its settings (adjusted for the machine) and the current song in
// its mailbox, and its driver receives them in its first frame.
TEST(SoundMachines, AMachineStartingMidGameIsBroughtUpToDate) {
    smtest::fresh(true, 0, 3);
    smtest::set_p34(true, 0xFF, 0xFF);
    post_set_up();
    smtest::game_post(27, {10, 2});
    smtest::game_post(27, {11, 7});
    smtest::game_post(27, {40, 9});  // beyond the 32 remembered settings
    smtest::game_post(16, {0x27});
    smtest::game_post(18, {0x27});
    smtest::game_post(16, {0x25});
    snd_machines_run();
    ASSERT_EQ(active_flags(), (Bytes{0, 0, 0, 0}));

    opt_music_voices = 2;
    smtest::set_p34(true, 5, 0xFF);
    snd_machines_run();
    ASSERT_EQ(active_flags(), (Bytes{1, 1, 1, 1}));
    const Bytes set_up = packet(11, Bytes(kSetUp, kSetUp + 12));
    // "snd_music" takes the settings as they are.
    EXPECT_EQ(smtest::received(music), cat({set_up, packet(27, {10, 2}), packet(27, {11, 7}), packet(16, {0x25})}));
    // "snd_parts" plays the parts in full with music_voices full.
    EXPECT_EQ(smtest::received(parts), cat({set_up, packet(27, {10, 1}), packet(27, {11, 7}), packet(16, {0x25})}));
    // "snd2" and "snd_parts34" arrange for more players and take the
    // characters of players 3 and 4 (none has one for the sound driver yet).
    EXPECT_EQ(smtest::received(snd2), cat({set_up, packet(27, {10, 2}), packet(27, {11, 0}), packet(16, {0x25})}));
    EXPECT_EQ(smtest::received(parts34), cat({set_up, packet(27, {10, 1}), packet(27, {11, 0}), packet(16, {0x25})}));
    EXPECT_EQ(snd2.image.base_song, 0x25);

    // From then on the game's commands follow at once.
    smtest::game_post(27, {12, 3});
    snd_machines_run();
    EXPECT_EQ(tail(smtest::received(snd2), 4), packet(27, {12, 0}));
    EXPECT_EQ(tail(smtest::received(music), 4), packet(27, {12, 3}));
}

TEST(SoundMachines, RoutingByKindOfSong) {
    smtest::fresh(true, 1, 3);
    smtest::set_p34(true, 1, 0xFF);
    // $80, $81 and the part $28 are sound effects (started outside a
    // stop-all's frame and not in the music list); the sequences of $80 and
    // $28 act on the music.
    smtest::SongTable()
        .song(0x80, {{0x01, 0x02}, {0x05, 0x61, 0x68, 0x68, 0x60}})
        .song(0x81, {{0x01, 0x02, 0x60}})
        .song(0x28, {{0x70}});
    snd_machines_run();
    for (SoundMachine* m : {&snd2, &music, &parts}) m->image.ram[zt::SoundDriverImage::kLogCount] = 0;

    smtest::game_post(16, {0x80});
    smtest::game_post(16, {0x81});
    smtest::game_post(16, {0x28});  // a part without a base song
    smtest::game_post(16, {0x48});  // music with a base song
    snd_machines_run();
    EXPECT_EQ(smtest::received(music), cat({packet(16, {0x80}), packet(16, {0x28}), packet(16, {0x48})}));
    EXPECT_EQ(smtest::received(parts), smtest::received(music));
    EXPECT_EQ(smtest::received(snd2), packet(16, {0x48}));
    EXPECT_EQ(music.image.current_song, 0x48);
    EXPECT_EQ(snd2.image.base_song, 0x48);

    // Stopping another song with the same base keeps nothing current.
    smtest::game_post(18, {0x27});
    EXPECT_EQ(snd2.image.current_song, 0x48);
    smtest::game_post(18, {0x48});
    EXPECT_EQ(snd2.image.current_song, -1);
    EXPECT_EQ(snd2.image.base_song, -1);
    smtest::game_post(16, {0x5E});
    EXPECT_EQ(snd2.image.base_song, 0x64);
    smtest::game_post(22);
    EXPECT_EQ(snd2.image.base_song, -1);
    EXPECT_EQ(music.image.current_song, -1);
}

// The watcher parses what the game wrote once the write index follows the
// ring bytes written since the last index write.
TEST(SoundMachines, MailboxWatcherFollowsOnlyWriteSequencesItCanRead) {
    struct Case {
        const char* name;
        Bytes ring;       // bytes written from ring slot 10 on
        uint8_t index;    // the index write that follows
        Bytes posted;     // what "snd_music" then finds in its mailbox
    };
    const Case cases[] = {
        {"$FF and 22, then the index", {0xFF, 22}, 12, packet(22)},
        {"a whole play packet", {0xFF, 16, 0x30}, 13, packet(16, {0x30})},
        {"five bytes before the index", {0xFF, 22, 0xFF, 22, 0xFF}, 15, {}},
        {"an index that does not follow", {0xFF, 22}, 13, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        smtest::fresh(true, 1, 2);
        snd_machines_run();
        music.image.ram[0x36] = music.image.ram[zt::SoundDriverImage::kReadIndex];
        for (size_t i = 0; i < c.ring.size(); ++i) smtest::game_write(uint16_t(0x1B40 + 10 + i), c.ring[i]);
        smtest::game_write(0x36, c.index);
        EXPECT_EQ(smtest::waiting(music), c.posted);
        // A dropped sequence leaves the watcher ready for the next packet.
        smtest::game_post(16, {0x40});
        EXPECT_EQ(smtest::waiting(music), cat({c.posted, packet(16, {0x40})}));
    }
}

TEST(SoundMachines, SongScan) {
    smtest::fresh(true, 0, 2);
    Bytes before_last_step(65535, 0x01), at_limit(65536, 0x01);
    before_last_step.push_back(0x68);
    at_limit.push_back(0x68);
    smtest::SongTable()
        // $6F back to the channel's start: the $68 after it is never reached.
        .song(0x90, {{0x01, 0x02, 0x6F, 0xFB, 0xFF, 0x68}})
        .song(0x91, {before_last_step})
        .song(0x92, {at_limit})
        .song(0x93, {{0x72, 0x05, 0x01, 0x60}, {0x72, 0x04, 0x60}})
        .song(0x94, {{0x71, 0x68, 0x68, 0x68, 0x68, 0x6C, 0x70, 0x70, 0x64, 0x68, 0x60}})
        .song(0x95, {{0x6F, 0x02, 0x00, 0x60, 0x60, 0x7F}})
        .song(0x96, {{0x72, 0x05, 0x68, 0x60}});
    EXPECT_FALSE(snd_song_affects_music(0x90));
    EXPECT_TRUE(snd_song_affects_music(0x91)) << "the 65,536th step is taken";
    EXPECT_FALSE(snd_song_affects_music(0x92)) << "the 65,537th is not";
    EXPECT_TRUE(snd_song_affects_music(0x93)) << "$72 with an operand of at most 4, in the second channel";
    EXPECT_FALSE(snd_song_affects_music(0x94)) << "operands are skipped";
    EXPECT_TRUE(snd_song_affects_music(0x95)) << "a jump forward";
    EXPECT_TRUE(snd_song_affects_music(0x96)) << "$72 above 4 is skipped with its one operand";
    EXPECT_FALSE(snd_song_affects_music(0x33)) << "a song without channels";

    // The answer is kept: a changed table is not read again.
    smtest::SongTable().song(0x90, {{0x68}});
    EXPECT_FALSE(snd_song_affects_music(0x90));
    snd_song_scan_forget();
    EXPECT_TRUE(snd_song_affects_music(0x90));
}

TEST(SoundMachines, SlotsAreMutedByMachineKind) {
    struct Case {
        SoundMachineKind kind;
        uint8_t song;
        bool muted;
    };
    // $25 music, $28 a part, $80 a sound effect; with the solo filter on
    // only $25 and $29 are soloed.
    const Case plain[] = {
        {kSnd2, 0x28, false},      {kSnd2, 0x25, true},       {kSnd2, 0x80, true},
        {kSndMusic, 0x25, false},  {kSndMusic, 0x28, true},   {kSndMusic, 0x80, true},
        {kSndParts, 0x28, false},  {kSndParts, 0x25, true},   {kSndParts34, 0x6B, false},
        {kSndParts34, 0x4F, true},
    };
    const Case soloed[] = {
        {kSndMusic, 0x25, false}, {kSndMusic, 0x23, true}, {kSndParts, 0x29, false},
        {kSndParts, 0x28, true},  {kSnd2, 0x28, false},
    };
    for (bool solo : {false, true}) {
        for (const Case& c : solo ? std::vector<Case>(std::begin(soloed), std::end(soloed))
                                  : std::vector<Case>(std::begin(plain), std::end(plain))) {
            static const char* const kNames[] = {"snd2", "snd_music", "snd_parts", "snd_parts34"};
            SCOPED_TRACE(std::string(kNames[c.kind]) + " song " + std::to_string(c.song) + (solo ? " solo" : ""));
            smtest::fresh(true, 0, 2);
            if (solo) setenv("ZARN2_SOLO", "25,29", 1);
            else unsetenv("ZARN2_SOLO");
            smtest::game_post(16, {0x80});
            SoundMachine& m = snd_machines[c.kind];
            // The driver clears the row's mute bit and writes its song.
            const uint16_t row = 0x1B80 + 32 * 5;
            snd_z80_write(&m, row + 6, 0);
            snd_z80_write(&m, row + 14, c.song);
            EXPECT_EQ((m.image.ram[row + 6] & 2) != 0, c.muted);
            EXPECT_EQ(m.image.muted[5], c.muted ? 1 : 0);
            // The next song of the row decides again.
            snd_z80_write(&m, row + 14, c.muted ? uint8_t(m.kind == kSndMusic ? 0x25 : 0x29) : uint8_t(0x80));
            EXPECT_EQ((m.image.ram[row + 6] & 2) != 0, !c.muted);
        }
    }
    unsetenv("ZARN2_SOLO");
}

// Peak of the machines' sound over `frames` frames (run, then mixed).
int peak_after(int frames, int mute) {
    static int16_t fm[889 * 2], psg[3732];
    int peak = 0;
    for (int f = 0; f < frames; ++f) {
        std::memset(fm, 0, sizeof fm);
        std::memset(psg, 0, sizeof psg);
        snd_machines_run();
        snd_machines_mix(fm, 889, psg, 3732, mute);
        for (int16_t s : fm) peak = std::max(peak, std::abs(int(s)));
    }
    return peak;
}

TEST(SoundMachines, TheDriversNotesAreMixedIntoTheFrame) {
    for (int mute : {0, 1}) {
        SCOPED_TRACE(mute ? "muted" : "heard");
        smtest::fresh(true, 1, 2, zt::SoundDriverImage().song_channel(0x25, 5).song_channel(0x28, 1));
        snd_machines_run();
        smtest::game_post(16, {0x25});
        const int peak = peak_after(4, mute);
        if (mute) EXPECT_EQ(peak, 0);
        else EXPECT_GT(peak, 1000);
        // The music machine played the song; the parts machine muted its slot.
        EXPECT_EQ(music.analysis.fm_keyons[0x25], 1u);
        EXPECT_EQ(parts.analysis.fm_keyons[0x25], 0u);
        EXPECT_EQ(parts.image.muted[5], 1);
        EXPECT_EQ(music.image.ram[0x1772 + 7 * 4], 5) << "its channel-table entry plays channel code 5";
    }
}

TEST(SoundMachines, Snd2RunsUnheardWhileSndParts34Plays) {
    smtest::fresh(true, 2, 3);
    smtest::set_p34(true, 1, 0xFF);
    snd_machines_run();
    ASSERT_EQ(active_flags(), (Bytes{1, 1, 1, 1}));
    // A note straight into "snd2"'s chips.
    auto key_on = [] {
        for (auto [reg, value] : {std::pair{0x40, 0x00}, {0x50, 0x1F}, {0x80, 0x0F}, {0xB0, 0x07}, {0xB4, 0xC0},
                                  {0xA4, 0x22}, {0xA0, 0x69}, {0x28, 0x10}}) {
            snd_ym_write(snd2, 0, uint8_t(reg));
            snd_ym_write(snd2, 1, uint8_t(value));
        }
    };
    static int16_t fm[889 * 2], psg[3732];
    key_on();
    const uint8_t beats = snd2.image.ram[zt::SoundDriverImage::kHeartbeat];
    std::memset(fm, 0, sizeof fm);
    snd_machine_mix(snd2, fm, 889, psg, 3732, 0);
    EXPECT_TRUE(std::all_of(std::begin(fm), std::end(fm), [](int16_t s) { return s == 0; }));
    snd_machines_run();
    EXPECT_NE(snd2.image.ram[zt::SoundDriverImage::kHeartbeat], beats) << "it keeps running";

    opt_music_voices = 1;  // "snd_parts34" stops
    snd_machines_run();
    ASSERT_EQ(parts34.image.active, 0);
    std::memset(fm, 0, sizeof fm);
    snd_machine_mix(snd2, fm, 889, psg, 3732, 0);
    EXPECT_TRUE(std::any_of(std::begin(fm), std::end(fm), [](int16_t s) { return s != 0; }));
}

// --- State ------------------------------------------------------------------------------------

Bytes save(SoundMachine& m) {
    Bytes blob(snd_machine_save(m, nullptr, 0));
    EXPECT_EQ(snd_machine_save(m, blob.data(), blob.size()), blob.size());
    return blob;
}

uint32_t u32_at(const Bytes& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void put_u32(Bytes& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A live machine that has played: pending writes, a unit with buffered
// sound and a PSG that has moved on.
void played_machine() {
    smtest::fresh(true, 1, 2, zt::SoundDriverImage().song_channel(0x25, 0));
    snd_machines_run();
    smtest::game_post(16, {0x25});
    peak_after(2, 0);
    snd_psg_write(music, 0x92);
    snd_machines_run();
}

TEST(SoundMachineState, TheBlobRoundTrips) {
    played_machine();
    const Bytes blob = save(music);
    const uint32_t n = u32_at(blob, 19280);
    ASSERT_GT(n, 0u) << "pending writes";
    const uint32_t fm = u32_at(blob, 19284 + 8 * n);
    const uint32_t psg = u32_at(blob, 19288 + 8 * n + fm);
    EXPECT_GT(fm, 0u);
    EXPECT_GT(psg, 0u);
    EXPECT_EQ(blob.size(), 19292 + 8 * n + fm + psg);
    EXPECT_TRUE(std::all_of(blob.begin(), blob.begin() + 40, [](uint8_t b) { return b == 0; }))
        << "the core's host words are written as zero";
    Bytes small(blob.size() - 1);
    EXPECT_EQ(snd_machine_save(music, small.data(), small.size()), 0u);

    peak_after(3, 0);
    ASSERT_NE(save(music), blob);
    ASSERT_EQ(snd_machine_load(music, blob.data(), blob.size()), 1);
    EXPECT_EQ(save(music), blob);
    EXPECT_EQ(music.image.core.bus_context, &music) << "the callbacks are put back";
    // The machine runs on from the loaded state as it did the first time.
    peak_after(1, 0);
    const Bytes once = save(music);
    ASSERT_EQ(snd_machine_load(music, blob.data(), blob.size()), 1);
    peak_after(1, 0);
    EXPECT_EQ(save(music), once);

    // Outside a live session the unit's parts are empty.
    session_live = 0;
    const Bytes quiet = save(music);
    EXPECT_EQ(quiet.size(), 19292 + 8 * u32_at(quiet, 19280));
    EXPECT_EQ(snd_machine_load(music, quiet.data(), quiet.size()), 1);
}

TEST(SoundMachineState, ARefusedBlobLeavesTheMachineAsItWas) {
    played_machine();
    const Bytes earlier = save(music);
    peak_after(2, 0);
    snd_psg_write(music, 0xB5);
    const uint32_t n = u32_at(earlier, 19280);
    const size_t fm_at = 19284 + 8 * size_t(n);
    const uint32_t fm_size = u32_at(earlier, fm_at);
    const size_t psg_at = fm_at + 4 + fm_size;

    struct Case {
        const char* name;
        void (*bend)(Bytes& b, size_t fm_at, size_t psg_at);
    };
    const Case cases[] = {
        {"shorter than its header", [](Bytes& b, size_t, size_t) { b.resize(19291); }},
        {"one byte too many", [](Bytes& b, size_t, size_t) { b.push_back(0); }},
        {"one byte short", [](Bytes& b, size_t, size_t) { b.pop_back(); }},
        {"more pending writes than bytes", [](Bytes& b, size_t, size_t) { put_u32(b, 19280, 0x20000000); }},
        {"a pending write to port 5", [](Bytes& b, size_t, size_t) { b[19284 + 4] = 5; }},
        {"an FM part past the end", [](Bytes& b, size_t f, size_t) { put_u32(b, f, 0x7FFFFFFF); }},
        // The PSG's part is taken, then the FM chip refuses its own.
        {"an FM part the chip refuses", [](Bytes& b, size_t f, size_t) { put_u32(b, f + 4, 0xFFFFFFF0); }},
        {"a PSG part the PSG refuses", [](Bytes& b, size_t, size_t p) { b[p + 4 + 23] = 16; }},
        {"a mailbox parser past its operands", [](Bytes& b, size_t, size_t) { b[8858 + 8] = 13; }},
        {"a DAC retimer ring index out of range", [](Bytes& b, size_t, size_t) { put_u32(b, 8936 + 1068, 5000); }},
        // Counted down one tick at a time from there, it would overflow.
        {"a timer A counter far below zero",
         [](Bytes& b, size_t, size_t) { put_u32(b, 8288 + offsetof(SndYmTimers, ta_counter), 0x80000000u); }},
        {"a timer B period of 0", [](Bytes& b, size_t, size_t) { put_u32(b, 8288 + offsetof(SndYmTimers, tb_period), 0); }},
        {"a Z80 interrupt mode 3", [](Bytes& b, size_t, size_t) { b[offsetof(Z80Core, im)] = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bad = earlier;
        c.bend(bad, fm_at, psg_at);
        const Bytes before = save(music);
        EXPECT_EQ(snd_machine_load(music, bad.data(), bad.size()), 0);
        EXPECT_EQ(save(music), before);
    }
}

TEST(SoundMachineState, Snd2DigestPart) {
    smtest::fresh(false, 0, 3);
    std::vector<uint8_t> image;
    snd_digest_snd2(image);
    EXPECT_EQ(image, Bytes{0}) << "inactive: the flag alone";

    smtest::set_p34(true, 1, 0xFF);
    snd_machines_run();
    SoundMachineImage& im = snd2.image;
    for (int i = 0; i < 8192; ++i) im.ram[i] = uint8_t(i * 7);
    im.bank = 0x1A5;
    Z80Core& z = im.core;
    z.tstates = 0x11223344;
    z.pc = 0x0102, z.sp = 0x0304, z.ix = 0x0506, z.iy = 0x0708, z.wz = 0x090A;
    uint8_t r = 0x20;
    for (uint8_t* reg : {&z.a, &z.b, &z.c, &z.d, &z.e, &z.h, &z.l, &z.alt_a, &z.alt_b, &z.alt_c, &z.alt_d, &z.alt_e,
                         &z.alt_h, &z.alt_l, &z.alt_f, &z.i, &z.r})
        *reg = r++;
    z.flags = kZ80FlagS | kZ80FlagC;  // F = $81
    z.ei_pending = 1, z.im = 2, z.int_vector_byte = 0xFE;
    z.cpu_bits = kZ80Iff1 | kZ80IntPending;  // bits 0 and 3 become bits 4 and 1
    im.ei_flag = 1;
    im.clock = 0xA0A0A0A0, im.access_time = 0xA1, im.write_time = 0xA2;
    im.ym = SndYmTimers{0xB0, 0xB1, 0xB2, 0xB3, -2, 0xB5, 0xB6, 0x15, 0x03, 0x12A};
    for (int i = 0; i < 512; ++i) im.ym_regs[i / 256][i % 256] = uint8_t(i ^ 0x5A);
    im.half_addr[0] = 0x28, im.half_addr[1] = 0x2B;
    im.psg_latch = 6;
    std::memcpy(im.psg_atten, "\x01\x02\x03\x04", 4);
    for (int i = 0; i < 16; ++i) im.muted[i] = uint8_t(i & 1);
    im.base_song = 0x64, im.current_song = -1;

    image.clear();
    snd_digest_snd2(image);
    Bytes want{1};
    auto le = [&want](uint64_t v, int n) {
        for (int i = 0; i < n; ++i) want.push_back(uint8_t(v >> (8 * i)));
    };
    want.insert(want.end(), im.ram, im.ram + 8192);
    le(0x1A5, 2);
    le(0x11223344, 4);
    for (uint16_t v : {0x0102, 0x0304, 0x0506, 0x0708, 0x090A}) le(v, 2);
    for (int i = 0; i < 17; ++i) want.push_back(uint8_t(0x20 + i));
    want.insert(want.end(), {0x81, 1, 2, 0xFE, 0x12, 1});
    for (uint32_t v : {0xA0A0A0A0u, 0xA1u, 0xA2u, 0xB0u, 0xB1u, 0xB2u, 0xB3u, 0xFFFFFFFEu, 0xB5u, 0xB6u}) le(v, 4);
    want.insert(want.end(), {0x15, 0x03, 0x2A, 0x01});
    for (int i = 0; i < 512; ++i) want.push_back(uint8_t(i ^ 0x5A));
    want.insert(want.end(), {0x28, 0x2B, 6, 1, 2, 3, 4});
    for (int i = 0; i < 16; ++i) want.push_back(uint8_t(i & 1));
    want.insert(want.end(), {0x64, 0x00, 0xFF, 0xFF});
    EXPECT_EQ(image.size(), 8815u);
    EXPECT_EQ(image, want);
}

}  // namespace
