// The hardware-sprite and map-cell capture (ZARN2_HW_CAPTURE): at the end
// of every HD frame, each sprite the game put straight into the VDP's
// sprite table and each map cell the game changed in play whose tiles still
// lack replacement art is written once per run, as a picture with a tile
// list, for an artist to draw the replacement from ("_hw" art is read back
// by the sprite hash).
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_position.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_tools.h"
#include "runtime/big_endian.h"

namespace {

// Upper bound on the sprite-table entries followed per frame, so a link chain that loops back on
// itself still ends.
constexpr int kMaxSprites = 80;
// A sprite whose tile range reaches past this index counts as HUD, and tiles at or above it are
// exempt from the sprite-art check in capture_sprite.
constexpr int kFirstHudTile = 1900;
constexpr uint64_t kFnvBasis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;
constexpr uint64_t kCellBasis = 0x84222325CBF29CE4ull;  // the basis with its halves swapped

// Read once from the environment at the first hd_hw_capture call. A null folder turns capture off,
// cognara limits capture to screens whose name starts with "CognaraScreen", and hud captures HUD
// sprites instead of the others.
struct Switches {
    bool read = false;
    const char* folder = nullptr;
    bool cognara = false;
    bool hud = false;
};
Switches switches;

// Hashes of the sprites and cells already written, so each one is written once until
// hd_hw_capture_reset.
std::unordered_set<uint64_t> written;
// A HUD region is written again only when its mean luminance beats the stored best by more than 2.
std::unordered_map<uint64_t, float> hud_best;  // region hash -> brightest mean luminance written

// While one HUD sprite is written: the palette of its line and where the
// game drew it, so that its colours come from the HD lines.
const uint32_t* palette_override = nullptr;
// Set only while one sprite is being written; first_tile and tiles bound the tile range that
// placed_colour accepts.
struct HudPlacement {
    bool set = false;
    int x = 0, y = 0, first_tile = 0, tiles = 0;
};
HudPlacement placement;

// Masking the tile to 11 bits keeps every address inside the 64 KiB of VRAM (2048 tiles of 32
// bytes).
HdTileKey vram_key(int tile) { return hd_hash_tile_bytes(hd_vram + (tile & 0x7FF) * 32); }

// Each tile row is 4 bytes holding two pixels per byte, with the even column in the high nibble;
// for example column 5, row 2 of tile 3 is the low nibble of byte 106.
int tile_index(int tile, int column, int row) {
    const uint8_t b = hd_vram[((tile & 0x7FF) * 32 + row * 4 + column / 2) & 0xFFFF];
    return (column & 1) ? (b & 0x0F) : (b >> 4);
}

// The HD line's pixel at screen (x, y) when it shows a sprite tile of the
// placed range.
bool placed_colour(int x, int y, uint32_t* colour) {
    // Without HD lines, or outside rows 0..kHdLines-1, no colour is taken and the caller keeps its
    // own.
    if (hd_lines.empty() || y < 0 || y >= kHdLines) return false;
    const HdLine& L = hd_lines[y];
    // Screen x is shifted by half the gap between the stored width and the active width; for
    // example width 320 with active width 256 gives an offset of 32.
    const int at = x + (L.width - L.active_width) / 2;
    if (!L.valid || at < 0 || at >= L.width) return false;
    const HdTag t = L.tag[at];
    const int tile = hd_tag::tile(t);
    // Pixels of planes or of sprite tiles outside the placed range are refused, so an overlapping
    // object never lends its colour.
    if (hd_tag::layer(t) != hd_tag::kSprite || tile < placement.first_tile || tile >= placement.first_tile + placement.tiles)
        return false;
    *colour = L.colour[at];
    return true;
}

// Map words are read only from planes that pass this check.
bool holds_map(const HdPlaneArt& a) { return !a.key.empty() && a.map_width > 0 && a.map_height > 0; }

void capture_sprite(const HdVdpSprite& s, const std::string& folder) {
    const int count = s.width * s.height;
    const int end = s.first_tile + count;
    // Example: a 2x2 sprite at tile 1898 ends at 1902, which is at least 1901, so it counts as HUD
    // wherever it is drawn.
    const bool hud = end >= kFirstHudTile + 1 || (s.x <= 87 && s.y >= 137);
    const bool region = end >= kFirstHudTile + 1 && s.y >= 150 && (s.x < 110 || s.x > 189);
    if (s.x == -128 || hud != switches.hud) return;

    // The seed is the size (width*16+height) and the palette line; each tile's content key is then
    // folded in FNV style, giving the key that hd_hw_art loads "_hw" art by.
    uint64_t hash = uint64_t(s.width * 16 + s.height) ^ (uint64_t(s.palette) << 8) ^ kFnvBasis;
    bool missing = false;
    for (int i = 0; i < count; ++i) {
        const int tile = (s.first_tile + i) & 0x7FF;
        const HdTileKey key = vram_key(tile);
        hash = (hash ^ key) * kFnvPrime;
        // A non-HUD tile that already has sprite art means the sprite is covered, so nothing is
        // written.
        if (tile < kFirstHudTile && hd_is_sprite_art_tile(tile)) return;
        if (!hd_art_entry(key)) missing = true;
    }

    if (switches.hud && region) {
        float luminance = 0.0f;
        const uint64_t rh = hd_region_hash(s.x, s.y, s.width, s.height, s.first_tile, &luminance);
        float& best = hud_best[rh];
        // rh of 0 is skipped. Note that operator[] has already created the best entry at 0 before
        // this test runs.
        if (rh == 0 || hd_hw_art(rh) || luminance <= best + 2.0f) return;
        best = luminance;
        placement = {true, s.x, s.y, s.first_tile, count};
        // count*64 pixels equals (width*8) x (height*8); pixels not shown by a placed tile stay
        // transparent.
        std::vector<uint32_t> pixels(size_t(count) * 64, 0);
        for (int r = 0; r < s.height * 8; ++r)
            for (int c = 0; c < s.width * 8; ++c) {
                uint32_t colour = 0;
                if (placed_colour(s.x + c, s.y + r, &colour)) pixels[size_t(r) * s.width * 8 + c] = colour | 0xFF000000u;
            }
        placement = HudPlacement{};
        char name[64];
        std::snprintf(name, sizeof name, "/spr_%016" PRIx64 ".png", rh);
        hd_write_png(folder + name, pixels.data(), s.width * 8, s.height * 8, s.width * 8);
        return;
    }

    // Short-circuit: when every tile has art and "_hw" art exists for the hash, the hash is not
    // recorded in written.
    if ((!missing && hd_hw_art(hash)) || !written.insert(hash).second) return;
    std::vector<HdTileRecord> records;
    // Sprite tiles run down each column first, so the tile at (c, r) is first + c*height + r; in a
    // 2x3 sprite, (1, 0) is first+3.
    for (int c = 0; c < s.width; ++c)
        for (int r = 0; r < s.height; ++r)
            records.push_back({c, r, (s.first_tile + c * s.height + r) & 0x7FF, s.palette, 0, 0});
    // Colours come from the palette of the HD line at the sprite's vertical middle (y + half of
    // height*8 pixels), clamped to the line range, instead of from hd_cram.
    if (!hd_lines.empty()) palette_override = hd_lines[std::clamp(s.y + 4 * s.height, 0, kHdLines - 1)].cram;
    if (switches.hud) placement = {true, s.x, s.y, s.first_tile, count};
    char name[64];
    std::snprintf(name, sizeof name, "/spr_%016" PRIx64, hash);
    hd_write_tile_group(folder + name, s.width, s.height, records);
    // Both globals are cleared after the write, because hd_write_tile_group reads them on every
    // call.
    palette_override = nullptr;
    placement = HudPlacement{};
}

void capture_cells(const HdPlaneArt& a, const std::string& folder) {
    // Only cells that both the map size and the recorded copy cover are compared.
    const size_t cells = std::min(size_t(a.map_width) * size_t(a.map_height), a.recorded_map.size());
    for (size_t n = 0; n < cells; ++n) {
        const uint16_t word = zn::peek_game16(a.map_address + 2u * uint32_t(n));
        if (word == a.recorded_map[n]) continue;
        // The low 9 bits pick the block; bits 9 and 10 flip the whole 4x4 block horizontally and
        // vertically.
        const int block = word & 0x1FF, fx = (word >> 9) & 1, fy = (word >> 10) & 1;
        // The upper three bits of tile_base, plus the block's flip bits moved up to bits 11 and
        // 12, are XORed into each definition word, so a flipped block also flips each of its
        // tiles.
        const uint16_t mask = uint16_t((a.tile_base & 0xE000) | ((word & 0x600u) << 2));
        std::vector<HdTileRecord> records;
        uint64_t hash = kCellBasis;
        bool missing = false;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                // A block has 16 definition words, 4 per row, read in reverse when flipped; for
                // example block 2 with fy set and i=0 reads row 3, giving index 44+j.
                const uint32_t index = uint32_t(block * 4 + (fy ? 3 - i : i)) * 4 + uint32_t(fx ? 3 - j : j);
                const uint16_t t = uint16_t((zn::peek_game16(a.block_defs + 2 * index) ^ mask) + (a.tile_base & 0x7FF));
                const HdTileRecord rec{j, i, t & 0x7FF, (t >> 13) & 3, uint8_t((t >> 11) & 1), uint8_t((t >> 12) & 1)};
                const HdTileKey key = vram_key(rec.tile);
                // Flips and palette line are part of the hash, so the same tiles in another
                // orientation make a different cell.
                hash = (hash ^ key ^ uint64_t(rec.flip_y | rec.flip_x << 1 | rec.palette << 2)) * kFnvPrime;
                if (!hd_art_entry(key)) missing = true;
                records.push_back(rec);
            }
        // The insert runs first, so cells that are fully covered are also recorded and not
        // examined again.
        if (!written.insert(hash).second || !missing) continue;
        char name[64];
        std::snprintf(name, sizeof name, "/cell_%016" PRIx64, hash);
        hd_write_tile_group(folder + name, 4, 4, records);
    }
}

}  // namespace

