// Helpers of the whole-sprite tests: frame tables written into a synthetic
// cartridge or work RAM the way the game lays them out, and whole-sprite
// pictures ("P.png" with "P.txt") written into the art folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/rom_builder.h"
#include "tests/support/temp_dir.h"

namespace ht {

// Frame tables: the cartridge part goes into a RomBuilder (copied into the
// ROM image by load()), the work-RAM part straight into work RAM.
class FrameTables {
public:
    struct Piece {
        int x, y;          // relative to the sprite origin
        int w_cells, h_cells;
    };
    // Frame record f of table `def`: its visual box (left, top, right,
    // bottom), its tile count and its pieces of `kind` (32: byte positions;
    // else word positions), the piece list placed after the records.
    void frame(uint32_t def, int f, int left, int top, int right, int bottom, int tiles, int kind,
               const std::vector<Piece>& pieces);
    // The piece count byte of a frame alone.
    void piece_count(uint32_t def, int f, int count);
    void byte(uint32_t address, uint8_t value);
    void word(uint32_t address, uint16_t value);
    // Copies the cartridge into the ROM image (zeroing the rest of it).
    void load() const;

    zt::RomBuilder rom;
};

// Writes `path` + ".txt" ("S ox oy") and `path` + ".png" below the folder.
void write_picture(const zt::TempDir& dir, const std::string& path, const std::vector<uint32_t>& pixels, int w,
                   int h, int scale, int origin_x, int origin_y);
// A w x h picture of one colour.
std::vector<uint32_t> solid(int w, int h, uint32_t colour);

}  // namespace ht
