// Stand-ins for engine routines that other modules own: each does the least
// that this module's routines rely on (see later_routines_standin.h).
#include "game/engine/later_routines_standin.h"

#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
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

// The unsigned product of two 8.8 values, as 8.8: (a x b) >> 8.
uint16_t Math_MulFrac8_body(uint16_t a, uint16_t b) { return static_cast<uint16_t>(m68k::mulu(a, b) >> 8); }

// The level loop's exit countdown (the demo player ends a demo with it).
void Level_SetExitTimer_body(uint16_t frames) { zn::store16(g_SceneExitTimer, frames); }

namespace {
// The current frame's record of an object's sprite (frame 255 read as 0,
// no table read as ROM address 0).
const uint8_t* object_frame(const uint8_t* object) {
    const uint32_t frame = zn::load8(object + 47);
    return zn::load_ptr(object + 48) + 36 + 20 * (frame == 255 ? 0 : frame);
}
}  // namespace

// The object's boxes A (+76) and B (+84) as top, left, bottom, right from
// its position and the frame's offsets, mirrored by the sprite's flips.
// (The platform segment that an object may carry with box A is left to the
// object core.)
void Obj_UpdateBoxes_body(uint8_t* object) {
    const uint8_t* r = object_frame(object);
    const int32_t px = static_cast<int32_t>(zn::load32(object + 8)) >> 8;
    const int32_t py = static_cast<int32_t>(zn::load32(object + 12)) >> 8;
    const uint8_t flags = zn::load8(object + 46);
    const auto off = [&](uint32_t i) { return m68k::sx8(zn::load8(r + i)); };
    for (uint32_t box = 0; box < 2; ++box) {
        const uint32_t o = 4 + 4 * box;  // left, top, right, bottom offsets
        uint8_t* out = object + 76 + 8 * box;
        const bool fx = flags & 0x10, fy = flags & 0x08;
        zn::store16(out + 0, static_cast<uint32_t>(fy ? py - off(o + 3) : py + off(o + 1)));
        zn::store16(out + 2, static_cast<uint32_t>(fx ? px - off(o + 2) : px + off(o + 0)));
        zn::store16(out + 4, static_cast<uint32_t>(fy ? py - off(o + 1) : py + off(o + 3)));
        zn::store16(out + 6, static_cast<uint32_t>(fx ? px - off(o + 0) : px + off(o + 2)));
    }
}

// Calls the routine with (object, child) for each child, along the sibling
// links; the next sibling is read before the call.
void Obj_ForEachChild_body(uint8_t* object, zn::RoutineCell* routine) {
    const uint32_t address = zn::load32(routine->bytes);
    uint8_t* table = zn::load_ptr(g_ObjTable);
    for (uint32_t c = zn::load8(object + 59); c != 255;) {
        uint8_t* child = zn::load_ptr(table + 4 * c);
        c = zn::load8(child + 60);
        zn::ArgRecord args[2];
        zn::arg_ptr(args[0], object, 0);
        zn::arg_ptr(args[1], child, 0);
        call_native(address, args, 2);
    }
}

ZN_DEFINE_ROUTINE_MODULE(engine_later_standin, ENGINE_LATER_STANDIN_ROUTINES, ENGINE_LATER_STANDIN_TAKES)
