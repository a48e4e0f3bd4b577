// The line renderer and the frame render.
//
// A line is built in three layers over its buffer positions: plane B, plane A
// with the window cut into it, and the sprite pass's lines.  The planes are
// drawn a cell at a time (one name-table fetch and one 4-byte tile-row fetch
// per 8 pixels); the composition then picks, per position, the top pixel by
// the VDP's priority rules and applies shadow and highlight.  Which
// composition runs (shadow/highlight, HD tags, second layer) is chosen once
// when those modes change, not tested per pixel.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "machine/machine_block.h"
#include "machine/machine_hooks.h"
#include "machine/machine_settings.h"
#include "machine/vdp/framebuffer.h"
#include "machine/vdp/vdp_render_internal.h"

VdpRenderSettings vdp_settings;
VdpLineBuffers vdp_lines;

namespace {

// ---------------------------------------------------------------------------
// Palettes.
//
// A CRAM word holds 3 bits each of red (bits 1-3), green (5-7) and blue
// (9-11).  Each level maps to an 8-bit intensity by the table of its palette.

constexpr uint8_t kNormalLevels[8] = {0, 49, 87, 119, 146, 174, 206, 255};
constexpr uint8_t kShadowLevels[8] = {0, 27, 49, 71, 87, 103, 119, 130};
constexpr uint8_t kHighlightLevels[8] = {130, 146, 157, 174, 190, 206, 228, 255};

constexpr uint32_t colour_of(uint16_t c, const uint8_t* levels) {
    return 0xFF000000u | (uint32_t(levels[(c >> 1) & 7]) << 16) |
           (uint32_t(levels[(c >> 5) & 7]) << 8) | levels[(c >> 9) & 7];
}

constexpr void build_entry(VdpPalette& p, int index, uint16_t word) {
    p.entries[index] = colour_of(word, kNormalLevels);
    p.entries[index + 64] = colour_of(word, kShadowLevels);
    p.entries[index + 128] = colour_of(word, kHighlightLevels);
}

// The palettes of an all-zero CRAM, and the bar fill.
constexpr VdpPalette initial_palette() {
    VdpPalette p{};
    for (int i = 0; i < 64; ++i) build_entry(p, i, 0);
    p.entries[kVdpBarFillIndex] = 0xFF000000u;
    return p;
}

// ---------------------------------------------------------------------------
// Frame hooks.

// Without the program's hooks: no HD form of the picture, no bars painted.
uint32_t* no_frame_begin(int, const uint8_t*, const uint32_t*) { return nullptr; }
void no_layer_buffers(uint8_t*, uint32_t*) {}
void no_line(int, const uint32_t*, const uint32_t*, int, const uint32_t*) {}
void no_frame_end(int, int) {}
void no_bars(int, uint32_t*, int) {}
constexpr VdpFrameHooks kNoHooks = {no_frame_begin, no_layer_buffers, no_line, no_frame_end, no_bars};
VdpFrameHooks frame_hooks = kNoHooks;

// ---------------------------------------------------------------------------
// Line set-up.

// One name table as the line reads it.
struct PlaneFetch {
    uint32_t base;     // name table address
    uint32_t cells;    // cells per table row
    uint32_t hmask;    // pixel column mask (table width x 8 - 1)
};

struct LineSetup {
    int y;              // the output row
    int f;              // the line number that selects scroll entries and the window band
    int active;         // 320 or 256
    int margin;         // extra columns on each side
    int rendered;       // active + 2 x margin
    int left_fill;      // fill columns on the left
    int origin;         // buffer position of screen x = 0
    uint8_t backdrop;
    bool column_vscroll;
    int cell_shift;     // 3, or 4 in interlace mode 2 (16-row cells)
    int tile_shift;     // 5, or 6 (64-byte tiles)
    uint32_t vmask;     // vertical scroll mask
    uint32_t row_mask;  // plane height x cell rows - 1
    int hscroll_a, hscroll_b;
    int window_begin, window_end;   // screen x range of the window
    PlaneFetch plane_a, plane_b, window;
};

int table_cells(int bits) { return bits == 1 ? 64 : bits == 3 ? 128 : 32; }

uint16_t vram_word(const VdpState& s, uint32_t a) {
    return static_cast<uint16_t>((s.vram[a & 0xFFFF] << 8) | s.vram[(a + 1) & 0xFFFF]);
}

void setup_line(const VdpState& s, int y, LineSetup& L) {
    const bool il = vdp_reg::interlace2(s);
    L.y = y;
    L.f = il ? y / 2 : y;
    L.cell_shift = il ? 4 : 3;
    L.tile_shift = il ? 6 : 5;
    L.vmask = il ? 0x7FF : 0x3FF;
    L.column_vscroll = s.regs[11] & 0x04;
    L.backdrop = s.regs[7] & 63;

    const int width_cells = table_cells(s.regs[16] & 3);
    const int height_cells = table_cells((s.regs[16] >> 4) & 3);
    L.row_mask = static_cast<uint32_t>((height_cells << L.cell_shift) - 1);
    const uint32_t hmask = static_cast<uint32_t>(width_cells * 8 - 1);
    L.plane_a = {(uint32_t(s.regs[2] >> 3) * 0x2000) & 0xFFFF, uint32_t(width_cells), hmask};
    L.plane_b = {(uint32_t(s.regs[4]) * 0x2000) & 0xFFFF, uint32_t(width_cells), hmask};
    const bool wide = vdp_reg::wide(s);
    const uint32_t window_cells = wide ? 64 : 32;
    // The window's table lies on a $800 boundary, $1000 in 40-cell mode
    // (register 3 bits 1-5, bit 1 ignored when wide).
    const uint32_t window_reg = s.regs[3] & (wide ? 0x3C : 0x3E);
    L.window = {window_reg * 0x400, window_cells, window_cells * 8 - 1};

    // Horizontal scroll: one entry for the screen, per 8-line band, or per
    // line.  Mode 1 is the VDP's unused setting: it reads the entries of the
    // first eight lines over and over.
    int entry = 0;
    switch (s.regs[11] & 3) {
    case 0: entry = 0; break;
    case 1: entry = L.f & 7; break;
    case 2: entry = L.f & ~7; break;
    default: entry = L.f; break;
    }
    const uint32_t hs = uint32_t(s.regs[13]) * 0x400 + uint32_t(entry) * 4;
    L.hscroll_a = vram_word(s, hs) & 0x3FF;
    L.hscroll_b = vram_word(s, hs + 2) & 0x3FF;

    // The window: a vertical band of whole lines, or a horizontal split.
    const int vsplit = (s.regs[18] & 31) * 8;
    const bool in_vband = (s.regs[18] & 0x80) ? L.f >= vsplit : L.f < vsplit;
    const int hsplit = std::min((s.regs[17] & 31) * 16, L.active);
    if (in_vband) {
        L.window_begin = 0;
        L.window_end = L.active;
    } else if (s.regs[17] & 0x80) {
        L.window_begin = hsplit;
        L.window_end = L.active;
    } else {
        L.window_begin = 0;
        L.window_end = hsplit;
    }
}

// ---------------------------------------------------------------------------
// Plane drawing.
//
// A plane pixel is stored as priority << 6 | palette << 4 | pen.  A
// transparent pixel (pen 0) is 0, or $80 in a high-priority cell: its cell's
// priority still decides shadow and highlight, and as a signed byte every
// opaque pixel is above 0 and every transparent one is not.

// Each with 8 positions of slack for the last cell of a run.
uint8_t plane_a_line[512 + 8];
uint8_t plane_b_line[512 + 8];
uint32_t plane_a_tags[512 + 8];
uint32_t plane_b_tags[512 + 8];

// Stored plane pixels for one byte of tile data (two pens), by the name
// word's top five bits (priority, palette, vertical and horizontal flip;
// the vertical flip does not change a row, so its two halves are alike):
// the first screen pixel in the low byte.
struct PixelPairs {
    uint16_t pair[32][256];
};

constexpr PixelPairs make_pixel_pairs() {
    PixelPairs t{};
    for (int key = 0; key < 32; ++key)
        for (int byte = 0; byte < 256; ++byte) {
            const int flip = key & 1, attr = key >> 2;
            const int first = flip ? byte & 15 : byte >> 4;
            const int second = flip ? byte >> 4 : byte & 15;
            const int bits = ((attr >> 2) << 6) | ((attr & 3) << 4);
            const int clear = (attr >> 2) << 7;
            const int p0 = first ? bits | first : clear;
            const int p1 = second ? bits | second : clear;
            t.pair[key][byte] = static_cast<uint16_t>(p0 | (p1 << 8));
        }
    return t;
}

constexpr PixelPairs pixel_pairs = make_pixel_pairs();

// One tile row (4 bytes at `row`) as 8 stored plane pixels, screen pixel k
// in byte k of the result.  A flipped row is the same bytes in the other
// order through the flipped table, chosen without a branch.
inline uint64_t cell_row_pixels(const uint8_t* row, uint32_t name) {
    uint32_t bytes;
    std::memcpy(&bytes, row, 4);  // row[0] in the low byte
    bytes = (name & 0x0800) ? __builtin_bswap32(bytes) : bytes;
    const uint16_t* t = pixel_pairs.pair[(name >> 11) & 31];
    return uint64_t(t[bytes & 0xFF]) | (uint64_t(t[(bytes >> 8) & 0xFF]) << 16) |
           (uint64_t(t[(bytes >> 16) & 0xFF]) << 32) | (uint64_t(t[bytes >> 24]) << 48);
}

// The same 8 pixels in the low half of a vector register, for a whole cell:
// the four pairs go straight from the table into their lanes.
inline __m128i cell_row_vector(const uint8_t* row, uint32_t name) {
    uint32_t bytes;
    std::memcpy(&bytes, row, 4);
    bytes = (name & 0x0800) ? __builtin_bswap32(bytes) : bytes;
    const uint16_t* t = pixel_pairs.pair[(name >> 11) & 31];
    __m128i v = _mm_cvtsi32_si128(t[bytes & 0xFF]);
    v = _mm_insert_epi16(v, t[(bytes >> 8) & 0xFF], 1);
    v = _mm_insert_epi16(v, t[(bytes >> 16) & 0xFF], 2);
    return _mm_insert_epi16(v, t[bytes >> 24], 3);
}

// Draws `count` whole cells of a table row from cell `cell` on (back at the
// row's start where it wraps) to dst, 8 positions each.  `row_start` is the
// row's place in a tile, plain and vertically flipped; tiles are
// 1 << kTileShift bytes.
template <uint32_t kTileShift>
void whole_cells(const uint8_t* names, uint32_t cells, uint32_t cell, int count,
                 const uint8_t* const row_start[2], uint8_t* dst) {
    // A tile row's address wraps at 64 KB; the row offset is below one tile,
    // so the wrap only drops the tile number's bits above VRAM.
    constexpr uint32_t kTileMask = 0xFFFFu >> kTileShift;
    while (count > 0) {
        const int n = std::min(count, static_cast<int>(cells - cell));
        const uint8_t* p = names + 2 * cell;
        const uint8_t* const p_end = p + 2 * n;
        for (; p != p_end; p += 2, dst += 8) {
            uint16_t raw;
            std::memcpy(&raw, p, 2);
            const uint32_t name = __builtin_bswap16(raw);
            const uint8_t* tile_row = row_start[(name >> 12) & 1] + ((name & kTileMask) << kTileShift);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), cell_row_vector(tile_row, name));
        }
        count -= n;
        cell = 0;
    }
}

