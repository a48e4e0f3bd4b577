// Per-song sound statistics of every machine that runs the game's sound
// driver: the main machine ("m1") and the four extra sound machines.  For
// each song id they count FM and PSG key-ons, how long its notes sounded,
// and how often it took a driver channel from another song or lost one;
// for "snd2" also key-ons of the players' parts per base song.  The figures
// are read only for reports (the exit report's "sound" member, the
// players-3/4 statistics, the optional key-on log); the records are extra
// state ranges, so snapshots carry them.
//
// The song on a channel is found in the driver's channel tables (in its Z80
// RAM): 7-byte entries, FM at $1772 (6), PSG tones at $179D (3), noise at
// $17B3 (1); byte 0 is $FF for an unused entry (the table ends there), has
// bit 7 set while the channel is off and names the chip channel in bits
// 0-2; bits 0-3 of byte 3 are the sequence slot, whose song id is byte 14
// of its 32-byte row at $1B80.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct SoundMachine;

// Song index 256 stands for "no song".  Saved byte for byte (8,376 bytes).
struct SndAnalysis {
    uint64_t frames;               // 0: frames counted
    uint32_t fm_keyons[257];       // 8
    uint32_t psg_keyons[257];      // 1,036
    uint32_t stolen[256];          // 2,064: channels a song lost to another song
    uint32_t stole[256];           // 3,088: channels a song took from another song
    uint64_t fm_time[257];         // 4,112: master clocks sounding
    uint64_t psg_time[257];        // 6,168
    // The channel state (cleared by snd_analysis_clear_channels).
    uint64_t start[12];            // 8,224: when the note began, ~0 silent (FM 0-7 by key-on code, PSG 8-11)
    int16_t song[12];              // 8,320: the song it sounds for, -1 none
    uint8_t fm_address;            // 8,344: last address written to the first FM half
    uint8_t psg_atten[4];          // 8,345: last attenuations (tone 0-2, noise)
    uint8_t released[10];          // 8,349: per channel-table entry: released since its assignment
    uint8_t assigned[10];          // 8,359: assigned at least once
    uint8_t reserved[7];           // 8,369
};
static_assert(offsetof(SndAnalysis, psg_keyons) == 1036);
static_assert(offsetof(SndAnalysis, stolen) == 2064);
static_assert(offsetof(SndAnalysis, fm_time) == 4112);
static_assert(offsetof(SndAnalysis, psg_time) == 6168);
static_assert(offsetof(SndAnalysis, start) == 8224);
static_assert(offsetof(SndAnalysis, song) == 8320);
static_assert(offsetof(SndAnalysis, fm_address) == 8344);
static_assert(offsetof(SndAnalysis, released) == 8349);
static_assert(offsetof(SndAnalysis, assigned) == 8359);
static_assert(sizeof(SndAnalysis) == 8376);

inline constexpr uint32_t kSndNoSong = 256;

// The main machine's record.
extern SndAnalysis snd_analysis_m1;

// Every YM2612 (ports 0-3) and PSG (port 4) write of the main Z80; counted
// in a live session only.
void snd_m1_chip_write(const uint8_t* z80_ram, int port, uint8_t value, uint32_t time);
// Every RAM write of the main Z80, before the store (address within the 8 KB).
void snd_m1_ram_write(const uint8_t* z80_ram, uint16_t address, uint8_t value);

// The driver's channel tables (Z80 addresses) and the slot rows.
inline constexpr uint16_t kSndFmTable = 0x1772;
inline constexpr uint16_t kSndPsgTable = 0x179D;
inline constexpr uint16_t kSndNoiseTable = 0x17B3;
inline constexpr uint16_t kSndTablesEnd = kSndNoiseTable + 7;  // past the last table
inline constexpr uint16_t kSndSlotRows = 0x1B80;
// The song on chip channel `channel` among the first `entries` entries of
// the table at `table` in driver RAM, or -1: the search ends at the first
// unused entry and passes over entries that are off or play another channel.
int snd_channel_song(const uint8_t* ram, uint16_t table, int entries, int channel);

// Start times and songs -1, FM address 0, attenuations 15, flags 0.
void snd_analysis_clear_channels(SndAnalysis& r);
// An FM port write (only the key-on register $28 is looked at).
void snd_analysis_fm(SndAnalysis& r, const char* name, const uint8_t* ram, int port, uint8_t value, uint32_t time);
// A PSG write (only attenuation bytes are looked at).
void snd_analysis_psg(SndAnalysis& r, const char* name, const uint8_t* ram, uint8_t value, uint32_t time);
// A RAM write of the driver, before the store: channel-table assignments
// (taking a channel from another song, releasing it).
void snd_analysis_table_write(SndAnalysis& r, const uint8_t* ram, uint16_t address, uint8_t value);
// A channel (FM 0-7, PSG 8-11) going on or off at `now` (frames x 896,040 +
// write time): the time since its note began goes to its song.
void snd_analysis_time(SndAnalysis& r, int channel, uint64_t now, bool on, int song);

// A key-on of `song` (-1 none) on an extra machine; counted for "snd2" only,
// under the machine's base song.
void snd_keyon_count(SoundMachine& m, int song);
// One row of ZARN2_KEYON_LOG (opened on the first call; a file that cannot
// be opened ends the program with code 2).  A row that cannot be written is
// reported once ("[sound] cannot write PATH: REASON") and closes the log;
// the game goes on.
void snd_keyon_log(const char* name, const char* kind, int song);
// The run's end flushes and closes the key-on log before it chooses its
// code: false when the log could not be written, now or earlier in the run
// (reported once); later calls answer the same.  True without a log.
bool snd_keyon_log_finish();

// {"frames": N, "songs": {...}}: the songs with any count or time.
std::string snd_analysis_json(const SndAnalysis& r);
// "snd2"'s key-ons per base song, for the players-3/4 statistics.
std::string snd_p34_keyons_json();
