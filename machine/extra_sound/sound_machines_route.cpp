// The game's commands to the extra sound machines: the watcher of the main
// mailbox, the routing of each command to the machines that play its kind
// of song, the packets written into the machines' mailboxes, and the scan of
// a song's sequence for commands that act on the music.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "machine/extra_sound/sound_machines.h"
#include "machine/machine_hooks.h"
#include "machine/machine_settings.h"
#include "machine/run_loop.h"
#include "runtime/arena.h"

namespace {

constexpr uint16_t kRing = 0x1B40;
constexpr uint16_t kRingIndex = 0x0036;
// Ring offsets are kept within the 64-byte ring by this mask, so the slot after 63 is 0.
constexpr uint8_t kRingMask = 63;
// Marks the watcher's batch as overflowed once a fifth ring byte arrives before an index write;
// the whole batch is then dropped.
constexpr uint8_t kTooMany = 255;

// The driver commands the machines know.
constexpr uint8_t kSetUp = 11;
constexpr uint8_t kPlay = 16;
constexpr uint8_t kStop = 18;
constexpr uint8_t kStopAll = 22;
constexpr uint8_t kSetting = 27;
constexpr uint8_t kCmd32 = 32;

// Counts the operand bytes that follow the command byte in a packet. Any command not listed takes
// none, so its packet is just $FF and the command.
int operand_count(uint8_t command) {
    switch (command) {
        case kSetUp: return 12;
        case kPlay:
        case kStop:
        case kCmd32: return 1;
        case kSetting: return 2;
        default: return 0;
    }
}

// Posts a packet with a single operand byte.
void post(SoundMachine& m, uint8_t command, uint8_t operand) { snd_post_command(m, command, &operand, 1); }

// Indexes of 32 and up are ignored because the mask has only 32 bits. The stored values let
// snd_machine_catch_up replay them, in index order, after a reset.
void remember_setting(SoundMachineImage& im, uint8_t index, uint8_t value) {
    if (index >= 32) return;
    im.setting_mask |= 1u << index;
    im.settings[index] = value;
}

// "snd2" and "snd_parts34" follow the players' parts: songs with a base song.
void route_parts34(SoundMachine& m, uint8_t command, const uint8_t* ops) {
    // The set-up packet, the current song and the settings are recorded even while the machine is
    // inactive, so that a reset can catch up. Packets are posted, and base_song is tracked, only
    // while it is active.
    SoundMachineImage& im = m.image;
    const bool active = im.active != 0;
    switch (command) {
        case kSetUp:
            std::memcpy(im.init_packet, ops, sizeof im.init_packet);
            im.init_seen = 1;
            if (active) snd_post_command(m, command, ops, 12);
            break;
        // Commands 12 and 13 take no operands. They are forwarded but not remembered, so a
        // catch-up does not replay them.
        case 12:
        case 13:
            if (active) snd_post_command(m, command, nullptr, 0);
            break;
        case kPlay: {
            // Songs without a base song (-1) are ignored entirely. For example, playing $5E
            // records current_song $5E and, when active, base_song $64.
            const int base = snd_base_song(ops[0]);
            if (base < 0) break;
            im.current_song = ops[0];
            if (active) {
                post(m, command, ops[0]);
                im.base_song = int16_t(base);
            }
            break;
        }
        case kStop: {
            const int base = snd_base_song(ops[0]);
            if (base < 0) break;
            // current_song is cleared only by stopping that exact song. base_song is cleared by
            // stopping any song with the same base, so stopping $5F clears the $64 set by playing
            // $5E.
            if (im.current_song == ops[0]) im.current_song = -1;
            if (active) {
                post(m, command, ops[0]);
                if (im.base_song == base) im.base_song = -1;
            }
            break;
        }
        case kStopAll:
            im.current_song = -1;
            if (active) {
                snd_post_command(m, command, nullptr, 0);
                im.base_song = -1;
            }
            break;
        case kSetting:
            remember_setting(im, ops[0], ops[1]);
            if (active) snd_post_setting(m, ops[0], ops[1]);
            break;
        default: break;
    }
}

// "snd_music" and "snd_parts" hear every command but the starts of sound
// effects that leave the music alone.
void route_music(SoundMachine& m, uint8_t command, const uint8_t* ops) {
    // A sound effect that leaves the music alone returns before any posting. A sound effect that
    // does act on the music is forwarded but does not become current_song.
    SoundMachineImage& im = m.image;
    switch (command) {
        case kSetUp:
            std::memcpy(im.init_packet, ops, sizeof im.init_packet);
            im.init_seen = 1;
            break;
        case kSetting: remember_setting(im, ops[0], ops[1]); break;
        case kPlay:
            if (!song_is_sfx(ops[0])) im.current_song = ops[0];
            else if (!snd_song_affects_music(ops[0])) return;
            break;
        case kStopAll: im.current_song = -1; break;
        default: break;
    }
    // Recording happens above, posting only here, so an inactive machine still keeps the state its
    // catch-up needs.
    if (!im.active) return;
    if (command == kSetting) snd_post_setting(m, ops[0], ops[1]);
    else snd_post_command(m, command, ops, command == kSetUp ? 12 : operand_count(command) ? 1 : 0);
}

// "snd_music" keeps every value. "snd_parts" turns setting 10 from 2 into 1 when music_voices is
// 2. "snd2" and "snd_parts34" force setting 10 (to 2 and 1 respectively) and replace settings 11
// and 12 with the characters of players 3 and 4.
uint8_t adjusted_setting(const SoundMachine& m, uint8_t index, uint8_t value) {
    switch (m.kind) {
        case kSndMusic: return value;
        case kSndParts: return index == 10 && value == 2 && machine_settings.music_voices == 2 ? 1 : value;
        default:
            if (index == 10) return m.kind == kSnd2 ? 2 : 1;
            if (index == 11) return player_character(3);
            if (index == 12) return player_character(4);
            return value;
    }
}

// --- The song scan ---------------------------------------------------------------------

constexpr uint32_t kSongTable = 0x1641BE;
constexpr uint32_t kScanEnd = 0x3FFFFA;
// Caps the walk, so a sequence that jumps in a loop ends with the answer "no".
constexpr uint32_t kScanSteps = 65536;

// 0 not scanned yet, 1 no, 2 yes.
uint8_t scan_answers[256];

inline uint8_t rom(uint64_t address) { return zn::rom_image[address]; }

// The operands of the sequence commands $61-$7F that neither end, jump nor
// act on the music.
int skipped_operands(uint8_t command) {
    // Gives the operand bytes to step over for each command; any command not listed takes one.
    switch (command) {
        case 0x6C: return 2;
        case 0x71: return 4;
        case 0x63:
        case 0x65:
        case 0x6D: return 0;
        default: return 1;  // $61, $62, $64, $66, $67, $69, $6A, and $72 above 4
    }
}

// Bytes outside $60-$7F are stepped over one at a time. $60 ends the channel with "no". $73 and
// above, $68, $6B, $6E, $70, and $72 with an operand of 4 or less answer "yes". $6F jumps by its
// signed little-endian offset, counted from the command byte plus 3, so $6F at $1000 with bytes FA
// FF goes to $0FFD. Leaving 0..kScanEnd or exhausting the steps gives "no".
bool channel_affects_music(int64_t at) {
    for (uint32_t step = 0; step < kScanSteps; ++step) {
        if (at < 0 || at > kScanEnd) return false;
        const uint8_t b = rom(uint64_t(at));
        if (b < 0x60 || b > 0x7F) {
            ++at;  // a note or a length
            continue;
        }
        if (b == 0x60) return false;
        if (b >= 0x73 || b == 0x68 || b == 0x6B || b == 0x6E || b == 0x70) return true;
        if (b == 0x72 && rom(uint64_t(at) + 1) <= 4) return true;
        if (b == 0x6F) {
            const int16_t offset = int16_t(rom(uint64_t(at) + 1) | rom(uint64_t(at) + 2) << 8);
            at += 3 + offset;
            continue;
        }
        at += 1 + skipped_operands(b);
    }
    return false;
}

bool scan_song(uint8_t song) {
    // The song's table entry is a little-endian 16-bit offset from kSongTable. For example, entry
    // bytes 10 02 put the header at kSongTable+$0210.
    const uint32_t offset = rom(kSongTable + 2u * song) | uint32_t(rom(kSongTable + 2u * song + 1)) << 8;
    const uint32_t header = kSongTable + offset;
    // The header's first byte is the channel count. It is followed by 3-byte little-endian channel
    // pointers, which are also relative to kSongTable.
    const int channels = rom(header);
    for (int c = 0; c < channels; ++c) {
        const uint32_t p = header + 1 + 3 * uint32_t(c);
        const uint32_t pointer = rom(p) | uint32_t(rom(p + 1)) << 8 | uint32_t(rom(p + 2)) << 16;
        if (channel_affects_music(int64_t(kSongTable) + pointer)) return true;
    }
    return false;
}

}  // namespace

