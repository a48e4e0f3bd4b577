// The extra sound machines' Z80 world: the same memory map as the main
// sound CPU's, on each machine's own fields.  RAM at $0000-$3FFF (8 KB,
// mirrored), the YM2612 at $4000-$5FFF, the bank register at $6000-$60FF,
// the PSG at $7F11 and the bank window onto the 68000 bus at $8000-$FFFF.
// Writes into the bank window, which the main machine treats as fatal, are
// ignored here.
#include <cstddef>
#include <cstring>
#include <type_traits>

#include "machine/bus.h"
#include "machine/extra_sound/snd_analysis.h"
#include "machine/extra_sound/sound_machines.h"
#include "machine/machine_block.h"
#include "machine/machine_hooks.h"
#include "machine/machine_settings.h"
#include "machine/run_loop.h"
#include "machine/sound/sound_chip_unit.h"
#include "machine/z80/z80_run.h"

namespace {

constexpr uint16_t kRamMask = 0x1FFF;
constexpr uint16_t kRowsEnd = kSndSlotRows + 16 * 32;

inline SoundMachine& machine_of(void* context) { return *static_cast<SoundMachine*>(context); }

// Whether the machine plays the song of a slot row; the others are muted.
bool machine_plays(const SoundMachine& m, uint8_t song) {
    switch (m.kind) {
        case kSnd2: return snd_is_part_song(song);
        case kSndMusic:
            return !snd_is_part_song(song) && !song_is_sfx(song) && song_soloed(song);
        default: return snd_is_part_song(song) && song_soloed(song);
    }
}

// After a store into a slot row: the row's song decides whether the slot
// plays on this machine (bit 1 of its byte 6 mutes it).
void mute_slot(SoundMachine& m, uint16_t offset) {
    const int slot = (offset - kSndSlotRows) / 32;
    uint8_t* row = m.image.ram + kSndSlotRows + 32 * slot;
    if (!machine_plays(m, row[14])) {
        row[6] |= 2;
        m.image.muted[slot] = 1;
    } else if (m.image.muted[slot]) {
        row[6] &= uint8_t(~2);
        m.image.muted[slot] = 0;
    }
}

inline void ram_write(SoundMachine& m, uint16_t a, uint8_t v) {
    const uint16_t o = uint16_t(a & kRamMask);
    if (o >= kSndFmTable && o < kSndTablesEnd) snd_analysis_table_write(m.analysis, m.image.ram, o, v);
    m.image.ram[o] = v;
    if (o >= kSndSlotRows && o < kRowsEnd) mute_slot(m, o);
}

// Reads above the RAM, kept out of line so that the interpreter's many
// RAM reads stay small.
[[gnu::noinline]] uint8_t bus_read_high(SoundMachine& m, uint16_t a) {
    if (a < 0x6000) {
        snd_ym_timers_advance(m, m.image.access_time);
        return m.image.ym.status;
    }
    if (a < 0x8000) return 0xFF;
    const uint32_t address = (m.image.bank & 0x1FFu) * 0x8000u + (a - 0x8000u);
    const uint16_t word = bus_read_word(address & ~1u);
    return (address & 1) ? uint8_t(word) : uint8_t(word >> 8);
}

inline uint8_t bus_read(SoundMachine& m, uint16_t a) {
    if (a < 0x4000) [[likely]]
        return m.image.ram[a & kRamMask];
    return bus_read_high(m, a);
}

// The same for writes.
[[gnu::noinline]] void bus_write_high(SoundMachine& m, uint16_t a, uint8_t v) {
    if (a < 0x6000) {
        snd_ym_write(m, a & 3, v);
    } else if (a < 0x6100) {
        m.image.bank = uint16_t(((uint32_t(v) << 8) | (m.image.bank >> 1)) & 0x1FF);
    } else if (a == 0x7F11) {
        snd_psg_write(m, v);
    }
}

inline void bus_write(SoundMachine& m, uint16_t a, uint8_t v) {
    if (a < 0x4000) [[likely]]
        ram_write(m, a, v);
    else
        bus_write_high(m, a, v);
}

// The core is the first member of its machine's image, so its RAM lies at a
// fixed distance from it.
static_assert(std::is_standard_layout_v<SoundMachineImage> && offsetof(SoundMachineImage, core) == 0);
inline SoundMachineImage& image_of(Z80Core* z) { return *reinterpret_cast<SoundMachineImage*>(z); }

// The machine's bus handed straight to the interpreter.
struct MachineBus {
    static constexpr bool kPlainRam = true;  // $0000-$3FFF reads are RAM alone
    static uint8_t read(Z80Core* z, uint16_t a) {
        if (a < 0x4000) [[likely]]
            return image_of(z).ram[a & kRamMask];
        return bus_read_high(machine_of(z->bus_context), a);
    }
    // A store into RAM outside the channel tables and the slot rows (which
    // lie in that order), which the machine watches, is the store alone.
    static_assert(kSndFmTable < kSndTablesEnd && kSndTablesEnd <= kSndSlotRows);
    static void write(Z80Core* z, uint16_t a, uint8_t v) {
        const uint16_t o = uint16_t(a & kRamMask);
        if (a < 0x4000 && (o < kSndFmTable || (o >= kSndTablesEnd && (o < kSndSlotRows || o >= kRowsEnd)))) [[likely]]
            image_of(z).ram[o] = v;
        else
            bus_write(machine_of(z->bus_context), a, v);
    }
    static uint8_t in(Z80Core* z, uint8_t port) { return read(z, uint16_t(z->b << 8 | port)); }
    static void out(Z80Core* z, uint8_t port, uint8_t v) { write(z, uint16_t(z->b << 8 | port), v); }
};

// A chip write of a live session, kept for the frame's mix (a DAC sample
// first goes to the machine's retimer when retiming is on).
void keep_write(SoundMachine& m, uint8_t port, uint8_t value) {
    if (!machine_session_live()) return;
    const uint32_t t = m.image.write_time;
    if ((machine_settings.sample_retime || machine_settings.sample_smooth) && snd_dac_retime_write(&m.image.dac, m.name, t, port, value)) return;
    m.pending.push_back(TimedWrite{t, port, value, {0, 0}});
}

}  // namespace

