// The HD light and dither-glow passes over the composed HD picture, at the
// end of each HD frame.  Both gather per-source-pixel float buffers (light
// sources while the lines are composed; dither marks and colours), blur
// them on the rows that hold something, and then touch each HD pixel of the
// lines concerned, line by line on the worker pool.
#include "hd/hd_light.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "hd/hd_pool.h"
#include "hd/hd_renderer.h"
#include "hd/hd_state.h"
#include "hd/hd_steps.h"
#include "runner/options.h"

float hd_scene_colour[3] = {128.0f, 128.0f, 128.0f};
float hd_tint[3] = {1.0f, 1.0f, 1.0f};
float hd_ambient[3] = {0.0f, 0.0f, 0.0f};

namespace {

// Sprite tiles from here on are the HUD's: they neither light nor are lit.
constexpr int kFirstHudTile = 1900;
constexpr int kRow = kHdLineWidth * 3;  // floats in one row of a source-pixel buffer
// The wide light's quarter-resolution grid.
constexpr int kWideColumns = 130, kWideRows = 122;
constexpr int kWideRow = kWideColumns * 3;

int fx_setting = -1;  // ZARN2_HD_FX: -1 not yet read, else 0 (off) or 1

// Light: sources L, near light B, wide light Q and the blur scratches.
std::vector<float> sources, near_light, near_scratch, wide_light, wide_scratch;
uint8_t has_light[kHdLines];
std::atomic<int> recorded_width{0};
int near_rows_first = 0, near_rows_last = -1;  // rows of B that may hold light

// Glow: coverage G, colour sums S and their scratches.
std::vector<float> glow_coverage, glow_coverage_scratch, glow_colour, glow_colour_scratch;
int glow_width = 0;

std::vector<uint32_t> pool_items;

bool hud_sprite(HdTag t) { return hd_tag::layer(t) == hd_tag::kSprite && hd_tag::tile(t) >= kFirstHudTile; }

// Runs `line` for lines first..last, on the pool when it has more than one
// worker.
void run_lines(int first, int last, HdPoolFunction line) {
    if (first > last) return;
    if (hd_thread_count() > 1) {
        pool_items.clear();
        for (int y = first; y <= last; ++y) pool_items.push_back(uint32_t(y));
        hd_pool_run(pool_items.data(), uint32_t(pool_items.size()), line);
    } else {
        for (int y = first; y <= last; ++y) line(uint32_t(y));
    }
}

// c / 255 + 0.35 for every channel value c: how strongly the wide light
// brightens a pixel.
struct LevelTable {
    float value[256];
    LevelTable() {
        for (int c = 0; c < 256; ++c) value[c] = float(c) / 255.0f + 0.35f;
    }
    float operator[](int c) const { return value[c]; }
};
const LevelTable kLevel;

void light_item(uint32_t y) { hd_light_line(int(y)); }
void glow_item(uint32_t y) { hd_glow_line(int(y)); }

// One axis of a bilinear lookup in the wide light's grid: the two cells and
// the fraction between them.
struct WideAxis {
    int cell, next;
    float fraction;
};

// Position f on an axis of the grid (the second cell clamped to `last`);
// with `clamp_fraction` the fraction stays within 0..1.
inline WideAxis wide_axis(float f, int last, bool clamp_fraction) {
    const int cell = std::max(int(f), 0);
    float fraction = std::max(f - float(cell), 0.0f);
    if (clamp_fraction) fraction = std::min(fraction, 1.0f);
    return {cell, std::min(cell + 1, last), fraction};
}

// Row `cell` of the wide light interpolated across at `ax`.
inline void wide_across(int cell, const WideAxis& ax, float* out) {
    const float* q = wide_light.data() + size_t(cell) * kWideRow;
    const float *q0 = q + ax.cell * 3, *q1 = q + ax.next * 3;
    for (int c = 0; c < 3; ++c) out[c] = q0[c] * (1.0f - ax.fraction) + q1[c] * ax.fraction;
}

// Per composing thread: the wide light of the grid rows a line's HD rows
// fall between, interpolated across at every HD column of the line.
constexpr int kHdColumns = kHdLineWidth * 4;
thread_local float wide_rows[3][kHdColumns * 3];

const float* near_at(int x, int y) { return near_light.data() + size_t(y) * kRow + size_t(x) * 3; }

// The scene's mean colour, sampled every fourth pixel of every fourth line
// outside sprites, moves the running colour and with it the tints.
void follow_scene(int lines) {
    int64_t sum[3] = {0, 0, 0};
    int64_t count = 0;
    for (int y = 0; y < lines; y += 4) {
        const HdLine& L = hd_lines[y];
        for (int x = 0; x < L.width; x += 4) {
            if (hd_tag::layer(L.tag[x]) == hd_tag::kSprite) continue;
            const uint32_t c = L.colour[x];
            sum[0] += (c >> 16) & 0xFF;
            sum[1] += (c >> 8) & 0xFF;
            sum[2] += c & 0xFF;
            ++count;
        }
    }
    if (count == 0) return;
    float* run = hd_scene_colour;
    for (int c = 0; c < 3; ++c) run[c] += (float(sum[c]) / float(count) - run[c]) * 0.08f;
    const float lum = std::max(0.299f * run[0] + 0.587f * run[1] + 0.114f * run[2], 8.0f);
    for (int c = 0; c < 3; ++c) {
        hd_tint[c] = std::max(std::min(run[c] / lum, 1.35f), 0.7f);
        hd_ambient[c] = std::min(run[c] * 0.18f + 22.0f, 70.0f) * hd_tint[c];
    }
}

}  // namespace

