// The cartridge layouts, heap tags, VRAM places and record fields that the
// tile-map routines use (see tilemap_routines.h), and the two map sets (the
// foreground drawn into plane A, the background into plane B) by their
// variables.  As in engine_data.h, only addresses and layouts are fixed; the
// values are the user's cartridge.
#pragma once

#include <cstdint>

#include "game/engine/sprite_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

// --- Map and art descriptors (ROM) ----------------------------------------------------------
// A map descriptor serves as its own art descriptor when no other is given.
// Offsets are unsigned words added to the descriptor's own address.
inline constexpr uint32_t kMapFlags = 0;            // byte: bit 5 keeps unused blocks and tiles
inline constexpr uint32_t kMapKeepUnused = 0x20;
inline constexpr uint32_t kMapFormat = 1;           // byte: bits 4-7 not 0 for a packed map
inline constexpr uint32_t kMapWidth = 2;            // word: width in tiles
inline constexpr uint32_t kMapHeight = 4;           // word: height in tiles
inline constexpr uint32_t kArtTileCount = 6;        // word
inline constexpr uint32_t kArtBlockCount = 8;       // word
inline constexpr uint32_t kMapBlockMapOffset = 10;  // word: the block map (Enigma, or raw entries)
inline constexpr uint32_t kArtDefsOffset = 12;      // word: the block definitions (Enigma, or raw)
inline constexpr uint32_t kArtTilesOffset = 14;     // word: a row count and Nemesis data, or raw tiles
inline constexpr uint32_t kMapOwnBlocksOffset = 22; // word: count, then {kind, column, row} words

// --- Owner tags of the loader's heap blocks (ROM addresses naming the caller) ----------------
inline constexpr uint32_t kTagFgBlockMap = 0x1F5F3E;
inline constexpr uint32_t kTagBgBlockMap = 0x1F5F3C;
inline constexpr uint32_t kTagFgRowTable = 0x1F5EFE;
inline constexpr uint32_t kTagBgRowTable = 0x1F5EFC;
inline constexpr uint32_t kTagFgDefs = 0x1F5F3A;        // while the fg definitions unpack
inline constexpr uint32_t kTagBgDefs = 0x1F5F16;        // while the bg definitions unpack
inline constexpr uint32_t kTagFgDefsBgNext = 0x1F5F18;  // fg definitions, a bg set follows
inline constexpr uint32_t kTagDefsShared = 0x1F5F26;    // fg definitions that the bg shares
inline constexpr uint32_t kTagDefsNoBg = 0x1F5F00;      // fg definitions of a level without bg

// The camera routine whose address in g_CamSetPosHook makes the loader scale
// the first fg scroll (compared as the value the game stores).
inline constexpr uint32_t kRomCamMoveToScaled = 0x1F60E4;

// --- VRAM during levels ------------------------------------------------------------------------
inline constexpr uint32_t kPlaneA = 0xE000;        // fg name table, 64 x 32 cells
inline constexpr uint32_t kPlaneB = 0x0000;        // bg name table
inline constexpr uint32_t kPlaneCols = 64;
inline constexpr uint32_t kPlaneRows = 32;
inline constexpr uint32_t kHScrollA = 0xF400;      // h-scroll words of planes A and B
inline constexpr uint32_t kHScrollB = 0xF402;
inline constexpr uint32_t kPackedFirstTile = 128;  // a packed map's tiles start after plane B

// The VDP command long that sets a VRAM write address.
constexpr uint32_t vram_write(uint32_t address) {
    return ((address & 0x3FFF) | 0x4000) << 16 | (address >> 14 & 3);
}
// The VDP command long that sets a VSRAM write address.
constexpr uint32_t vsram_write(uint32_t address) { return 0x40000010 | address << 16; }

// --- Map entries, block definitions and tile words ---------------------------------------------
inline constexpr uint16_t kEntryBlock = 0x01FF;
inline constexpr uint16_t kEntryHFlip = 0x0200;
inline constexpr uint16_t kEntryVFlip = 0x0400;
inline constexpr uint16_t kEntryFlips = 0x0600;
inline constexpr uint16_t kEntryClass = 0x3800;  // tile-hook class, 0 none
inline constexpr uint16_t kEntryTest = 0x4000;   // test flag
inline constexpr uint16_t kEntryPriority = 0x8000;
inline constexpr uint32_t kBlockDefSize = 32;    // 16 tile words, four rows of four

// The tile hooks read objects' position, flips and frame: the object layouts
// of object_data.h and the frame records of sprite_data.h.
inline constexpr uint32_t kFrameRecords = kTableHeader;  // frame f's record at +36 + 20 f
inline constexpr uint32_t kFrameFlags = 14;              // word: bit 0 the shape is a box

// --- The two map sets ---------------------------------------------------------------------------
// The variables of one plane's map: the fg set draws into plane A with
// g_FgTileAttr, the bg set into plane B with g_BgTileAttr.
struct MapSet {
    GameGlobal block_map, defs, row_table, width, height, attr;
    GameGlobal stream_x, stream_y, scroll_x, scroll_y, adj_x, adj_y;
    uint32_t plane;
};
inline constexpr MapSet kFgSet{g_FgBlockMap, g_FgBlockDefs, g_FgRowTable, g_FgMapW,     g_FgMapH,
                               g_FgTileAttr, g_FgStreamX,   g_FgStreamY,  g_FgScrollX,  g_FgScrollY,
                               g_FgScrollAdjX, g_FgScrollAdjY, kPlaneA};
inline constexpr MapSet kBgSet{g_BgBlockMap, g_BgBlockDefs, g_BgRowTable, g_BgMapW,     g_BgMapH,
                               g_BgTileAttr, g_BgStreamX,   g_BgStreamY,  g_BgScrollX,  g_BgScrollY,
                               g_BgScrollAdjX, g_BgScrollAdjY, kPlaneB};

// The place of block (col, row)'s entry in a set's block map: the map plus
// 2 x (col + the row's first entry index from the row table).  Writers of
// single entries (block edits, switches, breaking blocks) use it on blocks
// inside the map.
inline uint8_t* map_entry_place(const MapSet& set, int32_t col, int32_t row) {
    const uint8_t* rows = zn::load_ptr(set.row_table);
    return zn::load_ptr(set.block_map) + 2 * (col + zn::load16(rows + 2 * row));
}

// The map entry of block (bx, by) of a block map through its row table.
// The drawing routines read whole block rows and columns without a bound,
// and a small map ends inside the window; every block outside the map reads
// as entry 0 (block 0, unflipped), so no read leaves the map.
inline uint16_t map_entry(const uint8_t* block_map, const MapSet& set, int32_t bx, int32_t by) {
    const int32_t width = static_cast<int16_t>(zn::load16(set.width));
    const int32_t height = static_cast<int16_t>(zn::load16(set.height));
    if (bx < 0 || by < 0 || bx >= width || by >= height) return 0;
    const uint8_t* rows = zn::load_ptr(set.row_table);
    return zn::load16(block_map + 2 * (zn::load16(rows + 2 * by) + bx));
}
