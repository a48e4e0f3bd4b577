// The four extra sound machines of music_voices and the players-3/4 mode.
//
// Besides the console's own sound hardware the system runs further copies
// of the game's Z80 sound driver, each on a Z80 of its own with a
// sound-chip unit of its own, so that the music, the players' parts and the
// sound effects no longer take notes from one another.  The game does not
// know of them: the commands it posts into the main driver's mailbox are
// watched and the relevant ones posted again into the machines' mailboxes.
// Inside each machine the driver's sequence slots it is not meant to play
// are muted.  Each machine's output is added to the main machine's frame of
// sound before delivery.
//
//   kind 0 "snd2"        the players' parts arranged for more than two
//                        players; runs while player 3 or 4 is in play
//   kind 1 "snd_music"   the music alone; music_voices 1 or full, live
//   kind 2 "snd_parts"   the parts of players 1 and 2; music_voices 1 or full, live
//   kind 3 "snd_parts34" the parts of players 3 and 4; music_voices full,
//                        live, player 3 or 4 in play ("snd2" is then not heard)
//
// Driver data in its Z80 RAM: the mailbox ring $1B40-$1B7F with its write
// index at $0036 (a packet is $FF, the command and its operands); 16 slot
// rows of 32 bytes at $1B80 (byte 6 bit 1 mutes the slot, byte 14 is its
// song); the channel tables of machine/extra_sound/snd_analysis.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/extra_sound/snd_analysis.h"
#include "machine/sound/audio_queue.h"
#include "machine/sound/dac_retimer.h"
#include "machine/z80/z80_core.h"

struct SoundChipOps;

enum SoundMachineKind : uint32_t { kSnd2 = 0, kSndMusic = 1, kSndParts = 2, kSndParts34 = 3 };
inline constexpr int kSoundMachines = 4;

// The watcher of the main mailbox (kept in "snd2"'s image).
struct SndMailboxParser {
    uint8_t pending_count;   // ring bytes written since the last index write; 255 too many
    uint8_t pending[4];      // their ring slots
    uint8_t state;           // 0 idle, 1 after $FF, 2 operands
    uint8_t command;
    uint8_t expected;        // operands the command takes
    uint8_t collected;
    uint8_t operands[12];
};
static_assert(sizeof(SndMailboxParser) == 21);

// A machine's YM2612 timers and address latch (field names as the shared
// timer model of machine/z80/z80_run.h expects).
struct SndYmTimers {
    uint32_t clock;          // time up to which the timers have run
    uint32_t tick_carry;
    uint32_t ta_value;
    uint32_t ta_period;
    int32_t ta_counter;
    uint32_t tb_period;
    int32_t tb_counter;
    uint8_t control;         // last $27 value
    uint8_t status;
    uint16_t addr_latch;     // bit 8 = second half
};
static_assert(sizeof(SndYmTimers) == 32);

// The machine's image, saved byte for byte (19,280 bytes, little-endian);
// the core's callbacks and bus context are written as zero.
struct SoundMachineImage {
    Z80Core core;                 // 0
    uint8_t ram[8192];            // 80
    uint16_t bank;                // 8,272: 9 bits
    uint8_t active;               // 8,274
    uint8_t ei_flag;              // 8,275
    uint32_t clock;               // 8,276: master clocks from the frame start
    uint32_t access_time;         // 8,280: predicted end of the running instruction
    uint32_t write_time;          // 8,284: start of the running instruction
    SndYmTimers ym;               // 8,288
    uint8_t ym_regs[2][256];      // 8,320: register mirror
    uint8_t half_addr[2];         // 8,832: last address written to each half
    uint8_t psg_latch;            // 8,834
    uint8_t psg_atten[4];         // 8,835: tone 0-2, noise
    uint8_t muted[16];            // 8,839: the driver's slots this machine muted
    uint8_t reserved0;            // 8,855
    int16_t base_song;            // 8,856: base song of the running part, -1 none
    SndMailboxParser parser;      // 8,858: "snd2" only
    uint8_t init_seen;            // 8,879
    uint8_t init_packet[12];      // 8,880: operands of the last command 11
    uint32_t setting_mask;        // 8,892
    uint8_t settings[32];         // 8,896
    int16_t current_song;         // 8,928: -1 none
    uint8_t reserved1[6];         // 8,930
    DacRetimer dac;               // 8,936
};
static_assert(offsetof(SoundMachineImage, ram) == 80);
static_assert(offsetof(SoundMachineImage, bank) == 8272);
static_assert(offsetof(SoundMachineImage, clock) == 8276);
static_assert(offsetof(SoundMachineImage, ym) == 8288);
static_assert(offsetof(SoundMachineImage, ym_regs) == 8320);
static_assert(offsetof(SoundMachineImage, muted) == 8839);
static_assert(offsetof(SoundMachineImage, base_song) == 8856);
static_assert(offsetof(SoundMachineImage, parser) == 8858);
static_assert(offsetof(SoundMachineImage, init_packet) == 8880);
static_assert(offsetof(SoundMachineImage, setting_mask) == 8892);
static_assert(offsetof(SoundMachineImage, current_song) == 8928);
static_assert(offsetof(SoundMachineImage, dac) == 8936);
static_assert(sizeof(SoundMachineImage) == 19280);

