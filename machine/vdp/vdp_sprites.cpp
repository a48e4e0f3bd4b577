// The sprite pass of one line.
//
// The VDP walks its sprite list from entry 0 along the link bytes, taking
// Y, size and link from its internal copy of the table (sat_mirror) and the
// pattern word and X from VRAM.  Per line it shows at most 16 sprites (20 in
// 40-cell mode) and at most one line width of sprite dots; a sprite at X = 0
// masks the rest of the line once an earlier sprite of the line had another
// X, or the previous line ran out of dots.  Sprites that meet set the
// collision flag; the first one in list order stays on top.  With shadow and
// highlight on, pens 14 and 15 of palette 3 are operators: they only mark
// their positions, but take them like any other sprite pixel.  Occupancy of
// the 32 positions left and right of the line is carried to the next line.
#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "machine/vdp/vdp_render_internal.h"

VdpSpriteLine vdp_sprite_line;

namespace {

struct ChainEntry {
    int16_t top;      // first row covered
    int16_t bottom;   // one past the last row covered
    uint8_t entry;
    uint8_t size;
};

// The list in walk order: entry 0, then along the links until a link of 0,
// a link past the table (64 entries, 80 in 40-cell mode) or that many steps.
struct SpriteChain {
    int count = 0;
    ChainEntry entries[80];
};

// For a frame render: the chain positions that cover each picture row, in
// walk order.  Rows not covered by any sprite hold nothing, so a line costs
// only the sprites it shows.
struct RowLists {
    uint8_t count[480];
    uint8_t positions[480][80];
};

SpriteChain frame_chain;
RowLists frame_rows;
const VdpState* frame_chain_state = nullptr;

// The eight pens of a tile row as bytes 0-7 of a vector register, the
// screen's first pixel in byte 0 (bytes 8-15 are 0), from the row's four
// bytes as they lie in VRAM (the first pen in the top nibble of the first
// byte) read as a little-endian word.  Mirrored, the bytes come in the other
// order and each gives its low nibble first.
inline __m128i pen_vector(uint32_t row, bool hflip) {
    const __m128i low_nibbles = _mm_set1_epi8(15);
    if (hflip) {
        const __m128i v = _mm_cvtsi32_si128(static_cast<int>(__builtin_bswap32(row)));
        return _mm_unpacklo_epi8(_mm_and_si128(v, low_nibbles), _mm_and_si128(_mm_srli_epi16(v, 4), low_nibbles));
    }
    const __m128i v = _mm_cvtsi32_si128(static_cast<int>(row));
    return _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(v, 4), low_nibbles), _mm_and_si128(v, low_nibbles));
}

// A byte in bytes 0-7 of a vector register.
inline __m128i low_bytes(uint8_t v) { return _mm_cvtsi64_si128(static_cast<long long>(v * 0x0101010101010101ull)); }

