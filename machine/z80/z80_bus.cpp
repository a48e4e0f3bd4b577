#include "machine/z80/z80_bus.h"

#include <cstring>

#include "machine/bus.h"
#include "machine/extra_sound/snd_analysis.h"
#include "machine/extra_sound/sound_machines.h"
#include "machine/machine_block.h"
#include "machine/machine_fatal.h"
#include "machine/machine_hooks.h"
#include "machine/sound/mixer.h"
#include "machine/z80/z80_core.h"
#include "machine/z80/z80_exec.h"
#include "machine/z80/z80_run.h"

uint32_t z80_access_time = 0;
uint32_t z80_write_time = 0;
uint32_t z80_clock = 0;
uint32_t z80_state = 0;
uint32_t z80_granted = 0;
uint32_t z80_ei_flag = 0;

uint32_t ym_timer_clock = 0;
uint32_t ym_tick_carry = 0;
uint32_t ym_ta_value = 0;
uint32_t ym_ta_period = 1024;
int32_t ym_ta_counter = 0;
uint32_t ym_tb_period = 4096;
int32_t ym_tb_counter = 0;
uint8_t ym_control = 0x30;
uint8_t ym_status = 0;
uint16_t ym_addr_latch = 0;
uint8_t ym_regs[2][256];
uint8_t ym_half_addr[2];
uint16_t psg_regs[8];
uint8_t psg_latch = 0;

namespace {

// A chip write to the program (its sound path takes it, or nothing does).
inline void sound_write(uint32_t clock, int port, uint8_t value) {
    if (machine_hooks.sound_write) machine_hooks.sound_write(clock, port, value);
}

constexpr uint32_t kRamMask = 0x1FFF;

// The main machine's timer values as the shared timer model sees them.
struct MainYm {
    uint32_t& clock;
    uint8_t& control;
    uint8_t& status;
    uint32_t& ta_value;
    uint32_t& ta_period;
    int32_t& ta_counter;
    uint32_t& tb_period;
    int32_t& tb_counter;
};
inline MainYm main_ym() {
    return {ym_timer_clock, ym_control, ym_status, ym_ta_value, ym_ta_period, ym_ta_counter, ym_tb_period, ym_tb_counter};
}

// The main machine's time fields as the shared run loop sees them.
struct MainTimes {
    uint32_t& write_time;
    uint32_t& access_time;
    uint32_t& ei_flag;
};

// The YM2612's ports at $4000-$5FFF: p = address AND 3 (0 and 2 address the
// two halves, 1 and 3 write their data).  Registers $24-$27 of the first
// half drive the timer model.
void ym_port_write(int p, uint8_t v) {
    if (p & 1) ym_timers_advance(z80_access_time);
    switch (p) {
        case 0: ym_addr_latch = v; break;
        case 2: ym_addr_latch = uint16_t(v | 0x100); break;
        default: {
            MainYm y = main_ym();
            ym_timers_register(y, ym_addr_latch, v);
            break;
        }
    }
    if (p & 1) ym_regs[p >> 1][ym_half_addr[p >> 1]] = v;
    else ym_half_addr[p >> 1] = v;
    snd_m1_chip_write(machine.z80_ram, p, v, z80_write_time);
    sound_write(z80_write_time, p, v);
}

// The Z80 core restarted by a reset release (the registers a reset clears).
void z80_core_restart(Z80Core* z) {
    z->cpu_bits &= uint8_t(~(kZ80Iff1 | kZ80Iff2 | kZ80Halted | kZ80IntPending | kZ80NmiPending));
    z->pc = 0;
    z->ei_pending = 0;
    z->im = 0;
    z->i = 0;
    z->r = 0;
    z->int_vector_byte = 0xFF;
}

// --- The Z80's memory map ----------------------------------------------------------

// Reads above the RAM, kept out of line so that the interpreter's many
// RAM reads stay small.
[[gnu::noinline]] uint8_t bus_read_high(uint16_t a) {
    if (a < 0x6000) {
        // The status sees the timers as at the end of the reading instruction.
        ym_timers_advance(z80_access_time);
        return ym_status;
    }
    if (a < 0x8000) return 0xFF;
    return bus_read_byte(machine.z80_bank * 0x8000u + (a - 0x8000u));
}

inline uint8_t bus_read(uint16_t a) {
    if (a < 0x4000) [[likely]]
        return machine.z80_ram[a & kRamMask];
    return bus_read_high(a);
}

// The same for writes.
[[gnu::noinline]] void bus_write_high(uint16_t a, uint8_t v) {
    if (a < 0x6000) {
        ym_port_write(a & 3, v);
        return;
    }
    if (a < 0x6100) {
        // The bank register takes one bit per write, shifting in from the
        // top: nine writes set all nine bits, the first ending in bit 0.
        machine.z80_bank = ((uint32_t(v) << 8) | (machine.z80_bank >> 1)) & 0x1FF;
        return;
    }
    if (a == 0x7F11) {
        psg_latch_write(v);
        snd_m1_chip_write(machine.z80_ram, 4, v, z80_write_time);
        sound_write(z80_write_time, 4, v);
        return;
    }
    if (a >= 0x8000)
        machine_fatal("the Z80 wrote the 68000 bus through its bank window (not in the game)");
}

inline void bus_write(uint16_t a, uint8_t v) {
    if (a >= 0x4000) {
        bus_write_high(a, v);
        return;
    }
    const uint16_t o = uint16_t(a & kRamMask);
    if (o >= kSndFmTable && o < kSndTablesEnd) snd_m1_ram_write(machine.z80_ram, o, v);
    machine.z80_ram[o] = v;
    if (machine_hooks.solo_channel) machine_hooks.solo_channel(machine.z80_ram, o);
}

// The main machine's bus handed straight to the interpreter: its memory
// accesses inline instead of going through the core's callbacks.
struct MainBus {
    static constexpr bool kPlainRam = true;  // $0000-$3FFF reads are RAM alone
    static uint8_t read(Z80Core*, uint16_t a) { return bus_read(a); }
    static void write(Z80Core*, uint16_t a, uint8_t v) { bus_write(a, v); }
    static uint8_t in(Z80Core* z, uint8_t port) { return bus_read(uint16_t(z->b << 8 | port)); }
    static void out(Z80Core* z, uint8_t port, uint8_t v) { bus_write(uint16_t(z->b << 8 | port), v); }
};

}  // namespace

