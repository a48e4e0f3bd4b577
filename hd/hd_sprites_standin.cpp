// Stand-ins for the sprite parts of the HD renderer until they are built
// (sprite art compositing, the sprite-table pass and the hardware-sprite
// capture): the game notes no sprites and no hardware sprite is recognised,
// so no sprite is drawn as a whole picture.
#include <cstring>

#include "hd/hd_state.h"
#include "hd/hd_steps.h"

// No sprite was noted: no tile belongs to a whole-sprite picture.
void hd_sprite_list_swap() { std::memset(hd_sprite_art_tiles, 0, sizeof hd_sprite_art_tiles); }

void hd_draw_sprite_art(const HdSpriteArt&, int, int, int, int, int, const HdTag*, uint32_t*, int, int, bool) {}

void hd_sprite_table_pass() {}

void hd_hw_capture() {}
