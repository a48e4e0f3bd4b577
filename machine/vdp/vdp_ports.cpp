#include "machine/vdp/vdp_ports.h"

#include <cstring>

#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/machine_hooks.h"

VdpPortState vdp_port = {0, 0, -1, 0, 0, 0, 0, {0, 0, 0, 0}, 0};

namespace {

// The transfer count of the length registers; 0 stands for 65,536.
uint32_t dma_count(const VdpState& s) {
    uint32_t n = vdp_reg::dma_length(s);
    return n ? n : 0x10000;
}

}  // namespace

// ---------------------------------------------------------------------------
// Memory writes.

void vdp_vram_write_word(VdpState* s, uint16_t address, uint16_t word) {
    // A word goes to the even pair; at an odd address its bytes are swapped.
    uint16_t e = address & 0xFFFE;
    uint8_t first = static_cast<uint8_t>(word >> 8), second = static_cast<uint8_t>(word);
    if (address & 1) {
        first = static_cast<uint8_t>(word);
        second = static_cast<uint8_t>(word >> 8);
    }
    s->vram[e] = first;
    s->vram[e + 1] = second;
    // The VDP keeps its own copy of the sprite table's first four bytes of
    // each entry (Y, size, link) as they are written through the port.
    uint16_t mask = vdp_reg::wide(*s) ? 0xFC00 : 0xFE00;
    uint16_t base = vdp_reg::sprite_table(*s) & mask;
    if ((e & mask) == base) {
        s->sat_mirror[e & ~mask & 0xFFFF] = first;
        s->sat_mirror[(e + 1) & ~mask & 0xFFFF] = second;
    }
}

void vdp_vram_write(VdpState* s, uint16_t address, uint16_t word) {
    bool (*taken)(uint16_t, uint16_t) = machine_hooks.vram_write;
    if (!taken || !taken(address, word)) vdp_vram_write_word(s, address, word);
}

void vdp_cram_write(VdpState* s, uint16_t address, uint16_t word) {
    int index = (address >> 1) & 63;
    uint16_t value = word & 0x0EEE;
    s->cram[index] = value;
    if (s->cram_changed_cb) s->cram_changed_cb(s->cram_changed_user, index, value);
}

void vdp_vsram_write(VdpState* s, uint16_t address, uint16_t word) {
    if (address < 80) s->vsram[address / 2] = word & 0x07FF;
}

// ---------------------------------------------------------------------------
// Ports.

void vdp_reset(VdpState* s) {
    std::memset(s, 0, sizeof *s);
    s->regs[15] = 2;
}

void vdp_port_reset() {
    vdp_port = VdpPortState{};
    vdp_port.held_ctrl = -1;
}

void vdp_data_write(uint16_t word) {
    VdpState* s = &machine.vdp;
    vdp_port.data_ring[vdp_port.data_ring_index] = word;
    vdp_port.data_ring_index = (vdp_port.data_ring_index + 1) & 3;
    switch (s->code & 0x0F) {
    case 1: vdp_vram_write(s, s->address, word); break;
    case 3: vdp_cram_write(s, s->address, word); break;
    case 5: vdp_vsram_write(s, s->address, word); break;
    default: break;
    }
    s->address = static_cast<uint16_t>(s->address + vdp_reg::auto_increment(*s));
}

void vdp_dma_run() {
    VdpState* s = &machine.vdp;
    uint32_t n = vdp_port.dma_length;
    vdp_port.dma_length = 0;
    uint32_t inc = vdp_reg::auto_increment(*s);
    if (n > 0) {
        switch (vdp_port.dma_mode) {
        case 0:
        case 1: {
            // 68000 to VDP: the source wraps inside its 128 KB window.
            uint32_t high = s->regs[23];
            uint32_t src = ((high << 16) | vdp_port.dma_source) * 2;
            VdpDmaReadFn read = s->dma_read_cb ? s->dma_read_cb : bus_dma_read_word;
            for (uint32_t i = 0; i < n; ++i) {
                uint16_t w = read(src & 0xFFFFFF);
                src = (high << 17) | ((src + 2) & 0x1FFFF);
                vdp_data_write(w);
            }
            vdp_port.dma_source = (src >> 1) & 0xFFFF;
            break;
        }
        case 2:
            switch (s->code & 0x0F) {
            case 1: {
                // VRAM fill writes the data word's high byte into the odd
                // half of each address's pair.
                uint8_t fill = static_cast<uint8_t>(
                    vdp_port.data_ring[(vdp_port.data_ring_index + 3) & 3] >> 8);
                for (uint32_t i = 0; i < n; ++i) {
                    s->vram[s->address ^ 1] = fill;
                    s->address = static_cast<uint16_t>(s->address + inc);
                }
                break;
            }
            case 3:
            case 5: {
                // CRAM and VSRAM fills take the word four writes back.
                uint16_t fill = vdp_port.data_ring[vdp_port.data_ring_index];
                bool cram = (s->code & 0x0F) == 3;
                for (uint32_t i = 0; i < n; ++i) {
                    if (cram) vdp_cram_write(s, s->address, fill);
                    else vdp_vsram_write(s, s->address, fill);
                    s->address = static_cast<uint16_t>(s->address + inc);
                }
                break;
            }
            default: s->address = static_cast<uint16_t>(s->address + n * inc); break;
            }
            break;
        case 3:
            // VRAM copy, only with the copy bit of the code.
            if (s->code & 0x10) {
                uint32_t r = vdp_port.dma_source;
                for (uint32_t i = 0; i < n; ++i) {
                    s->vram[s->address ^ 1] = s->vram[r ^ 1];
                    s->address = static_cast<uint16_t>(s->address + inc);
                    r = (r + 1) & 0xFFFF;
                }
                vdp_port.dma_source = r;
            }
            break;
        default: break;
        }
    }
    // The source registers advance by the length registers, which empty.
    uint32_t source = (vdp_reg::dma_source(*s) + vdp_reg::dma_length(*s)) & 0xFFFF;
    s->regs[21] = static_cast<uint8_t>(source);
    s->regs[22] = static_cast<uint8_t>(source >> 8);
    s->regs[19] = s->regs[20] = 0;
    if (vdp_port.held_ctrl >= 0) {
        uint16_t held = static_cast<uint16_t>(vdp_port.held_ctrl);
        vdp_port.held_ctrl = -1;
        vdp_control_write(held);
    }
}

