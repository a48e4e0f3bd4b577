// The main Z80's world: memory map, bank window, chip ports and their time
// stamps, the frame run with the interrupt line, the YM2612 timers and the
// 68000's side (bus request, reset, RAM).  Small hand-assembled driver
// programs run in Z80 RAM.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "machine/machine_block.h"
#include "machine/machine_hooks.h"
#include "machine/z80/z80_bus.h"
#include "machine/z80/z80_core.h"
#include "runtime/arena.h"
#include "tests/machine_z80/driver_program.h"

namespace {

struct ChipWrite {
    uint32_t clock;
    int port;
    uint8_t value;
    bool operator==(const ChipWrite&) const = default;
};
std::vector<ChipWrite> chip_writes;

// The program's chip-write hook, as the tests put it in.
void record_chip_write(uint32_t clock, int port, uint8_t value) { chip_writes.push_back({clock, port, value}); }

std::string regex_quote(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (std::strchr("()[]{}.*+?^$|\\", c)) out += '\\';
        out += c;
    }
    return out;
}

uint8_t work_ram[0x20000];

class Z80Bus : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&machine, 0, sizeof machine);
        z80_bus_reset();
        machine_hooks.sound_write = record_chip_write;
        chip_writes.clear();
        hw_reads = 0;
        std::memset(zn::rom_image, 0, zn::kRomSize);
        std::memset(work_ram, 0, sizeof work_ram);
        std::memset(zn::cell_map, 0, sizeof zn::cell_map);
        zn::ram_base = work_ram;
    }
    void load(uint16_t at, const std::vector<uint8_t>& code) {
        for (uint8_t b : code) machine.z80_ram[at++] = b;
    }
    uint8_t& ram(uint16_t a) { return machine.z80_ram[a]; }
    Z80Core& core() { return machine.z80; }
    // Takes the Z80 out of reset (state 1: it runs).
    void start() { bus_z80_reset_write(0x100); }
    // Sets timer A's N through the chip's registers $24 and $25.
    void set_timer_a(uint32_t n) {
        z80_bus_write(0x4000, 0x24);
        z80_bus_write(0x4001, uint8_t(n >> 2));
        z80_bus_write(0x4000, 0x25);
        z80_bus_write(0x4001, uint8_t(n & 3));
    }
};

TEST_F(Z80Bus, ResetValues) {
    Z80Core& z = core();
    EXPECT_EQ(z.mem_read, &z80_read_cb);
    EXPECT_EQ(z.mem_write, &z80_write_cb);
    EXPECT_EQ(z.io_read, &z80_port_in_cb);
    EXPECT_EQ(z.io_write, &z80_port_out_cb);
    EXPECT_EQ(z.bus_context, static_cast<void*>(&machine.vdp_self));
    EXPECT_EQ(z.a | z.b | z.h | z.sp | z.pc | z.ix | z.wz | z.i | z.r | z.alt_f, 0);
    EXPECT_EQ(z.flags, kZ80FlagZ);
    EXPECT_EQ(z.int_vector_byte, 0xFF);
    EXPECT_EQ(z.cpu_bits | z.im | z.ei_pending, 0);
    EXPECT_EQ(z80_state, 0u);
    EXPECT_EQ(z80_granted, 0u);
    EXPECT_EQ(ym_ta_period, 1024u);
    EXPECT_EQ(ym_tb_period, 4096u);
    EXPECT_EQ(ym_control, 0x30);
    EXPECT_EQ(machine.z80_bank, 0u);
}

TEST_F(Z80Bus, ReadMap) {
    ram(0x0123) = 0xAB;
    ram(0x1FFF) = 0xCD;
    ym_status = 3;
    machine.z80_bank = 0x1F;  // window at $0F8000
    zn::rom_image[0x0F8010] = 0x5C;
    zn::rom_image[0x0FFFFF] = 0x6D;
    const struct { uint16_t address; uint8_t value; } cases[] = {
        {0x0123, 0xAB}, {0x2123, 0xAB}, {0x3FFF, 0xCD},  // 8 KB mirrored
        {0x4000, 3},    {0x5FFF, 3},                     // YM2612 status
        {0x6000, 0xFF}, {0x7F11, 0xFF}, {0x7FFF, 0xFF},
        {0x8010, 0x5C}, {0xFFFF, 0x6D},                  // bank window
    };
    for (const auto& c : cases) EXPECT_EQ(z80_bus_read(c.address), c.value) << std::hex << c.address;
}

