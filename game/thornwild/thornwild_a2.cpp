// Thornwild A2, the stage: the scene entry and its level, the two animated
// tile sets, the flood (the water line, its rise in fast and slow steps and
// the background that shows it) and the camera that goes with it.
//
// The water is the background plane: its row 256 is kept on the water
// line, so the plane scrolls up with the line while the camera scrolls the
// foreground.  The line starts at the bottom of the screen at the lowest
// camera position and rises once the stage has run a few seconds; below
// it the water of the other Thornwild stages (splashes and hurt) applies,
// one pixel under the line.  A3 uses the same routines with later timings.
#include "extensions/widescreen.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/thornwild/flood_stage.h"
#include "game/thornwild/thornwild_a2_data.h"
#include "game/thornwild/thornwild_a2_routines.h"
#include "game/thornwild/thornwild_water_data.h"
#include "game/thornwild/thornwild_water_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

namespace {

// One animated set: its record takes the frame of the cycle's entry and
// uploads it into the set's VRAM tiles.
void show_anim_frame(uint32_t set, uint32_t cycle, uint16_t step) {
    uint8_t* record = scene_sprite(set);
    Spr_SetFrame(record, static_cast<uint8_t>(u8(zn::host(cycle + step)) - 1));
    Spr_UploadFrame(record, 0);
}

// The horizontal limits of the camera with the 16:9 gameplay margin: both
// move in by the margin, and both are the middle of the range when the
// margin is wider than half of it.
struct Limits {
    int16_t lower, upper;
};
Limits camera_x_limits() {
    const int16_t lo = s16(g_CamMinX), hi = s16(g_CamMaxX);
    const auto m = static_cast<int16_t>(ws_gameplay_margin());
    if (m == 0) return {lo, hi};
    if (static_cast<int16_t>(hi - m) < static_cast<int16_t>(lo + m)) {
        const auto middle = static_cast<int16_t>((lo + hi) / 2);
        return {middle, middle};
    }
    return {static_cast<int16_t>(lo + m), static_cast<int16_t>(hi - m)};
}

// The water's rise for this counter value, in pixels x 256 (0: it stays).
// The counter test passes on two of every eight values.  In two-player step
// mode a game frame spans two video frames and the counter moves by 2, so
// the test passes on one game frame in four and the doubled step keeps the
// rise per video frame.
int32_t flood_step() {
    const FloodTimings& t = u16(g_SceneIndex) == u8(g_ScnThornwildA2) ? kA2Flood : kA3Flood;
    const uint32_t counter = u32(g_FrameCounter);
    if (counter <= t.start || (counter & kFloodMovesMask) != kFloodMovesMask) return 0;
    const int32_t step = counter < t.fast_until ? kFloodFastStep : t.slow_step;
    return u8(g_TwoPlayerStep) ? 2 * step : step;
}

}  // namespace

// --- The scene entry and the level ------------------------------------------------------------

void Scene_ThornwildA2_body() {
    ThornwildA2_Empty2();
    ThornwildA2_LoadLevel();
    ThornwildA2_StartPlayers();
    ThornwildA2_LoadBioFlameDef();
    ThornwildA2_InstallTileHooks();
    ThornwildA2_InitTileAnims();
    ThornwildA2_Empty1();
    ThornwildA2_CreateCamera();
    ThornwildA2_InitWater();
    ThornwildA2_InstallFrameHook();
    Gauss_InitPool();
    Level_Run();
    Snd_StopAll();
}

void ThornwildA2_Empty2_body() {}

// The water is the background, drawn over the low-priority foreground; the
// stage music starts with the load.
void ThornwildA2_LoadLevel_body() { load_flood_level({kRomA2Fg, kRomA2Fg, kRomA2Segments, kRomA2Classes, kA2Song}); }

// The lowest camera position moves up by 96, so that the water starts at
// the bottom of the screen there.
void thornwild::load_flood_level(const FloodLevel& level) {
    uint8_t* fg = zn::host(level.fg);
    uint8_t* bg = zn::host(kRomA2Bg);
    Level_Load(fg, zn::host(level.fg_art), bg, bg, zn::host(level.segments), nullptr, 0, 1, 1, 1, kA2Objects,
               level.song, kGridShift, kGridShift, 0, level.classes);
    put16(g_PalBase, 0);
    put8(g_HudOn, 1);
    put8(g_TwoPlayerStep, 0);
    put8(g_BgWrapY, 0);
    put16(g_CamMaxY, static_cast<uint16_t>(s16(g_CamMaxY) - kA2CamBottomCut));
    zn::copy16(g_CamMaxYTarget, g_CamMaxY);
    put16(g_BgScrollFactorX, kA2BgScrollFactorX);
    put16(g_BgScrollFactorY, kA2BgScrollFactorY);
}

// The start records place the players (no fallback point).
void ThornwildA2_StartPlayers_body() { Level_StartPlayers(0, 0); }

void ThornwildA2_LoadBioFlameDef_body() { put16(g_BioFlameSprDef, Spr_LoadDef(zn::host(kRomBioFlameArt), kBioFlamePalette)); }

void ThornwildA2_InstallFrameHook_body() { zn::store_fn32(g_SceneFrameHook, ThornwildA2_FrameHook); }

// The frame count and the tile animations, twice in two-player step mode.
void ThornwildA2_FrameHook_body() {
    zn::add32(g_FrameCounter, 1);
    ThornwildA2_StepTileAnims();
    if (!u8(g_TwoPlayerStep)) return;
    zn::add32(g_FrameCounter, 1);
    ThornwildA2_StepTileAnims();
}

// --- The animated tiles -------------------------------------------------------------------------

