// The HD light and dither-glow passes over the composed HD picture, at the
// end of each HD frame.  Both gather per-source-pixel float buffers (light
// sources while the lines are composed; dither marks and colours), blur
// them on the rows that hold something, and then touch each HD pixel of the
// lines concerned, line by line on the worker pool.
#include "hd/hd_light.h"

#include <emmintrin.h>
#include <xmmintrin.h>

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
#include "runner/options/options.h"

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

// Light and dither are sparse: rows of the buffers above are tracked in
// chunks of 16 pixels, one bit each, so that the blurs touch only the
// chunks that can hold something.  A chunk whose bit is clear holds zeros
// (or, in a scratch, values nobody reads); every value is positive or zero,
// so leaving out a zero term of a sum leaves its bits unchanged.
constexpr int kChunk = 16;
static_assert(kHdLineWidth / kChunk == 32, "one 32-bit mask per row");
uint32_t source_chunks[kHdLines];   // L
uint32_t near_chunks[kHdLines];     // B
uint32_t scratch_chunks[kHdLines];  // B's blur scratch, this frame's rows
uint32_t plane_chunks[kHdLines];    // B by channel (below)

// Glow: coverage G, colour sums S and their scratches.
std::vector<float> glow_coverage, glow_coverage_scratch, glow_colour, glow_colour_scratch;
int glow_width = 0;
uint32_t glow_chunks[kHdLines];          // G, between the glow's passes and its clearing
uint32_t glow_scratch_chunks[kHdLines];  // G's and S's scratches, this frame's rows

std::vector<uint32_t> pool_items;

// The chunks holding pixels 0..width - 1.
inline uint32_t chunks_below(int width) {
    const int n = (std::clamp(width, 0, kHdLineWidth) + kChunk - 1) / kChunk;
    return n >= 32 ? ~0u : (1u << n) - 1;
}

// The chunks a sum over pixels x - 16 .. x + 16 (or fewer) draws from.
inline uint32_t spread_chunks(uint32_t chunks) { return chunks | chunks << 1 | chunks >> 1; }

inline uint32_t chunk_of(int x) { return 1u << (x / kChunk); }

// f(first, end) for each run of set chunks, as pixel ranges ending at
// `width` at the latest.
template <class F>
void for_chunk_runs(uint32_t chunks, int width, F&& f) {
    uint64_t m = chunks;
    while (m) {
        const int c0 = __builtin_ctzll(m);
        const int c1 = c0 + __builtin_ctzll(~(m >> c0));
        m &= c1 >= 64 ? 0 : ~0ull << c1;
        const int a = c0 * kChunk, b = std::min(c1 * kChunk, width);
        if (a < b) f(a, b);
    }
}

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

void light_item(uint32_t y) { hd_light_line(int(y)); }
void glow_item(uint32_t y) { hd_glow_line(int(y)); }

// The frame-end passes run in stages: the rows of one stage's parts (the
// glow's and the light's passes that do not depend on each other) go to
// the pool in one hand-over, and a stage starts when the one before is
// done.
struct StagePart {
    HdPoolFunction row;
    int first, last;
};
struct Stage {
    StagePart parts[3];
    int count = 0;
    bool pool = false;  // worth a hand-over to the pool

    // Rows first..last of a pass; `worth`: the part alone would go to the
    // pool.
    void add(HdPoolFunction row, int first, int last, bool worth) {
        if (first > last) return;
        parts[count++] = {row, first, last};
        pool = pool || worth;
    }
};
const Stage* running_stage = nullptr;
std::vector<uint32_t> stage_items;

void stage_item(uint32_t item) { running_stage->parts[item >> 16].row(item & 0xFFFF); }

void run_stage(const Stage& stage) {
    if (stage.pool && hd_thread_count() > 1) {
        stage_items.clear();
        for (int p = 0; p < stage.count; ++p)
            for (int r = stage.parts[p].first; r <= stage.parts[p].last; ++r)
                stage_items.push_back(uint32_t(p) << 16 | uint32_t(r));
        running_stage = &stage;
        hd_pool_run(stage_items.data(), uint32_t(stage_items.size()), stage_item);
        running_stage = nullptr;
    } else {
        for (int p = 0; p < stage.count; ++p)
            for (int r = stage.parts[p].first; r <= stage.parts[p].last; ++r) stage.parts[p].row(uint32_t(r));
    }
}

// A row pass of `values` floats per row is worth the pool's hand-over.
bool rows_worth_pool(int first, int last, size_t values) {
    return first <= last && size_t(last - first + 1) * values >= 32768;
}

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

// The wide light of every grid row the lit lines reach, interpolated
// across at every HD column, by channel and by the column's place j in its
// block (HD column x x scale + j at index x of plane j): worked out once per
// frame, before the lines (which take each grid row several times) are lit.
// Eight columns of slack: the lanes of a line's last pixels may read past it.
constexpr int kHdColumns = kHdLineWidth * 4;
constexpr size_t kAcrossColumns = kHdLineWidth + 8;
constexpr size_t kAcrossRow = 3 * 4 * kAcrossColumns;
std::vector<float> wide_across_rows;  // kWideRows x 3 x 4 x kAcrossColumns
int across_first = 0, across_last = -1, across_columns = 0, across_scale = 1;
WideAxis across_axis[kHdColumns];  // each HD column's place between grid columns

// The same at the centres of the source pixels (for the test whether any
// wide light reaches a pixel), by channel: kWideRows x 3 x kPlane.
constexpr size_t kPlane = kHdLineWidth + 8;
std::vector<float> wide_centre_rows;
int centre_columns = 0;
WideAxis centre_axis[kHdLineWidth];  // each source column's centre between grid columns

// Grid row `cell` of the wide light interpolated across at every HD column
// and every source pixel's centre.
void across_item(uint32_t cell) {
    const float* const q = wide_light.data() + size_t(cell) * kWideRow;
    // Row `cell` across at `ax` into out[0], out[step], out[2 x step].
    auto across = [q](const WideAxis& ax, float* __restrict out, size_t step) {
        const float *q0 = q + ax.cell * 3, *q1 = q + ax.next * 3;
        const float f = ax.fraction, g = 1.0f - ax.fraction;
        const float r = q0[0] * g + q1[0] * f, gr = q0[1] * g + q1[1] * f, b = q0[2] * g + q1[2] * f;
        out[0] = r;
        out[step] = gr;
        out[2 * step] = b;
    };
    float* out = wide_across_rows.data() + size_t(cell) * kAcrossRow;
    const int scale = across_scale;
    const size_t plane = size_t(scale) * kAcrossColumns;
    for (int x = 0, X = 0; X < across_columns; ++x)
        for (int j = 0; j < scale; ++j, ++X) across(across_axis[X], out + size_t(j) * kAcrossColumns + size_t(x), plane);
    float* centres = wide_centre_rows.data() + size_t(cell) * 3 * kPlane;
    for (int x = 0; x < centre_columns; ++x) across(centre_axis[x], centres + size_t(x), kPlane);
}