void hd_decide_light() {
    if (fx_setting < 0) {
        const char* text = std::getenv("ZARN2_HD_FX");
        fx_setting = text && text[0] == '0' ? 0 : 1;
    }
    hd_fx_on = hd_light_glow != 0 && opt_hd_textures >= 1 && fx_setting == 1;
    if (!hd_fx_on) {
        std::fill_n(hd_tint, 3, 1.0f);
        std::fill_n(hd_ambient, 3, 0.0f);
        return;
    }
    if (sources.empty()) {
        const size_t n = size_t(kHdSourcePixels) * 3;
        sources.assign(n, 0.0f);
        near_light.assign(n, 0.0f);
        near_scratch.assign(n, 0.0f);
        wide_light.assign(size_t(kWideColumns) * kWideRows * 3, 0.0f);
        wide_scratch.assign(wide_light.size(), 0.0f);
    }
}

void hd_light_sources_line(int y, int width, const HdTag* tags, uint32_t* out, int stride, int scale) {
    if (sources.empty() || y < 0 || y >= kHdLines) return;
    width = std::min(width, kHdLineWidth);
    recorded_width.store(width, std::memory_order_relaxed);
    float* row = sources.data() + size_t(y) * kRow;
    uint32_t* lamps = hd_lamp_mask.size() == size_t(kHdSourcePixels) ? hd_lamp_mask.data() + size_t(y) * kHdLineWidth
                                                                       : nullptr;
    const float block = float(scale * scale);
    bool lit = false;
    for (int x = 0; x < width; ++x) {
        float* p = row + size_t(x) * 3;
        p[0] = p[1] = p[2] = 0.0f;
        if (lamps) {
            const uint32_t lamp = lamps[x];
            lamps[x] = 0;
            if (lamp >> 24) {
                const float a = float(lamp >> 24);
                p[0] = float((lamp >> 16) & 0xFF) * a / 255.0f * 1.3f / 255.0f;
                p[1] = float((lamp >> 8) & 0xFF) * a / 255.0f * 1.3f / 255.0f;
                p[2] = float(lamp & 0xFF) * a / 255.0f * 1.3f / 255.0f;
                lit = true;
                continue;
            }
        }
        const HdTag t = tags[x];
        if (hd_tag::layer(t) != hd_tag::kSprite || hd_tag::tile(t) >= kFirstHudTile ||
            hd_player.in_range(hd_tag::tile(t)))
            continue;
        // A bright, saturated sprite pixel glows in its own colour.
        int sum[3] = {0, 0, 0};
        const uint32_t* b = out + size_t(x) * scale;
        for (int i = 0; i < scale; ++i, b += stride) {
            for (int j = 0; j < scale; ++j) {
                sum[0] += (b[j] >> 16) & 0xFF;
                sum[1] += (b[j] >> 8) & 0xFF;
                sum[2] += b[j] & 0xFF;
            }
        }
        const float r = float(sum[0]) / block / 255.0f, g = float(sum[1]) / block / 255.0f,
                    bl = float(sum[2]) / block / 255.0f;
        const float o = std::max({r, g, bl});
        if (o < 0.55f) continue;
        const float t01 = std::min((o - 0.55f) / 0.4f, 1.0f);
        const float s = (o - std::min({r, g, bl})) / o;
        const float k = (3.0f - 2.0f * t01) * t01 * t01 * (0.55f * s + 0.45f);
        p[0] = r * k;
        p[1] = g * k;
        p[2] = bl * k;
        lit = true;
    }

    if (!hd_beams.empty()) {
        const HdLine& L = hd_lines[y];
        const int o = (width - L.active_width) / 2;
        for (const BeamSegment& beam : hd_beams) {
            float reach = 2.8f * beam.width;
            if (beam.spot_radius > 0.0f)
                reach += std::hypot(beam.spot_x - beam.x0, beam.spot_y - beam.y0) + 2.4f * beam.spot_radius;
            float x0, x1;
            if (!hd_beam_span(beam, y, reach, reach, &x0, &x1)) continue;
            for (int i = std::max(o + int(x0), 0); i <= std::min(o + int(x1), width - 1); ++i) {
                float core;
                const float v = HdBeam_Glow(beam, float(i) + 0.5f - float(o), float(y) + 0.5f, &core);
                float* p = row + size_t(i) * 3;
                p[0] = std::max(p[0], 0.42f * v);
                p[1] = std::max(p[1], 0.05f * v);
                p[2] = std::max(p[2], 0.03f * v);
            }
        }
        lit = true;
    }
    has_light[y] = lit;
}

