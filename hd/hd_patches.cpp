// Loading a folder of position patches: picture pairs "X_Y_S.png" (the art,
// drawn at S art pixels per map pixel, whose top-left cell lies at map pixel
// (X, Y)) and "X_Y_S_ref.png" (the same area as the game draws it, at the
// art's size or at map resolution).  Everything the per-pixel composition
// needs is worked out here, once per folder: which art stands in for cells
// the reference leaves empty, which large flat areas are sky, and which
// small bright spots are lamps.  Regions are grown with explicit stacks and
// distances with two passes, never recursion: a patch can hold millions of
// cells.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>

#include "hd/hd_art.h"
#include "hd/hd_position.h"
#include "hd/hd_sprite_art.h"

namespace fs = std::filesystem;

namespace {

// Fill of an empty reference cell: along its row, then along its column.
constexpr int kRowReach = 6;
constexpr int kColumnReach = 18;
// Sky: a flat region this large and wide.
constexpr int kSkyCells = 8192;
constexpr int kSkyColumnSpan = 62;
constexpr int kSkyRowSpan = 46;
// Lamps: a region of lamp-like cells stops growing here (too big to be one).
constexpr int kLampGrowLimit = 200;
constexpr uint8_t kLampValue = 200;
// The Cognara closing: a radius of 10 cells in 3-4 chamfer units.
constexpr int kClosingRadius = 10;

std::once_flag lamp_log_once;
bool lamp_log = false;

// Tests hold the loaders before each file while this is set.
std::atomic<bool> hold_loading{false};

bool opaque(uint32_t c) { return (c >> 24) != 0; }
int red(uint32_t c) { return int((c >> 16) & 0xFF); }
int green(uint32_t c) { return int((c >> 8) & 0xFF); }
int blue(uint32_t c) { return int(c & 0xFF); }
float luma(uint32_t c) { return 0.3f * float(red(c)) + 0.59f * float(green(c)) + 0.11f * float(blue(c)); }
int spread(uint32_t c) { return std::max({red(c), green(c), blue(c)}) - std::min({red(c), green(c), blue(c)}); }

// "%d_%d_%d.png" exactly, with a place at or right of the origin and a
// scale of 1 to 8.
bool parse_name(const std::string& name, int* x, int* y, int* s) {
    int used = -1;
    if (std::sscanf(name.c_str(), "%d_%d_%d.png%n", x, y, s, &used) != 3) return false;
    if (used < 0 || size_t(used) != name.size()) return false;
    return *x >= 0 && *y >= 0 && *s >= 1 && *s <= 8;
}

// One colour per cell: its reference pixel.
std::vector<uint32_t> cell_colours(const PositionPatch& p) {
    const int cols = p.cols(), rows = p.rows();
    std::vector<uint32_t> c(size_t(cols) * rows);
    for (int cy = 0; cy < rows; ++cy)
        for (int cx = 0; cx < cols; ++cx) c[size_t(cy) * cols + cx] = p.ref_at(cx, cy);
    return c;
}

// A transparent reference cell takes the nearer of the opaque cells to its
// left and right (both must be there), else of those above and below.
void fill_empty_cells(PositionPatch& p) {
    const int cols = p.cols(), rows = p.rows();
    const uint32_t* ref = p.ref.data();
    const int ref_width = p.ref_low ? cols : p.width;
    const int ref_scale = p.ref_low ? 1 : p.scale;
    auto solid = [&](int cx, int cy) { return hd_patch_opaque_at(ref, ref_width, ref_scale, cx, cy); };
    // Nearest opaque cell at distance 1..reach in one direction, or 0.
    auto nearest = [&](int cx, int cy, int dx, int dy, int reach) {
        for (int d = 1; d <= reach; ++d) {
            const int x = cx + dx * d, y = cy + dy * d;
            if (x < 0 || y < 0 || x >= cols || y >= rows) return 0;
            if (solid(x, y)) return d;
        }
        return 0;
    };
    for (int cy = 0; cy < rows; ++cy) {
        for (int cx = 0; cx < cols; ++cx) {
            if (solid(cx, cy)) continue;
            int32_t& f = p.fill[size_t(cy) * cols + cx];
            const int left = nearest(cx, cy, -1, 0, kRowReach), right = nearest(cx, cy, 1, 0, kRowReach);
            if (left && right) {
                f = left <= right ? cy * cols + cx - left : cy * cols + cx + right;
                continue;
            }
            const int up = nearest(cx, cy, 0, -1, kColumnReach), down = nearest(cx, cy, 0, 1, kColumnReach);
            if (up && down) f = up <= down ? (cy - up) * cols + cx : (cy + down) * cols + cx;
        }
    }
}

// Large flat regions of exactly one colour (joined through edges) are sky.
void mark_sky(PositionPatch& p, const std::vector<uint32_t>& colour) {
    const int cols = p.cols(), rows = p.rows();
    std::vector<uint8_t> seen(colour.size(), 0);
    std::vector<int32_t> stack, region;
    for (size_t start = 0; start < colour.size(); ++start) {
        if (seen[start] || !opaque(colour[start])) continue;
        const uint32_t c = colour[start];
        int min_x = cols, max_x = -1, min_y = rows, max_y = -1;
        region.clear();
        stack.assign(1, int32_t(start));
        seen[start] = 1;
        while (!stack.empty()) {
            const int32_t i = stack.back();
            stack.pop_back();
            region.push_back(i);
            const int x = i % cols, y = i / cols;
            min_x = std::min(min_x, x);
            max_x = std::max(max_x, x);
            min_y = std::min(min_y, y);
            max_y = std::max(max_y, y);
            auto visit = [&](int nx, int ny) {
                const size_t n = size_t(ny) * cols + nx;
                if (!seen[n] && colour[n] == c) {
                    seen[n] = 1;
                    stack.push_back(int32_t(n));
                }
            };
            if (x > 0) visit(x - 1, y);
            if (x + 1 < cols) visit(x + 1, y);
            if (y > 0) visit(x, y - 1);
            if (y + 1 < rows) visit(x, y + 1);
        }
        if (region.size() >= size_t(kSkyCells) && max_x - min_x > kSkyColumnSpan && max_y - min_y > kSkyRowSpan)
            for (int32_t i : region) p.fill[i] = kPatchSky;
    }
}

// A region of lamp-like cells is a lamp when it is a small compact spot,
// mostly saturated, in a darker opaque surround with nothing lamp-like.
bool is_lamp(const PositionPatch& p, const std::vector<uint32_t>& colour, const std::vector<int32_t>& region) {
    const int cols = p.cols(), rows = p.rows();
    const int n = int(region.size());
    int min_x = cols, max_x = -1, min_y = rows, max_y = -1, saturated = 0, vivid = 0;
    float luma_sum = 0.0f;
    for (int32_t i : region) {
        const int x = i % cols, y = i / cols;
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
        const uint32_t c = colour[i];
        const int most = std::max({red(c), green(c), blue(c)});
        saturated += spread(c) >= 60;
        vivid += spread(c) * 100 >= std::max(most, 1) * 35;
        luma_sum += luma(c);
    }
    const int w = max_x - min_x + 1, h = max_y - min_y + 1;
    if (n < 4 || n > 72 || w < 2 || w > 12 || h < 2 || h > 12) return false;
    if (2 * std::max(w, h) > 5 * std::min(w, h) || n * 100 < w * h * 45) return false;
    if (2 * saturated < n) return false;
    const float mean = luma_sum / float(n);

    // The band 2 to 4 cells around the box.
    int ring = 0, ring_opaque = 0;
    float ring_luma = 0.0f;
    for (int y = std::max(min_y - 4, 0); y <= std::min(max_y + 4, rows - 1); ++y) {
        for (int x = std::max(min_x - 4, 0); x <= std::min(max_x + 4, cols - 1); ++x) {
            if (y >= min_y - 1 && y <= max_y + 1 && x >= min_x - 1 && x <= max_x + 1) continue;
            const uint32_t c = colour[size_t(y) * cols + x];
            if (hd_is_lamp_colour(c)) return false;
            ++ring;
            if (opaque(c)) {
                ++ring_opaque;
                ring_luma += luma(c);
            }
        }
    }
    const float around = ring_opaque >= 1 ? ring_luma / float(ring_opaque) : 0.0f;
    const float limit = 2 * vivid < n ? 40.0f : 70.0f;
    return ring >= 1 && 10 * ring_opaque >= 8 * ring && around <= 0.5f * mean && around <= limit;
}

void mark_lamps(PositionPatch& p, const std::vector<uint32_t>& colour) {
    const int cols = p.cols(), rows = p.rows();
    std::vector<uint8_t> seen(colour.size(), 0);
    std::vector<int32_t> stack, region;
    for (size_t start = 0; start < colour.size(); ++start) {
        if (seen[start] || !hd_is_lamp_colour(colour[start])) continue;
        region.clear();
        stack.assign(1, int32_t(start));
        seen[start] = 1;
        bool too_big = false;
        while (!stack.empty() && !too_big) {
            const int32_t i = stack.back();
            stack.pop_back();
            region.push_back(i);
            const int x = i % cols, y = i / cols;
            for (int dy = -1; dy <= 1 && !too_big; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if ((dx | dy) == 0 || nx < 0 || ny < 0 || nx >= cols || ny >= rows) continue;
                    const size_t n = size_t(ny) * cols + nx;
                    if (seen[n] || !hd_is_lamp_colour(colour[n])) continue;
                    seen[n] = 1;
                    stack.push_back(int32_t(n));
                    if (region.size() + stack.size() >= size_t(kLampGrowLimit)) {
                        too_big = true;
                        break;
                    }
                }
            }
        }
        if (too_big || !is_lamp(p, colour, region)) continue;
        if (p.lamp.empty()) p.lamp.assign(colour.size(), 0);
        for (int32_t i : region) p.lamp[i] = kLampValue;
    }
}

