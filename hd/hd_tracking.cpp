// Screen tracking: at every HD frame begin the whole of VRAM and the palette
// are compared with the last frame's to learn which tiles of the current
// screen are animated and which colours blink (and between which
// brightnesses), and every tile is classified as a checkerboard dither
// pattern or not.
#include <algorithm>
#include <cstring>
#include <string>

#include "hd/hd_art.h"
#include "hd/hd_state.h"

uint8_t hd_animated_tiles[kHdTiles];
uint8_t hd_animated_colours[64];
float hd_colour_min[64];
float hd_colour_max[64];
int8_t hd_dither_tile_colour[kHdTiles];
std::vector<uint32_t> hd_lamp_mask;

namespace {

// More tiles than this rewritten in one frame is a new picture being
// loaded, not animation; more colours than this changed is a fade.
constexpr int kMaxAnimatedTiles = 96;
constexpr int kMaxAnimatedColours = 6;

std::string last_screen;
bool screen_seen = false;
HdTileKey tile_hash[kHdTiles];
uint32_t previous_palette[64];

float luminance(uint32_t c) {
    return 0.299f * float((c >> 16) & 0xFF) + 0.587f * float((c >> 8) & 0xFF) + 0.114f * float(c & 0xFF);
}

}  // namespace

void hd_track_screen() {
    const std::string name = hd_screen_name();
    bool seen = screen_seen;
    if (name != last_screen) {
        last_screen = name;
        std::memset(hd_animated_tiles, 0, sizeof hd_animated_tiles);
        std::memset(hd_animated_colours, 0, sizeof hd_animated_colours);
        seen = false;
    }

    int changed[kMaxAnimatedTiles];
    int changes = 0;
    for (int t = 0; t < kHdTiles; ++t) {
        const HdTileKey h = hd_hash_tile_bytes(hd_vram + t * 32);
        // The tile key is the same hash.
        hd_set_tile_key(t, h);
        if (seen && h != tile_hash[t]) {
            if (changes < kMaxAnimatedTiles) changed[changes] = t;
            ++changes;
        }
        tile_hash[t] = h;
    }
    if (changes <= kMaxAnimatedTiles)
        for (int i = 0; i < changes; ++i) hd_animated_tiles[changed[i]] = 1;

    if (seen) {
        int colour_changes = 0;
        for (int i = 0; i < 64; ++i) colour_changes += ((hd_cram[i] ^ previous_palette[i]) & 0xFFFFFFu) != 0;
        if (colour_changes >= 1 && colour_changes <= kMaxAnimatedColours) {
            for (int i = 0; i < 64; ++i) {
                if (((hd_cram[i] ^ previous_palette[i]) & 0xFFFFFFu) == 0 || hd_animated_colours[i]) continue;
                hd_animated_colours[i] = 1;
                hd_colour_min[i] = hd_colour_max[i] = luminance(previous_palette[i]);
            }
        }
    }
    for (int i = 0; i < 64; ++i) {
        if (!hd_animated_colours[i]) continue;
        const float l = luminance(hd_cram[i]);
        hd_colour_min[i] = std::min(hd_colour_min[i], l);
        hd_colour_max[i] = std::max(hd_colour_max[i], l);
    }

    std::memcpy(previous_palette, hd_cram, sizeof previous_palette);
    screen_seen = true;
    if (hd_lamp_mask.size() != size_t(kHdSourcePixels)) hd_lamp_mask.assign(kHdSourcePixels, 0);
}

// A dither tile: more than 3 pixels, all on one colour of a checkerboard;
// it is drawn in the index of its first pixel.
void hd_classify_tiles() {
    if (!hd_vram) return;
    // Pixel (column, row) is bit row x 8 + column; the squares where
    // column + row is even.
    constexpr uint64_t kEven = 0x55AA55AA55AA55AAull;
    for (int t = 0; t < kHdTiles; ++t) {
        const uint8_t* p = hd_vram + t * 32;
        uint64_t opaque = 0;
        for (int i = 0; i < 32; ++i) {
            const uint64_t pair = uint64_t((p[i] >> 4) != 0) | uint64_t((p[i] & 15) != 0) << 1;
            opaque |= pair << (2 * i);
        }
        int8_t colour = -1;
        if (__builtin_popcountll(opaque) > 3 && ((opaque & kEven) == 0 || (opaque & ~kEven) == 0)) {
            const int first = __builtin_ctzll(opaque);
            const uint8_t byte = p[first / 2];
            colour = static_cast<int8_t>((first & 1) ? (byte & 15) : (byte >> 4));
        }
        hd_dither_tile_colour[t] = colour;
    }
}

void hd_tracking_reset() {
    last_screen.clear();
    screen_seen = false;
    std::memset(tile_hash, 0, sizeof tile_hash);
    std::memset(previous_palette, 0, sizeof previous_palette);
    std::memset(hd_animated_tiles, 0, sizeof hd_animated_tiles);
    std::memset(hd_animated_colours, 0, sizeof hd_animated_colours);
    std::memset(hd_dither_tile_colour, -1, sizeof hd_dither_tile_colour);
    hd_lamp_mask.clear();
}
