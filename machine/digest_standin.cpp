// Stand-in until the machine's state digest exists: the digest covers work
// RAM only (in 68000 order, the volatile ranges blanked), and the VRAM image
// is left as it is because the VDP's registers are not modelled yet.
#include <cstring>

#include "machine/digest.h"
#include "runtime/arena.h"

namespace {

// Offsets within work RAM, both ends inclusive.
struct Range {
    uint32_t first, last;
};
constexpr Range kVolatile[] = {{0xE21A, 0xE225}, {0xE226, 0xE4AD}, {0xC732, 0xC733},
                               {0xC736, 0xC737}, {0xC620, 0xC627}, {0xE98E, 0xE99B}};

}  // namespace

void machine_clear_volatile(uint8_t* ram, uint8_t*) {
    for (const Range& r : kVolatile) std::memset(ram + r.first, 0, r.last - r.first + 1);
}

uint64_t machine_digest() {
    static uint8_t ram[zn::kRamSize];
    zn::export_ram(ram);
    machine_clear_volatile(ram, nullptr);
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : ram) h = (h ^ b) * 0x100000001b3ull;
    return h;
}