// The Cognara screens' plane B art: its outline is closed (notches up to
// about 20 cells wide filled), the empty area reaching the border becomes
// sky and every other cell draws its own art.
void close_cognara_outline(PositionPatch& p, const std::vector<uint32_t>& colour) {
    const int cols = p.cols(), rows = p.rows();
    const size_t n = colour.size();
    std::vector<int32_t> mask(n), distance(n);
    for (size_t i = 0; i < n; ++i) mask[i] = !(!opaque(colour[i]) && p.fill[i] < 0);
    hd_grow_label(mask.data(), distance.data(), cols, rows, kClosingRadius, 1);
    hd_grow_label(mask.data(), distance.data(), cols, rows, kClosingRadius, 0);

    std::vector<uint8_t> outside(n, 0);
    std::vector<int32_t> stack;
    auto reach = [&](int x, int y) {
        const size_t i = size_t(y) * cols + x;
        if (mask[i] == 0 && !outside[i]) {
            outside[i] = 1;
            stack.push_back(int32_t(i));
        }
    };
    for (int x = 0; x < cols; ++x) {
        reach(x, 0);
        reach(x, rows - 1);
    }
    for (int y = 0; y < rows; ++y) {
        reach(0, y);
        reach(cols - 1, y);
    }
    while (!stack.empty()) {
        const int32_t i = stack.back();
        stack.pop_back();
        const int x = i % cols, y = i / cols;
        if (x > 0) reach(x - 1, y);
        if (x + 1 < cols) reach(x + 1, y);
        if (y > 0) reach(x, y - 1);
        if (y + 1 < rows) reach(x, y + 1);
    }
    for (size_t i = 0; i < n; ++i) p.fill[i] = outside[i] ? kPatchSky : int32_t(i);
}

