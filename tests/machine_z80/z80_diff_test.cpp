// Differential test of the Z80 interpreter against an independent core
// (libz80ex).  Both start from the same registers and memory, execute the
// same instruction, and must agree on every register, the flags (X and Y
// included), the memory and port writes and the T-states.  WZ (MEMPTR) has
// no accessor in the other core, so after each instruction both execute
// BIT 0,(HL), whose X and Y flags show bits 11 and 13 of WZ.
//
// Deliberate differences (this machine's behaviour, each checked by a unit
// test of its own in z80_core_test.cpp):
//  - HALT: our PC already stands after the HALT while the core is halted;
//    the other core keeps PC on the HALT and steps over it at the interrupt.
//    Both return to the same address.
//  - IM 0 acceptance: 11 T-states plus the executed opcode's own count
//    (22 for RST $38) and one refresh step for the acceptance plus one for
//    the executed opcode; the other core counts 13 and one refresh step.
//  - ED 4E and ED 6E are not instructions here (they report themselves and
//    leave the mode alone); the other core treats them as IM 0.
//  - IN B,(C): WZ is BC + 1 with BC as it was before the read; the other
//    core forms it from the B just read.  Its WZ probe is skipped.
//  - IN A,(n) and OUT (n),A: the console's bus puts B on the high address
//    lines of every port access; the other core puts A there.  Only the low
//    byte of those two instructions' port is compared.
#include <gtest/gtest.h>
#include <z80ex/z80ex.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "machine/z80/z80_core.h"
#include "tests/machine_z80/flat_bus.h"

namespace {

struct Regs {
    uint16_t af, bc, de, hl, af2, bc2, de2, hl2, ix, iy, sp, pc;
    uint8_t i, r, im, iff1, iff2;
    bool operator==(const Regs&) const = default;
};

std::string describe(const Regs& s) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "AF=%04X BC=%04X DE=%04X HL=%04X AF'=%04X BC'=%04X DE'=%04X HL'=%04X "
                  "IX=%04X IY=%04X SP=%04X PC=%04X I=%02X R=%02X IM=%d IFF=%d%d",
                  s.af, s.bc, s.de, s.hl, s.af2, s.bc2, s.de2, s.hl2, s.ix, s.iy, s.sp, s.pc, s.i,
                  s.r, s.im, s.iff1, s.iff2);
    return buf;
}

std::string hex(const std::vector<uint8_t>& bytes) {
    std::string s;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02X ", v);
        s += b;
    }
    return s;
}

// The reference core with its own memory and write logs.
struct Ref {
    Z80EX_CONTEXT* cpu = nullptr;
    uint8_t mem[65536] = {};
    std::vector<zt::MemWrite> writes;
    std::vector<zt::PortWrite> outs;
    uint8_t vector_byte = 0xFF;

    static Z80EX_BYTE rd(Z80EX_CONTEXT*, Z80EX_WORD a, int, void* u) { return static_cast<Ref*>(u)->mem[a]; }
    static void wr(Z80EX_CONTEXT*, Z80EX_WORD a, Z80EX_BYTE v, void* u) {
        auto* r = static_cast<Ref*>(u);
        r->mem[a] = v;
        r->writes.push_back({a, v});
    }
    static Z80EX_BYTE pin(Z80EX_CONTEXT*, Z80EX_WORD p, void*) { return zt::FlatBus::port_value(uint8_t(p)); }
    static void pout(Z80EX_CONTEXT*, Z80EX_WORD p, Z80EX_BYTE v, void* u) {
        static_cast<Ref*>(u)->outs.push_back({p, v});
    }
    static Z80EX_BYTE ivec(Z80EX_CONTEXT*, void* u) { return static_cast<Ref*>(u)->vector_byte; }

