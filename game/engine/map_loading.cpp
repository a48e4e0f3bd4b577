// Loading a level's tile maps.  The cartridge keeps a map as a descriptor:
// its size, an Enigma-packed block map, and the art (its own, or another
// descriptor's): Enigma-packed block definitions and Nemesis-packed tiles.
// The loader unpacks block maps and definitions into the heap, drops the
// blocks no map entry uses and the tiles no kept block uses (unless the map
// asks to keep them, or fg and bg share one art), unpacks only the kept
// tiles into VRAM from tile 128 on, gives the map's own-block places blocks
// with tiles of their own, derives the camera limits and the scroll and
// stream positions, and draws the first picture through the row hook.
#include <algorithm>
#include <bitset>

#include "extensions/widescreen.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/fields.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/fatal.h"
#include "runtime/m68k_ops.h"

using namespace kit;

namespace {

using m68k::sx16;
using zn::host;

constexpr uint32_t kWorkBits = 2048;  // the set and table of Map_LoadTiles: a block or tile number each


uint8_t* at_offset(uint8_t* record, uint32_t field) { return record + zn::load16(record + field); }

void set_bit(uint8_t* set, uint32_t i) { set[i >> 3] |= static_cast<uint8_t>(1u << (i & 7)); }

// Block definitions unpack past the heap top into a block whose size only
// the data tells; the art's block count says how far they reach.  They may
// not reach the game's variables above the heap.
void check_defs_room(const uint8_t* defs, uint32_t blocks) {
    const uint32_t from = zn::addr(defs) & 0xFFFFFF;
    if (from + kBlockDefSize * blocks > kHeapLimit)
        native_fatal("Map_Setup: %u block definitions at $%06X would reach the game's variables at $%06X", blocks,
                     from, kHeapLimit);
}

// The camera's start inside its limits, the horizontal ones narrowed by the
// 16:9 gameplay margin (both the midpoint when the widened view is wider
// than the level).
void clamp_camera() {
    const int32_t m = ws_gameplay_margin();
    const int32_t min_x = s16(g_CamMinX), max_x = s16(g_CamMaxX);
    int32_t hi = max_x, lo = min_x;
    if (m != 0) {
        if (min_x + m > max_x - m) {
            hi = lo = (max_x + min_x) / 2;
        } else {
            hi = max_x - m;
            lo = min_x + m;
        }
    }
    int32_t x = s16(g_CameraX);
    if (x > hi) x = hi;
    if (x < lo) x = lo;
    put16(g_CameraX, x);
    int32_t y = s16(g_CameraY);
    if (y > s16(g_CamMaxY)) y = s16(g_CamMaxY);
    if (y < s16(g_CamMinY)) y = s16(g_CamMinY);
    put16(g_CameraY, y);
}

// The first scroll of both planes.
void first_scroll() {
    const int32_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    const bool scaled = (zn::load32(g_CamSetPosHook) & 0xFFFFFF) == kRomCamMoveToScaled;
    if (scaled) {
        put16(g_FgScrollX, s16(g_FgScrollBaseX) + ((cx * s16(g_FgScrollFactorX)) >> 8));
        put16(g_FgScrollY, s16(g_FgScrollBaseY) + ((cy * s16(g_FgScrollFactorY)) >> 8));
    }
    if (zn::load8(g_BgLockToObj)) {
        const uint8_t* o = zn::load_ptr(g_BgLockObj);
        put16(g_BgScrollX, s16(g_BgOffsetX) + cx - m68k::sx16(zn::load32(o + kObjX) >> 8));
        put16(g_BgScrollY, s16(g_BgOffsetY) + cy - m68k::sx16(zn::load32(o + kObjY) >> 8));
    } else {
        zn::store16(g_BgScrollX, Math_MulFrac8(static_cast<uint16_t>(cx), zn::load16(g_BgScrollFactorX)));
        const int32_t y = scaled ? cy : sx16(static_cast<uint32_t>(cy - s16(g_FgScrollBaseY)));
        put16(g_BgScrollY, s16(g_BgScrollBaseY) + ((y * s16(g_BgScrollFactorY)) >> 8));
    }
    if (zn::load8(g_BgWrapX)) zn::and16(g_BgScrollX, 0x1FF);
    if (zn::load8(g_BgWrapY)) zn::and16(g_BgScrollY, 0xFF);
}

// A stream position from a scroll position: the window starts 96 pixels
// left of the view's 32-pixel column and one row above its top row.
void stream_from_scroll(uint8_t* stream, const uint8_t* scroll, uint32_t mask, int32_t back) {
    const int32_t s = sx16((zn::load16(scroll) & mask) - back);
    put16(stream, s < 0 ? 0 : s);
}

// The first row hook call draws upward from this far below the view.
void first_draw_depth(uint8_t* stream_y, const uint8_t* map_h) {
    put16(stream_y, s16(stream_y) + (s16(map_h) <= 7 ? 224 : 256));
}

// The row table of a map: word i is the first entry of block row i.
void build_row_table(uint8_t* row_table_slot, uint32_t tag, uint16_t width, uint16_t height) {
    uint8_t* table = Heap_Alloc(2u * height, tag);
    zn::store_addr32(row_table_slot, table);
    for (uint32_t i = 0; i < height; ++i) zn::store16(table + 2 * i, i * width);
}

void write_scroll_registers() {
    vdp_control_write_long(vram_write(kHScrollA));
    vdp_data_write_word(m68k::neg16(zn::load16(g_FgScrollX) & 0x1FF));
    vdp_control_write_long(vsram_write(0));
    vdp_data_write_word(zn::load16(g_FgScrollY) & 0xFF);
    vdp_control_write_long(vram_write(kHScrollB));
    vdp_data_write_word(m68k::neg16(zn::load16(g_BgScrollX) & 0x1FF));
    vdp_control_write_long(vsram_write(2));
    vdp_data_write_word(zn::load16(g_BgScrollY) & 0xFF);
}

struct Loaded {
    uint32_t fg_tiles = 0;  // FT: the fg's tiles with its own blocks' reserve
    uint32_t bg_tiles = 0;  // BT
    bool bg = false;        // a bg map was loaded
};

// A packed fg map, and with it the bg map.
Loaded load_packed(uint8_t* fg_map, uint8_t* fg_art, uint8_t* bg_map, uint8_t* bg_art, bool shared) {
    Loaded out;
    const uint16_t fw = zn::load16(g_FgMapW), fh = zn::load16(g_FgMapH);
    uint8_t* fg_blocks = Heap_Alloc(2u * fw * fh, kTagFgBlockMap);
    zn::store_addr32(g_FgBlockMap, fg_blocks);
    Eni_Decode(at_offset(fg_map, kMapBlockMapOffset), fg_blocks, 0);
    zn::store16(g_MapFirstTile, kPackedFirstTile);

    uint8_t* bg_blocks = nullptr;
    if (bg_map) {
        zn::store8(g_BgMapPresent, 1);
        const uint16_t bw = zn::load16(bg_map + kMapWidth) >> 2, bh = zn::load16(bg_map + kMapHeight) >> 2;
        zn::store16(g_BgMapW, bw);
        if (bw < 16) zn::store8(g_BgNarrow, 1);
        zn::store16(g_BgMapH, bh);
        bg_blocks = Heap_Alloc(2u * bw * bh, kTagBgBlockMap);
        zn::store_addr32(g_BgBlockMap, bg_blocks);
        Eni_Decode(at_offset(bg_map, kMapBlockMapOffset), bg_blocks, 0);
        if (!bg_art) bg_art = bg_map;
    } else {
        zn::store8(g_BgMapPresent, 0);
    }

    // The fg definitions unpack into an empty block that grows past the
    // heap top; Map_LoadTiles shrinks it to the kept blocks.
    const bool compact = !shared && !(zn::load8(fg_map + kMapFlags) & kMapKeepUnused);
    zn::copy16(g_FgBlockCount, fg_art + kArtBlockCount);
    uint8_t* h0 = zn::load_ptr(g_HeapTop);
    Heap_Alloc(0, kTagFgDefs);
    zn::copy32(g_FgBlockDefs, g_HeapTop);
    uint8_t* fg_defs = zn::load_ptr(g_FgBlockDefs);
    check_defs_room(fg_defs, zn::load16(fg_art + kArtBlockCount));
    Eni_Decode(at_offset(fg_art, kArtDefsOffset), fg_defs, 0);

    const uint32_t first = zn::load16(g_MapFirstTile);
    const uint32_t used = Map_LoadTiles(fg_map, fg_art, static_cast<uint16_t>(first), fg_blocks, fg_defs, compact);
    zn::copy16(g_FgBlockCount, g_UsedBlockCount);
    zn::store16(g_FgTilesEnd, first + used);
    out.fg_tiles = (used + 16u * Map_PlaceOwnBlocks(fg_map, fg_blocks, fg_defs, static_cast<uint16_t>(used))) & 0xFFFF;

    uint8_t* last_header = h0;
    if (bg_map) {
        out.bg = true;
        if (shared) {
            zn::copy16(g_BgBlockCount, g_FgBlockCount);
            zn::copy32(g_BgBlockDefs, g_FgBlockDefs);
            zn::store16(g_BgTilesEnd, first + out.fg_tiles);
            zn::store32(h0 + kHeapHeaderTag, kTagDefsShared);
            out.bg_tiles = out.fg_tiles;
        } else {
            zn::copy32(h0 + kHeapHeaderEnd, g_HeapTop);
            zn::store32(h0 + kHeapHeaderTag, kTagFgDefsBgNext);
            uint8_t* h1 = zn::load_ptr(g_HeapTop);
            Heap_Alloc(0, kTagBgDefs);
            zn::copy16(g_BgBlockCount, bg_art + kArtBlockCount);
            zn::copy32(g_BgBlockDefs, g_HeapTop);
            uint8_t* bg_defs = zn::load_ptr(g_BgBlockDefs);
            check_defs_room(bg_defs, zn::load16(bg_art + kArtBlockCount));
            Eni_Decode(at_offset(bg_art, kArtDefsOffset), bg_defs, 0);
            out.bg_tiles = Map_LoadTiles(bg_map, bg_art, static_cast<uint16_t>(first + out.fg_tiles), bg_blocks,
                                         bg_defs, 1);
            zn::copy16(g_BgBlockCount, g_UsedBlockCount);
            zn::store16(g_BgTilesEnd, first + out.fg_tiles + out.bg_tiles);
            last_header = h1;
        }
        const uint32_t own = Map_PlaceOwnBlocks(bg_map, bg_blocks, zn::load_ptr(g_BgBlockDefs),
                                                static_cast<uint16_t>(out.bg_tiles));
        out.bg_tiles = (out.bg_tiles + 16u * own) & 0xFFFF;
    } else {
        zn::store16(g_BgBlockCount, 0);
        zn::store32(h0 + kHeapHeaderTag, kTagDefsNoBg);
    }
    zn::copy32(last_header + kHeapHeaderEnd, g_HeapTop);
    return out;
}

// A raw fg map is used in place from the cartridge, its tiles copied to
// VRAM from address 0.  No bg map is loaded with it.
Loaded load_raw(uint8_t* fg_map, uint8_t* fg_art) {
    zn::store_addr32(g_FgBlockMap, at_offset(fg_map, kMapBlockMapOffset));
    zn::store_addr32(g_FgBlockDefs, at_offset(fg_art, kArtDefsOffset));
    const uint32_t tiles = zn::load16(fg_art + kArtTileCount);
    vdp_control_write_long(vram_write(0));
    Vdp_CopyWords(at_offset(fg_art, kArtTilesOffset), static_cast<uint16_t>(16 * tiles));
    Loaded out;
    out.fg_tiles = tiles;
    return out;
}

}  // namespace

