// The level and plane dumps.  The level dump (F7 or ZARN2_HD_LEVELS) draws
// the whole map of plane A and of plane B, with the current replacement
// tiles, into a folder under "_level" named by the key art by map looks
// for, so that an artist can paint position art over it.  The plane dump
// (ZARN2_PLANE_DUMP) writes plane A's name table on Space screens each time
// it changes, as a picture and a text file.
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_position.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_tools.h"
#include "machine/run_loop.h"
#include "machine/machine_block.h"
#include "runtime/big_endian.h"

namespace {

// The longest name a level folder may have after the HD folder, and the
// longest path of a plane dump before its ".png" or ".txt": a longer one is
// refused rather than cut.
constexpr size_t kLevelPartMax = 159;
constexpr size_t kPlaneBaseMax = 399;

// -1 means not read yet; atlas() stores 0 or 1 on its first call.
int atlas_setting = -1;  // ZARN2_HD_LEVEL_ATLAS, read once
bool plane_dump_read = false;
// Null turns the plane dump off.
const char* plane_dump_folder = nullptr;  // ZARN2_PLANE_DUMP, read once
// Folded hashes of the name tables already dumped, so each distinct table is written once per run.
std::unordered_set<uint32_t> dumped_tables;

bool atlas() {
    if (atlas_setting < 0) atlas_setting = std::getenv("ZARN2_HD_LEVEL_ATLAS") != nullptr;
    return atlas_setting == 1;
}

// Buffers come from calloc, so a huge request gives null instead of throwing; this deleter
// releases them with free to match.
struct FreeDeleter {
    void operator()(uint32_t* p) const { std::free(p); }
};
using Pixels = std::unique_ptr<uint32_t[], FreeDeleter>;

// Zero fill matters: colour 0 is transparent, and tag 0 marks a pixel that draw_hd skips.
Pixels zeroed_pixels(uint64_t count) {
    return Pixels(static_cast<uint32_t*>(std::calloc(size_t(count), sizeof(uint32_t))));
}

// The colour index of pixel (column, row) of a 4-bit VRAM tile.
int tile_index(int tile, int column, int row) {
    // The tile is not masked here; the & 0xFFFF wraps the address inside 64 KiB.
    const uint8_t b = hd_vram[(tile * 32 + row * 4 + column / 2) & 0xFFFF];
    return (column & 1) ? (b & 0x0F) : (b >> 4);
}

// Draws one block of the map at block position (c, r) into the colour and
// tag pictures (width_px wide).
void draw_block(const HdMapDescriptor& d, int plane, uint16_t b, int c, int r, uint32_t* colour, uint32_t* tags,
                int width_px) {
    const uint32_t base = d.tile_base;
    // The upper three bits of tile_base, the block flip bits 9-10 moved to 11-12, and bit 15 of
    // the block word are combined, then XORed into each definition word below.
    const uint16_t e = uint16_t((((base & 0xE000) | ((b & 0x600u) << 2)) + (b & 0x8000u)) & 0xFFFF);
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            // Bit 10 of the block word reverses the row order and bit 9 the column order inside
            // the 4x4 block.
            const int ri = (b & 0x400) ? (i ^ 3) : i, rk = (b & 0x200) ? (k ^ 3) : k;
            const uint16_t t =
                zn::peek_game16(d.block_defs + 2u * ((b & 0x1FFu) * 16u + uint32_t(ri) * 4u + uint32_t(rk)));
            const uint16_t n = uint16_t(((base & 0x7FF) + (e ^ t)) & 0xFFFF);
            const int tile = n & 0x7FF, hf = (n >> 11) & 1, vf = (n >> 12) & 1, line = (n >> 13) & 3;
            for (int j = 0; j < 8; ++j) {
                const int sr = vf ? 7 - j : j;
                for (int q = 0; q < 8; ++q) {
                    const int sc = hf ? 7 - q : q;
                    const int index = tile_index(tile, sc, sr);
                    if (index == 0) continue;
                    // Blocks are 32 px and tiles 8 px: block (c, r), tile (k, i), pixel (q, j).
                    const size_t at = size_t(r * 32 + i * 8 + j) * width_px + size_t(c * 32 + k * 8 + q);
                    colour[at] = hd_cram[line * 16 + index] | 0xFF000000u;
                    tags[at] = uint32_t(tile) | uint32_t(line) << 11 | uint32_t(hf) << 13 | uint32_t(vf) << 14 |
                               uint32_t(sc) << 15 | uint32_t(sr) << 18 | uint32_t(plane + 1) << 21;
                }
            }
        }
    }
}