// The window reaches the whole 68000 bus as the bus byte read sees it.
TEST_F(Z80Bus, BankWindowTargets) {
    work_ram[0x8004] = 0x11;             // $FF8004
    zn::players34_ram[0x0004] = 0x22;    // $FE0004
    zn::rom_image[0x3F8004] = 0x33;      // last ROM bank
    const struct { uint32_t bank; uint8_t value; } cases[] = {
        {0x1FF, 0x11}, {0x1FC, 0x22}, {0x7F, 0x33}, {0x100, 0xFF},
    };
    for (const auto& c : cases) {
        machine.z80_bank = c.bank;
        EXPECT_EQ(z80_bus_read(0x8004), c.value) << std::hex << c.bank;
    }
}

// Each write to $6000-$60FF shifts one bit in from the top: nine writes
// set the register, the first bit written ending in bit 0.
TEST_F(Z80Bus, BankRegisterTakesOneBitPerWrite) {
    const uint32_t bank = 0x1A5;
    for (int k = 0; k < 9; ++k) z80_bus_write(k == 8 ? 0x60FF : 0x6000, uint8_t(0xFE | ((bank >> k) & 1)));
    EXPECT_EQ(machine.z80_bank, bank);
    z80_bus_write(0x6100, 1);  // outside the register
    EXPECT_EQ(machine.z80_bank, bank);
    z80_bus_write(0x6000, 1);
    EXPECT_EQ(machine.z80_bank, 0x100u | (bank >> 1));
}

TEST_F(Z80Bus, WriteMap) {
    z80_bus_write(0x2005, 0x42);  // RAM mirror
    EXPECT_EQ(ram(0x0005), 0x42);
    for (uint16_t a : {0x6100, 0x7F10, 0x7F12, 0x7FFF}) z80_bus_write(a, 0x99);
    EXPECT_TRUE(chip_writes.empty());
    EXPECT_EQ(machine.z80_bank, 0u);
    z80_write_time = 1234;
    z80_bus_write(0x7F11, 0x9F);  // PSG
    EXPECT_EQ(chip_writes, (std::vector<ChipWrite>{{1234, 4, 0x9F}}));
    EXPECT_EQ(psg_latch, 1);
    EXPECT_EQ(psg_regs[1], 0x0F);
}

TEST_F(Z80Bus, YmPortsTimerRegistersAndMirror) {
    z80_write_time = 500;
    set_timer_a(0x323);
    EXPECT_EQ(ym_ta_value, 0x323u);
    EXPECT_EQ(ym_ta_period, 1024u - 0x323);
    z80_bus_write(0x4000, 0x26);
    z80_bus_write(0x4001, 0xF0);
    EXPECT_EQ(ym_tb_period, 16u * 16);
    // The same registers through the second half only enter the mirror.
    z80_bus_write(0x4002, 0x24);
    z80_bus_write(0x4003, 0x00);
    z80_bus_write(0x4002, 0x26);
    z80_bus_write(0x4003, 0x00);
    EXPECT_EQ(ym_ta_value, 0x323u);
    EXPECT_EQ(ym_tb_period, 256u);
    EXPECT_EQ(ym_addr_latch, 0x126);
    EXPECT_EQ(ym_half_addr[0], 0x26);
    EXPECT_EQ(ym_half_addr[1], 0x26);
    EXPECT_EQ(ym_regs[0][0x24], 0xC8);
    EXPECT_EQ(ym_regs[0][0x25], 0x03);
    EXPECT_EQ(ym_regs[0][0x26], 0xF0);
    EXPECT_EQ(ym_regs[1][0x24], 0x00);
    // Every port write reaches the hook with its port and the write time.
    ASSERT_EQ(chip_writes.size(), 10u);
    EXPECT_EQ(chip_writes[1], (ChipWrite{500, 1, 0xC8}));
    EXPECT_EQ(chip_writes[6], (ChipWrite{500, 2, 0x24}));
    EXPECT_EQ(chip_writes[9], (ChipWrite{500, 3, 0x00}));
    // The mirrors at $5xxx are the same ports.
    z80_bus_write(0x5FFC, 0x30);
    z80_bus_write(0x5FFD, 0x77);
    EXPECT_EQ(ym_regs[0][0x30], 0x77);
}