// The near light B again by channel, for the lines' light: per row and
// channel kPlane values, pixel x at index x + 1 and the row's end pixels
// repeated at 0 and width + 1 (so that index x is pixel x's left
// neighbour and x + 2 its right one, clamped at the ends).  Rows outside
// near_rows_first..near_rows_last are zeros and read as zero_planes.
std::vector<float> near_planes;
const float zero_planes[3 * kPlane] = {};

const float* near_planes_row(int y) {
    return y >= near_rows_first && y <= near_rows_last ? near_planes.data() + size_t(y) * 3 * kPlane : zero_planes;
}

// Per composing thread, which pixels of the line being lit the light
// leaves alone, with lanes' slack at the end.
struct LightRows {
    int32_t keep[kHdLineWidth + 4];
};
thread_local LightRows light_rows;

// A row of 4 x S HD pixels (four blocks' row) as S columns of four lanes
// (lane l: block l's pixel j), and back.
template <int S>
inline void load_columns(const uint32_t* hd, __m128i* columns) {
    if constexpr (S == 4) {
        __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hd)));
        __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hd + 4)));
        __m128 c = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hd + 8)));
        __m128 d = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hd + 12)));
        _MM_TRANSPOSE4_PS(a, b, c, d);
        columns[0] = _mm_castps_si128(a);
        columns[1] = _mm_castps_si128(b);
        columns[2] = _mm_castps_si128(c);
        columns[3] = _mm_castps_si128(d);
    } else if constexpr (S == 2) {
        const __m128 a = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hd)));
        const __m128 b = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hd + 4)));
        columns[0] = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
        columns[1] = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
    } else {
        for (int j = 0; j < S; ++j)
            columns[j] = _mm_setr_epi32(int(hd[j]), int(hd[S + j]), int(hd[2 * S + j]), int(hd[3 * S + j]));
    }
}

