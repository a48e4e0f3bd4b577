// The pads, read in two stages.
//
// In V-blank Pad_ReadRaw talks to pad ports 1 and 2 with the TH protocol and
// keeps one raw GamePadWord per pad (bit 0 Up, 1 Down, 2 Left, 3 Right, 4 B,
// 5 C, 6 A, 7 Start, 8 Z, 9 Y, 10 X, 11 Mode, 14 six-button pad; $8000: no
// pad, an unknown device or an unstable read).  Once per game frame
// Pad_Update turns the raw words into each player's held, pressed,
// released, latched and accumulated words.  During an attract demo,
// player 1's pad is the demo script's word and player 2's is empty.
#include "extensions/players34.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "machine/bus.h"
#include "machine/z80/z80_bus.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

using zn::host;

constexpr uint8_t kTh = 0x40;
constexpr uint16_t kNoPad = 0x8000;

// Up with Down, and Left with Right, cancel each other.
uint16_t drop_opposite(uint32_t word) {
    if ((word & 0x3) == 0x3) word &= ~0x3u;
    if ((word & 0xC) == 0xC) word &= ~0xCu;
    return static_cast<uint16_t>(word);
}

// One pad port's TH cycle: TH set to the level, the port's lines read back.
uint8_t th_read(uint32_t data, uint8_t level) {
    bus_io_write(data, level);
    return bus_io_read(data);
}

// The derived words of one player from this frame's pad word n.
struct PadWords {
    uint8_t* held;
    uint8_t* pressed;
    uint8_t* released;
    uint8_t* latch;
    uint8_t* accum;

    void update(uint32_t n) const {
        const uint32_t before = zn::load16(held);
        zn::store16(pressed, n & ~before);
        zn::store16(released, before & ~n);
        zn::store16(held, n);
        zn::store16(latch, (zn::load16(latch) | zn::load16(pressed)) & n);
        zn::or16(accum, n);
    }
};

PadWords extra_player(uint32_t record) {
    uint8_t* r = host(record);
    return {r + kPadRecHeld, r + kPadRecPressed, r + kPadRecReleased, r + kPadRecLatch, r + kPadRecAccum};
}

}  // namespace

// One pad port by the TH protocol (port 0 is pad 1, port 1 pad 2), with
// the Z80 off the bus.  A three-button pad shows the same two halves on
// every TH cycle; a six-button pad shows its signature on the third low
// half and X, Y, Z and Mode on the fourth high half.
uint16_t Pad_ReadPort_body(int16_t port) {
    if (port > 1) return static_cast<uint16_t>(port);
    const uint32_t data = static_cast<uint32_t>(port + 1);
    const uint32_t control = static_cast<uint32_t>(port + 4);
    bus_z80_busreq_write(0x100);
    bus_z80_reset_write(0x100);
    while (bus_z80_busreq_read() & 1) {
    }
    bus_io_write(control, kTh);

    uint16_t result = kNoPad;
    const uint8_t r0 = th_read(data, kTh);
    if (r0 != 0x70) {
        const uint8_t r1 = th_read(data, 0);
        if (r1 != 0x3F) {
            const uint8_t r2 = th_read(data, kTh);
            const uint8_t r3 = th_read(data, 0);
            const uint8_t r4 = th_read(data, kTh);
            const uint8_t r5 = th_read(data, 0);
            const uint8_t r6 = th_read(data, kTh);
            th_read(data, 0);
            bus_io_write(data, kTh);
            if (r2 == r0 && r3 == r1) {
                const uint32_t buttons = (r1 & 0x30u) << 2 | (r0 & 0x3Fu);  // A, Start | Up ... C
                if (r4 == r2 && r5 == r3)
                    result = static_cast<uint16_t>(~buttons & 0xFF);
                else if ((r5 & 0x0F) == 0)
                    result = static_cast<uint16_t>(~((r6 & 0x0Fu) << 8 | buttons) & 0x4FFF);
            }
        }
    }
    bus_z80_busreq_write(0);
    return result;
}