TEST_F(Z80Bus, TimerTicksAreWholeAndRoundedUp) {
    ym_timer_control(0x03);  // both running, no flags
    int32_t a0 = ym_ta_counter, b0 = ym_tb_counter;
    ym_timers_advance(1);      // a started tick counts whole
    EXPECT_EQ(ym_timer_clock, 1008u);
    ym_timers_advance(1008);   // nothing new
    ym_timers_advance(1009);
    EXPECT_EQ(ym_timer_clock, 2016u);
    ym_timers_advance(2016 + 5 * 1008);
    EXPECT_EQ(ym_timer_clock, 7 * 1008u);
    EXPECT_EQ(ym_ta_counter, a0 - 7);
    EXPECT_EQ(ym_tb_counter, b0 - 7);
}

TEST_F(Z80Bus, TimerAOverflowFlagAndReload) {
    set_timer_a(1020);  // period 4 ticks
    ym_timer_control(0x05);  // load A, flag A on
    EXPECT_EQ(ym_ta_counter, 4);
    ym_timers_advance(3 * 1008);
    EXPECT_EQ(ym_status, 0);
    ym_timers_advance(4 * 1008);
    EXPECT_EQ(ym_status, 1);
    EXPECT_EQ(ym_ta_counter, 4);  // reloaded
    ym_timer_control(0x15);       // bit 4 clears flag A; A keeps running without a reload
    EXPECT_EQ(ym_status, 0);
    ym_timers_advance(6 * 1008);
    EXPECT_EQ(ym_ta_counter, 2);
    ym_timer_control(0x01);       // no flag: overflows only reload
    ym_timers_advance(8 * 1008);
    EXPECT_EQ(ym_status, 0);
    EXPECT_EQ(ym_ta_counter, 4);
    // Five overflows and one tick more within one advance.
    ym_timer_control(0x05);
    ym_timers_advance(8 * 1008 + 21 * 1008);
    EXPECT_EQ(ym_status, 1);
    EXPECT_EQ(ym_ta_counter, 3);
}

TEST_F(Z80Bus, TimerBCountsDownAtOnceAndAddsItsPeriodOnce) {
    z80_bus_write(0x4000, 0x26);
    z80_bus_write(0x4001, 0xFF);  // period 16 ticks
    ym_timer_control(0x0A);       // load B, flag B on
    EXPECT_EQ(ym_tb_counter, 16);
    ym_timers_advance(15 * 1008);
    EXPECT_EQ(ym_status, 0);
    ym_timers_advance(16 * 1008);
    EXPECT_EQ(ym_status, 2);
    EXPECT_EQ(ym_tb_counter, 16);
    ym_timer_control(0x2A);  // bit 5 clears flag B
    EXPECT_EQ(ym_status, 0);
    ym_timers_advance(56 * 1008);  // 40 ticks at once: the period is added once
    EXPECT_EQ(ym_status, 2);
    EXPECT_EQ(ym_tb_counter, 16 - 40 + 16);
    // Timer A does not run: its control bit is clear.
    EXPECT_EQ(ym_ta_counter, 0);
}

TEST_F(Z80Bus, TimersReset) {
    set_timer_a(100);
    ym_timer_control(0x0F);
    ym_timers_advance(2000 * 1008);
    ASSERT_NE(ym_status, 0);
    ym_timers_reset(2500 * 1008 + 7);
    EXPECT_EQ(ym_timer_clock, 2501u * 1008);
    EXPECT_EQ(ym_control, 0x30);
    EXPECT_EQ(ym_status, 0);
    EXPECT_EQ(ym_ta_counter, 0);
    EXPECT_EQ(ym_tb_counter, 0);
    EXPECT_EQ(ym_ta_value, 0u);
    EXPECT_EQ(ym_ta_period, 1024u);
    EXPECT_EQ(ym_tb_period, 4096u);
}