uint8_t z80_bus_read(uint16_t a) { return bus_read(a); }

void z80_bus_write(uint16_t a, uint8_t v) { bus_write(a, v); }

uint8_t z80_read_cb(void*, uint16_t address) { return z80_bus_read(address); }

void z80_write_cb(void*, uint16_t address, uint8_t value) { z80_bus_write(address, value); }

uint8_t z80_port_in_cb(Z80Core* core, uint8_t port) {
    return z80_bus_read(uint16_t(core->b << 8 | port));
}

void z80_port_out_cb(Z80Core* core, uint8_t port, uint8_t value) {
    z80_bus_write(uint16_t(core->b << 8 | port), value);
}

void z80_run_until(uint32_t* clock, uint32_t target) {
    Z80Core* core = &machine.z80;
    MainTimes t{z80_write_time, z80_access_time, z80_ei_flag};
    if (core->mem_read == z80_read_cb && core->mem_write == z80_write_cb &&
        core->io_read == z80_port_in_cb && core->io_write == z80_port_out_cb) {
        *clock = z80_run_span<MainBus>(core, *clock, target, t);
    } else {
        *clock = z80_run_span<z80_exec::CallbackBus>(core, *clock, target, t);
    }
}

// --- The frame -------------------------------------------------------------------------

void machine_run_z80_frame() {
    bus_io_pad_timeouts();
    if (z80_state == 1) {
        // The interrupt line is held for the first line only: an interrupt
        // not accepted by then is lost.
        machine.z80.cpu_bits |= kZ80IntPending;
        z80_run_until(&z80_clock, z80_clock + kZ80LineClocks);
        machine.z80.cpu_bits &= uint8_t(~kZ80IntPending);
        if (z80_state == 1) z80_run_until(&z80_clock, kZ80FrameClocks);
    }
    if (z80_clock < kZ80FrameClocks) z80_clock = kZ80FrameClocks;
    ym_timers_advance(kZ80FrameClocks);
    // The 1,008-clock tick grid runs on across frames: the timers now stand
    // on the first tick at or after this frame's end, or further when a
    // status read by the frame's last instruction ran them past it; the next
    // frame goes on from there, so no tick is counted twice.
    ym_tick_carry = ym_timer_clock = ym_timer_clock - kZ80FrameClocks;
    z80_clock -= kZ80FrameClocks;
    snd_machines_run();
}

// --- YM2612 timers -----------------------------------------------------------------------

void ym_timers_advance(uint32_t t) {
    MainYm y = main_ym();
    ym_timers_run(y, t);
}

void ym_timer_control(uint8_t v) {
    MainYm y = main_ym();
    ym_timers_control(y, v);
}

namespace {

// The timers' power-on values: both stopped, flags clear, the longest periods.
void ym_timers_power_on() {
    ym_control = 0x30;
    ym_status = 0;
    ym_ta_counter = 0;
    ym_tb_counter = 0;
    ym_ta_value = 0;
    ym_ta_period = 1024;
    ym_tb_period = 4096;
}

}  // namespace