void hd_write_tile_group(const std::string& path, int32_t width, int32_t height,
                         const std::vector<HdTileRecord>& records) {
    // The palette is the HD line's palette while capture_sprite has set one, and hd_cram
    // otherwise.
    const uint32_t* palette = palette_override ? palette_override : hd_cram;
    const int pw = width * 8;
    std::vector<uint32_t> pixels(size_t(pw) * height * 8, 0);
    for (const HdTileRecord& r : records)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                const int c = tile_index(r.tile, r.flip_x ? 7 - x : x, r.flip_y ? 7 - y : y);
                // Index 0 is transparent and leaves the pixel at 0.
                if (c == 0) continue;
                uint32_t colour = palette[r.palette * 16 + c] | 0xFF000000u;
                // When the HD line does not show the placed sprite there, the palette colour is
                // kept.
                if (placement.set) placed_colour(placement.x + r.column * 8 + x, placement.y + r.row * 8 + y, &colour);
                const int px = r.column * 8 + x, py = r.row * 8 + y;
                if (px >= 0 && px < pw && py >= 0 && py < height * 8) pixels[size_t(py) * pw + px] = colour;
            }
    hd_write_png(path + ".png", pixels.data(), pw, height * 8, pw);
    // The text file holds width and height, then per record its column, row, tile key, flips and
    // the 16 colours of its palette line as 6-digit RGB; if it cannot be opened, only the PNG is
    // written.
    FILE* f = std::fopen((path + ".txt").c_str(), "w");
    if (!f) return;
    std::fprintf(f, "%d %d\n", width, height);
    for (const HdTileRecord& r : records) {
        std::fprintf(f, "%d %d %016" PRIx64 " %d %d", r.column, r.row, vram_key(r.tile), int(r.flip_x), int(r.flip_y));
        for (int i = 0; i < 16; ++i) std::fprintf(f, " %06x", unsigned(palette[r.palette * 16 + i] & 0xFFFFFF));
        std::fprintf(f, "\n");
    }
    std::fclose(f);
}