// A status read inside an instruction sees the timers as at that
// instruction's predicted end; a data write advances them first too.
TEST_F(Z80Bus, StatusReadSeesTheInstructionsEnd) {
    load(0, {0x3A, 0x00, 0x40,   // LD A,($4000): 13 T-states, ends at 195
             0x32, 0x01, 0x40}); // LD ($4001),A
    start();
    set_timer_a(1023);           // period 1 tick
    ym_timer_control(0x05);
    z80_run_until(&z80_clock, 1);
    EXPECT_EQ(z80_access_time, 195u);
    EXPECT_EQ(core().a & 1, 1);  // the tick 0 ... 1,008 counts by the instruction's end
    EXPECT_EQ(ym_timer_clock, 1008u);
    ym_status = 0;
    z80_bus_write(0x4000, 0x30);  // a register that leaves the timers alone
    z80_clock = 900;              // the write ends at 1,095, past the next tick
    z80_run_until(&z80_clock, 901);
    EXPECT_EQ(z80_access_time, 1095u);
    EXPECT_EQ(ym_timer_clock, 2016u);
    EXPECT_EQ(ym_status, 1);
    EXPECT_EQ(ym_regs[0][0x30], 1);
}

// Chip writes carry the start time of the instruction that makes them.
TEST_F(Z80Bus, ChipWritesCarryTheirInstructionsStart) {
    load(0, {                    // starts at:
        0x00, 0x00,              // NOP NOP             1000, 1060
        0x3E, 0x2A,              // LD A,$2A            1120
        0x32, 0x00, 0x40,        // LD ($4000),A        1225
        0x3E, 0x05,              // LD A,5              1420
        0x32, 0x01, 0x40,        // LD ($4001),A        1525
        0x01, 0x11, 0x7F,        // LD BC,$7F11         1720
        0x3E, 0x9F,              // LD A,$9F            1870
        0xED, 0x79,              // OUT (C),A: PSG      1975
        0x06, 0x7F,              // LD B,$7F            2155
        0xD3, 0x11,              // OUT ($11),A: B on the high lines: PSG  2260
        0x06, 0x40,              // LD B,$40            2425
        0xED, 0x78,              // IN A,(C): YM2612 status                2530
        0x18, 0xFE,              // JR $
    });
    start();
    z80_clock = 1000;
    z80_run_until(&z80_clock, 3000);
    const std::vector<ChipWrite> expected = {
        {1225, 0, 0x2A}, {1525, 1, 0x05}, {1975, 4, 0x9F}, {2260, 4, 0x9F},
    };
    EXPECT_EQ(chip_writes, expected);
    EXPECT_EQ(ym_regs[0][0x2A], 0x05);
    EXPECT_EQ(core().a, 0);  // the status
}

// One frame with the interrupt line held for the first line: a driver in
// IM 1 with interrupts on takes exactly one interrupt per frame.
TEST_F(Z80Bus, OneInterruptPerFrame) {
    load(0, {0x31, 0x00, 0x20, 0xED, 0x56, 0xFB, 0x18, 0xFE});  // LD SP,$2000; IM 1; EI; JR $
    load(0x38, {0x21, 0x00, 0x10, 0x34, 0xFB, 0xC9});      // INC ($1000), EI, RET
    start();
    for (int f = 1; f <= 3; ++f) {
        uint32_t t0 = core().tstates;
        machine_run_z80_frame();
        EXPECT_EQ(ram(0x1000), f);
        // 59,736 T-states a frame, less what the last instruction ran over.
        uint32_t ran = core().tstates - t0;
        EXPECT_NEAR(double(ran), 896040.0 / 15, 23.0);
        EXPECT_LT(z80_clock, 23u * 15);
        EXPECT_FALSE(core().cpu_bits & kZ80IntPending);
    }
}

