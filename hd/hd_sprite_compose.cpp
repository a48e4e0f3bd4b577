// Sprites drawn as whole pictures: the list of sprites the game noted, kept
// from frame to frame; the mask of tiles whose pixels the line composer
// leaves to those pictures; and the drawing of one picture over a composed
// line, clipped by a soft coverage mask so that the picture hides where the
// game's own sprite was hidden (behind high-priority planes or other
// sprites), lit by the scene's tint and rim light.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "hd/hd_light.h"
#include "hd/hd_sprite_art.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "machine/machine_block.h"
#include "machine/run_loop.h"

namespace {

// Noted sprites stay listed this many frames after the game last noted any.
constexpr uint64_t kLingerFrames = 12;

struct TileRange {
    uint32_t def;
    int first;
    int last;
};

uint64_t swap_time = 0;
std::vector<TileRange> previous_ranges;  // of the notes with art at the last swap
std::vector<TileRange> collected;

void mark_tiles(int first, int last) {
    for (int t = std::max(first, 0); t <= std::min(last, kHdTiles - 1); ++t) hd_sprite_art_tiles[t] = 1;
}

// Per pixel of a line: whether the game's sprite may show there.
void covered_flags(const HdLine& L, int width, bool over_priority, uint8_t* flags) {
    const bool snow = hd_siberia_b;
    for (int x = 0; x < width; ++x) {
        const HdTag t = L.tag[x];
        const int layer = hd_tag::layer(t);
        const bool p = hd_tag::priority(t) && !over_priority;
        bool covered;
        switch (layer) {
        case 0: covered = true; break;
        case hd_tag::kPlaneB: covered = !(p && (snow || hd_dither_tile_colour[hd_tag::tile(t)] < 0)); break;
        case hd_tag::kPlaneA: covered = snow || !p; break;
        default: covered = hd_is_sprite_art_tile(hd_tag::tile(t)); break;
        }
        if (snow && layer == hd_tag::kPlaneA && L.has_layer2) {
            const HdTag u = L.layer2_tag[x];
            if (hd_tag::layer(u) == hd_tag::kPlaneB && hd_tag::priority(u)) covered = false;
        }
        flags[x] = covered;
    }
}

}  // namespace

void hd_sprite_list_swap() {
    const uint64_t now = machine_frame();
    if (!hd_sprite_notes_pending.empty()) {
        std::swap(hd_sprite_notes, hd_sprite_notes_pending);
        hd_sprite_notes_pending.clear();
        swap_time = now;
    } else if (swap_time + kLingerFrames < now) {
        hd_sprite_notes.clear();
    }

    // A sprite's tiles, and the tiles its frame table used a frame ago (the
    // VDP may still show the old frame), go to its picture.
    std::memset(hd_sprite_art_tiles, 0, sizeof hd_sprite_art_tiles);
    collected.clear();
    if (hd_pose_sweep_bank < 0) {
        for (const HdSpriteNote& n : hd_sprite_notes) {
            if (!n.art) continue;
            mark_tiles(n.first_tile, n.last_tile);
            for (const TileRange& r : previous_ranges)
                if (r.def == n.def) mark_tiles(r.first, r.last);
            collected.push_back({n.def, n.first_tile, n.last_tile});
        }
    }
    std::swap(previous_ranges, collected);
}

