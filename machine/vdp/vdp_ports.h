// The VDP as the 68000 sees it: the control port (register writes and
// two-word address commands), the data port (VRAM, CRAM and VSRAM writes with
// auto-increment), the three DMA kinds, the status word and the H/V counter.
// DMA runs to completion inside the port write that starts it; nothing here
// is timed.  The ports act on machine.vdp; the memory writes take the state
// so that other code may write any VdpState the same way.
#pragma once

#include <cstdint>

#include "machine/vdp/vdp_state.h"

// Port state kept beside VdpState (saved in section "platform", one range per
// field, with exactly these widths).
struct VdpPortState {
    uint8_t ctrl_pending;     // a second command word is expected
    uint16_t addr_high;       // address bits 14-15 of the last second word, in place
    int32_t held_ctrl;        // control word held during a 68000 transfer, -1 = none
    uint32_t dma_length;      // pending transfer count
    int32_t dma_mode;         // 0 or 1: 68000 copy (1 when the target is VRAM); 2 fill; 3 VRAM copy
    int32_t fill_pending;     // a fill waits for the next data-port word
    uint32_t dma_source;      // 16-bit word address
    uint16_t data_ring[4];    // the last four data-port words
    int32_t data_ring_index;  // where the next data word goes
};
extern VdpPortState vdp_port;

// 68000-side ports.
void vdp_control_write_word(uint16_t word);
void vdp_control_write_long(uint32_t value);   // high word, then low word
void vdp_data_write_word(uint16_t word);
void vdp_data_write_long(uint32_t value);      // high word, then low word
void vdp_data_write_byte(uint8_t value);       // the byte in both halves of a word
uint16_t vdp_status_read();                    // counts a hardware read
uint8_t vdp_hv_counter_read();                 // the V count byte; counts a hardware read

// Internal operations (also used by tests and the extensions).
void vdp_control_write(uint16_t word);
void vdp_data_write(uint16_t word);
void vdp_dma_run();
uint8_t vdp_hv_counter_value();
// All 66,920 bytes 0, then the auto-increment register 2.  The port state
// beside it is not touched (machine_reset and vdp_port_reset do that).
void vdp_reset(VdpState* state);
// Port state to power-on: nothing pending, no held word, the ring cleared.
void vdp_port_reset();

// Memory writes at a VDP address.  vdp_vram_write offers the word to the
// players-3/4 pattern memory first and falls back to vdp_vram_write_word.
void vdp_vram_write(VdpState* state, uint16_t address, uint16_t word);
void vdp_vram_write_word(VdpState* state, uint16_t address, uint16_t word);
void vdp_cram_write(VdpState* state, uint16_t address, uint16_t word);
void vdp_vsram_write(VdpState* state, uint16_t address, uint16_t word);