// An interrupt pending while interrupts stay disabled for the whole first
// line is never taken.
TEST_F(Z80Bus, InterruptLostAfterTheFirstLine) {
    load(0, {0x31, 0x00, 0x20,          // LD SP,$2000
             0xF3, 0xED, 0x56,          // DI, IM 1
             0x06, 0x1E, 0x10, 0xFE,    // LD B,30 / DJNZ $: 385 T-states > one line
             0xFB, 0x18, 0xFE});        // EI, JR $
    load(0x38, {0x21, 0x00, 0x10, 0x34, 0xFB, 0xC9});
    start();
    machine_run_z80_frame();
    EXPECT_EQ(ram(0x1000), 0);
    machine_run_z80_frame();  // interrupts are on at this frame's start
    EXPECT_EQ(ram(0x1000), 1);
}

// After EI the next instruction completes before the pending interrupt.
TEST_F(Z80Bus, EiDelaysTheInterruptByOneInstruction) {
    load(0, {0x31, 0x00, 0x20,        // LD SP,$2000
             0xED, 0x56, 0x3E, 0x77,  // IM 1, LD A,$77
             0xFB,                    // EI
             0x32, 0x00, 0x10,        // LD ($1000),A
             0x18, 0xFE});
    load(0x38, {0x3A, 0x00, 0x10, 0x32, 0x01, 0x10, 0x18, 0xFE});  // copy ($1000) to ($1001)
    start();
    machine_run_z80_frame();
    EXPECT_EQ(ram(0x1001), 0x77);
}

// Held in reset or with its bus taken, the Z80 runs no instruction; the
// frame still ends at 896,040 or later and the timers still run.
TEST_F(Z80Bus, StoppedZ80StillEndsTheFrameAndTicks) {
    for (int state : {0, 3}) {
        z80_bus_reset();
        load(0, {0x3C, 0x18, 0xFD});  // INC A, JR back
        if (state == 3) {
            start();
            bus_z80_busreq_write(0x100);
        }
        ASSERT_EQ(z80_state, uint32_t(state));
        ym_timer_control(0x02);
        uint32_t t0 = core().tstates;
        machine_run_z80_frame();
        EXPECT_EQ(core().tstates, t0);
        EXPECT_EQ(z80_clock, 0u);
        EXPECT_EQ(ym_tb_counter, 4096 - 889);
    }
    // A clock that already stands past the frame end carries the excess.
    z80_clock = 900000;
    machine_run_z80_frame();
    EXPECT_EQ(z80_clock, 900000u - 896040);
}

// The 1,008-clock grid runs on across frames: 14 frames hold exactly
// 12,445 ticks (14 x 896,040 / 1,008).
TEST_F(Z80Bus, TickGridCarriesAcrossFrames) {
    ym_timer_control(0x02);  // timer B running, period 4,096 ticks
    machine_run_z80_frame();
    EXPECT_EQ(ym_tick_carry, 72u);  // 889 ticks end at 896,112
    EXPECT_EQ(ym_timer_clock, 72u);
    machine_run_z80_frame();
    EXPECT_EQ(ym_tick_carry, 144u);
    for (int f = 3; f <= 14; ++f) machine_run_z80_frame();
    EXPECT_EQ(ym_tick_carry, 0u);
    // 12,445 ticks with three overflows, each adding the period once.
    EXPECT_EQ(ym_tb_counter, 4096 * 4 - 12445);
}

// A driver that polls the timer status in a tight loop often ends a frame
// with a status read whose instruction runs past the frame end, so the
// timers have already counted the first tick of the next frame.  That tick
// is not counted again: over 600 frames timer A (period 2 ticks) overflows
// exactly once per 2,016 clocks.
TEST_F(Z80Bus, StatusPollsAcrossTheFrameEdgeCountEachTickOnce) {
    load(0, {
        0x3A, 0x00, 0x40,  // poll: LD A,($4000)
        0x0F,              //       RRCA: flag A into carry
        0x30, 0xFA,        //       JR NC,poll
        0x13,              //       INC DE: one overflow seen
        0x3E, 0x27,        //       LD A,$27
        0x32, 0x00, 0x40,  //       LD ($4000),A
        0x3E, 0x15,        //       LD A,$15: A runs, its flag on and cleared
        0x32, 0x01, 0x40,  //       LD ($4001),A
        0x18, 0xED,        //       JR poll
    });
    start();
    set_timer_a(1022);       // period 2 ticks
    ym_timer_control(0x05);  // load and run A, flag A on
    constexpr int kFrames = 600;
    uint64_t seen = 0;
    uint16_t de = 0;
    for (int f = 0; f < kFrames; ++f) {
        machine_run_z80_frame();
        chip_writes.clear();
        uint16_t now = uint16_t(core().d << 8 | core().e);
        seen += uint16_t(now - de);  // DE wraps; a frame sees about 444
        de = now;
    }
    uint64_t ticks = uint64_t(kFrames) * kZ80FrameClocks / kYmTickClocks;
    // The last overflow may fall after the driver's last poll.
    EXPECT_GE(seen, ticks / 2 - 1);
    EXPECT_LE(seen, ticks / 2);
}

