// The song classes and the sound tools built on them: the stem, solo and
// bed filters and the song log.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "machine/extra_sound/snd_analysis.h"
#include "machine/extra_sound/sound_machines.h"
#include "platform/capture.h"

namespace {

// The driver's commands and mailbox, as the main machine holds them.
constexpr uint8_t kPlay = 0x10;
constexpr uint8_t kStop = 0x12;
constexpr uint8_t kStopAll = 0x16;
// The mailbox ring runs from kRing to kRingEnd inclusive, 64 bytes. The bed filter looks only at
// writes inside it.
constexpr uint16_t kRing = 0x1B40;
constexpr uint16_t kRingEnd = 0x1B7F;
// Sixteen slot rows of 32 bytes follow kSndSlotRows. kRowsEnd is one past the last of them.
constexpr uint16_t kRowsEnd = kSndSlotRows + 16 * 32;
// Every bit set marks "no stop-all yet". Comparing it with a real frame number stays false until a
// stop-all stores one.
constexpr uint64_t kNever = ~uint64_t(0);

constexpr uint8_t kMusic = 1;
constexpr uint8_t kSfx = 2;

// The table is saved and loaded as raw bytes, so its layout matters. The static_assert checks 256
// + 256*8 + 256*8 + 8 = 4,360, with no padding.
struct SongClassTable {
    uint8_t cls[256];          // 0 not seen, 1 music, 2 sound effect
    uint64_t plays[256];
    uint64_t first_frame[256];
    uint64_t last_stop_all;
};
static_assert(sizeof(SongClassTable) == kSongClassBytes);

SongClassTable songs = {{}, {}, {}, kNever};

// The songs that are music wherever they start.
constexpr uint8_t kMusicList[26] = {0x00, 0x01, 0x02, 0x04, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x1F, 0x23, 0x25, 0x27,
                                    0x30, 0x3E, 0x40, 0x42, 0x44, 0x47, 0x48, 0x51, 0x5C, 0x5E, 0x5F, 0x6F, 0x70};

bool in_music_list(uint8_t song) {
    for (uint8_t s : kMusicList)
        if (s == song) return true;
    return false;
}

// State of the stem filter and the song log. capture_init fills it once, guarded by decided.
struct Stem {
    bool decided = false;
    int stem = -1;                 // -1 off, 1 music, 2 sound effects
    // Holds the last register address written on port 0 (entry 0) and on port 2 (entry 1). A data
    // write on port 1 is read against entry 0 only.
    uint8_t half_address[2] = {};
    uint8_t fm_class[8] = {};      // remembered class per FM channel code
    uint8_t psg_class[4] = {};
    int last_song = -1;            // found by the last channel lookup
    uint64_t heard[256] = {};      // FM key-ons let through, per song
    FILE* song_log = nullptr;
    std::string song_log_path;
    bool song_log_failed = false;  // a write failed (reported); the log was closed then
};
Stem stem;

// capture_stem_count raises counts[kind][cls] only with ZARN2_STEM_DEBUG set. The reported flag
// makes the exit report register once.
struct StemCounters {
    bool decided = false;
    bool on = false;
    bool reported = false;
    uint64_t counts[3][3] = {};    // kind x class (none, music, sfx)
};
StemCounters counters;

// soloed is indexed by song id.
struct Solo {
    bool decided = false;
    bool on = false;
    uint8_t soloed[256] = {};
    uint8_t muted[16] = {};        // slot rows the filter muted
};
Solo solo;

struct Bed {
    bool decided = false;
    bool on = false;
    int step = 0;                  // 0 idle, 1 command expected, 2 operand expected
    uint16_t command_at = 0;
    // Frame of the last stop-all seen in the ring. A play in that same frame is let through.
    uint64_t stop_all_frame = kNever;
};
Bed bed;

// A song log that cannot be written is reported once and closed: no more
// rows are written, and the run's end answers 2 (capture_finish_song_log).
void song_log_failed(int error) {
    // An error of 0 means the stream failed without setting errno, so a general reason is printed
    // instead.
    std::fprintf(stderr, "[capture] cannot write %s: %s\n", stem.song_log_path.c_str(),
                 error ? std::strerror(error) : "the write failed");
    std::fflush(stderr);
    stem.song_log_failed = true;
}

void song_log_row(uint64_t frame, uint8_t command, uint8_t song, const char* cls) {
    FILE* f = stem.song_log;
    if (!f) return;
    // errno is cleared first so that a stale value from earlier calls is not reported as this
    // write's reason.
    errno = 0;
    if (std::fprintf(f, "%llu,%02X,%02X,%s\n", (unsigned long long)frame, command, song, cls) < 0 ||
        std::ferror(f)) {
        const int error = errno;
        // The pointer is cleared before the close, so every later row returns early.
        stem.song_log = nullptr;
        std::fclose(f);
        song_log_failed(error);
    }
}

// The remembered class of a channel when the lookup finds none.
int class_or_remembered(int found, uint8_t& remembered) {
    // Example: found 2 stores 2 and returns it. A later lookup that finds 0 returns that 2, so a
    // channel keeps the class of the last song seen on it. Before any find, the result is 0.
    if (found) remembered = uint8_t(found);
    return remembered;
}

}  // namespace

