// Stand-ins for engine routines that other modules own: each does the least
// that this module's routines rely on (see later_routines_standin.h).
#include "game/engine/later_routines_standin.h"

#include "game/engine/engine_data.h"
#include "game/engine/engine_routines.h"
#include "machine/vdp/vdp_ports.h"
#include "runner/options.h"
#include "runner/options_shared.h"
#include "runtime/arg_record.h"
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

// After the frame wait: the next V-blank uploads the next game frame.
void Sys_WaitFrame_body() { zn::store8(g_FrameUpdated, 0); }

// Counts the V-blank and runs the engine's V-blank hook.
void Irq_VBlankHandler_body() {
    zn::add32(g_VBlankCount, 1);
    const uint32_t hook = zn::load32(g_VBlankHook);
    if (hook) call_native(hook, nullptr, 0);
}

void Irq_HBlankHandler_body() {}

void Sys_FrameUpload_body() { zn::store8(g_FrameTick, 1); }

// The signed byte of the current button layout's row.
int8_t Pad_ActionMask_body(uint16_t index) {
    const uint32_t layout = zn::load16(g_PadLayout);
    return static_cast<int8_t>(zn::load8(zn::host(kRomPadLayouts + 8 * layout + index)));
}

void Pal_Upload_body() {}

void Dma_ClearQueue_body() { zn::store16(g_DmaQueueCount, 0); }

// The DMA command words, then one short 68000-to-VRAM transfer (two words
// from g_VBlankCount to VRAM $ED00) with the display off.
void Vdp_DmaProbe_body() {
    zn::store16(g_VdpCmdHi, 0x6D00);
    zn::store16(g_VdpCmdLo, 0x0083);
    vdp_control_write_word(0x8114);
    vdp_control_write_word(0x9302);
    vdp_control_write_word(0x9400);
    const uint32_t source = (g_VBlankCount.address & 0xFFFFFF) >> 1;
    vdp_control_write_word(static_cast<uint16_t>(0x9500 | (source & 0xFF)));
    vdp_control_write_word(static_cast<uint16_t>(0x9600 | ((source >> 8) & 0xFF)));
    vdp_control_write_word(static_cast<uint16_t>(0x9700 | ((source >> 16) & 0x7F)));
    vdp_control_write_word(0x6D00);
    vdp_control_write_word(0x0083);
    vdp_control_write_word(0x8104);
}

void Vdp_ClearCram_body() {
    vdp_control_write_long(0xC0000000);
    for (int i = 0; i < 64; ++i) vdp_data_write_word(0);
}

// A VRAM fill of 0 over the whole of VRAM.
void Vdp_ClearVram_body() {
    const uint16_t reg1 = zn::load16(g_VdpReg1);
    vdp_control_write_word(0x8F01);
    vdp_control_write_word(static_cast<uint16_t>(reg1 | 0x10));
    vdp_control_write_word(0x93FF);
    vdp_control_write_word(0x94FF);
    vdp_control_write_word(0x9780);
    vdp_control_write_word(0x4000);
    vdp_control_write_word(0x0080);
    vdp_data_write_byte(0);
    while (vdp_status_read() & 2) {
    }
    vdp_control_write_word(reg1);
    vdp_control_write_word(0x8F02);
}

void Vdp_ClearVsram_body() {
    vdp_control_write_long(0x40000010);
    for (int i = 0; i < 40; ++i) vdp_data_write_word(0);
}

void Map_ResetState_body() {}

void Spr_InitTable_body() {}

// No art is loaded: the next free tile is the one given.
uint16_t Spr_InitRecord_body(uint8_t*, uint8_t, uint8_t*, int16_t, uint16_t, uint16_t tile, uint8_t) { return tile; }
uint16_t Spr_UploadDefTiles_body(uint8_t*, uint16_t tile) { return tile; }

// The sound driver is not started: the Z80 stays held in reset.
void Snd_Init_body(uint32_t, uint32_t, uint32_t, uint32_t) {}

uint16_t Player_MaxTileCount_body() { return 0; }

ZN_DEFINE_ROUTINE_MODULE(engine_later_standin, ENGINE_LATER_STANDIN_ROUTINES, ENGINE_LATER_STANDIN_TAKES)
