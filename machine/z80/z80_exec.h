// The interpreter's execution engine, shared by the core's own functions
// (through its callbacks) and by the main machine's run loop, which gives it
// the console's bus directly so that memory accesses inline.  Internal to
// machine/z80.
//
// Execution keeps F in its register order in a local byte (the tables and
// the bit tricks below are written for that order) and converts to and from
// the core's one-flag-per-bit field at the edges.  T-states come from three
// opcode tables plus the extras of taken conditionals, repeating block
// instructions and the CB forms.  The refresh register R advances once per
// opcode fetch (M1): once for a plain opcode, twice for CB, ED, DD and FD
// forms (DD CB d op included: d and op are not M1 fetches).
#pragma once

#include <cstdint>

#include "machine/z80/z80_core.h"

namespace z80_exec {

// F register bits.
inline constexpr uint8_t FC = 0x01, FN = 0x02, FPV = 0x04, FX = 0x08, FH = 0x10,
                         FY = 0x20, FZ = 0x40, FS = 0x80;
inline constexpr uint8_t FXY = FX | FY;

struct FlagTables {
    uint8_t sz[256];      // S, Z, Y and X of an 8-bit result
    uint8_t szp[256];     // the same plus parity in P/V
    uint8_t to_f[256];    // core flags field -> F byte
    uint8_t from_f[256];  // F byte -> core flags field
};

constexpr FlagTables make_flag_tables() {
    FlagTables t{};
    for (int v = 0; v < 256; ++v) {
        uint8_t sz = uint8_t((v & (FS | FXY)) | (v == 0 ? FZ : 0));
        int ones = 0;
        for (int b = 0; b < 8; ++b) ones += (v >> b) & 1;
        t.sz[v] = sz;
        t.szp[v] = uint8_t(sz | ((ones & 1) ? 0 : FPV));
        // The flags field holds F's bit 7-k in its bit k: a bit reversal.
        uint8_t rev = 0;
        for (int b = 0; b < 8; ++b)
            if (v & (1 << b)) rev = uint8_t(rev | (0x80 >> b));
        t.to_f[v] = rev;
        t.from_f[v] = rev;
    }
    return t;
}

inline constexpr FlagTables kFlags = make_flag_tables();

// The registers addressed by the 3-bit field of an opcode (6 is (HL)).
inline constexpr uint8_t Z80Core::* kReg8[8] = {&Z80Core::b, &Z80Core::c, &Z80Core::d,
                                                &Z80Core::e, &Z80Core::h, &Z80Core::l,
                                                nullptr,     &Z80Core::a};

// Condition codes NZ Z NC C PO PE P M: the flag each one tests.
inline constexpr uint8_t kCondFlag[8] = {FZ, FZ, FC, FC, FPV, FPV, FS, FS};

// The ED opcodes that are not instructions of this CPU: they report
// themselves once each and otherwise do nothing.
constexpr bool ed_unknown(int op) {
    return op < 0x40 || op == 0x4E || op == 0x6E || op == 0x77 || op == 0x7F ||
           (op >= 0x80 && op < 0xA0) || (op >= 0xA4 && op <= 0xA7) ||
           (op >= 0xAC && op <= 0xAF) || (op >= 0xB4 && op <= 0xB7) || op >= 0xBC;
}

// Prints the report of an unknown ED opcode, once per opcode.
void report_unknown_ed(uint8_t op);

// The bus through the core's own callbacks.  What they do on a read is
// not known here (kPlainRam: reads of RAM below $4000 have no effect).
struct CallbackBus {
    static constexpr bool kPlainRam = false;
    static uint8_t read(Z80Core* z, uint16_t a) { return z->mem_read(z->bus_context, a); }
    static void write(Z80Core* z, uint16_t a, uint8_t v) { z->mem_write(z->bus_context, a, v); }
    static uint8_t in(Z80Core* z, uint8_t port) { return z->io_read(z, port); }
    static void out(Z80Core* z, uint8_t port, uint8_t v) { z->io_write(z, port, v); }
};

// One Z80Core executing through the bus `Bus` (its read, write, in and out).
// F is held in register order in `f` while the object works; the owner
// loads it from the core's flags field and stores it back.
template <class Bus>
struct Cpu {
    Z80Core* z;
    uint8_t f;
    // Set by an instruction that leaves the core as it found it but for
    // the time (a JR to itself, HALT and the halted core's NOPs): the owner
    // may look whether the core now idles.
    bool spun = false;
    // Opcode fetches (M1) not yet counted into R: R is brought up to date
    // (sync_r) where it is read or replaced, and by the owner at the end.
    uint32_t m1 = 0;

