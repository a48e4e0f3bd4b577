// The extra players in the picture.
//
// Players 3 and 4 run player 2's code, so their art is uploaded to player
// 2's VRAM tiles and their sprites name player 2's tile numbers.  While an
// extra player's context is in, every VDP write into the players' tile
// range (and the HUD panel tiles) goes to that player's own pattern memory
// instead; the renderer's per-line hook then draws the extra players' own
// sprite lists with tiles from their memories, and the main list's entries
// beyond the hardware's 80.  Around each render the picture step cuts the
// hardware list after entry 79 and puts players 1 and 2's portraits in
// their HUD panels, and afterwards puts every byte back.
#include <algorithm>
#include <cstring>

#include "extensions/players34_video.h"
#include "extensions/widescreen.h"
#include "game/engine/sprite_data.h"
#include "machine/bus.h"
#include "machine/machine_block.h"
#include "machine/vdp/vdp_render.h"
#include "platform/present.h"
#include "runner/options/options.h"
#include "runner/state/state_registry.h"
#include "runtime/arena.h"
#include "runtime/big_endian.h"
#include "runtime/zarn2_globals.h"

namespace {

P34Video initial_video() {
    P34Video v{};
    std::fill(std::begin(v.hud_character), std::end(v.hud_character), -1);
    return v;
}

// Work RAM as the console sees it, whatever form the accessors keep it in.
uint16_t ram_word(const GameGlobal& g) { return zn::peek_game16(g.address); }

// Eight pixels as bytes: a row of a tile is 4 bytes of two pixels each,
// the left one in the high nibble; pens_of puts the pen of the row's pixel
// k in byte k (pixel 7 - k when mirrored); byte_mask gives 0xFF for every
// byte that is not 0.
constexpr uint64_t kOnes = 0x0101010101010101ull;
uint64_t load_bytes(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
void store_bytes(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }
// A byte's two pens as two bytes in drawing order, as read and mirrored.
struct PenPairs {
    uint16_t straight[256], mirrored[256];
};
constexpr PenPairs make_pen_pairs() {
    PenPairs t{};
    for (int b = 0; b < 256; ++b) {
        t.straight[b] = static_cast<uint16_t>((b >> 4) | (b & 15) << 8);
        t.mirrored[b] = static_cast<uint16_t>((b & 15) | (b >> 4) << 8);
    }
    return t;
}
constexpr PenPairs kPenPairs = make_pen_pairs();
uint64_t pens_of(const uint8_t* row, bool mirrored) {
    if (mirrored) {
        const uint16_t* t = kPenPairs.mirrored;
        return uint64_t{t[row[3]]} | uint64_t{t[row[2]]} << 16 | uint64_t{t[row[1]]} << 32 | uint64_t{t[row[0]]} << 48;
    }
    const uint16_t* t = kPenPairs.straight;
    return uint64_t{t[row[0]]} | uint64_t{t[row[1]]} << 16 | uint64_t{t[row[2]]} << 32 | uint64_t{t[row[3]]} << 48;
}
uint64_t byte_mask(uint64_t pens) {
    return (((pens + 0x7F7F7F7F7F7F7F7Full) & 0x8080808080808080ull) >> 7) * 0xFF;
}

bool is_hud_tile(uint16_t tile) { return tile >= kTileHudFirst && tile <= kTileHudLast; }

const uint8_t* wide_entry(int index) { return zn::players34_ram + (kP34WideList & 0xFFFF) + 8 * index; }

const uint8_t* player_list(int player) {
    return zn::players34_ram + ((kP34ListBase + kP34ListStride * static_cast<uint32_t>(player)) & 0xFFFF);
}

// Where the VDP's own copy of the sprite table holds the byte at a VRAM
// address, or -1 outside the copy.
int mirror_offset(const VdpState& s, uint32_t address) {
    const uint32_t mask = vdp_reg::wide(s) ? 0xFC00 : 0xFE00;
    if ((address & mask) != (vdp_reg::sprite_table(s) & mask)) return -1;
    return static_cast<int>(address & ~mask & 0xFFFF);
}

// Players 1 and 2's panels: which VRAM area shows their portrait.
constexpr uint32_t kPortraitArea[2] = {kVramPortraitP1, kVramPortraitP2};

}  // namespace

P34Video p34v = initial_video();

void p34_video_reset() { p34v = initial_video(); }

void p34_register_state() {
    state_add_extra(&p34_stats, sizeof p34_stats);
    state_add_range("platform", &p34v.video_player, sizeof p34v.video_player);
}

void p34_video_init() {
    if (opt_players > 2) vdp_set_line_hook(p34_line_callback, nullptr);
    state_add_range("p34video", p34v.patterns, sizeof p34v.patterns);
    state_add_range("p34video", p34v.hud_tiles, sizeof p34v.hud_tiles);
    state_add_range("p34video", p34v.portrait_cache, sizeof p34v.portrait_cache);
    state_add_range("p34video", p34v.hud_character, sizeof p34v.hud_character);
}

// --- The players' tile range ------------------------------------------------------------------

void p34_set_video_player(int n) {
    p34v.video_player = n;
    present_select_marks(n);
}

uint32_t p34_pattern_start() { return uint32_t{ram_word(g_P2VramTile)} * 32; }

uint32_t p34_pattern_end() {
    return p34_pattern_start() + std::min<uint32_t>(ram_word(g_PlayerTiles), 128) * 32;
}

uint8_t* p34_pattern_ptr(int player, uint32_t address) {
    if (player != 3 && player != 4) return nullptr;
    const uint32_t start = p34_pattern_start();
    if (address >= start && address < p34_pattern_end()) return p34v.patterns[player - 3] + (address - start);
    if (address >= kVramHudTiles && address < kVramHudTilesEnd)
        return p34v.hud_tiles[player - 3] + (address - kVramHudTiles);
    return nullptr;
}

bool p34_vram_write(uint16_t address, uint16_t word) {
    if (p34v.video_player == 0) return false;
    uint8_t* p = p34_pattern_ptr(p34v.video_player, address & 0xFFFEu);
    if (!p) return false;
    // As the VDP stores it: at an odd address the two bytes change places.
    const uint8_t high = static_cast<uint8_t>(word >> 8), low = static_cast<uint8_t>(word);
    p[0] = (address & 1) ? low : high;
    p[1] = (address & 1) ? high : low;
    return true;
}

int P34_DmaToPatterns(uint32_t source, uint16_t destination, uint16_t length) {
    const int player = p34v.video_player;
    if (player == 0 || length == 0) return 0;
    for (uint32_t i = 0; i < length; ++i)
        if (!p34_pattern_ptr(player, (destination + i) & 0xFFFF)) return 0;
    for (uint32_t i = 0; i < length; i += 2) {
        const uint16_t word = bus_dma_read_word(source + i);
        *p34_pattern_ptr(player, (destination + i) & 0xFFFF) = static_cast<uint8_t>(word >> 8);
        if (i + 1 < length) *p34_pattern_ptr(player, (destination + i + 1) & 0xFFFF) = static_cast<uint8_t>(word);
    }
    return 1;
}

// --- The picture step -------------------------------------------------------------------------

bool p34_hud_active() {
    return opt_players > 2 && zn::peek8(g_InLevelLoop.offset()) != 0 && zn::peek_game16(kP34StateSelecting) == 0;
}

void p34_before_render() {
    if (opt_players <= 2) return;
    p34_line_hook_new_picture();
    vdp_set_unlimited_sprites(1);
    VdpState& s = machine.vdp;
    const uint32_t table = vdp_reg::sprite_table(s);
    bool panel_shown[2] = {false, false};
    p34v.cut_count = 0;
    for (uint32_t k = 0; k < 80; ++k) {
        const uint32_t at = (table + 8 * k) & 0xFFFF;
        const uint8_t* e = s.vram + at;
        // The hardware shows entries 0-79; the hook draws the rest.
        const uint32_t link_at = at + 3;
        if ((e[3] & 0x7F) > 79 && p34v.cut_count < 80) {
            const int i = p34v.cut_count++;
            p34v.cut_address[i] = static_cast<uint16_t>(link_at);
            p34v.cut_link[i] = e[3];
            const int copy = mirror_offset(s, link_at);
            p34v.cut_mirror_offset[i] = static_cast<int16_t>(copy);
            p34v.cut_mirror_link[i] = copy < 0 ? 0 : s.sat_mirror[copy];
            s.vram[link_at] = 0;
            if (copy >= 0) s.sat_mirror[copy] = 0;
        }
        // Players 1 and 2's portrait sprites: a 4 x 4 sprite on the HUD's row.
        if (zn::be16(e) == kHudPortraitY && (e[2] & 0x0F) == 0x0F) {
            const uint16_t tile = zn::be16(e + 4) & 0x7FF;
            if (tile == kTilePanelP1) panel_shown[0] = true;
            if (tile == kTilePanelP2) panel_shown[1] = true;
        }
    }
    for (int p = 0; p < 2; ++p) {
        const int c = p34v.hud_character[p];
        if (!panel_shown[p] || c < 0 || c > 6) continue;
        uint8_t* area = s.vram + kPortraitArea[p];
        std::memcpy(p34v.portrait_saved[p], area, kP34PortraitBytes);
        p34_build_portrait(c, area);
        p34v.portrait_in_use[p] = true;
    }
}

void p34_after_render() {
    VdpState& s = machine.vdp;
    for (int i = 0; i < p34v.cut_count; ++i) {
        s.vram[p34v.cut_address[i]] = p34v.cut_link[i];
        if (p34v.cut_mirror_offset[i] >= 0) s.sat_mirror[p34v.cut_mirror_offset[i]] = p34v.cut_mirror_link[i];
    }
    p34v.cut_count = 0;
    for (int p = 0; p < 2; ++p) {
        if (!p34v.portrait_in_use[p]) continue;
        std::memcpy(s.vram + kPortraitArea[p], p34v.portrait_saved[p], kP34PortraitBytes);
        p34v.portrait_in_use[p] = false;
    }
}

// --- The per-line hook ----------------------------------------------------------------------

int p34_extra_hud_sprites(uint8_t (*out)[8], int max) {
    if (!p34_hud_active()) return 0;
    int found = 0;
    for (int player = 3; player <= 4 && player <= opt_players; ++player) {
        uint8_t chain[80];
        const int count = p34_sprite_chain(player, chain);
        const uint8_t* list = player_list(player);
        for (int k = 0; k < count && found < max; ++k) {
            const uint8_t* e = list + 8 * chain[k];
            if (is_hud_tile(zn::be16(e + 4) & 0x7FF)) std::memcpy(out[found++], e, 8);
        }
    }
    return found;
}

int p34_sprite_chain(int player, uint8_t out[80]) {
    const uint32_t context = kP34Context3 + kP34ContextBytes * static_cast<uint32_t>(player - 3);
    if (zn::peek_game16(context + kP34CtxSprLast) == kP34EmptyList) return 0;
    const uint8_t* list = player_list(player);
    int count = 0, index = 0;
    while (count < 80) {
        out[count++] = static_cast<uint8_t>(index);
        index = list[8 * index + 3] & 0x7F;
        if (index == 0 || index >= 80) break;
    }
    return count;
}

namespace {

// One sprite entry as the hook draws it, decoded once: where it lies, how it
// is drawn and, for every cell, where its tile's bytes are.  Every memory
// range a tile can come from (the players' tile range, the HUD panel tiles,
// VRAM's 64 KB) begins and ends on a whole tile, so one pointer per tile
// finds all eight of its rows; the bytes themselves are read when drawn.
struct DecodedSprite {
    int16_t top, x;  // picture position; x before the 16:9 shift
    uint8_t rows, width, height;
    bool hud, vflip, hflip;
    uint8_t palette, priority;
    const uint8_t* tiles[16];  // [cell * 4 + tile row], cells left to right as drawn
};
static_assert(kVramHudTiles % 32 == 0 && kVramHudTilesEnd % 32 == 0, "HUD tiles begin and end on a tile");

DecodedSprite decode_sprite(const uint8_t* entry, int player, const uint8_t* vram, uint32_t start, uint32_t end) {
    DecodedSprite d{};
    d.top = static_cast<int16_t>((zn::be16(entry) & 0x1FF) - 128);
    d.x = static_cast<int16_t>((zn::be16(entry + 6) & 0x1FF) - 128);
    d.width = static_cast<uint8_t>(((entry[2] >> 2) & 3) + 1);
    d.height = static_cast<uint8_t>((entry[2] & 3) + 1);
    d.rows = static_cast<uint8_t>(d.height * 8);
    const uint16_t attribute = zn::be16(entry + 4);
    const uint32_t tile = attribute & 0x7FF;
    const bool own = player == 3 || player == 4;
    // The HUD stays put over everything; the rest gives way to what is
    // drawn already and moves with the 16:9 view's shift.
    d.hud = own && is_hud_tile(static_cast<uint16_t>(tile));
    d.vflip = attribute & 0x1000;
    d.hflip = attribute & 0x0800;
    d.palette = static_cast<uint8_t>(((attribute >> 13) & 3) * 16);
    d.priority = static_cast<uint8_t>(attribute >> 15);
    const uint8_t* pattern = own ? p34v.patterns[player - 3] : nullptr;
    const uint8_t* hud_tiles = own ? p34v.hud_tiles[player - 3] : nullptr;
    for (int cell = 0; cell < d.width; ++cell) {
        // Sprite tiles run down each column of cells first.
        const int column = d.hflip ? d.width - 1 - cell : cell;
        for (int tile_row = 0; tile_row < d.height; ++tile_row) {
            const uint32_t a = (tile + static_cast<uint32_t>(column * d.height + tile_row)) * 32 & 0xFFFF;
            const uint8_t* bytes;
            if (pattern && a >= start && a < end) bytes = pattern + (a - start);
            else if (hud_tiles && a >= kVramHudTiles && a < kVramHudTilesEnd) bytes = hud_tiles + (a - kVramHudTiles);
            else bytes = vram + a;
            d.tiles[cell * 4 + tile_row] = bytes;
        }
    }
    return d;
}

// Row `row` (0 at the sprite's top) of a decoded sprite into the line's
// sprite buffers, `shift` being the 16:9 view's.
inline __attribute__((always_inline)) void draw_decoded_line(const DecodedSprite& d, int row, int shift,
                                                         const VdpLineInfo* line) {
    if (d.vflip) row = d.rows - 1 - row;
    const int left = line->active_offset + (d.hud ? d.x : d.x - shift);
    const int tile_row = row >> 3, byte = (row & 7) * 4;
    const bool hud = d.hud, hflip = d.hflip;
    for (int cell = 0; cell < d.width; ++cell) {
        const int cell_pos = left + cell * 8;
        if (cell_pos + 8 <= 0 || cell_pos >= line->width) continue;
        const uint8_t* bytes = d.tiles[cell * 4 + tile_row] + byte;
        const uint32_t bits = zn::be32(bytes);
        if (bits == 0) continue;
        if (cell_pos >= 0 && cell_pos + 8 <= line->width) {
            // The whole cell inside the line: its eight pixels at once.
            const uint64_t pens = pens_of(bytes, hflip);
            const uint64_t opaque = byte_mask(pens);
            const uint64_t taken = hud ? 0 : load_bytes(line->sprite_present + cell_pos) * 0xFF;
            const uint64_t draw = opaque & ~taken;
            if (draw == 0) continue;
            uint8_t* colour = line->sprite_colour + cell_pos;
            uint8_t* present = line->sprite_present + cell_pos;
            uint8_t* priorities = line->sprite_priority + cell_pos;
            store_bytes(colour, (load_bytes(colour) & ~draw) | ((pens + kOnes * d.palette) & draw));
            store_bytes(present, (load_bytes(present) & ~draw) | (kOnes & draw));
            store_bytes(priorities, (load_bytes(priorities) & ~draw) | (kOnes * d.priority & draw));
            continue;
        }
        for (int k = 0; k < 8; ++k) {
            const int pos = cell_pos + k;
            if (pos < 0 || pos >= line->width) continue;
            if (line->sprite_present[pos] && !hud) continue;
            // The left pixel of a byte is its high nibble.
            const int col = hflip ? 7 - k : k;
            const uint8_t pen = static_cast<uint8_t>((bits >> (28 - 4 * col)) & 15);
            if (pen == 0) continue;
            line->sprite_colour[pos] = static_cast<uint8_t>(d.palette + pen);
            line->sprite_present[pos] = 1;
            line->sprite_priority[pos] = d.priority;
        }
    }
}

}  // namespace

void p34_draw_sprite_line(const uint8_t* entry, int player, const uint8_t* vram, const VdpLineInfo* line,
                          uint32_t start, uint32_t end) {
    const DecodedSprite d = decode_sprite(entry, player, vram, start, end);
    const int row = line->line - d.top;
    if (row < 0 || row >= d.rows) return;
    draw_decoded_line(d, row, ws_current_shift(), line);
}

namespace {

// The lists cannot change while a picture renders, so the entries the hook
// draws are gathered once per render, in drawing order (the main list's
// entries 80-159, then player 3's list, then player 4's), and sorted into
// the rows they cover, each decoded once.  A new render begins with the
// picture step, or with a line at or above the last one drawn.
constexpr int kHookRows = 512;
constexpr int kHookSprites = 160 + 2 * 80;
struct HookFrame {
    bool valid = false;
    int last_line = 0;
    bool active = false;
    const uint8_t* vram = nullptr;
    uint32_t start = 0, end = 0;
    int count = 0;
    DecodedSprite sprites[kHookSprites];
    uint16_t row_count[kHookRows];
    uint16_t rows[kHookRows][kHookSprites];
};
HookFrame hook_frame;

void gather_hook_sprites(const uint8_t* vram) {
    HookFrame& f = hook_frame;
    f.valid = true;
    f.vram = vram;
    f.start = p34_pattern_start();
    f.end = p34_pattern_end();
    f.count = 0;
    std::memset(f.row_count, 0, sizeof f.row_count);
    const auto add = [&f, vram](const uint8_t* e, int player) {
        const int k = f.count++;
        const DecodedSprite& d = f.sprites[k] = decode_sprite(e, player, vram, f.start, f.end);
        const int bottom = std::min(d.top + d.rows, kHookRows);
        for (int r = std::max<int>(d.top, 0); r < bottom; ++r) f.rows[r][f.row_count[r]++] = static_cast<uint16_t>(k);
    };
    if (opt_players > 2) {
        int index = 0;
        for (int steps = 0; steps < 160; ++steps) {
            const uint8_t* e = wide_entry(index);
            if (index >= 80) add(e, 0);
            const int link = e[3];
            if (link == 0 || link >= 160) break;
            index = link;
        }
    }
    f.active = p34_hud_active();
    if (!f.active) return;
    for (int player = 3; player <= 4 && player <= opt_players; ++player) {
        uint8_t chain[80];
        const int count = p34_sprite_chain(player, chain);
        const uint8_t* list = player_list(player);
        for (int k = 0; k < count; ++k) add(list + 8 * chain[k], player);
    }
}

}  // namespace

void p34_line_hook_new_picture() { hook_frame.valid = false; }

bool p34_line_callback(void*, VdpState* vdp, const VdpLineInfo* line, uint8_t*) {
    HookFrame& f = hook_frame;
    if (!f.valid || line->line <= f.last_line || f.vram != vdp->vram) gather_hook_sprites(vdp->vram);
    f.last_line = line->line;
    if (line->line < 0 || line->line >= kHookRows) return f.active;
    const uint16_t* row = f.rows[line->line];
    const int shift = ws_current_shift();
    for (int k = 0; k < f.row_count[line->line]; ++k) {
        const DecodedSprite& d = f.sprites[row[k]];
        draw_decoded_line(d, line->line - d.top, shift, line);
    }
    return f.active;
}

// --- Counting --------------------------------------------------------------------------------

void P34_CountDroppedSprites(int n) {
    if (n > 0) p34_stats.sprites_dropped += static_cast<uint64_t>(n);
}

uint64_t p34_sprites_dropped() { return p34_stats.sprites_dropped; }