// Draws screen columns [x, x_end) of one plane row into out[x] (and tags).
// Every cell is stored whole: a run may write up to 7 positions past its end,
// which the next run (runs go left to right) or the buffer's slack absorbs.
template <bool kTags>
void plane_run(const VdpState& s, const LineSetup& L, const PlaneFetch& P, int x, int x_end,
               int hscroll, uint32_t row, uint8_t* out, uint32_t* tags, uint32_t source_low,
               uint32_t source_high) {
    if (x >= x_end) return;
    const uint32_t cell_rows = 1u << L.cell_shift;
    // Name tables start at multiples of $400 and a table row is at most 256
    // bytes, so a row never straddles the end of VRAM.
    const uint8_t* names = s.vram + ((P.base + (((row >> L.cell_shift) * P.cells) << 1)) & 0xFFFF);
    // A vertically flipped cell reads row cell_rows - 1 - r, which is r with
    // every row bit inverted.
    const uint32_t plain_row = (row & (cell_rows - 1)) * 4;
    const uint32_t flip_rows = (cell_rows - 1) * 4;
    const uint32_t tile_shift = L.tile_shift;
    // A tile row's address wraps at 64 KB; the row offset is below one tile,
    // so the wrap only drops the tile number's bits above VRAM.
    const uint32_t tile_mask = 0xFFFFu >> tile_shift;
    const uint32_t cells = P.cells;
    const uint32_t col = static_cast<uint32_t>(x - hscroll) & P.hmask;
    int c = static_cast<int>(col & 7);
    uint32_t cell = col >> 3;
    auto name_at = [&](uint32_t k) {
        uint16_t raw;
        std::memcpy(&raw, names + 2 * k, 2);
        return uint32_t(__builtin_bswap16(raw));
    };
    auto row_offset_of = [&](uint32_t name) { return plain_row ^ (flip_rows & (0u - ((name >> 12) & 1))); };
    auto pixels_of = [&](uint32_t name) {
        return cell_row_pixels(s.vram + ((name & tile_mask) << tile_shift) + row_offset_of(name), name);
    };
    if constexpr (!kTags) {
        // The first cell may begin inside, the others are whole; they are
        // read along the table row, back at its start where it wraps.
        uint64_t pixels = pixels_of(name_at(cell)) >> (8 * c);
        std::memcpy(out + x, &pixels, 8);
        x += 8 - c;
        if (x >= x_end) return;
        const int count = (x_end - x + 7) >> 3;
        cell = cell + 1 == cells ? 0 : cell + 1;
        const uint8_t* const row_start[2] = {s.vram + plain_row, s.vram + (plain_row ^ flip_rows)};
        if (tile_shift == 5) whole_cells<5>(names, cells, cell, count, row_start, out + x);
        else whole_cells<6>(names, cells, cell, count, row_start, out + x);
    } else {
        const uint32_t cell_mask = cells - 1;
        while (x < x_end) {
            const uint32_t name = name_at(cell);
            cell = (cell + 1) & cell_mask;
            const uint32_t row_offset = row_offset_of(name);
            const uint64_t pixels = pixels_of(name) >> (8 * c);
            std::memcpy(out + x, &pixels, 8);
            const bool hflip = name & 0x0800;
            const uint32_t r = row_offset / 4;
            const uint32_t tag = (name & 0x7FF) | (((name >> 13) & 3) << 11) | (hflip ? 1u << 13 : 0) |
                                 ((name & 0x1000) ? 1u << 14 : 0) | ((r & 7) << 18) |
                                 ((name & 0x8000) ? source_high : source_low);
            for (int k = c; k < 8; ++k) {
                const int column = hflip ? 7 - k : k;
                tags[x + k - c] = tag | (uint32_t(column) << 15);
            }
            x += 8 - c;
            c = 0;
        }
    }
}

