// The 16:9 view on a synthetic console: the machine reset, screens named in
// a synthetic scene table, a level's camera and limits, the environment
// variables of the view, and the view's own state cleared between tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "extensions/widescreen_state.h"
#include "runtime/memory.h"
#include "runtime/zarn2_globals.h"

namespace wt {

// Where the fixture's scene names lie in the cartridge.
inline constexpr uint32_t kNames = 0x200000;

// Scene `index` of the scene table named `name` (a text in the cartridge),
// made the current scene.
void enter_screen(int index, const std::string& name);
// The scene-table entry's name address itself (0 or beyond the ROM for the
// start-up cases), made the current scene.
void enter_screen_at(int index, uint32_t name_address);

void set_word(const GameGlobal& g, int value);
void set_byte(const GameGlobal& g, int value);

// A foreground map present, the camera at x within limits [min_x, max_x];
// the map (in 32-pixel blocks) repeats round the plane unless map_blocks
// is given.
void set_level(int camera_x, int min_x, int max_x, int map_blocks = 0);

// Sets (or with null unsets) one of the view's variables and makes the view
// read its environment again.
void set_env(const char* name, const char* value);

// The machine reset (mode 5, 40 cells, sprites at $F800, h-scroll at
// $FC00), game memory cleared, the view's state as at start-up, the options
// widescreen = `view`, widescreen_gameplay = `gameplay`, two players, and a
// wide stage current (scene 1 "Stage 1").
class WsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace wt
