// Halcyra B1 (scene 9): the level around the BigZealant's arena.  The stage
// opens on a scripted intro that the camera drives through five modes: the
// view starts low in the level with palette lines 0 and 2 black and the
// players frozen, sets a dim palette, waits, rises through the level while
// line 0 fades in, and hands over once it is at the top and every player
// has landed.  The sound stays muted for the whole intro.  The stage also
// owns the palette cycles that B2 runs and the scaler helper the boss's
// entrance uses.
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/sprite_data.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/halcyra/halcyra_b_data.h"
#include "game/halcyra/halcyra_b_routines.h"
#include "game/halcyra/halcyra_calls.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/stage_calls.h"

using namespace halcyra;
using namespace kit;

namespace {

uint8_t* saved_palette() { return zn::load_ptr(kB1SavedPalette); }
uint8_t* colour(uint32_t k) { return g_PalBase + 2 * k; }

int16_t rise_step() { return static_cast<int16_t>(kIntroRise * frame_steps()); }

// The players cannot act during the intro.
void clear_pads() {
    zn::store16(g_Pad1Pressed, 0);
    zn::store16(g_Pad2Pressed, 0);
    zn::store16(g_Pad1Latch, 0);
    zn::store16(g_Pad2Latch, 0);
}

void stop_player(uint8_t* player) {
    if (!obj_in_play(player)) return;
    for (uint32_t word : kPlayerSpeedWords) zn::store16(player + word, 0);
}

// The freeze of the extra players, the same in every mode: inside player
// n's context its pad words are player 2's, which are cleared with its
// speeds.  With another extra player's context in, it runs in that one.
void HalcyraB1_FreezeExtraPlayers() {
    for (int n = 3; n <= opt_players; ++n) {
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        zn::store16(g_Pad2Pressed, 0);
        zn::store16(g_Pad2Latch, 0);
        stop_player(P34_PlayerRecord(n));
    }
}

void freeze_players() {
    stop_player(g_Player1);
    stop_player(g_Player2);
    HalcyraB1_FreezeExtraPlayers();
}

// Modes 1 to 4: once the intro count reaches `count` the mode hands over
// (`next`); the players stay frozen and the camera moves, rising by `rise`
// pixels.
template <class Next>
void intro_mode(int16_t count, Next next, int16_t rise) {
    clear_pads();
    if (s16(kB1IntroCount) >= count) next();
    freeze_players();
    HalcyraB1_MoveCamera(s16(g_CameraX), static_cast<int16_t>(s16(g_CameraY) - rise));
}

template <class Mode>
void set_mode(uint8_t* camera, Mode mode) {
    zn::store_fn32(camera + kCamFrame, mode);
}

// Bits 1-3, 5-7 and 9-11 of a colour word: red, green, blue levels 0-7.
uint32_t level_of(uint16_t c, uint32_t channel) { return (c >> (1 + 4 * channel)) & 7; }

}  // namespace

void Scene_HalcyraB1_body() {
    StackRecord saved(kSavedPaletteBytes);
    zn::store32(kB1SavedPalette, saved.address());
    StackRecord extra(kEntryExtraBytes);
    load_level(kLevelB1);
    zn::store8(g_HudOn, 1);
    zn::store16(g_BgScrollFactorX, 0);
    zn::store16(g_BgScrollFactorY, 0);
    Level_StartPlayers(0, 0);
    HalcyraB1_InstallTileHooks();
    zn::store_fn32(g_SceneFrameHook, HalcyraB1_FrameHook);
    zn::store8(g_TwoPlayerStep, 0);
    for (uint32_t counter : {kCycleDelayA, kCycleStepA, kCycleEntryA, kCycleDelayB, kCycleStepB, kCycleEntryB})
        zn::store16(g_HalcyraB1PalCycles + counter, 0);
    HalcyraB1_SetUpIntro();
    Gauss_InitPool();
    zn::store8(g_SndMute, 1);
    Level_Run();
    zn::store8(g_SndMute, 0);
    Snd_StopAll();
}