// Draws a scrolled plane over screen columns [x, x_end): with 2-cell column
// scroll each 16-pixel column has its own vertical scroll, and the margins
// take the nearest edge column's.
template <bool kTags>
void draw_plane(const VdpState& s, const LineSetup& L, bool plane_a, int x, int x_end,
                uint8_t* out, uint32_t* tags) {
    const PlaneFetch& P = plane_a ? L.plane_a : L.plane_b;
    const int hscroll = plane_a ? L.hscroll_a : L.hscroll_b;
    const uint32_t low = plane_a ? vdp_tag::kPlaneALow : vdp_tag::kPlaneBLow;
    const uint32_t high = plane_a ? vdp_tag::kPlaneAHigh : vdp_tag::kPlaneBHigh;
    if (!L.column_vscroll) {
        const uint32_t vs = s.vsram[plane_a ? 0 : 1] & L.vmask;
        plane_run<kTags>(s, L, P, x, x_end, hscroll, (uint32_t(L.y) + vs) & L.row_mask, out, tags,
                         low, high);
        return;
    }
    while (x < x_end) {
        int column, end;
        if (x < 0) {
            column = 0;
            end = std::min(x_end, 0);
        } else if (x >= L.active) {
            column = (L.active - 1) / 16;
            end = x_end;
        } else {
            column = x / 16;
            end = std::min({x_end, (column + 1) * 16, L.active});
        }
        const uint16_t word = plane_a ? s.vsram[(column % 20) * 2] : s.vsram[(2 * column + 1) % 40];
        const uint32_t row = (uint32_t(L.y) + (word & L.vmask)) & L.row_mask;
        plane_run<kTags>(s, L, P, x, end, hscroll, row, out, tags, low, high);
        x = end;
    }
}