// The HD picture of the colour and tag pictures at scale s, with tile art.
void draw_hd(const uint32_t* colour, const uint32_t* tags, int width_px, int height_px, int s, uint32_t* hd) {
    // Computed once per picture rather than per pixel.
    HdPaletteKey keys[4];
    for (int p = 0; p < 4; ++p) keys[p] = hd_palette_key(hd_cram + 16 * p);
    const size_t stride = size_t(width_px) * s;
    for (int y = 0; y < height_px; ++y) {
        // Art lookup is cached while the tile and palette line stay the same along a row, and the
        // cache restarts on each row.
        int last_tile = -1, last_line = -1;
        const uint32_t* art = nullptr;
        for (int x = 0; x < width_px; ++x) {
            const size_t at = size_t(y) * width_px + x;
            const HdTag tag = tags[at];
            if (tag == 0) continue;
            if (hd_art_enabled()) {
                const int tile = hd_tag::tile(tag), line = hd_tag::palette(tag);
                if (tile != last_tile || line != last_line) {
                    last_tile = tile;
                    last_line = line;
                    const HdTileArt& a = hd_tile_art(hd_tile_key(tile), tile, hd_cram + 16 * line, keys[line]);
                    // Missing art passes null, so hd_blit_tile_block gets only the colour and the
                    // tag.
                    art = a.missing ? nullptr : a.pixels.data();
                }
            }
            // Each source pixel fills an s x s square; HD rows are width_px*s pixels apart.
            hd_blit_tile_block(hd + size_t(y) * s * stride + size_t(x) * s, int(stride), s, colour[at], tag, art);
        }
    }
}

}  // namespace

HdLevelResult hd_level_dump(const std::string& screen_name, int plane, int scale) {
    HdMapDescriptor d;
    if (!hd_vram || !hd_read_map_descriptor(plane, d)) return HdLevelResult::kNoMap;

    const char* suffix = std::getenv("ZARN2_HD_LEVEL_SUFFIX");
    char key[32];
    // A nonzero plane is named 'A' and plane 0 'B'.
    std::snprintf(key, sizeof key, "_%08" PRIx32 "_plane%c", hd_map_hash(d.map_address, d.width, d.height),
                  plane ? 'A' : 'B');
    const std::string part = "/_level/" + screen_name + key + hd_file_name_part(suffix ? suffix : "") +
                             (atlas() ? "_atlas" : "");
    const std::string folder = hd_folder() + part;
    if (part.size() > kLevelPartMax) {
        std::fprintf(stderr, "[hd] level: %s: %zu characters after the HD folder, more than %zu; not written\n",
                     folder.c_str(), part.size(), kLevelPartMax);
        return HdLevelResult::kFailed;
    }
    std::error_code ec;
    // An existing meta.txt counts as already saved unless ZARN2_HD_LEVEL_FORCE is set.
    if (!std::getenv("ZARN2_HD_LEVEL_FORCE") && std::filesystem::exists(folder + "/meta.txt", ec)) {
        std::fprintf(stderr, "[hd] level: %s is already there\n", folder.c_str());
        return HdLevelResult::kSaved;
    }

    // Atlas mode draws block numbers 0..511 as a 32x16 grid (r*32+c below) instead of the map.
    const int across = atlas() ? 32 : d.width, down = atlas() ? 16 : d.height;
    const int width_px = across * 32, height_px = down * 32;
    // The PNG encoder counts the bytes of a picture (4 a pixel and one a
    // row) in an int.
    const uint64_t hd_w = uint64_t(width_px) * scale, hd_h = uint64_t(height_px) * scale;
    Pixels colour, tags, hd;
    // Example: 64x8 blocks give 2048x256 px; at scale 4 that is (32768+1)*1024 = 33,555,457,
    // within INT_MAX. A larger picture leaves the buffers null and ends in the failure below.
    if ((hd_w * 4 + 1) * hd_h <= uint64_t(INT_MAX)) {
        colour = zeroed_pixels(uint64_t(width_px) * height_px);
        tags = zeroed_pixels(uint64_t(width_px) * height_px);
        hd = zeroed_pixels(hd_w * hd_h);
    }
    // This also catches a failed calloc.
    if (!colour || !tags || !hd) {
        std::fprintf(stderr, "[hd] level: %s (%llu x %llu px) too large\n", folder.c_str(),
                     static_cast<unsigned long long>(hd_w), static_cast<unsigned long long>(hd_h));
        return HdLevelResult::kFailed;
    }

    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) {
            const uint16_t b =
                atlas() ? uint16_t(r * 32 + c) : zn::peek_game16(d.map_address + 2u * uint32_t(r * d.width + c));
            draw_block(d, plane, b, c, r, colour.get(), tags.get(), width_px);
        }
    draw_hd(colour.get(), tags.get(), width_px, height_px, scale, hd.get());
    const bool whole = hd_dump_frame(folder, width_px, height_px, scale, hd.get(), int32_t(hd_w), tags.get(), width_px);
    if (!whole) return HdLevelResult::kFailed;
    std::fprintf(stderr, "[hd] level: %s (%d x %d blocks, %d x %d px at %dx)\n", folder.c_str(), d.width, d.height,
                 width_px, height_px, scale);
    return HdLevelResult::kSaved;
}