// The sizes a pair must have: the art whole cells inside the map, the
// reference the art's size or its size in cells.
bool art_fits(const HdPatchRequest& request, int x, int y, int s, int w, int h) {
    return w % s == 0 && h % s == 0 && int64_t(x) + w / s <= int64_t(request.map_width) * 32 &&
           int64_t(y) + h / s <= int64_t(request.map_height) * 32;
}

bool ref_fits(int s, int w, int h, int rw, int rh) {
    return (rw == w && rh == h) || (rw * s == w && rh * s == h);
}

// Reads one pair; false (and the message) when it breaks the rules.  The
// sizes are checked on the headers before anything is decoded, so a small
// file declaring a picture too large for its place costs nothing, and again
// on the decoded pictures.
bool load_patch(const HdPatchRequest& request, const std::string& path, int x, int y, int s, PositionPatch& p) {
    const std::string ref_path =
        request.folder + "/" + std::to_string(x) + "_" + std::to_string(y) + "_" + std::to_string(s) + "_ref.png";
    int w = 0, h = 0, rw = 0, rh = 0;
    bool ok = hd_png_size(path, &w, &h) && art_fits(request, x, y, s, w, h) && hd_png_size(ref_path, &rw, &rh) &&
              ref_fits(s, w, h, rw, rh);
    ok = ok && hd_load_png(path, &w, &h, p.pixels) && hd_load_png(ref_path, &rw, &rh, p.ref) &&
         art_fits(request, x, y, s, w, h) && ref_fits(s, w, h, rw, rh);
    if (!ok) {
        std::fprintf(stderr, "[hd] invalid position patch %s\n", path.c_str());
        return false;
    }
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.scale = s;
    p.ref_low = rw * s == w && rw != w;
    return true;
}