template <bool kTags>
void draw_planes(const VdpState& s, const LineSetup& L) {
    const int left = -L.margin, right = L.active + L.margin;
    uint8_t* a = plane_a_line + L.origin;
    uint8_t* b = plane_b_line + L.origin;
    uint32_t* ta = plane_a_tags + L.origin;
    uint32_t* tb = plane_b_tags + L.origin;
    draw_plane<kTags>(s, L, false, left, right, b, tb);
    // Plane A with the window cut in; the margins are always plane A.
    if (L.window_begin < L.window_end) {
        draw_plane<kTags>(s, L, true, left, L.window_begin, a, ta);
        const uint32_t row = uint32_t(L.y) & L.row_mask;
        plane_run<kTags>(s, L, L.window, L.window_begin, L.window_end, 0, row, a, ta,
                         vdp_tag::kPlaneALow, vdp_tag::kPlaneAHigh);
        draw_plane<kTags>(s, L, true, L.window_end, right, a, ta);
    } else {
        draw_plane<kTags>(s, L, true, left, right, a, ta);
    }
}

// ---------------------------------------------------------------------------
// Composition.
//
// Priority: a high sprite pixel; else a high plane A/window pixel; else, when
// plane B is transparent or low: a sprite pixel, plane A/window, plane B, the
// backdrop; else plane B.  Only opaque pixels take part.  Merging the two
// planes first (A over B unless B alone is high) gives the same choice with
// one compare against the sprite.
//
// Shadow and highlight: a position is normal where a high-priority cell of
// plane A/window or plane B lies (whether its pixel is opaque or not), under
// a high sprite pixel, and under a low sprite pixel of pen 14 in palettes
// 0-2; everywhere else it is shadowed.  An operator pixel (palette 3: pen 15
// shadow, pen 14 highlight) carries its sprite's priority: a low one does
// nothing where a high opaque plane pixel lies.  A shadow operator makes a
// normal position shadowed; a highlight operator lifts a normal position to
// highlight and a shadowed one to normal.

