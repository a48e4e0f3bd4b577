// Whole-sprite pictures: the art of sprite frames by their table's set
// ("_spr/SET/fNNN"), of the two-bank character varko ("_char/varko/bB_fNN")
// and, for the in-betweens, of any path.  Each picture is "P.png" with
// "P.txt" giving the scale it was drawn at and the sprite origin in it; it
// is resampled to the HD scale.  A frame table in work RAM holds whatever
// the game copied there, so its set is found by the shape of its frames.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "runner/options/options.h"
#include "runner/options/text_lines.h"

namespace {

constexpr int kSignatureFrames = 8;

// How far outside its picture a sprite origin may lie, in console pixels:
// the VDP places sprites on a 512-pixel plane, so no pixel of a sprite is
// further than that from its origin.
constexpr int64_t kOriginReach = 512;

// The origin lies within the picture or at most kOriginReach console pixels
// (kOriginReach x S picture pixels) beyond its edges.
bool origin_in_reach(int64_t origin, int64_t size, int64_t drawn_scale) {
    const int64_t margin = kOriginReach * drawn_scale;
    return origin >= -margin && origin <= size + margin;
}

// A set that lists the geometry of its frames.
struct GeometrySet {
    std::string name;
    std::unordered_map<int, HdBox> frames;
};

std::unordered_map<uint64_t, HdSpriteArt> set_art;
std::unordered_map<uint32_t, HdSpriteArt> char_art;
std::unordered_map<uint64_t, std::string> ram_set_names;  // by geometry signature
std::vector<GeometrySet> geometry_sets;
bool geometry_sets_read = false;

// Reads "geo.txt" lines of frame, left, top, width and height, up to the
// first line that does not give five numbers, each line whole however long;
// false when it cannot be opened.
bool read_geometry(const std::filesystem::path& path, GeometrySet& set) {
    return read_lines_while(path.string(), [&](const std::string& line) {
        int frame;
        HdBox box;
        if (std::sscanf(line.c_str(), "%d %d %d %d %d", &frame, &box.left, &box.top, &box.width, &box.height) != 5)
            return false;
        set.frames[frame] = box;
        return true;
    });
}

// Every set folder of "_spr" that has a "geo.txt", in the listing's order.
void read_geometry_sets() {
    if (geometry_sets_read) return;
    geometry_sets_read = true;
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(fs::path(hd_folder()) / "_spr", error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        GeometrySet set;
        set.name = it->path().filename().string();
        if (read_geometry(it->path() / "geo.txt", set)) geometry_sets.push_back(std::move(set));
    }
}

std::string address_name(uint32_t def) {
    char name[16];
    std::snprintf(name, sizeof name, "%06lx", static_cast<unsigned long>(def));
    return name;
}

bool same_box(const HdBox& a, const HdBox& b) {
    return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// The set a work-RAM table's frames 0 to 7 match best, or "" when none.
std::string match_set(const std::string& own_name, const HdBox* geometry, const bool* has, int* best_matches) {
    read_geometry_sets();
    const GeometrySet* best = nullptr;
    int best_count = 0;
    for (const GeometrySet& set : geometry_sets) {
        int matches = 0;
        bool ruled_out = false;
        for (int f = 0; f < kSignatureFrames && !ruled_out; ++f) {
            const auto listed = set.frames.find(f);
            if (listed == set.frames.end()) continue;
            if (has[f] && same_box(geometry[f], listed->second)) ++matches;
            else ruled_out = true;
        }
        if (ruled_out || matches < 1) continue;
        if (matches > best_count || (matches == best_count && set.name == own_name)) {
            best = &set;
            best_count = matches;
        }
    }
    *best_matches = best_count;
    if (best) return best->name;
    // A set named after this address exists but no longer fits what the game
    // put there: draw nothing rather than the wrong pictures.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(hd_folder()) / "_spr" / own_name / "geo.txt", error))
        return "_none_";
    return "";
}

// A whole-sprite picture may be drawn with the renderer's current switches.
bool sprite_art_wanted() { return opt_hd_textures > 0 && hd_window_or_test(); }

// The cache entry of `key`, loaded on first use from the HD folder's path
// followed by make_path().
template <typename Key, typename MakePath>
HdSpriteArt* cached_art(std::unordered_map<Key, HdSpriteArt>& cache, Key key, MakePath make_path) {
    auto entry = cache.find(key);
    if (entry == cache.end()) {
        entry = cache.try_emplace(key).first;
        hd_load_art(hd_folder() + make_path(), entry->second);
    }
    return entry->second.loaded ? &entry->second : nullptr;
}

}  // namespace

bool hd_load_art(const std::string& path, HdSpriteArt& art) {
    art.loaded = false;
    std::FILE* text = std::fopen((path + ".txt").c_str(), "r");
    if (!text) return false;
    int drawn_scale = 0, origin_x = 0, origin_y = 0;
    const int numbers = std::fscanf(text, "%d %d %d", &drawn_scale, &origin_x, &origin_y);
    std::fclose(text);
    if (numbers != 3 || drawn_scale <= 0) return false;

    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    if (!hd_load_png(path + ".png", &w, &h, pixels) || w < 1 || h < 1) return false;

    // Art packs are downloaded: an origin far outside the picture would
    // overflow the resampling and the compositing's positions.
    if (!origin_in_reach(origin_x, w, drawn_scale) || !origin_in_reach(origin_y, h, drawn_scale)) {
        std::fprintf(stderr, "[hd] %s.txt: the sprite origin (%d, %d) lies outside the picture's reach; the art is "
                     "left out\n", path.c_str(), origin_x, origin_y);
        return false;
    }

    const int f = hd_scale(), s = drawn_scale;
    if (s == f) {
        art.width = w;
        art.height = h;
        art.origin_x = origin_x;
        art.origin_y = origin_y;
        art.pixels = std::move(pixels);
    } else {
        // Nearest pixel.
        art.width = std::max(w * f / s, 1);
        art.height = std::max(h * f / s, 1);
        art.origin_x = int32_t(int64_t(f) * origin_x / s);
        art.origin_y = int32_t(int64_t(f) * origin_y / s);
        art.pixels.resize(size_t(art.width) * art.height);
        for (int i = 0; i < art.height; ++i)
            for (int j = 0; j < art.width; ++j)
                art.pixels[size_t(i) * art.width + j] = pixels[size_t(i * s / f) * w + j * s / f];
    }
    art.loaded = true;
    return true;
}

HdSpriteSet hd_sprite_set_name(uint32_t def) {
    const std::string own_name = address_name(def);
    if (def <= 0xFEFFFF) return {own_name, def};

    HdBox geometry[kSignatureFrames];
    bool has[kSignatureFrames];
    uint64_t signature = 0xCBF29CE484222325ull;
    for (int f = 0; f < kSignatureFrames; ++f) {
        has[f] = hd_sprite_bounds(def, uint32_t(f), int(hd_last_sprite_type), &geometry[f]);
        const HdBox& g = geometry[f];
        const int32_t values[4] = {g.left, g.top, g.width, g.height};
        for (int32_t v : values) signature = (signature ^ uint64_t(int64_t(has[f] ? v + 1000 : 0))) * 0x100000001B3ull;
    }

    auto cached = ram_set_names.find(signature);
    if (cached == ram_set_names.end()) {
        int best = 0;
        const std::string name = match_set(own_name, geometry, has, &best);
        cached = ram_set_names.emplace(signature, name).first;
        if (std::getenv("ZARN2_SPR_LOG") && name != own_name)
            std::fprintf(stderr, "[spr] RAM set %s drawn with %s's pictures (%d frames match)\n", own_name.c_str(),
                         name.empty() ? "no" : name.c_str(), best);
    }
    return {cached->second.empty() ? own_name : cached->second, signature};
}

HdSpriteArt* hd_sprite_set_art(uint32_t def, uint32_t frame) {
    if (!sprite_art_wanted()) return nullptr;
    // A table in the ROM is its own set: its key needs no name.
    const HdSpriteSet set = def <= 0xFEFFFF ? HdSpriteSet{std::string(), def} : hd_sprite_set_name(def);
    const uint64_t key = uint64_t(frame & 0xFF) ^ (set.key * 0x9E3779B97F4A7C15ull);
    return cached_art(set_art, key, [&] {
        const std::string name = set.name.empty() ? address_name(def) : set.name;
        // The set's name is a folder's, of any length: only the number is
        // formatted.
        char file[16];
        std::snprintf(file, sizeof file, "/f%03d", int(frame));
        return "/_spr/" + name + file;
    });
}

HdSpriteArt* hd_char_art(uint32_t bank, uint32_t frame) {
    if (!sprite_art_wanted()) return nullptr;
    return cached_art(char_art, frame + 256 * bank, [&] {
        char path[64];
        std::snprintf(path, sizeof path, "/_char/varko/b%d_f%02d", int(bank), int(frame));
        return std::string(path);
    });
}

void hd_sprite_sets_reset() {
    set_art.clear();
    char_art.clear();
    ram_set_names.clear();
    geometry_sets.clear();
    geometry_sets_read = false;
}
