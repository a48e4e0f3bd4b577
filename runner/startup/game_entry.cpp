#include "runner/startup/game_entry.h"

#include <cstdio>
#include <cstdlib>

#include "runtime/arena.h"
#include "runtime/fatal.h"
#include "runtime/memory.h"
#include "runtime/routine_table.h"

namespace {

// The wrapper of the routine at `address`: the routine table's wrapper half
// comes first and is sorted by address, so the first record with the
// address is the wrapper.
zn::HostFn routine_wrapper(uint32_t address) {
    size_t count = 0;
    const zn::RoutineEntry* table = zn::routine_table(&count);
    size_t lo = 0, hi = count / 2;
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (table[mid].address < address) lo = mid + 1;
        else hi = mid;
    }
    if (lo < count && table[lo].address == address) return table[lo].function;
    native_fatal("no routine is registered at $%06X", address);
}

bool null_selftest_asked() {
    const char* v = std::getenv("ZARN2_NULL_SELFTEST");
    return v && v[0] == '1';
}

}  // namespace

uint32_t rom_read_be32(uint32_t offset) {
    const uint8_t* p = zn::rom_image + offset;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void NullReadSelfTest() {
    // A null 68000 reference plus a field offset is the console's address 0
    // plus that offset: the start of the cartridge.
    // The reference is made opaque, as a game pointer loaded from memory would
    // be, so that the compiler does not treat the loads as constant.
    uintptr_t null_ref = 0;
    asm("" : "+r"(null_ref));
    uint16_t word = zn::load16(reinterpret_cast<const uint8_t*>(null_ref + 4));
    uint32_t lng = zn::load32(reinterpret_cast<const uint8_t*>(null_ref + 0x78));
    uint16_t rom_word = uint16_t(zn::rom_image[4] << 8 | zn::rom_image[5]);
    uint32_t rom_long = rom_read_be32(0x78);
    bool ok = word == rom_word && lng == rom_long;
    std::fprintf(stderr, "[native] null-read self-test: +4 $%04X (ROM $%04X), +$78 $%08X (ROM $%08X): %s\n", word,
                 rom_word, lng, rom_long, ok ? "ok" : "FAILED");
    std::fflush(stderr);
    std::exit(ok ? 0 : 1);
}

void runner_enter_game() {
    if (null_selftest_asked()) NullReadSelfTest();
    uint32_t reset = rom_read_be32(4);
    uint32_t vint = rom_read_be32(0x78);
    if (reset != kEntryPointAddress || vint != kVBlankVectorAddress)
        native_fatal("the ROM's reset / V-int vectors ($%06X / $%06X) are not EntryPoint / Irq_VBlankVector", reset,
                     vint);
    reinterpret_cast<EntryPointFn>(routine_wrapper(kEntryPointAddress))();
    native_fatal("EntryPoint returned");
}

void runner_raise_vblank() { reinterpret_cast<VBlankVectorFn>(routine_wrapper(kVBlankVectorAddress))(); }
