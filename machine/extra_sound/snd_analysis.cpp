/*
 * Gathers per-song sound statistics by watching the driver's chip and RAM writes. Chip writes go
 * to snd_analysis_fm or snd_analysis_psg. These look up the song behind a channel in the driver's
 * channel tables, count the key-on, add a row to the optional key-on log and pass the on/off edge
 * to snd_analysis_time, which charges elapsed clocks to the song that held the channel. Writes to
 * the channel tables go to snd_analysis_table_write, which tracks assignment and release so that
 * channels taken from one song by another are counted. The JSON builders turn the records into
 * report text.
 */
#include "machine/extra_sound/snd_analysis.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/extra_sound/sound_machines.h"
#include "machine/machine_block.h"
#include "machine/machine_hooks.h"
#include "machine/machine_settings.h"
#include "machine/run_loop.h"

SndAnalysis snd_analysis_m1;

namespace {

// Stored in start[] to mark a channel with no note sounding.
constexpr uint64_t kSilent = ~uint64_t(0);
// Reports divide clock totals by this, truncating: 100,000 clocks read as 1 ms.
constexpr uint64_t kClocksPerMs = 53693;
// Address of row 0's song byte, $1B80 + 14 = $1B8E; each further slot is 32 bytes on.
constexpr uint16_t kSlotSongs = kSndSlotRows + 14;  // byte 14 of row 0

// A song id as an index of the per-song tables (256: none).
inline uint32_t song_index(int song) { return song >= 0 && song < 256 ? uint32_t(song) : kSndNoSong; }

// Absolute clock: with frames 2 and time 100 this gives 2 x 896,040 + 100 = 1,792,180.
inline uint64_t now_of(const SndAnalysis& r, uint32_t time) { return r.frames * kVideoFrameClocks + time; }

// The slot is masked to 0-15, so a byte 3 of $13 reads slot 3's row.
inline int slot_song(const uint8_t* ram, uint8_t slot) { return ram[kSlotSongs + 32 * (slot & 15)]; }

// decided makes the environment be read only once; a null file means no log, or a log closed after
// a failed write.
struct KeyonLog {
    bool decided = false;
    FILE* file = nullptr;
    std::string path;
    bool failed = false;  // a write failed (reported); the log was closed then
};
KeyonLog keyon_log;

// A key-on log that cannot be written is reported once; the run's end then
// answers 2 (snd_keyon_log_finish).
void keyon_log_failed(int error) {
    std::fprintf(stderr, "[sound] cannot write %s: %s\n", keyon_log.path.c_str(),
                 error ? std::strerror(error) : "the write failed");
    std::fflush(stderr);
    keyon_log.failed = true;
}

}  // namespace

// Entries lie 7 bytes apart. The first entry that is on and plays the channel gives the song
// through the slot in its byte 3.
int snd_channel_song(const uint8_t* ram, uint16_t table, int entries, int channel) {
    for (int i = 0; i < entries; ++i) {
        const uint8_t* e = ram + table + 7 * i;
        if (e[0] == 0xFF) return -1;
        if ((e[0] & 0x80) || (e[0] & 7) != channel) continue;
        return slot_song(ram, e[3]);
    }
    return -1;
}

// Only the channel state is reset; counts and times are kept.
void snd_analysis_clear_channels(SndAnalysis& r) {
    for (uint64_t& s : r.start) s = kSilent;
    for (int16_t& s : r.song) s = -1;
    r.fm_address = 0;
    std::memset(r.psg_atten, 15, sizeof r.psg_atten);
    std::memset(r.released, 0, sizeof r.released);
    std::memset(r.assigned, 0, sizeof r.assigned);
}

// If a note was sounding, its clocks go to the song stored when it began (index 256 for -1). For
// example, start 1,000, now 5,000 and song $25 add 4,000 to fm_time[$25] or psg_time[$25]. The
// channel then starts a new note or goes silent.
void snd_analysis_time(SndAnalysis& r, int channel, uint64_t now, bool on, int song) {
    if (channel < 0 || channel >= 12) return;
    if (r.start[channel] != kSilent) {
        uint64_t* time = channel < 8 ? r.fm_time : r.psg_time;
        time[song_index(r.song[channel])] += now - r.start[channel];
    }
    r.start[channel] = on ? now : kSilent;
    // A key-on whose song was not found keeps the song the channel had.
    if (song != -1 || !on) r.song[channel] = int16_t(song);
}