    // --- bus -------------------------------------------------------------
    uint8_t rd(uint16_t a) { return Bus::read(z, a); }
    void wr(uint16_t a, uint8_t v) { Bus::write(z, a, v); }
    uint8_t imm() { return rd(z->pc++); }
    uint16_t imm16() {
        uint8_t lo = imm();
        uint8_t hi = imm();
        return uint16_t(lo | hi << 8);
    }
    uint16_t rd16(uint16_t a) {
        uint8_t lo = rd(a);
        uint8_t hi = rd(uint16_t(a + 1));
        return uint16_t(lo | hi << 8);
    }
    void wr16(uint16_t a, uint16_t v) {
        wr(a, uint8_t(v));
        wr(uint16_t(a + 1), uint8_t(v >> 8));
    }
    // PUSH writes the high byte first, at SP - 1.
    void push(uint16_t v) {
        wr(--z->sp, uint8_t(v >> 8));
        wr(--z->sp, uint8_t(v));
    }
    uint16_t pop() {
        uint8_t lo = rd(z->sp++);
        uint8_t hi = rd(z->sp++);
        return uint16_t(lo | hi << 8);
    }
    uint8_t in(uint8_t port) { return Bus::in(z, port); }
    void out(uint8_t port, uint8_t v) { Bus::out(z, port, v); }
    void refresh() { ++m1; }
    // R's low seven bits count the fetches; bit 7 stays.
    void sync_r() {
        z->r = uint8_t((z->r & 0x80) | ((z->r + m1) & 0x7F));
        m1 = 0;
    }

    // --- register pairs -----------------------------------------------------
    uint16_t bc() const { return uint16_t(z->b << 8 | z->c); }
    uint16_t de() const { return uint16_t(z->d << 8 | z->e); }
    uint16_t hl() const { return uint16_t(z->h << 8 | z->l); }
    void set_bc(uint16_t v) { z->b = uint8_t(v >> 8); z->c = uint8_t(v); }
    void set_de(uint16_t v) { z->d = uint8_t(v >> 8); z->e = uint8_t(v); }
    void set_hl(uint16_t v) { z->h = uint8_t(v >> 8); z->l = uint8_t(v); }
    // The pair of a 2-bit field (BC DE HL SP), with HL replaced by `hl_or_xy`.
    uint16_t pair_sp(int p, uint16_t hl_or_xy) const {
        switch (p) {
            case 0: return bc();
            case 1: return de();
            case 2: return hl_or_xy;
            default: return z->sp;
        }
    }
    bool cond(int cc) const { return ((f & kCondFlag[cc]) != 0) == ((cc & 1) != 0); }

    // --- 8-bit arithmetic and logic ---------------------------------------
    void add8(uint8_t v, int carry) {
        unsigned a = z->a, r = a + v + unsigned(carry);
        f = uint8_t(kFlags.sz[r & 0xFF] | ((r >> 8) & FC) | ((a ^ v ^ r) & FH) |
                    ((((a ^ ~unsigned(v)) & (a ^ r)) >> 5) & FPV));
        z->a = uint8_t(r);
    }
    // Subtraction flags; the result is returned, A is left alone.
    uint8_t sub_flags(uint8_t v, int carry) {
        unsigned a = z->a, r = a - v - unsigned(carry);
        f = uint8_t(kFlags.sz[r & 0xFF] | ((r >> 8) & FC) | FN | ((a ^ v ^ r) & FH) |
                    ((((a ^ v) & (a ^ r)) >> 5) & FPV));
        return uint8_t(r);
    }
    [[gnu::always_inline]] void alu(int op, uint8_t v) {
        switch (op) {
            case 0: add8(v, 0); break;
            case 1: add8(v, f & FC); break;
            case 2: z->a = sub_flags(v, 0); break;
            case 3: z->a = sub_flags(v, f & FC); break;
            case 4: z->a &= v; f = uint8_t(kFlags.szp[z->a] | FH); break;
            case 5: z->a ^= v; f = kFlags.szp[z->a]; break;
            case 6: z->a |= v; f = kFlags.szp[z->a]; break;
            default:  // CP: X and Y come from the operand, not the result
                sub_flags(v, 0);
                f = uint8_t((f & ~FXY) | (v & FXY));
                break;
        }
    }
    uint8_t inc8(uint8_t v) {
        uint8_t r = uint8_t(v + 1);
        f = uint8_t((f & FC) | kFlags.sz[r] | ((r & 0x0F) == 0 ? FH : 0) | (r == 0x80 ? FPV : 0));
        return r;
    }
    uint8_t dec8(uint8_t v) {
        uint8_t r = uint8_t(v - 1);
        f = uint8_t((f & FC) | FN | kFlags.sz[r] | ((r & 0x0F) == 0x0F ? FH : 0) |
                    (r == 0x7F ? FPV : 0));
        return r;
    }

