#include "tests/support/busy_picture.h"

#include <cstdint>

#include "machine/vdp/vdp_ports.h"

namespace zt {

namespace {

uint16_t name(int tile, int palette, bool priority = false, bool hflip = false, bool vflip = false) {
    return static_cast<uint16_t>(tile | (hflip ? 0x800 : 0) | (vflip ? 0x1000 : 0) | (palette << 13) |
                                 (priority ? 0x8000 : 0));
}

void put_name(VdpState& s, uint16_t table, int cx, int cy, uint16_t word) {
    vdp_vram_write_word(&s, static_cast<uint16_t>(table + (cy * 64 + cx) * 2), word);
}

// A sprite entry at screen (x, y), w x h cells.
void put_sprite(VdpState& s, int entry, int x, int y, int w, int h, int link, uint16_t pattern) {
    const uint16_t a = static_cast<uint16_t>(vdp_reg::sprite_table(s) + entry * 8);
    vdp_vram_write_word(&s, a, static_cast<uint16_t>(y + 128));
    vdp_vram_write_word(&s, a + 2, static_cast<uint16_t>((((w - 1) << 2 | (h - 1)) << 8) | link));
    vdp_vram_write_word(&s, a + 4, pattern);
    vdp_vram_write_word(&s, a + 6, static_cast<uint16_t>(x + 128));
}

}  // namespace

void load_busy_picture(VdpState& s) {
    uint8_t* r = s.regs;
    r[1] |= 0x44;  // display on, mode 5
    r[2] = 0x30;   // plane A at $C000
    r[3] = 0x2C;   // window at $B000
    r[4] = 0x07;   // plane B at $E000
    r[5] = 0x7C;   // sprites at $F800
    r[11] = 0x03;  // per-line scroll
    r[12] = 0x89;  // 40 cells, shadow and highlight
    r[13] = 0x3F;  // h-scroll at $FC00
    r[15] = 2;
    r[16] = 0x01;  // 64 x 32 cells
    r[17] = 0x88;  // window right of x = 128 ...
    r[18] = 0x02;  // ... and on lines 0-15
    // 64 different colours: red = index & 7, green = index >> 3, blue = 7 - red.
    for (int i = 0; i < 64; ++i)
        vdp_cram_write(&s, static_cast<uint16_t>(i * 2),
                       static_cast<uint16_t>(((7 - (i & 7)) << 9) | (((i >> 3) & 7) << 5) | ((i & 7) << 1)));
    // 63 tiles of mixed pens (some transparent pixels).
    for (int t = 1; t < 64; ++t)
        for (int b = 0; b < 32; ++b) s.vram[t * 32 + b] = static_cast<uint8_t>(((t + b) % 16) << 4 | ((t * 3 + b) % 16));
    for (int cy = 0; cy < 32; ++cy)
        for (int cx = 0; cx < 64; ++cx) {
            put_name(s, 0xE000, cx, cy, name(1 + (cx * 7 + cy) % 63, cy % 4, (cx + cy) % 5 == 0));
            put_name(s, 0xC000, cx, cy,
                     name(1 + (cx * 5 + cy * 3) % 63, (cx + 1) % 4, (cx * cy) % 7 == 0, cx % 2, cy % 3 == 0));
            put_name(s, 0xB000, cx, cy, name(1 + (cx + cy) % 63, 2, true));
        }
    for (int y = 0; y < 224; ++y) {
        const uint16_t at = static_cast<uint16_t>(r[13] * 0x400 + y * 4);
        vdp_vram_write_word(&s, at, static_cast<uint16_t>((y * 3) & 0x3FF));
        vdp_vram_write_word(&s, at + 2, static_cast<uint16_t>((1024 - y * 2) & 0x3FF));
    }
    vdp_vsram_write(&s, 0, 5);
    vdp_vsram_write(&s, 2, 11);
    // Four rows of 20 sprites, 16 x 16, linked in order.
    for (int k = 0; k < 80; ++k) {
        const int row = k / 20, col = k % 20;
        put_sprite(s, k, col * 16, 20 + row * 50 + (col % 3), 2, 2, k == 79 ? 0 : k + 1,
                   name(1 + k % 60, k % 4, k % 3 == 0, k % 2, false));
    }
}

}  // namespace zt