// The main machine's run inlines its bus; a core whose callbacks are not the
// main bus's runs through them.  Both ways give the same frames.
TEST_F(Z80Bus, InlinedBusAndCallbacksAgree) {
    struct Run {
        Z80Core core;
        std::vector<uint8_t> ram;
        std::vector<ChipWrite> writes;
        uint32_t clock, timer_clock;
        uint8_t status;
    };
    auto run = [this](bool through_callbacks) {
        std::memset(&machine, 0, sizeof machine);
        z80_bus_reset();
        machine_hooks.sound_write = record_chip_write;
        chip_writes.clear();
        std::vector<uint8_t> prog = zt::driver_program();
        std::memcpy(machine.z80_ram, prog.data(), prog.size());
        for (uint32_t a = 0x3F8000; a < 0x400000; ++a) zn::rom_image[a] = uint8_t(a * 7 + (a >> 9));
        if (through_callbacks) {
            core().mem_read = [](void*, uint16_t a) { return z80_bus_read(a); };
            core().mem_write = [](void*, uint16_t a, uint8_t v) { z80_bus_write(a, v); };
        }
        start();
        // The driver polls timer A's flag: let it overflow now and then.
        set_timer_a(1000);
        ym_timer_control(0x15);
        for (int f = 0; f < 3; ++f) machine_run_z80_frame();
        Run r{machine.z80, {machine.z80_ram, machine.z80_ram + 8192}, chip_writes,
              z80_clock, ym_timer_clock, ym_status};
        r.core.mem_read = nullptr;
        r.core.mem_write = nullptr;
        return r;
    };
    Run a = run(false), b = run(true);
    EXPECT_EQ(std::memcmp(&a.core, &b.core, offsetof(Z80Core, cpu_bits) + 1), 0);  // the fields
    EXPECT_EQ(a.ram, b.ram);
    EXPECT_EQ(a.writes, b.writes);
    EXPECT_EQ(a.clock, b.clock);
    EXPECT_EQ(a.timer_clock, b.timer_clock);
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.ram[0x1F00], 3);   // one interrupt per frame
    EXPECT_GT(a.writes.size(), 2000u);
}