// Port 0 latches the register address. Only port 1 data while the address is $28 counts. Bits 0-2
// are the key-on channel code (0-7) and bits 4-7 are the operators.
void snd_analysis_fm(SndAnalysis& r, const char* name, const uint8_t* ram, int port, uint8_t value, uint32_t time) {
    if (port == 0) {
        r.fm_address = value;
        return;
    }
    if (port != 1 || r.fm_address != 0x28) return;
    const int channel = value & 7;
    const bool on = value > 15;  // some operator keyed on
    const int song = on ? snd_channel_song(ram, kSndFmTable, 6, channel) : -1;
    snd_analysis_time(r, channel, now_of(r, time), on, song);
    if (on) {
        ++r.fm_keyons[song_index(song)];
        snd_keyon_log(name, "fm", song);
    }
}

// Only latch bytes of attenuation type pass (bits 7 and 4 set). Bits 5-6 select the channel, where
// 3 is noise, searched in the noise table as channel 3.
void snd_analysis_psg(SndAnalysis& r, const char* name, const uint8_t* ram, uint8_t value, uint32_t time) {
    if ((value & 0x90) != 0x90) return;
    const int c = (value >> 5) & 3;
    const int song = c < 3 ? snd_channel_song(ram, kSndPsgTable, 3, c) : snd_channel_song(ram, kSndNoiseTable, 1, 3);
    const uint8_t atten = value & 15;
    // A key-on is counted only when the channel leaves attenuation 15. A change between two
    // audible levels still ends one timed note and starts another.
    if (atten != 15 && r.psg_atten[c] == 15) {
        ++r.psg_keyons[song_index(song)];
        snd_keyon_log(name, "psg", song);
    }
    snd_analysis_time(r, 8 + c, now_of(r, time), atten != 15, song);
    r.psg_atten[c] = atten;
}

// Maps the address to an entry: FM 0-5, PSG 6-8, noise 9. For example, $17A4 is PSG entry 6 + 7/7
// = 7, with base $17A4.
void snd_analysis_table_write(SndAnalysis& r, const uint8_t* ram, uint16_t address, uint8_t value) {
    int entry;
    uint16_t base;
    if (address >= kSndFmTable && address < kSndFmTable + 42) {
        entry = (address - kSndFmTable) / 7;
        base = uint16_t(kSndFmTable + 7 * entry);
    } else if (address >= kSndPsgTable && address < kSndPsgTable + 21) {
        entry = 6 + (address - kSndPsgTable) / 7;
        base = uint16_t(kSndPsgTable + 7 * (entry - 6));
    } else if (address >= kSndNoiseTable && address < kSndNoiseTable + 7) {
        entry = 9;
        base = kSndNoiseTable;
    } else {
        return;
    }
    const int byte = address - base;
    // Bit 7 of byte 0 turns the channel off, which counts as releasing it.
    if (byte == 0 && (value & 0x80)) r.released[entry] = 1;
    if (byte != 3) return;
    // A channel moved to another slot while its note still holds it: the
    // new slot's song took it from the old slot's song.
    const uint8_t old_slot = ram[base + 3] & 15;
    // The call comes before the store, so RAM still holds the old slot. A take is counted only for
    // an entry that was assigned, has not been released, is on and changes slot.
    if (r.assigned[entry] && !r.released[entry] && !(ram[base] & 0x80) && (value & 15) != old_slot) {
        const int loser = slot_song(ram, old_slot);
        const int taker = slot_song(ram, value);
        if (loser != taker) {
            ++r.stolen[loser];
            ++r.stole[taker];
        }
    }
    // Any write to byte 3 counts as a new assignment.
    r.assigned[entry] = 1;
    r.released[entry] = 0;
}

