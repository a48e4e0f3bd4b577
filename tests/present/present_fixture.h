// The presenter on a synthetic console: a 40-cell picture (sprite table at
// $F800, h-scroll at $FC00), game memory cleared, the presenter's state,
// books and marks cleared, high_fps at 144, two players.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/present_internal.h"

namespace pt {

// A sprite entry of the hardware table written through the VDP (so its
// own copy of the table sees it): screen x and y, size byte, link, attribute.
void put_sprite(int slot, int x, int y, int size, int link, uint16_t attribute);
// The same 8-byte form at a host place (the extra players' and the wide lists).
void put_entry(uint8_t* entry, int x, int y, int size, int link, uint16_t attribute);
// Screen x and y of an entry of the hardware table, and of a host entry.
int sprite_x(int slot);
int sprite_y(int slot);
int entry_x(const uint8_t* entry);
// A word of the hardware table (VRAM, 68000 order).
uint16_t vram_word(uint32_t address);

// g_SprIndex, as the sprite routines leave it.
void set_sprite_index(int index);
// An object mark made while g_SprIndex is `index`.
void mark_object(const void* owner, int index);
// A sprite mark made while g_SprIndex is `index`: frame data at ROM offset `frame`.
void mark_sprite(uint32_t frame, int x, int y, int index);
// A work-RAM place to own sprites (distinct n give distinct owners).
const void* owner(int n);

// One picture step of frame N without a window.
void step(uint64_t frame, bool window = false);

// The whole VDP state and the players-3/4 RAM, to compare before and after.
std::vector<uint8_t> console_bytes();

class PresentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace pt
