// The Z80 interpreter's public operations, executing through the core's
// callbacks.
#include "machine/z80/z80_core.h"

#include <cstdio>
#include <cstring>

#include "machine/z80/z80_exec.h"

namespace z80_exec {

namespace {
// One flag per ED opcode, set on its first report and never cleared, so each unknown opcode prints
// at most once for the whole process, whichever core met it.
bool ed_reported[256];
}

// exec_ed calls this only for opcodes that ed_unknown lists; checking the flag before setting it
// means the second and later occurrences return without printing.
void report_unknown_ed(uint8_t op) {
    if (ed_reported[op]) return;
    ed_reported[op] = true;
    std::fprintf(stderr, "[native] unknown ED opcode: %02X\n", op);
}

}  // namespace z80_exec

using z80_exec::kFlags;
using CallbackCpu = z80_exec::Cpu<z80_exec::CallbackBus>;

// T-states per opcode.  Conditional instructions carry their not-taken
// count; prefixes are 0 here and counted by the table of the next byte.
const uint8_t z80_cycles_main[256] = {
    4, 10, 7,  6,  4,  4,  7, 4,  4,  11, 7,  6, 4,  4,  7, 4,   // 0
    8, 10, 7,  6,  4,  4,  7, 4,  12, 11, 7,  6, 4,  4,  7, 4,   // 1
    7, 10, 16, 6,  4,  4,  7, 4,  7,  11, 16, 6, 4,  4,  7, 4,   // 2
    7, 10, 13, 6,  11, 11, 10, 4, 7,  11, 13, 6, 4,  4,  7, 4,   // 3
    4, 4,  4,  4,  4,  4,  7, 4,  4,  4,  4,  4, 4,  4,  7, 4,   // 4
    4, 4,  4,  4,  4,  4,  7, 4,  4,  4,  4,  4, 4,  4,  7, 4,   // 5
    4, 4,  4,  4,  4,  4,  7, 4,  4,  4,  4,  4, 4,  4,  7, 4,   // 6
    7, 7,  7,  7,  7,  7,  4, 7,  4,  4,  4,  4, 4,  4,  7, 4,   // 7
    4, 4,  4,  4,  4,  4,  7, 4,  4,  4,  4,  4, 4,  4,  7, 4,   // 8
    4, 4,  4,  4,  4,  4,  7, 4,  4,  4,  4,  4, 4,  4,  7, 4,   // 9
    4, 4,  4,  4,  4,  4,  7, 4,  4,  4,  4,  4, 4,  4,  7, 4,   // A
    4, 4,  4,  4,  4,  4,  7, 4,  4,  4,  4,  4, 4,  4,  7, 4,   // B
    5, 10, 10, 10, 10, 11, 7, 11, 5,  10, 10, 0, 10, 17, 7, 11,  // C
    5, 10, 10, 11, 10, 11, 7, 11, 5,  4,  10, 11, 10, 0, 7, 11,  // D
    5, 10, 10, 19, 10, 11, 7, 11, 5,  4,  10, 4, 10, 0,  7, 11,  // E
    5, 10, 10, 4,  10, 11, 7, 11, 5,  6,  10, 4, 10, 0,  7, 11,  // F
};

// Full counts of ED instructions, prefix included: z80_cycles_main[$ED] is 0 and exec_ed adds this
// entry. For example, ED B0 (LDIR) costs 16, and repeat() adds 5 for 21 while BC stays non-zero;
// unknown opcodes cost 8.
const uint8_t z80_cycles_ed[256] = {
    8,  8,  8,  8,  8, 8,  8, 8,  8,  8,  8,  8,  8, 8,  8, 8,   // 0
    8,  8,  8,  8,  8, 8,  8, 8,  8,  8,  8,  8,  8, 8,  8, 8,   // 1
    8,  8,  8,  8,  8, 8,  8, 8,  8,  8,  8,  8,  8, 8,  8, 8,   // 2
    8,  8,  8,  8,  8, 8,  8, 8,  8,  8,  8,  8,  8, 8,  8, 8,   // 3
    12, 12, 15, 20, 8, 14, 8, 9,  12, 12, 15, 20, 8, 14, 8, 9,   // 4
    12, 12, 15, 20, 8, 14, 8, 9,  12, 12, 15, 20, 8, 14, 8, 9,   // 5
    12, 12, 15, 20, 8, 14, 8, 18, 12, 12, 15, 20, 8, 14, 8, 18,  // 6
    12, 12, 15, 20, 8, 14, 8, 8,  12, 12, 15, 20, 8, 14, 8, 8,   // 7
    8,  8,  8,  8,  8, 8,  8, 8,  8,  8,  8,  8,  8, 8,  8, 8,   // 8
    8,  8,  8,  8,  8, 8,  8, 8,  8,  8,  8,  8,  8, 8,  8, 8,   // 9
    16, 16, 16, 16, 8, 8,  8, 8,  16, 16, 16, 16, 8, 8,  8, 8,   // A
    16, 16, 16, 16, 8, 8,  8, 8,  16, 16, 16, 16, 8, 8,  8, 8,   // B
    8,  8,  8,  8,  8, 8,  8, 8,  8,  8,  8,  8,  8, 8,  8, 8,   // C
    8,  8,  8,  8,  8, 8,  8, 8,  8,  8,  8,  8,  8, 8,  8, 8,   // D
    8,  8,  8,  8,  8, 8,  8, 8,  8,  8,  8,  8,  8, 8,  8, 8,   // E
    8,  8,  8,  8,  8, 8,  8, 8,  8,  8,  8,  8,  8, 8,  8, 8,   // F
};

