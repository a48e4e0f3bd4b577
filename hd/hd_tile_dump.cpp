// The tile dump (option hd_dump): every tile the renderer meets is written
// once as an 8 x 8 PNG named by its tile key under "_dump/tiles", and every
// (tile, palette) pair it is seen with gets one line in "_dump/index.tsv"
// with the palette's key and colours.  A tile's picture shows the brightest
// palette seen so far; an earlier run's picture is replaced only by a
// brighter palette seen in this run.
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "hd/hd_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_tools.h"

namespace {

bool started = false;
std::string dump_folder;
std::unordered_set<uint64_t> dumped_pairs;
std::unordered_map<HdTileKey, int32_t> brightness;  // tile key -> brightness of its written palette

uint64_t pair_key(HdTileKey tile, HdPaletteKey palette) {
    return tile ^ (uint64_t(palette) * 0x9E3779B97F4A7C15ull);
}

void start() {
    started = true;
    dump_folder = hd_folder() + "/_dump";
    std::error_code ec;
    std::filesystem::create_directories(dump_folder + "/tiles", ec);
    FILE* f = std::fopen((dump_folder + "/index.tsv").c_str(), "r");
    if (!f) return;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long tile = 0;
        unsigned palette = 0;
        if (std::sscanf(line, "%16llx\t%8x", &tile, &palette) == 2) dumped_pairs.insert(pair_key(tile, palette));
    }
    std::fclose(f);
}

void append_index_line(HdTileKey key, HdPaletteKey palette_key, const uint32_t* colours, int palette_line) {
    FILE* f = std::fopen((dump_folder + "/index.tsv").c_str(), "a");
    if (!f) return;
    std::fprintf(f, "%016llx\t%08x\t", static_cast<unsigned long long>(key), unsigned(palette_key));
    for (int i = 0; i < 16; ++i) std::fprintf(f, "%s%06x", i ? " " : "", unsigned(colours[i] & 0xFFFFFF));
    std::fprintf(f, "\t%d\n", palette_line);
    std::fclose(f);
}

}  // namespace

void hd_dump_tile(int tile, int palette_line, HdPaletteKey palette_key, const uint32_t* colours) {
    if (!hd_vram || tile < 0 || tile >= kHdTiles) return;
    const HdTileKey key = hd_tile_key(tile);
    const uint64_t pair = pair_key(key, palette_key);
    if (!started) start();
    if (!dumped_pairs.insert(pair).second) return;

    int32_t u = 0;
    for (int i = 1; i < 16; ++i) u += int32_t((colours[i] >> 16) & 0xFF) + int32_t((colours[i] >> 8) & 0xFF) + int32_t(colours[i] & 0xFF);

    char name[64];
    std::snprintf(name, sizeof name, "/tiles/p%016" PRIx64 ".png", key);
    const std::string path = dump_folder + name;
    const auto known = brightness.find(key);
    bool write = false;
    if (known == brightness.end()) {
        std::error_code ec;
        write = !std::filesystem::exists(path, ec);
        brightness[key] = u;
    } else if (known->second < u) {
        write = true;
        known->second = u;
    }
    if (write) {
        uint32_t pixels[64];
        const uint8_t* bytes = hd_vram + tile * 32;
        for (int i = 0; i < 64; ++i) {
            const uint8_t b = bytes[i / 2];
            const int index = (i & 1) ? (b & 0x0F) : (b >> 4);
            pixels[i] = index == 0 ? 0u : (colours[index] | 0xFF000000u);
        }
        hd_write_png(path, pixels, 8, 8, 8);
    }
    append_index_line(key, palette_key, colours, palette_line);
}

void hd_tile_dump_reset() {
    started = false;
    dump_folder.clear();
    dumped_pairs.clear();
    brightness.clear();
}