void hd_blur_rgb(float* image, float* scratch, int width, int height, int row_length, int first, int last,
                 int radius, float sigma) {
    float weights[2 * 64 + 1];
    radius = std::clamp(radius, 0, 64);
    float total = 0.0f;
    for (int k = -radius; k <= radius; ++k) {
        weights[k + radius] = std::exp(-float(k * k) / (2.0f * sigma * sigma));
        total += weights[k + radius];
    }
    for (int k = 0; k <= 2 * radius; ++k) weights[k] /= total;
    const float* w = weights + radius;
    const size_t stride = size_t(row_length) * 3;
    const size_t n = size_t(std::max(width, 0)) * 3;

    // Each sum adds its terms in the order of k, pixel by pixel; the loops
    // run over k outside and the row inside only so that they vectorise.
    const int r0 = std::max(first, 0), r1 = std::min(last, height - 1);
    for (int r = r0; r <= r1; ++r) {
        const float* in = image + size_t(r) * stride;
        float* o = scratch + size_t(r) * stride;
        std::fill_n(o, n, 0.0f);
        for (int k = -radius; k <= radius; ++k) {
            // Pixels x with 0 <= x + k < width.
            const size_t x0 = size_t(std::max(-k, 0)) * 3, x1 = size_t(std::max(std::min(width, width - k), 0)) * 3;
            const float wk = w[k];
            const ptrdiff_t shift = 3 * ptrdiff_t(k);
            for (size_t i = x0; i < x1; ++i) o[i] += wk * in[ptrdiff_t(i) + shift];
        }
    }
    for (int r = std::max(first - radius, 0); r <= std::min(last + radius, height - 1); ++r) {
        float* o = image + size_t(r) * stride;
        std::fill_n(o, n, 0.0f);
        for (int k = std::max(-radius, r0 - r); k <= std::min(radius, r1 - r); ++k) {
            const float wk = w[k];
            const float* src = scratch + size_t(r + k) * stride;
            for (size_t i = 0; i < n; ++i) o[i] += wk * src[i];
        }
    }
}

