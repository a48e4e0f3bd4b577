// Stand-ins for engine routines that other modules own: each does the least
// that this module's routines rely on (see later_routines_standin.h).
#include "game/engine/later_routines_standin.h"

#include "game/engine/collision_routines.h"
#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "runner/options.h"
#include "runner/options_shared.h"
#include "runtime/arg_record.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

// The engine's game set-up after power-on: the power-on state, the frame
// upload as V-blank hook, the pad masks.
void Game_Init_body() {
    Game_PowerOnState();
    zn::store_fn32(g_VBlankHook, Sys_FrameUpload);
    Pad_InitMasks();
}

namespace {
void reset_player(uint8_t* health, uint8_t* char_index, uint8_t* record, uint8_t* lives) {
    zn::store16(health, 0);
    zn::store8(char_index, 255);
    zn::store32(record + kPlayerClass, 0);
    zn::store16(record + kPlayerState, 0);
    zn::store16(lives, opt_lives > 0 ? static_cast<uint32_t>(opt_lives) : 9u);
}
}  // namespace

// A new game: both players out of the game with their lives, and the first
// scene chosen (the start-scene options, else scene SiberiaB1).
void Game_NewGame_body() {
    reset_player(g_P1Health, g_P1CharIndex, g_Player1, g_P1Lives);
    reset_player(g_P2Health, g_P2CharIndex, g_Player2, g_P2Lives);
    const int32_t first = options_start_scene(zn::load8(g_ScnSiberiaB1));
    zn::store16(g_SceneIndex, static_cast<uint32_t>(first));
    zn::store8(g_SceneIndexSet, 1);
}

// Appends {name, routine} to the scene table and returns the old count.
uint8_t Scene_Add_body(uint32_t name, zn::RoutineCell* routine) {
    uint8_t* count = g_SceneCount;
    const uint8_t index = zn::load8(count);
    uint8_t* entry = g_SceneTable + 8u * index;
    zn::store32(entry, name);
    zn::store32(entry + 4, zn::load32(routine->bytes));
    zn::store8(count, index + 1u);
    return index;
}

uint16_t Player_MaxTileCount_body() { return 0; }

// The level loop's exit countdown (the demo player ends a demo with it).
void Level_SetExitTimer_body(uint16_t frames) { zn::store16(g_SceneExitTimer, frames); }

ZN_DEFINE_ROUTINE_MODULE(engine_later_standin, ENGINE_LATER_STANDIN_ROUTINES, ENGINE_LATER_STANDIN_TAKES)
