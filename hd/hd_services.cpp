// Small services of the HD renderer for the sprite hooks, the sprite-art
// sets and the art tools: frame boxes from the game's frame tables, the
// character a table belongs to, a content hash of a sprite as it shows on
// screen, and the picture tests of the position-patch loader.
#include <algorithm>
#include <cstdint>

#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "runtime/big_endian.h"

namespace {

// Reads one game byte as a signed offset.
int8_t signed_byte(uint32_t address) { return static_cast<int8_t>(zn::peek_game8(address)); }

}  // namespace

bool hd_sprite_bounds(uint32_t def, uint32_t frame, int kind, HdBox* out) {
    // Same layout as the frame records: 20 bytes a frame, count at byte 52, list offset at word
    // 54.
    const uint32_t record = def + frame * 20u;
    const int count = zn::peek_game8(record + 52);
    // A count outside 1..64 fails before any piece is read.
    if (count < 1 || count > 64) return false;
    const uint32_t list = def + zn::peek_game16(record + 54);
    // Extreme start values let the first piece set all four sides.
    int32_t left = 0x40000000, top = 0x40000000, right = -0x40000000, bottom = -0x40000000;
    for (int i = 0; i < count; ++i) {
        int x, y;
        uint16_t size;
        // Kind 32 pieces take 6 bytes with signed byte offsets; other kinds take 8 bytes with
        // signed words.
        if (kind == 32) {
            const uint32_t p = list + 6u * i;
            x = signed_byte(p);
            y = signed_byte(p + 1);
            size = zn::peek_game16(p + 2);
        } else {
            const uint32_t p = list + 8u * i;
            x = zn::peek_game_s16(p);
            y = zn::peek_game_s16(p + 2);
            size = zn::peek_game16(p + 4);
        }
        left = std::min(left, x);
        top = std::min(top, y);
        // Cells times 8: size 0x000D gives width field 3 and height field 1, so 4 x 2 cells or 32
        // x 16 pixels.
        right = std::max(right, x + (((size >> 2) & 3) + 1) * 8);
        bottom = std::max(bottom, y + ((size & 3) + 1) * 8);
    }
    *out = HdBox{left, top, right - left, bottom - top};
    // *out is written even when this returns false.
    return out->width > 0 && out->width <= 512 && out->height > 0 && out->height <= 512;
}

int hd_char_of_frame_table(uint32_t def) {
    static constexpr struct {
        uint32_t table;
        int character;
    } kTables[] = {
        {0x18434E, 0}, {0x18DF2C, 0}, {0x1E3C74, 1}, {0x1D075E, 2}, {0x1D6C3A, 2}, {0x1DB59C, 2},
        {0x1A7CC6, 3}, {0x1B0A56, 3}, {0x1B494A, 3}, {0x1BA020, 4}, {0x1C0CF4, 4}, {0x1C3B80, 4},
        {0x197C44, 5}, {0x1A3654, 5}, {0x145862, 6}, {0x14F99E, 6}, {0x152CEA, 6},
    };
    // The table is searched in order, and the first matching address wins.
    for (const auto& t : kTables)
        if (t.table == def) return t.character;
    return -1;
}

int hd_rom_tile_count(uint32_t def, uint32_t frame) {
    // Frame 255 and tables outside the range are refused before byte 53, the tile count, is read.
    if (frame > 254 || def < 1 || def > 0x3FF000) return 0;
    return zn::peek_game8(def + 20 * frame + 53);
}

