// Art by map: at every HD frame begin, for plane A and plane B, the game's
// map descriptor is read from work RAM, the map's block words are hashed,
// and the key (screen name, map hash, plane letter) picks the folder of
// position art under "_position" in the HD folder (or a folder of another
// screen with the same map).  The folder loads on a background thread
// while the game waits on its loading screen; a copy of the map as it was
// when the art was chosen lets the composition follow blocks the game
// rewrites in play.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "hd/hd_art.h"
#include "hd/hd_beams.h"
#include "hd/hd_position.h"
#include "hd/hd_snow.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "runner/startup/crash.h"
#include "runtime/big_endian.h"
#include "runtime/zarn2_globals.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxMapWidth = 512;   // blocks
constexpr int kMaxMapHeight = 128;
constexpr size_t kSuffixLength = 16;  // "_" + 8 digits + "_plane" + letter

// The map descriptor of a plane in work RAM.
struct MapVariables {
    GameGlobal present, map, defs, width, height, tile_base;
    GameGlobal stream_x, stream_y, adjust_x, adjust_y;
};
constexpr MapVariables kPlaneA{g_FgMapPresent, g_FgBlockMap, g_FgBlockDefs, g_FgMapW, g_FgMapH, g_FgTileAttr,
                               g_FgStreamX,    g_FgStreamY,  g_FgScrollAdjX, g_FgScrollAdjY};
constexpr MapVariables kPlaneB{g_BgMapPresent, g_BgBlockMap, g_BgBlockDefs, g_BgMapW, g_BgMapH, g_BgTileAttr,
                               g_BgStreamX,    g_BgStreamY,  g_BgScrollAdjX, g_BgScrollAdjY};

HdPlaneArt planes[2];  // [0] plane B, [1] plane A

int position_folder_state = -1;  // -1 not yet tested, else 0 or 1
bool suffix_index_built = false;
std::unordered_map<std::string, std::string> suffix_index;  // map suffix -> folder name
int test_setting = -1;  // ZARN2_HD_TEST: -1 not yet read

uint32_t read_long(uint32_t address) {
    return zn::peek_game32(address) & 0xFFFFFF;
}

std::string position_folder() { return hd_folder() + "/_position"; }
std::string art_folder(const std::string& key) { return position_folder() + "/" + key; }

bool is_folder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool test_mode() {
    if (test_setting < 0) test_setting = std::getenv("ZARN2_HD_TEST") != nullptr;
    return test_setting == 1;
}

void build_suffix_index() {
    suffix_index_built = true;
    std::error_code error;
    fs::directory_iterator it(position_folder(), error), end;
    for (; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.size() > kSuffixLength) suffix_index.emplace(name.substr(name.size() - kSuffixLength), name);
    }
}

void clear_art(HdPlaneArt& art) {
    art.patches.clear();
    art.key.clear();
    hd_index_patches(art);
}

void take_patches(HdPlaneArt& art, std::vector<PositionPatch> list) {
    art.patches = std::move(list);
    if (art.patches.empty()) art.recorded_map.clear();
    hd_index_patches(art);
}

}  // namespace

HdPlaneArt& hd_plane_art(int plane) { return planes[plane ? 1 : 0]; }

uint32_t hd_map_hash(uint32_t map_address, int width, int height) {
    uint64_t h = 0xCBF29CE484222325ull;
    const uint32_t words = uint32_t(width) * uint32_t(height);
    for (uint32_t i = 0; i < words; ++i) h = (h ^ zn::peek_game16(map_address + 2 * i)) * 0x100000001B3ull;
    return uint32_t(h >> 32) ^ uint32_t(h);
}