template <int S>
inline void store_columns(uint32_t* hd, const __m128i* columns) {
    if constexpr (S == 4) {
        __m128 a = _mm_castsi128_ps(columns[0]), b = _mm_castsi128_ps(columns[1]);
        __m128 c = _mm_castsi128_ps(columns[2]), d = _mm_castsi128_ps(columns[3]);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hd), _mm_castps_si128(a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hd + 4), _mm_castps_si128(b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hd + 8), _mm_castps_si128(c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hd + 12), _mm_castps_si128(d));
    } else if constexpr (S == 2) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hd), _mm_unpacklo_epi32(columns[0], columns[1]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(hd + 4), _mm_unpackhi_epi32(columns[0], columns[1]));
    } else {
        for (int j = 0; j < S; ++j) {
            uint32_t lanes[4];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), columns[j]);
            for (int l = 0; l < 4; ++l) hd[l * S + j] = lanes[l];
        }
    }
}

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
    // Pixels 0..width - 1 start at zero: only the chunks that may hold
    // something need clearing.  Chunks past this line's width keep what an
    // earlier, wider line left.
    const uint32_t held = source_chunks[y];
    for_chunk_runs(held, width, [&](int a, int b) { std::fill(row + 3 * a, row + 3 * b, 0.0f); });
    uint32_t chunks = held & ~chunks_below(width / kChunk * kChunk);
    const __m128i layer_bits = _mm_set1_epi32(3 << 21), tile_bits = _mm_set1_epi32(0x7FF),
                  hud_tile = _mm_set1_epi32(kFirstHudTile);
    for (int x0 = 0; x0 < width; x0 += 4) {
        // Lanes that are lamps (or lamp entries to clear) or sprites below
        // the HUD's tiles; the rest stay dark.
        int lanes = 0;
        if (lamps) {
            const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lamps + x0));
            lanes = ~_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(l, _mm_setzero_si128()))) & 15;
        }
        HdTag last_tags[4] = {0, 0, 0, 0};  // the callers' tags may end with the line
        if (x0 + 4 > width) std::copy(tags + x0, tags + width, last_tags);
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x0 + 4 > width ? last_tags : tags + x0));
        const __m128i sprite = _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(t, layer_bits), layer_bits),
                                             _mm_cmplt_epi32(_mm_and_si128(t, tile_bits), hud_tile));
        lanes |= _mm_movemask_ps(_mm_castsi128_ps(sprite));
        for (; lanes; lanes &= lanes - 1) {
            const int x = x0 + __builtin_ctz(unsigned(lanes));
            if (x >= width) break;
            float* p = row + size_t(x) * 3;
            if (lamps) {
                const uint32_t lamp = lamps[x];
                lamps[x] = 0;
                if (lamp >> 24) {
                    const float a = float(lamp >> 24);
                    p[0] = float((lamp >> 16) & 0xFF) * a / 255.0f * 1.3f / 255.0f;
                    p[1] = float((lamp >> 8) & 0xFF) * a / 255.0f * 1.3f / 255.0f;
                    p[2] = float(lamp & 0xFF) * a / 255.0f * 1.3f / 255.0f;
                    chunks |= chunk_of(x);
                    lit = true;
                    continue;
                }
            }
            const HdTag tag = tags[x];
            if (hd_tag::layer(tag) != hd_tag::kSprite || hd_tag::tile(tag) >= kFirstHudTile ||
                hd_player.in_range(hd_tag::tile(tag)))
                continue;
            // A bright, saturated sprite pixel glows in its own colour.
            int sum[3] = {0, 0, 0};
            const uint32_t* b = out + size_t(x) * scale;
            if (scale == 4) {
                // A row of the block is four pixels: the channels summed in
                // four lanes.
                const __m128i bytes = _mm_set1_epi32(0xFF);
                __m128i red = _mm_setzero_si128(), green = red, blue = red;
                for (int i = 0; i < 4; ++i, b += stride) {
                    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
                    red = _mm_add_epi32(red, _mm_and_si128(_mm_srli_epi32(p, 16), bytes));
                    green = _mm_add_epi32(green, _mm_and_si128(_mm_srli_epi32(p, 8), bytes));
                    blue = _mm_add_epi32(blue, _mm_and_si128(p, bytes));
                }
                int lanes[3][4];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[0]), red);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[1]), green);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[2]), blue);
                for (int c = 0; c < 3; ++c) sum[c] = lanes[c][0] + lanes[c][1] + lanes[c][2] + lanes[c][3];
            } else {
                for (int i = 0; i < scale; ++i, b += stride) {
                    for (int j = 0; j < scale; ++j) {
                        sum[0] += (b[j] >> 16) & 0xFF;
                        sum[1] += (b[j] >> 8) & 0xFF;
                        sum[2] += b[j] & 0xFF;
                    }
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
            chunks |= chunk_of(x);
            lit = true;
        }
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
            const int i0 = std::max(o + int(x0), 0), i1 = std::min(o + int(x1), width - 1);
            if (i0 <= i1) chunks |= chunks_below(i1 + 1) & ~chunks_below(i0 / kChunk * kChunk);
            for (int i = i0; i <= i1; ++i) {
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
    source_chunks[y] = chunks;
    has_light[y] = lit;
}

namespace {

// The blur's passes, one row per item (on the pool when the pass is large
// enough to pay for the hand-over; rows are independent within a pass).
struct BlurJob {
    float* image;
    float* scratch;
    int width, r0, r1, radius;
    const float* w;  // weights, indexed -radius..radius
    size_t stride, n;
} blur;

void run_rows(int first, int last, size_t values, HdPoolFunction row) {
    if (first > last) return;
    if (size_t(last - first + 1) * values >= 32768) {
        run_lines(first, last, row);
    } else {
        for (int r = first; r <= last; ++r) row(uint32_t(r));
    }
}

// o[i] += weight x in[i] for n values (o and in do not overlap).
void add_weighted(float* __restrict o, const float* __restrict in, size_t n, float weight) {
    const __m128 wk = _mm_set1_ps(weight);
    size_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(o + i, _mm_add_ps(_mm_loadu_ps(o + i), _mm_mul_ps(wk, _mm_loadu_ps(in + i))));
    for (; i < n; ++i) o[i] += weight * in[i];
}

// Each sum adds its terms in the order of k, value by value, from zero.
// Across, the loops run over k outside and the row inside, four values at
// a time; down, twelve sums of four values stay in registers over all k.
void blur_across(uint32_t row) {
    const int r = int(row);
    const float* in = blur.image + size_t(r) * blur.stride;
    float* o = blur.scratch + size_t(r) * blur.stride;
    std::fill_n(o, blur.n, 0.0f);
    for (int k = -blur.radius; k <= blur.radius; ++k) {
        // Pixels x with 0 <= x + k < width.
        const size_t x0 = size_t(std::max(-k, 0)) * 3,
                     x1 = size_t(std::max(std::min(blur.width, blur.width - k), 0)) * 3;
        add_weighted(o + x0, in + ptrdiff_t(x0) + 3 * ptrdiff_t(k), x1 > x0 ? x1 - x0 : 0, blur.w[k]);
    }
}

void blur_down(uint32_t row) {
    const int r = int(row);
    float* o = blur.image + size_t(r) * blur.stride;
    const int k0 = std::max(-blur.radius, blur.r0 - r), k1 = std::min(blur.radius, blur.r1 - r);
    const int end = int(blur.n);
    int v = 0;
    for (; v + 48 <= end; v += 48) {
        __m128 sum[12];
        for (__m128& s : sum) s = _mm_setzero_ps();
        for (int k = k0; k <= k1; ++k) {
            const __m128 wk = _mm_set1_ps(blur.w[k]);
            const float* p = blur.scratch + size_t(r + k) * blur.stride + v;
#pragma GCC unroll 12
            for (int q = 0; q < 12; ++q) sum[q] = _mm_add_ps(sum[q], _mm_mul_ps(wk, _mm_loadu_ps(p + 4 * q)));
        }
#pragma GCC unroll 12
        for (int q = 0; q < 12; ++q) _mm_storeu_ps(o + v + 4 * q, sum[q]);
    }
    for (; v < end; ++v) {
        float sum = 0.0f;
        for (int k = k0; k <= k1; ++k) sum += blur.w[k] * blur.scratch[size_t(r + k) * blur.stride + size_t(v)];
        o[v] = sum;
    }
}

// Gaussian weights for k = -radius..radius (at weights[k + radius]),
// divided by their sum.
void gauss_weights(float* weights, int radius, float sigma) {
    float total = 0.0f;
    for (int k = -radius; k <= radius; ++k) {
        weights[k + radius] = std::exp(-float(k * k) / (2.0f * sigma * sigma));
        total += weights[k + radius];
    }
    for (int k = 0; k <= 2 * radius; ++k) weights[k] /= total;
}

// The near light's blur: the sums of hd_blur_rgb on B's rows first..last
// (taken straight from L's rows) without their zero terms, chunk by chunk.
constexpr int kNearRadius = 6;
struct NearJob {
    int width, r0, r1;
    uint32_t width_chunks;
    float w[2 * kNearRadius + 1];  // indexed by k + radius
} near_job;

void near_across(uint32_t row) {
    const int r = int(row), width = near_job.width;
    const float* in = sources.data() + size_t(r) * kRow;
    float* o = near_scratch.data() + size_t(r) * kRow;
    const uint32_t chunks = spread_chunks(source_chunks[r] & near_job.width_chunks) & near_job.width_chunks;
    scratch_chunks[r] = chunks;
    const float* w = near_job.w + kNearRadius;
    __m128 wv[2 * kNearRadius + 1];
    for (int k = 0; k <= 2 * kNearRadius; ++k) wv[k] = _mm_set1_ps(near_job.w[k]);
    // Values v..v + 3 (pixels v / 3 .. (v + 3) / 3), all of whose terms are
    // inside the line.
    auto four = [&](int v) {
        const float* p = in + v - 3 * kNearRadius;
        __m128 sum = _mm_setzero_ps();
#pragma GCC unroll 13
        for (int k = 0; k <= 2 * kNearRadius; ++k) sum = _mm_add_ps(sum, _mm_mul_ps(wv[k], _mm_loadu_ps(p + 3 * k)));
        _mm_storeu_ps(o + v, sum);
    };
    // The values whose pixels' terms all lie inside: 3 x 6 .. 3 x (width - 6).
    const int inside_first = 3 * kNearRadius, inside_end = 3 * (width - kNearRadius);
    for_chunk_runs(chunks, width, [&](int a, int b) {
        // Each value sums its terms in the order of k, from zero, leaving
        // out the pixels x + k outside 0..width - 1; four values at a time
        // where every term is inside.
        const int end = 3 * b;
        for (int v = 3 * a; v < end; ++v) {
            if (v % 4 == 0 && v + 4 <= end && v >= inside_first && v + 4 <= inside_end) {
                four(v);
                v += 3;
                continue;
            }
            const int x = v / 3;
            float sum = 0.0f;
            for (int k = std::max(-kNearRadius, -x); k <= std::min(kNearRadius, width - 1 - x); ++k)
                sum += w[k] * in[v + 3 * k];
            o[v] = sum;
        }
    });
}

void near_down(uint32_t row) {
    const int r = int(row), width = near_job.width;
    float* o = near_light.data() + size_t(r) * kRow;
    const int k0 = std::max(-kNearRadius, near_job.r0 - r), k1 = std::min(kNearRadius, near_job.r1 - r);
    uint32_t chunks = 0;
    for (int k = k0; k <= k1; ++k) chunks |= scratch_chunks[r + k];
    // What the row held and no longer holds goes back to zero.
    for_chunk_runs(near_chunks[r] & ~chunks, kHdLineWidth,
                   [&](int a, int b) { std::fill(o + 3 * a, o + 3 * b, 0.0f); });
    near_chunks[r] = chunks;
    // Each value sums its terms in the order of k, from zero, leaving out
    // the rows whose chunk holds nothing; four values at a time (a chunk's
    // 48 values start on a multiple of four).
    const float* w = near_job.w + kNearRadius;
    for_chunk_runs(chunks, width, [&](int a, int b) {
        for (int c = a / kChunk; c * kChunk < b; ++c) {
            const int begin = 3 * c * kChunk, end = 3 * std::min((c + 1) * kChunk, b);
            const float* in[2 * kNearRadius + 1];
            float weight[2 * kNearRadius + 1];
            int terms = 0;
            for (int k = k0; k <= k1; ++k) {
                if (!(scratch_chunks[r + k] >> c & 1)) continue;
                in[terms] = near_scratch.data() + size_t(r + k) * kRow;
                weight[terms++] = w[k];
            }
            if (end - begin == 3 * kChunk) {
                // A whole chunk: twelve sums of four values in registers.
                __m128 sum[3 * kChunk / 4];
                for (__m128& v : sum) v = _mm_setzero_ps();
                for (int t = 0; t < terms; ++t) {
                    const __m128 wt = _mm_set1_ps(weight[t]);
                    const float* p = in[t] + begin;
#pragma GCC unroll 12
                    for (int q = 0; q < 3 * kChunk / 4; ++q)
                        sum[q] = _mm_add_ps(sum[q], _mm_mul_ps(wt, _mm_loadu_ps(p + 4 * q)));
                }
#pragma GCC unroll 12
                for (int q = 0; q < 3 * kChunk / 4; ++q) _mm_storeu_ps(o + begin + 4 * q, sum[q]);
                continue;
            }
            __m128 wv[2 * kNearRadius + 1];
            for (int t = 0; t < terms; ++t) wv[t] = _mm_set1_ps(weight[t]);
            int v = begin;
            for (; v + 4 <= end; v += 4) {
                __m128 sum = _mm_setzero_ps();
                for (int t = 0; t < terms; ++t) sum = _mm_add_ps(sum, _mm_mul_ps(wv[t], _mm_loadu_ps(in[t] + v)));
                _mm_storeu_ps(o + v, sum);
            }
            for (; v < end; ++v) {
                float sum = 0.0f;
                for (int t = 0; t < terms; ++t) sum += weight[t] * in[t][v];
                o[v] = sum;
            }
        }
    });
    // The row by channel: the chunks B holds, and the repeated end pixel.
    float* planes = near_planes.data() + size_t(r) * 3 * kPlane;
    const uint32_t planes_held = chunks | (width < kHdLineWidth ? chunk_of(width) : 0);
    for (int c = 0; c < 3; ++c) {
        float* p = planes + size_t(c) * kPlane;
        for_chunk_runs(plane_chunks[r] & ~planes_held, kHdLineWidth,
                       [&](int a, int b) { std::fill(p + a + 1, p + b + 1, 0.0f); });
        for_chunk_runs(chunks, width, [&](int a, int b) {
            for (int x = a; x < b; ++x) p[x + 1] = o[3 * x + c];
        });
        p[0] = p[1];
        p[width + 1] = p[width];
    }
    plane_chunks[r] = planes_held;
}

}  // namespace

void hd_blur_rgb(float* image, float* scratch, int width, int height, int row_length, int first, int last,
                 int radius, float sigma) {
    float weights[2 * 64 + 1];
    radius = std::clamp(radius, 0, 64);
    gauss_weights(weights, radius, sigma);
    const int r0 = std::max(first, 0), r1 = std::min(last, height - 1);
    blur = {image, scratch, width, r0, r1, radius, weights + radius, size_t(row_length) * 3,
            size_t(std::max(width, 0)) * 3};
    run_rows(r0, r1, blur.n, blur_across);
    run_rows(std::max(first - radius, 0), std::min(last + radius, height - 1), blur.n, blur_down);
}

namespace {

// The light's rows this frame, set by light_begin.
struct LightFrame {
    int first, last;          // rows of L with light
    int near_first, near_last;  // rows of B the near blur writes
    int lit_first, lit_last;  // lines lit
} light_frame;

// The light frame up to its passes over rows: the scene colour, which rows
// hold light, the wide light and what the passes need; false when no line
// is lit.
bool light_begin(int lines) {
    const int width = recorded_width.load(std::memory_order_relaxed);
    if (!hd_fx_on || hd_lines.empty() || width < 1 || sources.empty()) return false;
    lines = std::clamp(lines, 0, kHdLines);
    follow_scene(lines);

    int first = -1, last = -1;
    for (int y = 0; y < lines; ++y) {
        if (!has_light[y]) continue;
        if (first < 0) first = y;
        last = y;
    }
    std::memset(has_light, 0, sizeof has_light);
    if (first < 0) return false;

    // Rows near the lit ones that no line lit this frame hold no light.
    for (int y = std::max(first - 6, 0); y <= std::min(last + 6, lines - 1); ++y)
        if (y < first || y > last) {
            std::fill_n(sources.begin() + ptrdiff_t(y) * kRow, kRow, 0.0f);
            source_chunks[y] = 0;
        }

    // Near light: the sources of rows first..last blurred by a small
    // radius, the rest of B zeros.
    const int near_first = std::max(first - kNearRadius, 0), near_last = std::min(last + kNearRadius, lines - 1);
    for (int y = near_rows_first; y <= near_rows_last; ++y) {
        if (y >= near_first && y <= near_last) continue;  // near_down clears what it no longer reaches
        float* o = near_light.data() + size_t(y) * kRow;
        for_chunk_runs(near_chunks[y], kHdLineWidth, [&](int a, int b) { std::fill(o + 3 * a, o + 3 * b, 0.0f); });
        near_chunks[y] = 0;
        if (near_planes.empty()) continue;
        for (int c = 0; c < 3; ++c) {
            float* p = near_planes.data() + (size_t(y) * 3 + size_t(c)) * kPlane;
            for_chunk_runs(plane_chunks[y], kHdLineWidth, [&](int a, int b) { std::fill(p + a + 1, p + b + 1, 0.0f); });
            p[0] = 0.0f;
        }
        plane_chunks[y] = 0;
    }
    if (near_planes.empty()) near_planes.assign(size_t(kHdLines) * 3 * kPlane, 0.0f);
    near_job.width = width;
    near_job.r0 = first;
    near_job.r1 = last;
    near_job.width_chunks = chunks_below(width);
    gauss_weights(near_job.w, kNearRadius, 3.0f);
    near_rows_first = near_first;
    near_rows_last = near_last;

    // Wide light: the sources summed on a quarter-resolution grid, blurred
    // by a large radius.
    std::fill(wide_light.begin(), wide_light.end(), 0.0f);
    for (int y = first; y <= last; ++y) {
        const float* row = sources.data() + size_t(y) * kRow;
        for_chunk_runs(source_chunks[y], width, [&](int a, int b) {
            for (int x = a; x < b; ++x) {
                const float* p = row + size_t(x) * 3;
                if (p[0] + p[1] + p[2] <= 0.0f) continue;
                float* q = wide_light.data() + size_t(y / 4) * kWideRow + size_t(x / 4) * 3;
                for (int c = 0; c < 3; ++c) q[c] += p[c] * 0.0625f;
            }
        });
    }
    hd_blur_rgb(wide_light.data(), wide_scratch.data(), width / 4 + 1, lines / 4 + 1, kWideColumns, first / 4,
                last / 4, 10, 5.0f);

    // The grid rows the lit lines' HD rows fall between, interpolated
    // across once each.
    const int lit_first = std::max(first / 4 * 4 - 44, 0), lit_last = std::min(last / 4 * 4 + 47, lines - 1);
    const int scale = hd_scale();
    const float s = float(scale);
    constexpr int kLastRow = kWideRows - 2;
    across_first = wide_axis((float(lit_first * scale) + 0.5f) / s * 0.25f - 0.5f, kLastRow, true).cell;
    across_last = wide_axis((float(lit_last * scale + scale - 1) + 0.5f) / s * 0.25f - 0.5f, kLastRow, true).next;
    across_columns = width * scale;
    across_scale = scale;
    for (int X = 0; X < across_columns; ++X)
        across_axis[X] = wide_axis((float(X) + 0.5f) / s * 0.25f - 0.5f, kWideColumns - 1, true);
    if (wide_across_rows.empty()) wide_across_rows.assign(kWideRows * kAcrossRow, 0.0f);
    centre_columns = width;
    for (int x = 0; x < width; ++x) centre_axis[x] = wide_axis((float(x) + 0.5f) * 0.25f - 0.5f, kWideColumns - 1, false);
    if (wide_centre_rows.empty()) wide_centre_rows.assign(size_t(kWideRows) * 3 * kPlane, 0.0f);
    light_frame = {first, last, near_first, near_last, lit_first, lit_last};
    return true;
}

// The light's passes over rows: the near blur across and the wide light
// across (first), the near blur down (second).
void light_first_stage(Stage& stage) {
    const LightFrame& f = light_frame;
    const size_t values = size_t(near_job.width) * 3;
    stage.add(near_across, f.first, f.last, rows_worth_pool(f.first, f.last, values));
    stage.add(across_item, across_first, across_last, true);
}

void light_second_stage(Stage& stage) {
    const LightFrame& f = light_frame;
    stage.add(near_down, f.near_first, f.near_last,
              rows_worth_pool(f.near_first, f.near_last, size_t(near_job.width) * 3));
}

}  // namespace

void hd_light_frame(int lines) {
    if (!light_begin(lines)) return;
    Stage first, second, lit;
    light_first_stage(first);
    run_stage(first);
    light_second_stage(second);
    run_stage(second);
    lit.add(light_item, light_frame.lit_first, light_frame.lit_last, true);
    run_stage(lit);
}


namespace {

// One line's light at HD scale S.  Four source pixels side by side, one
// lane each, take the same operations in the same order as one pixel: for
// each HD row i and column j of their blocks, four HD pixels at a time.
template <int S>
void light_line(int y) {
    constexpr int kLastRow = kWideRows - 2;
    const int width = recorded_width.load(std::memory_order_relaxed);
    const int stride = kHdLineWidth * S;
    uint32_t* const row = hd_targets[hd_current_slot].pixels.data() + size_t(y) * S * stride;
    const HdLine& L = hd_lines[y];
    const float s = float(S);

    // What depends only on the HD row or column inside a block: the near
    // light's weights and the side of the neighbour it mixes in.
    float near_w[S];
    bool after[S];
    int near_row[S];
    for (int i = 0; i < S; ++i) {
        const float e = (float(i) + 0.5f) / s - 0.5f;
        near_w[i] = std::fabs(e);
        after[i] = !(e < 0.0f);
        near_row[i] = std::clamp(after[i] ? y + 1 : y - 1, 0, kHdLines - 1);
    }
    // The wide light of each HD row lies between two grid rows.
    const float* top[S];
    const float* bottom[S];
    float down[S];
    for (int i = 0; i < S; ++i) {
        const WideAxis ay = wide_axis((float(y * S + i) + 0.5f) / s * 0.25f - 0.5f, kLastRow, true);
        top[i] = wide_across_rows.data() + size_t(ay.cell) * kAcrossRow;
        bottom[i] = wide_across_rows.data() + size_t(ay.next) * kAcrossRow;
        down[i] = ay.fraction;
    }
    const WideAxis centre_row = wide_axis((float(y) + 0.5f) * 0.25f - 0.5f, kLastRow, false);

    // The near light of the line and of the rows above and below, by
    // channel.
    const float* near_rows[3] = {near_planes_row(y), near_planes_row(near_row[0]), near_planes_row(near_row[S - 1])};
    // Pixels the light leaves alone: the HUD's sprites, and pixels no light
    // reaches (no wide light at the centre, no near light at the pixel or
    // its diagonal neighbours); all ones, else 0.  Lanes past the line
    // are left alone too.
    LightRows& rows = light_rows;
    {
        const float* upper = wide_centre_rows.data() + size_t(centre_row.cell) * 3 * kPlane;
        const float* lower = wide_centre_rows.data() + size_t(centre_row.next) * 3 * kPlane;
        const __m128 fr = _mm_set1_ps(centre_row.fraction), gr = _mm_set1_ps(1.0f - centre_row.fraction);
        const __m128 dark = _mm_set1_ps(0.004f);
        // The HUD's sprites: layer (bits 21-22) 3, tile (bits 0-10) from
        // kFirstHudTile.
        const __m128i layer_bits = _mm_set1_epi32(3 << 21), tile_bits = _mm_set1_epi32(0x7FF),
                      last_tile = _mm_set1_epi32(kFirstHudTile - 1);
        for (int x0 = 0; x0 < width; x0 += 4) {
            const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(L.tag + x0));
            const __m128i hud = _mm_and_si128(_mm_cmpeq_epi32(_mm_and_si128(t, layer_bits), layer_bits),
                                              _mm_cmpgt_epi32(_mm_and_si128(t, tile_bits), last_tile));
            __m128 sum = _mm_setzero_ps();
            for (int c = 0; c < 3; ++c) {
                const __m128 wide = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(upper + size_t(c) * kPlane + x0), gr),
                                               _mm_mul_ps(_mm_loadu_ps(lower + size_t(c) * kPlane + x0), fr));
                sum = c == 0 ? wide : _mm_add_ps(sum, wide);
            }
            int unlit = _mm_movemask_ps(_mm_cmplt_ps(sum, dark)) & ~_mm_movemask_ps(_mm_castsi128_ps(hud));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(rows.keep + x0), hud);
            // No wide light: the near light decides.
            for (; unlit; unlit &= unlit - 1) {
                const int x = x0 + __builtin_ctz(unsigned(unlit));
                if (x >= width) break;
                const int xl = std::max(x - 1, 0), xr = std::min(x + 1, width - 1);
                const int yu = std::max(y - 1, 0), yd = std::min(y + 1, kHdLines - 1);
                const int px[5] = {x, xl, xr, xl, xr}, py[5] = {y, yu, yu, yd, yd};
                float most = 0.0f;
                for (int n = 0; n < 5; ++n) {
                    const float* b = near_at(px[n], py[n]);
                    most = std::max(most, b[0] + b[1] + b[2]);
                }
                if (most < 0.004f) rows.keep[x] = -1;
            }
        }
    }
    for (int x = width; x < width + 4; ++x) rows.keep[x] = -1;

    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 k085 = _mm_set1_ps(0.85f), k115 = _mm_set1_ps(1.15f), k255 = _mm_set1_ps(255.0f),
                 k035 = _mm_set1_ps(0.35f);
    const __m128i bytes = _mm_set1_epi32(0xFF), opaque = _mm_set1_epi32(int(0xFF000000u));
    __m128 wy[S], gy[S], fy[S], hy[S];
    for (int i = 0; i < S; ++i) {
        wy[i] = _mm_set1_ps(near_w[i]);
        gy[i] = _mm_sub_ps(one, wy[i]);
        fy[i] = _mm_set1_ps(down[i]);
        hy[i] = _mm_sub_ps(one, fy[i]);
    }
    for (int x0 = 0; x0 < width; x0 += 4) {
        const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows.keep + x0));
        if (_mm_movemask_epi8(keep) == 0xFFFF) continue;
        // The four source pixels' HD rows, as S columns j of four HD pixels
        // (read and written as rows of 4 x S pixels).
        __m128i old[S][S], lit_columns[S][S];
        for (int i = 0; i < S; ++i) load_columns<S>(row + size_t(i) * stride + size_t(x0) * S, old[i]);