    void make() {
        if (cpu) z80ex_destroy(cpu);
        cpu = z80ex_create(rd, this, wr, this, pin, this, pout, this, ivec, this);
    }
    ~Ref() {
        if (cpu) z80ex_destroy(cpu);
    }
    // One whole instruction (the other core steps prefixes one by one).
    int step() {
        int t = 0;
        do t += z80ex_step(cpu);
        while (z80ex_last_op_type(cpu) != 0);
        return t;
    }
    Regs regs() const {
        Regs s{};
        s.af = z80ex_get_reg(cpu, regAF);
        s.bc = z80ex_get_reg(cpu, regBC);
        s.de = z80ex_get_reg(cpu, regDE);
        s.hl = z80ex_get_reg(cpu, regHL);
        s.af2 = z80ex_get_reg(cpu, regAF_);
        s.bc2 = z80ex_get_reg(cpu, regBC_);
        s.de2 = z80ex_get_reg(cpu, regDE_);
        s.hl2 = z80ex_get_reg(cpu, regHL_);
        s.ix = z80ex_get_reg(cpu, regIX);
        s.iy = z80ex_get_reg(cpu, regIY);
        s.sp = z80ex_get_reg(cpu, regSP);
        s.pc = z80ex_get_reg(cpu, regPC);
        s.i = uint8_t(z80ex_get_reg(cpu, regI));
        // The other core keeps a free-running refresh counter and bit 7 apart.
        s.r = uint8_t((z80ex_get_reg(cpu, regR) & 0x7F) | (z80ex_get_reg(cpu, regR7) & 0x80));
        s.im = uint8_t(z80ex_get_reg(cpu, regIM));
        s.iff1 = uint8_t(z80ex_get_reg(cpu, regIFF1));
        s.iff2 = uint8_t(z80ex_get_reg(cpu, regIFF2));
        return s;
    }
    void set(const Regs& s) {
        z80ex_set_reg(cpu, regAF, s.af);
        z80ex_set_reg(cpu, regBC, s.bc);
        z80ex_set_reg(cpu, regDE, s.de);
        z80ex_set_reg(cpu, regHL, s.hl);
        z80ex_set_reg(cpu, regAF_, s.af2);
        z80ex_set_reg(cpu, regBC_, s.bc2);
        z80ex_set_reg(cpu, regDE_, s.de2);
        z80ex_set_reg(cpu, regHL_, s.hl2);
        z80ex_set_reg(cpu, regIX, s.ix);
        z80ex_set_reg(cpu, regIY, s.iy);
        z80ex_set_reg(cpu, regSP, s.sp);
        z80ex_set_reg(cpu, regPC, s.pc);
        z80ex_set_reg(cpu, regI, s.i);
        z80ex_set_reg(cpu, regR, s.r);
        z80ex_set_reg(cpu, regR7, s.r & 0x80);
        z80ex_set_reg(cpu, regIM, s.im);
        z80ex_set_reg(cpu, regIFF1, s.iff1);
        z80ex_set_reg(cpu, regIFF2, s.iff2);
    }
};

Regs ours(const Z80Core& z) {
    Regs s{};
    s.af = uint16_t(z.a << 8 | z80_get_f(&z));
    s.bc = uint16_t(z.b << 8 | z.c);
    s.de = uint16_t(z.d << 8 | z.e);
    s.hl = uint16_t(z.h << 8 | z.l);
    s.af2 = uint16_t(z.alt_a << 8 | z.alt_f);
    s.bc2 = uint16_t(z.alt_b << 8 | z.alt_c);
    s.de2 = uint16_t(z.alt_d << 8 | z.alt_e);
    s.hl2 = uint16_t(z.alt_h << 8 | z.alt_l);
    s.ix = z.ix;
    s.iy = z.iy;
    s.sp = z.sp;
    s.pc = z.pc;
    s.i = z.i;
    s.r = z.r;
    s.im = z.im;
    s.iff1 = (z.cpu_bits & kZ80Iff1) ? 1 : 0;
    s.iff2 = (z.cpu_bits & kZ80Iff2) ? 1 : 0;
    return s;
}