bool hd_read_map_descriptor(int plane, HdMapDescriptor& out) {
    const MapVariables& v = plane ? kPlaneA : kPlaneB;
    if (zn::peek_game8(v.present.address) == 0) return false;
    out.map_address = read_long(v.map.address);
    out.block_defs = read_long(v.defs.address);
    out.width = zn::peek_game16(v.width.address);
    out.height = zn::peek_game16(v.height.address);
    out.tile_base = zn::peek_game16(v.tile_base.address);
    return out.map_address != 0 && out.block_defs != 0 && out.width >= 1 && out.width <= kMaxMapWidth &&
           out.height >= 1 && out.height <= kMaxMapHeight;
}

void hd_art_by_map(int plane) {
    HdPlaneArt& art = hd_plane_art(plane);
    const MapVariables& v = plane ? kPlaneA : kPlaneB;

    // A finished task hands over its list, when it still belongs to the art.
    if (art.task && art.task->ready()) {
        std::vector<PositionPatch> list = art.task->take();
        art.task.reset();
        if (art.pending_key == art.key) take_patches(art, std::move(list));
    }

    if (position_folder_state < 0) position_folder_state = is_folder(position_folder());
    HdMapDescriptor d;
    if (!position_folder_state || !hd_art_enabled() || !hd_read_map_descriptor(plane, d)) {
        clear_art(art);
        return;
    }
    const uint32_t map_address = d.map_address, block_defs = d.block_defs, tile_base = d.tile_base;
    const int width = d.width, height = d.height;
    art.stream_x = int16_t(zn::peek_game16(v.stream_x.address));
    art.stream_y = int16_t(zn::peek_game16(v.stream_y.address));
    art.adjust_x = int16_t(zn::peek_game16(v.adjust_x.address));
    art.adjust_y = int16_t(zn::peek_game16(v.adjust_y.address));
    art.wrap_x = !plane && zn::peek_game8(g_BgWrapX.address) != 0;
    art.wrap_y = !plane && zn::peek_game8(g_BgWrapY.address) != 0;

    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "_%08" PRIx32 "_plane%c", hd_map_hash(map_address, width, height),
                  plane ? 'A' : 'B');
    const std::string screen = hd_screen_name();
    const std::string key = screen + suffix;

    auto keep_place = [&] {
        art.map_address = map_address;
        art.block_defs = block_defs;
        art.map_width = width;
        art.map_height = height;
        art.tile_base = tile_base;
    };
    if (key == art.key) {
        keep_place();
        return;
    }

    // Only the words changed, on the same screen and map: the game rewrote
    // blocks in play.  The art stays unless the new words have art of their own.
    if (!art.patches.empty() && art.screen == screen && art.map_address == map_address && art.map_width == width &&
        art.map_height == height) {
        bool own_art = false;
        if (key != art.reported_key) {
            own_art = is_folder(art_folder(key));
            if (!own_art) {
                std::fprintf(stderr, "[hd] map changed in play (%s): art kept\n", key.c_str());
                art.reported_key = key;
            }
        }
        if (!own_art) {
            art.block_defs = block_defs;
            return;
        }
    }

    // New art.
    keep_place();
    art.key = key;
    art.patches.clear();
    hd_index_patches(art);
    art.recorded_map.clear();
    art.first_index.clear();
    art.screen = screen;
    art.cognara = screen.rfind("CognaraScreen", 0) == 0;
    if (!plane) hd_cognara_screen = art.cognara;
    art.reported_key.clear();

    std::string folder = art_folder(key);
    if (!is_folder(folder)) {
        if (!suffix_index_built) build_suffix_index();
        const auto found = suffix_index.find(suffix);
        if (found != suffix_index.end()) {
            folder = art_folder(found->second);
            if (found->second.rfind("CognaraScreen", 0) == 0) {
                art.cognara = true;
                if (!plane) hd_cognara_screen = true;
            }
            std::fprintf(stderr, "[hd] art by map: %s -> %s\n", key.c_str(), found->second.c_str());
        }
    }
    if (!is_folder(folder)) {
        std::fprintf(stderr, "[hd] no art: %s\n", key.c_str());
        return;
    }

    art.recorded_map.resize(size_t(width) * height);
    for (size_t i = 0; i < art.recorded_map.size(); ++i) {
        art.recorded_map[i] = zn::peek_game16(map_address + 2 * uint32_t(i));
        art.first_index.emplace(art.recorded_map[i], int32_t(i));
    }
    HdPatchRequest request{folder, width, height, key};
    if (test_mode()) {
        take_patches(art, HdPatch_LoadFolder(request));
        return;
    }
    art.pending_key = key;
    // The task it replaces is asked to stop and waited for; its list is dropped.
    art.task.reset();
    art.task = std::make_unique<HdPatchTask>(std::move(request));
}

