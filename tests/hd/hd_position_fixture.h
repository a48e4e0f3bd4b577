// Helpers of the position-art tests: picture pairs written into an art
// folder, and a small stage: a plane's map of block words in work RAM, its
// block definitions in the cartridge, the map descriptor the game keeps in
// work RAM, and the VDP's name table showing the same map.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hd/hd_types.h"
#include "tests/support/temp_dir.h"

namespace ht {

// A w x h picture of one colour (ARGB).
std::vector<uint32_t> plain(int w, int h, uint32_t colour);

// Writes "X_Y_S.png" (the art) and, unless ref is empty, "X_Y_S_ref.png"
// into `folder` below the art folder (made as needed).
void write_pair(const zt::TempDir& dir, const std::string& folder, int x, int y, int s,
                const std::vector<uint32_t>& art, int aw, int ah, const std::vector<uint32_t>& ref, int rw, int rh);

// A 16-bit big-endian word at a game address: the cartridge below $400000,
// work RAM from $FF0000 (plain bytes).
void poke16(uint32_t address, uint16_t value);
void poke8(uint32_t address, uint8_t value);

// A stage map of one plane.
struct StageMap {
    int plane = 1;                    // 1 = A, 0 = B
    int width = 4, height = 2;        // blocks
    uint32_t map_address = 0xFF9000;  // the block words (work RAM)
    uint32_t defs_address = 0x100000;  // the block definitions (cartridge)
    uint16_t tile_base = 0;
    std::vector<uint16_t> words;      // width x height block words

    // Block k (0..width x height - 1) is block number k + 1; block b's tile
    // of row r and column c is tile first_tile(b) + 4r + c in palette line 1.
    static int first_tile(int block) { return 16 * block; }
    // Writes the words, the definitions of blocks 1..32, the descriptor,
    // the plane's name table (64 x 32 cells) showing the map unscrolled,
    // and tiles of one pen each (pen 1 + tile % 15).
    void install();
    // Rewrites one block word in work RAM (and the name table's cells).
    void set_word(int index, uint16_t word);
    // The name word the map puts at map cell (cx, cy).
    uint16_t name_at(int cx, int cy) const;
    // The tag the VDP gives the pixel of map pixel (x, y), shown unscrolled
    // on the plane's layer.
    HdTag tag_at(int x, int y) const;
    // The colour the console draws there.
    uint32_t colour_at(int x, int y) const;
};

// FNV-1a-64 of the words folded to 32 bits, written the way keys hold it.
std::string map_suffix(const std::vector<uint16_t>& words, int plane);

}  // namespace ht
