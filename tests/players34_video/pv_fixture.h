// The extra players' video on a synthetic console: a 40-cell picture,
// game memory cleared, the option `players` chosen, the players' tile range
// at VRAM $2000-$27FF (tile 256, 64 tiles), and the mode's video state and
// statistics as at start-up.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "extensions/players34_video.h"
#include "runtime/memory.h"
#include "runtime/zarn2_globals.h"

namespace pv {

inline constexpr uint16_t kRangeTile = 256;
inline constexpr uint32_t kRangeStart = 0x2000;
inline constexpr uint32_t kRangeEnd = 0x2800;

// One 8-byte sprite entry in 68000 order at a host place (a list in
// game memory): screen x and y, size in cells, link and attribute.
void put_entry(uint8_t* entry, int x, int y, int w_cells, int h_cells, int link, uint16_t attribute);
// Entry `index` of the wide main list ($FE1000), of player 3's or 4's own
// list, and the context's saved last-written entry of that player.
uint8_t* wide_entry(int index);
uint8_t* player_entry(int player, int index);
void set_saved_last(int player, uint16_t entry);
// The state word (+4) of player n's record: in play or not.
void set_in_play(int n, bool in_play);
// A big-endian word of the players-3/4 RAM.
uint16_t p34_ram_word(uint32_t address);

class VideoTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    static void use_players(int players);
};

}  // namespace pv