#pragma GCC unroll 4
        for (int j = 0; j < S; ++j) {
            const __m128 wx = _mm_set1_ps(near_w[j]), gx = _mm_sub_ps(one, wx);
            const int k = after[j] ? 2 : 0;
            for (int i = 0; i < S; ++i) lit_columns[i][j] = opaque;
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                // The near light across at column j on the line and the rows
                // above and below (the same for every HD row i).
                __m128 across[3];
#pragma GCC unroll 3
                for (int r = 0; r < 3; ++r) {
                    const float* n = near_rows[r] + size_t(c) * kPlane + x0;
                    across[r] = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(n + 1), gx), _mm_mul_ps(_mm_loadu_ps(n + k), wx));
                }
                const size_t plane = (size_t(c) * S + size_t(j)) * kAcrossColumns + size_t(x0);
#pragma GCC unroll 4
                for (int i = 0; i < S; ++i) {
                    const int r = after[i] ? 2 : 1;
                    const __m128 nearc = _mm_add_ps(_mm_mul_ps(across[0], gy[i]), _mm_mul_ps(across[r], wy[i]));
                    const __m128i ch = _mm_and_si128(_mm_srli_epi32(old[i][j], shift), bytes);
                    const __m128 chf = _mm_cvtepi32_ps(ch);
                    // c / 255 + 0.35: how strongly the wide light brightens it.
                    const __m128 level = _mm_add_ps(_mm_div_ps(chf, k255), k035);
                    // The wide light at the HD pixel, between its grid rows.
                    const __m128 w = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(top[i] + plane), hy[i]),
                                                           _mm_mul_ps(_mm_loadu_ps(bottom[i] + plane), fy[i])),
                                                k085);
                    const __m128 lit = _mm_add_ps(
                        _mm_mul_ps(_mm_add_ps(_mm_mul_ps(w, level), _mm_mul_ps(nearc, k115)), k255), chf);
                    __m128i value = _mm_cvttps_epi32(lit);
                    const __m128i above = _mm_cmpgt_epi32(value, bytes);
                    value = _mm_or_si128(_mm_andnot_si128(above, value), _mm_and_si128(above, bytes));
                    lit_columns[i][j] = _mm_or_si128(lit_columns[i][j], _mm_slli_epi32(value, shift));
                }
            }
        }
        for (int i = 0; i < S; ++i) {
            for (int j = 0; j < S; ++j)
                lit_columns[i][j] =
                    _mm_or_si128(_mm_and_si128(keep, old[i][j]), _mm_andnot_si128(keep, lit_columns[i][j]));
            store_columns<S>(row + size_t(i) * stride + size_t(x0) * S, lit_columns[i]);
        }
    }
}

}  // namespace