struct SoundMachine {
    uint32_t kind;
    const char* name;
    const SoundChipOps* ops;
    SoundMachineImage image;
    std::vector<TimedWrite> pending;   // chip writes of the frame, replayed by the mix
    SndAnalysis analysis;
};

// "snd2"'s key-ons per base song (an extra state range, 200 bytes).
struct Snd2KeyonEntry {
    int16_t base_song;       // 0: free
    uint8_t reserved[6];
    uint64_t part_keyons;
    uint64_t other_keyons;
};
struct Snd2KeyonTable {
    uint64_t active_frames;
    Snd2KeyonEntry entries[8];
};
static_assert(sizeof(Snd2KeyonTable) == 200);

extern SoundMachine snd_machines[kSoundMachines];
extern Snd2KeyonTable snd2_keyons;

// The song classes the machines use.
// $28-$2F but $2E, $49-$50 but $4F, $65-$6B.
bool snd_is_part_song(int song);
// $25, $27, $48 are their own base; $5E and $5F have $64; else -1.
int snd_base_song(int song);

// ZARN2_SND2_DEBUG is set (read once): "snd2"'s commands and key-ons on stderr.
bool snd2_debug();

// --- Life --------------------------------------------------------------------------
// Creates them and registers their sections "snd2", "snd_music", "snd_parts",
// "snd_parts34" and their statistics' extra ranges.
void snd_machines_init();
// The machines' frame, after the main Z80's frame run: each one's activity
// decision, and the frame of each active one.
void snd_machines_run();
// A fresh start of the driver, brought up to date with the game's commands.
void snd_machine_reset(SoundMachine& m);
// The last step of a reset: the game's last set-up packet, its settings
// (adjusted for the machine) and the current song, written straight into
// the machine's mailbox.
void snd_machine_catch_up(SoundMachine& m);
// "snd_music" is active (the main machine's music is then silenced).
bool snd_music_active();
// players above 2, the players-3/4 mode set up and one of players 3 to
// `players` with a character.
bool snd_p34_in_play();

// --- Sound ---------------------------------------------------------------------------
// Adds the active machines' frame of sound into the main machine's FM
// (stereo frames) and PSG buffers, each sum clamped; with `mute` they still
// run but add nothing.
void snd_machines_mix(int16_t* fm, uint64_t fm_frames, int16_t* psg, uint64_t psg_samples, int mute);
void snd_machine_mix(SoundMachine& m, int16_t* fm, uint64_t fm_frames, int16_t* psg, uint64_t psg_samples, int mute);

// --- The machines' Z80 world -----------------------------------------------------------
uint8_t snd_z80_read(void* machine, uint16_t address);
void snd_z80_write(void* machine, uint16_t address, uint8_t value);
uint8_t snd_z80_port_in(Z80Core* core, uint8_t port);
void snd_z80_port_out(Z80Core* core, uint8_t port, uint8_t value);
void snd_ym_write(SoundMachine& m, int port, uint8_t value);
void snd_psg_write(SoundMachine& m, uint8_t value);
void snd_ym_timers_advance(SoundMachine& m, uint32_t time);
void snd_z80_run_until(SoundMachine& m, uint32_t time);

// --- Commands ------------------------------------------------------------------------
// Sees every 68000 write into the main Z80's RAM (address within the 8 KB).
void snd_mailbox_watch(uint8_t* z80_ram, uint16_t address, uint8_t value);
// Remembers and forwards one command of the game.
void snd_route_command(uint8_t command, const uint8_t* operands);
// One packet into a machine's mailbox.
void snd_post_command(SoundMachine& m, uint8_t command, const uint8_t* operands, int count);
// Command 27 with the value adjusted for the machine.
void snd_post_setting(SoundMachine& m, uint8_t index, uint8_t value);
// The song's sequence holds a command that acts on the music (scanned once
// from the cartridge's song table, then cached).
bool snd_song_affects_music(uint8_t song);
// Forgets the cached scan answers (tests that build new song tables).
void snd_song_scan_forget();

// --- State -------------------------------------------------------------------------------
// The machine's blob: the image, u32 n and the n pending writes, u32 size and
// the unit's FM blob, u32 size and its PSG blob (both empty outside a live
// session).  Null gives the size; too small a capacity gives 0.
uint64_t snd_machine_save(SoundMachine& m, uint8_t* dst, uint64_t capacity);
// 1 loaded; 0 refused, with the machine and its unit as they were.
int snd_machine_load(SoundMachine& m, const uint8_t* src, uint64_t size);
// Appends "snd2"'s part of the state digest: its active flag byte and, when
// it is active, its RAM, Z80 and chip state.
void snd_digest_snd2(std::vector<uint8_t>& image);

// The sound machines' statistics as one JSON object (the exit report's "sound").
std::string snd_stats_json();
