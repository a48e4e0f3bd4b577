// What the two rising-water stages, A2 and A3, share beyond their routines:
// the level load with its settings after it, and the class-2 tile hook of
// the breakable walls, each with the stage's own data.  A2's routines and
// A3's call these with their values; a stage's routine stays its own
// (its address, its place in the entry).
#pragma once

#include <cstdint>

namespace thornwild {

// The level of a flooding stage: the water background and every setting
// are the same; the foreground, its segments, the music and the classes
// differ.
struct FloodLevel {
    uint32_t fg, fg_art, segments, classes;
    uint16_t song;
};
// Level_Load with the level's values, then the settings that put the
// water at the bottom of the screen at the lowest camera position.
void load_flood_level(const FloodLevel& level);

// The block numbers of a stage's breakable walls: a wall shows `intact`,
// `hit_once` and `hit_twice` and is broken as `broken` with `broken_top`
// on its first row; a class-2 block of any other number breaks at once.
struct WallBlocks {
    uint16_t intact, hit_once, hit_twice, broken, broken_top;
};
// The tile hooks of a flooding stage: class 2 the stage's wall hook (a
// routine value), class 3 the door blocks (A2's door hook), no others.
void install_flood_tile_hooks(uint32_t wall_hook);

// The class-2 tile hook's work on the block at (col, row).
void hit_wall_block(int16_t col, int16_t row, const WallBlocks& blocks);

}  // namespace thornwild
