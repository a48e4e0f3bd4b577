// Tile art: each (tile key, palette key) pair is looked up once per run in
// the art index, its PNG decoded and scaled to the tile's HD side, and
// recoloured when it was painted for another palette line.  The block
// writers put one source pixel's scale x scale block into the HD picture.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "hd/hd_art.h"
#include "hd/hd_state.h"

namespace {

struct ArtKey {
    HdTileKey tile;
    HdPaletteKey palette;
    bool operator==(const ArtKey&) const = default;
};

struct ArtKeyHash {
    size_t operator()(const ArtKey& k) const {
        const uint64_t p = k.palette;
        return size_t((p | p * 131072u) ^ k.tile * 0x9E3779B97F4A7C15ull);
    }
};

// Entries are made on first use and never moved or freed during the run
// (the map's nodes keep their place), so the composing threads may hold on
// to them.  Insertion and loading happen under the lock.
std::mutex art_lock;
std::unordered_map<ArtKey, HdTileArt, ArtKeyHash> art_cache;
// Files that could not be decoded: each is reported once and not tried again.
std::unordered_set<std::string> unreadable;

// The last lookup of each (tile, palette line), for the runs of the lines:
// valid while the tile and the palette line keep their keys.
struct LookupSlot {
    HdTileKey tile;
    HdPaletteKey palette;
    bool made;
    const uint32_t* pixels;
};
LookupSlot lookup_slots[kHdTiles * 4];
bool composing = false;

bool load(const std::string& path, int side, std::vector<uint32_t>& pixels) {
    if (unreadable.count(path)) return false;
    if (hd_load_png_scaled(path, side, pixels)) return true;
    unreadable.insert(path);
    pixels.clear();
    return false;
}

uint8_t clamp_channel(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Moves each art pixel by how the palette in use differs from the reference
// at the pattern pixel it covers.
void recolour(std::vector<uint32_t>& pixels, int scale, int tile, const uint32_t* current,
              const uint32_t* reference) {
    if (!hd_vram) return;
    const uint8_t* pattern = hd_vram + size_t(tile) * 32;
    const int side = 8 * scale;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint32_t& p = pixels[size_t(y) * side + x];
            if ((p >> 24) == 0) continue;
            const int column = x / scale, row = y / scale;
            const uint8_t byte = pattern[row * 4 + column / 2];
            const int index = (column & 1) ? (byte & 15) : (byte >> 4);
            if (index == 0) continue;
            const uint32_t c = current[index], r = reference[index];
            uint32_t out = p & 0xFF000000u;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int v = int((p >> shift) & 0xFF) + int((c >> shift) & 0xFF) - int((r >> shift) & 0xFF);
                out |= uint32_t(clamp_channel(v)) << shift;
            }
            p = out;
        }
    }
}

bool differs_from_reference(const uint32_t* colours, const uint32_t* reference) {
    for (int i = 1; i < 16; ++i)
        if (((colours[i] ^ reference[i]) & 0xFFFFFFu) != 0) return true;
    return false;
}

// An art pixel over what lies under it: opaque art replaces it, clear art
// leaves it, partial alpha mixes the two into an opaque pixel.
inline __attribute__((always_inline)) uint32_t blend(uint32_t art, uint32_t under) {
    const uint32_t a = art >> 24;
    if (a == 255) return art;
    if (a == 0) return under;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t p = (art >> shift) & 0xFF, c = (under >> shift) & 0xFF;
        out |= ((p * a + c * (255 - a)) / 255) << shift;
    }
    return out;
}

