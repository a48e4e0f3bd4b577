// Tarnids A1, scene 6, the core room: the level with its own music, the
// sprite definitions of the room's classes (the hologram, its bolts, the
// core shields and elevators), the players drawn in front, and every frame
// five palette cycles, the exit cycle once the hologram opens the exit, and
// the wave of five animated map blocks that runs through the room after
// each core shot (the shot starts block 0 by setting its counter to 0).
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/tarnids/tarnids_a1_data.h"
#include "game/tarnids/tarnids_a1_routines.h"

using namespace kit;
using namespace tarnids;

namespace {

void cycle(const CycleCounters& c, uint32_t table, uint8_t advance) {
    Pal_CycleStep(c.delay, c.colour, c.entry, zn::host(table), advance);
}

void reset(const CycleCounters& c) {
    put16(c.delay, 0);
    put16(c.colour, 0);
    put16(c.entry, 0);
}

// One pass of the frame hook.
void hook_pass() {
    zn::add32(g_FrameCounter, 1);
    if (s32(kA1WaveWait) > 0) put32(kA1WaveWait, static_cast<uint32_t>(s32(kA1WaveWait) - 1));
    if (!u8(g_PalFadeActive)) TarnidsA1_StepPalCycles();
    TarnidsA1_StepBlockWave();
}

}  // namespace

// The stage ends by the level loop's rules, with the exit timer that the
// hologram's sequence sets.
void Scene_TarnidsA1_body() {
    TarnidsA1_EmptyHook();
    TarnidsA1_LoadLevel();
    TarnidsA1_Main();
    TarnidsA1_EmptyHook();
    put32(kA1EntryCleared, 0);
    Level_Run();
}

void TarnidsA1_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomA1FgMap);
    uint8_t* bg = zn::host(kRomA1BgMap);
    Level_Load(fg, fg, bg, bg, zn::host(kRomA1FgSegments), nullptr, 0, 0, kA1BgPalette, 0, kA1ObjectSlots,
               kA1Music, kA1GridShiftX, kA1GridShiftY, 0, kRomA1ClassList);
    put16(g_PalBase, 0);
    put8(g_HudOn, 1);
    put16(g_BgScrollFactorX, kA1BgFactor);
    put16(g_BgScrollFactorY, kA1BgFactor);
    for (const GameGlobal base : {g_FgScrollBaseY, g_BgScrollBaseY, g_FgScrollBaseX, g_BgScrollBaseX}) put16(base, 0);
    put8(g_TwoPlayerStep, 1);
}

// The players (3 and 4 too) are drawn in front of the room's high tiles.
void TarnidsA1_Main_body() {
    zn::store_fn32(g_SceneFrameHook, TarnidsA1_FrameHook);
    TarnidsA1_LoadSprDefs();
    TarnidsA1_InitBlockWave();
    TarnidsA1_ResetPalCycles();
    Level_StartPlayers(0, 0);
    set_players_front(true, true);
    put8(g_TarnidsA1ExitOpen, 0);
}

void TarnidsA1_LoadSprDefs_body() {
    put16(g_CoreElevatorSprDef, Spr_LoadDef(zn::host(kRomCoreElevatorArt), kCoreElevatorPalette));
    put16(g_CoreShieldsSprDef, Spr_LoadDef(zn::host(kRomCoreShieldsArt), kCoreShieldsPalette));
    put16(g_HoloBoltSprDef, Spr_LoadDef(zn::host(kRomHoloBoltArt), kHoloPalette));
    put16(g_HologramSprDef, Spr_LoadDef(zn::host(kRomHologramArt), kHoloPalette));
}

// Block n's tiles are 16 tiles from the fg map's end on, its definition the
// n-th after the level's own (on palette line 1); it shows its last frame
// until a wave reaches it.  The wave's wait is left as it stands: its first
// step comes when whatever value it holds has counted down.
void TarnidsA1_InitBlockWave_body() {
    for (uint32_t n = 0; n < kA1WaveBlocks; ++n) {
        Spr_InitRecord(scene_sprite(n), 1, zn::host(kRomWaveBlockArt), kWaveIdleFrame, kWaveArtPalette,
                       static_cast<uint16_t>(u16(g_FgTilesEnd) + kWaveTilesPerBlock * n), 1);
        Map_SetRowPalette(zn::load_ptr(g_FgBlockDefs), u16(g_FgBlockCount), static_cast<uint16_t>(n + 1),
                          kWaveBlockPalette);
    }
    for (const GameGlobal c : kA1WaveCounters) put16(c, static_cast<uint16_t>(kWaveIdle));
}

void TarnidsA1_ResetPalCycles_body() {
    for (const CycleCounters& c : {kA1Cycle1, kA1Cycle2, kA1Cycle3, kA1Cycle4, kA1Cycle5, kA1ExitCycle}) reset(c);
}

// Twice in two-player half-rate frames.  The palette cycles stop during a
// fade; the wave goes on.
void TarnidsA1_FrameHook_body() {
    hook_pass();
    if (u8(g_TwoPlayerStep)) hook_pass();
}

// Cycle 3 writes two tables in step (only the second call moves its
// counters); once the exit is open, sixteen colours change in step in the
// same way.
void TarnidsA1_StepPalCycles_body() {
    cycle(kA1Cycle1, kRomA1Cycle1, 1);
    cycle(kA1Cycle2, kRomA1Cycle2, 1);
    cycle(kA1Cycle3, kRomA1Cycle3, 0);
    cycle(kA1Cycle3, kRomA1Cycle3Second, 1);
    cycle(kA1Cycle4, kRomA1Cycle4, 1);
    cycle(kA1Cycle5, kRomA1Cycle5, 1);
    if (!u8(g_TarnidsA1ExitOpen)) return;
    for (uint32_t i = 0; i < kA1ExitCycleTables; ++i) cycle(kA1ExitCycle, kRomA1ExitCycles + kA1ExitCycleBytes * i, 0);
    cycle(kA1ExitCycle, kRomA1ExitCycleLast, 1);
}

// One step every 4 hook passes: a running block shows its next frame (0 to
// 7 once, then it idles on 7); an idle block starts when the block before it
// has just reached its counter 4, so the frames travel along the five
// blocks as a wave.
void TarnidsA1_StepBlockWave_body() {
    if (s32(kA1WaveWait) > 0) return;
    put32(kA1WaveWait, static_cast<uint32_t>(kWaveStepPasses));
    for (uint32_t n = 0; n < kA1WaveBlocks; ++n) {
        const int16_t c = s16(kA1WaveCounters[n]);
        if (c >= 0) {
            Spr_SetFrame(scene_sprite(n), static_cast<uint16_t>(c));
            Spr_UploadFrame(scene_sprite(n), 0);
            put16(kA1WaveCounters[n], static_cast<uint16_t>(c + 1 > kWaveLastFrame ? kWaveIdle : c + 1));
        } else if (n >= 1 && s16(kA1WaveCounters[n - 1]) == kWaveNextStarts) {
            put16(kA1WaveCounters[n], 0);
        }
    }
}

void TarnidsA1_EmptyHook_body() { TarnidsA1_EmptyStep(); }

void TarnidsA1_EmptyStep_body() {}
