// The HD renderer's tests: a fresh machine and renderer per test, HD on
// through ZARN2_HD_TEST (no window), an art folder of its own in
// ZARN2_HD_DIR, and helpers that write art files and read the HD picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hd/hd_types.h"
#include "tests/support/temp_dir.h"

namespace ht {

// The tables of vt::standard_mode: plane A at $C000, plane B at $E000, 64
// cells a row.
inline constexpr uint16_t kPlaneA = 0xC000, kPlaneB = 0xE000;
inline constexpr int kCells = 64;

// Every cell of the name table at `table` shows `tile` in `palette`.
void fill_plane(uint16_t table, int tile, int palette);

class HdTest : public ::testing::Test {
protected:
    // The machine in 40-cell mode with distinct colours, the renderer as at
    // program start, hd_textures 2, the light and glow switch (F5) off,
    // slot 0 keyed to the frame's picture.
    void SetUp() override;
    void TearDown() override;

    zt::TempDir art;
};

// The renderer as at program start with HD on (ZARN2_HD_TEST, no window),
// the art folder `art`, hd_textures 2 and the light passes off; and back
// off.  HdTest does this around each test; a test on another fixture that
// wants the HD picture of its frames calls them itself.
void switch_hd_on(const zt::TempDir& art);
void switch_hd_off();

// "p" + the key as 16 hexadecimal digits, with "_c" + the palette key when
// given, + ".png".
std::string art_name(HdTileKey key);
std::string art_name(HdTileKey key, HdPaletteKey palette);
// Writes w x h ARGB pixels as a PNG into the art folder under `name`.
void write_art(const zt::TempDir& dir, const std::string& name, const std::vector<uint32_t>& pixels, int w,
               int h);
// A w x h picture whose every pixel differs (opaque).
std::vector<uint32_t> numbered_art(int w, int h, uint32_t base = 0xFF000000u);

// The key of a tile as it lies in the machine's VRAM now.
HdTileKey vram_tile_key(int tile);
// The palette key of palette line `line` of the machine's palette now.
HdPaletteKey vram_palette_key(int line);

// A whole file's bytes ("" when it cannot be read).
std::string read_file(const std::string& path);

// The HD picture of slot 0 and one of its pixels.
const std::vector<uint32_t>& hd_picture();
uint32_t hd_pixel(int x, int y);

// Puts a zero-terminated screen name into the ROM image and makes it scene
// `index` of the game's scene table (work RAM).
void set_screen(int index, uint32_t rom_address, const std::string& name);

}  // namespace ht