bool snd2_debug() {
    // The environment is read on the first call only. Any non-empty value turns the output on.
    static const bool on = [] {
        const char* v = std::getenv("ZARN2_SND2_DEBUG");
        return v && *v;
    }();
    return on;
}

void snd_mailbox_watch(uint8_t* z80_ram, uint16_t address, uint8_t value) {
    SndMailboxParser& p = snd_machines[kSnd2].image.parser;
    // Only the slot offset is recorded; the byte itself is read from RAM at the index write, so a
    // rewrite made before then is seen in its newer form.
    if (address >= kRing && address <= kRing + kRingMask) {
        if (p.pending_count < 4) p.pending[p.pending_count++] = uint8_t(address - kRing);
        else p.pending_count = kTooMany;
        return;
    }
    // The index write that follows the bytes just written: they are read
    // from the ring in order.  Anything else drops what was pending.
    if (address == kRingIndex && p.pending_count >= 1 && p.pending_count < kTooMany &&
        value == ((p.pending[p.pending_count - 1] + 1) & kRingMask)) {
        for (int i = 0; i < p.pending_count; ++i) {
            const uint8_t b = z80_ram[kRing + p.pending[i]];
            // The parser state survives between batches, so a packet split over several index
            // writes is still assembled. In state 0 every byte other than $FF is skipped.
            switch (p.state) {
                case 0:
                    if (b == 0xFF) p.state = 1;
                    break;
                case 1:
                    p.command = b;
                    p.expected = uint8_t(operand_count(b));
                    p.collected = 0;
                    // The operands are zeroed so that the routing sees zeros past the expected
                    // count.
                    std::memset(p.operands, 0, sizeof p.operands);
                    p.state = p.expected ? 2 : 0;
                    if (!p.expected) snd_route_command(b, p.operands);
                    break;
                default:
                    p.operands[p.collected++] = b;
                    if (p.collected == p.expected) {
                        p.state = 0;
                        snd_route_command(p.command, p.operands);
                    }
                    break;
            }
        }
    }
    p.pending_count = 0;
}