// The map and scroll state of a level without maps (power-on and the start
// of every map load).
void Map_ResetState_body() {
    vdp_control_write_word(0x9001);  // planes of 64 x 32 cells
    for (uint8_t* flag : {g_MapDrawOff.host(), g_BgLockToObj.host(), g_BgOffsetOn.host(), g_ScrollResync.host()})
        zn::store8(flag, 0);
    zn::store16(g_BgOffsetX, 0);
    zn::store16(g_BgOffsetY, 0);
    for (uint8_t* flag : {g_FgScrollDirty.host(), g_BgScrollDirty.host(), g_ColumnVsReq.host(), g_VsramReq.host()})
        zn::store8(flag, 0);
    zn::store16(g_FgScrollFactorX, 256);
    zn::store16(g_FgScrollFactorY, 256);
    zn::store16(g_BgScrollFactorX, 0);
    zn::store16(g_BgScrollFactorY, 0);
    for (uint8_t* word : {g_FgScrollBaseX.host(), g_FgScrollBaseY.host(), g_BgScrollBaseX.host(),
                          g_BgScrollBaseY.host(), g_CameraX.host(), g_CameraY.host(), g_FgMapExtraW.host(),
                          g_FgMapExtraH.host(), g_CamMinX.host(), g_CamMaxX.host(), g_CamMinY.host(),
                          g_CamMaxY.host(), g_CamMinXTarget.host(), g_CamMaxXTarget.host(),
                          g_CamMinYTarget.host(), g_CamMaxYTarget.host()})
        zn::store16(word, 0);
    zn::copy16(g_FgScrollX, g_CameraX);
    zn::copy16(g_BgScrollX, g_CameraX);
    zn::copy16(g_FgScrollY, g_CameraY);
    zn::copy16(g_BgScrollY, g_CameraY);
    for (uint8_t* word : {g_FgStreamX.host(), g_FgStreamY.host(), g_BgStreamX.host(), g_BgStreamY.host(),
                          g_FgScrollAdjX.host(), g_FgScrollAdjY.host(), g_BgScrollAdjX.host(),
                          g_BgScrollAdjY.host(), g_FgMapW.host(), g_FgMapH.host()})
        zn::store16(word, 0);
    zn::store16(g_MapTilesEnd, 1);
    for (uint8_t* flag : {g_BgMapPresent.host(), g_BgWrapX.host(), g_BgWrapY.host(), g_FgMapPresent.host()})
        zn::store8(flag, 0);
}

