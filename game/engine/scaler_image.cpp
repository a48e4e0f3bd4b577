// The sprite scaler's two ends: a sprite frame drawn into a plain image of
// one byte per pixel (the scaler's source for the player select's
// portraits), and the scaled tile buffer, once in VRAM, shown as a grid of
// hardware sprites.
#include <algorithm>

#include "game/engine/sprite_list.h"
#include "game/engine/sprite_frames.h"
#include "game/engine/sprite_routines.h"
#include "runtime/mem_helpers.h"

namespace {

using zn::host;

// The column (row) at which a mirrored piece of n cells starts drawing.
int32_t mirror_start(uint32_t cells) { return zn::load8(host(kRomMirrorStart + cells - 1)); }

}  // namespace

// Draws frame n of a frame table into a ScalerImage: the box's size
// (width rounded up to even), cleared, then every piece in list order, its
// raw tiles pixel by pixel (0 is transparent), mirrored by the piece's own
// flips.  The pieces are read as format 24 whatever the table's format.
// Pixels that a piece would put outside the box are left out.
void Scaler_FrameParams_body(uint8_t* table, uint16_t n, uint8_t* image) {
    const uint8_t* fr = spr::frame_record(table, n);
    const auto edge = [&](uint32_t i) { return m68k::sx8(zn::load8(fr + kFrameBox + i)); };
    const int32_t left = edge(0), top = edge(1), right = edge(2), bottom = edge(3);
    const int32_t width = right - left + ((right ^ left) & 1), height = bottom - top;
    zn::store8(image + kImageBox + 0, 0);
    zn::store8(image + kImageBox + 1, 0);
    zn::store8(image + kImageBox + 2, static_cast<uint32_t>(width));
    zn::store8(image + kImageBox + 3, static_cast<uint32_t>(height));
    uint8_t* pixels = image + kImagePixels;
    for (int32_t i = 0; i < width * height; ++i) zn::store8(pixels + i, 0);
    const auto put = [&](int32_t x, int32_t y, uint32_t value) {
        if (value != 0 && x >= 0 && x < width && y >= 0 && y < height) zn::store8(pixels + y * width + x, value);
    };

    const uint8_t* piece = spr::piece_list(table, fr);
    for (int32_t k = 0; k < spr::piece_count(fr); ++k, piece += kPiece24Size) {
        const uint16_t info = zn::load16(piece + kP24Info);
        const uint32_t cells_x = ((info >> 2) & 3) + 1, cells_y = (info & 3) + 1;
        const bool flip_x = info & 0x0800, flip_y = info & 0x1000;
        int32_t column = m68k::sx16(zn::load16(piece + kP24Dx)) - left;
        int32_t row = m68k::sx16(zn::load16(piece + kP24Dy)) - top;
        if (flip_x) column += mirror_start(cells_x);
        if (flip_y) row += mirror_start(cells_y) - 1;
        const int32_t dx = flip_x ? -1 : 1, dy = flip_y ? -1 : 1;
        const uint8_t* art = table + zn::load16(piece + kP24Data);
        for (uint32_t cx = 0; cx < cells_x; ++cx) {
            for (uint32_t line = 0; line < cells_y * 8; ++line, art += 4) {
                const int32_t y = row + dy * static_cast<int32_t>(line);
                // Mirrored, pixel p of the row lands one column left of the
                // start minus p, so the piece ends at its start column.
                int32_t x = column + dx * 8 * static_cast<int32_t>(cx) + (flip_x ? -1 : 0);
                for (uint32_t i = 0; i < 4; ++i, x += 2 * dx) {
                    const uint32_t byte = zn::load8(art + i);
                    if (byte == 0) continue;
                    const uint32_t pair = zn::load16(host(kRomPixelPairs + 2 * byte));
                    put(x, y, pair >> 8);
                    put(x + dx, y, pair & 0xFF);
                }
            }
        }
    }
}

// Shows the scaled image as rows of sprites up to 4 cells wide, one row per
// band of up to 4 tile rows, from screen position (x, y); the sprites'
// tiles follow the bands' tiles from g_ScalerVram on.  A sprite whose
// top-left corner lies off the view is left out (its tiles still counted).
// Returns the number of sprites appended, or $FFFF when the list was full.
uint16_t Scaler_EmitSprites_body(int16_t x, int16_t y, uint16_t palette, uint8_t priority) {
    uint32_t attribute = (palette & 3u) << 13 | zn::load16(g_ScalerVram) >> 5;
    if (priority) attribute |= 0x8000;
    uint16_t count = 0;
    int32_t top = m68k::sx16(y + kScreenOffset);
    for (int32_t rows = zn::load16(g_ScalerParams + kScTileRows); rows > 0; rows -= 4) {
        const uint32_t h = static_cast<uint32_t>(std::min(rows, 4)) - 1;
        int32_t left = m68k::sx16(x + kScreenOffset);
        for (int32_t cols = zn::load16(g_ScalerParams + kScTileCols); cols > 0; cols -= 4) {
            const uint32_t size = zn::load8(host(kRomGridWidthBits + std::min(cols, 4) - 1)) | h;
            const uint32_t tiles = zn::load8(host(kRomGridTileCounts + size));
            if (spr::in_clip_window(left, top)) {
                if (!sprite_append_unless_full(static_cast<uint16_t>(top), static_cast<uint8_t>(size),
                                               static_cast<uint16_t>(attribute), static_cast<uint16_t>(left), true))
                    return 0xFFFF;
                ++count;
            }
            left = m68k::sx16(left + 32);
            attribute = (attribute + tiles) & 0xFFFF;
        }
        top = m68k::sx16(top + 32);
    }
    return count;
}
