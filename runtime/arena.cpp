#include "runtime/arena.h"

namespace zn {

uint8_t rom_image[kRomSize];
uint8_t players34_ram[kPlayers34Size];
uint8_t cell_map[kRamSize];
uint8_t* ram_base = nullptr;

uint8_t peek8(uint32_t offset) {
    uint32_t o = offset & 0xFFFF;
    uint8_t tag = cell_map[o];
    if (tag == 0) return ram_base[o];
    uint32_t i = tag & 15u, w = tag >> 4;
    return ram_base[(o + w - 1 - 2 * i) & 0xFFFF];
}

uint8_t* export_ram(uint8_t* dst) {
    for (uint32_t o = 0; o < kRamSize; ++o) dst[o] = peek8(o);
    return dst + kRamSize;
}

}  // namespace zn