void hd_light_frame(int lines) {
    const int width = recorded_width.load(std::memory_order_relaxed);
    if (!hd_fx_on || hd_lines.empty() || width < 1 || sources.empty()) return;
    lines = std::clamp(lines, 0, kHdLines);
    follow_scene(lines);

    int first = -1, last = -1;
    for (int y = 0; y < lines; ++y) {
        if (!has_light[y]) continue;
        if (first < 0) first = y;
        last = y;
    }
    std::memset(has_light, 0, sizeof has_light);
    if (first < 0) return;

    // Rows near the lit ones that no line lit this frame hold no light.
    for (int y = std::max(first - 6, 0); y <= std::min(last + 6, lines - 1); ++y)
        if (y < first || y > last) std::fill_n(sources.begin() + ptrdiff_t(y) * kRow, kRow, 0.0f);

    // Near light: the sources blurred by a small radius.
    for (int y = near_rows_first; y <= near_rows_last; ++y)
        std::fill_n(near_light.begin() + ptrdiff_t(y) * kRow, kRow, 0.0f);
    for (int y = first; y <= last; ++y)
        std::copy_n(sources.begin() + ptrdiff_t(y) * kRow, width * 3, near_light.begin() + ptrdiff_t(y) * kRow);
    hd_blur_rgb(near_light.data(), near_scratch.data(), width, lines, kHdLineWidth, first, last, 6, 3.0f);
    near_rows_first = std::max(first - 6, 0);
    near_rows_last = std::min(last + 6, lines - 1);

    // Wide light: the sources summed on a quarter-resolution grid, blurred
    // by a large radius.
    std::fill(wide_light.begin(), wide_light.end(), 0.0f);
    for (int y = first; y <= last; ++y) {
        const float* row = sources.data() + size_t(y) * kRow;
        for (int x = 0; x < width; ++x) {
            const float* p = row + size_t(x) * 3;
            if (p[0] + p[1] + p[2] <= 0.0f) continue;
            float* q = wide_light.data() + size_t(y / 4) * kWideRow + size_t(x / 4) * 3;
            for (int c = 0; c < 3; ++c) q[c] += p[c] * 0.0625f;
        }
    }
    hd_blur_rgb(wide_light.data(), wide_scratch.data(), width / 4 + 1, lines / 4 + 1, kWideColumns, first / 4,
                last / 4, 10, 5.0f);

    run_lines(std::max(first / 4 * 4 - 44, 0), std::min(last / 4 * 4 + 47, lines - 1), light_item);
}

void hd_light_line(int y) {
    constexpr int kLastColumn = kWideColumns - 1, kLastRow = kWideRows - 2;
    const int width = recorded_width.load(std::memory_order_relaxed);
    const int scale = hd_scale();
    const int stride = kHdLineWidth * scale;
    uint32_t* const row = hd_targets[hd_current_slot].pixels.data() + size_t(y) * scale * stride;
    const HdLine& L = hd_lines[y];
    const float s = float(scale);

    // What depends only on the HD row or column inside a block.
    float near_wy[4], near_wx[4];
    int near_row[4];
    bool right[4];
    for (int i = 0; i < scale; ++i) {
        const float e = (float(i) + 0.5f) / s - 0.5f;
        near_wy[i] = near_wx[i] = std::fabs(e);
        near_row[i] = std::clamp(e < 0.0f ? y - 1 : y + 1, 0, kHdLines - 1);
        right[i] = !(e < 0.0f);
    }
    // The wide light of each HD row lies between two grid rows: at most
    // three distinct ones for the line, each interpolated across once.
    int cells[3], cell_count = 0;
    auto slot = [&](int cell) {
        for (int k = 0; k < cell_count; ++k)
            if (cells[k] == cell) return k;
        cells[cell_count] = cell;
        return cell_count++;
    };
    int top[4], bottom[4];
    float down[4];
    for (int i = 0; i < scale; ++i) {
        const WideAxis ay = wide_axis((float(y * scale + i) + 0.5f) / s * 0.25f - 0.5f, kLastRow, true);
        top[i] = slot(ay.cell);
        bottom[i] = slot(ay.next);
        down[i] = ay.fraction;
    }
    const int columns = width * scale;
    for (int X = 0; X < columns; ++X) {
        const WideAxis ax = wide_axis((float(X) + 0.5f) / s * 0.25f - 0.5f, kLastColumn, true);
        for (int k = 0; k < cell_count; ++k) wide_across(cells[k], ax, wide_rows[k] + size_t(X) * 3);
    }
    const WideAxis centre_row = wide_axis((float(y) + 0.5f) * 0.25f - 0.5f, kLastRow, false);

    for (int x = 0; x < width; ++x) {
        if (hud_sprite(L.tag[x])) continue;
        // The wide light at the pixel's centre.
        float wide[3], upper[3], lower[3];
        const WideAxis centre = wide_axis((float(x) + 0.5f) * 0.25f - 0.5f, kLastColumn, false);
        wide_across(centre_row.cell, centre, upper);
        wide_across(centre_row.next, centre, lower);
        for (int c = 0; c < 3; ++c) wide[c] = upper[c] * (1.0f - centre_row.fraction) + lower[c] * centre_row.fraction;
        if (wide[0] + wide[1] + wide[2] < 0.004f) {
            // No wide light: only near light can reach the pixel.
            const int xl = std::max(x - 1, 0), xr = std::min(x + 1, width - 1);
            const int yu = std::max(y - 1, 0), yd = std::min(y + 1, kHdLines - 1);
            const int px[5] = {x, xl, xr, xl, xr}, py[5] = {y, yu, yu, yd, yd};
            float most = 0.0f;
            for (int n = 0; n < 5; ++n) {
                const float* b = near_at(px[n], py[n]);
                most = std::max(most, b[0] + b[1] + b[2]);
            }
            if (most < 0.004f) continue;
        }
        const int xn[2] = {std::max(x - 1, 0), std::min(x + 1, width - 1)};
        const float* b00 = near_at(x, y);
        uint32_t* block = row + size_t(x) * scale;
        for (int i = 0; i < scale; ++i, block += stride) {
            const float wy = near_wy[i];
            const float* b01 = near_at(x, near_row[i]);
            for (int j = 0; j < scale; ++j) {
                const float wx = near_wx[j];
                const float* b10 = near_at(xn[right[j]], y);
                const float* b11 = near_at(xn[right[j]], near_row[i]);
                const size_t X = size_t(x * scale + j) * 3;
                const float *up = wide_rows[top[i]] + X, *dn = wide_rows[bottom[i]] + X;
                const float fy = down[i];
                for (int c = 0; c < 3; ++c) wide[c] = up[c] * (1.0f - fy) + dn[c] * fy;
                const uint32_t old = block[j];
                uint32_t v = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    const float nearc =
                        (b00[c] * (1.0f - wx) + b10[c] * wx) * (1.0f - wy) + (b01[c] * (1.0f - wx) + b11[c] * wx) * wy;
                    const int ch = int((old >> (16 - 8 * c)) & 0xFF);
                    const float lit = (wide[c] * 0.85f * kLevel[ch] + nearc * 1.15f) * 255.0f + float(ch);
                    v |= uint32_t(std::min(255, int(lit))) << (16 - 8 * c);
                }
                block[j] = v;
            }
        }
    }
}