// The level's maps, camera limits, scroll and first picture.  Level_Load
// always passes an fg map.  Without one nothing is loaded or drawn (a bg map
// is then ignored, and the camera's hooks stay as they were); a raw fg map
// comes without a bg map.
void Map_Setup_body(uint8_t* fg_map, uint8_t* fg_art, uint8_t* bg_map, uint8_t* bg_art, int16_t start_x,
                    int16_t start_y, uint8_t fg_priority, uint8_t bg_priority, uint8_t bg_palette2,
                    uint8_t bg_wrap) {
    const bool shared = fg_art && bg_art && zn::addr(fg_art) == zn::addr(bg_art);
    Map_ResetState();
    zn::store8(g_BgWrapX, bg_wrap);
    zn::store8(g_BgWrapY, bg_wrap);
    if (fg_map) zn::store8(g_FgMapPresent, 1);
    if (!fg_art) fg_art = fg_map;

    put16(g_CameraX, start_x - s16(g_StartCamOffsetX));
    put16(g_CameraY, start_y - s16(g_StartCamOffsetY));
    if (fg_map) {
        const int32_t w = s16(fg_map + kMapWidth), h = s16(fg_map + kMapHeight);
        put16(g_FgMapExtraW, (w - 64) * 8);
        put16(g_FgMapExtraH, (h - 32) * 8);
        put16(g_CamMaxX, (w - 40) * 8);
        put16(g_CamMaxY, (h - 28) * 8);
        zn::store16(g_CamMinX, 0);
        zn::store16(g_CamMinY, 0);
        zn::copy16(g_CamMinXTarget, g_CamMinX);
        zn::copy16(g_CamMaxXTarget, g_CamMaxX);
        zn::copy16(g_CamMinYTarget, g_CamMinY);
        zn::copy16(g_CamMaxYTarget, g_CamMaxY);
    }
    clamp_camera();
    first_scroll();
    stream_from_scroll(g_FgStreamX, g_FgScrollX, 0xFFE0, 96);
    stream_from_scroll(g_FgStreamY, g_FgScrollY, 0xFFF8, 8);
    stream_from_scroll(g_BgStreamX, g_BgScrollX, 0xFFE0, 96);
    stream_from_scroll(g_BgStreamY, g_BgScrollY, 0xFFF8, 8);

    Loaded loaded;
    if (fg_map) {
        zn::store_fn32(g_MapRowHook, Map_StreamRows);
        zn::store_fn32(g_MapColHook, Map_StreamColumns);
        zn::store_addr32(g_LoadedFgMap, fg_map);
        zn::store16(g_FgMapW, zn::load16(fg_map + kMapWidth) >> 2);
        zn::store16(g_FgMapH, zn::load16(fg_map + kMapHeight) >> 2);
        if (zn::load8(fg_map + kMapFormat) & 0xF0)
            loaded = load_packed(fg_map, fg_art, bg_map, bg_art, shared);
        else
            loaded = load_raw(fg_map, fg_art);
        first_draw_depth(g_FgStreamY, g_FgMapH);
        build_row_table(g_FgRowTable, kTagFgRowTable, zn::load16(g_FgMapW), zn::load16(g_FgMapH));
    } else {
        zn::store16(g_MapFirstTile, kPackedFirstTile);
    }

    const uint32_t first = zn::load16(g_MapFirstTile);
    if (!loaded.bg) {
        zn::store8(g_BgMapPresent, 0);
        zn::store16(g_MapTilesEnd, first + loaded.fg_tiles);
        zn::store16(g_BgScrollX, 0);
        zn::store16(g_BgScrollY, 0);
    } else {
        zn::store8(g_BgMapPresent, 1);
        zn::store16(g_BgFirstTile, shared ? first : first + loaded.fg_tiles);
        zn::store16(g_MapTilesEnd, zn::load16(g_BgFirstTile) + loaded.bg_tiles);
        first_draw_depth(g_BgStreamY, g_BgMapH);
        build_row_table(g_BgRowTable, kTagBgRowTable, zn::load16(g_BgMapW), zn::load16(g_BgMapH));
    }

    zn::store16(g_FgTileAttr, first);
    zn::store16(g_BgTileAttr, fg_map && !shared ? first + loaded.fg_tiles : first);
    if (fg_priority) zn::or16(g_FgTileAttr, 0x8000);
    if (bg_priority) zn::or16(g_BgTileAttr, 0x8000);
    if (bg_palette2) zn::store16(g_BgTileAttr, zn::load16(g_BgTileAttr) + 0x4000);

    write_scroll_registers();

    // A repeating bg is drawn once, from the map's top-left corner.
    zn::store8(g_BgWrapX, 0);
    zn::store8(g_BgWrapY, 0);
    if (bg_wrap) {
        zn::store16(g_BgStreamX, 0);
        zn::store16(g_BgStreamY, 256);
        zn::store16(g_BgScrollX, 0);
        zn::store16(g_BgScrollY, 0);
    }
    // The stream positions lie a window's height below the view, so the row
    // hook draws every row of both planes from the bottom up.
    if (fg_map) {
        Sys_IntsOff();
        call_native(zn::load32(g_MapRowHook), nullptr, 0);
        Sys_IntsOn();
    }
    zn::store8(g_BgWrapX, bg_wrap);
    zn::store8(g_BgWrapY, bg_wrap);
    zn::copy32(g_MapsHeapEnd, g_HeapTop);
}

