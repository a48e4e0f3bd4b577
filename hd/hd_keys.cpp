// Replacement art is found by content: a tile by the FNV-1a-64 hash of its
// 32 pattern bytes, the colours it is drawn with by an FNV-1a-32 hash of its
// palette line's 15 visible colours.  The art folder holds "p<key>.png" (art
// painted for the reference palette that "index.tsv" gives for the key) and
// "p<key>_c<palette key>.png" (art for one exact palette line); it is
// indexed once per run, at the first HD frame.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "hd/hd_art.h"
#include "hd/hd_state.h"
#include "runner/options/options.h"
#include "runner/options/options_startup.h"

namespace {

constexpr uint64_t kFnv64Basis = 0xCBF29CE484222325ull;
constexpr uint64_t kFnv64Prime = 0x100000001B3ull;

// The key of every tile, stamped with the frame counter it was hashed at
// plus one (0 = never hashed).
uint32_t key_stamp[kHdTiles];
HdTileKey key_cache[kHdTiles];

std::string folder;
bool folder_chosen = false;
std::unordered_map<HdTileKey, HdArtEntry> index_entries;

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `count` hexadecimal digits exactly; false when one is missing.
bool read_hex(const char* s, int count, uint64_t* value) {
    uint64_t v = 0;
    for (int i = 0; i < count; ++i) {
        int d = hex_digit(s[i]);
        if (d < 0) return false;
        v = v << 4 | uint64_t(d);
    }
    *value = v;
    return true;
}

// One file of the folder: base art, a palette variant, or nothing.
// Returns true when the file counts as a tile image.
bool index_file(const std::string& name, const std::string& path) {
    uint64_t key = 0;
    if (name.size() < 17 || name[0] != 'p' || !read_hex(name.c_str() + 1, 16, &key))
        return false;
    const std::string rest = name.substr(17);
    if (rest == ".png") {
        index_entries[key].base = path;
        return true;
    }
    // "_c" + 1 to 8 hexadecimal digits + ".png".
    if (rest.size() < 2 + 1 + 4 || rest.compare(0, 2, "_c") != 0) return false;
    const size_t digits = rest.size() - 2 - 4;
    uint64_t palette = 0;
    if (digits > 8 || !read_hex(rest.c_str() + 2, int(digits), &palette) ||
        rest.compare(rest.size() - 4, 4, ".png") != 0)
        return false;
    index_entries[key].variants[HdPaletteKey(palette)] = path;
    return true;
}

int walk_folder() {
    namespace fs = std::filesystem;
    int images = 0;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return 0;
    fs::directory_iterator it(folder, ec);
    // An entry the file system cannot describe is skipped; an error while
    // advancing ends the walk with what was indexed so far.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code entry_ec;
        if (!it->is_regular_file(entry_ec) || entry_ec) continue;
        images += index_file(it->path().filename().string(), it->path().string());
    }
    return images;
}

// "index.tsv": per line a tile key, then 16 colours as hexadecimal numbers.
void read_reference_palettes() {
    const std::string path = folder + "/index.tsv";
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return;
    char line[1024];
    while (std::fgets(line, sizeof line, f)) {
        unsigned long long key = 0;
        int consumed = 0;
        if (std::sscanf(line, "%16llx\t%n", &key, &consumed) != 1 || consumed < 1) continue;
        uint32_t colours[16];
        int count = 0;
        const char* p = line + consumed;
        while (count < 16) {
            if (hex_digit(*p) < 0) break;
            char* end = nullptr;
            colours[count++] = static_cast<uint32_t>(std::strtoul(p, &end, 16));
            p = end;
            while (*p == ' ' || *p == '\t') ++p;
        }
        if (count != 16) continue;
        HdArtEntry& e = index_entries[key];
        e.has_reference = true;
        for (int i = 0; i < 16; ++i) e.reference[i] = colours[i] | 0xFF000000u;
    }
    std::fclose(f);
}

}  // namespace

HdTileKey hd_hash_tile_bytes(const uint8_t* bytes) {
    uint64_t h = kFnv64Basis;
    for (int i = 0; i < 32; ++i) h = (h ^ bytes[i]) * kFnv64Prime;
    return h;
}

HdTileKey hd_tile_key(int tile) {
    tile &= kHdTiles - 1;
    if (key_stamp[tile] != hd_frame_counter + 1) {
        key_cache[tile] = hd_vram ? hd_hash_tile_bytes(hd_vram + tile * 32) : kFnv64Basis;
        key_stamp[tile] = hd_frame_counter + 1;
    }
    return key_cache[tile];
}

void hd_set_tile_key(int tile, HdTileKey key) {
    tile &= kHdTiles - 1;
    key_cache[tile] = key;
    key_stamp[tile] = hd_frame_counter + 1;
}

HdPaletteKey hd_palette_key(const uint32_t* colours) {
    uint32_t h = 0x811C9DC5u;
    for (int c = 1; c < 16; ++c) h = (h ^ (colours[c] & 0xFFFFFFu)) * 16777619u;
    return h;
}

const std::string& hd_folder() {
    if (!folder_chosen) {
        folder_chosen = true;
        const char* dir = std::getenv("ZARN2_HD_DIR");
        folder = (dir && *dir) ? std::string(dir) : options_exe_dir() + "/hdtex";
    }
    return folder;
}

void hd_index_folder() {
    if (hd_folder_indexed) return;
    hd_folder_indexed = true;
    hd_folder();
    const int images = walk_folder();
    read_reference_palettes();
    std::fprintf(stderr, "[hd] %s: %d tile images, x%d%s\n", folder.c_str(), images, hd_scale(),
                 opt_hd_dump ? ", dumping" : "");
}

const HdArtEntry* hd_art_entry(HdTileKey key) {
    auto it = index_entries.find(key);
    return it == index_entries.end() ? nullptr : &it->second;
}

void hd_keys_reset() {
    std::memset(key_stamp, 0, sizeof key_stamp);
    folder.clear();
    folder_chosen = false;
    index_entries.clear();
    hd_folder_indexed = false;
}