void wait_while_held(const std::atomic<bool>* stop) {
    while (hold_loading.load(std::memory_order_acquire) && !(stop && stop->load(std::memory_order_acquire)))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

std::vector<PositionPatch> HdPatch_LoadFolder(const HdPatchRequest& request, const std::atomic<bool>* stop) {
    std::call_once(lamp_log_once, [] { lamp_log = std::getenv("ZARN2_LAMP_LOG") != nullptr; });
    const bool cognara = request.key.rfind("CognaraScreen", 0) == 0 && request.key.find("_planeB") != std::string::npos;
    std::vector<PositionPatch> list;

    std::error_code error;
    fs::directory_iterator it(request.folder, error), end;
    if (error) {
        std::fprintf(stderr, "[hd] cannot read %s: %s\n", request.folder.c_str(), error.message().c_str());
        return list;
    }
    for (; it != end; it.increment(error)) {
        if (error) break;
        wait_while_held(stop);
        if (stop && stop->load(std::memory_order_acquire)) return list;
        std::error_code type_error;
        if (!it->is_regular_file(type_error)) continue;
        int x = 0, y = 0, s = 0;
        if (!parse_name(it->path().filename().string(), &x, &y, &s)) continue;

        PositionPatch p;
        if (!load_patch(request, it->path().string(), x, y, s, p)) continue;
        const std::vector<uint32_t> colour = cell_colours(p);
        p.fill.assign(colour.size(), kPatchNoFill);
        fill_empty_cells(p);
        mark_sky(p, colour);
        mark_lamps(p, colour);
        if (lamp_log && !p.lamp.empty()) {
            const int lit = int(std::count_if(p.lamp.begin(), p.lamp.end(), [](uint8_t v) { return v != 0; }));
            std::fprintf(stderr, "[lamp] %s %d_%d: %d px\n", request.key.c_str(), x, y, lit);
        }
        if (cognara) close_cognara_outline(p, colour);
        list.push_back(std::move(p));
    }
    std::sort(list.begin(), list.end(), [](const PositionPatch& a, const PositionPatch& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    std::fprintf(stderr, "[hd] position: %s (%zu patches)\n", request.key.c_str(), list.size());
    return list;
}

void hd_position_hold_loading(bool hold) { hold_loading.store(hold, std::memory_order_release); }
