// Drawing a source pixel from position art.  The line's scroll values and
// the game's stream variables say which pixel of the plane's map the source
// pixel shows; the plane must really show the map there (outside the
// window, on the block the map held when the art was chosen or a block
// with the same word elsewhere, with the tile that block puts there).  The
// patch covering that map pixel gives the block's art, shifted by how the
// live colour differs from the reference the art was painted over, with
// flat colour for sky, a soft edge where sky meets art, and light values
// for lamps.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "hd/hd_art.h"
#include "hd/hd_position.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/run_loop.h"
#include "runtime/big_endian.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;
// The position trace prints only for source line kTraceLine, and only on frames that are multiples
// of kTraceEvery, for example frames 0, 500 and 1000.
constexpr int kTraceLine = 112;
constexpr uint64_t kTraceEvery = 500;

std::once_flag flags_once;
bool position_trace = false;
bool sky_old = false;
bool no_static_lamp = false;
// Starts at all ones, so even frame 0 counts as not yet traced; exchange lets only the first
// caller on an eligible frame print, however many blocks of that line are drawn.
std::atomic<uint64_t> last_traced{~0ull};

// Reads the three environment flags on the first call only; concurrent first callers wait in
// call_once, so every later block sees fixed values.
void read_flags() {
    std::call_once(flags_once, [] {
        position_trace = std::getenv("ZARN2_HD_POSITION_TRACE") != nullptr;
        sky_old = std::getenv("ZARN2_SKY_OLD") != nullptr;
        no_static_lamp = std::getenv("ZARN2_NO_STATIC_LAMP") != nullptr;
    });
}

// Channel accessors for colours packed as 0xAARRGGBB.
int red(uint32_t c) { return int((c >> 16) & 0xFF); }
int green(uint32_t c) { return int((c >> 8) & 0xFF); }
int blue(uint32_t c) { return int(c & 0xFF); }
int alpha(uint32_t c) { return int(c >> 24); }
float luma3(uint32_t c) { return 0.299f * float(red(c)) + 0.587f * float(green(c)) + 0.114f * float(blue(c)); }
// Does no clamping; each caller clamps its channels to 0..255 before packing.
uint32_t rgb(int r, int g, int b) { return kOpaque | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Fills a scale by scale square whose rows lie stride pixels apart.
void fill_block(uint32_t* out, int stride, int scale, uint32_t colour) {
    for (int i = 0; i < scale; ++i, out += stride) std::fill_n(out, scale, colour);
}

// The map pixel (X, Y) that source pixel (sx, y) shows of the plane.
void map_pixel(const HdLine& L, const HdPlaneArt& art, bool plane_b, int sx, int y, int* X, int* Y) {
    const int h = plane_b ? L.scroll_b : L.scroll_a;
    const int c = std::clamp(sx, 0, L.active_width - 1);
    const int base = plane_b ? 1 : 0;
    // With bit 2 of register 11 set, each 16-pixel column has its own pair of vsram entries, one
    // per plane; otherwise the first pair serves the whole line.
    const int v = (L.vdp_reg[11] & 4) ? L.vsram[(base + (c >> 4) * 2) % 40] : L.vsram[base];
    const int size = L.vdp_reg[16] & 3;
    // Plane width in cells from the low two bits: 3 gives 128, 1 gives 64, anything else 32. The
    // mask on px wraps the scrolled position to that width, for example 64 cells give 512 pixels.
    const int cells = size == 3 ? 128 : size == 1 ? 64 : 32;
    const int px = (sx - h) & (cells * 8 - 1);
    const int py = y + v;
    // Removes the adjust and stream origins in whole cells and wraps into a 64 by 32 cell window
    // starting at the stream origin. Example: px 40 (cell 5), adjust 0, stream_x 512 (cell 64): (5
    // - 0 - 64) & 63 = 5, plus 64 gives cell 69.
    int mx = (((px >> 3) - (art.adjust_x >> 3) - (art.stream_x >> 3)) & 63) + (art.stream_x >> 3);
    int my = (((py >> 3) - (art.adjust_y >> 3) - (art.stream_y >> 3)) & 31) + (art.stream_y >> 3);
    // map_width counts 32-pixel blocks of 4 cells; the double modulo keeps negative cells in
    // range, so mx -1 with m 40 becomes 39.
    if (art.wrap_x) {
        const int m = art.map_width * 4;
        mx = (m + mx % m) % m;
    }
    if (art.wrap_y) {
        const int m = art.map_height * 4;
        my = (m + my % m) % m;
    }
    *X = mx * 8 + (px & 7);
    *Y = my * 8 + (py & 7);
}

// A pixel is in the window when it falls on the chosen side of the horizontal split (16 pixels per
// step, bit 7 picks the side) or of the vertical split (8 lines per step).
bool in_window(const HdLine& L, int sx, int y) {
    const int p = L.vdp_reg[17] & 31, q = L.vdp_reg[18] & 31;
    const bool across = (L.vdp_reg[17] & 0x80) ? sx >= 16 * p : sx < 16 * p;
    const bool down = (L.vdp_reg[18] & 0x80) ? y >= 8 * q : y < 8 * q;
    return across || down;
}

// The colour index the tag's pixel has in its pattern.
int pattern_index(HdTag tag) {
    // Patterns take 32 bytes per tile and 4 bytes per row, two pixels per byte with the even
    // column in the high nibble.
    const uint8_t byte = hd_vram[size_t(hd_tag::tile(tag)) * 32 + hd_tag::row(tag) * 4 + hd_tag::column(tag) / 2];
    return (hd_tag::column(tag) & 1) ? (byte & 15) : (byte >> 4);
}

}  // namespace

