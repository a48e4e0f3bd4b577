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
// Bytes of the players-3/4 RAM that snapshots hold.
inline constexpr uint32_t kPlayers34SavedSize = 0x2000;
// The first work-RAM view's fixed host place: the game fiber's saved stack
// holds host pointers into game memory, and state files record where the
// arena lies, so runs that map it here compare byte for byte.
inline constexpr uintptr_t kArenaPlace = 0x3D0010000000;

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
// Registers the snapshot sections "arena" and "players34".  A saved "arena"
// whose cell map is not well formed is refused (cell_map_fault).
void register_arena();
// Why a cell map is not one the accessors can work on, or null: every tag
// is 0 or starts a whole cell of 2 or 4 bytes, (w << 4) | 0 ... (w << 4) |
// (w - 1), lying inside work RAM.  A map that is not could make a later
// store write outside the arena.
const char* cell_map_fault(const uint8_t* map);

// The 68000-order byte at a work-RAM offset (low 16 bits used).  Counts and
// checks nothing.
uint8_t peek8(uint32_t offset);
// All 65,536 work-RAM bytes in 68000 order into dst; returns dst + $10000.
uint8_t* export_ram(uint8_t* dst);

// The slow path of the checked accessors, taken whenever the tag at the
// access's first byte is not the direct tag of its width.  slow_load reads
// 1, 2 or 4 bytes in 68000 order (each byte through its own tag) and returns
// them zero-extended.  slow_store turns the cells under the first and last
// byte back into plain bytes, then writes a plain byte (width 1) or a fresh
// host-order cell (widths 2 and 4); it returns the bytes written.  Both count
// themselves and refuse an access that runs past offset $FFFF.
uint32_t slow_load(uint32_t offset, int bytes);
int slow_store(uint32_t offset, int bytes, uint32_t value);
// Turns the cell covering one offset back into plain 68000-order bytes.
void split_cell(uint32_t offset);

// Slow-path counters: one per slow_load and slow_store call.  Snapshots do
// not hold them; the runner keeps them across branch runs and state files.
extern uint64_t slow_loads;
extern uint64_t slow_stores;
// {"host_order_bytes": %u, "byte_bytes": %u, "slow_loads": %llu,
// "slow_stores": %llu} into buffer (snprintf rules); returns what snprintf
// returns.
int memory_json(char* buffer, int capacity);
// flag != 0: copy the live counters to a shadow pair; 0: copy them back.
void keep_slow_counters(int flag);
// flag != 0: block[0] = slow loads, block[1] = slow stores; 0: the reverse.
void save_slow_counters(uint64_t* block, int flag);

}  // namespace zn