// Drops the map's unused blocks and tiles (with `compact`; else keeps every
// one of the art's), renumbers the map entries and tile words to match, and
// unpacks the kept tiles into VRAM one after another from `first_tile`.
// Returns the number of tiles written.
uint16_t Map_LoadTiles_body(uint8_t* map, uint8_t* art, uint16_t first_tile, uint8_t* block_map, uint8_t* defs,
                            uint8_t compact) {
    // The set and table live on the 68000 stack in the cartridge: host
    // objects here.  Block and tile numbers are below 2,048.
    uint8_t set[kWorkBits / 8] = {};
    uint8_t table[2 * kWorkBits] = {};
    const uint32_t tiles = std::min<uint32_t>(zn::load16(art + kArtTileCount), kWorkBits);
    const uint32_t blocks = std::min<uint32_t>(zn::load16(art + kArtBlockCount), kWorkBits);
    const uint32_t entries = (zn::load16(map + kMapWidth) >> 2) * (zn::load16(map + kMapHeight) >> 2);

    if (compact) {
        for (uint32_t i = 0; i < entries; ++i) {
            const uint32_t block = zn::load16(block_map + 2 * i) & kEntryBlock;
            if (block) set_bit(set, block);
        }
        set_bit(set, 0);
    } else {
        for (uint32_t i = 0; i < blocks; ++i) set_bit(set, i);
    }
    const uint32_t kept_blocks = Map_CompactUsed(set, static_cast<uint16_t>(blocks), table, 1, defs, 4);
    zn::store16(g_UsedBlockCount, kept_blocks);
    for (uint32_t i = 0; i < entries; ++i) {
        const uint32_t e = zn::load16(block_map + 2 * i);
        zn::store16(block_map + 2 * i, zn::load16(table + 2 * (e & kEntryBlock)) | (e & 0xFE00));
    }
    zn::store_addr32(g_HeapTop, defs + kBlockDefSize * kept_blocks);

    const uint32_t words = 16 * kept_blocks;
    std::fill(std::begin(set), std::end(set), 0);
    if (compact) {
        for (uint32_t i = 0; i < words; ++i) {
            const uint32_t tile = zn::load16(defs + 2 * i) & 0x7FF;
            if (tile) set_bit(set, tile);
        }
        set_bit(set, 0);
    } else {
        for (uint32_t i = 0; i < tiles; ++i) set_bit(set, i);
    }
    const uint32_t kept_tiles = Map_CompactUsed(set, static_cast<uint16_t>(tiles), table, 0, nullptr, 0);
    for (uint32_t i = 0; i < words; ++i) {
        const uint32_t w = zn::load16(defs + 2 * i);
        zn::store16(defs + 2 * i, zn::load16(table + 2 * (w & 0x7FF)) | (w & 0xF800));
    }

    // Only the kept tiles reach VRAM, one after another.
    uint8_t* packed = at_offset(art, kArtTilesOffset);
    uint8_t* stream = Nem_BuildTable(packed + 2, table);
    Nem_Decode(stream, table, zn::load16(packed), 2, 32u * first_tile, set);
    return static_cast<uint16_t>(kept_tiles);
}