void capture_init() {
    if (stem.decided) return;
    stem.decided = true;
    // An unset or empty ZARN2_STEM leaves stem at -1, which turns the filter off.
    if (const char* v = std::getenv("ZARN2_STEM"); v && *v) {
        if (std::strcmp(v, "music") == 0) stem.stem = kMusic;
        else if (std::strcmp(v, "sfx") == 0) stem.stem = kSfx;
        else {
            std::fprintf(stderr, "[capture] ZARN2_STEM=%s: music or sfx\n", v);
            std::exit(2);
        }
    }
    if (const char* path = std::getenv("ZARN2_SND_LOG"); path && *path) {
        stem.song_log = std::fopen(path, "w");
        if (!stem.song_log) {
            std::fprintf(stderr, "[capture] cannot write %s\n", path);
            std::exit(2);
        }
        stem.song_log_path = path;
        std::fputs("frame,command,song,class\n", stem.song_log);
        // Registered only when a log opens, so exit writes the summary unless
        // capture_finish_song_log already closed the log.
        std::atexit(capture_write_song_log);
    }
}

void capture_read_solo() {
    if (solo.decided) return;
    solo.decided = true;
    const char* list = std::getenv("ZARN2_SOLO");
    // An empty value runs no loop pass, so solo stays off, as it does when unset.
    if (!list) return;
    for (const char* p = list; *p;) {
        char* end = nullptr;
        // Example: "1F,23" parses 0x1F, stops at the comma and then parses 0x23. "123" sets id
        // 0x23 after the mask. A leading comma, or two commas in a row, gives end == p and ends
        // the run.
        unsigned long id = std::strtoul(p, &end, 16);
        if (end == p) {
            std::fprintf(stderr, "[capture] ZARN2_SOLO=%s: hex song ids, comma-separated\n", list);
            std::exit(2);
        }
        solo.soloed[id & 0xFF] = 1;
        solo.on = true;
        // Any single character after an id is skipped as the separator. A trailing comma leaves p
        // at the end, and the loop stops.
        p = *end ? end + 1 : end;  // the comma
    }
}

// --- Song classes --------------------------------------------------------------------------

void capture_song_command(uint8_t command, const uint8_t* operands) {
    capture_init();
    // The frame is read once, so the row, the class and the stop-all mark all agree.
    const uint64_t f = machine_frame();
    if (command == kStopAll) {
        songs.last_stop_all = f;
        song_log_row(f, command, 0, "");
    } else if (command == kPlay) {
        const uint8_t s = operands[0];
        const bool music = capture_song_is_music(s, f);
        // The class is rewritten at each play, so the latest start decides. For example, a song
        // started as music in a stop-all frame becomes a sound effect when it later starts
        // elsewhere, unless it is listed.
        songs.cls[s] = music ? kMusic : kSfx;
        // plays[s] is 0 only at a song's first play, which stores first_frame.
        if (songs.plays[s]++ == 0) songs.first_frame[s] = f;
        song_log_row(f, command, s, music ? "music" : "sfx");
    } else if (command == kStop) {
        song_log_row(f, command, operands[0], "");
    }
}

bool capture_song_is_sfx(uint8_t song) { return songs.cls[song] == kSfx; }

bool capture_song_is_music(uint8_t song, uint64_t frame) {
    return in_music_list(song) || frame == songs.last_stop_all;
}

bool capture_song_soloed(uint8_t song) {
    capture_read_solo();
    return !solo.on || solo.soloed[song];
}