void set_ours(Z80Core& z, const Regs& s) {
    z.a = uint8_t(s.af >> 8);
    z80_set_f(&z, uint8_t(s.af));
    z.b = uint8_t(s.bc >> 8); z.c = uint8_t(s.bc);
    z.d = uint8_t(s.de >> 8); z.e = uint8_t(s.de);
    z.h = uint8_t(s.hl >> 8); z.l = uint8_t(s.hl);
    z.alt_a = uint8_t(s.af2 >> 8); z.alt_f = uint8_t(s.af2);
    z.alt_b = uint8_t(s.bc2 >> 8); z.alt_c = uint8_t(s.bc2);
    z.alt_d = uint8_t(s.de2 >> 8); z.alt_e = uint8_t(s.de2);
    z.alt_h = uint8_t(s.hl2 >> 8); z.alt_l = uint8_t(s.hl2);
    z.ix = s.ix;
    z.iy = s.iy;
    z.sp = s.sp;
    z.pc = s.pc;
    z.i = s.i;
    z.r = s.r;
    z.im = s.im;
    z.cpu_bits = uint8_t((s.iff1 ? kZ80Iff1 : 0) | (s.iff2 ? kZ80Iff2 : 0));
    z.ei_pending = 0;
}

class Z80Differential : public ::testing::Test {
protected:
    Z80Core core{};
    zt::FlatBus* bus = new zt::FlatBus;
    Ref* ref = new Ref;
    std::mt19937_64 rng{0x5A4E3200};
    int failures = 0;
    int cases = 0;

    void SetUp() override {
        z80_init(&core);
        bus->attach(&core);
        ref->make();
        for (int a = 0; a < 65536; ++a) poke(uint16_t(a), uint8_t(rng()));
    }
    void TearDown() override {
        delete bus;
        delete ref;
    }

    void poke(uint16_t a, uint8_t v) {
        bus->mem[a] = v;
        ref->mem[a] = v;
    }
    void clear_logs() {
        bus->writes.clear();
        bus->outs.clear();
        ref->writes.clear();
        ref->outs.clear();
    }
    Regs random_regs() {
        Regs s{};
        uint16_t* w[] = {&s.af, &s.bc, &s.de, &s.hl, &s.af2, &s.bc2, &s.de2, &s.hl2, &s.ix, &s.iy, &s.sp, &s.pc};
        for (uint16_t* p : w) *p = uint16_t(rng());
        s.i = uint8_t(rng());
        s.r = uint8_t(rng());
        s.im = uint8_t(rng() % 3);
        // No NMI is ever accepted here, so IFF1 and IFF2 never differ.
        s.iff1 = s.iff2 = uint8_t(rng() & 1);
        return s;
    }
    void set_both(const Regs& s) {
        set_ours(core, s);
        ref->set(s);
    }

    // Compares both cores after one instruction; false (and a failure
    // report) when they differ.
    bool compare(const std::vector<uint8_t>& code, const Regs& before, uint32_t t_ours, int t_ref,
                 bool port_low_only) {
        Regs a = ours(core), b = ref->regs();
        bool halted = core.cpu_bits & kZ80Halted;
        if (halted) b.pc = uint16_t(b.pc + 1);  // see the HALT difference above
        std::string why;
        if (halted != (z80ex_doing_halt(ref->cpu) != 0)) why += " halt state;";
        if (!(a == b)) why += " registers;";
        if (int(t_ours) != t_ref) why += " T-states " + std::to_string(t_ours) + " vs " + std::to_string(t_ref) + ";";
        // The order of the writes to different addresses is not compared: EX
        // (SP),HL writes the high byte first here, as the CPU does, and low
        // first in the other core.
        auto by_address = [](std::vector<zt::MemWrite> w) {
            std::stable_sort(w.begin(), w.end(), [](const zt::MemWrite& x, const zt::MemWrite& y) {
                return x.address < y.address;
            });
            return w;
        };
        if (!(by_address(bus->writes) == by_address(ref->writes))) why += " memory writes;";
        bool outs_same = bus->outs.size() == ref->outs.size();
        for (size_t k = 0; outs_same && k < bus->outs.size(); ++k) {
            uint16_t mask = port_low_only ? 0x00FF : 0xFFFF;
            outs_same = (bus->outs[k].port & mask) == (ref->outs[k].port & mask) &&
                        bus->outs[k].value == ref->outs[k].value;
        }
        if (!outs_same) why += " port writes;";
        if (why.empty()) return true;
        if (++failures <= 12) {
            ADD_FAILURE() << "code " << hex(code) << ":" << why << "\n  before " << describe(before)
                          << "\n  ours   " << describe(a) << "\n  libz80ex " << describe(b);
        }
        return false;
    }

