// The DMA queue: how art, maps and tables reach VRAM.
//
// While the display is on, a request is stored as the ready-made VDP
// commands of one transfer (a DmaQueueEntry) in a queue of 60, and a
// request that continues the last one in both source and destination
// lengthens it.  The frame upload in V-blank flushes the queue: first the
// frame's hardware sprite table, then every entry, with the sound driver
// kept off the 68000 bus.  While the display is off a request is
// transferred at once.
#include "extensions/players34.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/sprite_list.h"
#include "game/kit/calls.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/fatal.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

using zn::host;

constexpr uint16_t kReg1DmaOn = 0x8174;  // display, V-interrupt and DMA on, mode 5

// VDP registers 19-20 (length in words) and 21-23 (source in words, a
// 68000 transfer) as command words.
uint16_t length_lo(uint32_t bytes) { return static_cast<uint16_t>(0x9300 | ((bytes >> 1) & 0xFF)); }
uint16_t length_hi(uint32_t bytes) { return static_cast<uint16_t>(0x9400 | ((bytes >> 9) & 0x7F)); }
uint16_t source_lo(uint32_t a) { return static_cast<uint16_t>(0x9500 | ((a >> 1) & 0xFF)); }
uint16_t source_mid(uint32_t a) { return static_cast<uint16_t>(0x9600 | ((a >> 9) & 0xFF)); }
uint16_t source_hi(uint32_t a) { return static_cast<uint16_t>(0x9700 | ((a >> 17) & 0x7F)); }

// The VRAM write command with DMA for a VRAM byte address.
uint32_t vram_dma_command(uint32_t dest) { return 0x40000080u | (dest & 0x3FFF) << 16 | (dest & 0xFFFF) >> 14; }

void write_reg1(uint32_t extra) { vdp_control_write_word(static_cast<uint16_t>(zn::load16(g_VdpReg1) | extra)); }

}  // namespace

void Dma_Queue_body(uint32_t source, uint16_t dest, uint16_t length) {
    if (zn::load16(host(kP34SpriteListSel)) != 0 && P34_DmaToPatterns(source, dest, length)) return;
    if (!(zn::load16(g_VdpReg1) & 0x40)) {
        Dma_TransferNow(source, dest, length);
        return;
    }
    machine_set_sr(machine_sr() | 0x0700);
    const uint32_t count = zn::load16(g_DmaQueueCount);
    uint8_t* last = count ? g_DmaQueue + kDmaEntrySize * (count - 1) : nullptr;
    const uint32_t last_length = last ? zn::load16(last + kDmaLength) : 0;
    if (last && zn::load32(last + kDmaSource) + last_length == source &&
        ((zn::load16(last + kDmaDest) + last_length) & 0xFFFF) == dest) {
        const uint32_t merged = (last_length + length) & 0xFFFF;
        zn::store16(last + kDmaLength, merged);
        zn::store16(last + kDmaLengthLo, length_lo(merged));
        zn::store16(last + kDmaLengthHi, length_hi(merged));
    } else {
        // The cartridge never asks for more in one frame; more would be
        // written past the queue, over the last variables of work RAM.
        if (count >= kDmaQueueEntries)
            native_fatal("Dma_Queue: a request beyond the queue's %u entries (%u bytes from $%06X to VRAM $%04X)",
                         kDmaQueueEntries, unsigned{length}, source & 0xFFFFFF, unsigned{dest});
        zn::store16(g_DmaQueueCount, count + 1);
        uint8_t* entry = g_DmaQueue + kDmaEntrySize * count;
        const uint16_t regs[6] = {kReg1DmaOn,         length_lo(length),  length_hi(length),
                                  source_lo(source), source_mid(source), source_hi(source)};
        zn::store32(entry + kDmaSource, source);
        zn::store16(entry + kDmaDest, dest);
        zn::store16(entry + kDmaLength, length);
        for (uint32_t i = 0; i < 6; ++i) zn::store16(entry + kDmaRegs + 2 * i, regs[i]);
        zn::store32(entry + kDmaCommand, vram_dma_command(dest));
    }
    machine_set_sr(machine_sr() & 0xF8FF);
}

// One 68000-to-VRAM transfer now, waited for.
void Dma_TransferNow_body(uint32_t source, uint16_t dest, uint16_t length) {
    write_reg1(0x10);
    vdp_control_write_word(length_lo(length));
    vdp_control_write_word(length_hi(length));
    vdp_control_write_word(source_lo(source));
    vdp_control_write_word(source_mid(source));
    vdp_control_write_word(source_hi(source));
    vdp_control_write_word(static_cast<uint16_t>(0x4000 | (dest & 0x3FFF)));
    vdp_control_write_word(static_cast<uint16_t>(0x0080 | dest >> 14));
    wait_dma();
    write_reg1(0);
}

// In V-blank: the sprite table (80 entries to VRAM $F000), then the queue
// in order, emptied.
void Dma_Flush_body() {
    Snd_DmaBegin();
    const uint32_t sprites = zn::addr(sprite_list().first) & 0xFFFFFF;
    write_reg1(0x10);
    vdp_control_write_word(0x9340);
    vdp_control_write_word(0x9401);
    vdp_control_write_word(source_lo(sprites));
    vdp_control_write_word(source_mid(sprites));
    vdp_control_write_word(source_hi(sprites));
    vdp_control_write_word(0x7000);
    vdp_control_write_word(0x0083);
    wait_dma();
    write_reg1(0);

    const uint32_t count = zn::load16(g_DmaQueueCount);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = g_DmaQueue + kDmaEntrySize * i;
        for (uint32_t r = 0; r < 6; ++r) vdp_control_write_word(zn::load16(entry + kDmaRegs + 2 * r));
        vdp_control_write_long(zn::load32(entry + kDmaCommand));
        wait_dma();
        write_reg1(0);
    }
    zn::store16(g_DmaQueueCount, 0);
    Snd_DmaEnd();
}

void Dma_ClearQueue_body() { zn::store16(g_DmaQueueCount, 0); }
