// Tile art: each (tile key, palette key) pair is looked up once per run in
// the art index, its PNG decoded and scaled to the tile's HD side, and
// recoloured when it was painted for another palette line.  The block
// writers put one source pixel's scale x scale block into the HD picture.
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

// The frame's lookups by (tile, palette line), for the runs of the lines.
struct FrameSlot {
    uint32_t stamp;  // hd_frame_counter + 1; 0 = never
    HdPaletteKey palette;
    const uint32_t* pixels;
};
FrameSlot frame_slots[kHdTiles * 4];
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

uint32_t blend(uint32_t art, uint32_t under) {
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

// Where the art row of HD row i of a block starts, and the step along it.
struct BlockAddress {
    const uint32_t* art;
    int side, row0, col0, scale;
    bool hflip, vflip;
    const uint32_t* row(int i) const {
        return art + size_t((vflip ? scale - 1 - i : i) + row0) * side + (hflip ? col0 + scale - 1 : col0);
    }
    int step() const { return hflip ? -1 : 1; }
};

BlockAddress address_of(int scale, HdTag tag, const uint32_t* art) {
    return {art, 8 * scale, scale * hd_tag::row(tag), scale * hd_tag::column(tag), scale,
            hd_tag::hflip(tag), hd_tag::vflip(tag)};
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
    FrameSlot& slot = frame_slots[(tile & (kHdTiles - 1)) * 4 + (line & 3)];
    const HdPaletteKey palette = keys[line & 3];
    if (slot.stamp == hd_frame_counter + 1 && slot.palette == palette) return slot.pixels;
    const HdTileArt& art = hd_tile_art(hd_tile_key(tile), tile, cram + 16 * (line & 3), palette);
    const uint32_t* pixels = art.missing ? nullptr : art.pixels.data();
    // While lines are composed the table is only read.
    if (!composing) slot = {hd_frame_counter + 1, palette, pixels};
    return pixels;
}

void hd_set_composing(bool on) { composing = on; }

void hd_blit_tile_block(uint32_t* out, int stride, int scale, uint32_t colour, HdTag tag, const uint32_t* art) {
    if (!art) {
        for (int i = 0; i < scale; ++i, out += stride) std::fill_n(out, scale, colour);
        return;
    }
    const BlockAddress a = address_of(scale, tag, art);
    const int step = a.step();
    for (int i = 0; i < scale; ++i, out += stride) {
        const uint32_t* src = a.row(i);
        for (int j = 0; j < scale; ++j, src += step) out[j] = blend(*src, colour);
    }
}

void hd_overlay_tile_block(uint32_t* out, int stride, int scale, HdTag tag, const uint32_t* art) {
    const BlockAddress a = address_of(scale, tag, art);
    const int step = a.step();
    for (int i = 0; i < scale; ++i, out += stride) {
        const uint32_t* src = a.row(i);
        for (int j = 0; j < scale; ++j, src += step) out[j] = blend(*src, out[j]);
    }
}

void hd_art_reset() {
    std::lock_guard<std::mutex> hold(art_lock);
    art_cache.clear();
    unreadable.clear();
    std::memset(frame_slots, 0, sizeof frame_slots);
    composing = false;
    hd_keys_reset();
}
