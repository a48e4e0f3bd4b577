// The Z80 interpreter.  One Z80Core holds one sound CPU: its registers, its
// interrupt state and the four bus callbacks through which it reaches memory
// and I/O.  The core knows nothing of the console; time is counted in
// T-states in `tstates`, and the owner converts differences into its own
// clock.  Executing an instruction (z80_step) and accepting an interrupt
// (z80_take_interrupt) are separate, so the owner decides where interrupts
// and time stamps fall; z80_next_cycles tells it beforehand how long the next
// instruction will take.
//
// The main machine's core lives inside MachineBlock (88-byte slot), so the
// field order below is part of the "machine" state layout.
#pragma once

#include <cstddef>
#include <cstdint>

struct Z80Core;

using Z80MemRead = uint8_t (*)(void* bus_context, uint16_t address);
using Z80MemWrite = void (*)(void* bus_context, uint16_t address, uint8_t value);
using Z80IoRead = uint8_t (*)(Z80Core* core, uint8_t port);
using Z80IoWrite = void (*)(Z80Core* core, uint8_t port, uint8_t value);

// Bits of Z80Core::cpu_bits.
inline constexpr uint8_t kZ80Iff1 = 0x01;
inline constexpr uint8_t kZ80Iff2 = 0x02;
inline constexpr uint8_t kZ80Halted = 0x04;
inline constexpr uint8_t kZ80IntPending = 0x08;  // the INT line
inline constexpr uint8_t kZ80NmiPending = 0x10;  // never accepted

// Bits of Z80Core::flags (one flag per bit, not the F register's order).
inline constexpr uint8_t kZ80FlagS = 0x01;
inline constexpr uint8_t kZ80FlagZ = 0x02;
inline constexpr uint8_t kZ80FlagY = 0x04;   // F bit 5
inline constexpr uint8_t kZ80FlagH = 0x08;
inline constexpr uint8_t kZ80FlagX = 0x10;   // F bit 3
inline constexpr uint8_t kZ80FlagPV = 0x20;
inline constexpr uint8_t kZ80FlagN = 0x40;
inline constexpr uint8_t kZ80FlagC = 0x80;

struct Z80Core {
    Z80MemRead mem_read;
    Z80MemWrite mem_write;
    Z80IoRead io_read;
    Z80IoWrite io_write;
    void* bus_context;          // passed to mem_read and mem_write
    uint32_t tstates;           // T-states executed so far
    uint16_t pc, sp, ix, iy;
    uint16_t wz;                // the internal WZ register (MEMPTR)
    uint8_t a, b, c, d, e, h, l;
    uint8_t alt_a, alt_b, alt_c, alt_d, alt_e, alt_h, alt_l;
    uint8_t alt_f;              // in the F register's bit order
    uint8_t i, r;
    uint8_t flags;              // kZ80Flag* bits
    uint8_t ei_pending;         // EI executed: IFF1/IFF2 are set after it
    uint8_t im;                 // interrupt mode 0, 1 or 2
    uint8_t int_vector_byte;    // what the device puts on the bus at acceptance
    uint8_t cpu_bits;           // kZ80Iff1 ... kZ80NmiPending
};

static_assert(offsetof(Z80Core, bus_context) == 32);
static_assert(offsetof(Z80Core, tstates) == 40);
static_assert(offsetof(Z80Core, pc) == 44);
static_assert(offsetof(Z80Core, wz) == 52);
static_assert(offsetof(Z80Core, a) == 54);
static_assert(offsetof(Z80Core, alt_a) == 61);
static_assert(offsetof(Z80Core, i) == 69);
static_assert(offsetof(Z80Core, flags) == 71);
static_assert(offsetof(Z80Core, cpu_bits) == 75);
static_assert(sizeof(Z80Core) <= 88);

// Power-on values: callbacks and bus context null, PC 0, SP $FFFF, A $FF,
// every flag set, IX, IY, WZ and all other registers 0, interrupts off.
void z80_init(Z80Core* core);

// Executes one instruction (a halted core executes a NOP without a fetch).
// True when an EI took effect with it: the owner must then let the next
// instruction run before it offers an interrupt.
bool z80_step(Z80Core* core);

// Accepts the pending maskable interrupt when the INT line is set and IFF1
// allows it; false when nothing was accepted.
bool z80_take_interrupt(Z80Core* core);

// The T-states the next instruction will take, without executing it
// (conditional extras are not predicted).
uint32_t z80_next_cycles(const Z80Core* core);

// Why a saved core's values are none a core can hold (an interrupt mode
// past 2, state bits past kZ80NmiPending, an EI delay other than 0 or 1),
// or null.  The callbacks and the bus context are not looked at.
const char* z80_core_fault(const Z80Core& core);

// The flags as the F register byte (S Z Y H X P/V N C in bits 7 to 0) and back.
uint8_t z80_get_f(const Z80Core* core);
void z80_set_f(Z80Core* core, uint8_t f);

// The cycle tables: unprefixed, ED-prefixed and DD/FD-prefixed opcodes.
extern const uint8_t z80_cycles_main[256];
extern const uint8_t z80_cycles_ed[256];
extern const uint8_t z80_cycles_xy[256];
