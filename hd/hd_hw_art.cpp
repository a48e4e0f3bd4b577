// Whole-sprite art of hardware sprites: "_hw/<hash>.png" below the HD
// folder, the hash being the sprite's key from its size, palette line and
// tiles (the sprite-table pass).  The pictures are drawn at scale 4 with the
// sprite's top-left corner at their top-left corner; at a smaller HD scale
// each picture pixel is the alpha-weighted mean of its box.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <unordered_map>

#include "hd/hd_art.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"

namespace {

constexpr int kDrawnScale = 4;

// Kept for the run, failures included (as entries not loaded).
std::unordered_map<uint64_t, HdSpriteArt> cache;

void shrink(HdSpriteArt& art, const std::vector<uint32_t>& source, int w, int h, int s) {
    const int ow = std::max(1, w * s / kDrawnScale), oh = std::max(1, h * s / kDrawnScale);
    art.width = ow;
    art.height = oh;
    art.pixels.assign(size_t(ow) * oh, 0);
    // The source span of output place i: from i x 4 / s, at least one pixel.
    auto span = [s](int i, int limit, int* first, int* end) {
        *first = i * kDrawnScale / s;
        *end = std::min(std::max(*first + 1, (i * kDrawnScale + kDrawnScale) / s), limit);
    };
    for (int y = 0; y < oh; ++y) {
        int y0, y1;
        span(y, h, &y0, &y1);
        for (int x = 0; x < ow; ++x) {
            int x0, x1;
            span(x, w, &x0, &x1);
            uint64_t sum_a = 0, sum_r = 0, sum_g = 0, sum_b = 0, count = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const uint32_t p = source[size_t(sy) * w + sx];
                    const uint64_t a = p >> 24;
                    sum_a += a;
                    sum_r += ((p >> 16) & 0xFF) * a;
                    sum_g += ((p >> 8) & 0xFF) * a;
                    sum_b += (p & 0xFF) * a;
                    ++count;
                }
            }
            if (sum_a == 0 || count == 0) continue;
            art.pixels[size_t(y) * ow + x] = uint32_t(sum_a / count) << 24 | uint32_t(sum_r / sum_a) << 16 |
                                             uint32_t(sum_g / sum_a) << 8 | uint32_t(sum_b / sum_a);
        }
    }
}

}  // namespace

HdSpriteArt* hd_hw_art(uint64_t hash) {
    const auto found = cache.find(hash);
    if (found != cache.end()) return found->second.loaded ? &found->second : nullptr;
    HdSpriteArt& art = cache[hash];
    char name[40];
    std::snprintf(name, sizeof name, "/_hw/%016" PRIx64 ".png", hash);
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!hd_load_png(hd_folder() + name, &w, &h, pixels) || pixels.empty()) return nullptr;
    const int s = hd_scale();
    if (s == kDrawnScale) {
        art.width = w;
        art.height = h;
        art.pixels = std::move(pixels);
    } else {
        shrink(art, pixels, w, h, s);
    }
    art.origin_x = art.origin_y = 0;
    art.loaded = true;
    return &art;
}

void hd_hw_art_reset() { cache.clear(); }
