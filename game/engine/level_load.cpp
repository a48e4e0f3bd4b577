// The scene table, the engine's set-up after power-on and the level loader:
// a stage calls Level_Load with its sixteen descriptors, which starts the
// game heap again, loads maps, palettes, segments, objects and spawn
// records, chooses the music and gives every per-level hook its default,
// and then Level_Run (level_loop.cpp).
#include "extensions/widescreen.h"
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_routines.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/fatal.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

constexpr uint16_t kNoMusic = 0xFFFF;

// The 16 colours of a descriptor's palette line into the palette base from
// colour `first`.
void load_palette_line(const uint8_t* desc, uint32_t first) {
    const uint8_t* line = desc + zn::load16(desc + kDescPalette);
    for (uint32_t i = 0; i < 16; ++i) zn::copy16(g_PalBase + 2 * (first + i), line + 2 * i);
}

// The grid cells of 2^shift pixels that cover `cells` 8-pixel cells.
uint16_t grid_cells(const uint8_t* cells, uint16_t shift) {
    const int32_t pixels = m68k::sx16(zn::load16(cells)) * 8 - 1;
    return static_cast<uint16_t>(m68k::asr32(static_cast<uint32_t>(pixels), shift) + 1);
}

struct Window {
    uint8_t *left, *right, *top, *bottom;
    int16_t l, r, t, b;
};

// The four activity windows around the camera; the 16:9 gameplay margin
// widens each to the left and the right.
void set_windows() {
    const Window windows[] = {
        {g_SpawnWinLeft, g_SpawnWinRight, g_SpawnWinTop, g_SpawnWinBottom, -128, 448, -128, 352},
        {g_DespawnWinLeft, g_DespawnWinRight, g_DespawnWinTop, g_DespawnWinBottom, -256, 576, -256, 480},
        {g_DeactWinLeft, g_DeactWinRight, g_DeactWinTop, g_DeactWinBottom, -100, 420, -50, 314},
        {g_ActWinLeft, g_ActWinRight, g_ActWinTop, g_ActWinBottom, -90, 410, -40, 304},
    };
    for (const Window& w : windows) {
        zn::store16(w.left, static_cast<uint16_t>(w.l - ws_gameplay_margin()));
        zn::store16(w.right, static_cast<uint16_t>(w.r + ws_gameplay_margin()));
        zn::store16(w.top, static_cast<uint16_t>(w.t));
        zn::store16(w.bottom, static_cast<uint16_t>(w.b));
    }
}

}  // namespace

// Appends {name, routine} to the scene table and returns its index.  The
// table has room for 52 scenes; the power-on registration adds 49.
uint8_t Scene_Add_body(uint32_t name, zn::RoutineCell* routine) {
    const uint8_t index = zn::load8(g_SceneCount);
    if (index >= kSceneEntries)
        native_fatal("Scene_Add: a scene beyond the scene table's %u entries (name at $%06X)", kSceneEntries, name);
    uint8_t* entry = g_SceneTable + kSceneEntryBytes * index;
    zn::store32(entry, name);
    zn::store32(entry + 4, zn::load32(routine->bytes));
    zn::store8(g_SceneCount, index + 1u);
    return index;
}

// The engine's display and palette defaults, once after power-on.
void Game_Init_body() {
    Game_PowerOnState();
    zn::store8(g_PalBaseDirty, 0);
    zn::store8(g_PalFadeActive, 0);
    zn::store8(g_DmaFlushReq, 0);
    zn::store16(g_PalFadeDelay, 4);
    zn::store8(g_BgLockToObj, 0);
    vdp_control_write_word(kVdpScrollSize);
    for (uint32_t i = 0; i < 64; ++i) zn::store16(g_PalBase + 2 * i, 0);
    zn::store_fn32(g_VBlankHook, Sys_FrameUpload);
    Pad_InitMasks();
}