constexpr uint8_t kPixelPriority = 0x40;      // of an opaque pixel
constexpr uint8_t kCellPriority = 0xC0;       // of any pixel

inline bool opaque(uint8_t pixel) { return static_cast<int8_t>(pixel) > 0; }

// Whether an operator mark (0, kVdpOperatorLow or kVdpOperatorHigh) works
// at a position; `plane_high` when a high opaque plane pixel lies there.
inline bool operator_works(uint8_t mark, bool plane_high) { return mark > (plane_high ? 1 : 0); }

// Pen 14 of palettes 0-2: a sprite colour the VDP never shadows.
inline bool never_shadowed(uint8_t colour) { return (colour & 15) == 14 && colour < 48; }

template <bool kShadowHighlight, bool kTags, bool kLayer2>
void compose_line(const LineSetup& L, uint8_t* index_line) {
    const VdpSpriteLine& S = vdp_sprite_line;
    uint32_t* tag_line = vdp_settings.tag_line;
    uint8_t* layer2_index = vdp_settings.layer2_index;
    uint32_t* layer2_tag = vdp_settings.layer2_tag;
    const uint8_t backdrop = L.backdrop;
    const int end = L.left_fill + L.rendered;
    for (int i = L.left_fill; i < end; ++i) {
        const uint8_t a = plane_a_line[i], b = plane_b_line[i];
        const bool a_opaque = opaque(a), b_opaque = opaque(b);
        const bool a_high = a & kPixelPriority, b_high = b & kPixelPriority;
        const bool take_a = a_high || (a_opaque && !b_high);
        const bool plane_high = a_high || b_high;
        const uint8_t under = take_a ? (a & 63) : b_opaque ? (b & 63) : backdrop;
        const bool sprite = S.present[i];
        const bool sprite_high = sprite && S.priority[i];
        const bool take_sprite = sprite_high || (sprite && !plane_high);
        uint8_t index = take_sprite ? S.colour[i] : under;
        uint32_t tag = 0;
        if constexpr (kTags) {
            const uint32_t under_tag = take_a ? plane_a_tags[i] : b_opaque ? plane_b_tags[i] : 0;
            tag = take_sprite ? S.tag[i] : under_tag;
            if constexpr (kLayer2) {
                // What the top pixel hides: the same choice without its layer.
                if (take_sprite) {
                    layer2_index[i] = under;
                    layer2_tag[i] = under_tag;
                } else if (take_a) {
                    if (sprite && !b_high) {
                        layer2_index[i] = S.colour[i];
                        layer2_tag[i] = S.tag[i];
                    } else if (b_opaque) {
                        layer2_index[i] = b & 63;
                        layer2_tag[i] = plane_b_tags[i];
                    } else {
                        layer2_index[i] = backdrop;
                        layer2_tag[i] = 0;
                    }
                }
            }
        }
        if constexpr (kShadowHighlight) {
            const bool lit = operator_works(S.highlight[i], plane_high);
            const bool normal = (((a | b) & kCellPriority) || sprite_high ||
                                 (sprite && never_shadowed(S.colour[i]))) &&
                                !operator_works(S.shadow[i], plane_high);
            if (lit) {
                if (normal) {
                    index = static_cast<uint8_t>(index + 128);
                    tag = 0;
                }
            } else if (!normal) {
                index = static_cast<uint8_t>(index + 64);
                tag = 0;
            }
        }
        index_line[i] = index;
        if constexpr (kTags) tag_line[i] = tag;
    }
}

void to_colours(const uint8_t* __restrict index, const uint32_t* __restrict palette,
                uint32_t* __restrict argb, int width) {
    // Eight pixels a step, each index read as a byte: fewer instructions
    // than taking four indexes out of one word.
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        const uint32_t c0 = palette[index[x]], c1 = palette[index[x + 1]];
        const uint32_t c2 = palette[index[x + 2]], c3 = palette[index[x + 3]];
        const uint32_t c4 = palette[index[x + 4]], c5 = palette[index[x + 5]];
        const uint32_t c6 = palette[index[x + 6]], c7 = palette[index[x + 7]];
        argb[x] = c0;
        argb[x + 1] = c1;
        argb[x + 2] = c2;
        argb[x + 3] = c3;
        argb[x + 4] = c4;
        argb[x + 5] = c5;
        argb[x + 6] = c6;
        argb[x + 7] = c7;
    }
    for (; x < width; ++x) argb[x] = palette[index[x]];
}

