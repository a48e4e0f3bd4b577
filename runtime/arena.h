// Game memory: the cartridge ROM image, the 64 KB work RAM ($FF0000-$FFFFFF)
// mapped twice back to back, its cell map, and the players-3/4 RAM
// ($FE0000-$FEFFFF).
//
// Work RAM is kept in a mixed form.  A byte whose cell tag is 0 holds its
// 68000 byte; a tag (w << 4) | i says the byte is position i of a w-byte cell
// (w = 2 or 4) that holds one value in host (little-endian) order.  Anything
// that reads work RAM as the console would see it goes through the tags
// (peek8, export_ram, slow_load).
#pragma once

#include <cstdint>

namespace zn {

inline constexpr uint32_t kRomSize = 0x400000;        // $000000-$3FFFFF
inline constexpr uint32_t kRamSize = 0x10000;         // $FF0000-$FFFFFF
inline constexpr uint32_t kPlayers34Size = 0x10000;   // $FE0000-$FEFFFF

// The cartridge in its own byte order (big-endian words), zero past the
// file.  Filled by start-up before the arena is mapped; read-only for the game.
extern uint8_t rom_image[kRomSize];
// Players-3/4 RAM, in 68000 byte order.
extern uint8_t players34_ram[kPlayers34Size];
// One tag byte per work-RAM offset, shared by both views.
extern uint8_t cell_map[kRamSize];
// Base of the first work-RAM view (the $00FFxxxx spelling); the second view
// (the $FFFFxxxx spelling) begins exactly kRamSize bytes later.  Null until
// map_arena has run.
extern uint8_t* ram_base;

// Maps work RAM twice at its fixed place (falling back to any free place
// after one notice), zeroes it and sets A7 from the ROM's first long.
void map_arena();
// Registers the snapshot sections "arena" and "players34".
void register_arena();

// The 68000-order byte at a work-RAM offset (low 16 bits used).  Counts and
// checks nothing.
uint8_t peek8(uint32_t offset);
// All 65,536 work-RAM bytes in 68000 order into dst; returns dst + $10000.
uint8_t* export_ram(uint8_t* dst);

// The slow path of the checked accessors.
uint32_t slow_load(uint32_t offset, int bytes);
int slow_store(uint32_t offset, int bytes, uint32_t value);
void split_cell(uint32_t offset);

}  // namespace zn