void hd_hw_capture() {
    if (!switches.read) {
        switches.read = true;
        switches.folder = std::getenv("ZARN2_HW_CAPTURE");
        switches.cognara = std::getenv("ZARN2_HW_CAPTURE_COGNARA") != nullptr;
        switches.hud = std::getenv("ZARN2_HW_CAPTURE_HUD") != nullptr;
    }
    if (!switches.folder || !hd_vram) return;
    const HdPlaneArt& first = hd_plane_art(0);
    const HdPlaneArt& second = hd_plane_art(1);
    // The screen name comes from the second plane's art when it holds a map, and from the first
    // plane's art otherwise.
    const std::string screen = holds_map(second) ? second.screen : first.screen;
    const bool cognara = screen.rfind("CognaraScreen", 0) == 0;
    // Because ?: binds looser than ||, the Cognara switch needs only a Cognara screen, while the
    // default mode needs a map on either plane, a non-Cognara screen and a noted player.
    if (switches.cognara ? !cognara : (!holds_map(first) && !holds_map(second)) || cognara || !hd_player.noted) return;

    const std::string folder = switches.folder;
    std::error_code ec;
    // Errors are ignored here; a missing folder only makes the later writes fail.
    std::filesystem::create_directories(folder, ec);

    const uint32_t base = hd_sprite_table_base();
    int index = 0;
    // The walk follows links from entry 0; a link of 0 ends the chain.
    for (int n = 0; n < kMaxSprites; ++n) {
        const HdVdpSprite s = hd_read_sprite_entry(hd_vram, base + 8u * uint32_t(index));
        capture_sprite(s, folder);
        if (s.link == 0) break;
        index = s.link;
    }
    for (const HdPlaneArt* a : {&first, &second})
        if (holds_map(*a)) capture_cells(*a, folder);
}

// The switches are read again at the next hd_hw_capture call.
void hd_hw_capture_reset() {
    switches = Switches{};
    written.clear();
    hud_best.clear();
    palette_override = nullptr;
    placement = HudPlacement{};
}
