// The frame's hardware sprite list, as every routine that adds sprites
// meets it.
//
// The list is an array of 8-byte VDP sprite attribute entries in game
// memory whose link bytes form a fixed chain 0 -> 1 -> ... -> cap - 1 ->
// sink.  The sink (entry cap) links to itself and takes whatever does not
// fit; the head (entry cap + 1) links to 0 and is the write position at the
// start of a frame.  g_SprWritePtr and g_SprIndex name the entry written
// last.  Which list is current follows one rule, in sprite_list():
//
//   an extra player's context is in (the selector at $FE0280 is 3 or 4)
//       that player's own list at $FE0400 or $FE0700, cap 80
//   else two players           g_SpriteTable ($FFE226), cap 80
//   else                       the wide list at $FE1000, cap 160
//
// Every list routine, drawer and append picks its list through it.
#pragma once

#include <cstdint>

#include "game/engine/sprite_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

struct SpriteList {
    uint8_t* first;  // entry 0
    uint32_t cap;    // displayable entries: the sink is entry cap, the head cap + 1
    uint8_t* entry(uint32_t index) const { return first + kEntryBytes * index; }
};

// The current list and its capacity.
SpriteList sprite_list();

// The entry the next append takes: the one the link byte of the entry
// written last names.
inline uint8_t next_sprite_link() { return zn::load8(zn::load_ptr(g_SprWritePtr) + kEntryLink); }

// The single append of the game's inline code: the entry that the link byte
// of the entry written last names becomes the entry written last and gets
// y, size, attribute and x (its link byte stays).  From the head the first
// append lands on entry 0; once the list is full, every further append
// lands on the sink, uncounted.
void sprite_append(uint16_t y, uint8_t size, uint16_t attribute, uint16_t x);

// The append of the chain drawers and the scaler's sprite grid, which look
// for a full list first: when the next entry is the sink, one dropped
// sprite is counted and nothing is written (false).  With store_link the
// entry's link byte is written as well, with the value the fixed chain
// already holds there (index + 1).
bool sprite_append_unless_full(uint16_t y, uint8_t size, uint16_t attribute, uint16_t x, bool store_link);
