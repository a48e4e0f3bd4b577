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

constexpr uint64_t kOnes = 0x0101010101010101ull;

inline uint64_t load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline void store8(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// The eight pens of a tile row as bytes, pen k in byte k, from its four
// bytes as they lie in VRAM (the first pen in the top nibble of the first
// byte), read as a little-endian word.
inline uint64_t pens_of(uint32_t row) {
    uint64_t x = row;
    x = (x | (x << 16)) & 0x0000FFFF0000FFFFull;
    x = (x | (x << 8)) & 0x00FF00FF00FF00FFull;   // byte k of the row in bits 16k..16k+7
    return ((x >> 4) & 0x000F000F000F000Full) | ((x & 0x000F000F000F000Full) << 8);
}

// 0xFF in every byte that is not 0 (bytes are at most 15).
inline uint64_t byte_mask(uint64_t pens) {
    return (((pens + 0x7F7F7F7F7F7F7F7Full) & 0x8080808080808080ull) >> 7) * 0xFF;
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
        uint64_t pens = pens_of(row_bytes);
        if (hflip) pens = __builtin_bswap64(pens);
        if constexpr (!kTags) {
            // A whole cell inside the line: all 8 positions at once.
            if (cell_pos >= 0 && cell_pos + 8 <= width) {
                const uint64_t opaque = byte_mask(pens);
                uint8_t* occupancy = L.occupancy + cell_pos + 32;
                const uint64_t taken = load8(occupancy);
                const uint64_t taken_mask = taken * 0xFF;
                if (opaque & taken_mask) s.sprite_collision = 1;
                uint64_t draw = opaque & ~taken_mask;
                if (draw == 0) continue;
                store8(occupancy, taken | (draw & kOnes));
                if (shadow_highlight && palette == 3) {
                    // Operators take their positions but only mark them.
                    const uint64_t lit = draw & ~byte_mask(pens ^ (kOnes * 14));
                    const uint64_t dark = draw & ~byte_mask(pens ^ (kOnes * 15));
                    const uint64_t mark = kOnes * (priority ? kVdpOperatorHigh : kVdpOperatorLow);
                    store8(L.highlight + cell_pos, (load8(L.highlight + cell_pos) & ~lit) | (mark & lit));
                    store8(L.shadow + cell_pos, (load8(L.shadow + cell_pos) & ~dark) | (mark & dark));
                    draw &= ~(lit | dark);
                }
                const uint64_t ones = draw & kOnes;
                store8(L.present + cell_pos, load8(L.present + cell_pos) | ones);
                store8(L.colour + cell_pos, (load8(L.colour + cell_pos) & ~draw) |
                                                ((pens + kOnes * colour_base) & draw));
                store8(L.priority + cell_pos,
                       (load8(L.priority + cell_pos) & ~draw) | (kOnes * priority & draw));
                continue;
            }
        }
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
    std::memset(L.shadow, 0, width);
    std::memset(L.highlight, 0, width);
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
        uint16_t a = static_cast<uint16_t>(table + e.entry * 8 + 4);
        uint16_t pattern = static_cast<uint16_t>((s.vram[a] << 8) | s.vram[(a + 1) & 0xFFFF]);
        int x = ((s.vram[(a + 2) & 0xFFFF] << 8) | s.vram[(a + 3) & 0xFFFF]) & 0x1FF;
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
