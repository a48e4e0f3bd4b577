// Mirrane A5 (scene 43), the final stage: a boss arena whose camera holds a
// position the boss sets.  The entry loads the level, keeps three records
// below A7 for the whole level (the eye-candy pool, the palette-cycle table
// copied from the cartridge so that its first delay can be rewritten every
// frame, and 16 bytes), turns the spawn scan off (the boss comes from its
// placement on the first frame, the rest when the boss's last state turns
// the scan on again) and makes the stage's camera (mirrane_a5_camera.cpp).
// The frame hook paces the palette cycle by the boss's health bar and
// alternates two scene sprites while the boss asks for it.
#include "extensions/players34.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/stage_calls.h"
#include "game/mirrane/mirrane_copies_routines.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "runtime/cpu_context.h"

using namespace mirrane;
using namespace kit;

namespace {

uint8_t* cycle_table() { return zn::load_ptr(kA5CycleTable); }

// A placement record's class: the class list's entry for its word +0.
uint32_t placement_class(const uint8_t* placement) {
    return zn::load32(zn::load_ptr(g_ClassList) + 2 + 4 * zn::load16(placement));
}

void count_and_animate() {
    zn::inc32(g_FrameCounter);
    MirraneA5_AnimSceneSprites();
}

// The cycle stops where it stands while the bar is 0 and pauses during a
// fade.
void cycle_palette() {
    if (zn::load8(g_PalFadeActive) || zn::load8(g_SkrithBossHealthBar) == 0) return;
    Pal_CycleStep(g_MirraneA5PalTimer, g_MirraneA5PalColour, g_MirraneA5PalSeq, cycle_table(), 1);
}

}  // namespace

void Scene_MirraneA5_body() {
    StackRecord candy_pool(kA5CandyBytes);
    StackRecord cycle(kA5CycleBytes);
    StackRecord spare(kA5SpareBytes);
    uint8_t* candy = candy_pool.host();
    uint8_t* table = cycle.host();

    uint8_t* bg = zn::host(kRomA5Bg);
    Level_Load(zn::host(kRomA5Fg), zn::host(kRomA5FgTiles), bg, bg, zn::host(kRomA5Segments),
               zn::host(kRomA5MoreSegments), 0, 1, 1, 0, kA5Objects, kNoMusic, kGridShift, kGridShift, 0,
               kRomA5Classes);
    Snd_StopAll();
    Snd_SetChannelParam(kA5SoundSetting, 0);
    ICandy_InitPool(candy, kA5CandyElementBytes, kA5CandyElements);

    zn::store8(g_HudOn, 1);
    zn::store16(g_FgScrollFactorX, kBgStill);
    zn::store16(g_FgScrollFactorY, kBgFollowsFg);
    zn::store16(g_BgScrollFactorX, kBgStill);
    zn::store16(g_BgScrollFactorY, kBgStill);
    zn::store32(g_SkrithBossOffsetX, 0);
    zn::store32(g_SkrithBossOffsetY, kA5StartBossOffsetY);
    zn::store16(g_BgScrollBaseY, 0);
    MirraneA5_ResetPalCycle();

    zn::store_addr32(kA5CycleTable, table);
    zn::store8(g_SkrithBossHealthBar, kA5StartHealthBar);
    for (uint32_t i = 0; i < kA5CycleBytes; ++i) zn::copy8(table + i, zn::host(kRomA5Cycle + i));

    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypePass, MirraneA5_SegHookPass);
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypeGate, MirraneA5_SegHookGate);
    Level_StartPlayers(0, 0);
    // The particle pools have no art yet: the loader gives them theirs on
    // the first frame.
    zn::store_addr32(kA5ParticlePool1, Particles_CreatePool(kA5Particles, nullptr, 0));
    zn::store_addr32(kA5ParticlePool2, Particles_CreatePool(kA5Particles, nullptr, 0));
    zn::store8(g_SpawnEnabled, 0);
    set_players_front(true, true);
    MirraneA5_InitSceneSprites();
    BioBalls_InitList(kA5BallListEntries);
    set_palette_line(0, kRomPalette0);
    zn::store16(kA5Flags, 0);
    zn::store16(kA5SpareWord, 0);
    zn::store8(g_TileHooksOn, MirraneA5_InstallTileHooks());
    MirraneA5_CreateCamera();
    zn::store_fn32(g_SceneFrameHook, MirraneA5_FrameHook);
    zn::store8(g_TwoPlayerStep, 0);

    Level_Run();
}