inline void colours4(const uint8_t* __restrict index, const uint32_t* __restrict palette,
                     uint32_t* __restrict argb) {
    const uint32_t c0 = palette[index[0]], c1 = palette[index[1]];
    const uint32_t c2 = palette[index[2]], c3 = palette[index[3]];
    argb[0] = c0;
    argb[1] = c1;
    argb[2] = c2;
    argb[3] = c3;
}

// The same choice 16 positions at a time (GCC vector extensions; a
// comparison gives 0 or all ones per byte), for lines without HD tags.
using Bytes16 = uint8_t __attribute__((vector_size(16)));
using SignedBytes16 = int8_t __attribute__((vector_size(16)));

inline Bytes16 load16(const uint8_t* p) {
    Bytes16 v;
    std::memcpy(&v, p, 16);
    return v;
}

// With `argb`, each 16 positions also go to their colours while their
// indexes are still at hand, instead of in a pass of their own.
template <bool kShadowHighlight>
void compose_line_fast(const LineSetup& L, uint8_t* index_line, uint32_t* argb) {
    const uint32_t* const palette = vdp_palette.entries;
    const VdpSpriteLine& S = vdp_sprite_line;
    const Bytes16 zero = {};
    const Bytes16 priority_bit = zero + kPixelPriority;
    const Bytes16 index_bits = zero + 63, backdrop = zero + L.backdrop;
    const int end = L.left_fill + L.rendered;
    int i = L.left_fill;
    for (; i + 16 <= end; i += 16) {
        const Bytes16 a = load16(plane_a_line + i), b = load16(plane_b_line + i);
        const Bytes16 a_opaque = (Bytes16)((SignedBytes16)a > (SignedBytes16)zero);
        const Bytes16 a_high = (Bytes16)((a & priority_bit) != zero);
        const Bytes16 b_high = (Bytes16)((b & priority_bit) != zero);
        const Bytes16 take_a = a_high | (a_opaque & ~b_high);
        const Bytes16 bg = (take_a & a) | (~take_a & b);
        const Bytes16 plane_high = a_high | b_high;
        const Bytes16 bg_opaque = (Bytes16)((SignedBytes16)bg > (SignedBytes16)zero);
        const Bytes16 sprite = (Bytes16)(load16(S.present + i) != zero);
        const Bytes16 sprite_high = sprite & (Bytes16)(load16(S.priority + i) != zero);
        const Bytes16 take_sprite = sprite_high | (sprite & ~plane_high);
        const Bytes16 under = (bg_opaque & (bg & index_bits)) | (~bg_opaque & backdrop);
        const Bytes16 colour = load16(S.colour + i);
        Bytes16 index = (take_sprite & colour) | (~take_sprite & under);
        if constexpr (kShadowHighlight) {
            // Marks (0-2) compare as signed bytes, which SSE2 does in one
            // instruction.  Of the colours 0-63 exactly 14, 30 and 46 (pen
            // 14 of palettes 0-2) give a multiple of 16 below 64 when 2 is
            // added.
            const SignedBytes16 one_if_high = (SignedBytes16)(plane_high & (zero + 1));
            const Bytes16 lit = (Bytes16)((SignedBytes16)load16(S.highlight + i) > one_if_high);
            const Bytes16 darkened = (Bytes16)((SignedBytes16)load16(S.shadow + i) > one_if_high);
            const Bytes16 cell_high = (Bytes16)(((a | b) & (zero + kCellPriority)) != zero);
            const Bytes16 pen14 = sprite & (Bytes16)(((colour + 2) & (zero + 0x4F)) == zero);
            const Bytes16 normal = (cell_high | sprite_high | pen14) & ~darkened;
            index += (lit & normal & (zero + 128)) | (~lit & ~normal & (zero + 64));
        }
        std::memcpy(index_line + i, &index, 16);
        if (argb) {
            const uint8_t* in = index_line + i;
            uint32_t* to = argb + i;
            colours4(in, palette, to);
            colours4(in + 4, palette, to + 4);
            colours4(in + 8, palette, to + 8);
            colours4(in + 12, palette, to + 12);
        }
    }
    if (i < end) {
        LineSetup tail = L;
        tail.left_fill = i;
        tail.rendered = end - i;
        compose_line<kShadowHighlight, false, false>(tail, index_line);
        if (argb) to_colours(index_line + i, palette, argb + i, end - i);
    }
}