// Numbers the members of a bit set in order (table[i] = new number of
// member i); with `move`, member i's record of 2^shift words moves to its
// new place.  Returns the number of members.
uint16_t Map_CompactUsed_body(uint8_t* set, uint16_t count, uint8_t* table, uint8_t move, uint8_t* data,
                              uint16_t shift) {
    uint32_t n = 0;
    const uint32_t words = 1u << (shift & 15);
    for (uint32_t i = 0; i < count; ++i) {
        if (!(zn::load8(set + (i >> 3)) & (1u << (i & 7)))) continue;
        if (move)
            for (uint32_t k = 0; k < words; ++k) zn::copy16(data + 2 * (n * words + k), data + 2 * (i * words + k));
        zn::store16(table + 2 * i, n);
        ++n;
    }
    return static_cast<uint16_t>(n);
}

// Every place of the own-block list gets the block of its kind (the first
// block after the definitions, plus kind - 1), whose 16 tiles are its own:
// kind k's block shows tiles tileBase + 16 (k - 1) onward, which stage code
// fills.  Returns the highest kind used, so that the caller reserves 16
// tiles per kind up to it.
uint16_t Map_PlaceOwnBlocks_body(uint8_t* map, uint8_t* block_map, uint8_t* defs, uint16_t tile_base) {
    const uint32_t defs_at = zn::addr(defs) & 0xFFFFFF;
    const uint32_t first = (((zn::load32(g_HeapTop) & 0xFFFFFF) - defs_at) / kBlockDefSize) & 0xFFFF;
    std::bitset<65536> seen;  // the cartridge's kinds are 1-12
    uint32_t highest = 0;
    const uint8_t* list = at_offset(map, kMapOwnBlocksOffset);
    const uint32_t count = zn::load16(list);
    const uint32_t width = zn::load16(map + kMapWidth) >> 2;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* place = list + 2 + 6 * i;
        const uint32_t kind = zn::load16(place);
        if (kind == 0) continue;
        const uint32_t block = (first + kind - 1) & 0xFFFF;
        if (!seen[kind]) {
            seen[kind] = true;
            highest = std::max(highest, kind);
            const uint32_t end = defs_at + kBlockDefSize * ((block & kEntryBlock) + 1);
            if ((zn::load32(g_HeapTop) & 0xFFFFFF) < end) {
                if (end > kHeapLimit)
                    native_fatal("Map_PlaceOwnBlocks: block %u at $%06X would reach the game's variables at $%06X",
                                 block & kEntryBlock, defs_at, kHeapLimit);
                zn::store_addr32(g_HeapTop, defs + (end - defs_at));
            }
            Map_BuildSeqBlock(defs, tile_base, static_cast<uint16_t>(block), static_cast<uint16_t>(first), 0);
        }
        uint8_t* entry = block_map + 2 * (zn::load16(place + 2) + zn::load16(place + 4) * width);
        zn::store16(entry, (zn::load16(entry) & 0xFE00) | block);
    }
    return static_cast<uint16_t>(highest);
}

// A block whose tiles run down each column from the block's 16-tile slot;
// mirrored, the columns are reversed and each tile flipped.
void Map_BuildSeqBlock_body(uint8_t* defs, uint16_t tile_base, uint16_t block, uint16_t first_own,
                            uint8_t mirrored) {
    const uint32_t t0 = tile_base + ((static_cast<uint32_t>(block - first_own) << 4) & 0x1FF0);
    uint8_t* def = defs + kBlockDefSize * (block & kEntryBlock);
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            zn::store16(def + 8 * r + 2 * c, mirrored ? t0 + r + 12 - 4 * c + 0x800 : t0 + r + 4 * c);
}

// The level's line scroll has queued both planes' horizontal scroll: the
// planes' own requests are dropped, and the next scroll upload writes the
// vertical scroll (or, in the column form, the column scroll).
void Map_ClearScrollDirty_body() {
    zn::store8(g_FgScrollDirty, 0);
    zn::store8(g_BgScrollDirty, 0);
    zn::store8(g_VsramReq, 1);
}

void Map_ClearScrollDirtyCol_body() {
    zn::store8(g_FgScrollDirty, 0);
    zn::store8(g_BgScrollDirty, 0);
    zn::store8(g_ColumnVsReq, 1);
}