void hd_glow_frame(int lines) {
    lines = std::clamp(lines, 0, kHdLines);
    int first = -1, last = -1;
    for (int y = 0; y < lines; ++y) {
        if (!hd_line_has_dither[y]) continue;
        if (first < 0) first = y;
        last = y;
    }
    if (first < 0 || hd_lines.empty() || hd_dither_mark.empty()) return;
    if (glow_coverage.empty()) {
        glow_coverage.assign(kHdSourcePixels, 0.0f);
        glow_coverage_scratch.assign(kHdSourcePixels, 0.0f);
        glow_colour.assign(size_t(kHdSourcePixels) * 3, 0.0f);
        glow_colour_scratch.assign(size_t(kHdSourcePixels) * 3, 0.0f);
    }
    int n = 0;
    for (int y = first; y <= last; ++y) n = std::max(n, int(hd_lines[y].width));
    glow_width = n;

    float w[7];
    float total = 0.0f;
    for (int j = -3; j <= 3; ++j) total += (w[j + 3] = std::exp(-float(j * j) / 4.5f));
    for (float& v : w) v /= total;

    const int r0 = std::max(first - 3, 0), r1 = std::min(last + 3, lines - 1);
    for (int r = r0; r <= r1; ++r) {
        const uint8_t* mark = hd_dither_mark.data() + size_t(r) * kHdLineWidth;
        const uint32_t* colour = hd_dither_colour.data() + size_t(r) * kHdLineWidth;
        float* cov = glow_coverage_scratch.data() + size_t(r) * kHdLineWidth;
        float* col = glow_colour_scratch.data() + size_t(r) * kRow;
        for (int x = 0; x < n; ++x) {
            float c = 0.0f, s[3] = {0.0f, 0.0f, 0.0f};
            for (int j = std::max(-3, -x); j <= std::min(3, n - 1 - x); ++j) {
                if (!mark[x + j]) continue;
                const uint32_t d = colour[x + j];
                c += w[j + 3];
                s[0] += w[j + 3] * float((d >> 16) & 0xFF);
                s[1] += w[j + 3] * float((d >> 8) & 0xFF);
                s[2] += w[j + 3] * float(d & 0xFF);
            }
            cov[x] = c;
            for (int k = 0; k < 3; ++k) col[size_t(x) * 3 + k] = s[k];
        }
    }
    for (int r = r0; r <= r1; ++r) {
        const int j0 = std::max(-3, r0 - r), j1 = std::min(3, r1 - r);
        float* g = glow_coverage.data() + size_t(r) * kHdLineWidth;
        float* s = glow_colour.data() + size_t(r) * kRow;
        for (int x = 0; x < n; ++x) {
            float c = 0.0f, sum[3] = {0.0f, 0.0f, 0.0f};
            for (int j = j0; j <= j1; ++j) {
                const float wj = w[j + 3];
                c += wj * glow_coverage_scratch[size_t(r + j) * kHdLineWidth + x];
                const float* sc = glow_colour_scratch.data() + size_t(r + j) * kRow + size_t(x) * 3;
                for (int k = 0; k < 3; ++k) sum[k] += wj * sc[k];
            }
            g[x] = 2.0f * c;
            for (int k = 0; k < 3; ++k) s[size_t(x) * 3 + k] = 2.0f * sum[k];
        }
    }

    run_lines(r0, r1, glow_item);

    for (int r = r0; r <= r1; ++r) {
        std::memset(hd_dither_mark.data() + size_t(r) * kHdLineWidth, 0, kHdLineWidth);
        hd_line_has_dither[r] = 0;
        std::fill_n(glow_coverage.begin() + ptrdiff_t(r) * kHdLineWidth, kHdLineWidth, 0.0f);
    }
}

