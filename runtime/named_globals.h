// The table of the game's named variables (NamedGlobal), built from the same
// list as runtime/zarn2_globals.h, and the exporters that write a variable
// into the export image (machine/state/export_image.h).
//
// The exporters exist because work RAM is kept in a mixed form: a variable
// the game stores as a word or a long sits in a host-order cell.  An
// exporter reads the variable back at its place in the second work-RAM view
// with the checked load of the variable's own width, so a variable read with
// another width than the cells under it counts a slow load (the slow-path
// counters show where the game's widths and the exporters' disagree), and
// writes the value big-endian at the variable's offset in the image.
#pragma once

#include <cstdint>

#include "runtime/zarn2_globals.h"

// How a variable is read back for the export image.
enum class ExportKind : uint8_t {
    byte_each,    // size bytes, checked byte loads; place checked
    word_each,    // size / 2 words, checked 16-bit loads; place checked
    one_long,     // one checked 32-bit load
    long_each,    // size / 4 longs, checked 32-bit loads; place checked
    fixed_longs,  // size / 4 longs, checked 32-bit loads
    record,       // nothing read: the image keeps the plain work-RAM copy
};

// Writes a variable into the image and returns its host place.
using GlobalExporter = uint8_t* (*)(uint8_t* image);

struct NamedGlobal {
    const char* name;  // the name the game code uses, e.g. "g_TextWinTop"
    uint32_t address;  // $00FFxxxx
    uint32_t size;     // bytes
    uint8_t flag;      // 1 for the "unsized" variables; only summed
    GlobalExporter exporter;
};

#define ZARN2_GLOBAL(name, address, size, kind, flag) +1
inline constexpr int kNamedGlobalCount = 0
#include "runtime/zarn2_globals.inc"
    ;
#undef ZARN2_GLOBAL

// Sorted by address; constant.
extern const NamedGlobal named_globals[kNamedGlobalCount];

// The variable of that name, or null.
const NamedGlobal* named_global_find(const char* name);

// The exporter of one variable of the given kind whose storage is at
// `storage` (a host pointer the checked loads classify): reads it and writes
// it big-endian into image at (address & $FFFF); returns storage.  The kinds
// byte_each, word_each and long_each first require the storage to be the
// variable's declared place, the second work-RAM view + (address & $FFFF),
// and end the program otherwise.
uint8_t* export_global(ExportKind kind, uint8_t* image, uint8_t* storage, uint32_t address, uint32_t size);
