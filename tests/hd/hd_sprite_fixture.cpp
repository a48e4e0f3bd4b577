/*
 * Writes synthetic frame tables and whole-sprite picture files for the sprite tests. Each frame
 * record takes 20 bytes, placed after 36 bytes at the table address, and points to its own piece
 * list. Cartridge writes reach the ROM image only after load(), while work-RAM writes land at
 * once.
 */
#include "tests/hd/hd_sprite_fixture.h"

#include <cstdio>

#include "hd/hd_art.h"
#include "runtime/arena.h"
#include "tests/support/game_memory.h"

namespace ht {

void FrameTables::byte(uint32_t address, uint8_t value) {
    // Addresses from 0xFF0000 up land in work RAM at their low 16 bits.
    if (address < zt::RomBuilder::kSize) rom.byte(address, value);
    else if (address >= 0xFF0000) zn::ram_base[address & 0xFFFF] = value;
}

void FrameTables::word(uint32_t address, uint16_t value) {
    // High byte first.
    byte(address, uint8_t(value >> 8));
    byte(address + 1, uint8_t(value));
}

void FrameTables::piece_count(uint32_t def, int f, int count) { byte(def + 36 + 20 * f + 16, uint8_t(count)); }

void FrameTables::frame(uint32_t def, int f, int left, int top, int right, int bottom, int tiles, int kind,
                        const std::vector<Piece>& pieces) {
    const uint32_t record = def + 36 + 20 * f;
    // Each frame gets a 0x200-byte slot from def + 0x1800, so frame 3's pieces sit at def +
    // 0x1E00.
    const uint16_t list = uint16_t(0x1800 + (f & 0x3F) * 0x200);
    byte(record, uint8_t(left));
    byte(record + 1, uint8_t(top));
    byte(record + 2, uint8_t(right));
    byte(record + 3, uint8_t(bottom));
    byte(record + 16, uint8_t(pieces.size()));
    byte(record + 17, uint8_t(tiles));
    word(record + 18, list);
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        // Cell counts less one, width in bits 2-3 and height in bits 0-1, so 2 x 2 cells gives 5.
        const uint16_t size = uint16_t((p.w_cells - 1) << 2 | (p.h_cells - 1));
        if (kind == 32) {
            // Kind-32 pieces take 6 bytes each, the others 8.
            const uint32_t a = def + list + 6 * uint32_t(i);
            byte(a, uint8_t(p.x));
            byte(a + 1, uint8_t(p.y));
            word(a + 2, size);
        } else {
            const uint32_t a = def + list + 8 * uint32_t(i);
            word(a, uint16_t(p.x));
            word(a + 2, uint16_t(p.y));
            word(a + 4, size);
        }
    }
}

void FrameTables::load() const { zt::load_rom(rom); }

void write_picture(const zt::TempDir& dir, const std::string& path, const std::vector<uint32_t>& pixels, int w,
                   int h, int scale, int origin_x, int origin_y) {
    char text[64];
    // Scale 2 with origin (0, 0) writes "2 0 0".
    std::snprintf(text, sizeof text, "%d %d %d\n", scale, origin_x, origin_y);
    dir.write(path + ".txt", text);
    hd_write_png((dir / (path + ".png")).string(), pixels.data(), w, h, w);
}

std::vector<uint32_t> solid(int w, int h, uint32_t colour) { return std::vector<uint32_t>(size_t(w) * h, colour); }

}  // namespace ht
