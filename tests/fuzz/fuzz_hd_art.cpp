// The HD art folder's texts and names, from an art pack: byte 0 chooses
// the parser, the rest is the name or the text.
//   0  a file name in the tile art folder: it is indexed exactly when it
//      reads as "p" + 16 hex digits + ".png", or + "_c" + 1 to 8 hex digits
//      + ".png", under its key
//   1  "index.tsv": every reference palette read is opaque
//   2  a position patch's name (with an 8 x 8 picture and its reference):
//      every patch loaded lies right of and below the map's origin, inside
//      the map, at a scale of 1 to 8, with its tables the size of its cells
//   3  an in-between table ("next.txt"): every step taken holds a duration
//      and 1 to 15 steps, and every frame of it is asked for at every point
//      of its duration
//   4  a sprite picture's text ("S ox oy", with an 8 x 6 picture): loaded
//      art has its size and pixels, and its origin within the picture's
//      reach at the HD scale
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_position.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "machine/machine_block.h"
#include "tests/fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {

const std::string& art_folder() {
    static const std::string folder = [] {
        const std::string f = fuzz::scratch_folder() + "/hd";
        fs::create_directories(f + "/_tween/anim");
        fs::create_directories(f + "/_pos");
        setenv("ZARN2_HD_DIR", f.c_str(), 1);
        hd_keys_reset();
        std::vector<uint32_t> px(8 * 8);
        for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 0x030507);
        hd_write_png(f + "/sprite.png", px.data(), 8, 6, 8);
        hd_write_png(f + "/eight.png", px.data(), 8, 8, 8);
        return f;
    }();
    return folder;
}

// A name the file system can hold as one file.
std::string file_name(std::string_view text) {
    std::string name;
    for (char c : text.substr(0, 200)) name += c == '/' || c == '\0' ? '_' : c;
    return name == "." || name == ".." || name.empty() ? "_" : name;
}

bool hex(std::string_view s) {
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

void tile_name(std::string_view text) {
    const std::string dir = art_folder() + "/tiles";
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    const std::string name = file_name(text);
    fuzz::check(fuzz::write_file(dir + "/" + name, "x"), "cannot write the tile file");
    setenv("ZARN2_HD_DIR", dir.c_str(), 1);
    hd_keys_reset();
    hd_index_folder();
    setenv("ZARN2_HD_DIR", art_folder().c_str(), 1);

    // Read by the rules, independently.
    bool base = false, variant = false;
    uint64_t key = 0;
    uint32_t palette = 0;
    if (name.size() >= 21 && name[0] == 'p' && hex(std::string_view(name).substr(1, 16)) &&
        name.compare(name.size() - 4, 4, ".png") == 0) {
        key = std::strtoull(name.substr(1, 16).c_str(), nullptr, 16);
        const std::string rest = name.substr(17, name.size() - 21);
        base = rest.empty();
        variant = rest.size() >= 3 && rest.size() <= 10 && rest.compare(0, 2, "_c") == 0 && hex(rest.substr(2));
        if (variant) palette = uint32_t(std::strtoul(rest.substr(2).c_str(), nullptr, 16));
    }
    const HdArtEntry* e = hd_art_entry(key);
    const std::string path = dir + "/" + name;
    if (base) fuzz::check(e && e->base == path, "a tile name by the rules is not indexed");
    if (variant) {
        fuzz::check(e && e->variants.count(palette) && e->variants.at(palette) == path,
                    "a palette variant's name by the rules is not indexed");
    }
    if (!base && !variant) fuzz::check(!e || (e->base.empty() && e->variants.empty()), "a name off the rules is indexed");
    std::remove(path.c_str());
}

void reference_palettes(std::string_view text) {
    const std::string dir = art_folder() + "/tsv";
    fs::create_directories(dir);
    fuzz::check(fuzz::write_file(dir + "/index.tsv", text), "cannot write index.tsv");
    setenv("ZARN2_HD_DIR", dir.c_str(), 1);
    hd_keys_reset();
    hd_index_folder();
    setenv("ZARN2_HD_DIR", art_folder().c_str(), 1);
    // Keys named on lines of the text: their palettes, when read, are opaque.
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        const std::string line(text.substr(at, std::min<size_t>(end - at, 16)));
        at = end + 1;
        const HdArtEntry* e = hd_art_entry(std::strtoull(line.c_str(), nullptr, 16));
        if (!e || !e->has_reference) continue;
        for (uint32_t colour : e->reference) fuzz::check((colour >> 24) == 0xFF, "a reference colour not opaque");
    }
    hd_keys_reset();
}