namespace {

// The mask of a line from its flags and those of the line above (null:
// none): per x the mean of the flags of columns x - 1 to x + 2 inside the
// line, times 255.
void mask_from_flags(const uint8_t* here, const uint8_t* above, int width, uint16_t* out) {
    uint8_t column[kHdLineWidth];
    for (int x = 0; x < width; ++x) column[x] = uint8_t(here[x] + (above ? above[x] : 0));
    const int rows = above ? 2 : 1;
    // Inside the line the window holds 4 columns: the mean is a shift.
    const int full_shift = rows == 2 ? 3 : 2;
    // One pixel, from the window x - 1 .. x + 2 inside the line.
    auto one = [&](int x) {
        int sum = 0;
        for (int c = std::max(x - 1, 0); c <= std::min(x + 2, width - 1); ++c) sum += column[c];
        const int n = (std::min(x + 2, width - 1) - std::max(x - 1, 0) + 1) * rows;
        const int value = sum * 255 / n;
        out[x] = uint16_t(here[x] ? std::max(value, 128) : std::min(value, 160));
    };
    if (width < 1) return;
    one(0);
    // Inside the line, eight pixels at a time: sums of four columns (at
    // most 8), times 255, shifted.
    int x = 1;
    const __m128i zero = _mm_setzero_si128(), low = _mm_set1_epi16(128), high = _mm_set1_epi16(160),
                  k255 = _mm_set1_epi16(255);
    const __m128i shift = _mm_cvtsi32_si128(full_shift);
    for (; x + 8 + 2 <= width; x += 8) {
        auto columns_from = [&](int c) {
            return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(column + c)), zero);
        };
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(columns_from(x - 1), columns_from(x)),
                                          _mm_add_epi16(columns_from(x + 1), columns_from(x + 2)));
        const __m128i value = _mm_srl_epi16(_mm_mullo_epi16(sum, k255), shift);
        const __m128i flags = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(here + x)), zero);
        const __m128i covered = _mm_cmpgt_epi16(flags, zero);
        const __m128i result = _mm_or_si128(_mm_and_si128(covered, _mm_max_epi16(value, low)),
                                            _mm_andnot_si128(covered, _mm_min_epi16(value, high)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), result);
    }
    for (; x < width; ++x) one(x);
}

}  // namespace

void Hd_CoverageMask(int line, int width, uint16_t* out, bool over_priority) {
    width = std::clamp(width, 0, kHdLineWidth);
    uint8_t here[kHdLineWidth], above[kHdLineWidth];
    covered_flags(hd_lines[line], width, over_priority, here);
    const bool has_above = line > 0 && hd_lines[line - 1].valid;
    if (has_above) covered_flags(hd_lines[line - 1], width, over_priority, above);
    mask_from_flags(here, has_above ? above : nullptr, width, out);
}

namespace {

// While the lines are composed (hd_sprite_masks_pass), the pass's number;
// else 0.
uint64_t masks_pass = 0, masks_passes = 0;

// Per composing thread and kind of mask, the flags and the mask of the
// line it made them for last: the next line's flags above and mask above.
struct KeptMasks {
    uint64_t pass = 0;
    int line = -1, width = 0;
    uint8_t flags[kHdLineWidth];
    uint16_t mask[kHdLineWidth];
};
thread_local KeptMasks kept_masks[2];

// The masks of a line (m0) and of the line above it (m1, or m0's copy when
// there is none), from the flags of the line and the two above.
void line_masks(int line, int width, bool over_priority, uint16_t* m0, uint16_t* m1) {
    width = std::clamp(width, 0, kHdLineWidth);
    uint8_t flags[3][kHdLineWidth];
    const bool has1 = line > 0 && hd_lines[line - 1].valid;
    const bool has2 = has1 && line - 1 > 0 && hd_lines[line - 2].valid;
    KeptMasks& kept = kept_masks[over_priority ? 1 : 0];
    covered_flags(hd_lines[line], width, over_priority, flags[0]);
    if (has1 && masks_pass != 0 && kept.pass == masks_pass && kept.line == line - 1 && kept.width == width) {
        // The line above was this thread's last: its flags and mask stand.
        mask_from_flags(flags[0], kept.flags, width, m0);
        std::memcpy(m1, kept.mask, sizeof(uint16_t) * width);
    } else {
        if (has1) covered_flags(hd_lines[line - 1], width, over_priority, flags[1]);
        if (has2) covered_flags(hd_lines[line - 2], width, over_priority, flags[2]);
        mask_from_flags(flags[0], has1 ? flags[1] : nullptr, width, m0);
        if (has1) mask_from_flags(flags[1], has2 ? flags[2] : nullptr, width, m1);
        else std::memcpy(m1, m0, sizeof(uint16_t) * width);
    }
    if (masks_pass != 0) {
        kept.pass = masks_pass;
        kept.line = line;
        kept.width = width;
        std::memcpy(kept.flags, flags[0], size_t(width));
        std::memcpy(kept.mask, m0, sizeof(uint16_t) * width);
    }
}

}  // namespace