inline __m128i load64(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void store64(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
// `old` with the bytes where `mask` is set taken from `value`.
inline __m128i blend(__m128i old, __m128i value, __m128i mask) {
    return _mm_or_si128(_mm_andnot_si128(mask, old), _mm_and_si128(mask, value));
}

void build_chain(const VdpState& s, SpriteChain& chain) {
    const int max_links = vdp_reg::wide(s) ? 80 : 64;
    const bool il = vdp_reg::interlace2(s);
    const int cell_rows = il ? 16 : 8;
    chain.count = 0;
    int entry = 0;
    for (int steps = 0;;) {
        const uint8_t* sat = s.sat_mirror + entry * 8;
        int y = (sat[0] << 8) | sat[1];
        int top = il ? (y & 0x3FF) - 256 : (y & 0x1FF) - 128;
        ChainEntry& e = chain.entries[chain.count++];
        e.top = static_cast<int16_t>(top);
        e.bottom = static_cast<int16_t>(top + ((sat[2] & 3) + 1) * cell_rows);
        e.entry = static_cast<uint8_t>(entry);
        e.size = sat[2];
        int link = sat[3];
        if (link == 0 || link >= max_links || ++steps >= max_links) break;
        entry = link;
    }
}

// Draws `draw_width` columns (from the left, whole cells) of one sprite on
// line y.
template <bool kTags>
void draw_sprite(VdpState& s, const ChainEntry& e, uint16_t pattern, int x, int y, int draw_width,
                 int width, int offset, bool shadow_highlight) {
    VdpSpriteLine& L = vdp_sprite_line;
    const bool il = vdp_reg::interlace2(s);
    const int cell_shift = il ? 4 : 3;
    const int tile_shift = il ? 6 : 5;
    const int hcells = (e.size & 3) + 1;
    const int wcells = ((e.size >> 2) & 3) + 1;
    const bool hflip = pattern & 0x0800, vflip = pattern & 0x1000;
    const int palette = (pattern >> 13) & 3;
    const uint8_t priority = static_cast<uint8_t>(pattern >> 15);
    int row = y - e.top;
    if (vflip) row = (e.bottom - e.top) - 1 - row;
    const int cell_row = row >> cell_shift;
    const int row_in_cell = row & ((1 << cell_shift) - 1);
    const int pos0 = offset + x - 128;
    const uint32_t tag_base = static_cast<uint32_t>(palette << 11) | (hflip ? 1u << 13 : 0) |
                              (vflip ? 1u << 14 : 0) | vdp_tag::kSprite |
                              static_cast<uint32_t>((row_in_cell & 7) << 18);
    const uint8_t colour_base = static_cast<uint8_t>(palette * 16);
    for (int cc = 0; cc < draw_width / 8; ++cc) {
        const int cell_pos = pos0 + cc * 8;
        // Only positions -32 .. width + 31 are tracked.
        if (cell_pos + 8 <= -32 || cell_pos >= width + 32) continue;
        const int tile_column = hflip ? wcells - 1 - cc : cc;
        const uint32_t tile = (pattern + cell_row + tile_column * hcells) & 0x7FF;
        // A tile row starts at a multiple of 4: its 4 bytes never wrap.
        const uint32_t a = ((tile << tile_shift) + row_in_cell * 4) & 0xFFFF;
        uint32_t row_bytes;
        std::memcpy(&row_bytes, s.vram + a, 4);
        if (row_bytes == 0) continue;
        if constexpr (!kTags) {
            // A whole cell inside the line: all 8 positions at once, a byte
            // of a vector register each.
            if (cell_pos >= 0 && cell_pos + 8 <= width) {
                const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi8(1);
                const __m128i pens = pen_vector(row_bytes, hflip);
                const __m128i transparent = _mm_cmpeq_epi8(pens, zero);
                uint8_t* occupancy = L.occupancy + cell_pos + 32;
                const __m128i taken = load64(occupancy);
                const __m128i free_positions = _mm_cmpeq_epi8(taken, zero);
                // Every byte is transparent or free unless an opaque pixel
                // meets a taken position.
                if (_mm_movemask_epi8(_mm_or_si128(transparent, free_positions)) != 0xFFFF)
                    s.sprite_collision = 1;
                __m128i draw = _mm_andnot_si128(transparent, free_positions);
                if (_mm_movemask_epi8(draw) == 0) continue;
                store64(occupancy, _mm_or_si128(taken, _mm_and_si128(draw, ones)));
                if (shadow_highlight && palette == 3) {
                    // Operators take their positions but only mark them.
                    const __m128i lit = _mm_and_si128(draw, _mm_cmpeq_epi8(pens, _mm_set1_epi8(14)));
                    const __m128i dark = _mm_and_si128(draw, _mm_cmpeq_epi8(pens, _mm_set1_epi8(15)));
                    const __m128i mark = low_bytes(priority ? kVdpOperatorHigh : kVdpOperatorLow);
                    store64(L.highlight + cell_pos, blend(load64(L.highlight + cell_pos), mark, lit));
                    store64(L.shadow + cell_pos, blend(load64(L.shadow + cell_pos), mark, dark));
                    draw = _mm_andnot_si128(_mm_or_si128(lit, dark), draw);
                }
                store64(L.present + cell_pos, _mm_or_si128(load64(L.present + cell_pos), _mm_and_si128(draw, ones)));
                store64(L.colour + cell_pos,
                        blend(load64(L.colour + cell_pos),
                              _mm_add_epi8(pens, low_bytes(colour_base)), draw));
                store64(L.priority + cell_pos,
                        blend(load64(L.priority + cell_pos), low_bytes(priority), draw));
                continue;
            }
        }
        const uint64_t pens = static_cast<uint64_t>(_mm_cvtsi128_si64(pen_vector(row_bytes, hflip)));
        for (int k = 0; k < 8; ++k) {
            const int pen = static_cast<int>((pens >> (8 * k)) & 15);
            if (pen == 0) continue;
            const int pos = cell_pos + k;
            if (pos < -32 || pos >= width + 32) continue;
            uint8_t& occupied = L.occupancy[pos + 32];
            if (occupied) {
                s.sprite_collision = 1;
                continue;
            }
            occupied = 1;
            if (pos < 0 || pos >= width) continue;
            if (shadow_highlight && palette == 3 && pen >= 14) {
                // An operator: not drawn, but it takes the position.
                (pen == 14 ? L.highlight : L.shadow)[pos] = priority ? kVdpOperatorHigh : kVdpOperatorLow;
                continue;
            }
            L.present[pos] = 1;
            L.colour[pos] = static_cast<uint8_t>(colour_base + pen);
            L.priority[pos] = priority;
            if constexpr (kTags) {
                const int column = hflip ? 7 - k : k;
                L.tag[pos] = tag_base | tile | static_cast<uint32_t>(column << 15);
            }
        }
    }
}

}  // namespace

void vdp_sprite_chain_begin_frame(const VdpState* s) {
    build_chain(*s, frame_chain);
    const int rows = vdp_picture_rows(*s);
    std::memset(frame_rows.count, 0, sizeof frame_rows.count);
    for (int k = 0; k < frame_chain.count; ++k) {
        const ChainEntry& e = frame_chain.entries[k];
        const int first = std::max<int>(e.top, 0), last = std::min<int>(e.bottom, rows);
        for (int r = first; r < last; ++r) frame_rows.positions[r][frame_rows.count[r]++] = static_cast<uint8_t>(k);
    }
    frame_chain_state = s;
}

void vdp_sprite_chain_end_frame() { frame_chain_state = nullptr; }

void vdp_render_sprites(VdpState* state, int y, int width, int offset, int fine_scroll) {
    VdpState& s = *state;
    VdpSpriteLine& L = vdp_sprite_line;
    const bool tags = vdp_settings.tag_line && !vdp_reg::interlace2(s);
    const bool unlimited = vdp_settings.unlimited_sprites != 0;
    std::memset(L.present, 0, width);
    // The operator marks are only written and read with shadow and
    // highlight on.  After such lines they are cleared whole, so the lines
    // without it need not clear them.
    static bool marks_written = true;
    if (vdp_reg::shadow_highlight(s)) {
        std::memset(L.shadow, 0, width);
        std::memset(L.highlight, 0, width);
        marks_written = true;
    } else if (marks_written) {
        std::memset(L.shadow, 0, sizeof L.shadow);
        std::memset(L.highlight, 0, sizeof L.highlight);
        marks_written = false;
    }
    if (tags) std::memset(L.tag, 0, sizeof(uint32_t) * width);
    std::memset(L.occupancy, 0, width + 64);
    if (fine_scroll > 0) {
        std::memset(s.sprite_carry + 16 + fine_scroll, 0, 16 - fine_scroll);
        std::memset(s.sprite_carry + 32, 0, fine_scroll);
    }
    std::memcpy(L.occupancy, s.sprite_carry, 32);
    std::memcpy(L.occupancy + width + 32, s.sprite_carry + 32, 32);
    bool mask_enable = s.dot_overflow_prev != 0;
    s.dot_overflow_prev = 0;

    // The chain positions that cover this line and the next, in walk order.
    static SpriteChain line_chain;
    uint8_t here[80], next_count = 0;
    int here_count = 0;
    const SpriteChain* chain;
    const int rows = vdp_picture_rows(s);
    if (frame_chain_state == &s && y >= 0 && y < rows) {
        chain = &frame_chain;
        here_count = frame_rows.count[y];
        std::memcpy(here, frame_rows.positions[y], here_count);
        next_count = y + 1 < rows ? frame_rows.count[y + 1] : 0;
    } else {
        build_chain(s, line_chain);
        chain = &line_chain;
        for (int k = 0; k < chain->count; ++k) {
            const ChainEntry& e = chain->entries[k];
            if (y >= e.top && y < e.bottom) here[here_count++] = static_cast<uint8_t>(k);
            next_count += (y + 1 >= e.top && y + 1 < e.bottom);
        }
    }

    const int limit = vdp_reg::wide(s) ? 20 : 16;
    const bool sh = vdp_reg::shadow_highlight(s);
    const uint16_t table = vdp_reg::sprite_table(s);
    int count = 0, dots = 0;
    bool masked = false;
    for (int h = 0; h < here_count; ++h) {
        const ChainEntry& e = chain->entries[here[h]];
        if (++count > limit && !unlimited) break;
        // The pattern word and X: 4 bytes at a multiple of 4, which never
        // straddle the end of VRAM.
        uint32_t words;
        std::memcpy(&words, s.vram + uint16_t(table + e.entry * 8 + 4), 4);
        words = __builtin_bswap32(words);
        const uint16_t pattern = static_cast<uint16_t>(words >> 16);
        const int x = static_cast<int>(words & 0x1FF);
        int sprite_width = ((e.size >> 2) & 3) * 8 + 8;
        if (x == 0 && mask_enable) masked = true;
        int draw_width = sprite_width;
        bool out_of_dots = false;
        if (!unlimited) {
            if (dots + sprite_width > width) {
                draw_width = (width - dots) & ~7;   // whole 8-pixel columns
                out_of_dots = true;
            } else {
                dots += sprite_width;
                out_of_dots = dots >= width;
            }
        }
        if (!masked) {
            if (tags) draw_sprite<true>(s, e, pattern, x, y, draw_width, width, offset, sh);
            else draw_sprite<false>(s, e, pattern, x, y, draw_width, width, offset, sh);
        }
        if (x != 0) mask_enable = true;
        if (out_of_dots) {
            s.dot_overflow_prev = 1;
            break;
        }
    }

    std::memcpy(s.sprite_carry, L.occupancy, 32);
    std::memcpy(s.sprite_carry + 32, L.occupancy + width + 32, 32);

    // The status flag for a next line that holds more sprites than it shows.
    if (!unlimited && y + 1 < rows && next_count > limit) s.sprite_overflow = 1;
}