// run_indexed adds this entry after the DD or FD byte. When exec_xy declines the opcode, the main
// table's count is added too, so DD 00 costs 4 + 4 = 8. The CB entry is 0 because exec_xycb adds
// 20 or 23 itself.
const uint8_t z80_cycles_xy[256] = {
    4, 4,  4,  4,  4,  4,  4,  4,  4, 15, 4,  4,  4, 4, 4,  4,   // 0
    4, 4,  4,  4,  4,  4,  4,  4,  4, 15, 4,  4,  4, 4, 4,  4,   // 1
    4, 14, 20, 10, 8,  8,  11, 4,  4, 15, 20, 10, 8, 8, 11, 4,   // 2
    4, 4,  4,  4,  23, 23, 19, 4,  4, 15, 4,  4,  4, 4, 4,  4,   // 3
    4, 4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,   // 4
    4, 4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,   // 5
    8, 8,  8,  8,  8,  8,  19, 8,  8, 8,  8,  8,  8, 8, 19, 8,   // 6
    19, 19, 19, 19, 19, 19, 4, 19, 4, 4,  4,  4,  8, 8, 19, 4,   // 7
    4, 4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,   // 8
    4, 4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,   // 9
    4, 4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,   // A
    4, 4,  4,  4,  8,  8,  19, 4,  4, 4,  4,  4,  8, 8, 19, 4,   // B
    4, 4,  4,  4,  4,  4,  4,  4,  4, 4,  4,  0,  4, 4, 4,  4,   // C
    4, 4,  4,  4,  4,  4,  4,  4,  4, 4,  4,  4,  4, 4, 4,  4,   // D
    4, 14, 4,  23, 4,  15, 4,  4,  4, 8,  4,  4,  4, 4, 4,  4,   // E
    4, 4,  4,  4,  4,  4,  4,  4,  4, 10, 4,  4,  4, 4, 4,  4,   // F
};

// The memset also nulls the four callbacks and the bus context, so the owner must set them before
// the first step. Flags $FF sets every flag in either bit order, since reversing $FF gives $FF.
void z80_init(Z80Core* core) {
    // Padding included: the main core is saved and hashed byte for byte.
    std::memset(core, 0, sizeof *core);
    core->sp = 0xFFFF;
    core->a = 0xFF;
    core->flags = 0xFF;
}

// The Cpu works on F in register order, converted from the flags field. sync_r must run before the
// Cpu goes away, or the fetches counted in m1 never reach R.
bool z80_step(Z80Core* core) {
    CallbackCpu cpu{core, kFlags.to_f[core->flags]};
    bool ei = cpu.step();
    cpu.sync_r();
    core->flags = kFlags.from_f[cpu.f];
    return ei;
}

// When INT or IFF1 is missing, the call returns false with m1 still 0, so sync_r and the flag
// round trip leave the core unchanged.
bool z80_take_interrupt(Z80Core* core) {
    CallbackCpu cpu{core, kFlags.to_f[core->flags]};
    bool taken = cpu.take_interrupt();
    cpu.sync_r();
    core->flags = kFlags.from_f[cpu.f];
    return taken;
}

// F is passed as 0 because next_cycles reads only memory and the tables, never the flags. A halted
// core answers 4 without reading anything.
uint32_t z80_next_cycles(const Z80Core* core) {
    // Reading memory does not change the core.
    CallbackCpu cpu{const_cast<Z80Core*>(core), 0};
    return cpu.next_cycles();
}

const char* z80_core_fault(const Z80Core& core) {
    if (core.im > 2) return "a Z80 interrupt mode other than 0, 1 or 2";
    // (kZ80NmiPending << 1) - 1 is $1F, the five defined bits, so any cpu_bits above $1F is
    // rejected.
    if (core.cpu_bits > (kZ80NmiPending << 1) - 1) return "Z80 state bits past the five it has";
    if (core.ei_pending > 1) return "a Z80 EI delay other than 0 or 1";
    return nullptr;
}

// to_f and from_f hold the same bit reversal: kZ80FlagC ($80) becomes FC ($01), and F's FZ ($40)
// becomes kZ80FlagZ ($02).
uint8_t z80_get_f(const Z80Core* core) { return kFlags.to_f[core->flags]; }

void z80_set_f(Z80Core* core, uint8_t f) { core->flags = kFlags.from_f[f]; }
