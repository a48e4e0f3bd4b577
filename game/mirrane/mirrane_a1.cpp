// Mirrane A1 (scene 39): the level with its parallax, a palette cycle, the
// sprites of two shared enemy classes, three scene sprites and the players'
// start, and a V-blank routine that, from the level's second frame on,
// rewrites two groups of tiles on every frame: the parallax band sprites'
// 35 tiles (one picture set on odd V-blanks, the other on even ones, the
// rest cleared with a VDP DMA fill) and the 48 tiles of the scene sprites.
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/mirrane/mirrane_stages_calls.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/players/stage_music_routines.h"
#include "machine/vdp/vdp_ports.h"

using namespace mirrane;
using namespace kit;

namespace {


// A scene sprite of the shared frame table with its tiles at `tile`.
void init_scene_sprite(uint32_t i, int16_t frame, uint16_t palette, uint32_t tile) {
    Spr_InitRecord(scene_sprite(i), 1, zn::host(kRomA1SceneSprite), frame, palette, static_cast<uint16_t>(tile), 1);
}

// Foreground block count + n drawn in front, on palette line 2.
void front_block(uint16_t n) {
    uint8_t* defs = zn::load_ptr(g_FgBlockDefs);
    const uint16_t count = static_cast<uint16_t>(zn::load16(g_FgBlockCount));
    Map_SetRowPriority(defs, count, n);
    Map_SetRowPalette(defs, count, n, 2);
}

void frame_hook_body() {
    zn::inc32(g_FrameCounter);
    if (zn::load8(g_PalFadeActive) == 0) MirraneA1_PalCycle();
}

// A VRAM fill with zeros from tile `first` over the length the two length
// words give, written to the VDP's ports as the cartridge wrote them; the
// DMA bit of register 1 and auto-increment 1 only for the fill.
void fill_tiles(uint16_t first, const uint16_t (&length)[2]) {
    vdp_control_write_word(static_cast<uint16_t>(zn::load16(g_VdpReg1) | kVdpDmaEnable));
    vdp_control_write_word(kVdpIncrement1);
    vdp_control_write_word(length[0]);
    vdp_control_write_word(length[1]);
    vdp_control_write_word(kVdpFillMode);
    vdp_control_write_word(static_cast<uint16_t>(((first << 5) & 0x3FFF) | 0x4000));
    vdp_control_write_word(static_cast<uint16_t>(((first >> 9) & 3) | 0x0080));
    vdp_data_write_byte(0);
    // The console model ends a fill inside the port write, so the first
    // status read ends the wait.
    wait_dma();
    vdp_control_write_word(static_cast<uint16_t>(zn::load16(g_VdpReg1)));
    vdp_control_write_word(kVdpIncrement2);
}

}  // namespace

void Scene_MirraneA1_body() {
    MirraneA1_Nop2();
    MirraneA1_LoadLevel();
    MirraneA1_Main();
    Map_InitHScroll(zn::host(kRomA1Parallax));
    Gauss_InitPool();
    zn::store16(g_SpawnScanPerFrame, kA1SpawnScan);
    // The timer installs the tile work as the V-blank game hook and
    // removes itself.  Its period of 60 never counts: a started timer
    // fires in the pass after its start, so the work begins on the level's
    // second frame.
    zn::RoutineCell install = routine_cell(Timer_InstallVBlankHook);
    Timer_Start(Timer_Add(&install, kA1VBlankDelay, zn::host(zn::fn_value(MirraneA1_VBlankDmaFill)), 1));
    Music_StartStage(kA1Song);
    Level_Run();
    Music_StopStage();
}

void MirraneA1_Nop_body() {}
void MirraneA1_Nop2_body() {}

void MirraneA1_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomA1Fg);
    uint8_t* bg = zn::host(kRomA1Bg);
    Level_Load(fg, fg, bg, bg, zn::host(kRomA1Segments), nullptr, 1, 0, 1, 1, kObjects, kNoMusic, kGridShift,
               kGridShift, 0, kRomA1Classes);
    zn::store8(g_BgWrapY, 0);
    zn::store16(g_BgScrollFactorY, kBgFollowsFg);
    zn::store16(g_BgScrollFactorX, kBgStill);
    zn::store8(g_HudOn, 1);
    zn::store8(g_TwoPlayerStep, 0);
}

void MirraneA1_Main_body() {
    zn::store_fn32(g_SceneFrameHook, MirraneA1_FrameHook);
    MirraneA1_LoadSprites();
    MirraneA1_InitSceneSprites();
    MirraneA1_ResetPalCycle();
    Level_StartPlayers(0, 0);
    set_players_front(true, true);
}

void MirraneA1_LoadSprites_body() { load_shared_enemy_art(); }

// Three scene sprites of 16 tiles each from g_FgTilesEnd, the foreground
// blocks that show the first two in front on palette line 2.
void MirraneA1_InitSceneSprites_body() {
    MirraneA1_Nop();
    const uint32_t tiles = zn::load16(g_FgTilesEnd);
    init_scene_sprite(0, 0, 2, tiles);
    front_block(1);
    init_scene_sprite(1, 1, 2, tiles + 16);
    front_block(2);
    init_scene_sprite(2, 2, 0, tiles + 32);
}

void MirraneA1_ResetPalCycle_body() {
    for (const GameGlobal& counter : {kA1CycleDelay, kA1SpareCycle[0], kA1CycleSequence, kA1SpareCycle[2],
                                      kA1CycleStep, kA1SpareCycle[1]})
        zn::store16(counter, 0);
}

// Twice in one call while the game runs two steps a frame; the cycle waits
// while a fade runs, the frame counter does not.
void MirraneA1_FrameHook_body() {
    frame_hook_body();
    if (zn::load8(g_TwoPlayerStep)) frame_hook_body();
}

// The first table's colour is written with the counters put back, so its
// colours follow the second table's timing and order.
void MirraneA1_PalCycle_body() {
    Pal_CycleStep(kA1CycleDelay, kA1CycleStep, kA1CycleSequence, zn::host(kRomA1CycleColours), 0);
    Pal_CycleStep(kA1CycleDelay, kA1CycleStep, kA1CycleSequence, zn::host(kRomA1CycleTiming), 1);
}

// Odd V-blanks: the band sprites' first 28 tiles and the scene sprites' odd
// set, the band's last 7 tiles cleared.  Even ones: the band's last 7 tiles
// and the even set, its first 28 cleared.
void MirraneA1_VBlankDmaFill_body() {
    const uint32_t band = zn::load16(kA1BandFirstTile);
    const auto sprites = static_cast<uint16_t>(kTileBytes * zn::load16(g_FgTilesEnd));
    if (zn::load32(g_VBlankCount) & 1) {
        Dma_TransferNow(kRomA1BandOdd, static_cast<uint16_t>(kTileBytes * band), kA1BandOddBytes);
        Dma_TransferNow(kRomA1SpritesOdd, sprites, kA1SpriteTileBytes);
        fill_tiles(static_cast<uint16_t>(band + kA1BandEvenTile), kFillLengthOdd);
    } else {
        Dma_TransferNow(kRomA1BandEven, static_cast<uint16_t>(kTileBytes * band + kA1BandOddBytes), kA1BandEvenBytes);
        Dma_TransferNow(kRomA1SpritesEven, sprites, kA1SpriteTileBytes);
        fill_tiles(static_cast<uint16_t>(band), kFillLengthEven);
    }
}
