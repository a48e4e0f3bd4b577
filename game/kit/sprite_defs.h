// The module kit: the level's shared sprite definitions (g_SpriteDefs,
// SpriteRecords of 20 bytes that Spr_LoadDef fills as a level loads), as
// the modules that draw with a definition's art read them.
//
//   sprite_def       definition n's record
//   sprite_def_tile  its first VRAM tile (the record's tile word)
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace kit {

// Definition n's record in g_SpriteDefs.
inline uint8_t* sprite_def(uint32_t n) { return g_SpriteDefs + kSpriteDefBytes * n; }

// The first VRAM tile of definition n's art: the record's tile word
// (+kRecTile), the base a module adds its palette and priority bits to.
inline uint16_t sprite_def_tile(uint32_t n) { return zn::load16(sprite_def(n) + kRecTile); }

}  // namespace kit
