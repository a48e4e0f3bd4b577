/*
 * Builds the table of named game variables from zarn2_globals.inc and writes variables into a
 * big-endian export image. Each row holds an exporter instantiated for its variable and export
 * kind. That exporter calls export_global, which reads the variable through the checked loads of
 * its width and stores the bytes big-endian at the variable's low-16-bit offset in the image.
 */
#include "runtime/named_globals.h"

#include <cstring>

#include "runtime/fatal.h"
#include "runtime/memory.h"

namespace {

// Local big-endian writers for the image: $1234 becomes bytes 12 34.
void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

void put32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// The storage must be the variable's place in the second view: $00FFC010 must sit at ram_base +
// kRamSize + $C010.
void check_place(const uint8_t* storage, uint32_t address) {
    if (storage != zn::ram_base + zn::kRamSize + (address & 0xFFFF))
        native_fatal("export: $%06X is not stored at its declared address in the arena", address);
}

// One exporter per variable: the variable's constant from
// runtime/zarn2_globals.h gives its storage, the same place game code uses.
template <const GameGlobal& G, ExportKind K>
uint8_t* export_one(uint8_t* image) {
    return export_global(K, image, G.host(), G.address, G.size);
}

}  // namespace

uint8_t* export_global(ExportKind kind, uint8_t* image, uint8_t* storage, uint32_t address, uint32_t size) {
    // Only the low 16 bits pick the image offset, so $00FFC010 lands at image + $C010.
    uint8_t* dst = image + (address & 0xFFFF);
    switch (kind) {
    case ExportKind::byte_each:
        check_place(storage, address);
        for (uint32_t i = 0; i < size; ++i) dst[i] = zn::load8(storage + i);
        break;
    case ExportKind::word_each:
        check_place(storage, address);
        // Whole words only: size 5 exports the words at 0 and 2, leaving image byte 4 unwritten.
        for (uint32_t i = 0; i + 2 <= size; i += 2) put16(dst + i, zn::load16(storage + i));
        break;
    case ExportKind::one_long:
        // one_long skips the place check and reads four bytes whatever the size.
        put32(dst, zn::load32(storage));
        break;
    case ExportKind::long_each:
        check_place(storage, address);
        // After its place check, long_each runs the fixed_longs loop.
        [[fallthrough]];
    case ExportKind::fixed_longs:
        for (uint32_t i = 0; i + 4 <= size; i += 4) put32(dst + i, zn::load32(storage + i));
        break;
    case ExportKind::record:
        break;
    }
    return storage;
}

const NamedGlobal named_globals[kNamedGlobalCount] = {
#define ZARN2_GLOBAL(name, address, size, kind, flag) \
    {#name, address, size, flag, &export_one<name, ExportKind::kind>},
#include "runtime/zarn2_globals.inc"
#undef ZARN2_GLOBAL
};

// Linear strcmp scan; returns the first match, or null when none matches.
const NamedGlobal* named_global_find(const char* name) {
    for (const NamedGlobal& g : named_globals)
        if (std::strcmp(g.name, name) == 0) return &g;
    return nullptr;
}