void capture_save_song_classes(std::vector<uint8_t>& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(&songs);
    bytes.insert(bytes.end(), p, p + kSongClassBytes);
}

bool capture_load_song_classes(const uint8_t* bytes, size_t length) {
    if (length != kSongClassBytes) return false;
    // No field is checked: any 4,360 bytes are taken as the table.
    std::memcpy(&songs, bytes, kSongClassBytes);
    return true;
}

// --- The stem filter ---------------------------------------------------------------------

int capture_channel_class(uint16_t table, int entries, int channel) {
    // last_song keeps the song found, or -1 for none. capture_filter_write uses it to credit a
    // key-on that was let through.
    const int song = snd_channel_song(machine.z80_ram, table, entries, channel);
    stem.last_song = song;
    if (song < 0) return 0;
    // A song that is found but never started has class 0, and it is answered as music here.
    return songs.cls[song] == kSfx ? kSfx : kMusic;
}

int capture_stem_count(int kind, int cls) {
    if (!counters.decided) {
        counters.decided = true;
        const char* v = std::getenv("ZARN2_STEM_DEBUG");
        counters.on = v && *v;
    }
    if (!counters.on) return cls;
    if (!counters.reported) {
        counters.reported = true;
        std::atexit(capture_stem_report);
    }
    ++counters.counts[kind][cls];
    return cls;
}

bool capture_filter_write(int port, uint8_t* value) {
    capture_init();
    const uint8_t v = *value;
    if (port == 0 || port == 2) {
        // The write itself always goes on.
        stem.half_address[port >> 1] = v;
        return true;
    }
    // With music_voices the music plays on its own machine, so the main
    // machine's music is silenced.
    const bool music_voice = snd_music_active();
    // With neither a stem chosen nor music voices active, nothing is changed.
    if (stem.stem < 0 && !music_voice) return true;
    // Example: stem sfx (2) silences class 1. With stem off and music voices active, only class 1
    // is silenced. The callers test cls first, so class 0 is never passed here.
    auto silenced = [&](int cls) { return (stem.stem > 0 && cls != stem.stem) || (music_voice && cls == kMusic); };

    if (port == 4) {
        if ((v & 0x90) != 0x90) return true;
        // Bits 5-6 give the channel. Channels 0-2 search the three-entry PSG table, and channel 3
        // searches the one-entry noise table.
        const int c = (v >> 5) & 3;
        const int found = c == 3 ? capture_channel_class(kSndNoiseTable, 1, c) : capture_channel_class(kSndPsgTable, 3, c);
        const int cls = class_or_remembered(capture_stem_count(kStemPsgVolume, found), stem.psg_class[c]);
        // Setting the low four bits is how this write is silenced. A channel with no class ever
        // found passes unchanged.
        if (cls && silenced(cls)) *value = uint8_t(v | 0x0F);
        return true;
    }
    if (port != 1) return true;
    // This case is a data write after register 0x28 with a bit above the low nibble set. The low
    // three bits give the channel code searched in the FM table.
    if (stem.half_address[0] == 0x28 && v > 15) {
        const int code = v & 7;
        const int found = capture_channel_class(kSndFmTable, 6, code);
        const int cls = class_or_remembered(capture_stem_count(kStemFmKeyOn, found), stem.fm_class[code]);
        if (!cls) return true;
        if (silenced(cls)) *value = uint8_t(v & 0x0F);  // every operator off
        else if (stem.last_song >= 0) ++stem.heard[stem.last_song];
        return true;
    }
    // Data for register 0x2A is looked up as channel 6 of the FM table and remembered in
    // fm_class[6].
    if (stem.half_address[0] == 0x2A) {
        const int found = capture_channel_class(kSndFmTable, 6, 6);
        const int cls = class_or_remembered(capture_stem_count(kStemDacSample, found), stem.fm_class[6]);
        if (cls && silenced(cls)) *value = 0x80;  // the DAC's silence
    }
    return true;
}

bool capture_stem_is_sfx() {
    capture_init();
    return stem.stem == kSfx;
}

// --- Solo and bed -------------------------------------------------------------------------

