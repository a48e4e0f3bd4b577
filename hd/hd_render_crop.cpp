// Sprite render crops (ZARN2_SPR_RENDER): every sprite frame the game draws
// is saved once as a clean crop, drawn alone from its pieces and the VRAM
// tiles without background, with its origin beside it, for making sprite-set
// art.  A frame is drawn only once it was noted on two frames in a row (its
// tiles have settled in VRAM) and saved only when it looks like a picture.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_tools.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"
#include "runtime/big_endian.h"

namespace {

// Set on the first call, so ZARN2_SPR_RENDER is read from the environment only once until
// hd_render_crop_reset clears it.
bool folder_read = false;
const char* crop_folder = nullptr;
// Keys of frames already written. A key in this set returns at once, so each frame is saved at
// most once per run.
std::unordered_set<uint64_t> saved;
// For each key, the machine frame on which it was last noted. A frame is drawn only when this
// entry is exactly one frame older than now.
std::unordered_map<uint64_t, uint64_t> last_seen;

// One piece: its offset from the sprite origin in pixels, its width and height in 8-pixel cells
// (1..4), its first tile and its two flips.
struct Piece {
    int x, y, w, h, tile;
    bool fx, fy;
};

// The frame's pieces; false when a piece is hidden (type 32, bit 14).
bool read_pieces(uint32_t def, uint32_t frame, int type, int first_tile, std::vector<Piece>& out) {
    // Frame records lie 20 bytes apart. Byte 52 of a record is the piece count, and word 54 is the
    // list's offset from def.
    const int count = zn::peek_game8(def + 20 * frame + 52);
    uint32_t at = def + zn::peek_game16(def + 20 * frame + 54);
    int next_tile = first_tile;
    for (int i = 0; i < count; ++i) {
        Piece p{};
        uint16_t size = 0;
        // Kind 32 pieces take 6 bytes, with byte offsets and their own tile in the low 11 bits.
        // Other kinds take 8 bytes, with word offsets, and draw consecutive tiles from first_tile.
        if (type == 32) {
            p.x = int8_t(zn::peek_game8(at));
            p.y = int8_t(zn::peek_game8(at + 1));
            size = zn::peek_game16(at + 2);
            p.tile = zn::peek_game16(at + 4) & 0x7FF;
            at += 6;
            if (size & 0x4000) return false;
        } else {
            p.x = int16_t(zn::peek_game16(at));
            p.y = int16_t(zn::peek_game16(at + 2));
            size = zn::peek_game16(at + 4);
            at += 8;
        }
        // Bits 2-3 hold the width - 1 and bits 0-1 the height - 1, so size 0x0005 gives 2 x 2
        // cells.
        p.w = ((size >> 2) & 3) + 1;
        p.h = (size & 3) + 1;
        p.fx = size & 0x800;
        p.fy = size & 0x1000;
        if (type != 32) {
            // A 2 x 3 piece starting at tile 10 uses tiles 10..15, and the next piece starts at
            // 16.
            p.tile = next_tile;
            next_tile += p.w * p.h;
        }
        out.push_back(p);
    }
    return true;
}

// Over the opaque pixels: none, more than 60 % dark, or fewer than 3
// colours is no picture.
bool looks_real(const std::vector<uint32_t>& pixels) {
    int opaque = 0, dark = 0;
    std::vector<uint32_t> colours;
    for (uint32_t c : pixels) {
        if ((c >> 24) == 0) continue;
        ++opaque;
        // A pixel counts as dark when r + g + b is below 40.
        if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 40) ++dark;
        // At most 8 distinct colours are kept, which is enough for the test of 3.
        if (colours.size() < 8 && std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
    }
    // The product test keeps dark pixels at no more than 60 % of the opaque ones: 100 opaque with
    // 60 dark passes, with 61 dark it fails.
    return opaque > 0 && 6 * opaque >= 10 * dark && colours.size() >= 3;
}

}  // namespace