bool hd_plane_has_patches(int plane) { return !hd_plane_art(plane).patches.empty(); }

bool hd_position_loading() {
    for (const HdPlaneArt& art : planes)
        if (art.task && !art.key.empty() && art.pending_key == art.key && !art.task->ready()) return true;
    return false;
}

// ---------------------------------------------------------------------------
// The loading task.

HdPatchTask::HdPatchTask(HdPatchRequest request) {
    thread_ = std::thread([this, request = std::move(request)] {
        crash_install_thread();  // a fault while loading is reported too
        result_ = HdPatch_LoadFolder(request, &stop_);
        done_.store(true, std::memory_order_release);
    });
}

HdPatchTask::~HdPatchTask() {
    stop_.store(true, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
}

// ---------------------------------------------------------------------------
// The patch index.

void hd_index_patches(HdPlaneArt& art) {
    art.index_columns = art.index_rows = 0;
    art.index_start.clear();
    art.index_patches.clear();
    for (const PositionPatch& p : art.patches) {
        art.index_columns = std::max(art.index_columns, (p.x + p.cols() + 31) / 32);
        art.index_rows = std::max(art.index_rows, (p.y + p.rows() + 31) / 32);
    }
    if (art.patches.empty()) return;
    const size_t squares = size_t(art.index_columns) * art.index_rows;
    art.index_start.assign(squares + 1, 0);
    // Two passes: count per square, then place in list order.
    auto for_squares = [&](const PositionPatch& p, auto&& f) {
        if (p.cols() < 1 || p.rows() < 1) return;
        for (int sy = p.y / 32; sy <= (p.y + p.rows() - 1) / 32; ++sy)
            for (int sx = p.x / 32; sx <= (p.x + p.cols() - 1) / 32; ++sx) f(size_t(sy) * art.index_columns + sx);
    };
    for (const PositionPatch& p : art.patches) for_squares(p, [&](size_t s) { ++art.index_start[s + 1]; });
    for (size_t s = 0; s < squares; ++s) art.index_start[s + 1] += art.index_start[s];
    art.index_patches.resize(art.index_start[squares]);
    std::vector<uint32_t> next(art.index_start.begin(), art.index_start.end() - 1);
    for (uint32_t i = 0; i < art.patches.size(); ++i)
        for_squares(art.patches[i], [&](size_t s) { art.index_patches[next[s]++] = i; });
}

const PositionPatch* hd_patch_at(const HdPlaneArt& art, int x, int y) {
    if (x < 0 || y < 0) return nullptr;
    const int sx = x / 32, sy = y / 32;
    if (sx >= art.index_columns || sy >= art.index_rows) return nullptr;
    const size_t s = size_t(sy) * art.index_columns + sx;
    for (uint32_t k = art.index_start[s]; k < art.index_start[s + 1]; ++k) {
        const PositionPatch& p = art.patches[art.index_patches[k]];
        if (x - p.x >= 0 && x - p.x < p.cols() && y - p.y >= 0 && y - p.y < p.rows()) return &p;
    }
    return nullptr;
}

void hd_position_reset() {
    for (HdPlaneArt& art : planes) art = HdPlaneArt{};
    position_folder_state = -1;
    suffix_index_built = false;
    suffix_index.clear();
    test_setting = -1;
    hd_position_hold_loading(false);
    hd_snow_reset();
    hd_beams_reset();
}