void Level_Load_body(uint8_t* fg, uint8_t* fg_art, uint8_t* bg, uint8_t* bg_art, uint8_t* fg_segs,
                     uint8_t* bg_segs, uint8_t opt7, uint8_t opt8, uint8_t bg_palette, uint8_t opt10,
                     uint16_t objects, uint16_t music, uint16_t shift_x, uint16_t shift_y, uint8_t placements_in_bg,
                     uint32_t class_list) {
    // Display off; a clean VDP and a fresh heap.
    zn::store16(g_VdpReg1, zn::load16(g_VdpReg1) & 0xFFBFu);
    vdp_control_write_word(static_cast<uint16_t>(zn::load16(g_VdpReg1)));
    Vdp_ClearVram();
    Vdp_ClearVsram();
    zn::store32(g_HeapTop, kHeapBase);

    zn::store_addr32(g_LevelFgMap, fg);
    zn::store_addr32(g_LevelBgMap, bg);
    zn::store8(g_MapStreamNarrow, 1);
    zn::store8(g_BgNarrow, 0);
    zn::store8(g_SolidMapIsBg, 0);
    zn::store8(g_SiberiaIntro, 0);
    call_routine(zn::load32(g_ScenePreLoadHook));

    // Music: the driver's settings 0 and 1 (127 = no level music).
    zn::store16(g_MusicTrack, music);
    Snd_SetChannelParam(0, music == kNoMusic ? 127 : static_cast<uint8_t>(music));
    Snd_SetChannelParam(1, 0);
    if (music != kNoMusic) Level_PlayMusic(music);
    zn::store32(g_ClassList, class_list);

    load_palette_line(fg, 0);
    if (bg && bg_palette) load_palette_line(bg, 32);
    Map_Setup(fg, fg_art, bg, bg_art, 0, 0, opt7, opt8, bg_palette, opt10);

    zn::store32(g_CamShake, 0);
    zn::copy16(g_VramTileCursor, g_MapTilesEnd);
    zn::store16(g_LevelLoadWord388A, 2);
    for (uint32_t i = 0; i < kSegTypeHookCount; ++i) zn::store32(g_SegTypeHooks + 4 * i, 0);
    zn::store_fn32(g_SegBlockedHook, Level_NoHook);
    zn::store16(g_SpriteDefCount, 0);
    for (uint32_t i = 0; i < kSpriteDefCapacity; ++i) {
        zn::store32(g_SpriteDefs + kSpriteDefBytes * i + 2, 1);
        zn::store16(g_SpriteDefs + kSpriteDefBytes * i + 6, 0);
    }

    // The segment grid covers the map the segments belong to.
    zn::store16(g_SegGridShiftX, shift_x);
    zn::store16(g_SegGridShiftY, shift_y);
    const uint8_t* grid_map = fg_segs ? fg : bg;
    zn::store16(g_SegGridW, grid_cells(grid_map + kDescWidth, shift_x));
    zn::store16(g_SegGridH, grid_cells(grid_map + kDescHeight, shift_y));
    Seg_ClearAll();
    if (fg_segs) Seg_LoadList(fg_segs, 0);
    if (bg_segs) Seg_LoadList(bg_segs, 1);

    Obj_InitTable(objects);
    const uint8_t* desc = placements_in_bg ? bg : fg;
    const uint8_t* list = desc + zn::load16(desc + kDescPlacements);
    zn::copy16(g_SpawnRecCount, list);
    zn::store32(g_PlacementList, zn::addr(list) + 2);
    Obj_BuildSpawnRecords();
    Level_ClearActivateHook();
    Class_LoadAll();

    zn::store8(g_HudOn, 1);
    zn::store8(g_BgLockToObj, 0);
    zn::store8(g_CamActive, 1);
    zn::store8(g_SpawnEnabled, 1);
    zn::store16(g_LevelLoadWord3896, 0);
    zn::store32(g_LevelLoadLong38A0, 0);
    zn::store8(g_TileHooksOn, 0);
    for (uint32_t i = 0; i < kTileHookCount; ++i) zn::store32(g_TileHooks + 4 * i, 0);

    // A new camera object comes with Level_Run (unless the stage makes one).
    zn::store16(g_StartCamOffsetX, 160);
    zn::store32(g_Camera, 0);
    zn::store8(g_CamModeSwitched, 0);
    zn::store32(g_ParallaxDesc, 0);

    // The default per-frame hooks.
    zn::store_fn32(g_LevelScrollHook, Map_HScrollFrame);
    zn::store_fn32(g_LevelPalHook, Pal_RunCycleScript);
    zn::store32(g_PalCycleScript, 0);
    zn::store32(g_PalCycleCursor, 0);
    zn::store16(g_PalCycleDelay, 0xFFFF);
    zn::store32(g_FrameCounter, 0);
    zn::store8(g_TwoPlayerStep, 1);
    zn::store8(g_LevelLoadByte38B8, 0);
    zn::store_fn32(g_SegResolveHook, Coll_ResolveDefault);
    zn::store_fn32(g_SceneFrameHook, Level_CountFrame);
    zn::store_fn32(g_SceneDrawHook, Draw_RunList);
    Draw_InitList();
    set_windows();

    zn::store8(g_HalfSpeed, 0);
    zn::store32(g_ScalerWork, 0);
    zn::store_fn32(g_PauseHandler, Level_Pause);
    zn::store8(g_PauseExit, 0);
    zn::store8(g_LevelLoadByte1660, 1);
    Timer_InitAll();
    Coll_InitHitLists();
    call_routine(zn::load32(g_ScenePostLoadHook));
}

void Level_NoHook_body() {}

uint32_t Level_CountFrame_body() {
    const uint32_t previous = zn::load32(g_FrameCounter);
    zn::store32(g_FrameCounter, previous + 1);
    return previous;
}

void Level_ClearActivateHook_body() { zn::store32(g_ActivateHook, 0); }

// The level's song (-1: none, only the track is noted).
void Level_PlayMusic_body(uint16_t track) {
    zn::store16(g_MusicTrack, track);
    if (track == kNoMusic) return;
    Snd_StopAll();
    Snd_SendCmd32(10);
    zn::store16(g_MusicTrack, track);
    Snd_PlaySong(static_cast<uint8_t>(track));
}