uint8_t snd_z80_read(void* machine, uint16_t address) { return bus_read(machine_of(machine), address); }

void snd_z80_write(void* machine, uint16_t address, uint8_t value) { bus_write(machine_of(machine), address, value); }

uint8_t snd_z80_port_in(Z80Core* core, uint8_t port) { return MachineBus::in(core, port); }

void snd_z80_port_out(Z80Core* core, uint8_t port, uint8_t value) { MachineBus::out(core, port, value); }

void snd_ym_timers_advance(SoundMachine& m, uint32_t time) { ym_timers_run(m.image.ym, time); }

void snd_ym_write(SoundMachine& m, int port, uint8_t value) {
    SoundMachineImage& im = m.image;
    if (port & 1) snd_ym_timers_advance(m, im.access_time);
    switch (port) {
        case 0: im.ym.addr_latch = value; break;
        case 2: im.ym.addr_latch = uint16_t(value | 0x100); break;
        default: ym_timers_register(im.ym, im.ym.addr_latch, value); break;
    }
    snd_analysis_fm(m.analysis, m.name, im.ram, port, value, im.write_time);
    const int half = port >> 1;
    if (port & 1) {
        im.ym_regs[half][im.half_addr[half]] = value;
        if (half == 0 && im.half_addr[0] == 0x28 && value > 15)
            snd_keyon_count(m, snd_channel_song(im.ram, kSndFmTable, 6, value & 7));
    } else {
        im.half_addr[half] = value;
    }
    keep_write(m, uint8_t(port), value);
}

void snd_psg_write(SoundMachine& m, uint8_t value) {
    SoundMachineImage& im = m.image;
    snd_analysis_psg(m.analysis, m.name, im.ram, value, im.write_time);
    if (value & 0x80) im.psg_latch = (value >> 4) & 7;
    if ((value & 0x90) == 0x90) {
        const int c = (value >> 5) & 3;
        const uint8_t atten = value & 15;
        if (atten != 15 && im.psg_atten[c] == 15)
            snd_keyon_count(m, c < 3 ? snd_channel_song(im.ram, kSndPsgTable, 3, c)
                                     : snd_channel_song(im.ram, kSndNoiseTable, 1, 3));
        im.psg_atten[c] = atten;
    }
    keep_write(m, 4, value);
}

void snd_z80_run_until(SoundMachine& m, uint32_t time) {
    m.image.clock = z80_run_span<MachineBus>(&m.image.core, m.image.clock, time, m.image);
}