void hd_glow_line(int y) {
    const int n = glow_width;
    const int scale = hd_scale();
    const int stride = kHdLineWidth * scale;
    uint32_t* const row = hd_targets[hd_current_slot].pixels.data() + size_t(y) * scale * stride;
    const float* g = glow_coverage.data() + size_t(y) * kHdLineWidth;
    const float s = float(scale);
    for (int x = 0; x < n; ++x) {
        const float d = g[x];
        if (d < 0.01f) continue;
        const float m = d > 0.0001f ? 1.0f / d : 0.0f;
        const float* colour = glow_colour.data() + size_t(y) * kRow + size_t(x) * 3;
        uint32_t* block = row + size_t(x) * scale;
        for (int i = 0; i < scale; ++i, block += stride) {
            const float e = (float(i) + 0.5f) / s - 0.5f;
            const float ae = std::fabs(e);
            const float* gn = glow_coverage.data() + size_t(std::clamp(e < 0.0f ? y - 1 : y + 1, 0, kHdLines - 1)) *
                                                         kHdLineWidth;
            for (int j = 0; j < scale; ++j) {
                const float f = (float(j) + 0.5f) / s - 0.5f;
                const float af = std::fabs(f);
                const int xn = std::clamp(f < 0.0f ? x - 1 : x + 1, 0, n - 1);
                const float cov =
                    std::min(((af * gn[xn] + (1.0f - af) * gn[x]) * ae + (af * g[xn] + (1.0f - af) * d) * (1.0f - ae)) *
                                 1.6f,
                             1.0f) *
                    0.6f;
                const uint32_t old = block[j];
                uint32_t v = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    const int ch = int((old >> (16 - 8 * c)) & 0xFF);
                    v |= uint32_t(std::min(255, int(m * colour[c] * cov + float(ch) * (1.0f - cov)))) << (16 - 8 * c);
                }
                block[j] = v;
            }
        }
    }
}

const float* hd_light_source(int x, int y) {
    return sources.empty() ? nullptr : sources.data() + size_t(y) * kRow + size_t(x) * 3;
}

void hd_light_reset() {
    fx_setting = -1;
    sources.clear();
    near_light.clear();
    near_scratch.clear();
    wide_light.clear();
    wide_scratch.clear();
    std::memset(has_light, 0, sizeof has_light);
    recorded_width = 0;
    near_rows_first = 0;
    near_rows_last = -1;
    glow_coverage.clear();
    glow_coverage_scratch.clear();
    glow_colour.clear();
    glow_colour_scratch.clear();
    glow_width = 0;
    std::fill_n(hd_scene_colour, 3, 128.0f);
    std::fill_n(hd_tint, 3, 1.0f);
    std::fill_n(hd_ambient, 3, 0.0f);
}