// The block of one source pixel at scale S: HD row i of the block shows
// art row (v-flip ? S - 1 - i : i) + S x the pattern row, read from
// S x the pattern column left to right, or right to left with h-flip.
// kOverlay blends over the block itself, else over `colour`.
template <int S, bool kOverlay>
void write_block(uint32_t* out, int stride, uint32_t colour, HdTag tag, const uint32_t* art) {
    constexpr int side = 8 * S;
    const uint32_t* base = art + size_t(S * hd_tag::row(tag)) * side + S * hd_tag::column(tag);
    const bool hflip = hd_tag::hflip(tag), vflip = hd_tag::vflip(tag);
    for (int i = 0; i < S; ++i, out += stride) {
        const uint32_t* src = base + size_t(vflip ? S - 1 - i : i) * side;
        if constexpr (S == 4) {
            // Four pixels at once: a row whose alphas are all 255 is copied
            // (mirrored with h-flip).
            const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
            const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(row, alpha), alpha)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), hflip ? _mm_shuffle_epi32(row, 0x1B) : row);
                continue;
            }
        }
        uint32_t opaque = 0xFF000000u;
        for (int j = 0; j < S; ++j) opaque &= src[j];
        if (opaque == 0xFF000000u) {
            // The usual case: a row of opaque art is copied.
            if (hflip)
                for (int j = 0; j < S; ++j) out[j] = src[S - 1 - j];
            else
                for (int j = 0; j < S; ++j) out[j] = src[j];
            continue;
        }
        for (int j = 0; j < S; ++j) {
            const uint32_t p = src[hflip ? S - 1 - j : j];
            out[j] = blend(p, kOverlay ? out[j] : colour);
        }
    }
}

template <bool kOverlay>
void write_block(uint32_t* out, int stride, int scale, uint32_t colour, HdTag tag, const uint32_t* art) {
    switch (scale) {
    case 2: write_block<2, kOverlay>(out, stride, colour, tag, art); break;
    case 3: write_block<3, kOverlay>(out, stride, colour, tag, art); break;
    case 4: write_block<4, kOverlay>(out, stride, colour, tag, art); break;
    default: break;
    }
}

template <int S>
void fill_block(uint32_t* out, int stride, uint32_t colour) {
    for (int i = 0; i < S; ++i, out += stride)
        for (int j = 0; j < S; ++j) out[j] = colour;
}

}  // namespace

const HdTileArt& hd_tile_art(HdTileKey key, int tile, const uint32_t* colours, HdPaletteKey palette_key) {
    std::lock_guard<std::mutex> hold(art_lock);
    auto [it, inserted] = art_cache.try_emplace(ArtKey{key, palette_key});
    HdTileArt& art = it->second;
    if (!inserted) return art;
    const HdArtEntry* entry = hd_art_entry(key);
    if (!entry) return art;
    const int scale = hd_scale();
    const int side = 8 * scale;
    auto variant = entry->variants.find(palette_key);
    if (variant != entry->variants.end()) {
        // Painted for exactly these colours: used as it is.
        art.missing = !load(variant->second, side, art.pixels);
        return art;
    }
    if (!entry->base.empty() && load(entry->base, side, art.pixels)) {
        art.missing = false;
        if (entry->has_reference && differs_from_reference(colours, entry->reference))
            recolour(art.pixels, scale, tile & (kHdTiles - 1), colours, entry->reference);
    }
    return art;
}

const uint32_t* hd_tile_art_pixels(int tile, int line, const uint32_t* cram, const HdPaletteKey* keys) {
    LookupSlot& slot = lookup_slots[(tile & (kHdTiles - 1)) * 4 + (line & 3)];
    const HdPaletteKey palette = keys[line & 3];
    const HdTileKey key = hd_tile_key(tile);
    if (slot.made && slot.tile == key && slot.palette == palette) return slot.pixels;
    const HdTileArt& art = hd_tile_art(key, tile, cram + 16 * (line & 3), palette);
    const uint32_t* pixels = art.missing ? nullptr : art.pixels.data();
    // While lines are composed the table is only read.
    if (!composing) slot = {key, palette, true, pixels};
    return pixels;
}

void hd_set_composing(bool on) { composing = on; }

void hd_blit_tile_block(uint32_t* out, int stride, int scale, uint32_t colour, HdTag tag, const uint32_t* art) {
    if (art) {
        write_block<false>(out, stride, scale, colour, tag, art);
        return;
    }
    switch (scale) {
    case 2: fill_block<2>(out, stride, colour); break;
    case 3: fill_block<3>(out, stride, colour); break;
    case 4: fill_block<4>(out, stride, colour); break;
    default: break;
    }
}

void hd_overlay_tile_block(uint32_t* out, int stride, int scale, HdTag tag, const uint32_t* art) {
    write_block<true>(out, stride, scale, 0, tag, art);
}

void hd_art_reset() {
    std::lock_guard<std::mutex> hold(art_lock);
    art_cache.clear();
    unreadable.clear();
    std::memset(lookup_slots, 0, sizeof lookup_slots);
    composing = false;
    hd_keys_reset();
}