void snd_m1_chip_write(const uint8_t* z80_ram, int port, uint8_t value, uint32_t time) {
    if (!machine_session_live()) return;
    // Port 4 is the PSG; ports 0-3 are the FM halves.
    if (port == 4) snd_analysis_psg(snd_analysis_m1, "m1", z80_ram, value, time);
    else snd_analysis_fm(snd_analysis_m1, "m1", z80_ram, port, value, time);
}

void snd_m1_ram_write(const uint8_t* z80_ram, uint16_t address, uint8_t value) {
    // Addresses past $17BA are dropped here; table_write ignores any others outside the three
    // tables.
    if (address < kSndFmTable || address > 0x17BA || !machine_session_live()) return;
    snd_analysis_table_write(snd_analysis_m1, z80_ram, address, value);
}

// Looks for the entry with this base song, then claims the first entry whose base_song is 0 as a
// free one.
void snd_keyon_count(SoundMachine& m, int song) {
    if (m.kind != kSnd2) return;
    const int base = m.image.base_song;
    if (base < 0) return;
    Snd2KeyonEntry* entry = nullptr;
    for (Snd2KeyonEntry& e : snd2_keyons.entries)
        if (e.base_song == base) {
            entry = &e;
            break;
        }
    if (!entry) {
        for (Snd2KeyonEntry& e : snd2_keyons.entries)
            if (e.base_song == 0) {
                entry = &e;
                entry->base_song = int16_t(base);
                break;
            }
    }
    // A ninth base song shares the last entry.
    if (!entry) entry = &snd2_keyons.entries[7];
    if (snd_is_part_song(song)) ++entry->part_keyons;
    else ++entry->other_keyons;
    if (snd2_debug())
        std::fprintf(stderr, "[snd2] frame %llu key-on song $%02X (base $%02X)\n",
                     (unsigned long long)machine_frame(), unsigned(song & 0xFF), unsigned(base & 0xFF));
}

// An unset or empty ZARN2_KEYON_LOG means no log. Each row is name, frame, kind and the song in
// decimal, with -1 for none.
void snd_keyon_log(const char* name, const char* kind, int song) {
    if (!keyon_log.decided) {
        keyon_log.decided = true;
        const char* path = std::getenv("ZARN2_KEYON_LOG");
        if (path && *path) {
            keyon_log.file = std::fopen(path, "w");
            if (!keyon_log.file) {
                std::fprintf(stderr, "[sound] cannot write %s\n", path);
                std::exit(2);
            }
            keyon_log.path = path;
        }
    }
    FILE* f = keyon_log.file;
    if (!f) return;
    // errno is cleared so the report shows this write's own error, or "the write failed" if there
    // is none.
    errno = 0;
    if (std::fprintf(f, "%s,%llu,%s,%d\n", name, (unsigned long long)machine_frame(), kind, song) < 0 ||
        std::ferror(f)) {
        // No more rows: the log is closed, and the game goes on.
        const int error = errno;
        // The file is cleared first so that later calls return early.
        keyon_log.file = nullptr;
        std::fclose(f);
        keyon_log_failed(error);
    }
}

// A close error only counts when the flush succeeded, so the first error is the one reported.
bool snd_keyon_log_finish() {
    FILE* f = keyon_log.file;
    if (!f) return !keyon_log.failed;
    keyon_log.file = nullptr;
    errno = 0;
    bool written = std::fflush(f) == 0 && !std::ferror(f);
    int error = errno;
    if (std::fclose(f) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) keyon_log_failed(error);
    return written;
}

// --- Reports ------------------------------------------------------------------------------

namespace {

// snprintf returns the full wanted length, so output longer than 255 characters is cut to 255.
template <typename... A>
void append(std::string& out, const char* format, A... args) {
    char piece[256];
    int n = std::snprintf(piece, sizeof piece, format, args...);
    if (n > 0) out.append(piece, size_t(n) < sizeof piece ? size_t(n) : sizeof piece - 1);
}

std::string dac_json(const DacRetimer& r) {
    std::string out;
    append(out, "{\"retimed\": %llu, \"dropped\": %llu, \"pending_max\": %u, \"ramp_steps\": %llu}",
           (unsigned long long)r.retimed, (unsigned long long)r.dropped, r.pending_max,
           (unsigned long long)r.ramp_steps);
    return out;
}

}  // namespace