// A core that idles (spinning on a jump to itself, or halted) with no
// interrupt able to reach it is moved on to the end of its span at once on
// the inlined bus; through the callbacks every instruction runs.  Both
// must leave the same core, times and RAM, with interrupts off and on,
// after an EI just before the jump, and halted either way.
TEST_F(Z80Bus, IdleCoresSkipAheadAsIfEveryInstructionRan) {
    // The interrupt handler at $38 counts at $1F00, then EI and RETI.
    const std::vector<uint8_t> handler = {0x21, 0x00, 0x1F, 0x34, 0xFB, 0xED, 0x4D};
    const std::vector<std::vector<uint8_t>> programs = {
        {0xF3, 0x18, 0xFE},                          // DI; JR $
        {0x31, 0x00, 0x1E, 0xED, 0x56, 0xFB, 0x18, 0xFE},  // LD SP; IM 1; EI; JR $
        {0x31, 0x00, 0x1E, 0xED, 0x56, 0xFB, 0x76, 0x18, 0xFD},  // ...; EI; HALT; JR back to the HALT
        {0xF3, 0x76},                                // DI; HALT
        {0x31, 0x00, 0x1E, 0xED, 0x56, 0x00, 0x00, 0x3E, 0x05, 0x3D, 0x20, 0xFD, 0xFB, 0x18, 0xFE},  // a delay, then EI; JR $
    };
    struct Run {
        Z80Core core;
        std::vector<uint8_t> ram;
        uint32_t clock, access_time, write_time, ei_flag;
    };
    for (size_t p = 0; p < programs.size(); ++p) {
        auto run = [&](bool through_callbacks) {
            std::memset(&machine, 0, sizeof machine);
            z80_bus_reset();
            load(0, programs[p]);
            load(0x38, handler);
            if (through_callbacks) {
                core().mem_read = [](void*, uint16_t a) { return z80_bus_read(a); };
                core().mem_write = [](void*, uint16_t a, uint8_t v) { z80_bus_write(a, v); };
            }
            start();
            for (int f = 0; f < 3; ++f) machine_run_z80_frame();
            Run r{machine.z80, {machine.z80_ram, machine.z80_ram + 8192}, z80_clock, z80_access_time,
                  z80_write_time, z80_ei_flag};
            r.core.mem_read = nullptr;
            r.core.mem_write = nullptr;
            return r;
        };
        const Run a = run(false), b = run(true);
        EXPECT_EQ(std::memcmp(&a.core, &b.core, offsetof(Z80Core, cpu_bits) + 1), 0) << "program " << p;
        EXPECT_EQ(a.ram, b.ram) << "program " << p;
        EXPECT_EQ(a.clock, b.clock) << "program " << p;
        EXPECT_EQ(a.access_time, b.access_time) << "program " << p;
        EXPECT_EQ(a.write_time, b.write_time) << "program " << p;
        EXPECT_EQ(a.ei_flag, b.ei_flag) << "program " << p;
        EXPECT_GT(a.core.tstates, 3u * 59000u) << "program " << p;
        EXPECT_EQ(a.ram[0x1F00], p == 1 || p == 2 || p == 4 ? 3 : 0) << "program " << p;
    }
}

TEST_F(Z80Bus, BusRequestResetAndGrant) {
    struct Step {
        const char* what;
        void (*act)();
        uint32_t state, granted;
        int grant_read;
        uint8_t busreq_line, reset_line;
    };
    const Step steps[] = {
        {"power-on", [] {}, 0, 0, 1, 0, 0},
        {"request while held", [] { bus_z80_busreq_write(0x100); }, 2, 0, 1, 1, 0},
        {"release the reset", [] { bus_z80_reset_write(0x100); }, 3, 1, 0, 1, 1},
        {"hold the reset", [] { bus_z80_reset_write(0x000); }, 2, 0, 1, 1, 0},
        {"drop the request", [] { bus_z80_busreq_write(0x000); }, 0, 0, 1, 0, 0},
        {"release the reset", [] { bus_z80_reset_write(0x1FF); }, 1, 0, 1, 0, 1},
        {"request while running", [] { bus_z80_busreq_set(1); }, 3, 1, 0, 1, 1},
        {"release again changes nothing", [] { bus_z80_reset_write(0x100); }, 3, 1, 0, 1, 1},
        {"drop the request", [] { bus_z80_busreq_set(0); }, 1, 0, 1, 0, 1},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(z80_state, s.state) << s.what;
        EXPECT_EQ(z80_granted, s.granted) << s.what;
        uint64_t reads = hw_reads;
        EXPECT_EQ(bus_z80_busreq_read(), s.grant_read) << s.what;
        EXPECT_EQ(hw_reads, reads + 1) << s.what;
        EXPECT_EQ(machine.z80_busreq_line, s.busreq_line) << s.what;
        EXPECT_EQ(machine.z80_reset_line, s.reset_line) << s.what;
    }
}

TEST_F(Z80Bus, ResetReleaseRestartsTheCore) {
    Z80Core& z = core();
    z.pc = 0x1234;
    z.sp = 0x1FF0;
    z.a = 0x55;
    z.im = 2;
    z.i = 0x12;
    z.r = 0x34;
    z.ei_pending = 1;
    z.int_vector_byte = 0;
    z.cpu_bits = 0x1F;
    ym_timer_control(0x0F);
    z80_clock = 5000;
    bus_z80_reset_write(0x100);
    EXPECT_EQ(z.pc, 0);
    EXPECT_EQ(z.im, 0);
    EXPECT_EQ(z.i | z.r | z.ei_pending | z.cpu_bits, 0);
    EXPECT_EQ(z.int_vector_byte, 0xFF);
    EXPECT_EQ(z.sp, 0x1FF0);  // the rest stays
    EXPECT_EQ(z.a, 0x55);
    EXPECT_EQ(ym_control, 0x30);  // timers reset at the Z80's clock
    EXPECT_EQ(ym_timer_clock, 5040u);
    // Released again while running: nothing changes.
    z.pc = 0x0100;
    bus_z80_reset_write(0x100);
    EXPECT_EQ(z.pc, 0x0100);
}