// Returns true only after writing the whole scale by scale block at out; false leaves out
// untouched for the caller to draw another way. With forced 0 the tag picks the plane and colour
// is the live pixel; otherwise ctx.plane_a picks it.
bool hd_patch_block(int y, int x, int width, uint32_t colour, HdTag tag, uint32_t* out, int stride, int scale,
                    int forced) {
    read_flags();
    const HdLineContext& ctx = hd_line_context();
    // Without the line's registers there is no scroll to place the pixel, so nothing is drawn.
    if (!ctx.regs) return false;
    const HdLine& L = *ctx.regs;

    bool plane_b;
    if (forced == 0) {
        const int layer = hd_tag::layer(tag);
        if (layer != hd_tag::kPlaneA && layer != hd_tag::kPlaneB) return false;
        plane_b = layer == hd_tag::kPlaneB;
    } else {
        plane_b = !ctx.plane_a;
    }
    // Plane B uses art set 0 and plane A art set 1.
    const HdPlaneArt& art = hd_plane_art(plane_b ? 0 : 1);
    if (art.patches.empty()) return false;

    // Centres the active line in the wider output line: width 424 and active width 320 give sx = x
    // - 52.
    const int sx = x - (width - L.active_width) / 2;
    // Plane A pixels inside the window do not show the map; pixels outside the active width skip
    // this test.
    if (!plane_b && sx >= 0 && sx < L.active_width && in_window(L, sx, y)) return false;

    int X, Y;
    map_pixel(L, art, plane_b, sx, y, &X, &Y);
    if (position_trace && y == kTraceLine) {
        const uint64_t frame = machine_frame();
        if (frame % kTraceEvery == 0 && last_traced.exchange(frame) != frame)
            std::fprintf(stderr, "[hdpos] frame %llu screen %d,%d map %d,%d scroll %d,%d adj %d,%d\n",
                         static_cast<unsigned long long>(frame), sx, kTraceLine, X, Y, art.stream_x, art.stream_y,
                         art.adjust_x, art.adjust_y);
    }
    if (X < 0 || Y < 0 || X >= art.map_width * 32 || Y >= art.map_height * 32) return false;

    const size_t block_index = size_t(Y / 32) * art.map_width + X / 32;
    const uint16_t b = zn::peek_game16(art.map_address + 2 * uint32_t(block_index));
    // A block rewritten in play: the art of the place that held this word.
    if ((!plane_b || !art.cognara) && !art.recorded_map.empty() &&
        (block_index >= art.recorded_map.size() || art.recorded_map[block_index] != b)) {
        // A word the map never held at the start has no art. Otherwise the pixel moves to the same
        // offset in the first block that held the word: k 10 with map_width 8 gives block column
        // 2, row 1.
        const auto found = art.first_index.find(b);
        if (found == art.first_index.end()) return false;
        const int k = found->second;
        X = (k % art.map_width) * 32 + X % 32;
        Y = (k / art.map_width) * 32 + Y % 32;
    }

    // The name word the block puts at this pixel; the tag must show it.
    const int cell_x = ((X / 8) & 3) ^ ((b & 0x200) ? 3 : 0);
    const int cell_y = ((Y / 8) & 3) ^ ((b & 0x400) ? 3 : 0);
    const uint16_t t = zn::peek_game16(art.block_defs + 2 * uint32_t((b & 0x1FF) * 16 + cell_y * 4 + cell_x));
    // The block's flip bits move up two places (0x600 to 0x1800) and join tile_base's top bits by
    // XOR; tile_base's low 11 bits offset the tile.
    const uint16_t name =
        uint16_t((t ^ (((b & 0x600) << 2) | (art.tile_base & 0xE000))) + (art.tile_base & 0x7FF));
    // forced 1 with an empty or non-plane-B tag skips the check and draws from the map position
    // alone.
    if (!(forced == 1 && (tag == 0 || hd_tag::layer(tag) != hd_tag::kPlaneB))) {
        if (hd_tag::tile(tag) != (name & 0x7FF) || hd_tag::palette(tag) != ((name >> 13) & 3) ||
            hd_tag::hflip(tag) != bool(name & 0x800) || hd_tag::vflip(tag) != bool(name & 0x1000))
            return false;
    }

    const PositionPatch* found = hd_patch_at(art, X, Y);
    if (!found) return false;
    const PositionPatch& p = *found;
    const int cols = p.cols(), rows = p.rows();
    int cx = X - p.x, cy = Y - p.y;
    // The fill value of this cell, or kPatchNoFill when the patch has no fill table.
    const int32_t N = p.fill.empty() ? kPatchNoFill : p.fill[size_t(cy) * cols + cx];

    // Sky and empty cells.
    bool blend = false;
    float grid[3][3] = {};
    uint32_t m = 0;
    if (!p.fill.empty()) {
        int sky = 0, first_sky = -1;
        for (int gy = 0; gy < 3; ++gy) {
            for (int gx = 0; gx < 3; ++gx) {
                // Neighbours past the patch edge clamp to the edge cell, so a border cell can
                // count more than once among the nine.
                const int ix = std::clamp(cx + gx - 1, 0, cols - 1), iy = std::clamp(cy + gy - 1, 0, rows - 1);
                const int i = iy * cols + ix;
                if (p.fill[i] != kPatchSky) continue;
                grid[gy][gx] = 1.0f;
                ++sky;
                if (first_sky < 0) first_sky = i;
            }
        }
        bool empty_rule = false;
        if (sky == 9) {
            if (sky_old) return false;
            // Nine sky cells: one flat colour, the live pixel when forced is 0, else the stored
            // reference.
            fill_block(out, stride, scale, forced == 0 ? colour | kOpaque : p.ref_at(cx, cy) | kOpaque);
            return true;
        }
        if (sky > 0) {
            blend = true;
            // Reference colour of the first sky cell found in row order among the nine; it is the
            // colour the edge blends toward.
            const uint32_t k = p.ref_at(first_sky % cols, first_sky / cols);
            const uint32_t r = p.ref_at(cx, cy);
            if (forced == 0) {
                // A sky cell blends to the live colour; otherwise to the sky reference shifted by
                // this cell's live-minus-reference difference, e.g. red 100 + 80 - 60 = 120.
                m = N == kPatchSky ? colour | kOpaque
                                   : rgb(std::clamp(red(k) + red(colour) - red(r), 0, 255),
                                         std::clamp(green(k) + green(colour) - green(r), 0, 255),
                                         std::clamp(blue(k) + blue(colour) - blue(r), 0, 255));
            } else {
                m = k;
                empty_rule = N != kPatchSky;
            }
        } else {
            empty_rule = forced == 1;
        }
        // Where the reference is transparent, a negative fill value gives up unless the line is in
        // a box, and a non-negative one (outside cognara) names the cell whose art is drawn
        // instead, with no sky blend.
        if (empty_rule && alpha(p.ref_at(cx, cy)) == 0) {
            if (N < 0 && !ctx.box) return false;
            if (!ctx.cognara && N >= 0) {
                cx = N % cols;
                cy = N / cols;
            }
            blend = false;
        }
    }

    // Light values for the light pass.
    const bool mask = y < kHdLines && x < kHdLineWidth && hd_lamp_mask.size() == size_t(kHdSourcePixels);
    uint32_t* lamp_at = mask ? &hd_lamp_mask[size_t(y) * kHdLineWidth + x] : nullptr;
    bool lamp_pixel = false;
    if (forced == 0 && tag != 0 && hd_vram) {
        const int i = pattern_index(tag);
        const int entry = hd_tag::palette(tag) * 16 + i;
        // Pattern index 0 never lights, even on an animated tile.
        if (i != 0 && (hd_animated_colours[entry] || hd_animated_tiles[hd_tag::tile(tag)])) {
            const float l = luma3(colour);
            float strength;
            if (hd_animated_colours[entry]) {
                const float d = hd_colour_max[entry] - hd_colour_min[entry];
                // Strength is where the luma lies in the entry's recorded range: min 40, max 140,
                // luma 90 give 0.5; a range of 8 or less gives 0.
                strength = d > 8.0f ? (l - hd_colour_min[entry]) / d : 0.0f;
            } else {
                strength = (l - luma3(p.ref_at(cx, cy))) / 50.0f;
            }
            const int most = std::max({red(colour), green(colour), blue(colour)});
            const int least = std::min({red(colour), green(colour), blue(colour)});
            // Dim or greyish colours give no light: (120, 110, 100) spreads only 20.
            if (most < 110 || most - least < 40) strength = 0.0f;
            // Strength goes in the alpha byte above the live colour. The pixel stays a lamp pixel
            // at strength 0, which keeps the static lamp below from writing it.
            if (lamp_at) *lamp_at = uint32_t(std::clamp(strength, 0.0f, 1.0f) * 255.0f) << 24 | (colour & 0xFFFFFF);
            lamp_pixel = true;
        }
    }
    if (!no_static_lamp && forced == 0 && !lamp_pixel && !p.lamp.empty() && lamp_at) {
        const int a = p.lamp[size_t(cy) * cols + cx];
        if (a != 0) {
            // The patch's lamp value fades by the square of live over reference luma, capped at 1:
            // half as bright gives a quarter. The floor of 1 keeps a black reference from dividing
            // by zero.
            const float f = std::min(luma3(colour) / std::max(luma3(p.ref_at(cx, cy)), 1.0f), 1.0f);
            *lamp_at = uint32_t(float(a) * f * f) << 24 | (colour & 0xFFFFFF);
        }
    }

    // The block: the art moved by how the base differs from the reference.
    const int s = p.scale;
    for (int i = 0; i < scale; ++i) {
        uint32_t* row = out + size_t(i) * stride;
        // The patch holds p.scale art pixels per source pixel; output row i takes art row cy * s +
        // i * s / scale, so s 4 and scale 2 sample rows 0 and 2.
        const size_t art_row = size_t(cy * s + i * s / scale) * p.width;
        for (int j = 0; j < scale; ++j) {
            const size_t at = art_row + size_t(cx * s + j * s / scale);
            const uint32_t a = p.pixels[at];
            // ref_low patches keep one reference per cell rather than per art pixel.
            uint32_t r = p.ref_low ? p.ref[size_t(cy) * cols + cx] : p.ref[at];
            int e;
            uint32_t l;
            // The effect weight is the product of the reference and art alphas. Where forced is
            // nonzero and the reference is transparent, the art is its own reference, so it
            // appears unshifted at its own alpha.
            if (forced == 0 || alpha(r) != 0) {
                e = alpha(r) * alpha(a) / 255;
                l = forced == 0 && !lamp_pixel ? colour : r | kOpaque;
            } else {
                e = alpha(a);
                r = a | kOpaque;
                l = r;
            }
            if (e == 255 && ((l ^ r) & 0xFFFFFF) == 0) {
                row[j] = a | kOpaque;
                continue;
            }
            // Each channel is the art plus the base minus the reference, mixed with the base by e
            // / 255: art 200, reference 150, base 170, e 255 give 220.
            auto channel = [&](int av, int rv, int lv) { return (std::clamp(av - rv + lv, 0, 255) * e + (255 - e) * lv) / 255; };
            row[j] = rgb(channel(red(a), red(r), red(l)), channel(green(a), green(r), green(l)),
                         channel(blue(a), blue(r), blue(l)));
        }
    }

    // Where sky meets art: a smooth step toward the sky colour by how much of
    // the 3 x 3 cells around the HD pixel's place is sky.
    if (blend) {
        for (int i = 0; i < scale; ++i) {
            // The HD pixel's offset from the cell centre picks the 2 by 2 corner of the grid it
            // lies in and its bilinear weights.
            const float fy = (float(i) + 0.5f) / float(scale) - 0.5f;
            const int top = fy < 0.0f ? 0 : 1;
            const float v = fy < 0.0f ? fy + 1.0f : fy;
            uint32_t* row = out + size_t(i) * stride;
            for (int j = 0; j < scale; ++j) {
                const float fx = (float(j) + 0.5f) / float(scale) - 0.5f;
                const int left = fx < 0.0f ? 0 : 1;
                const float u = fx < 0.0f ? fx + 1.0f : fx;
                const float value = (1 - u) * (1 - v) * grid[top][left] + u * (1 - v) * grid[top][left + 1] +
                                    (1 - u) * v * grid[top + 1][left] + u * v * grid[top + 1][left + 1];
                // Sky shares up to 0.25 change nothing and from 0.75 give full sky; between, the
                // share is stretched to 0..1 and smoothstepped.
                const float st = value <= 0.25f ? 0.0f : value >= 0.75f ? 1.0f : (value - 0.25f) * 2.0f;
                const float w = st * st * (3.0f - 2.0f * st);
                if (w <= 0.0f) continue;
                const uint32_t px = row[j];
                auto mix = [&](int mv, int pv) { return int(float(mv) * w + float(pv) * (1.0f - w) + 0.5f); };
                row[j] = rgb(mix(red(m), red(px)), mix(green(m), green(px)), mix(blue(m), blue(px)));
            }
        }
    }
    return true;
}