// Two records put their frames into the 16-tile areas right after the
// background's tiles, where the map's animated blocks take their tiles.
// The gate starts at 1, so the first step only opens it.
void ThornwildA2_InitTileAnims_body() {
    put16(kTileAnimGate, 1);
    put16(kTileAnimCountdown, 0);
    for (uint32_t set = 0; set < 2; ++set)
        Spr_InitRecord(scene_sprite(set), 1, zn::host(kRomTileAnimArt), kTileAnimFirstFrame[set], kTileAnimPalette,
                       static_cast<uint16_t>(u16(g_BgTilesEnd) + kTileAnimTiles * set), 1);
}

void ThornwildA2_StepTileAnims_body() {
    if (u16(kTileAnimGate) == 0) {
        put16(kTileAnimGate, 1);
        if (u16(kTileAnimCountdown) == 0) put16(kTileAnimCountdown, kTileAnimCycle);
        put16(kTileAnimCountdown, static_cast<uint16_t>(u16(kTileAnimCountdown) - 1));
        const uint16_t step = u16(kTileAnimCountdown);
        show_anim_frame(0, kRomTileAnimCycle0, step);
        show_anim_frame(1, kRomTileAnimCycle1, step);
    }
    put16(kTileAnimGate, static_cast<uint16_t>(u16(kTileAnimGate) - 1));
}

// --- The water ------------------------------------------------------------------------------------

// The line starts one screen below the lowest camera position; the splash
// sprite takes palette line 3, and the surface lies one pixel below the
// line.
void ThornwildA2_InitWater_body() {
    put32(g_FloodY88, (uint32_t{u16(g_CamMaxY)} + kViewHeight) * 256);
    put16(g_FloodLineY, static_cast<uint16_t>(s32(g_FloodY88) >> 8));
    const auto surface = static_cast<int16_t>(s16(g_FloodLineY) + 1);
    ThornwildWater_Init(kWaterSplashLine, surface, surface);
    zn::store_fn32(g_SceneDrawHook, ThornwildWater_DrawHook);
}

// --- The camera -----------------------------------------------------------------------------------

void ThornwildA2_CreateCamera_body() { create_stage_camera(zn::fn_value(ThornwildA2_CamSetup)); }

// Run on the new camera and again after each switch between the one- and
// two-player framing: the flood mode and the position routine, and the
// follow routine's vertical dead zone.
void ThornwildA2_CamSetup_body(uint8_t* camera) {
    zn::store_fn32(camera + kCamFrame, ThornwildA2_CamFloodMode);
    zn::store_fn32(camera + kCamApply, ThornwildA2_CamPosition);
    put16(camera + kCamWinTop, kA2CamWinTop);
    put16(camera + kCamWinBottom, kA2CamWinBottom);
}

// Every frame: the water rises while its line is above the level's top,
// then the engine's camera mode runs the follow routine and last the
// position routine.
void ThornwildA2_CamFloodMode_body(uint8_t* camera) {
    const int32_t step = flood_step();
    if (step != 0 && s16(g_FloodLineY) > 0) {
        put32(g_FloodY88, static_cast<uint32_t>(s32(g_FloodY88) - step));
        put16(g_FloodLineY, static_cast<uint16_t>(s32(g_FloodY88) >> 8));
        put16(g_WaterSplashY, static_cast<uint16_t>(s16(g_FloodLineY) + 1));
        zn::copy16(g_WaterSurfaceY, g_WaterSplashY);
    }
    Cam_Update(camera);
}

// The view from the camera's position and offsets, held within the limits
// (x narrowed by the 16:9 margin); the foreground scrolls with it, the
// background (the water) across with its factor and down so that its row
// 256 lies on the water line; then the maps stream.
void ThornwildA2_CamPosition_body(uint8_t* camera) {
    put16(g_CameraX, m68k::add16(u16(camera + kCamX), u16(camera + kCamSettleX)));
    put16(g_CameraY, m68k::add16(m68k::add16(u16(camera + kCamSettleY), u16(camera + kCamPendingShiftY)),
                                 u16(camera + kCamY)));
    const Limits x = camera_x_limits();
    if (s16(g_CameraX) > x.upper) put16(g_CameraX, static_cast<uint16_t>(x.upper));
    if (s16(g_CameraX) < x.lower) put16(g_CameraX, static_cast<uint16_t>(x.lower));
    if (s16(g_CameraY) > s16(g_CamMaxY)) zn::copy16(g_CameraY, g_CamMaxY);
    if (s16(g_CameraY) < s16(g_CamMinY)) zn::copy16(g_CameraY, g_CamMinY);

    const auto scaled = [](uint16_t v, uint16_t factor) { return static_cast<int32_t>(m68k::muls(v, factor)) >> 8; };
    put16(g_FgScrollX, static_cast<uint16_t>(s16(g_FgScrollBaseX) + scaled(u16(g_CameraX), u16(g_FgScrollFactorX))));
    put16(g_FgScrollY, static_cast<uint16_t>(s16(g_FgScrollBaseY) + scaled(u16(g_CameraY), u16(g_FgScrollFactorY))));
    put16(g_BgScrollX, Math_MulFrac8(u16(g_CameraX), u16(g_BgScrollFactorX)));
    put16(g_BgScrollY, static_cast<uint16_t>(s16(g_CameraY) - s16(g_FloodLineY) + kBgRowOnWater));
    if (u8(g_BgWrapX)) zn::and16(g_BgScrollX, 0x1FF);
    if (u8(g_BgWrapY)) zn::and16(g_BgScrollY, 0xFF);

    Sys_IntsOff();
    for (const uint32_t hook : {u32(g_MapColHook), u32(g_MapRowHook)})
        if (hook) call_routine(hook);
    Sys_IntsOn();
    put8(g_FgScrollDirty, 1);
    zn::copy8(g_BgScrollDirty, g_BgMapPresent);
}