    // WZ shows through BIT 0,(HL): both execute it where they stand.
    void probe_wz(const std::vector<uint8_t>& code) {
        if (core.cpu_bits & kZ80Halted) return;
        poke(core.pc, 0xCB);
        poke(uint16_t(core.pc + 1), 0x46);
        z80_step(&core);
        ref->step();
        uint8_t fa = z80_get_f(&core), fb = uint8_t(ref->regs().af);
        if (fa != fb && ++failures <= 12)
            ADD_FAILURE() << "code " << hex(code) << ": WZ differs (BIT 0,(HL) flags " << int(fa)
                          << " vs " << int(fb) << ")";
    }

    // Executes `code` (followed by random operand bytes) from a random
    // state on both cores.  WZ is first made equal on both by a JP to the
    // code, placed just before it.
    void run_case(const std::vector<uint8_t>& code) {
        ++cases;
        Regs s = random_regs();
        uint16_t pc = s.pc;
        poke(uint16_t(pc - 3), 0xC3);
        poke(uint16_t(pc - 2), uint8_t(pc));
        poke(uint16_t(pc - 1), uint8_t(pc >> 8));
        for (size_t k = 0; k < code.size(); ++k) poke(uint16_t(pc + k), code[k]);
        s.pc = uint16_t(pc - 3);
        set_both(s);
        z80_step(&core);
        ref->step();
        Regs before = ours(core);
        clear_logs();
        uint32_t t0 = core.tstates;
        z80_step(&core);
        uint32_t t_ours = core.tstates - t0;
        int t_ref = ref->step();
        // The opcode after any DD/FD prefixes decides the known differences.
        size_t k = 0;
        while (k + 1 < code.size() && (code[k] == 0xDD || code[k] == 0xFD)) ++k;
        bool port_low_only = code[k] == 0xD3 || code[k] == 0xDB;
        bool in_b_c = code[k] == 0xED && code[k + 1] == 0x40;
        if (compare(code, before, t_ours, t_ref, port_low_only) && !in_b_c) probe_wz(code);
        if (core.cpu_bits & kZ80Halted) {  // leave HALT on both: a fresh reference core
            core.cpu_bits &= uint8_t(~kZ80Halted);
            ref->make();
        }
    }
};