void hd_background_block(int y, int x, int width, const HdTag* tags, uint32_t* out, int stride, int scale,
                         const uint32_t* cram, const HdPaletteKey* palette_keys, bool art_enabled) {
    const HdLineContext& ctx = hd_line_context();
    const HdTag u = ctx.layer2_tag ? ctx.layer2_tag[x] : 0;
    const int layer = hd_tag::layer(u);
    // The colour under the sprite, taken from the 64-entry cram, or entry 0 when the line has no
    // layer-2 indices.
    const uint32_t under = cram[ctx.layer2_index ? ctx.layer2_index[x] & 63 : 0] | kOpaque;

    // Beside plane pixels of high priority the sprite's background follows
    // the planes' art, unless it is the player's sprite shown over such a
    // plane lately.
    const uint64_t stamp = hd_over_priority_stamp.load(std::memory_order_relaxed);
    const uint64_t frame = machine_frame();
    // The player's tiles are exempt for 30 frames after the stamp was last set; a stamp of 0 never
    // exempts.
    const bool player_over =
        hd_player.in_range(hd_tag::tile(tags[x])) && stamp != 0 && stamp + 30 >= frame;
    if (!player_over) {
        auto qualifies = [&](HdTag t) {
            const int l = hd_tag::layer(t);
            return t != 0 && hd_tag::priority(t) && (l == hd_tag::kPlaneB || (l == hd_tag::kPlaneA && !hd_siberia_b));
        };
        if ((x >= 1 && qualifies(tags[x - 1])) || (x + 1 < width && qualifies(tags[x + 1]))) {
            // A tag of 0 with forced 1 skips the tile check, so this block comes from the map
            // position alone.
            if (hd_patch_block(y, x, width, under, 0, out, stride, scale, 1)) return;
        }
    }
    if (layer == hd_tag::kPlaneB && hd_patch_block(y, x, width, under, u, out, stride, scale, 1)) return;
    // Plane A takes the forced path only while hd_siberia_b is set.
    if (layer == hd_tag::kPlaneA && hd_patch_block(y, x, width, under, u, out, stride, scale, hd_siberia_b ? 1 : 0))
        return;

    const uint32_t* art = nullptr;
    // Without position art the block is drawn from per-tile art when enabled, else from the tag
    // and under colour alone.
    if (art_enabled && (layer == hd_tag::kPlaneB || layer == hd_tag::kPlaneA))
        art = hd_tile_art_pixels(hd_tag::tile(u), hd_tag::palette(u), cram, palette_keys);
    hd_blit_tile_block(out, stride, scale, under, layer != 0 ? u : 0, art);
}
