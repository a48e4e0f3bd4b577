// The module kit: what the stage entries of every world share around their
// level set-up.
//
//   set_players_front    the players' priority bit as a stage starts them
//   (set_player_front)
//   create_stage_camera  a stage's own camera with its set-up routine
//   set_palette_line     a palette line from the cartridge
//   scene_sprite         a record of g_SceneSprites
//   shift_player_left    a player carried left with a stage's foreground
//   is_player_record     whether an object is one of the four players
//
// Every stage module uses these and never writes its own copy.
#pragma once

#include <cstdint>

#include "game/engine/sprite_data.h"
#include "runtime/zarn2_globals.h"

namespace kit {

// The priority bit (bit 2 of +46, drawn in front of the high-priority
// tiles) of a player in play set (front) or cleared; with `rekey` its draw
// node moves to its sorted place for the new key (Draw_SetLayer(node, 1 or
// 0, layer +66, kind +6 & 8)).  A player out of play is left alone.
void set_player_front(uint8_t* player, bool front, bool rekey);
// The same for players 1 and 2, then for players 3 and 4 in play
// (P34_SetPlayerBit), as a stage does when it starts its players.
void set_players_front(bool front, bool rekey);

// A stage's own camera: the camera class's create routine (the long at
// slot +10 of the class record in the cartridge) called with the class
// record and the value of the stage's set-up routine, which the camera
// keeps in +28 and runs at the end of its set-up.  The camera goes into
// g_Camera and is returned.
uint8_t* create_stage_camera(uint32_t setup);

// Palette line n (0-3) of g_PalBase = the 16 colour words at a cartridge
// address.
void set_palette_line(uint32_t line, uint32_t colours);

// Record i of the twelve scene sprite records (g_SceneSprites).
inline uint8_t* scene_sprite(uint32_t i) { return g_SceneSprites + kSpriteRecordBytes * i; }

// A player carried left by a stage's foreground shift: one in play and not
// carried (state bit 12 clear), or the Ferrox character in its carried
// pose whatever its state, whose box-A right edge lies left of `limit`,
// loses n pixels from its x and its position along its segment, and its
// boxes are redone.  Others stay.
void shift_player_left(uint8_t* player, int16_t n, int16_t limit);

// Whether an object is one of the four player records: players 1 and 2,
// or the players-3/4 records at $FE0000 and $FE0100 (whatever the option
// `players`), as a stage's hurting segment tests the object it meets.
bool is_player_record(const uint8_t* obj);

}  // namespace kit
