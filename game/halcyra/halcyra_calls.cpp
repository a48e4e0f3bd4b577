// What the Halcyra stages share (see halcyra_calls.h).
#include "game/halcyra/halcyra_calls.h"

#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"

namespace halcyra {

// The background goes on palette line 2 in every stage; no stage has a
// second segment layer, puts its background in front or takes its
// placements from the background.
void load_level(const LevelColumn& level) {
    Level_Load(zn::host(level.fg), zn::host(level.fg_tiles), zn::host(level.bg), zn::host(level.bg_tiles),
               zn::host(level.segments), nullptr, level.fg_priority, 0, 1, level.bg_wraps, level.objects, level.music,
               kGridShift, kGridShift, 0, level.classes);
}

uint16_t replace_hooked_block(int16_t column, int16_t row, uint16_t a, uint16_t b, uint16_t to) {
    const uint16_t block = zn::load16(map_entry_place(kFgSet, column, row)) & kEntryBlock;
    if (block == a || block == b) Map_SetFgBlock(column, row, to, 0);
    return 1;
}

void install_tile_hook(uint32_t hook, uint32_t hook_class) {
    for (uint32_t n = 0; n < kTileHookCount; ++n) zn::store32(g_TileHooks + 4 * n, n == hook_class ? hook : 0);
    zn::store8(g_TileHooksOn, 1);
}

}  // namespace halcyra
