// Stand-in until the machine's state digest exists: the digest covers work
// RAM only (in 68000 order, the volatile ranges blanked); the blanking itself
// is complete.
#include <cstring>

#include "machine/digest.h"
#include "machine/machine_block.h"
#include "runtime/arena.h"

namespace {

// Offsets within work RAM, both ends inclusive.
struct Range {
    uint32_t first, last;
};
constexpr Range kVolatile[] = {{0xE21A, 0xE225}, {0xE226, 0xE4AD}, {0xC732, 0xC733},
                               {0xC736, 0xC737}, {0xC620, 0xC627}, {0xE98E, 0xE99B}};

// A plane's size in cells from a field of register 16.
uint32_t plane_cells(uint32_t code) { return code == 1 ? 64 : code == 3 ? 128 : 32; }

void zero_vram(uint8_t* vram, uint32_t address, uint32_t bytes) {
    for (uint32_t i = 0; i < bytes; ++i) vram[(address + i) & 0xFFFF] = 0;
}

}  // namespace

void machine_clear_volatile(uint8_t* ram, uint8_t* vram) {
    for (const Range& r : kVolatile) std::memset(ram + r.first, 0, r.last - r.first + 1);
    if (!vram) return;
    const uint8_t* regs = machine.vdp.regs;
    uint32_t plane_bytes = plane_cells(regs[16] & 3) * plane_cells((regs[16] >> 4) & 3) * 2;
    zero_vram(vram, uint32_t(regs[2] & 0x38) << 10, plane_bytes);   // plane A's name table
    zero_vram(vram, uint32_t(regs[4] & 7) << 13, plane_bytes);      // plane B's
    zero_vram(vram, uint32_t(regs[5]) * 0x200, 640);                 // the sprite table
}

uint64_t machine_digest() {
    static uint8_t ram[zn::kRamSize];
    zn::export_ram(ram);
    machine_clear_volatile(ram, nullptr);
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : ram) h = (h ^ b) * 0x100000001b3ull;
    return h;
}