// Runs through index 256 ("none"), which has no stolen or stole counts since those arrays stop at
// 255. Keys are two-digit hex, and times are in ms.
std::string snd_analysis_json(const SndAnalysis& r) {
    std::string out;
    append(out, "{\"frames\": %llu, \"songs\": {", (unsigned long long)r.frames);
    const char* separator = "";
    for (uint32_t i = 0; i <= kSndNoSong; ++i) {
        const uint32_t stolen = i < kSndNoSong ? r.stolen[i] : 0;
        const uint32_t stole = i < kSndNoSong ? r.stole[i] : 0;
        if (!r.fm_keyons[i] && !r.psg_keyons[i] && !stolen && !stole && !r.fm_time[i] && !r.psg_time[i]) continue;
        char key[8];
        if (i == kSndNoSong) std::snprintf(key, sizeof key, "none");
        else std::snprintf(key, sizeof key, "%02X", i);
        append(out,
               "%s\"%s\": {\"fm\": %u, \"psg\": %u, \"stolen\": %u, \"stole\": %u, \"fm_ms\": %llu, \"psg_ms\": %llu}",
               separator, key, r.fm_keyons[i], r.psg_keyons[i], stolen, stole,
               (unsigned long long)(r.fm_time[i] / kClocksPerMs), (unsigned long long)(r.psg_time[i] / kClocksPerMs));
        separator = ", ";
    }
    out += "}}";
    return out;
}

// Entries whose base_song is 0 are unused and skipped.
std::string snd_p34_keyons_json() {
    std::string out;
    append(out, "{\"frames\": %llu, \"songs\": {", (unsigned long long)snd2_keyons.active_frames);
    const char* separator = "";
    for (const Snd2KeyonEntry& e : snd2_keyons.entries) {
        if (e.base_song == 0) continue;
        append(out, "%s\"%02X\": {\"part_keyons\": %llu, \"base_keyons\": %llu}", separator, unsigned(e.base_song & 0xFF),
               (unsigned long long)e.part_keyons, (unsigned long long)e.other_keyons);
        separator = ", ";
    }
    out += "}}";
    return out;
}

// music_voices of 1 or more sets music_voices to 1; exactly 2 sets full_parts. effects lists each
// song id that song_is_sfx accepts.
std::string snd_stats_json() {
    const SoundMachine& snd2 = snd_machines[kSnd2];
    const SoundMachine& music = snd_machines[kSndMusic];
    const SoundMachine& parts = snd_machines[kSndParts];
    const SoundMachine& parts34 = snd_machines[kSndParts34];
    std::string out;
    append(out, "{\"music_voices\": %d, \"full_parts\": %d", machine_settings.music_voices >= 1 ? 1 : 0,
           machine_settings.music_voices == 2 ? 1 : 0);
    out += ", \"m1\": " + snd_analysis_json(snd_analysis_m1);
    out += ", \"music\": " + snd_analysis_json(music.analysis);
    out += ", \"parts\": " + snd_analysis_json(parts.analysis);
    out += ", \"snd2\": " + snd_analysis_json(snd2.analysis);
    out += ", \"parts34\": " + snd_analysis_json(parts34.analysis);
    out += ", \"effects\": [";
    const char* separator = "";
    for (int s = 0; s < 256; ++s) {
        if (!song_is_sfx(uint8_t(s))) continue;
        append(out, "%s\"%02X\"", separator, unsigned(s));
        separator = ", ";
    }
    append(out, "], \"sample_retime\": %d, \"sample_smooth\": %d", machine_settings.sample_retime ? 1 : 0,
           machine_settings.sample_smooth ? 1 : 0);
    out += ", \"dac\": {\"m1\": " + dac_json(dac_retimer_m1) + ", \"music\": " + dac_json(music.image.dac) +
           ", \"parts\": " + dac_json(parts.image.dac) + ", \"snd2\": " + dac_json(snd2.image.dac) +
           ", \"parts34\": " + dac_json(parts34.image.dac) + "}}";
    return out;
}