void hd_plane_dump() {
    if (!plane_dump_read) {
        plane_dump_read = true;
        plane_dump_folder = std::getenv("ZARN2_PLANE_DUMP");
    }
    // Skipped when plane 1's art has patches.
    if (!plane_dump_folder || !hd_vram || !hd_plane_art(1).patches.empty()) return;
    const std::string screen = hd_screen_name();
    // Only screens whose name contains "Space" are dumped.
    if (screen.find("Space") == std::string::npos) return;

    const uint8_t* regs = machine.vdp.regs;
    // A size field of 1 gives 64 cells and 3 gives 128; any other value gives 32.
    const int size_w = regs[16] & 3, size_h = (regs[16] >> 4) & 3;
    const int w = size_w == 3 ? 128 : size_w == 1 ? 64 : 32;
    const int h = size_h == 3 ? 128 : size_h == 1 ? 64 : 32;
    // Register 2 bits 3-5 select the table in steps of 8 KiB; for example 0x30 gives 0xC000.
    const uint32_t base = uint32_t(regs[2] & 0x38) * 1024;
    std::vector<uint16_t> words(size_t(w) * h);
    uint64_t hash = 0xCBF29CE484222325ull;
    for (size_t i = 0; i < words.size(); ++i) {
        const uint32_t a = (base + 2 * uint32_t(i)) & 0xFFFF;
        words[i] = zn::vram16(hd_vram, a);
        hash = (hash ^ words[i]) * 0x100000001B3ull;
    }
    // The 64-bit FNV hash is folded to 32 bits, for the file name and for the dumped set.
    const uint32_t folded = uint32_t(hash >> 32) ^ uint32_t(hash);
    if (!dumped_tables.insert(folded).second) return;
    char table[32];
    std::snprintf(table, sizeof table, "_%08" PRIx32 "_planeA", folded);
    const std::string base_path = plane_dump_folder + ("/" + screen) + table;
    if (base_path.size() > kPlaneBaseMax) {
        std::fprintf(stderr, "[hd] plane dump: %s: %zu characters, more than %zu; not written\n", base_path.c_str(),
                     base_path.size(), kPlaneBaseMax);
        return;
    }

    const int pw = w * 8, ph = h * 8;
    std::vector<uint32_t> pixels(size_t(pw) * ph, 0);
    for (int cy = 0; cy < h; ++cy)
        for (int cx = 0; cx < w; ++cx) {
            const uint16_t n = words[size_t(cy) * w + cx];
            const int tile = n & 0x7FF, hf = (n >> 11) & 1, vf = (n >> 12) & 1, line = (n >> 13) & 3;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {
                    const int index = tile_index(tile, hf ? 7 - x : x, vf ? 7 - y : y);
                    // Index 0 is transparent and stays 0.
                    if (index) pixels[size_t(cy * 8 + y) * pw + cx * 8 + x] = hd_cram[line * 16 + index] | 0xFF000000u;
                }
        }
    hd_write_png(base_path + ".png", pixels.data(), pw, ph, pw);
    FILE* f = std::fopen((base_path + ".txt").c_str(), "w");
    if (!f) return;
    // First line: width, height and the machine frame prefixed with 'f'; then the name-table words
    // as 4-digit hex, one map row per line.
    std::fprintf(f, "%d %d f%llu\n", w, h, static_cast<unsigned long long>(machine_frame()));
    for (size_t i = 0; i < words.size(); ++i)
        std::fprintf(f, "%04x%c", unsigned(words[i]), (i + 1) % size_t(w) == 0 ? '\n' : ' ');
    std::fclose(f);
}

// The environment is read again on the next use.
void hd_level_dump_reset() {
    atlas_setting = -1;
    plane_dump_read = false;
    plane_dump_folder = nullptr;
    dumped_tables.clear();
}
