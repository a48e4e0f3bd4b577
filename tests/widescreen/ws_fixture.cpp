/*
 * Sets up each widescreen-view test on a reset machine. SetUp clears the view's environment
 * variables and state, sets the options and makes scene 1 current, and TearDown undoes the same.
 * The helpers write scene names into the cartridge image and values into game globals. Scene names
 * are laid one after another from kNames, so next_name is reset before each test.
 */
#include "tests/widescreen/ws_fixture.h"

#include <cstdlib>
#include <cstring>

#include "runner/options/options.h"
#include "runtime/memory.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace wt {

namespace {
uint32_t next_name = kNames;
const char* const kEnvironment[] = {"ZARN2_WS_MARGIN", "ZARN2_WS_ALLWIDE", "ZARN2_WS_CAM", "ZARN2_WS_CHECK_ALL",
                                    "ZARN2_WS_DEBUG", "ZARN2_WS_DBG"};
}  // namespace

void enter_screen_at(int index, uint32_t name_address) {
    // Each scene-table entry is 8 bytes, and the name address is stored as its first 32-bit word.
    zn::store32(g_SceneTable + 8 * index, name_address);
    set_word(g_SceneIndex, index);
}

void enter_screen(int index, const std::string& name) {
    const uint32_t at = next_name;
    std::memcpy(zn::rom_image + at, name.c_str(), name.size() + 1);
    // Steps past the name and its terminating zero, rounded up to even. For example, "Stage 1" is
    // 7 characters, so 7 + 2 = 9 rounds down to 8, and the next name starts at kNames + 8.
    next_name += static_cast<uint32_t>(name.size() + 2) & ~1u;
    enter_screen_at(index, at);
}

void set_word(const GameGlobal& g, int value) { zn::store16(g, static_cast<uint32_t>(value)); }
void set_byte(const GameGlobal& g, int value) { zn::store8(g, static_cast<uint32_t>(value)); }

void set_level(int camera_x, int min_x, int max_x, int map_blocks) {
    set_byte(g_FgMapPresent, 1);
    set_word(g_CameraX, camera_x);
    set_word(g_CamMinX, min_x);
    set_word(g_CamMaxX, max_x);
    set_word(g_FgMapW, map_blocks);
    set_word(g_FgScrollX, camera_x);
}

void set_env(const char* name, const char* value) {
    if (value) setenv(name, value, 1);
    else unsetenv(name);
    ws_reread_environment();
}

void WsTest::SetUp() {
    vt::reset_machine();
    vt::standard_mode(true);
    next_name = kNames;
    for (const char* name : kEnvironment) unsetenv(name);
    ws_reread_environment();
    ws_reset_state();
    opt_widescreen = 1;
    opt_widescreen_gameplay = 0;
    opt_players = 2;
    enter_screen(1, "Stage 1");
}

void WsTest::TearDown() {
    for (const char* name : kEnvironment) unsetenv(name);
    ws_reread_environment();
    ws_reset_state();
    opt_widescreen = 0;
    opt_widescreen_gameplay = 0;
    opt_players = 2;
    vt::reset_machine();
}

}  // namespace wt
