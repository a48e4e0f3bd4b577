// Diagnostics for the people who paint HD art, all on stderr at the end of
// an HD frame: the tag of one pixel (ZARN2_PROBE), a character map of the
// layers in a rectangle (ZARN2_PROBE_MAP), the player's sprite pixels that
// fall just outside its tile range (ZARN2_P1_LEAK) and the player poses
// whose tiles lack art (ZARN2_HD_MISS).  Nothing here changes the picture.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unordered_set>

#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/run_loop.h"

namespace {

// Parsed probe settings: read marks that the environment was looked at; probe and map are set only
// when every number in their setting parsed.
struct ProbeSettings {
    bool read = false;
    bool probe = false;
    int probe_x = 0, probe_y = 0;
    bool map = false;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool leak = false;
};

ProbeSettings settings;
// Player poses already reported by hd_miss_report; kept until hd_probes_reset.
std::unordered_set<uint64_t> reported_poses;

const ProbeSettings& probe_settings() {
    if (!settings.read) {
        settings.read = true;
        if (const char* p = std::getenv("ZARN2_PROBE"))
            settings.probe = std::sscanf(p, "%d,%d", &settings.probe_x, &settings.probe_y) == 2;
        if (const char* m = std::getenv("ZARN2_PROBE_MAP"))
            settings.map = std::sscanf(m, "%d,%d,%d,%d", &settings.x0, &settings.y0, &settings.x1,
                                       &settings.y1) == 4;
        settings.leak = std::getenv("ZARN2_P1_LEAK") != nullptr;
    }
    return settings;
}

// ZARN2_PROBE_F, read each time: the one frame the probes look at.
bool probe_frame_set(uint64_t* frame) {
    // Not cached, so the chosen frame is read from the environment on every call.
    const char* f = std::getenv("ZARN2_PROBE_F");
    if (!f) return false;
    *frame = std::strtoull(f, nullptr, 10);
    return true;
}

// Prints the layer, tile, palette and priority of one pixel's tag, after checking it lies within
// the lines and within that line's width.
void tag_probe(const ProbeSettings& s, uint64_t frame) {
    if (!s.probe || s.probe_y < 0 || s.probe_y >= kHdLines || s.probe_x < 0 || hd_lines.empty()) return;
    const HdLine& line = hd_lines[s.probe_y];
    if (s.probe_x >= line.width) return;
    uint64_t only = 0;
    // With ZARN2_PROBE_F set only that frame prints; otherwise every 300th frame does (0, 300, 600
    // and so on).
    if (probe_frame_set(&only) ? frame != only : frame % 300 != 0) return;
    const HdTag t = line.tag[s.probe_x];
    std::fprintf(stderr, "[probe] f%llu %d,%d layer %u tile %u pal %u pri %u\n",
                 static_cast<unsigned long long>(frame), s.probe_x, s.probe_y, unsigned(hd_tag::layer(t)),
                 unsigned(hd_tag::tile(t)), unsigned(hd_tag::palette(t)), unsigned(hd_tag::priority(t)));
}

// Unlike tag_probe, the map prints only when ZARN2_PROBE_F is set and names this frame.
void layer_map(const ProbeSettings& s, uint64_t frame) {
    uint64_t only = 0;
    if (!s.map || !probe_frame_set(&only) || frame != only || hd_lines.empty()) return;
    std::map<int, int> sprite_tiles;  // tile -> pixels
    // Rows are clamped to 0 through kHdLines - 1, and columns to the line's width, with at most
    // 500 characters per row.
    for (int y = std::max(s.y0, 0); y <= std::min(s.y1, kHdLines - 1); ++y) {
        const HdLine& line = hd_lines[y];
        std::string chars;
        for (int x = std::max(s.x0, 0); x <= s.x1 && x < line.width && chars.size() < 500; ++x) {
            const HdTag t = line.tag[x];
            // An empty tag prints '0'; any other tag prints its layer number as a character.
            if (t == 0) {
                chars.push_back('0');
                continue;
            }
            chars.push_back(char('0' + hd_tag::layer(t)));
            if (hd_tag::layer(t) == hd_tag::kSprite) ++sprite_tiles[hd_tag::tile(t)];
        }
        std::fprintf(stderr, "[map] %3d %s\n", y, chars.c_str());
    }
    // One summary line per sprite tile, in ascending tile order because the map is sorted.
    for (const auto& [tile, pixels] : sprite_tiles)
        std::fprintf(stderr, "[map] tile %d: %d px, dither %d\n", tile, pixels, int(hd_dither_tile_colour[tile]));
}

}  // namespace

// Returns at once unless a pixel probe or a layer map was requested; both use the same frame
// number.
void hd_probe_frame() {
    const ProbeSettings& s = probe_settings();
    if (!s.probe && !s.map) return;
    const uint64_t frame = machine_frame();
    tag_probe(s, frame);
    layer_map(s, frame);
}

void hd_leak_report(int lines) {
    if (!probe_settings().leak || !hd_player.noted || !hd_player.overlay || hd_lines.empty()) return;
    std::map<int, int> counts;  // tile offset from the player's first tile -> pixels
    for (int y = 0; y < std::min(lines, kHdLines); ++y) {
        const HdLine& line = hd_lines[y];
        for (int x = 0; x < line.width; ++x) {
            const HdTag t = line.tag[x];
            if (t == 0 || hd_tag::layer(t) != hd_tag::kSprite) continue;
            const int offset = hd_tag::tile(t) - hd_player.first_tile;
            // Counts sprite pixels whose tile lies 1 to 63 tiles before the player's first tile,
            // or past its range up to offset 159; for example, with first_tile 100 and tile_count
            // 12, tile 112 counts as 12, tile 111 is inside the range, and tile 40 counts as -60.
            if ((offset >= hd_player.tile_count && offset < 160) || (offset >= -63 && offset <= -1)) ++counts[offset];
        }
    }
    // Prints nothing when no pixel leaked, so only frames with a leak appear.
    if (counts.empty()) return;
    std::fprintf(stderr, "[p1leak] f%llu def=%lx frame=%d tile0=%d nt=%d stamp=%llu:",
                 static_cast<unsigned long long>(machine_frame()), static_cast<unsigned long>(hd_player.def),
                 int(hd_player.frame), hd_player.first_tile, hd_player.tile_count,
                 static_cast<unsigned long long>(hd_player.noted_stamp));
    for (const auto& [offset, count] : counts) std::fprintf(stderr, " %d:%d", offset, count);
    std::fprintf(stderr, "\n");
}

void hd_miss_report() {
    if (!hd_miss_log || hd_missing_tiles.empty()) return;
    // The pose key puts the definition above the low 16 bits of the frame; for example, def 0x1234
    // and frame 5 give 0x12340005.
    const uint64_t pose = uint64_t(hd_pose_def) * 65536u | (hd_pose_frame & 0xFFFF);
    // Each pose is reported once per run, or once again after hd_probes_reset.
    if (!reported_poses.insert(pose).second) return;
    std::fprintf(stderr, "[hdmiss] f%llu def=%lx frame=%d missing=%zu of %zu tiles\n",
                 static_cast<unsigned long long>(machine_frame()), static_cast<unsigned long>(hd_pose_def),
                 int(hd_pose_frame), hd_missing_tiles.size(), hd_seen_tiles.size());
}

// Clears the cached settings, so the next probe reads the environment again, and forgets the poses
// already reported.
void hd_probes_reset() {
    settings = ProbeSettings{};
    reported_poses.clear();
}