void Pad_ReadRaw_body() {
    zn::store16(g_Pad1Raw, Pad_ReadPort(0));
    zn::store16(g_Pad2Raw, Pad_ReadPort(1));
    if (opt_players >= 3) zn::store16(host(kP34Pad3 + kPadRecRaw), P34_ReadPad(3));
    if (opt_players >= 4) zn::store16(host(kP34Pad4 + kPadRecRaw), P34_ReadPad(4));
}

uint16_t Pad_GetRaw1_body() { return drop_opposite(zn::load16(g_Pad1Raw)); }
uint16_t Pad_GetRaw2_body() { return drop_opposite(zn::load16(g_Pad2Raw)); }

// Player 1's pad when `first` is set, else player 2's.
uint16_t Pad_Read_body(uint8_t first) {
    if (zn::load8(g_DemoActive)) return first ? static_cast<uint16_t>(zn::load16(g_DemoPad)) : 0;
    Sys_IntsOff();
    Z80_RequestBus();
    const uint16_t word = first ? Pad_GetRaw1() : Pad_GetRaw2();
    Z80_ReleaseBus();
    Sys_IntsOn();
    return drop_opposite(word);
}

// Once per game frame: players 1 and 2 from their pads, then, in the
// players-3/4 mode, the extra players from their raw words.
void Pad_Update_body() {
    PadWords{g_Pad1Held, g_Pad1Pressed, g_Pad1Released, g_Pad1Latch, g_Pad1Accum}.update(Pad_Read(1));
    PadWords{g_Pad2Held, g_Pad2Pressed, g_Pad2Released, g_Pad2Latch, g_Pad2Accum}.update(Pad_Read(0));
    const bool demo = zn::load8(g_DemoActive) != 0;
    if (opt_players >= 3) {
        const uint32_t raw = zn::load16(host(kP34Pad3 + kPadRecRaw));
        extra_player(kP34Pad3).update(demo ? 0 : drop_opposite(raw));
    }
    if (opt_players >= 4) {
        const uint32_t raw = zn::load16(host(kP34Pad4 + kPadRecRaw));
        extra_player(kP34Pad4).update(demo ? 0 : drop_opposite(raw));
    }
}

// 255 when a pad answered on port 2.
uint8_t Pad_HasPad2_body() { return (zn::load16(g_Pad2Raw) & kNoPad) ? 0 : 255; }

// Start held on pad 1 (the level loop ends a demo with it).
uint16_t Pad_StartHeld_body() {
    Z80_RequestBus();
    const uint16_t start = Pad_GetRaw1() & 0x80;
    Z80_ReleaseBus();
    return start;
}

// The Z80 bus, without touching the interrupt mask.
void Z80_RequestBus_body() {
    bus_z80_busreq_write(0x100);
    while (bus_z80_busreq_read() & 1) {
    }
}
void Z80_ReleaseBus_body() { bus_z80_busreq_write(0); }

// The demo script: byte pairs (wait, pad).  At the level frame `wait`
// frames after the previous step the pad byte, sign-extended, becomes
// player 1's pad; the pad byte $FF ends the demo two frames later.
void Demo_Step_body() {
    uint8_t* input = zn::load_ptr(g_DemoInput);
    const int32_t due = m68k::sx16(zn::load16(g_DemoStepFrame)) + zn::load8(input);
    if (m68k::sx16(zn::load16(g_LevelFrame)) != due) return;
    const uint16_t pad = m68k::ext_bw(zn::load8(input + 1));
    zn::store16(g_DemoPad, pad);
    zn::add32(g_DemoInput, 2);
    zn::store16(g_DemoStepFrame, zn::load16(g_LevelFrame));
    if (pad == 0xFFFF) {
        zn::store16(g_DemoPad, 0);
        Level_SetExitTimer(2);
    }
}