void vdp_control_write(uint16_t w) {
    VdpState* s = &machine.vdp;
    if (vdp_port.ctrl_pending) {
        // Second word of a command: address bits 14-15 and code bits 2-5.
        vdp_port.ctrl_pending = 0;
        vdp_port.addr_high = static_cast<uint16_t>(w << 14);
        s->address = static_cast<uint16_t>((s->address & 0x3FFF) | vdp_port.addr_high);
        s->code = static_cast<uint8_t>(((w >> 2) & 0x3C) | (s->code & 3));
        if ((s->code & 0x20) && vdp_reg::dma_enabled(*s)) {
            switch (s->regs[23] >> 6) {
            case 2:
                vdp_port.dma_mode = 2;
                vdp_port.fill_pending = 1;
                return;   // the fill waits for the next data-port word
            case 3: vdp_port.dma_mode = 3; break;
            default: vdp_port.dma_mode = (s->code & 6) == 0 ? 1 : 0; break;
            }
            vdp_port.dma_length = dma_count(*s);
            vdp_port.dma_source = vdp_reg::dma_source(*s);
            vdp_dma_run();
        }
        return;
    }
    if (vdp_port.dma_length != 0 && vdp_port.dma_mode < 2) {
        vdp_port.held_ctrl = w;
        return;
    }
    if ((w & 0xC000) == 0x8000) {
        int r = (w >> 8) & 0x1F;
        if (r < 24 && (vdp_reg::mode5(*s) || r <= 10)) s->regs[r] = static_cast<uint8_t>(w);
    } else {
        // In mode 4 a command is one word.
        vdp_port.ctrl_pending = vdp_reg::mode5(*s) ? 1 : 0;
    }
    s->address = static_cast<uint16_t>((w & 0x3FFF) | vdp_port.addr_high);
    s->code = static_cast<uint8_t>((w >> 14) | (s->code & 0x3C));
}

void vdp_control_write_word(uint16_t word) { vdp_control_write(word); }

void vdp_control_write_long(uint32_t value) {
    vdp_control_write(static_cast<uint16_t>(value >> 16));
    vdp_control_write(static_cast<uint16_t>(value));
}

void vdp_data_write_word(uint16_t word) {
    vdp_port.ctrl_pending = 0;
    vdp_data_write(word);
    if (vdp_port.fill_pending) {
        // The word itself has landed at the old address; the fill follows.
        vdp_port.fill_pending = 0;
        vdp_port.dma_length = dma_count(machine.vdp);
        vdp_dma_run();
    }
}

void vdp_data_write_long(uint32_t value) {
    vdp_data_write_word(static_cast<uint16_t>(value >> 16));
    vdp_data_write_word(static_cast<uint16_t>(value));
}

void vdp_data_write_byte(uint8_t value) {
    vdp_data_write_word(static_cast<uint16_t>((value << 8) | value));
}

uint16_t vdp_status_read() {
    bus_hw_read("the VDP status");
    VdpState* s = &machine.vdp;
    vdp_port.ctrl_pending = 0;
    s->sprite_overflow = 0;
    s->sprite_collision = 0;
    // Never busy; the V-blank bit alternates so that waits on either value
    // of it end, and stays set while the display is off.
    uint16_t value = 0x7208;
    if (status_toggle == 0 && vdp_reg::display_on(*s)) value = 0x7200;
    status_toggle ^= 1;
    return value;
}

uint8_t vdp_hv_counter_value() {
    if (!session_live) return 0;
    // A line number drawn from the session seed and the frame: the same in
    // every seat and run, different from frame to frame.
    uint64_t h = session_seed * 0x9E3779B97F4A7C15ull + frame_counter * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 31;
    h *= 0x94D049BB133111EBull;
    h ^= h >> 29;
    uint64_t v = h % 262;
    if (v > 234) v -= 6;
    return static_cast<uint8_t>(v);
}

uint8_t vdp_hv_counter_read() {
    bus_hw_read("the H/V counter");
    return vdp_hv_counter_value();
}