uint8_t MirraneA5_InstallTileHooks_body() { return MirraneWave_InstallTileHooks(); }

void MirraneA5_ResetPalCycle_body() {
    for (const GameGlobal g : {g_MirraneA5PalSeq, g_MirraneA5PalColour, g_MirraneA5PalTimer}) zn::store16(g, 0);
}

// Two scene sprites of the same frame table, each with tiles of its own
// taken from g_BgTilesEnd on.
void MirraneA5_InitSceneSprites_body() {
    for (uint32_t i = 0; i < 2; ++i)
        zn::store16(g_BgTilesEnd, Spr_InitRecord(scene_sprite(i), 1, zn::host(kRomA5SceneSprite), 0, 2,
                                                 static_cast<uint16_t>(zn::load16(g_BgTilesEnd)), 1));
}

// While the boss asks for it, the two scene sprites show frames 1 and 2,
// swapped each frame (each second frame at two steps a frame, so that the
// picture changes at the same pace).
void MirraneA5_AnimSceneSprites_body() {
    if (!(zn::load16(kA5Flags) & kA5AnimSprites)) return;
    const uint32_t c = zn::load32(g_FrameCounter);
    const bool first = zn::load8(g_TwoPlayerStep) ? (c & 3) == 2 : (c & 1) != 0;
    const uint16_t frames[2] = {static_cast<uint16_t>(first ? 1 : 2), static_cast<uint16_t>(first ? 2 : 1)};
    for (uint32_t i = 0; i < 2; ++i) {
        Spr_SetFrame(scene_sprite(i), frames[i]);
        Spr_UploadFrame(scene_sprite(i), 0);
    }
}

// The first frame loads the stage's sprite definitions and spawns the boss;
// every frame the cycle's first delay follows the boss's health bar (5
// before the boss, its health x 2 after: faster as it weakens).
void MirraneA5_FrameHook_body() {
    if (!(zn::load16(kA5Flags) & kA5SetUpDone)) {
        zn::or16(kA5Flags, kA5SetUpDone);
        Spr_ReloadDefs(MirraneA5_LoadSprites, 1);
        MirraneA5_SpawnBoss();
    }
    count_and_animate();
    if (const uint8_t bar = static_cast<uint8_t>(zn::load8(g_SkrithBossHealthBar)))
        zn::store8(cycle_table() + kCycleFirstDelay, bar);
    cycle_palette();
    if (zn::load8(g_TwoPlayerStep)) {
        count_and_animate();
        cycle_palette();
    }
}

// The load order fixes the order of the art in VRAM.
void MirraneA5_LoadSprites_body() {
    zn::store16(kA5ArtADef, Spr_LoadDef(zn::host(kRomA5ArtA), 2));
    zn::store16(kA5ArtBDef, Spr_LoadDef(zn::host(kRomA5ArtB), 1));
    zn::store16(g_SkrithClawSprDef, Spr_LoadDef(zn::host(kRomA5ClawArt), 2));
    const uint16_t d = Spr_LoadDef(zn::host(kRomA5ArtD), 2);
    Particles_SetSprDef(zn::load_ptr(kA5ParticlePool1), static_cast<int16_t>(zn::load16(kA5ArtBDef)));
    Particles_SetSprDef(zn::load_ptr(kA5ParticlePool2), static_cast<int16_t>(d));
}

// The boss at each of its placements, through its class's spawn slot; the
// placements of other classes are left to the spawn scan.
void MirraneA5_SpawnBoss_body() {
    uint8_t* placements = zn::load_ptr(g_PlacementList);
    for (uint32_t i = 0; i < zn::load16(g_SpawnRecCount); ++i) {
        uint8_t* p = placements + kPlacementBytes * i;
        if (placement_class(p) != kRomSkrithBoss) continue;
        const int32_t x = int32_t{static_cast<int16_t>(zn::load16(p + 2))} * 256;
        const int32_t y = int32_t{static_cast<int16_t>(zn::load16(p + 4))} * 256;
        spawn_object(kRomSkrithBoss, x, y, p);
    }
}