void hd_render_crop(uint32_t def, uint32_t frame, int32_t type, int32_t flags, int32_t first_tile) {
    if (!folder_read) {
        folder_read = true;
        crop_folder = std::getenv("ZARN2_SPR_RENDER");
    }
    // The low byte is the frame and the bits above it are def, so frames 0..255 of one table never
    // share a key.
    const uint64_t key = (frame & 0xFF) | uint64_t(def) << 8;
    if (!crop_folder || saved.count(key)) return;
    const uint64_t now = machine_frame();
    const auto seen = last_seen.find(key);
    // The entry is updated before the test, so a frame noted on every machine frame is drawn on
    // its second appearance.
    const bool consecutive = seen != last_seen.end() && seen->second + 1 == now;
    last_seen[key] = now;
    if (!consecutive) return;

    std::vector<Piece> pieces;
    if (!read_pieces(def, frame, type, first_tile, pieces) || pieces.empty()) return;
    // The box starts at the first piece and grows until it covers every piece.
    int left = pieces[0].x, top = pieces[0].y, right = left + 8 * pieces[0].w, bottom = top + 8 * pieces[0].h;
    for (const Piece& p : pieces) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x + 8 * p.w);
        bottom = std::max(bottom, p.y + 8 * p.h);
    }
    const int W = right - left, H = bottom - top;
    if (W < 1 || W > 512 || H < 1 || H > 512) return;

    const uint8_t* vram = machine.vdp.vram;
    // The low two flag bits pick one of four 16-colour palette lines.
    const uint32_t* palette = hd_cram + 16 * (flags & 3);
    std::vector<uint32_t> pixels(size_t(W) * H, 0);
    // Pieces are painted last to first, so earlier pieces end on top.
    for (auto p = pieces.rbegin(); p != pieces.rend(); ++p)
        for (int c = 0; c < p->w; ++c)
            for (int r = 0; r < p->h; ++r) {
                // Tiles within a piece run column by column (h tiles a column). A flip mirrors the
                // cell, so with fx and w = 3, column 0 reads column 2. The & 0x7FF wraps the tile
                // number to 2048 tiles.
                const int tile = (p->tile + p->h * (p->fx ? p->w - 1 - c : c) + (p->fy ? p->h - 1 - r : r)) & 0x7FF;
                for (int py = 0; py < 8; ++py)
                    for (int px = 0; px < 8; ++px) {
                        const int sc = p->fx ? 7 - px : px, sr = p->fy ? 7 - py : py;
                        // Each tile takes 32 bytes, 4 bytes a row, two 4-bit pixels a byte, with
                        // the left pixel in the high nibble.
                        const uint8_t b = vram[tile * 32 + sr * 4 + sc / 2];
                        const int index = (sc & 1) ? (b & 0x0F) : (b >> 4);
                        // Index 0 is transparent, so that pixel stays 0 and keeps alpha 0.
                        if (index == 0) continue;
                        pixels[size_t(p->y - top + 8 * r + py) * W + size_t(p->x - left + 8 * c + px)] =
                            palette[index] | 0xFF000000u;
                    }
            }
    if (!looks_real(pixels)) return;

    // The key is marked before the files are written, so a failed write is not tried again.
    saved.insert(key);
    char part[64];
    // Def as six hex digits and frame as three decimals: def 0x01A2B3, frame 7 gives
    // "/01a2b3/007".
    std::snprintf(part, sizeof part, "/%06lx/%03d", static_cast<unsigned long>(def), int(frame));
    const std::string folder = std::string(crop_folder) + part;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    hd_write_png(folder + "/crop.png", pixels.data(), W, H, W);
    if (FILE* f = std::fopen((folder + "/meta.json").c_str(), "w")) {
        // L and T are the box's offset from the sprite origin, which places the crop back at the
        // origin; px is W x H.
        std::fprintf(f, "{\"def_\": \"%06lx\", \"frame\": %d, \"L\": %d, \"T\": %d, \"src\": \"render\", \"px\": %d}",
                     static_cast<unsigned long>(def), int(frame), left, top, W * H);
        std::fclose(f);
    }
}

// Once this has run, the next call reads the environment again and forgets every frame seen.
void hd_render_crop_reset() {
    folder_read = false;
    crop_folder = nullptr;
    saved.clear();
    last_seen.clear();
}