// A line body draws the planes and composes positions [left_fill,
// left_fill + rendered) of the line; with `argb` it also gives their colours.
using LineBody = void (*)(const VdpState& s, const LineSetup& L, uint8_t* index_line, uint32_t* argb);

template <bool kShadowHighlight, bool kTags, bool kLayer2>
void line_body(const VdpState& s, const LineSetup& L, uint8_t* index_line, uint32_t* argb) {
    draw_planes<kTags>(s, L);
    if constexpr (kTags) {
        compose_line<kShadowHighlight, kTags, kLayer2>(L, index_line);
        if (argb)
            to_colours(index_line + L.left_fill, vdp_palette.entries, argb + L.left_fill, L.rendered);
    } else {
        compose_line_fast<kShadowHighlight>(L, index_line, argb);
    }
}

// Indexed by mode key: bit 0 shadow/highlight, bit 1 tags, bit 2 second layer.
constexpr LineBody kLineBodies[8] = {
    line_body<false, false, false>, line_body<true, false, false>,
    line_body<false, true, false>,  line_body<true, true, false>,
    line_body<false, false, false>, line_body<true, false, false>,
    line_body<false, true, true>,   line_body<true, true, true>,
};

int current_mode_key = -1;
LineBody current_body = nullptr;

LineBody body_for(const VdpState& s) {
    const bool tags = vdp_settings.tag_line && !vdp_reg::interlace2(s);
    const bool layer2 = tags && vdp_settings.layer2_index && vdp_settings.layer2_tag;
    const int key = (vdp_reg::shadow_highlight(s) ? 1 : 0) | (tags ? 2 : 0) | (layer2 ? 4 : 0);
    if (key != current_mode_key) {
        current_mode_key = key;
        current_body = kLineBodies[key];
    }
    return current_body;
}

}  // namespace

constinit VdpPalette vdp_palette = initial_palette();

// ---------------------------------------------------------------------------
// Palettes and settings.

void machine_cram_changed(void*, int index, uint16_t word) {
    if (index < 0 || index > 63) return;
    build_entry(vdp_palette, index, word);
}

void machine_palette_rebuild() {
    for (int i = 0; i < 64; ++i) build_entry(vdp_palette, i, machine.vdp.cram[i]);
}

void vdp_set_side_margin(int columns) { vdp_settings.side_margin = columns; }
void vdp_set_min_width(int pixels) { vdp_settings.min_width = std::clamp(pixels, 0, 512); }
void vdp_set_bar_fill(int flag) { vdp_settings.bar_fill = flag; }
void vdp_set_unlimited_sprites(int flag) { vdp_settings.unlimited_sprites = flag; }
void vdp_set_line_hook(VdpLineHook hook, void* data) {
    vdp_settings.line_hook = hook;
    vdp_settings.line_hook_data = hook ? data : nullptr;
}
void vdp_set_tag_line(uint32_t* tags) { vdp_settings.tag_line = tags; }
void vdp_set_layer2_lines(uint8_t* index_line, uint32_t* tag_line) {
    vdp_settings.layer2_index = index_line;
    vdp_settings.layer2_tag = tag_line;
}
void vdp_set_frame_hooks(const VdpFrameHooks* hooks) {
    if (!hooks) hooks = machine_hooks.render_hooks;
    frame_hooks = hooks ? *hooks : kNoHooks;
}

int vdp_active_width(const VdpState* s) { return vdp_reg::wide(*s) ? 320 : 256; }
int vdp_interlace2(const VdpState* s) { return vdp_reg::interlace2(*s) ? 1 : 0; }

int vdp_line_count(const VdpState& s) {
    if (!vdp_reg::mode5(s)) return 192;
    return vdp_reg::tall(s) ? 240 : 224;
}

int vdp_picture_rows(const VdpState& s) {
    return vdp_line_count(s) * (vdp_reg::interlace2(s) ? 2 : 1);
}

int vdp_picture_width() {
    const int a = vdp_active_width(&machine.vdp);
    const int m = std::clamp(vdp_settings.side_margin, 0, (512 - a) / 2);
    return std::max(a + 2 * m, vdp_settings.min_width);
}

int vdp_picture_height() {
    const VdpState& s = machine.vdp;
    const int lines = vdp_reg::tall(s) ? 240 : 224;
    return vdp_reg::interlace2(s) ? lines * 2 : lines;
}

// ---------------------------------------------------------------------------
// Lines and frames.

