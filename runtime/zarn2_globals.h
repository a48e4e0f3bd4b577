// The game's named variables in work RAM: the vocabulary in which the
// recompiled routines read and write the game's state.
//
// Every variable is a GameGlobal constant: its 68000 address and its size.
// It stands for the place where the cartridge kept the variable, the second
// work-RAM view ($FFFFxxxx: the game reaches its variables with absolute
// short addresses, which the 68000 sign-extends), and it turns into that host
// pointer wherever one is expected, like an array name in C.  So the checked
// accessors and the memory idioms take a variable directly:
//
//   zn::store16(g_TextWinTop, 8);              // one word
//   uint16_t c = zn::load16(g_PalWork + 2 * i);  // element i of a table
//   zn::or8(g_HudDirty, 1);
//   zn::store_addr32(slot, g_Player1);         // stores $FFFFEAA8
//
// The list itself is runtime/zarn2_globals.inc.
#pragma once

#include <cstdint>

#include "runtime/arena.h"

struct GameGlobal {
    uint32_t address;  // $00FFxxxx
    uint32_t size;     // bytes

    // Offset in work RAM (also the variable's offset in the export image).
    constexpr uint32_t offset() const { return address & 0xFFFF; }
    // The variable's place: the second work-RAM view.  Valid once the arena
    // is mapped.
    uint8_t* host() const { return zn::ram_base + zn::kRamSize + offset(); }
    operator uint8_t*() const { return host(); }
};

#define ZARN2_GLOBAL(name, address, size, kind, flag) inline constexpr GameGlobal name{address, size};
#include "runtime/zarn2_globals.inc"
#undef ZARN2_GLOBAL