void hd_sprite_masks_pass(bool on) { masks_pass = on ? ++masks_passes : 0; }

namespace {

// Per composing thread, a lit channel's value for every value it can have,
// by rim light (0 none, 1 with) and channel, for the light factors and
// ambient levels it was made for (which change once a frame at most).
struct LitChannels {
    bool made = false;
    float light[3], ambient[3];
    uint8_t value[2][3][256];
};
thread_local LitChannels lit_channels;

const LitChannels& lit_channels_for(const float* light, const float* ambient) {
    LitChannels& t = lit_channels;
    if (t.made && std::memcmp(t.light, light, sizeof t.light) == 0 &&
        std::memcmp(t.ambient, ambient, sizeof t.ambient) == 0)
        return t;
    std::memcpy(t.light, light, sizeof t.light);
    std::memcpy(t.ambient, ambient, sizeof t.ambient);
    for (int rim = 0; rim < 2; ++rim)
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                t.value[rim][c][v] =
                    uint8_t(int(std::min(255.0f, light[c] * float(v) + (rim ? ambient[c] : 0.0f))));
    t.made = true;
    return t;
}

}  // namespace

void hd_draw_sprite_art(const HdSpriteArt& art, int x, int y, int flags, int line, int width, const HdTag*,
                        uint32_t* hd_row, int stride, int scale, bool over_priority) {
    if (!art.loaded || art.width < 1 || art.height < 1 || width < 2 || line < 0 || line >= kHdLines) return;
    width = std::min(width, kHdLineWidth);
    HdLineContext& ctx = hd_line_context();
    const int active = ctx.regs ? ctx.regs->active_width : (machine.vdp.regs[12] & 1) ? 320 : 256;
    const int o = (width - active) / 2;
    const bool vflip = flags & 0x08, hflip = flags & 0x10;
    const int w = art.width, h = art.height;
    auto art_row = [&](int k) {
        return vflip ? art.origin_y - (line * scale + k) - 1 + y * scale : art.origin_y + line * scale + k - y * scale;
    };
    bool meets = false;
    for (int k = 0; k < scale && !meets; ++k) meets = unsigned(art_row(k)) < unsigned(h);
    if (!meets) return;

    // The masks of this line and the one above; while a line is composed
    // every picture over it shares them.
    uint16_t own_m0[kHdLineWidth], own_m1[kHdLineWidth];
    uint16_t* m0 = own_m0;
    uint16_t* m1 = own_m1;
    const int which = over_priority ? 1 : 0;
    const bool kept = ctx.masks_kept;
    if (kept) {
        m0 = ctx.mask_here[which];
        m1 = ctx.mask_above[which];
    }
    if (!kept || !ctx.masks_made[which] || ctx.masks_width[which] != width) {
        line_masks(line, width, over_priority, m0, m1);
        if (kept) {
            ctx.masks_made[which] = true;
            ctx.masks_width[which] = width;
        }
    }

    const bool lit = hd_fx_on && !(flags & 0x100);
    const float bright = art.brightness;
    const bool brighten = bright < 0.97f || bright > 1.03f;
    float light[3], ambient[3];
    for (int c = 0; c < 3; ++c) {
        light[c] = hd_tint[c] * 0.22f + 0.78f;
        ambient[c] = hd_ambient[c];
    }
    const LitChannels* lit_values = lit ? &lit_channels_for(light, ambient) : nullptr;
    const int hd_width = width * scale;
    const int base = hflip ? x * scale - 1 + art.origin_x + o * scale : x * scale - art.origin_x + o * scale;

    // The HD rows of the line the picture meets, top to bottom.
    struct ArtRow {
        const uint32_t* src;
        const uint32_t* rim_src;  // the row the rim light compares with, or null
        uint32_t* out;
        uint8_t* coverage;
        float g;  // the weight of the line's own mask
    };
    thread_local std::vector<ArtRow> art_rows;
    art_rows.clear();
    for (int k = 0; k < scale; ++k) {
        const int r = art_row(k);
        if (unsigned(r) >= unsigned(h)) continue;
        const int rim_row = vflip ? r + scale : r - scale;
        art_rows.push_back({art.pixels.data() + size_t(r) * w,
                            unsigned(rim_row) < unsigned(h) ? art.pixels.data() + size_t(rim_row) * w : nullptr,
                            hd_row + size_t(k) * stride,
                            ctx.coverage.empty() ? nullptr : ctx.coverage.data() + size_t(k) * hd_width,
                            std::min((float(k) + 0.5f) / float(scale) + 0.5f, 1.0f)});
    }

    // Column by column: the masks across at the HD column are worked out
    // once for all its rows.
    for (int j = 0; j < w; ++j) {
        const int X = hflip ? base - j : base + j;
        if (X < 0 || X >= hd_width) continue;
        bool across = false;
        float above = 0.0f, here = 0.0f;  // the masks of the line above and of the line, across
        for (const ArtRow& row : art_rows) {
            const uint32_t P = row.src[j];
            const int alpha = int(P >> 24);
            if (alpha == 0) continue;
            if (!across) {
                const float fx = (float(X) + 0.5f) / float(scale) - 0.5f;
                const int i = std::clamp(int(fx), 0, width - 2);
                const float f = std::clamp(fx - float(i), 0.0f, 1.0f);
                above = float(m1[i]) * (1.0f - f) + float(m1[i + 1]) * f;
                here = float(m0[i]) * (1.0f - f) + float(m0[i + 1]) * f;
                across = true;
            }
            const int cov = int(above * (1.0f - row.g) + here * row.g);
            if (cov <= 8) continue;
            const int a = cov * alpha / 255;
            if (a == 0) continue;

            int ch[3] = {int((P >> 16) & 0xFF), int((P >> 8) & 0xFF), int(P & 0xFF)};
            if (lit) {
                const bool rim = !row.rim_src || (row.rim_src[j] >> 24) < 0x60;
                for (int c = 0; c < 3; ++c) ch[c] = lit_values->value[rim][c][ch[c]];
            }
            if (brighten)
                for (int& c : ch) c = int(std::min(255.0f, float(c) * bright));
            if (row.coverage) row.coverage[X] = uint8_t(std::max(int(row.coverage[X]), a));
            uint32_t* out = row.out;
            if (a >= 255) {
                out[X] = 0xFF000000u | uint32_t(ch[0]) << 16 | uint32_t(ch[1]) << 8 | uint32_t(ch[2]);
            } else {
                const uint32_t old = out[X];
                const int was[3] = {int((old >> 16) & 0xFF), int((old >> 8) & 0xFF), int(old & 0xFF)};
                uint32_t v = 0xFF000000u;
                for (int c = 0; c < 3; ++c) v |= uint32_t((was[c] * (255 - a) + ch[c] * a) / 255) << (16 - 8 * c);
                out[X] = v;
            }
        }
    }
}

void hd_sprites_reset() {
    swap_time = 0;
    previous_ranges.clear();
    collected.clear();
    hd_hooks_reset();
    hd_sprite_sets_reset();
    hd_tween_reset();
    hd_hw_art_reset();
}
