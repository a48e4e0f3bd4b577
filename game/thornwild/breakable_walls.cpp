// Thornwild A2's tile hooks (A3 uses them too): the breakable walls of
// tile-hook class 2, which change their look on the first two hits and blow
// up on the third, and the door blocks of class 3, whose hits go to the
// stage's perimeter door.
//
// A wall is the solid type-20 segment laid over it: its box gives the
// blocks that change together, and removing it frees the passage.
#include "game/engine/collision_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/segments.h"
#include "game/thornwild/flood_stage.h"
#include "game/thornwild/thornwild_a2_data.h"
#include "game/thornwild/thornwild_a2_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

namespace {

// The block index (column or row) of a wall's edge: the edge's pixel plus
// half a block, so the edge counts for the block whose centre it passes.
int32_t edge_block(const uint8_t* seg, uint32_t edge) {
    return m68k::sx16(m68k::add16(u16(seg + edge), kBlockPixels / 2)) >> 5;
}

// An explosion at the centre of block (col, row), positions in pixels x 256.
void explode_block(int32_t col, int32_t row) {
    constexpr int32_t kBlock88 = kBlockPixels * 256;
    Explosion_Spawn(col * kBlock88 + kBlock88 / 2, row * kBlock88 + kBlock88 / 2, 0);
}

}  // namespace

void ThornwildA2_Empty1_body() {}

// Class 2 the breakable wall, class 3 the door's blocks.
void ThornwildA2_InstallTileHooks_body() { install_flood_tile_hooks(zn::fn_value(ThornwildA2_BreakBlockHook)); }

void thornwild::install_flood_tile_hooks(uint32_t wall_hook) {
    for (uint32_t n = 0; n < 8; ++n) put32(g_TileHooks + 4 * n, 0);
    put32(g_TileHooks + 4 * kWallHookClass, wall_hook);
    zn::store_fn32(g_TileHooks + 4 * kDoorHookClass, ThornwildA2_DoorTileHook);
    put8(g_TileHooksOn, 1);
}

// A wall takes two hits that only change its look (131 -> 136 -> 137) and
// breaks on the third; a class-2 block of any other number breaks at once.
uint16_t ThornwildA2_BreakBlockHook_body(int16_t col, int16_t row) {
    hit_wall_block(col, row, {kWallIntact, kWallHitOnce, kWallHitTwice, kWallBroken, kWallBrokenTop});
    return 0;
}

void thornwild::hit_wall_block(int16_t col, int16_t row, const WallBlocks& blocks) {
    const uint16_t block = u16(map_entry_place(kFgSet, col, row));
    const uint16_t number = block & kBlockNumberBits;
    const uint16_t next = number == blocks.intact     ? blocks.hit_once
                          : number == blocks.hit_once ? blocks.hit_twice
                                                      : blocks.broken;
    ThornwildA2_ReplaceSegBlocks(col, row, static_cast<uint16_t>(next | (block & kBlockKeepBits)),
                                 next == blocks.broken ? 1 : 0, blocks.broken_top);
}

// Every block of the wall over (col, row) becomes `block`.  Breaking it
// (explode) also removes the wall's segment (its riders detached first),
// clears the blocks' hook class and priority, starts an explosion on each
// block and gives the wall's first row the block number `top`.
uint16_t ThornwildA2_ReplaceSegBlocks_body(int16_t col, int16_t row, uint16_t block, uint8_t explode, uint16_t top) {
    uint8_t* seg = Seg_FindInBlock(kWallSegType, col, row);
    if (!seg) return 0;
    if (explode) {
        detach_riders(seg);
        Seg_Remove(seg);
        block &= kBlockClearHook;
    }
    const int32_t first_col = edge_block(seg, kSegX1), end_col = edge_block(seg, kSegX2);
    const int32_t first_row = edge_block(seg, kSegY1), end_row = edge_block(seg, kSegY2);
    for (int32_t c = first_col; c < end_col; ++c) {
        for (int32_t r = first_row; r < end_row; ++r) {
            if (explode) explode_block(c, r);
            const bool top_row = explode && r == first_row;
            put16(map_entry_place(kFgSet, c, r), top_row ? static_cast<uint16_t>((block & kBlockKeepBits) | top) : block);
            Map_RedrawBlock(static_cast<int16_t>(c), static_cast<int16_t>(r), 0);
        }
    }
    return 0;
}

// A door block's hit goes to the perimeter door, when the stage has one.
uint16_t ThornwildA2_DoorTileHook_body(int16_t col, int16_t row, uint8_t* object, int16_t dx, int16_t dy) {
    uint8_t* door = zn::load_ptr(g_PerimeterDoorObj);
    if (!door) return 0;
    call_routine(class_routine(door, kDoorClassHit), door, int32_t{col}, int32_t{row}, object, int32_t{dx},
                 int32_t{dy});
    return 0;
}