// The saved palette, the camera with the first intro mode, the view low in
// the level and lines 0 and 2 black, and the rows there drawn.
void HalcyraB1_SetUpIntro_body() {
    for (uint32_t k = 0; k < kLineColours; ++k) zn::copy16(saved_palette() + 2 * k, colour(k));
    zn::store16(kB1FadeStep, 0);
    zn::store16(kB1IntroCount, 0);
    set_mode(create_stage_camera(0), HalcyraB1_CamIntroStart);
    put16(g_CameraY, kIntroCameraY);
    zn::copy16(g_FgScrollY, g_CameraY);
    put16(g_BgScrollY, kIntroBgScrollY);
    for (uint32_t k = 0; k < kLineColours; ++k) {
        zn::store16(colour(k), 0);
        zn::store16(colour(kLine2 + k), 0);
    }
    zn::store8(g_PalBaseDirty, 1);
    put16(g_FgStreamY, s16(g_FgStreamY) + 256);
    zn::store8(g_MapStreamNarrow, 0);
    Sys_IntsOff();
    if (const uint32_t hook = zn::load32(g_MapRowHook)) call_routine(hook);
    Sys_IntsOn();
}

void HalcyraB1_CamIntroStart_body(uint8_t* camera) {
    intro_mode(kIntroStartCount, [camera] {
        zn::store16(kB1IntroCount, 0);
        set_mode(camera, HalcyraB1_CamIntroHold);
        HalcyraB1_SetIntroPalette();
    }, 0);
}

void HalcyraB1_CamIntroHold_body(uint8_t* camera) {
    intro_mode(kIntroHoldCount, [camera] {
        zn::store16(kB1IntroCount, 0);
        set_mode(camera, HalcyraB1_CamIntroRise);
    }, 0);
}

void HalcyraB1_CamIntroRise_body(uint8_t* camera) {
    intro_mode(kIntroRiseCount, [camera] {
        zn::store16(kB1IntroCount, 0);
        zn::store16(g_BgScrollY, 0);
        set_mode(camera, HalcyraB1_CamIntroFade);
    }, rise_step());
}

// One fade step every 6 counts until the fade table's end marker.
void HalcyraB1_CamIntroFade_body(uint8_t* camera) {
    intro_mode(kIntroFadeCount, [camera] {
        zn::store16(kB1IntroCount, 0);
        const uint16_t step = zn::load16(kB1FadeStep);
        if (zn::load8(zn::host(kRomB1FadeTable + kFadeEntryBytes * step)) & kFadeTableEnd) {
            zn::store16(kB1IntroCount, 0);
            set_mode(camera, HalcyraB1_CamIntroLand);
            zn::store8(g_HudOn, 1);
        } else {
            HalcyraB1_FadePaletteStep(static_cast<int16_t>(step), zn::host(kRomB1FadeTable));
            zn::store16(kB1FadeStep, step + 1u);
        }
    }, rise_step());
}

// The camera rises to the top of the level; there it waits until no player
// in play is in the air, and the stage begins: the sound back, song 0, the
// parallax, line 0 as loaded and the engine's fixed camera mode.
void HalcyraB1_CamIntroLand_body(uint8_t* camera) {
    clear_pads();
    if (s16(g_CameraY) > kIntroTopY) {
        freeze_players();
        zn::copy16(camera + kCamX, g_CameraX);
        put16(camera + kCamY, s16(g_CameraY) - rise_step());
        HalcyraB1_MoveCamera(s16(g_CameraX), s16(camera + kCamY));
        return;
    }
    if (visit_players(true, [](const uint8_t* p) { return (zn::load16(p + kObjStateWord) & kAirborne) != 0; }))
        return;
    zn::store8(g_SndMute, 0);
    sound(0);
    Map_InitHScroll(zn::host(kRomB1Parallax));
    HalcyraB1_RestorePalette();
    set_mode(camera, Cam_Update);
}

// The view to (x, y) within the limits (the 16:9 view's horizontal ones),
// the planes scrolled and the map streamed there.
void HalcyraB1_MoveCamera_body(int16_t x, int16_t y) {
    put16(g_CameraX, x);
    put16(g_CameraY, y);
    const int32_t left = cam_wide_min_x(), right = cam_wide_max_x();
    if (s16(g_CameraX) > right) put16(g_CameraX, right);
    if (s16(g_CameraX) < left) put16(g_CameraX, left);
    if (s16(g_CameraY) > s16(g_CamMaxY)) zn::copy16(g_CameraY, g_CamMaxY);
    if (s16(g_CameraY) < s16(g_CamMinY)) zn::copy16(g_CameraY, g_CamMinY);
    zn::copy16(g_FgScrollX, g_CameraX);
    zn::copy16(g_FgScrollY, g_CameraY);
    if (zn::load8(g_ScrollResync)) put16(g_FgStreamY, s16(g_FgStreamY) + 256);
    zn::store8(g_ScrollResync, 0);
    Sys_IntsOff();
    for (const uint32_t hook : {zn::load32(g_MapColHook), zn::load32(g_MapRowHook)})
        if (hook) call_routine(hook);
    Sys_IntsOn();
    zn::store8(g_FgScrollDirty, 1);
    zn::copy8(g_BgScrollDirty, g_BgMapPresent);
}

