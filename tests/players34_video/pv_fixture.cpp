/*
 * Helpers for the players-3/4 video tests: they write sprite entries in the eight-byte list layout
 * into the main list and the players' lists, set a player's saved last entry or in-play state, and
 * give each test a reset machine with four players that TearDown returns to two.
 */
#include "tests/players34_video/pv_fixture.h"

#include <cstdlib>

#include "extensions/widescreen_state.h"
#include "game/engine/object_data.h"
#include "runner/options/options.h"
#include "runtime/mem_helpers.h"
#include "tests/machine_vdp/vdp_fixture.h"

namespace pv {

namespace {
const char* const kEnvironment[] = {"ZARN2_MP_LOG", "ZARN2_MP_POS", "ZARN2_MP_DEBUG", "ZARN2_MP_HUD"};
}

// Both coordinates are stored with 128 added; the size byte packs width minus one into bits 2-3
// and height minus one into bits 0-1, so 4 x 1 cells gives 0x0C.
void put_entry(uint8_t* entry, int x, int y, int w_cells, int h_cells, int link, uint16_t attribute) {
    zn::store16(entry, static_cast<uint32_t>(y + 128));
    zn::store8(entry + 2, static_cast<uint32_t>((w_cells - 1) << 2 | (h_cells - 1)));
    zn::store8(entry + 3, static_cast<uint32_t>(link));
    zn::store16(entry + 4, attribute);
    zn::store16(entry + 6, static_cast<uint32_t>(x + 128));
}

uint8_t* wide_entry(int index) { return zn::host(kP34WideList + 8u * static_cast<uint32_t>(index)); }

uint8_t* player_entry(int player, int index) {
    // The players' lists lie 768 bytes apart: player 3's starts at 0xFE0000 + 1024, player 4's at
    // 0xFE0000 + 1792.
    return zn::host(0xFE0000u + 768u * static_cast<uint32_t>(player) - 1280u + 8u * static_cast<uint32_t>(index));
}

void set_saved_last(int player, uint16_t entry) {
    // Contexts are numbered from player 3, so player 3 uses the first one.
    zn::store16(zn::host(kP34Context3 + kP34ContextBytes * static_cast<uint32_t>(player - 3) + kP34CtxSprLast), entry);
}

void set_in_play(int n, bool in_play) {
    zn::store16(P34_PlayerRecord(n) + kObjStateWord, in_play ? 0x8000u : 0u);
}

uint16_t p34_ram_word(uint32_t address) { return static_cast<uint16_t>(zn::load16(zn::host(address))); }

void VideoTest::use_players(int players) { opt_players = players; }

void VideoTest::SetUp() {
    vt::reset_machine();
    vt::standard_mode(true);
    // The variables are unset before the reread so that each test sees the defaults, whatever the
    // shell sets.
    for (const char* name : kEnvironment) unsetenv(name);
    p34_reread_environment();
    p34_video_reset();
    p34_stats_reset();
    ws_reset_state();
    opt_widescreen = 0;
    opt_players = 4;
    zn::store16(g_P2VramTile, kRangeTile);
    zn::store16(g_PlayerTiles, 64);
}

void VideoTest::TearDown() {
    for (const char* name : kEnvironment) unsetenv(name);
    p34_reread_environment();
    p34_video_reset();
    p34_stats_reset();
    opt_players = 2;
    vt::reset_machine();
}

}  // namespace pv