void patch_name(std::string_view text) {
    const std::string dir = art_folder() + "/_pos";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) fs::remove(it->path(), ec);
    const std::string name = file_name(text);
    fs::copy_file(art_folder() + "/eight.png", dir + "/" + name, ec);
    int x = 0, y = 0, s = 0;
    if (std::sscanf(name.c_str(), "%d_%d_%d", &x, &y, &s) == 3 && s > 0)
        fs::copy_file(art_folder() + "/eight.png",
                      dir + "/" + std::to_string(x) + "_" + std::to_string(y) + "_" + std::to_string(s) + "_ref.png", ec);
    HdPatchRequest request{dir, 64, 32, "Fuzz_planeA"};
    for (const PositionPatch& p : HdPatch_LoadFolder(request)) {
        fuzz::check(p.x >= 0 && p.y >= 0 && p.scale >= 1 && p.scale <= 8, "a patch off the map or of no scale");
        fuzz::check(p.width % p.scale == 0 && p.height % p.scale == 0, "a patch not whole cells");
        fuzz::check(int64_t(p.x) + p.cols() <= 64 * 32 && int64_t(p.y) + p.rows() <= 32 * 32, "a patch past the map");
        fuzz::check(p.pixels.size() == size_t(p.width) * p.height, "a patch's pixels not its size");
        fuzz::check(p.fill.size() == size_t(p.cols()) * p.rows(), "a patch's fill table not its cells");
        fuzz::check(p.lamp.empty() || p.lamp.size() == p.fill.size(), "a patch's lamp table not its cells");
    }
}

void tween_table(std::string_view text) {
    fuzz::check(fuzz::write_file(art_folder() + "/_tween/anim/next.txt", text), "cannot write next.txt");
    hd_tween_reset();
    const HdTweenTable& table = hd_tween_table("anim");
    HdSpriteArt overlay;
    overlay.loaded = true;
    int asked = 0;
    for (const auto& [frame, t] : table) {
        fuzz::check(t.duration > 0 && t.steps >= 1 && t.steps <= 15, "an in-between taken without its steps");
        for (int64_t elapsed : {int64_t(0), int64_t(1), int64_t(t.duration) - 1, int64_t(t.duration)}) {
            if (++asked > 64) break;
            frame_counter = uint64_t(elapsed);
            hd_player.animation_start = 0;
            fuzz::check(hd_tween_art("anim", uint32_t(frame), &overlay) != nullptr, "no art where the frame has its own");
        }
    }
    frame_counter = 0;
}

void sprite_text(std::string_view text) {
    const std::string path = art_folder() + "/sprite";
    fuzz::check(fuzz::write_file(path + ".txt", text), "cannot write the sprite text");
    HdSpriteArt art;
    if (!hd_load_art(path, art)) return;
    fuzz::check(art.loaded && art.width >= 1 && art.height >= 1, "loaded art without a size");
    fuzz::check(art.pixels.size() == size_t(art.width) * art.height, "loaded art's pixels not its size");
    const int64_t reach = 512 * int64_t(hd_scale());
    fuzz::check(art.origin_x >= -reach && art.origin_x <= art.width + reach + hd_scale() &&
                    art.origin_y >= -reach && art.origin_y <= art.height + reach + hd_scale(),
                "loaded art's origin beyond any sprite's reach");
}

void write_seeds(const char* folder) {
    auto seed = [&](const char* name, uint8_t which, const std::string& text) {
        fuzz::write_choice_seed(folder, name, which, text);
    };
    seed("tile", 0, "p0123456789abcdef.png");
    seed("variant", 0, "p0123456789ABCDEF_c1f2e3d4.png");
    seed("tsv", 1, "0123456789abcdef\t000000 111111 222222 333333 444444 555555 666666 777777 888888 999999 aaaaaa "
                   "bbbbbb cccccc dddddd eeeeee ffffff\n");
    seed("patch", 2, "12_40_2.png");
    seed("patch_low", 2, "0_0_8.png");
    seed("tween", 3, "3 4 8 3\n4 5 6 2\n5 3 12 15\n");
    seed("sprite", 4, "4 4 6\n");
    seed("sprite_far", 4, "1 -512 518\n");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::write_seeds_if_asked(write_seeds);
    art_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzz::run_choice(data, size, {tile_name, reference_palettes, patch_name, tween_table, sprite_text});
}