void hd_light_line(int y) {
    switch (hd_scale()) {
    case 2: light_line<2>(y); break;
    case 3: light_line<3>(y); break;
    case 4: light_line<4>(y); break;
    default: break;
    }
}

namespace {

// The glow's passes over rows r0..r1, one row per item.
struct GlowJob {
    int r0, r1, n;
    float w[7];
} glow;

// The chunks of a row of dither marks that hold a mark, among pixels
// 0..n - 1.
uint32_t marked_chunks(const uint8_t* mark, int n) {
    uint32_t chunks = 0;
    for (int c = 0; c * kChunk < n; ++c) {
        uint64_t a, b;
        std::memcpy(&a, mark + c * kChunk, 8);
        std::memcpy(&b, mark + c * kChunk + 8, 8);
        if (a | b) chunks |= 1u << c;
    }
    return chunks & chunks_below(n);
}

// Across: per value, the marked columns within 3 in the order of j.  Only
// the chunks with marks within 3 columns are summed (the rest would be
// zeros); glow_down reads no others.
void glow_across(uint32_t row) {
    const int r = int(row), n = glow.n;
    const float* w = glow.w;
    const uint8_t* mark = hd_dither_mark.data() + size_t(r) * kHdLineWidth;
    const uint32_t* colour = hd_dither_colour.data() + size_t(r) * kHdLineWidth;
    float* cov = glow_coverage_scratch.data() + size_t(r) * kHdLineWidth;
    float* col = glow_colour_scratch.data() + size_t(r) * kRow;
    const uint32_t chunks = spread_chunks(marked_chunks(mark, n)) & chunks_below(n);
    glow_scratch_chunks[r] = chunks;
    for_chunk_runs(chunks, n, [&](int a, int b) {
        // Marks within x - 3 .. x + 3, counted as x moves: with none the
        // sums stay 0.
        int near = 0;
        for (int x = std::max(a - 4, 0); x <= std::min(a + 2, n - 1); ++x) near += mark[x];
        for (int x = a; x < b; ++x) {
            if (x + 3 < n) near += mark[x + 3];
            if (x - 4 >= 0) near -= mark[x - 4];
            if (near == 0) {
                cov[x] = 0.0f;
                col[size_t(x) * 3] = col[size_t(x) * 3 + 1] = col[size_t(x) * 3 + 2] = 0.0f;
                continue;
            }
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
    });
}

// Down: each value's sum in the order of j, four values at a time (the
// colour sums as one row of 3 x n values), on the chunks the rows within 3
// have.  G's other chunks hold zeros from the start (hd_glow_frame clears
// what it wrote); S's are not read.
void glow_down(uint32_t row) {
    const int r = int(row), n = glow.n, r0 = glow.r0, r1 = glow.r1;
    const float* w = glow.w;
    const int j0 = std::max(-3, r0 - r), j1 = std::min(3, r1 - r);
    float* g = glow_coverage.data() + size_t(r) * kHdLineWidth;
    float* s = glow_colour.data() + size_t(r) * kRow;
    uint32_t chunks = 0;
    for (int j = j0; j <= j1; ++j) chunks |= glow_scratch_chunks[r + j];
    glow_chunks[r] = chunks;
    const __m128 two = _mm_set1_ps(2.0f);
    for_chunk_runs(chunks, n, [&](int a, int b) {
        for (int c = a / kChunk; c * kChunk < b; ++c) {
            const int begin = c * kChunk, end = std::min((c + 1) * kChunk, b);
            // The rows whose chunk c holds something, in the order of j.
            const float* gin[7];
            const float* sin[7];
            float weight[7];
            int terms = 0;
            for (int j = j0; j <= j1; ++j) {
                if (!(glow_scratch_chunks[r + j] >> c & 1)) continue;
                gin[terms] = glow_coverage_scratch.data() + size_t(r + j) * kHdLineWidth + begin;
                sin[terms] = glow_colour_scratch.data() + size_t(r + j) * kRow + 3 * begin;
                weight[terms++] = w[j + 3];
            }
            if (end - begin == kChunk) {
                // A whole chunk: the sums of its 16 coverages and 48 colour
                // values in registers.
                __m128 gs[kChunk / 4], ss[3 * kChunk / 4];
                for (__m128& v : gs) v = _mm_setzero_ps();
                for (__m128& v : ss) v = _mm_setzero_ps();
                for (int t = 0; t < terms; ++t) {
                    const __m128 wt = _mm_set1_ps(weight[t]);
#pragma GCC unroll 4
                    for (int q = 0; q < kChunk / 4; ++q)
                        gs[q] = _mm_add_ps(gs[q], _mm_mul_ps(wt, _mm_loadu_ps(gin[t] + 4 * q)));
#pragma GCC unroll 12
                    for (int q = 0; q < 3 * kChunk / 4; ++q)
                        ss[q] = _mm_add_ps(ss[q], _mm_mul_ps(wt, _mm_loadu_ps(sin[t] + 4 * q)));
                }
                for (int q = 0; q < kChunk / 4; ++q) _mm_storeu_ps(g + begin + 4 * q, _mm_mul_ps(two, gs[q]));
                for (int q = 0; q < 3 * kChunk / 4; ++q)
                    _mm_storeu_ps(s + 3 * begin + 4 * q, _mm_mul_ps(two, ss[q]));
                continue;
            }
            for (int x = 0; x < end - begin; ++x) {
                float gsum = 0.0f;
                for (int t = 0; t < terms; ++t) gsum += weight[t] * gin[t][x];
                g[begin + x] = 2.0f * gsum;
            }
            for (int v = 0; v < 3 * (end - begin); ++v) {
                float ssum = 0.0f;
                for (int t = 0; t < terms; ++t) ssum += weight[t] * sin[t][v];
                s[3 * begin + v] = 2.0f * ssum;
            }
        }
    });
}

}  // namespace

namespace {

// The glow frame up to its passes over rows: which rows hold dither, the
// glow width and the weights; false when none does.
bool glow_begin(int lines) {
    lines = std::clamp(lines, 0, kHdLines);
    int first = -1, last = -1;
    for (int y = 0; y < lines; ++y) {
        if (!hd_line_has_dither[y]) continue;
        if (first < 0) first = y;
        last = y;
    }
    if (first < 0 || hd_lines.empty() || hd_dither_mark.empty()) return false;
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
    glow = {r0, r1, n, {w[0], w[1], w[2], w[3], w[4], w[5], w[6]}};
    return true;
}

// The glow's passes over rows: across (first) and down (second).
void glow_first_stage(Stage& stage) {
    stage.add(glow_across, glow.r0, glow.r1, rows_worth_pool(glow.r0, glow.r1, size_t(glow.n) * 4));
}

void glow_second_stage(Stage& stage) {
    stage.add(glow_down, glow.r0, glow.r1, rows_worth_pool(glow.r0, glow.r1, size_t(glow.n) * 4));
}

// The processed rows' dither marks, flags and coverage go back to zero.
void glow_end() {
    for (int r = glow.r0; r <= glow.r1; ++r) {
        std::memset(hd_dither_mark.data() + size_t(r) * kHdLineWidth, 0, kHdLineWidth);
        hd_line_has_dither[r] = 0;
        float* g = glow_coverage.data() + size_t(r) * kHdLineWidth;
        for_chunk_runs(glow_chunks[r], kHdLineWidth, [&](int a, int b) { std::fill(g + a, g + b, 0.0f); });
        glow_chunks[r] = 0;
    }
}

// Both effects' lines: line y's glow, then its light.
bool glow_on = false, light_on = false;

void glow_light_item(uint32_t y) {
    const int r = int(y);
    if (glow_on && r >= glow.r0 && r <= glow.r1) hd_glow_line(r);
    if (light_on && r >= light_frame.lit_first && r <= light_frame.lit_last) hd_light_line(r);
}

}  // namespace

void hd_glow_frame(int lines) {
    if (!glow_begin(lines)) return;
    Stage first, second, glowing;
    glow_first_stage(first);
    run_stage(first);
    glow_second_stage(second);
    run_stage(second);
    glowing.add(glow_item, glow.r0, glow.r1, true);
    run_stage(glowing);
    glow_end();
}

void hd_glow_and_light_frame(int lines) {
    // Neither effect reads what the other's frame steps write before the
    // lines: the glow's passes read the dither marks, the light's the
    // light sources and the line records.  A line's light reads the
    // picture after its glow, as when the glow's lines all ran first.
    glow_on = glow_begin(lines);
    light_on = light_begin(lines);
    if (!glow_on && !light_on) return;
    Stage first, second, lines_stage;
    if (glow_on) glow_first_stage(first);
    if (light_on) light_first_stage(first);
    run_stage(first);
    if (glow_on) glow_second_stage(second);
    if (light_on) light_second_stage(second);
    run_stage(second);
    const int from = std::min(glow_on ? glow.r0 : kHdLines, light_on ? light_frame.lit_first : kHdLines);
    const int to = std::max(glow_on ? glow.r1 : -1, light_on ? light_frame.lit_last : -1);
    lines_stage.add(glow_light_item, from, to, true);
    run_stage(lines_stage);
    if (glow_on) glow_end();
    glow_on = light_on = false;
}

namespace {

// One line's glow at HD scale S.  What depends only on the HD row i or
// column j inside a block is worked out once per line.
template <int S>
void glow_line(int y) {
    const int n = glow_width;
    const int stride = kHdLineWidth * S;
    uint32_t* const row = hd_targets[hd_current_slot].pixels.data() + size_t(y) * S * stride;
    const float* g = glow_coverage.data() + size_t(y) * kHdLineWidth;
    const float s = float(S);
    float ae[S], be[S], af[S], bf[S];  // |e|, 1 - |e|, |f|, 1 - |f|
    const float* gn[S];                  // the neighbour row of HD row i
    int side[S];                         // the neighbour column of HD column j, as an offset
    for (int k = 0; k < S; ++k) {
        const float e = (float(k) + 0.5f) / s - 0.5f;
        ae[k] = af[k] = std::fabs(e);
        be[k] = bf[k] = 1.0f - ae[k];
        gn[k] = glow_coverage.data() + size_t(std::clamp(e < 0.0f ? y - 1 : y + 1, 0, kHdLines - 1)) * kHdLineWidth;
        side[k] = e < 0.0f ? -1 : 1;
    }
    const uint32_t chunks = glow_chunks[y];  // G is zero outside them
    for (int x = 0; x < n; ++x) {
        if (!(chunks >> (x / kChunk) & 1)) {
            x += kChunk - 1 - x % kChunk;
            continue;
        }
        const float d = g[x];
        if (d < 0.01f) continue;
        const float m = d > 0.0001f ? 1.0f / d : 0.0f;
        const float* colour = glow_colour.data() + size_t(y) * kRow + size_t(x) * 3;
        const float mc[3] = {m * colour[0], m * colour[1], m * colour[2]};
        int xn[S];
        for (int j = 0; j < S; ++j) xn[j] = std::clamp(x + side[j], 0, n - 1);
        uint32_t* block = row + size_t(x) * S;
        if constexpr (S == 2 || S == 4) {
            // Four HD pixels at a time, the same operations in lanes: a row
            // of the block at scale 4, the whole block at scale 2.
            const __m128 k16 = _mm_set1_ps(1.6f), k06 = _mm_set1_ps(0.6f), one = _mm_set1_ps(1.0f);
            const __m128 dv = _mm_set1_ps(d);
            const __m128i bytes = _mm_set1_epi32(0xFF), opaque = _mm_set1_epi32(int(0xFF000000u));
            for (int q = 0; q < S * S / 4; ++q) {
                int li[4], lj[4];
                for (int l = 0; l < 4; ++l) {
                    li[l] = S == 4 ? q : l / 2;
                    lj[l] = S == 4 ? l : l % 2;
                }
                auto lanes = [&](auto value) { return _mm_setr_ps(value(0), value(1), value(2), value(3)); };
                const __m128 afv = lanes([&](int l) { return af[lj[l]]; });
                const __m128 bfv = lanes([&](int l) { return bf[lj[l]]; });
                const __m128 aev = lanes([&](int l) { return ae[li[l]]; });
                const __m128 bev = lanes([&](int l) { return be[li[l]]; });
                const __m128 gin = lanes([&](int l) { return gn[li[l]][xn[lj[l]]]; });
                const __m128 gix = lanes([&](int l) { return gn[li[l]][x]; });
                const __m128 gxn = lanes([&](int l) { return g[xn[lj[l]]]; });
                const __m128 cov = _mm_mul_ps(
                    _mm_min_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(_mm_add_ps(_mm_mul_ps(afv, gin), _mm_mul_ps(bfv, gix)), aev),
                                                     _mm_mul_ps(_mm_add_ps(_mm_mul_ps(afv, gxn), _mm_mul_ps(bfv, dv)), bev)),
                                          k16),
                               one),
                    k06);
                const __m128 keep = _mm_sub_ps(one, cov);
                uint32_t* first = block + size_t(S == 4 ? q : 0) * stride;
                const __m128i old =
                    S == 4 ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(first))
                           : _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(first + stride)));
                __m128i v = opaque;
                for (int c = 0; c < 3; ++c) {
                    const int shift = 16 - 8 * c;
                    const __m128 chf = _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(old, shift), bytes));
                    __m128i value = _mm_cvttps_epi32(
                        _mm_add_ps(_mm_mul_ps(_mm_set1_ps(mc[c]), cov), _mm_mul_ps(chf, keep)));
                    const __m128i above = _mm_cmpgt_epi32(value, bytes);
                    value = _mm_or_si128(_mm_andnot_si128(above, value), _mm_and_si128(above, bytes));
                    v = _mm_or_si128(v, _mm_slli_epi32(value, shift));
                }
                if (S == 4) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(first), v);
                } else {
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(first), v);
                    _mm_storel_epi64(reinterpret_cast<__m128i*>(first + stride), _mm_unpackhi_epi64(v, v));
                }
            }
            continue;
        }
        for (int i = 0; i < S; ++i, block += stride) {
            const float* gi = gn[i];
            for (int j = 0; j < S; ++j) {
                const float cov =
                    std::min(((af[j] * gi[xn[j]] + bf[j] * gi[x]) * ae[i] + (af[j] * g[xn[j]] + bf[j] * d) * be[i]) *
                                 1.6f,
                             1.0f) *
                    0.6f;
                const float keep = 1.0f - cov;
                const uint32_t old = block[j];
                uint32_t v = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    const int ch = int((old >> (16 - 8 * c)) & 0xFF);
                    v |= uint32_t(std::min(255, int(mc[c] * cov + float(ch) * keep))) << (16 - 8 * c);
                }
                block[j] = v;
            }
        }
    }
}

}  // namespace

void hd_glow_line(int y) {
    switch (hd_scale()) {
    case 2: glow_line<2>(y); break;
    case 3: glow_line<3>(y); break;
    case 4: glow_line<4>(y); break;
    default: break;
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
    std::memset(source_chunks, 0, sizeof source_chunks);
    std::memset(near_chunks, 0, sizeof near_chunks);
    std::memset(plane_chunks, 0, sizeof plane_chunks);
    near_planes.clear();
    recorded_width = 0;
    near_rows_first = 0;
    near_rows_last = -1;
    glow_coverage.clear();
    glow_coverage_scratch.clear();
    glow_colour.clear();
    glow_colour_scratch.clear();
    glow_width = 0;
    std::memset(glow_chunks, 0, sizeof glow_chunks);
    std::fill_n(hd_scene_colour, 3, 128.0f);
    std::fill_n(hd_tint, 3, 1.0f);
    std::fill_n(hd_ambient, 3, 0.0f);
}