namespace {

// One line of indexes into `index_line` and, with `argb`, of colours into
// `argb`; returns the line width.
int render_line(VdpState& s, int y, uint8_t* index_line, uint32_t* argb) {
    LineSetup L;
    L.active = vdp_active_width(&s);
    L.margin = std::clamp(vdp_settings.side_margin, 0, (512 - L.active) / 2);
    L.rendered = L.active + 2 * L.margin;
    const int width = std::max(L.rendered, vdp_settings.min_width);
    L.left_fill = (width - L.rendered) / 2;
    L.origin = L.left_fill + L.margin;
    const uint8_t backdrop = s.regs[7] & 63;
    const uint8_t fill = vdp_settings.bar_fill ? kVdpBarFillIndex : backdrop;
    std::memset(index_line, fill, L.left_fill);
    std::memset(index_line + L.left_fill + L.rendered, fill, width - L.left_fill - L.rendered);
    if (argb) {
        const uint32_t fill_colour = vdp_palette.entries[fill];
        std::fill_n(argb, L.left_fill, fill_colour);
        std::fill_n(argb + L.left_fill + L.rendered, width - L.left_fill - L.rendered, fill_colour);
    }
    uint32_t* tag_line = vdp_settings.tag_line;

    if (!vdp_reg::display_on(s)) {
        if (tag_line) std::memset(tag_line, 0, sizeof(uint32_t) * width);
        std::memset(index_line + L.left_fill, backdrop, L.rendered);
        if (argb) std::fill_n(argb + L.left_fill, L.rendered, vdp_palette.entries[backdrop]);
        return width;
    }

    setup_line(s, y, L);
    vdp_render_sprites(&s, y, width, L.origin, L.hscroll_b & 15);
    if (vdp_settings.line_hook) {
        VdpSpriteLine& S = vdp_sprite_line;
        VdpLineInfo info{y, width, L.origin, S.colour, S.present, S.priority};
        vdp_settings.line_hook(vdp_settings.line_hook_data, &s, &info, S.colour);
    }
    if (tag_line) std::memset(tag_line, 0, sizeof(uint32_t) * width);
    body_for(s)(s, L, index_line, argb);
    return width;
}

}  // namespace

int vdp_render_line(VdpState* state, int y, uint8_t* index_line) {
    return render_line(*state, y, index_line, nullptr);
}

void machine_render_frame() {
    VdpState& s = machine.vdp;
    const int lines = vdp_line_count(s);
    uint32_t* tags = nullptr;
    if (vdp_reg::interlace2(s)) {
        // No HD form of an interlaced picture.
        vdp_set_tag_line(nullptr);
        vdp_set_layer2_lines(nullptr, nullptr);
    } else {
        tags = frame_hooks.frame_begin(lines, s.vram, vdp_palette.entries);
        vdp_set_tag_line(tags);
        if (tags) {
            vdp_set_layer2_lines(vdp_lines.layer2_index, vdp_lines.layer2_tag);
            frame_hooks.set_layer_buffers(vdp_lines.layer2_index, vdp_lines.layer2_tag);
        }
    }

    vdp_sprite_chain_begin_frame(&s);
    const bool widescreen = machine_settings.widescreen != 0;
    const uint32_t* palette = vdp_palette.entries;
    uint32_t* argb = vdp_lines.argb;
    int width = 0;
    for (int i = 0; i < lines; ++i) {
        const bool interlaced = vdp_reg::interlace2(s);
        for (int k = 0; k < (interlaced ? 2 : 1); ++k) {
            const int row = interlaced ? 2 * i + k : i;
            if (!widescreen && !tags) {
                // Nothing paints over the line or looks at it: its colours go
                // straight to the target's row (a line is at most 512 wide),
                // as framebuffer_put_line would put them.
                width = render_line(s, row, vdp_lines.index,
                                    row < Framebuffer::kHeight ? render_target->row(row) : nullptr);
                continue;
            }
            width = render_line(s, row, vdp_lines.index, argb);
            if (widescreen) {
                if (tags) std::memcpy(vdp_lines.compare, argb, sizeof(uint32_t) * width);
                frame_hooks.paint_bars(row, argb, width);
                if (tags) {
                    for (int x = 0; x < width; ++x)
                        if (argb[x] != vdp_lines.compare[x]) tags[x] = 0;
                }
            }
            framebuffer_put_line(row, argb, width);
            if (tags) frame_hooks.line(row, argb, tags, width, palette);
        }
    }
    vdp_sprite_chain_end_frame();

    if (tags) {
        vdp_set_tag_line(nullptr);
        vdp_set_layer2_lines(nullptr, nullptr);
        frame_hooks.frame_end(width, lines);
    }
}

void machine_render_picture() {
    if (machine_hooks.extra_players_before_render) machine_hooks.extra_players_before_render();
    machine_render_frame();
    if (machine_hooks.extra_players_after_render) machine_hooks.extra_players_after_render();
}