void capture_solo_channel(uint8_t* z80_ram, uint16_t address) {
    // ZARN2_SOLO is read only once a write lands inside the rows.
    if (address < kSndSlotRows || address >= kRowsEnd) return;
    capture_read_solo();
    if (!solo.on) return;
    // Example: address kSndSlotRows + 70 gives r = 2, whose row starts at kSndSlotRows + 64.
    const int r = (address - kSndSlotRows) / 32;
    uint8_t* row = z80_ram + kSndSlotRows + 32 * r;
    // Byte 14 is taken as the row's song. The filter clears bit 1 of byte 6 only in rows where it
    // set that bit, so a bit the driver set in a soloed row is left alone.
    if (!solo.soloed[row[14]]) {
        row[6] |= 2;
        solo.muted[r] = 1;
    } else if (solo.muted[r]) {
        row[6] &= uint8_t(~2);
        solo.muted[r] = 0;
    }
}

void capture_bed_filter(uint8_t* z80_ram, uint16_t address, uint8_t value) {
    if (!bed.decided) {
        bed.decided = true;
        const char* v = std::getenv("ZARN2_BED");
        // Only a first character '1' turns the filter on, so "10" does and "0" does not.
        bed.on = v && v[0] == '1';
    }
    if (!bed.on || address < kRing || address > kRingEnd) return;
    // Ring writes are read in order as a 0xFF marker, then a command byte, then for a play a song
    // byte. Each step accepts any address within the ring.
    switch (bed.step) {
        case 0:
            if (value == 0xFF) bed.step = 1;
            break;
        case 1:
            if (value == kStopAll) bed.stop_all_frame = machine_frame();
            // The command's address is kept so that step 2 can rewrite it.
            bed.command_at = address;
            bed.step = value == kPlay ? 2 : 0;
            break;
        default: {
            const uint64_t f = machine_frame();
            // Only music, and effects that act on the music, may start.
            if (f != bed.stop_all_frame && !capture_song_is_music(value, f) && !snd_song_affects_music(value))
                z80_ram[bed.command_at] = kStop;
            bed.step = 0;
            break;
        }
    }
}

// --- Exit work ------------------------------------------------------------------------------

bool capture_finish_song_log() {
    FILE* f = stem.song_log;
    // With no open log, the answer is whether a failure was reported. A second call therefore
    // answers as the first did, and a run without a log gets true.
    if (!f) return !stem.song_log_failed;
    // Cleared before writing, so the exit call after a run-end call finds nothing to do.
    stem.song_log = nullptr;
    errno = 0;
    std::fputs("# song,class,plays,first_frame\n", f);
    for (int s = 0; s < 256; ++s) {
        if (!songs.plays[s]) continue;
        // A song with plays counted but class 0 is named "driver".
        const char* cls = songs.cls[s] == kMusic ? "music" : songs.cls[s] == kSfx ? "sfx" : "driver";
        std::fprintf(f, "# %02X,%s,%llu,%llu\n", s, cls, (unsigned long long)songs.plays[s],
                     (unsigned long long)songs.first_frame[s]);
    }
    std::fputs("# keyons song,fm_keyons_heard (with ZARN2_STEM)\n", f);
    for (int s = 0; s < 256; ++s)
        if (stem.heard[s]) std::fprintf(f, "# keyons %02X,%llu\n", s, (unsigned long long)stem.heard[s]);
    // ferror covers every write above. errno, cleared before them, supplies the reason.
    bool written = !std::ferror(f);
    int error = errno;
    // A failing close is reported with its own errno only when the writes had no error.
    if (std::fclose(f) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) song_log_failed(error);
    return written;
}

void capture_write_song_log() { capture_finish_song_log(); }

void capture_stem_report() {
    static const char* const kKinds[3] = {"fm key-on", "dac sample", "psg volume"};
    for (int k = 0; k < 3; ++k)
        std::fprintf(stderr, "[capture] stem %s: none %llu music %llu sfx %llu\n", kKinds[k],
                     (unsigned long long)counters.counts[k][0], (unsigned long long)counters.counts[k][1],
                     (unsigned long long)counters.counts[k][2]);
}

void capture_sound_reset() {
    // The log is closed without its summary, and atexit registrations made earlier stay in place.
    if (stem.song_log) std::fclose(stem.song_log);
    // last_stop_all goes back to kNever, as at start.
    songs = SongClassTable{{}, {}, {}, kNever};
    stem = Stem{};
    counters = StemCounters{};
    solo = Solo{};
    bed = Bed{};
}
