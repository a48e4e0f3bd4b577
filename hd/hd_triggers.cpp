// Capture triggers for scripted runs: frame lists that arm snapshots
// (ZARN2_HD_SNAPS) and level dumps (ZARN2_HD_LEVELS) or write numbered HD
// pictures (ZARN2_HD_SHOTS), and the pose sweep (ZARN2_POSE_SWEEP), which
// forces player 1 through every frame of the two banks of varko, one
// snapshot each.  Beside them the player-1 warp (ZARN2_P1_WARP) walks the
// player to a place, and ZARN2_P1_LOG logs the player's position.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hd/hd_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "hd/hd_targets.h"
#include "hd/hd_tools.h"
#include "machine/run_loop.h"
#include "machine/vdp/vdp_render.h"
#include "runner/options/options.h"
#include "runtime/arena.h"
#include "runtime/big_endian.h"
#include "runtime/zarn2_globals.h"

namespace {

constexpr int kBank0Poses = 63;  // frames of bank 0; bank 1 has 16 more
constexpr int kPoses = 79;
constexpr uint32_t kPlayerX = 0xFFEAB0, kPlayerY = 0xFFEAB4;

struct Triggers {
    bool read = false;
    bool sweep = false;
    long long sweep_start = 0;
    int sweep_frames = 8;
    std::vector<uint64_t> snaps, levels, shots;
    const char* dump_dir = nullptr;
};
Triggers triggers;

struct Warp {
    bool read = false;
    bool on = false;
    bool done = false;
    long long from = 0;
    int x = 0, y = 0, step = 6;
};
Warp warp;

bool listed(const std::vector<uint64_t>& list, uint64_t frame) {
    return std::find(list.begin(), list.end(), frame) != list.end();
}

void read_triggers() {
    triggers.read = true;
    if (const char* s = std::getenv("ZARN2_POSE_SWEEP")) {
        int start = 0, frames = 8;
        const int n = std::sscanf(s, "%d,%d", &start, &frames);
        if (n >= 1) {
            triggers.sweep = true;
            triggers.sweep_start = start;
            triggers.sweep_frames = n == 2 ? std::max(frames, 4) : 8;
        }
    }
    triggers.snaps = hd_parse_frame_list(std::getenv("ZARN2_HD_SNAPS"));
    triggers.levels = hd_parse_frame_list(std::getenv("ZARN2_HD_LEVELS"));
    triggers.shots = hd_parse_frame_list(std::getenv("ZARN2_HD_SHOTS"));
    triggers.dump_dir = std::getenv("ZARN2_DUMP_DIR");
}

void pose_sweep(uint64_t frame) {
    const long long c = static_cast<long long>(frame) - triggers.sweep_start + 1;
    if (c < 0) {
        hd_pose_sweep_bank = -1;
        return;
    }
    const long long e = c / triggers.sweep_frames, r = c % triggers.sweep_frames;
    if (e >= kPoses) {
        hd_pose_sweep_bank = -1;
        hd_pose_tag.clear();
        return;
    }
    hd_pose_sweep_bank = e >= kBank0Poses ? 1 : 0;
    hd_pose_sweep_frame = int(hd_pose_sweep_bank ? e - kBank0Poses : e);
    char tag[48];
    std::snprintf(tag, sizeof tag, "pose_b%d_f%02d", hd_pose_sweep_bank, hd_pose_sweep_frame);
    hd_pose_tag = tag;
    if (r == triggers.sweep_frames - 2) hd_snapshot_armed = true;
}

// Player 1's position in pixels: the upper three bytes of the 32-bit value,
// a signed 24-bit number.
int read_position(uint32_t address) {
    return int32_t(zn::peek_game32(address)) >> 8;
}

int toward(int value, int target, int step) {
    return value < target ? std::min(value + step, target) : std::max(value - step, target);
}

}  // namespace

std::vector<uint64_t> hd_parse_frame_list(const char* text) {
    std::vector<uint64_t> list;
    if (!text) return list;
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p))) break;
        char* end = nullptr;
        list.push_back(std::strtoull(p, &end, 10));
        p = end;
        if (*p) ++p;  // one separator of any kind
    }
    return list;
}

void hd_frame_captures(uint64_t frame) {
    if (!triggers.read) read_triggers();
    if ((opt_hd_textures < 1 && !opt_hd_dump) || !hd_window_or_test()) return;
    if (triggers.sweep) pose_sweep(frame);
    if (listed(triggers.snaps, frame)) hd_snapshot_armed = true;
    if (listed(triggers.levels, frame)) hd_level_dump_armed = true;
    if (triggers.dump_dir && !hd_targets[0].pixels.empty() && listed(triggers.shots, frame)) {
        const int scale = hd_scale();
        // The folder is written as given, however long: a path the system
        // refuses fails with the writer's message, never lands elsewhere.
        char file[32];
        std::snprintf(file, sizeof file, "/hd%06llu.png", static_cast<unsigned long long>(frame));
        hd_write_png(triggers.dump_dir + std::string(file), hd_targets[0].pixels.data(),
                     vdp_picture_width() * scale, vdp_picture_height() * scale, kHdLineWidth * scale);
    }
}

void hd_p1_warp() {
    if (!warp.read) {
        warp.read = true;
        if (const char* s = std::getenv("ZARN2_P1_WARP")) {
            const int n = std::sscanf(s, "%lld:%d:%d:%d", &warp.from, &warp.x, &warp.y, &warp.step);
            warp.on = n >= 3;
            if (n < 4) warp.step = 6;
        }
    }
    const uint64_t frame = machine_frame();
    if (std::getenv("ZARN2_P1_LOG") && frame % 60 == 0)
        std::fprintf(stderr, "[p1] f%llu x=%d y=%d px=%d py=%d cam=%d,%d\n", static_cast<unsigned long long>(frame),
                     read_position(kPlayerX), read_position(kPlayerY), int(zn::peek_game_s16(0xFFEAB8)),
                     int(zn::peek_game_s16(0xFFEABA)), int(zn::peek_game_s16(g_BgStreamX)),
                     int(zn::peek_game_s16(g_BgStreamY)));
    if (!warp.on || warp.done || static_cast<long long>(frame) < warp.from) return;
    const int x = toward(read_position(kPlayerX), warp.x, warp.step);
    const int y = toward(read_position(kPlayerY), warp.y, warp.step);
    zn::slow_store(kPlayerX & 0xFFFF, 4, uint32_t(x) << 8);
    zn::slow_store(kPlayerY & 0xFFFF, 4, uint32_t(y) << 8);
    if (x == warp.x && y == warp.y) {
        warp.done = true;
        std::fprintf(stderr, "[warp] f%llu p1 at %d,%d\n", static_cast<unsigned long long>(frame), x, y);
    }
}

void hd_triggers_reset() {
    triggers = Triggers{};
    warp = Warp{};
}
