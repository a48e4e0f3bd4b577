#include "machine/machine_block.h"

#include <cstring>

#include "machine/bus.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_ports.h"
#include "machine/vdp/vdp_render.h"
#include "machine/z80/z80_bus.h"

MachineBlock machine;

uint64_t frame_counter = 0;
uint64_t sync_counter = 0;
int yield_reason = 0;
int vint_depth = 0;
uint32_t wake_counter = 0;
uint64_t frame_tick_waits = 0;
uint64_t hw_reads = 0;
int status_toggle = 0;
uint16_t sr = 0;
int session_live = 0;
uint64_t session_seed = 0;
int drawing_off = 0;
int no_render = 0;
int no_pixels = 0;

// Power-on state of the block and the run values.  The pad types are the
// runner's to set (before state registration and again after this reset).
void machine_reset() {
    std::memset(&machine, 0, sizeof machine);
    vdp_reset(&machine.vdp);
    vdp_port_reset();
    machine.vdp.dma_read_cb = bus_dma_read_word;
    machine.vdp.dma_read_user = nullptr;
    machine.vdp_self = &machine.vdp;
    machine.vdp.cram_changed_cb = machine_cram_changed;
    machine.vdp.cram_changed_user = nullptr;
    machine.reset_mark = 0x80;

    // The Z80 core with its bus callbacks, timing, YM2612 timers and lines.
    z80_bus_reset();

    vdp_palette.entries[kVdpBarFillIndex] = 0xFF000000u;
    bus_io_reset();
    sr = 0x2704;

    machine.z80_busreq_line = 0;
    machine.z80_reset_line = 0;
    // vdp_reset set the auto-increment; the console powers on with every
    // register clear.
    std::memset(machine.vdp.regs, 0, sizeof machine.vdp.regs);
    machine.vdp.code = 0;
    machine.vdp.address = 0;
}