uint64_t hd_region_hash(int x, int first_line, int width_cells, int height_cells, int first_tile,
                        float* mean_luminance) {
    // Zeroed first, so callers read 0 on every early return.
    if (mean_luminance) *mean_luminance = 0.0f;
    if (hd_lines.empty()) return 0;
    // The box size is mixed into the seed, so the same pixels in boxes of different sizes hash
    // differently.
    uint64_t h = uint64_t(int64_t(height_cells + width_cells * 16)) ^ 0x9E3779B97F4A7C15ull;
    double sum = 0.0;
    int n = 0;
    const int last_tile = first_tile + width_cells * height_cells - 1;
    // Lines are clamped to the stored range. Columns outside a line are skipped further down.
    const int end_line = std::min(first_line + height_cells * 8 - 1, kHdLines - 1);
    for (int y = std::max(first_line, 0); y <= end_line; ++y) {
        const HdLine& L = hd_lines[y];
        // The stored line may be wider than the active area. The shift centres it, since x counts
        // from the active area's left edge.
        const int shift = (L.width - L.active_width) / 2;
        for (int c = x; c < x + width_cells * 8; ++c) {
            const int i = c + shift;
            if (i < 0 || i >= L.width) continue;
            const HdTag t = L.tag[i];
            // Only sprite pixels whose tile lies in first_tile .. first_tile + w * h - 1 count, so
            // planes and other sprites in the box are ignored.
            if (hd_tag::layer(t) != hd_tag::kSprite) continue;
            const int tile = hd_tag::tile(t);
            if (tile < first_tile || tile > last_tile) continue;
            const uint32_t colour = L.colour[i];
            const uint32_t* line = L.cram + 16 * hd_tag::palette(t);
            uint64_t k = 0;
            // k is one more than the index of the first palette entry whose RGB matches, and 0
            // when none does, so the hash follows palette places rather than the colours
            // themselves.
            for (int e = 0; e < 16; ++e) {
                if (((line[e] ^ colour) & 0xFFFFFF) == 0) {
                    k = uint64_t(e) + 1;
                    break;
                }
            }
            // The place in the box is packed as row * 64 + column and shifted above k, which never
            // exceeds 16.
            const uint64_t p = uint64_t((y - first_line) * 64 + (c - x));
            h = (h ^ (k | p * 256)) * 0x100000001B3ull;
            // Luma uses the weights 0.3 R, 0.59 G and 0.11 B.
            sum += 0.59 * double((colour >> 8) & 0xFF) + 0.3 * double((colour >> 16) & 0xFF) +
                   0.11 * double(colour & 0xFF);
            ++n;
        }
    }
    if (mean_luminance && n > 0) *mean_luminance = float(sum / n);
    // With fewer than 8 pixels the hash is 0, but the mean luminance is still set when any were
    // found.
    return n < 8 ? 0 : h;
}

bool hd_patch_opaque_at(const uint32_t* pixels, int width, int scale, int x, int y) {
    // A scale below 1 counts as 1. The picture holds width * s pixels a row, and the map pixel (x,
    // y) is read at picture pixel (x * s, y * s).
    const int s = std::max(scale, 1);
    return (pixels[size_t(y) * s * width + size_t(x) * s] >> 24) != 0;
}

void hd_grow_label(int32_t* labels, int32_t* distance, int w, int h, int radius, int32_t label) {
    constexpr int32_t kFar = 1 << 20;
    auto at = [&](int x, int y) -> int32_t& { return distance[size_t(y) * w + x]; };
    // Pixels of the label start at distance 0, and all others start far away.
    for (size_t i = 0; i < size_t(w) * h; ++i) distance[i] = labels[i] == label ? 0 : kFar;
    // The forward pass takes the left, upper, upper-left and upper-right neighbours, at a cost of
    // 3 for a straight step and 4 for a diagonal one.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int32_t d = at(x, y);
            if (x > 0) d = std::min(d, at(x - 1, y) + 3);
            if (y > 0) {
                d = std::min(d, at(x, y - 1) + 3);
                if (x > 0) d = std::min(d, at(x - 1, y - 1) + 4);
                if (x + 1 < w) d = std::min(d, at(x + 1, y - 1) + 4);
            }
            at(x, y) = d;
        }
    }
    // The backward pass mirrors the first one towards the right and below, so each distance
    // becomes the nearest from any direction.
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            int32_t d = at(x, y);
            if (x + 1 < w) d = std::min(d, at(x + 1, y) + 3);
            if (y + 1 < h) {
                d = std::min(d, at(x, y + 1) + 3);
                if (x + 1 < w) d = std::min(d, at(x + 1, y + 1) + 4);
                if (x > 0) d = std::min(d, at(x - 1, y + 1) + 4);
            }
            at(x, y) = d;
        }
    }
    // The limit is 3 * radius. With radius 2 the limit is 6: two straight steps (6) join the
    // label, one diagonal step (4) joins, two diagonal steps (8) do not.
    for (size_t i = 0; i < size_t(w) * h; ++i)
        if (distance[i] <= 3 * radius) labels[i] = label;
}

bool hd_is_lamp_colour(uint32_t colour) {
    if ((colour >> 24) == 0) return false;
    const int r = int((colour >> 16) & 0xFF), g = int((colour >> 8) & 0xFF), b = int(colour & 0xFF);
    const int most = std::max({r, g, b}), least = std::min({r, g, b});
    // (255, 200, 50) passes with a spread of 205. (220, 220, 220) passes because its smallest
    // channel is at least 215. (210, 210, 210) fails.
    if (most < 200 || (most - least < 60 && least < 215)) return false;
    // For (255, 200, 50) the luma is 76.5 + 118 + 5.5 = 200, which passes.
    return 0.3f * float(r) + 0.59f * float(g) + 0.11f * float(b) >= 140.0f;
}