    // --- 16-bit arithmetic -------------------------------------------------
    uint16_t add16(uint16_t d, uint16_t v) {
        unsigned r = unsigned(d) + v;
        z->wz = uint16_t(d + 1);
        f = uint8_t((f & (FS | FZ | FPV)) | ((r >> 16) & FC) | (((d ^ v ^ r) >> 8) & FH) |
                    ((r >> 8) & FXY));
        return uint16_t(r);
    }
    void adc16(uint16_t v) {
        unsigned hl = this->hl(), r = hl + v + (f & FC);
        z->wz = uint16_t(hl + 1);
        f = uint8_t(((r >> 8) & (FS | FXY)) | ((r & 0xFFFF) ? 0 : FZ) | ((r >> 16) & FC) |
                    (((hl ^ v ^ r) >> 8) & FH) | ((((hl ^ ~unsigned(v)) & (hl ^ r)) >> 13) & FPV));
        set_hl(uint16_t(r));
    }
    void sbc16(uint16_t v) {
        unsigned hl = this->hl(), r = hl - v - (f & FC);
        z->wz = uint16_t(hl + 1);
        f = uint8_t(((r >> 8) & (FS | FXY)) | ((r & 0xFFFF) ? 0 : FZ) | ((r >> 16) & FC) | FN |
                    (((hl ^ v ^ r) >> 8) & FH) | ((((hl ^ v) & (hl ^ r)) >> 13) & FPV));
        set_hl(uint16_t(r));
    }

    // --- rotates, shifts and bits (CB) --------------------------------------
    uint8_t rot(int op, uint8_t v) {
        uint8_t r, c;
        switch (op) {
            case 0: r = uint8_t(v << 1 | v >> 7); c = v >> 7; break;           // RLC
            case 1: r = uint8_t(v >> 1 | v << 7); c = v & 1; break;            // RRC
            case 2: r = uint8_t(v << 1 | (f & FC)); c = v >> 7; break;         // RL
            case 3: r = uint8_t(v >> 1 | (f & FC) << 7); c = v & 1; break;     // RR
            case 4: r = uint8_t(v << 1); c = v >> 7; break;                    // SLA
            case 5: r = uint8_t(v >> 1 | (v & 0x80)); c = v & 1; break;        // SRA
            case 6: r = uint8_t(v << 1 | 1); c = v >> 7; break;                // SLL
            default: r = uint8_t(v >> 1); c = v & 1; break;                    // SRL
        }
        f = uint8_t(kFlags.szp[r] | c);
        return r;
    }
    // BIT n: X and Y come from `xy_source` (the operand, or WZ's high byte
    // for the memory forms).
    void bit(int n, uint8_t v, uint8_t xy_source) {
        uint8_t m = uint8_t(v & (1 << n));
        f = uint8_t((f & FC) | FH | (m ? (m & FS) : (FZ | FPV)) | (xy_source & FXY));
    }

    // --- accumulator group --------------------------------------------------
    void daa() {
        uint8_t a = z->a, diff = 0, c = f & FC, lo = a & 0x0F;
        if ((f & FH) || lo > 9) diff |= 0x06;
        if (c || a > 0x99) { diff |= 0x60; c = FC; }
        uint8_t h;
        if (f & FN) {
            h = ((f & FH) && lo < 6) ? FH : 0;
            z->a = uint8_t(a - diff);
        } else {
            h = lo > 9 ? FH : 0;
            z->a = uint8_t(a + diff);
        }
        f = uint8_t(kFlags.szp[z->a] | (f & FN) | h | c);
    }

    // --- control flow -------------------------------------------------------
    // JR cc and DJNZ: the table holds the not-taken count, a jump adds 5.
    void jr_if(bool taken) {
        int8_t e = int8_t(imm());
        if (taken) {
            z->pc = uint16_t(z->pc + e);
            z->wz = z->pc;
            z->tstates += 5;
        }
    }
    void call_if(bool taken) {
        uint16_t nn = imm16();
        z->wz = nn;
        if (taken) {
            push(z->pc);
            z->pc = nn;
            z->tstates += 7;
        }
    }
    void rst(uint16_t p) {
        push(z->pc);
        z->pc = p;
        z->wz = p;
    }
    void ret() {
        z->pc = pop();
        z->wz = z->pc;
    }

    // --- block transfers ----------------------------------------------------
    // LDI/LDD; dir is +1 or -1.  Y is bit 1 and X bit 3 of (value + A).
    void ldx(int dir) {
        uint8_t v = rd(hl());
        wr(de(), v);
        set_hl(uint16_t(hl() + dir));
        set_de(uint16_t(de() + dir));
        set_bc(uint16_t(bc() - 1));
        uint8_t n = uint8_t(v + z->a);
        f = uint8_t((f & (FS | FZ | FC)) | (bc() ? FPV : 0) | (n & FX) | ((n << 4) & FY));
    }
    // CPI/CPD; true when the compared byte equalled A.
    bool cpx(int dir) {
        uint8_t v = rd(hl());
        uint8_t r = uint8_t(z->a - v);
        uint8_t h = (z->a ^ v ^ r) & FH;
        set_hl(uint16_t(hl() + dir));
        set_bc(uint16_t(bc() - 1));
        z->wz = uint16_t(z->wz + dir);
        uint8_t n = uint8_t(r - (h ? 1 : 0));
        f = uint8_t((f & FC) | FN | (kFlags.sz[r] & (FS | FZ)) | h | (bc() ? FPV : 0) | (n & FX) |
                    ((n << 4) & FY));
        return r == 0;
    }
    // Flags of the I/O block instructions: from the new B, the byte moved
    // and k, the sum that decides H, C and the parity term.
    void io_block_flags(uint8_t v, unsigned k) {
        f = uint8_t(kFlags.sz[z->b] | ((v >> 6) & FN) | (k > 255 ? (FH | FC) : 0) |
                    (kFlags.szp[(k & 7) ^ z->b] & FPV));
    }
    void inx(int dir) {
        uint8_t v = in(z->c);  // B is on the high address lines before it counts down
        z->wz = uint16_t(bc() + dir);
        z->b = uint8_t(z->b - 1);
        wr(hl(), v);
        set_hl(uint16_t(hl() + dir));
        io_block_flags(v, unsigned(v) + uint8_t(z->c + dir));
    }
    void outx(int dir) {
        uint8_t v = rd(hl());
        z->b = uint8_t(z->b - 1);
        z->wz = uint16_t(bc() + dir);
        out(z->c, v);
        set_hl(uint16_t(hl() + dir));
        io_block_flags(v, unsigned(v) + z->l);
    }
    // A repeating block instruction that goes on steps back onto itself.
    // LDIR, LDDR, CPIR and CPDR then leave WZ at its address + 1; the I/O
    // repeats keep the WZ of their single form.
    void repeat(bool wz_to_pc) {
        z->pc = uint16_t(z->pc - 2);
        if (wz_to_pc) z->wz = uint16_t(z->pc + 1);
        z->tstates += 5;
    }

