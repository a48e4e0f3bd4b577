// MachineBlock: the one record that holds the emulated console hardware.  It
// is saved and loaded whole as the snapshot section "machine", so its byte
// layout is the layout of that section and must not change.  Host-order
// values.  Beside it the machine keeps its run values as plain statics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "machine/vdp/vdp_state.h"
#include "machine/z80/z80_core.h"

struct MachineBlock {
    VdpState vdp;                    // 0
    VdpState* vdp_self;              // 66,920: the Z80 core's bus context points here
    uint8_t z80_ram[8192];           // 66,928: the sound CPU's RAM
    uint32_t z80_bank;               // 75,120: bank register, 9 bits used
    uint32_t reserved0;              // 75,124
    uint8_t z80_busreq_line;         // 75,128: 1 while the 68000 requests the Z80 bus
    uint8_t z80_reset_line;          // 75,129: 1 while the Z80 is out of reset
    uint8_t reserved1[30];           // 75,130
    uint16_t pad_word[2];            // 75,160: pads 1 and 2 of this frame (PadWords bits)
    uint8_t pad_type[2];             // 75,164: 1 = 6-button pad, else 3-button behaviour
    uint8_t reserved2[10];           // 75,166
    uint8_t reset_mark;              // 75,176: $80 after reset; nothing reads it
    uint8_t reserved3[16407];        // 75,177
    Z80Core z80;                     // 91,584: the main sound CPU
    uint8_t z80_slot_rest[88 - sizeof(Z80Core)];
};

static_assert(offsetof(MachineBlock, vdp_self) == 66920);
static_assert(offsetof(MachineBlock, z80_ram) == 66928);
static_assert(offsetof(MachineBlock, z80_bank) == 75120);
static_assert(offsetof(MachineBlock, z80_busreq_line) == 75128);
static_assert(offsetof(MachineBlock, pad_word) == 75160);
static_assert(offsetof(MachineBlock, pad_type) == 75164);
static_assert(offsetof(MachineBlock, reset_mark) == 75176);
static_assert(offsetof(MachineBlock, z80) == 91584);
static_assert(sizeof(MachineBlock) == 91672);

extern MachineBlock machine;

// The machine's run values (statics beside the block).
extern uint64_t frame_counter;      // the frame being run; the first frame is 1
extern uint64_t sync_counter;       // completed frame waits
extern int yield_reason;            // 1 frame wait, 2 frame tick
extern int vint_depth;              // > 0 while the game's V-int routine runs
extern uint32_t wake_counter;
extern uint64_t frame_tick_waits;
extern uint64_t hw_reads;           // hardware reads since the last sync point
extern int status_toggle;           // VDP status alternation
extern uint16_t sr;                 // the 68000 status register (mask in bits 8-10)
extern int session_live;
extern uint64_t session_seed;
extern int drawing_off;
extern int no_render;
extern int no_pixels;
