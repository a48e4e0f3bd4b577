// Reading the console's big-endian bytes from host-side code: bytes kept
// in the console's order (the ROM image, VRAM, a copy of a sprite table's
// entries) and game memory by 68000 address, as the HD renderer, the wide
// view's checks and the players-3/4 statistics read it outside the game's
// routines.
//
// None of these count or check anything: the game's own routines read game
// memory through the checked accessors (runtime/memory.h, and the field
// readers of runtime/mem_helpers.h) instead.
#pragma once

#include <cstdint>

#include "runtime/arena.h"
#include "runtime/zarn2_globals.h"

namespace zn {

// A word or long stored most significant byte first.
inline uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline uint32_t be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
inline void put_be16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// A word of the VDP's 64 KB VRAM; the address wraps at 64 KB as the VDP's
// own address does (a word at $FFFF takes its second byte from $0000).
inline uint16_t vram16(const uint8_t* vram, uint32_t address) {
    return static_cast<uint16_t>(vram[address & 0xFFFF] << 8 | vram[(address + 1) & 0xFFFF]);
}
inline void put_vram16(uint8_t* vram, uint32_t address, uint16_t v) {
    vram[address & 0xFFFF] = static_cast<uint8_t>(v >> 8);
    vram[(address + 1) & 0xFFFF] = static_cast<uint8_t>(v);
}

// Game memory as the console sees it at a 68000 address (the top byte
// ignored, as the bus does): the ROM image, the players-3/4 RAM and work
// RAM through its cell map.  Work RAM reads 0 until it is mapped (a menu
// may look before a game runs), and so does any address with nothing
// behind it.
inline uint8_t peek_game8(uint32_t address) {
    address &= 0xFFFFFF;
    if (address < kRomSize) return rom_image[address];
    if (address >= 0xFF0000) return ram_base ? peek8(address & 0xFFFF) : 0;
    if (address >= 0xFE0000) return players34_ram[address & 0xFFFF];
    return 0;
}
inline uint16_t peek_game16(uint32_t address) {
    return static_cast<uint16_t>(peek_game8(address) << 8 | peek_game8(address + 1));
}
inline uint32_t peek_game32(uint32_t address) {
    return uint32_t{peek_game16(address)} << 16 | peek_game16(address + 2);
}
// A signed word of game memory (a camera or map coordinate).
inline int16_t peek_game_s16(uint32_t address) { return static_cast<int16_t>(peek_game16(address)); }
// The same by named variable.
inline uint8_t peek_game8(const GameGlobal& g) { return peek_game8(g.address); }
inline int16_t peek_game_s16(const GameGlobal& g) { return peek_game_s16(g.address); }

}  // namespace zn
