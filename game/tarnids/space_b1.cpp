// Space B1, scene 35: the entry, the level load, the set-up (hooks, sprite
// definitions, palette counters, players in front, the stage's camera), the
// frame hook with its two palette cycles, the climbers' pass through the
// platforms' tops and the camera's lower margin.
#include "extensions/players34.h"
#include "game/engine/collision_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/players/player_routines.h"
#include "game/tarnids/space_b1_data.h"
#include "game/tarnids/space_b1_routines.h"
#include "runtime/fatal.h"

using namespace kit;
using namespace space;

namespace {

// One step of a colour cycle: its counter runs down past 0, then the next
// colour of its table goes into the palette and the counter starts again.
template <size_t N>
void step_cycle(GameGlobal delay, int16_t reset, GameGlobal index, uint32_t colour, const uint16_t (&table)[N]) {
    put16(delay, s16(delay) - 1);
    if (s16(delay) >= 0) return;
    put16(delay, reset);
    put8(g_PalBaseDirty, 1);
    uint16_t i = u16(index);
    if (i >= N) native_fatal("SpaceB1_PalCycleStep: cycle index %u is beyond the %zu colours of its table", i, N);
    put16(g_PalBase + 2 * colour, table[i]);
    put16(index, ++i > N - 1 ? 0 : i);
}

void count_frame_and_cycle() {
    zn::add32(g_FrameCounter, 1);
    if (!u8(g_PalFadeActive)) SpaceB1_PalCycleStep();
}

}  // namespace

void Scene_SpaceB1_body() {
    SpaceB1_CallNothing();
    SpaceB1_LoadLevel();
    SpaceB1_Setup();
    SpaceB1_CallNothing();
    Gauss_InitPool();
    Level_Run();
}

void SpaceB1_Nothing_body() {}
void SpaceB1_CallNothing_body() { SpaceB1_Nothing(); }

void SpaceB1_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomB1FgMap);
    Level_Load(fg, fg, zn::host(kRomB1BgMap), zn::host(kRomB1BgArt), zn::host(kRomB1FgSegments), nullptr, 1, 0, 1, 1,
               kB1ObjectSlots, kB1Music, kB1GridShift, kB1GridShift, 0, kRomB1ClassList);
    put16(g_PalBase, kB1Backdrop);
    put8(g_HudOn, 1);
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypeClimberPass, SpaceB1_SegHookClimber);
    put8(g_BgWrapY, 0);
    put16(g_BgScrollFactorY, kB1BgScrollFactor);
    put16(g_BgScrollFactorX, kB1BgScrollFactor);
    put16(g_FgScrollBaseY, kB1FgScrollBaseY);
    put16(g_BgScrollBaseY, kB1BgScrollBaseY);
    put16(g_FgScrollBaseX, 0);
    put16(g_BgScrollBaseX, 0);
    put16(g_LevelLoadWord3898, kB1LevelLoadWord);
    put16(g_StartCamOffsetY, kB1StartCamOffsetY);
}

// The players are drawn in front (the platforms take the targeted player's
// plane when they are made); the stage's camera replaces the one the level
// loop would make.
void SpaceB1_Setup_body() {
    zn::store_fn32(g_SceneFrameHook, SpaceB1_FrameHook);
    SpaceB1_LoadSpriteDefs();
    SpaceB1_InstallTileHooks();
    SpaceB1_ResetPalCycles();
    Level_StartPlayers(0, 0);
    set_players_front(true, true);
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypeHurt, Seg_HookHurtPlayer);
    put8(g_TwoPlayerStep, 0);
    create_stage_camera(zn::fn_value(SpaceB1_CameraHook));
}

void SpaceB1_LoadSpriteDefs_body() {
    put16(g_SparkSprDef, Spr_LoadDef(zn::host(kRomSparkArt), kSparkPalette));
    put16(g_MaintRobotSprDef, kNoSprDef);
}

void SpaceB1_InstallTileHooks_body() {
    put8(g_TileHooksOn, 1);
    for (uint32_t i = 0; i < kTileHookCount; ++i) put32(g_TileHooks + 4 * i, 0);
    zn::store_fn32(g_TileHooks + 4 * kSwitchHookClass, SwitchSearch_TileHook);
}

void SpaceB1_ResetPalCycles_body() {
    put16(kB1CycleADelay, kCycleADelay);
    put16(kB1CycleAIndex, 0);
    put16(kB1CycleBDelay, kCycleBDelay);
    put16(kB1CycleBIndex, 0);
    put16(kB1CycleSpare, 1);
    put16(kB1CycleSpare2, 0);
    put16(g_SpaceB1Cycle4Delay, 2);
    put16(g_SpaceB1Cycle4Step, 0);
}

void SpaceB1_PalCycleStep_body() {
    step_cycle(kB1CycleADelay, kCycleADelay, kB1CycleAIndex, kCycleAColour, kCycleA);
    step_cycle(kB1CycleBDelay, kCycleBDelay, kB1CycleBIndex, kCycleBColour, kCycleB);
}

// A game frame of two video frames (two players at half rate) runs the
// counter and the cycles twice.
void SpaceB1_FrameHook_body() {
    count_frame_and_cycle();
    if (u8(g_TwoPlayerStep)) count_frame_and_cycle();
}

// The platforms' tops let a climbing player through, whatever the event.
uint16_t SpaceB1_SegHookClimber_body(uint16_t, uint8_t*, uint8_t* obj) { return Player_ClimbMode(obj) != 0 ? 1 : 0; }

// One player alone is framed with a deeper view below him.
void SpaceB1_CameraHook_body(uint8_t* camera) {
    if (obj_in_play(g_Player1) && obj_in_play(g_Player2)) return;
    put16(camera + kCamWinBottom, kB1LowerMargin);
}