// Every opcode of every table, each from many random states.
TEST_F(Z80Differential, EveryOpcodeFromRandomStates) {
    constexpr int kStates = 120;
    struct Table {
        const char* name;
        std::vector<uint8_t> prefix;
    };
    const Table tables[] = {{"main", {}},        {"CB", {0xCB}},       {"ED", {0xED}},
                            {"DD", {0xDD}},      {"FD", {0xFD}},       {"DD CB", {0xDD, 0xCB}},
                            {"FD CB", {0xFD, 0xCB}}};
    for (const Table& t : tables) {
        for (int op = 0; op < 256; ++op) {
            if (t.prefix.empty() && (op == 0xCB || op == 0xED || op == 0xDD || op == 0xFD)) continue;
            if (t.prefix == std::vector<uint8_t>{0xED} && (op == 0x4E || op == 0x6E)) continue;
            for (int k = 0; k < kStates; ++k) {
                std::vector<uint8_t> code = t.prefix;
                if (t.prefix.size() == 2) code.push_back(uint8_t(rng()));  // displacement
                code.push_back(uint8_t(op));
                for (int n = 0; n < 3; ++n) code.push_back(uint8_t(rng()));  // operands
                run_case(code);
            }
        }
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(cases, (256 * 7 - 4 - 2) * kStates);
}

// Long runs through random memory: whatever the bytes decode to, both cores
// agree after every instruction.  Interrupts (modes 1 and 2) are offered
// every few instructions, except right after an EI took effect.
TEST_F(Z80Differential, RandomStreamsWithInterrupts) {
    uint64_t steps = 0, interrupts = 0, halts = 0;
    for (int stream = 0; stream < 40 && failures == 0; ++stream) {
        // Fresh random memory for each stream (a long LDIR can fill it with one byte).
        for (int a = 0; a < 65536; ++a) poke(uint16_t(a), uint8_t(rng()));
        Regs s = random_regs();
        s.im = uint8_t(1 + (rng() & 1));
        set_both(s);
        core.int_vector_byte = ref->vector_byte;
        bool ei_took_effect = false;
        for (int n = 0; n < 20000 && failures == 0; ++n) {
            bool halted = core.cpu_bits & kZ80Halted;
            if (halted) {
                // Only an interrupt ends a HALT: enable them on both.
                ++halts;
                core.cpu_bits |= kZ80Iff1 | kZ80Iff2;
                z80ex_set_reg(ref->cpu, regIFF1, 1);
                z80ex_set_reg(ref->cpu, regIFF2, 1);
            }
            Regs before = ours(core);
            clear_logs();
            if (core.im != 0 && !ei_took_effect && (halted || n % 7 == 6)) {
                uint32_t t0 = core.tstates;
                core.cpu_bits |= kZ80IntPending;
                bool taken = z80_take_interrupt(&core);
                core.cpu_bits &= uint8_t(~kZ80IntPending);
                int t_ref = z80ex_int(ref->cpu);
                interrupts += taken;
                if (taken != (t_ref != 0)) {
                    ADD_FAILURE() << "interrupt acceptance differs at " << describe(before);
                    ++failures;
                }
                compare({0xFF}, before, core.tstates - t0, t_ref, false);
                continue;
            }
            if (halted) break;  // IM 0 acceptance differs on purpose: end the stream
            // The opcode after any DD/FD prefixes.
            uint16_t at = core.pc;
            while (bus->mem[at] == 0xDD || bus->mem[at] == 0xFD) ++at;
            if (bus->mem[at] == 0xED && (bus->mem[uint16_t(at + 1)] & 0xDF) == 0x4E)
                poke(uint16_t(at + 1), 0x46);  // ED 4E/6E differ on purpose: make it IM 0
            bool low_only = bus->mem[at] == 0xD3 || bus->mem[at] == 0xDB;
            std::vector<uint8_t> code;
            for (int k = 0; k < 4; ++k) code.push_back(bus->mem[uint16_t(core.pc + k)]);
            uint32_t t0 = core.tstates;
            ei_took_effect = z80_step(&core);
            uint32_t t_ours = core.tstates - t0;
            int t_ref = ref->step();
            compare(code, before, t_ours, t_ref, low_only);
            ++steps;
        }
        ref->make();
        core.cpu_bits &= uint8_t(~kZ80Halted);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(std::memcmp(bus->mem, ref->mem, sizeof bus->mem), 0);
    // The streams really ran: many instructions, interrupts and HALTs.
    EXPECT_GT(steps, 200000u);
    EXPECT_GT(interrupts, 2000u);
    EXPECT_GT(halts, 1000u);
}

// Hand-picked programs run to their end on both cores, compared after
// every instruction.
TEST_F(Z80Differential, HandPickedPrograms) {
    struct Program {
        const char* name;
        std::vector<uint8_t> code;  // loaded at $1000, ends at a HALT
    };
    const Program programs[] = {
        // Copy 300 bytes with LDIR, then back with LDDR.
        {"block copies", {0x21, 0x00, 0x40, 0x11, 0x00, 0x50, 0x01, 0x2C, 0x01, 0xED, 0xB0,
                          0x21, 0x2B, 0x51, 0x11, 0x00, 0x61, 0x01, 0x2C, 0x01, 0xED, 0xB8, 0x76}},
        // BCD sum of a 16-byte table with DAA, and the search of a byte with CPIR.
        {"BCD and search", {0x21, 0x00, 0x40, 0x06, 0x10, 0xAF, 0x8E, 0x27, 0x23, 0x10, 0xFB,
                            0x21, 0x00, 0x40, 0x01, 0x00, 0x01, 0x3E, 0x55, 0xED, 0xB1, 0x76}},
        // 8-bit multiply by shifts, with the index registers' halves and
        // DD CB forms on a table at IX.
        {"index registers", {0xDD, 0x21, 0x00, 0x40, 0xFD, 0x21, 0x80, 0x40, 0x06, 0x08,
                             0xDD, 0x7E, 0x05, 0xDD, 0xCB, 0x05, 0x16, 0xFD, 0x77, 0x02,
                             0xDD, 0x24, 0xFD, 0x6C, 0xDD, 0xCB, 0x03, 0xC6, 0xDD, 0x23,
                             0x10, 0xEA, 0x76}},
        // Stack and exchange instructions, 16-bit arithmetic with carries.
        {"stack and 16-bit", {0x31, 0x00, 0x80, 0x21, 0xFF, 0x7F, 0x01, 0x01, 0x00, 0xC5, 0xE5,
                              0xE3, 0xD9, 0x08, 0xED, 0x4A, 0xED, 0x42, 0x29, 0xF5, 0xF1,
                              0xE1, 0xC1, 0xEB, 0xCD, 0x20, 0x10, 0x76, 0x00, 0x00, 0x00,
                              0x00, 0x37, 0x3F, 0xED, 0x6F, 0xED, 0x67, 0xC9}},
        // Block I/O: OTIR and INIR through port C.
        {"block I/O", {0x21, 0x00, 0x40, 0x01, 0x7F, 0x05, 0xED, 0xB3, 0x21, 0x00, 0x48,
                       0x01, 0x11, 0x04, 0xED, 0xB2, 0xED, 0xA3, 0xED, 0xAA, 0x76}},
    };
    for (const Program& p : programs) {
        Regs s = random_regs();
        s.pc = 0x1000;
        s.im = 1;
        s.iff1 = s.iff2 = 0;
        for (size_t k = 0; k < p.code.size(); ++k) poke(uint16_t(0x1000 + k), p.code[k]);
        set_both(s);
        int steps = 0;
        while (!(core.cpu_bits & kZ80Halted) && steps < 100000) {
            Regs before = ours(core);
            clear_logs();
            std::vector<uint8_t> code(bus->mem + core.pc, bus->mem + core.pc + 4);
            uint32_t t0 = core.tstates;
            z80_step(&core);
            uint32_t t_ours = core.tstates - t0;
            int t_ref = ref->step();
            if (!compare(code, before, t_ours, t_ref, false)) break;
            ++steps;
        }
        EXPECT_TRUE(core.cpu_bits & kZ80Halted) << p.name << " did not reach its HALT";
        ref->make();
        core.cpu_bits &= uint8_t(~kZ80Halted);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(std::memcmp(bus->mem, ref->mem, sizeof bus->mem), 0);
}

}  // namespace
