// The interpreter's own rules: interrupts and their modes, EI, HALT, the
// prefixes' costs and refresh steps, the cycle prediction, WZ, the flags
// field and the unknown ED opcodes.  Instruction results in general are
// covered by the differential test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "machine/z80/z80_core.h"
#include "tests/machine_z80/flat_bus.h"

namespace {

class Z80Core_ : public ::testing::Test {
protected:
    Z80Core z{};
    zt::FlatBus* bus = new zt::FlatBus;

    void SetUp() override {
        z80_init(&z);
        bus->attach(&z);
        z.sp = 0x8000;
    }
    void TearDown() override { delete bus; }

    void load(uint16_t at, const std::vector<uint8_t>& code) {
        bus->load(at, code);
        z.pc = at;
    }
    uint16_t stacked() const { return uint16_t(bus->mem[z.sp] | bus->mem[uint16_t(z.sp + 1)] << 8); }
};

TEST_F(Z80Core_, InitialState) {
    Z80Core c;
    std::memset(&c, 0x5A, sizeof c);
    z80_init(&c);
    EXPECT_EQ(c.mem_read, nullptr);
    EXPECT_EQ(c.bus_context, nullptr);
    EXPECT_EQ(c.pc, 0);
    EXPECT_EQ(c.sp, 0xFFFF);
    EXPECT_EQ(c.a, 0xFF);
    EXPECT_EQ(z80_get_f(&c), 0xFF);
    EXPECT_EQ(c.ix | c.iy | c.wz | c.b | c.l | c.alt_a | c.alt_f | c.i | c.r, 0);
    EXPECT_EQ(c.ei_pending | c.im | c.int_vector_byte | c.cpu_bits, 0);
    EXPECT_EQ(c.tstates, 0u);
}

// The flags field keeps F's bit 7 - k in its bit k.
TEST_F(Z80Core_, FlagsFieldOrder) {
    const struct { uint8_t f, field; } cases[] = {
        {0x80, kZ80FlagS}, {0x40, kZ80FlagZ}, {0x20, kZ80FlagY}, {0x10, kZ80FlagH},
        {0x08, kZ80FlagX}, {0x04, kZ80FlagPV}, {0x02, kZ80FlagN}, {0x01, kZ80FlagC},
        {0xC5, kZ80FlagS | kZ80FlagZ | kZ80FlagPV | kZ80FlagC},
    };
    for (const auto& c : cases) {
        z80_set_f(&z, c.f);
        EXPECT_EQ(z.flags, c.field) << int(c.f);
        EXPECT_EQ(z80_get_f(&z), c.f);
    }
    // PUSH AF and EX AF,AF' see F in register order.
    z.a = 0x12;
    z80_set_f(&z, 0xA9);
    z.alt_a = 0x34;
    z.alt_f = 0x42;
    load(0x100, {0xF5, 0x08});
    z80_step(&z);
    EXPECT_EQ(stacked(), 0x12A9);
    z80_step(&z);
    EXPECT_EQ(z.a, 0x34);
    EXPECT_EQ(z80_get_f(&z), 0x42);
    EXPECT_EQ(z.alt_a, 0x12);
    EXPECT_EQ(z.alt_f, 0xA9);
}

TEST_F(Z80Core_, EiTakesEffectAfterItsOwnStep) {
    z.im = 1;
    z.cpu_bits = kZ80IntPending;
    load(0x100, {0xFB, 0x00, 0xF3, 0xFB, 0xFB});
    EXPECT_FALSE(z80_take_interrupt(&z));  // interrupts off
    EXPECT_TRUE(z80_step(&z));             // EI: enabled from here, reported
    EXPECT_EQ(z.cpu_bits & (kZ80Iff1 | kZ80Iff2), kZ80Iff1 | kZ80Iff2);
    EXPECT_EQ(z.ei_pending, 0);
    EXPECT_FALSE(z80_step(&z));            // NOP
    EXPECT_FALSE(z80_step(&z));            // DI
    EXPECT_EQ(z.cpu_bits & (kZ80Iff1 | kZ80Iff2), 0);
    EXPECT_FALSE(z80_take_interrupt(&z));
    EXPECT_TRUE(z80_step(&z));             // EI EI: each one reports again
    EXPECT_TRUE(z80_step(&z));
    EXPECT_TRUE(z80_take_interrupt(&z));
    EXPECT_EQ(z.pc, 0x38);
    EXPECT_EQ(stacked(), 0x105);
}

TEST_F(Z80Core_, HaltRepeatsNopsUntilAnInterrupt) {
    z.im = 1;
    z.r = 0xFE;
    load(0x200, {0x76});
    EXPECT_EQ(zt::step_tstates(&z), 4u);
    EXPECT_TRUE(z.cpu_bits & kZ80Halted);
    EXPECT_EQ(z.pc, 0x201);  // PC already after the HALT
    for (int k = 0; k < 3; ++k) EXPECT_EQ(zt::step_tstates(&z), 4u);
    EXPECT_EQ(z.pc, 0x201);
    EXPECT_EQ(z.r, 0x82);    // four refresh steps, bit 7 kept
    z.cpu_bits |= kZ80IntPending;
    EXPECT_FALSE(z80_take_interrupt(&z));  // IFF1 clear: stays halted
    EXPECT_TRUE(z.cpu_bits & kZ80Halted);
    z.cpu_bits |= kZ80Iff1 | kZ80Iff2;
    EXPECT_TRUE(z80_take_interrupt(&z));
    EXPECT_FALSE(z.cpu_bits & kZ80Halted);
    EXPECT_EQ(stacked(), 0x201);  // returns to the instruction after HALT
}

// Acceptance by mode: cost, refresh steps, where it goes and what it stacks.
TEST_F(Z80Core_, InterruptModes) {
    struct Case {
        uint8_t im, vector_byte;
        uint32_t tstates;
        uint8_t refresh_steps;
        uint16_t pc;
    };
    // Mode 0 executes the device's byte: $FF is RST $38 (11 + 11 T-states,
    // one refresh step for the acceptance and one for the executed opcode);
    // $C7 is RST 0.  Mode 2 reads the vector at (I << 8) | byte, low byte first.
    const Case cases[] = {
        {0, 0xFF, 22, 2, 0x0038}, {0, 0xC7, 22, 2, 0x0000}, {1, 0xFF, 13, 1, 0x0038},
        {2, 0x10, 19, 1, 0x1234}, {2, 0xFF, 19, 1, 0xBEEF},
    };
    bus->mem[0x4710] = 0x34;
    bus->mem[0x4711] = 0x12;
    bus->mem[0x47FF] = 0xEF;
    bus->mem[0x4800] = 0xBE;
    for (const Case& c : cases) {
        z.i = 0x47;
        z.r = 0x10;
        z.im = c.im;
        z.int_vector_byte = c.vector_byte;
        z.pc = 0x0567;
        z.sp = 0x8000;
        z.cpu_bits = kZ80Iff1 | kZ80Iff2 | kZ80IntPending | kZ80NmiPending;
        uint32_t t0 = z.tstates;
        ASSERT_TRUE(z80_take_interrupt(&z));
        EXPECT_EQ(z.tstates - t0, c.tstates) << "mode " << int(c.im);
        EXPECT_EQ(z.r, 0x10 + c.refresh_steps);
        EXPECT_EQ(z.pc, c.pc);
        EXPECT_EQ(z.wz, c.pc);
        EXPECT_EQ(z.sp, 0x7FFE);
        EXPECT_EQ(stacked(), 0x0567);
        // IFF1, IFF2 and the INT line are cleared; a pending NMI stays.
        EXPECT_EQ(z.cpu_bits, kZ80NmiPending);
    }
}

TEST_F(Z80Core_, InterruptNeedsTheLineAndIff1) {
    z.im = 1;
    z.cpu_bits = kZ80Iff1 | kZ80Iff2;  // line low
    EXPECT_FALSE(z80_take_interrupt(&z));
    z.cpu_bits = kZ80IntPending | kZ80Iff2;  // IFF1 clear
    EXPECT_FALSE(z80_take_interrupt(&z));
    z.cpu_bits = kZ80Iff1 | kZ80Iff2 | kZ80NmiPending;  // NMIs are never accepted
    EXPECT_FALSE(z80_take_interrupt(&z));
    EXPECT_EQ(z.tstates, 0u);
    EXPECT_EQ(z.pc, 0);
    // Any other mode value: accepted, nothing more happens.
    z.im = 3;
    z.cpu_bits = kZ80Iff1 | kZ80Iff2 | kZ80IntPending;
    EXPECT_TRUE(z80_take_interrupt(&z));
    EXPECT_EQ(z.pc, 0);
    EXPECT_EQ(z.cpu_bits, 0);
}

TEST_F(Z80Core_, ReturnsAndIff2) {
    // RETN copies IFF2 into IFF1; RETI only returns; LD A,I shows IFF2 in P/V.
    const struct { uint8_t op; uint8_t iff_after; } cases[] = {
        {0x45, kZ80Iff1 | kZ80Iff2}, {0x55, kZ80Iff1 | kZ80Iff2}, {0x7D, kZ80Iff1 | kZ80Iff2},
        {0x4D, kZ80Iff2},
    };
    for (const auto& c : cases) {
        z.sp = 0x7FFE;
        bus->mem[0x7FFE] = 0x22;
        bus->mem[0x7FFF] = 0x11;
        z.cpu_bits = kZ80Iff2;
        load(0x300, {0xED, c.op});
        EXPECT_EQ(zt::step_tstates(&z), 14u);
        EXPECT_EQ(z.pc, 0x1122);
        EXPECT_EQ(z.cpu_bits, c.iff_after) << int(c.op);
    }
    z.cpu_bits = kZ80Iff2;
    z.i = 0x80;
    load(0x300, {0xED, 0x57});
    z80_step(&z);
    EXPECT_EQ(z80_get_f(&z) & 0xC4, 0x84);  // S from I, P/V = IFF2
}

// Prefix costs and refresh steps.
TEST_F(Z80Core_, PrefixesCostsAndRefresh) {
    struct Case {
        std::vector<uint8_t> code;
        uint32_t tstates;
        uint8_t refresh_steps;
    };
    const Case cases[] = {
        {{0xDD, 0x00}, 8, 2},                // a prefix on an opcode without HL
        {{0xFD, 0x41}, 8, 2},
        {{0xDD, 0xEB}, 8, 2},                // EX DE,HL is not indexed
        {{0xDD, 0xFD, 0x21, 0, 0}, 18, 3},   // the last prefix counts
        {{0xDD, 0xED, 0x44}, 12, 3},
        {{0xDD, 0x21, 0x34, 0x12}, 14, 2},
        {{0xDD, 0xCB, 0x05, 0x06}, 23, 2},   // RLC (IX+5)
        {{0xFD, 0xCB, 0x05, 0x46}, 20, 2},   // BIT 0,(IY+5)
        {{0xCB, 0x00}, 8, 2},
        {{0xCB, 0x46}, 12, 2},
        {{0xCB, 0xC6}, 15, 2},
        {{0xED, 0x00}, 8, 2},
        {{0xED, 0x4E}, 8, 2},
    };
    for (const Case& c : cases) {
        z.r = 0x80;
        load(0x400, c.code);
        EXPECT_EQ(zt::step_tstates(&z), c.tstates) << ::testing::PrintToString(c.code);
        EXPECT_EQ(z.r, 0x80 + c.refresh_steps) << ::testing::PrintToString(c.code);
    }
}

TEST_F(Z80Core_, IndexedBitOpsCopyIntoTheNamedRegister) {
    z.ix = 0x5000;
    bus->mem[0x5003] = 0x81;
    load(0x500, {0xDD, 0xCB, 0x03, 0x00});  // RLC (IX+3) -> also B
    z80_step(&z);
    EXPECT_EQ(bus->mem[0x5003], 0x03);
    EXPECT_EQ(z.b, 0x03);
    EXPECT_EQ(z.wz, 0x5003);
    load(0x500, {0xDD, 0xCB, 0xFF, 0xFD});  // SET 7,(IX-1) -> also L
    z80_step(&z);
    EXPECT_EQ(bus->mem[0x4FFF], 0x80);
    EXPECT_EQ(z.l, 0x80);
    load(0x500, {0xDD, 0xCB, 0x03, 0x86});  // RES 0,(IX+3): memory only
    z.b = 0x77;
    z80_step(&z);
    EXPECT_EQ(bus->mem[0x5003], 0x02);
    EXPECT_EQ(z.b, 0x77);
    // BIT takes X and Y from the high byte of the address.
    z.iy = 0x2800 - 0x10;  // $27F0 + $20 = $2810: high byte $28 has bit 5 and bit 3 set
    load(0x500, {0xFD, 0xCB, 0x20, 0x46});
    z80_step(&z);
    EXPECT_EQ(z80_get_f(&z) & 0x28, 0x28);
}

// Prediction against execution: taken conditionals are predicted by their
// not-taken count, and a prefix before an opcode without HL is predicted
// by the DD/FD table alone.
TEST_F(Z80Core_, NextCyclesPrediction) {
    struct Case {
        std::vector<uint8_t> code;
        uint32_t predicted, executed;
    };
    const Case cases[] = {
        {{0x18, 0x10}, 12, 12},
        {{0x20, 0x10}, 7, 12},             // JR NZ taken (Z clear)
        {{0xC4, 0, 0x10}, 10, 17},         // CALL NZ taken
        {{0xCD, 0, 0x10}, 17, 17},
        {{0xCB, 0x11}, 8, 8},
        {{0xCB, 0x46}, 12, 12},
        {{0xCB, 0x16}, 15, 15},
        {{0xED, 0xB0}, 16, 21},            // LDIR repeating
        {{0xED, 0x57}, 9, 9},
        {{0xDD, 0x21, 0, 0}, 14, 14},
        {{0xFD, 0x00}, 4, 8},
        {{0xDD, 0xCB, 0x01, 0x46}, 20, 20},
        {{0xFD, 0xCB, 0x01, 0x16}, 23, 23},
        {{0x3A, 0x00, 0x20}, 13, 13},
    };
    for (const Case& c : cases) {
        z80_set_f(&z, 0);
        z.b = 0;
        z.c = 5;  // BC = 5 for LDIR
        z.sp = 0x8000;
        load(0x600, c.code);
        EXPECT_EQ(z80_next_cycles(&z), c.predicted) << ::testing::PrintToString(c.code);
        EXPECT_EQ(zt::step_tstates(&z), c.executed) << ::testing::PrintToString(c.code);
    }
    z.cpu_bits = kZ80Halted;
    EXPECT_EQ(z80_next_cycles(&z), 4u);
}

// WZ after the instructions that set it, from a fixed state.
TEST_F(Z80Core_, WzRules) {
    struct Case {
        const char* name;
        std::vector<uint8_t> code;
        uint16_t wz;
    };
    // A=$12 BC=$3456 DE=$789A HL=$BCDE SP=$8000 IX=$4000 WZ=$1111 before each.
    const Case cases[] = {
        {"LD A,(nn)", {0x3A, 0xFF, 0x20}, 0x2100},
        {"LD (nn),A", {0x32, 0xFF, 0x20}, 0x1200},
        {"LD A,(BC)", {0x0A}, 0x3457},
        {"LD (DE),A", {0x12}, 0x129B},
        {"LD HL,(nn)", {0x2A, 0x00, 0x30}, 0x3001},
        {"LD (nn),BC", {0xED, 0x43, 0x00, 0x30}, 0x3001},
        {"ADD HL,BC", {0x09}, 0xBCDF},
        {"SBC HL,DE", {0xED, 0x52}, 0xBCDF},
        {"JP nn", {0xC3, 0x00, 0x30}, 0x3000},
        {"JP C,nn not taken", {0xDA, 0x00, 0x30}, 0x3000},
        {"CALL NC,nn", {0xD4, 0x00, 0x30}, 0x3000},
        {"JR", {0x18, 0x02}, 0x0704},
        {"RST 28", {0xEF}, 0x0028},
        {"EX (SP),HL", {0xE3}, 0x5566},
        {"RET", {0xC9}, 0x5566},
        {"IN A,(n)", {0xDB, 0xFF}, 0x1300},
        {"OUT (n),A", {0xD3, 0xFF}, 0x1200},
        {"IN E,(C)", {0xED, 0x58}, 0x3457},
        {"OUT (C),A", {0xED, 0x79}, 0x3457},
        {"RLD", {0xED, 0x6F}, 0xBCDF},
        {"CPI", {0xED, 0xA1}, 0x1112},
        {"CPD", {0xED, 0xA9}, 0x1110},
        {"LDIR repeating", {0xED, 0xB0}, 0x0701},
        {"INI", {0xED, 0xA2}, 0x3457},
        {"OUTD", {0xED, 0xAB}, 0x3355},
        {"LD A,(IX-2)", {0xDD, 0x7E, 0xFE}, 0x3FFE},
        {"JP (HL) leaves it", {0xE9}, 0x1111},
        {"LDI leaves it", {0xED, 0xA0}, 0x1111},
    };
    for (const Case& c : cases) {
        z.a = 0x12;
        z.b = 0x34; z.c = 0x56;
        z.d = 0x78; z.e = 0x9A;
        z.h = 0xBC; z.l = 0xDE;
        z.sp = 0x8000;
        z.ix = 0x4000;
        z.wz = 0x1111;
        z80_set_f(&z, 0);
        bus->mem[0x8000] = 0x66;
        bus->mem[0x8001] = 0x55;
        load(0x700, c.code);
        z80_step(&z);
        EXPECT_EQ(z.wz, c.wz) << c.name;
    }
}

// ED opcodes that are not instructions report themselves once each, with
// the component tag, and change nothing but R, PC and the T-states.
TEST_F(Z80Core_, UnknownEdReportedOncePerOpcode) {
    // A fresh process, so that no earlier test has reported these yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            zt::FlatBus* b = new zt::FlatBus;
            Z80Core c;
            z80_init(&c);
            b->attach(&c);
            c.im = 2;
            for (int k = 0; k < 5; ++k) {
                b->load(0x100, {0xED, 0x4E, 0xED, 0x6E, 0xED, 0x4E, 0xED, 0x00});
                c.pc = 0x100;
                for (int n = 0; n < 4; ++n) z80_step(&c);
            }
            std::exit(c.im == 2 && c.pc == 0x108 && c.a == 0xFF ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "^\\[native\\] unknown ED opcode: 4E\n\\[native\\] unknown ED opcode: 6E\n"
        "\\[native\\] unknown ED opcode: 00\n$");
}

}  // namespace
