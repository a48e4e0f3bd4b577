// The checked accessors' paths for everything that is not work RAM.
#include "runtime/memory.h"

#include <cstring>

#include "runtime/fatal.h"

namespace zn {

namespace {

// Game address of players-3/4 RAM byte 0: host_slow and addr_slow rebase on it, so RAM offset $10
// is $FE0010.
constexpr uint32_t kP34Base = 0xFE0000;

// Unsigned byte distance of p above base; a p below base wraps to a huge value, so a single `<
// size` compare tests both bounds.
inline uintptr_t offset_from(const void* p, const void* base) {
    return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(base);
}

// Builds the value most significant byte first: bytes 12 34 at width 2 give $1234.
uint32_t read_be(const uint8_t* p, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; ++i) v = (v << 8) | p[i];
    return v;
}

// Fills from the last byte back, so $1234 at width 2 leaves bytes 12 34.
void write_be(uint8_t* p, int width, uint32_t value) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<uint8_t>(value);
        value >>= 8;
    }
}

}  // namespace

// host sends here each address whose top 16 bits are neither $00FF nor $FFFF.
uint8_t* host_slow(uint32_t address) {
    if (address == 0) return nullptr;
    // Work RAM spelled with a top byte other than $00 and $FF.
    if ((address & 0xFFFFFF) < 0xFF0000) {
        if (address < kRomSize) return rom_image + address;
        // An address below $FE0000 wraps in the subtraction and fails the size test.
        if (address - kP34Base < kPlayers34Size) return players34_ram + (address - kP34Base);
    }
    native_fatal("zn::host: $%08X is not a work-RAM or ROM address", address);
}

// ROM offsets are their own game address; players-3/4 offsets are rebased on kP34Base.
uint32_t addr_slow(const void* p) {
    if (!p) return 0;
    uintptr_t d = offset_from(p, rom_image);
    if (d < kRomSize) return static_cast<uint32_t>(d);
    d = offset_from(p, players34_ram);
    if (d < kPlayers34Size) return kP34Base + static_cast<uint32_t>(d);
    native_fatal("zn::addr: host pointer %p is not in game memory", p);
}

// A word or long whose first byte lies in the last bytes of the ROM image or
// of the players-3/4 RAM would run past the region; it is refused.
uint32_t load_slow(const uint8_t* p, int width) {
    uintptr_t d = offset_from(p, rom_image);
    if (d < kRomSize) {
        // A read must end inside the region: a 4-byte read at the third-to-last byte gives d + 4 =
        // size + 1 and is refused.
        if (d + width > kRomSize)
            native_fatal("a %d-byte read at $%06X runs off the ROM image", width, static_cast<uint32_t>(d));
        return read_be(p, width);
    }
    d = offset_from(p, players34_ram);
    if (d < kPlayers34Size) {
        if (d + width > kPlayers34Size)
            native_fatal("a %d-byte read at $%06X runs off the players-3/4 RAM", width,
                         kP34Base + static_cast<uint32_t>(d));
        return read_be(p, width);
    }
    d = reinterpret_cast<uintptr_t>(p);
    // Tested only after both regions: a number below $10000 is a null 68000 pointer plus a field
    // offset, read big-endian from the ROM image at that offset.
    if (d < 0x10000) return read_be(rom_image + d, width);  // null reference + field offset
    uint32_t v = 0;
    // Host objects are read in host order; memcpy reads the unaligned word or long.
    if (width == 1) return *p;
    if (width == 2) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        return w;
    }
    std::memcpy(&v, p, 4);
    return v;
}

void store_slow(uint8_t* p, int width, uint32_t value) {
    // Players-3/4 RAM is the only region here that accepts stores, written big-endian to match
    // load_slow.
    uintptr_t d = offset_from(p, players34_ram);
    if (d < kPlayers34Size) {
        if (d + width > kPlayers34Size)
            native_fatal("a %d-byte write at $%06X runs off the players-3/4 RAM", width,
                         kP34Base + static_cast<uint32_t>(d));
        write_be(p, width, value);
        return;
    }
    d = offset_from(p, rom_image);
    if (d < kRomSize) native_fatal("a store into the ROM image at $%06X", static_cast<uint32_t>(d));
    d = reinterpret_cast<uintptr_t>(p);
    if (d < 0x10000) native_fatal("a store through a null reference (+$%04X)", static_cast<uint32_t>(d));
    // Host objects get the low width bytes of value in host order.
    if (width == 1) {
        *p = static_cast<uint8_t>(value);
    } else if (width == 2) {
        uint16_t w = static_cast<uint16_t>(value);
        std::memcpy(p, &w, 2);
    } else {
        std::memcpy(p, &value, 4);
    }
}

}  // namespace zn