void snd_route_command(uint8_t command, const uint8_t* operands) {
    // Only the command's own operand count is copied into a zeroed buffer; null operands leave all
    // twelve bytes zero. The hook sees the command before any machine does.
    uint8_t ops[12] = {};
    if (operands) std::memcpy(ops, operands, size_t(operand_count(command)));
    if (snd2_debug())
        std::fprintf(stderr, "[snd2] frame %llu command $%02X %02X %02X (active %d)\n",
                     (unsigned long long)machine_frame(), command, ops[0], ops[1], snd_machines[kSnd2].image.active);
    if (machine_hooks.song_command) machine_hooks.song_command(command, ops);
    for (SoundMachine& m : snd_machines) {
        if (m.kind == kSnd2 || m.kind == kSndParts34) route_parts34(m, command, ops);
        else route_music(m, command, ops);
    }
}

void snd_post_command(SoundMachine& m, uint8_t command, const uint8_t* operands, int count) {
    // Writes at the machine's own write index. For example, at index 62, play $30 puts $FF at 62,
    // $10 at 63 and $30 at 0, and the index becomes 1.
    uint8_t* ram = m.image.ram;
    const uint8_t i = ram[kRingIndex] & kRingMask;
    ram[kRing + i] = 0xFF;
    ram[kRing + ((i + 1) & kRingMask)] = command;
    for (int k = 0; k < count; ++k) ram[kRing + ((i + 2 + k) & kRingMask)] = operands[k];
    ram[kRingIndex] = uint8_t((i + 2 + count) & kRingMask);
}

void snd_post_setting(SoundMachine& m, uint8_t index, uint8_t value) {
    const uint8_t ops[2] = {index, adjusted_setting(m, index, value)};
    snd_post_command(m, kSetting, ops, 2);
}

void snd_machine_catch_up(SoundMachine& m) {
    // The order is set-up first, then settings by index, then the current song. base_song is
    // derived afresh from the song.
    SoundMachineImage& im = m.image;
    if (im.init_seen) snd_post_command(m, kSetUp, im.init_packet, 12);
    for (uint8_t index = 0; index < 32; ++index)
        if (im.setting_mask & (1u << index)) snd_post_setting(m, index, im.settings[index]);
    if (im.current_song >= 0) {
        post(m, kPlay, uint8_t(im.current_song));
        im.base_song = int16_t(snd_base_song(im.current_song));
    }
}

bool snd_song_affects_music(uint8_t song) {
    // Each song is scanned at most once until snd_song_scan_forget clears the answers.
    if (!scan_answers[song]) scan_answers[song] = scan_song(song) ? 2 : 1;
    return scan_answers[song] == 2;
}

void snd_song_scan_forget() { std::memset(scan_answers, 0, sizeof scan_answers); }