    // --- the index registers' halves ---------------------------------------
    uint8_t get_r(int i, uint16_t xy) const {
        if (i == 4) return uint8_t(xy >> 8);
        if (i == 5) return uint8_t(xy);
        return z->*kReg8[i];
    }
    void set_r(int i, uint16_t& xy, uint8_t v) {
        if (i == 4) xy = uint16_t((xy & 0x00FF) | v << 8);
        else if (i == 5) xy = uint16_t((xy & 0xFF00) | v);
        else z->*kReg8[i] = v;
    }
    uint16_t disp(uint16_t xy) {
        uint16_t a = uint16_t(xy + int8_t(imm()));
        z->wz = a;
        return a;
    }

    // z80_step, z80_take_interrupt and z80_next_cycles.
    bool step();
    bool take_interrupt();
    uint32_t next_cycles();
    // The same for a core that is not halted and whose next opcode `op`
    // (at PC) has been read already: its T-states, and its step.
    [[gnu::always_inline]] inline uint32_t cycles_of(uint8_t op, uint16_t pc);
    uint32_t prefixed_cycles(uint8_t op, uint16_t pc);
    [[gnu::always_inline]] inline bool step_opcode(uint8_t op);

    [[gnu::always_inline]] inline void run(uint8_t op);
    [[gnu::noinline]] void run_indexed(uint8_t op);
    [[gnu::always_inline]] inline void exec_main(uint8_t op);
    bool exec_xy(uint16_t& xy, uint8_t op);
    void exec_xycb(uint16_t xy);
    void exec_cb();
    void exec_ed();
};

// Executes an opcode that was just fetched (or offered at acceptance, or
// the NOP of a halted core), with its prefixes.
template <class Bus>
void Cpu<Bus>::run(uint8_t op) {
    z->tstates += z80_cycles_main[op];
    refresh();
    if ((op | 0x20) == 0xFD) [[unlikely]]  // DD or FD
        run_indexed(op);
    else
        exec_main(op);
}

// DD and FD: the next opcode uses IX or IY in place of HL, H and L.  One
// that uses none of them runs as if unprefixed, adding its own count; a
// further prefix replaces this one.
template <class Bus>
void Cpu<Bus>::run_indexed(uint8_t op) {
    while (op == 0xDD || op == 0xFD) {
        uint16_t& xy = op == 0xDD ? z->ix : z->iy;
        op = imm();
        refresh();
        z->tstates += z80_cycles_xy[op];
        if (exec_xy(xy, op)) return;
        z->tstates += z80_cycles_main[op];
    }
    exec_main(op);
}

template <class Bus>
void Cpu<Bus>::exec_main(uint8_t op) {
    switch (op) {
        // LD r,r' and the ALU on r (HALT, $76, sits in their midst).
        case 0x40 ... 0x75:
        case 0x77 ... 0xBF: {
            int src = op & 7;
            uint8_t v = src == 6 ? rd(hl()) : z->*kReg8[src];
            if (op >= 0x80) {
                alu((op >> 3) & 7, v);
            } else {
                int dst = (op >> 3) & 7;
                if (dst == 6) wr(hl(), v);
                else z->*kReg8[dst] = v;
            }
            break;
        }
        case 0x00: break;
        case 0x01: set_bc(imm16()); break;
        case 0x11: set_de(imm16()); break;
        case 0x21: set_hl(imm16()); break;
        case 0x31: z->sp = imm16(); break;
        case 0x02: wr(bc(), z->a); z->wz = uint16_t(z->a << 8 | ((bc() + 1) & 0xFF)); break;
        case 0x12: wr(de(), z->a); z->wz = uint16_t(z->a << 8 | ((de() + 1) & 0xFF)); break;
        case 0x0A: z->a = rd(bc()); z->wz = uint16_t(bc() + 1); break;
        case 0x1A: z->a = rd(de()); z->wz = uint16_t(de() + 1); break;
        case 0x22: { uint16_t nn = imm16(); wr16(nn, hl()); z->wz = uint16_t(nn + 1); break; }
        case 0x2A: { uint16_t nn = imm16(); set_hl(rd16(nn)); z->wz = uint16_t(nn + 1); break; }
        case 0x32: {
            uint16_t nn = imm16();
            wr(nn, z->a);
            z->wz = uint16_t(z->a << 8 | ((nn + 1) & 0xFF));
            break;
        }
        case 0x3A: { uint16_t nn = imm16(); z->a = rd(nn); z->wz = uint16_t(nn + 1); break; }
        case 0x03: set_bc(uint16_t(bc() + 1)); break;
        case 0x13: set_de(uint16_t(de() + 1)); break;
        case 0x23: set_hl(uint16_t(hl() + 1)); break;
        case 0x33: ++z->sp; break;
        case 0x0B: set_bc(uint16_t(bc() - 1)); break;
        case 0x1B: set_de(uint16_t(de() - 1)); break;
        case 0x2B: set_hl(uint16_t(hl() - 1)); break;
        case 0x3B: --z->sp; break;
        case 0x04: case 0x0C: case 0x14: case 0x1C: case 0x24: case 0x2C: case 0x3C: {
            uint8_t& r = z->*kReg8[(op >> 3) & 7];
            r = inc8(r);
            break;
        }
        case 0x05: case 0x0D: case 0x15: case 0x1D: case 0x25: case 0x2D: case 0x3D: {
            uint8_t& r = z->*kReg8[(op >> 3) & 7];
            r = dec8(r);
            break;
        }
        case 0x34: { uint16_t a = hl(); wr(a, inc8(rd(a))); break; }
        case 0x35: { uint16_t a = hl(); wr(a, dec8(rd(a))); break; }
        case 0x06: case 0x0E: case 0x16: case 0x1E: case 0x26: case 0x2E: case 0x3E:
            z->*kReg8[(op >> 3) & 7] = imm();
            break;
        case 0x36: { uint8_t n = imm(); wr(hl(), n); break; }
        case 0x07: {
            uint8_t a = uint8_t(z->a << 1 | z->a >> 7);
            z->a = a;
            f = uint8_t((f & (FS | FZ | FPV)) | (a & FXY) | (a & FC));
            break;
        }
        case 0x0F: {
            uint8_t c = z->a & 1;
            uint8_t a = uint8_t(z->a >> 1 | z->a << 7);
            z->a = a;
            f = uint8_t((f & (FS | FZ | FPV)) | (a & FXY) | c);
            break;
        }
        case 0x17: {
            uint8_t c = z->a >> 7;
            uint8_t a = uint8_t(z->a << 1 | (f & FC));
            z->a = a;
            f = uint8_t((f & (FS | FZ | FPV)) | (a & FXY) | c);
            break;
        }
        case 0x1F: {
            uint8_t c = z->a & 1;
            uint8_t a = uint8_t(z->a >> 1 | (f & FC) << 7);
            z->a = a;
            f = uint8_t((f & (FS | FZ | FPV)) | (a & FXY) | c);
            break;
        }
        case 0x08: {
            uint8_t t = z->a; z->a = z->alt_a; z->alt_a = t;
            t = f; f = z->alt_f; z->alt_f = t;
            break;
        }
        case 0x09: set_hl(add16(hl(), bc())); break;
        case 0x19: set_hl(add16(hl(), de())); break;
        case 0x29: set_hl(add16(hl(), hl())); break;
        case 0x39: set_hl(add16(hl(), z->sp)); break;
        case 0x10: z->b = uint8_t(z->b - 1); jr_if(z->b != 0); break;
        case 0x18: {
            int8_t e = int8_t(imm());
            z->pc = uint16_t(z->pc + e);
            z->wz = z->pc;
            spun = e == -2;
            break;
        }
        case 0x20: jr_if(!(f & FZ)); break;
        case 0x28: jr_if(f & FZ); break;
        case 0x30: jr_if(!(f & FC)); break;
        case 0x38: jr_if(f & FC); break;
        case 0x27: daa(); break;
        case 0x2F:
            z->a = uint8_t(~z->a);
            f = uint8_t((f & (FS | FZ | FPV | FC)) | FH | FN | (z->a & FXY));
            break;
        case 0x37: f = uint8_t((f & (FS | FZ | FPV)) | FC | (z->a & FXY)); break;
        case 0x3F:
            f = uint8_t(((f & (FS | FZ | FPV)) | ((f & FC) << 4) | (z->a & FXY) | (f & FC)) ^ FC);
            break;
        case 0x76:
            z->cpu_bits |= kZ80Halted;
            spun = true;
            break;
        case 0xC0: case 0xC8: case 0xD0: case 0xD8: case 0xE0: case 0xE8: case 0xF0: case 0xF8:
            if (cond((op >> 3) & 7)) {
                ret();
                z->tstates += 6;
            }
            break;
        case 0xC9: ret(); break;
        case 0xC1: set_bc(pop()); break;
        case 0xD1: set_de(pop()); break;
        case 0xE1: set_hl(pop()); break;
        case 0xF1: { uint16_t v = pop(); z->a = uint8_t(v >> 8); f = uint8_t(v); break; }
        case 0xC5: push(bc()); break;
        case 0xD5: push(de()); break;
        case 0xE5: push(hl()); break;
        case 0xF5: push(uint16_t(z->a << 8 | f)); break;
        case 0xC2: case 0xCA: case 0xD2: case 0xDA: case 0xE2: case 0xEA: case 0xF2: case 0xFA: {
            uint16_t nn = imm16();
            z->wz = nn;
            if (cond((op >> 3) & 7)) z->pc = nn;
            break;
        }
        case 0xC3: z->pc = imm16(); z->wz = z->pc; break;
        case 0xC4: case 0xCC: case 0xD4: case 0xDC: case 0xE4: case 0xEC: case 0xF4: case 0xFC:
            call_if(cond((op >> 3) & 7));
            break;
        case 0xCD: {
            uint16_t nn = imm16();
            z->wz = nn;
            push(z->pc);
            z->pc = nn;
            break;
        }
        case 0xC6: case 0xCE: case 0xD6: case 0xDE: case 0xE6: case 0xEE: case 0xF6: case 0xFE:
            alu((op >> 3) & 7, imm());
            break;
        case 0xC7: case 0xCF: case 0xD7: case 0xDF: case 0xE7: case 0xEF: case 0xF7: case 0xFF:
            rst(op & 0x38);
            break;
        case 0xCB: exec_cb(); break;
        case 0xED: exec_ed(); break;
        case 0xD3: {
            uint8_t n = imm();
            out(n, z->a);
            z->wz = uint16_t(z->a << 8 | ((n + 1) & 0xFF));
            break;
        }
        case 0xDB: {
            uint8_t n = imm();
            z->wz = uint16_t((z->a << 8) + n + 1);
            z->a = in(n);
            break;
        }
        case 0xD9: {
            uint8_t t;
            t = z->b; z->b = z->alt_b; z->alt_b = t;
            t = z->c; z->c = z->alt_c; z->alt_c = t;
            t = z->d; z->d = z->alt_d; z->alt_d = t;
            t = z->e; z->e = z->alt_e; z->alt_e = t;
            t = z->h; z->h = z->alt_h; z->alt_h = t;
            t = z->l; z->l = z->alt_l; z->alt_l = t;
            break;
        }
        case 0xE3: {
            uint16_t v = rd16(z->sp);
            uint16_t hl = this->hl();
            wr(uint16_t(z->sp + 1), uint8_t(hl >> 8));
            wr(z->sp, uint8_t(hl));
            set_hl(v);
            z->wz = v;
            break;
        }
        case 0xE9: z->pc = hl(); break;
        case 0xEB: {
            uint8_t t;
            t = z->d; z->d = z->h; z->h = t;
            t = z->e; z->e = z->l; z->l = t;
            break;
        }
        case 0xF9: z->sp = hl(); break;
        case 0xF3: z->cpu_bits &= uint8_t(~(kZ80Iff1 | kZ80Iff2)); break;
        case 0xFB: z->ei_pending = 1; break;
        default: break;  // DD and FD never arrive here
    }
}

// An opcode after DD or FD.  False when it uses none of HL, H, L and (HL):
// the caller then runs it as an unprefixed opcode.
template <class Bus>
bool Cpu<Bus>::exec_xy(uint16_t& xy, uint8_t op) {
    if (op >= 0x40 && op < 0xC0 && op != 0x76) {
        int src = op & 7;
        if (op >= 0x80) {
            if (src < 4 || src == 7) return false;
            uint8_t v = src == 6 ? rd(disp(xy)) : get_r(src, xy);
            alu((op >> 3) & 7, v);
            return true;
        }
        int dst = (op >> 3) & 7;
        bool dst_hl = dst >= 4 && dst <= 6, src_hl = src >= 4 && src <= 6;
        if (!dst_hl && !src_hl) return false;
        if (src == 6) {  // LD r,(IX+d): the plain register, not a half of IX
            uint8_t v = rd(disp(xy));
            z->*kReg8[dst] = v;
        } else if (dst == 6) {  // LD (IX+d),r
            uint16_t a = disp(xy);
            wr(a, z->*kReg8[src]);
        } else {
            set_r(dst, xy, get_r(src, xy));
        }
        return true;
    }
    switch (op) {
        case 0x09: xy = add16(xy, bc()); return true;
        case 0x19: xy = add16(xy, de()); return true;
        case 0x29: xy = add16(xy, xy); return true;
        case 0x39: xy = add16(xy, z->sp); return true;
        case 0x21: xy = imm16(); return true;
        case 0x22: { uint16_t nn = imm16(); wr16(nn, xy); z->wz = uint16_t(nn + 1); return true; }
        case 0x2A: { uint16_t nn = imm16(); xy = rd16(nn); z->wz = uint16_t(nn + 1); return true; }
        case 0x23: ++xy; return true;
        case 0x2B: --xy; return true;
        case 0x24: set_r(4, xy, inc8(get_r(4, xy))); return true;
        case 0x25: set_r(4, xy, dec8(get_r(4, xy))); return true;
        case 0x26: set_r(4, xy, imm()); return true;
        case 0x2C: set_r(5, xy, inc8(get_r(5, xy))); return true;
        case 0x2D: set_r(5, xy, dec8(get_r(5, xy))); return true;
        case 0x2E: set_r(5, xy, imm()); return true;
        case 0x34: { uint16_t a = disp(xy); wr(a, inc8(rd(a))); return true; }
        case 0x35: { uint16_t a = disp(xy); wr(a, dec8(rd(a))); return true; }
        case 0x36: { uint16_t a = disp(xy); uint8_t n = imm(); wr(a, n); return true; }
        case 0xE1: xy = pop(); return true;
        case 0xE5: push(xy); return true;
        case 0xE3: {
            uint16_t v = rd16(z->sp);
            wr(uint16_t(z->sp + 1), uint8_t(xy >> 8));
            wr(z->sp, uint8_t(xy));
            xy = v;
            z->wz = v;
            return true;
        }
        case 0xE9: z->pc = xy; return true;
        case 0xF9: z->sp = xy; return true;
        case 0xCB: exec_xycb(xy); return true;
        default: return false;
    }
}

// DD CB d op / FD CB d op: the operand is the byte at IX+d or IY+d.  The
// rotates, shifts, RES and SET also copy their result into the register
// that the opcode's low three bits name (unless that is 6).
template <class Bus>
void Cpu<Bus>::exec_xycb(uint16_t xy) {
    uint16_t a = disp(xy);
    uint8_t op = imm();
    int x = op >> 6, y = (op >> 3) & 7, reg = op & 7;
    uint8_t v = rd(a);
    if (x == 1) {
        z->tstates += 20;
        bit(y, v, uint8_t(a >> 8));
        return;
    }
    z->tstates += 23;
    uint8_t r;
    if (x == 0) r = rot(y, v);
    else if (x == 2) r = uint8_t(v & ~(1 << y));
    else r = uint8_t(v | (1 << y));
    wr(a, r);
    if (reg != 6) z->*kReg8[reg] = r;
}

template <class Bus>
void Cpu<Bus>::exec_cb() {
    uint8_t op = imm();
    refresh();
    z->tstates += 8;
    int x = op >> 6, y = (op >> 3) & 7, reg = op & 7;
    if (reg == 6) {
        uint16_t a = hl();
        uint8_t v = rd(a);
        if (x == 1) {
            z->tstates += 4;
            bit(y, v, uint8_t(z->wz >> 8));
            return;
        }
        z->tstates += 7;
        uint8_t r = x == 0 ? rot(y, v) : x == 2 ? uint8_t(v & ~(1 << y)) : uint8_t(v | (1 << y));
        wr(a, r);
        return;
    }
    uint8_t& rr = z->*kReg8[reg];
    if (x == 0) rr = rot(y, rr);
    else if (x == 1) bit(y, rr, rr);
    else if (x == 2) rr = uint8_t(rr & ~(1 << y));
    else rr = uint8_t(rr | (1 << y));
}

template <class Bus>
void Cpu<Bus>::exec_ed() {
    uint8_t op = imm();
    refresh();
    z->tstates += z80_cycles_ed[op];
    if (ed_unknown(op)) {
        report_unknown_ed(op);
        return;
    }
    if (op < 0x80) {
        int y = (op >> 3) & 7, p = (op >> 4) & 3;
        switch (op & 7) {
            case 0: {  // IN r,(C); ED 70 sets the flags only
                uint8_t v = in(z->c);
                z->wz = uint16_t(bc() + 1);
                f = uint8_t((f & FC) | kFlags.szp[v]);
                if (y != 6) z->*kReg8[y] = v;
                return;
            }
            case 1:  // OUT (C),r; ED 71 writes 0
                out(z->c, y == 6 ? 0 : z->*kReg8[y]);
                z->wz = uint16_t(bc() + 1);
                return;
            case 2:
                if (op & 8) adc16(pair_sp(p, hl()));
                else sbc16(pair_sp(p, hl()));
                return;
            case 3: {
                uint16_t nn = imm16();
                if (op & 8) {
                    uint16_t v = rd16(nn);
                    switch (p) {
                        case 0: set_bc(v); break;
                        case 1: set_de(v); break;
                        case 2: set_hl(v); break;
                        default: z->sp = v; break;
                    }
                } else {
                    wr16(nn, pair_sp(p, hl()));
                }
                z->wz = uint16_t(nn + 1);
                return;
            }
            case 4: {  // NEG and its copies
                uint8_t v = z->a;
                z->a = 0;
                z->a = sub_flags(v, 0);
                return;
            }
            case 5:  // RETN and its copies take IFF2 back into IFF1; RETI only returns
                if (op != 0x4D) {
                    if (z->cpu_bits & kZ80Iff2) z->cpu_bits |= kZ80Iff1;
                    else z->cpu_bits &= uint8_t(~kZ80Iff1);
                }
                ret();
                return;
            case 6:  // IM 0 (46, 66), IM 1 (56, 76), IM 2 (5E, 7E)
                z->im = (op & 0x18) == 0x10 ? 1 : (op & 0x18) == 0x18 ? 2 : 0;
                return;
            default:
                switch (op) {
                    case 0x47: z->i = z->a; return;
                    case 0x4F:
                        m1 = 0;
                        z->r = z->a;
                        return;
                    case 0x57:
                    case 0x5F:
                        sync_r();
                        z->a = op == 0x57 ? z->i : z->r;
                        f = uint8_t((f & FC) | kFlags.sz[z->a] |
                                    ((z->cpu_bits & kZ80Iff2) ? FPV : 0));
                        return;
                    case 0x67: {  // RRD
                        uint16_t a = hl();
                        uint8_t v = rd(a);
                        wr(a, uint8_t(z->a << 4 | v >> 4));
                        z->a = uint8_t((z->a & 0xF0) | (v & 0x0F));
                        z->wz = uint16_t(a + 1);
                        f = uint8_t((f & FC) | kFlags.szp[z->a]);
                        return;
                    }
                    default: {  // 6F RLD
                        uint16_t a = hl();
                        uint8_t v = rd(a);
                        wr(a, uint8_t(v << 4 | (z->a & 0x0F)));
                        z->a = uint8_t((z->a & 0xF0) | (v >> 4));
                        z->wz = uint16_t(a + 1);
                        f = uint8_t((f & FC) | kFlags.szp[z->a]);
                        return;
                    }
                }
        }
    }
    // Block instructions A0-A3, A8-AB, B0-B3, B8-BB.
    int dir = (op & 8) ? -1 : 1;
    bool repeats = op >= 0xB0;
    switch (op & 3) {
        case 0:
            ldx(dir);
            if (repeats && bc() != 0) repeat(true);
            return;
        case 1: {
            bool found = cpx(dir);
            if (repeats && bc() != 0 && !found) repeat(true);
            return;
        }
        case 2:
            inx(dir);
            if (repeats && z->b != 0) repeat(false);
            return;
        default:
            outx(dir);
            if (repeats && z->b != 0) repeat(false);
            return;
    }
}

template <class Bus>
bool Cpu<Bus>::step() {
    if (z->cpu_bits & kZ80Halted) {
        run(0x00);  // a halted core repeats NOPs without fetching
        spun = true;
    } else {
        run(imm());
    }
    if (z->ei_pending) {
        z->ei_pending = 0;
        z->cpu_bits |= kZ80Iff1 | kZ80Iff2;
        return true;
    }
    return false;
}

template <class Bus>
bool Cpu<Bus>::step_opcode(uint8_t op) {
    ++z->pc;
    run(op);
    if (z->ei_pending) {
        z->ei_pending = 0;
        z->cpu_bits |= kZ80Iff1 | kZ80Iff2;
        return true;
    }
    return false;
}

template <class Bus>
bool Cpu<Bus>::take_interrupt() {
    if ((z->cpu_bits & (kZ80IntPending | kZ80Iff1)) != (kZ80IntPending | kZ80Iff1)) return false;
    z->cpu_bits &= uint8_t(~(kZ80Iff1 | kZ80Iff2 | kZ80Halted | kZ80IntPending));
    refresh();
    switch (z->im) {
        case 0:
            // The device's byte is executed as an opcode ($FF: RST $38).
            z->tstates += 11;
            run(z->int_vector_byte);
            break;
        case 1:
            z->tstates += 13;
            rst(0x38);
            break;
        case 2:
            z->tstates += 19;
            push(z->pc);
            z->pc = rd16(uint16_t(z->i << 8 | z->int_vector_byte));
            z->wz = z->pc;
            break;
        default: break;
    }
    return true;
}

template <class Bus>
uint32_t Cpu<Bus>::next_cycles() {
    if (z->cpu_bits & kZ80Halted) return 4;
    const uint16_t pc = z->pc;
    return cycles_of(rd(pc), pc);
}

template <class Bus>
uint32_t Cpu<Bus>::cycles_of(uint8_t op, uint16_t pc) {
    if (op == 0xCB || op == 0xED || op == 0xDD || op == 0xFD) [[unlikely]]
        return prefixed_cycles(op, pc);
    return z80_cycles_main[op];
}

template <class Bus>
uint32_t Cpu<Bus>::prefixed_cycles(uint8_t op, uint16_t pc) {
    switch (op) {
        case 0xCB: {
            uint8_t n = rd(uint16_t(pc + 1));
            if ((n & 7) != 6) return 8;
            return (n >> 6) == 1 ? 12 : 15;
        }
        case 0xED: return z80_cycles_ed[rd(uint16_t(pc + 1))];
        case 0xDD:
        case 0xFD: {
            uint8_t n = rd(uint16_t(pc + 1));
            if (n == 0xCB) return (rd(uint16_t(pc + 3)) >> 6) == 1 ? 20 : 23;
            return z80_cycles_xy[n];
        }
        default: return z80_cycles_main[op];
    }
}

}  // namespace z80_exec