// Dropping the bus request lets the Z80 catch up at once: eight lines of
// its code run inside the 68000's write.
TEST_F(Z80Bus, BusReleaseRunsTheZ80AtOnce) {
    load(0, {0x21, 0x00, 0x10, 0x34, 0x18, 0xFD});  // LD HL,$1000; INC (HL); JR back
    start();
    bus_z80_busreq_set(1);
    z80_clock = 100;
    bus_z80_busreq_set(0);
    EXPECT_GE(z80_clock, 100u + 27360);
    EXPECT_LT(z80_clock, 100u + 27360 + 23 * 15);
    // (27,360 / 15 - 10) / 23 T-states per pass: 78 or 79 increments.
    EXPECT_GE(ram(0x1000), 78);
    EXPECT_LE(ram(0x1000), 79);
}

TEST_F(Z80Bus, RamAccessFrom68000) {
    bus_z80_ram_write(0x0010, 0x11);  // no grant: ignored
    EXPECT_EQ(ram(0x0010), 0);
    start();
    bus_z80_busreq_set(1);
    bus_z80_ram_write(0x1B40, 0xFF);
    bus_z80_ram_write(0x3B41, 0x10);  // mirror
    EXPECT_EQ(ram(0x1B40), 0xFF);
    EXPECT_EQ(ram(0x1B41), 0x10);
    hw_reads = 0;
    EXPECT_EQ(bus_z80_ram_read(0x3B41), 0x10);
    EXPECT_EQ(bus_z80_ram_read(0xA01B40), 0xFF);  // the 68000's own address works too
    EXPECT_EQ(bus_z80_ram_read(0x6000), 0xFF);
    EXPECT_EQ(hw_reads, 3u);
}

TEST_F(Z80Bus, PsgMirror) {
    psg_latch_write(0x8A);  // latch tone 0, low bits $A
    psg_latch_write(0x3F);  // data: bits 4-9
    EXPECT_EQ(psg_latch, 0);
    EXPECT_EQ(psg_regs[0], 0x3FA);
    psg_latch_write(0x85);  // latch again: only bits 0-3 change
    EXPECT_EQ(psg_regs[0], 0x3F5);
    psg_port_write(0xF3);   // the 68000's write: volume 3, stamped at the frame start
    EXPECT_EQ(psg_latch, 7);
    EXPECT_EQ(psg_regs[7], 3);
    EXPECT_EQ(chip_writes, (std::vector<ChipWrite>{{0, 4, 0xF3}}));
}

TEST_F(Z80Bus, FatalBusAccesses) {
    struct Case {
        void (*act)();
        const char* text;
    };
    const Case cases[] = {
        {[] { z80_bus_write(0x8000, 1); },
         "the Z80 wrote the 68000 bus through its bank window (not in the game)"},
        {[] { bus_z80_ram_read(0x0000); },
         "Z80 RAM read without the Z80's bus (open bus: not in the game)"},
        {[] { bus_z80_reset_write(0x100); bus_z80_busreq_set(1); bus_z80_ram_read(0x4000); },
         "a YM2612 read by the game (not in the game)"},
        {[] { bus_z80_reset_write(0x100); bus_z80_busreq_set(1); bus_z80_ram_write(0x4001, 0); },
         "a YM2612 or bank write by the game (not in the game)"},
        {[] { bus_z80_reset_write(0x100); bus_z80_busreq_set(1); bus_z80_ram_write(0x6000, 0); },
         "a YM2612 or bank write by the game (not in the game)"},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(c.act(), ::testing::ExitedWithCode(5),
                    "^" + regex_quote(std::string("[native] machine: ") + c.text) + "\n$");
}

}  // namespace