void ym_timers_reset(uint32_t t) {
    ym_timers_advance(t);
    ym_timers_power_on();
}

// --- PSG mirror -------------------------------------------------------------------------

void psg_latch_write(uint8_t v) {
    if (v & 0x80) {
        psg_latch = (v >> 4) & 7;
        psg_regs[psg_latch] = uint16_t((psg_regs[psg_latch] & ~0x0Fu) | (v & 0x0Fu));
    } else {
        psg_regs[psg_latch] = uint16_t((psg_regs[psg_latch] & 0x0Fu) | (unsigned(v & 0x3F) << 4));
    }
}

void psg_port_write(uint8_t v) {
    psg_latch_write(v);
    sound_write(0, 4, v);  // the 68000's writes are stamped at the frame start
}

void machine_reset_sound() { mixer_reset(); }

// --- The 68000's side ----------------------------------------------------------------------

void bus_z80_busreq_write(uint16_t word) { bus_z80_busreq_set((word >> 8) & 1); }

void bus_z80_busreq_set(int on) {
    if (on) {
        if (z80_state == 1) z80_granted = 1;
        z80_state |= 2;
        machine.z80_busreq_line = 1;
        return;
    }
    if (z80_state == 3) z80_granted = 0;
    z80_state &= 1;
    // Released while out of reset: the Z80 catches up at once, inside the
    // 68000's write.
    if (z80_state & 1) z80_run_until(&z80_clock, z80_clock + kZ80ReleaseRunClocks);
    machine.z80_busreq_line = 0;
}

int bus_z80_busreq_read() {
    bus_hw_read("the Z80 bus grant");
    return z80_state == 3 ? 0 : 1;
}

void bus_z80_reset_write(uint16_t word) {
    if (word & 0x100) {
        if (z80_state == 0 || z80_state == 2) {
            z80_core_restart(&machine.z80);
            if (z80_state == 2) z80_granted = 1;
            ym_timers_reset(z80_clock);
            z80_state |= 1;
        }
    } else {
        if (z80_state == 3) z80_granted = 0;
        ym_timers_reset(z80_clock);
        z80_state &= 2;
    }
    machine.z80_reset_line = uint8_t(z80_state & 1);
}

uint8_t bus_z80_ram_read(uint32_t a) {
    bus_hw_read("Z80 RAM");
    if (!z80_granted) machine_fatal("Z80 RAM read without the Z80's bus (open bus: not in the game)");
    switch (a & 0x6000) {
        case 0x4000: machine_fatal("a YM2612 read by the game (not in the game)");
        case 0x6000: return 0xFF;
        default: return machine.z80_ram[a & kRamMask];
    }
}

void bus_z80_ram_write(uint32_t a, uint8_t v) {
    if (!z80_granted) return;
    uint32_t area = a & 0x6000;
    if (area != 0 && area != 0x2000) machine_fatal("a YM2612 or bank write by the game (not in the game)");
    uint16_t o = uint16_t(a & kRamMask);
    machine.z80_ram[o] = v;
    if (machine_hooks.bed_filter) machine_hooks.bed_filter(machine.z80_ram, o, v);
    snd_mailbox_watch(machine.z80_ram, o, v);
}

// --- Reset ------------------------------------------------------------------------------------

void z80_bus_reset() {
    Z80Core* z = &machine.z80;
    z80_init(z);
    z->mem_read = z80_read_cb;
    z->mem_write = z80_write_cb;
    z->io_read = z80_port_in_cb;
    z->io_write = z80_port_out_cb;
    z->bus_context = &machine.vdp_self;
    // Power-on registers: all zero, only Z set, interrupt data $FF.
    z->a = z->b = z->c = z->d = z->e = z->h = z->l = 0;
    z->alt_a = z->alt_b = z->alt_c = z->alt_d = z->alt_e = z->alt_h = z->alt_l = z->alt_f = 0;
    z->pc = z->sp = z->ix = z->iy = z->wz = 0;
    z->i = z->r = 0;
    z->flags = kZ80FlagZ;
    z->ei_pending = 0;
    z->im = 0;
    z->int_vector_byte = 0xFF;
    z->cpu_bits = 0;

    z80_access_time = z80_write_time = z80_clock = 0;
    z80_state = 0;
    z80_granted = 0;
    z80_ei_flag = 0;
    ym_timer_clock = ym_tick_carry = 0;
    ym_timers_power_on();
    ym_addr_latch = 0;
    std::memset(ym_regs, 0, sizeof ym_regs);
    std::memset(ym_half_addr, 0, sizeof ym_half_addr);
    std::memset(psg_regs, 0, sizeof psg_regs);
    psg_latch = 0;

    machine.z80_bank = 0;
    machine.z80_busreq_line = 0;
    machine.z80_reset_line = 0;
}