// A dim line 0 and the background's own colours on line 2.
void HalcyraB1_SetIntroPalette_body() {
    for (uint32_t k = 0; k < kLineColours; ++k) zn::store16(colour(k), kIntroColours[k]);
    set_palette_line(2, kLevelB1.bg + zn::load16(zn::host(kRomB1BgPaletteOffset)));
    zn::store8(g_PalBaseDirty, 1);
}

void HalcyraB1_RestorePalette_body() {
    zn::store8(g_PalBaseDirty, 1);
    for (uint32_t k = 0; k < kLineColours; ++k) zn::copy16(colour(k), saved_palette() + 2 * k);
}

// Each channel level v of the saved colours becomes the table's byte v of
// entry `step`; colours 6-8 never get darker than they are.
void HalcyraB1_FadePaletteStep_body(int16_t step, uint8_t* table) {
    zn::store8(g_PalBaseDirty, 1);
    const uint8_t* entry = table + kFadeEntryBytes * step;
    for (uint32_t k = 0; k < kLineColours; ++k) {
        if (k == kFadeKeptA || k == kFadeKeptB) continue;
        const uint16_t from = zn::load16(saved_palette() + 2 * k), now = zn::load16(colour(k));
        uint32_t levels[3];
        for (uint32_t channel = 0; channel < 3; ++channel) {
            levels[channel] = zn::load8(entry + level_of(from, channel));
            if (k >= kFadeNoDarkerFirst && k <= kFadeNoDarkerLast && level_of(now, channel) > levels[channel])
                levels[channel] = level_of(now, channel);
        }
        zn::store16(colour(k), static_cast<uint16_t>(levels[2] * 512 + levels[1] * 32 + levels[0] * 2));
    }
}

void HalcyraB1_FrameHook_body() {
    for (int i = 0; i < frame_steps(); ++i) {
        zn::store32(g_FrameCounter, zn::load32(g_FrameCounter) + 1);
        zn::inc16(kB1IntroCount);
    }
}

void HalcyraB1_InstallTileHooks_body() { install_class1_tile_hook(zn::fn_value(HalcyraB1_TileHook)); }

// Blocks 31 and 32 become block 30 without a hook class; every block
// answers 1.
uint16_t HalcyraB1_TileHook_body(int16_t column, int16_t row) {
    return replace_hooked_block(column, row, kB1HookBlockA, kB1HookBlockB, kB1HookBlock);
}

void HalcyraB1_CyclePalettes_body() {
    uint8_t* c = g_HalcyraB1PalCycles;
    Pal_CycleStep(c + kCycleDelayA, c + kCycleStepA, c + kCycleEntryA, zn::host(kRomB1CycleA), 1);
    Pal_CycleStep(c + kCycleDelayB, c + kCycleStepB, c + kCycleEntryB, zn::host(kRomB1CycleB), 1);
}

// A scaler job into a tile buffer (allocated on the sequence's first call,
// whose job is started twice), one pass, and the buffer queued to VRAM
// unless the output is chunked.
void HalcyraB1_ScaleToVram_body(uint8_t* object, uint8_t* record, int16_t vram, uint8_t first) {
    const uint32_t cols = zn::load16(record + kScTileCols), rows = zn::load16(record + kScTileRows);
    const bool chunked = zn::load8(record + kScChunked) != 0;
    const uint16_t address = static_cast<uint16_t>(vram);
    if (first) {
        const uint32_t bytes = chunked ? cols * 128 : cols * rows * 32;
        zn::store_addr32(g_ScaleTileBuf, Heap_Alloc(bytes, kScaleBufferTag));
        Scaler_ResetParams();
        zn::store_addr32(g_ScaleParamsPtr,
                         Scaler_StartJob(record, nullptr, object + kImagePixels, zn::load_ptr(g_ScaleTileBuf), address));
    }
    zn::store_addr32(g_ScaleParamsPtr,
                     Scaler_StartJob(record, nullptr, object + kImagePixels, zn::load_ptr(g_ScaleTileBuf), address));
    Scaler_Step();
    if (!chunked) Dma_Queue(zn::load32(g_ScaleTileBuf), address, static_cast<uint16_t>(rows * cols * 32));
}
