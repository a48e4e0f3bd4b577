// Mirrane A2 (scene 41): a level without a background map whose camera is
// held inside one rectangular region at a time, taken from a region table
// (the stage-warp objects switch regions through SetRegion, CamWholeMap and
// StartFallCam).  A region may carry a trigger point that shakes the camera
// and plays a sound once when it comes into view.  The players float down
// into the level at the start: until their code has set the float fall
// speed back to 0 the camera keeps a tight vertical window (90 and 95),
// then a wide one (128 and 192).  Type-26 segments hurt players; three
// colours of line 0 animate and line 2 follows the camera's height.
#include "extensions/widescreen.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/mirrane/mirrane_stages_calls.h"
#include "game/mirrane/mirrane_stages_data.h"
#include "game/mirrane/mirrane_stages_routines.h"
#include "game/players/stage_music_routines.h"
#include "runtime/m68k_ops.h"

using namespace mirrane;
using namespace kit;

namespace {

uint8_t* camera() { return zn::load_ptr(g_Camera); }
const uint8_t* region(uint32_t i) { return zn::host(kRomA2Regions + kRegionBytes * i); }

// A timer of period 1 running `routine` with the timer itself as its
// argument, started; null when none was free.
template <class Routine>
uint8_t* own_timer(Routine routine) {
    zn::RoutineCell cell = routine_cell(routine);
    uint8_t* timer = Timer_Add(&cell, 1, nullptr, 0);
    if (timer) {
        zn::store_addr32(timer + kTimerArgument, timer);
        Timer_Start(timer);
    }
    return timer;
}

void set_margins(uint8_t* c, int16_t top, int16_t bottom) {
    put16(c + kCamWinTop, top);
    put16(c + kCamWinBottom, bottom);
}

// The region's trigger point fires when it lies strictly inside the view,
// widened by the 16:9 gameplay margin on each side.
bool trigger_in_view() {
    const uint8_t* r = region(zn::load16(kA2Region));
    const int32_t x = s16(r + kRegionTriggerX), y = s16(r + kRegionTriggerY);
    if (x == 0 || y == 0) return false;
    const int32_t m = ws_gameplay_margin();
    const int32_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    return cx - m < x && x < cx + kViewWidth + m && cy < y && y < cy + kViewHeight;
}

uint16_t seq_b_colour(uint32_t step) {
    if (step == 1 || step == 5) return kSeqBLow;
    if (step == 3) return kSeqBHigh;
    return kSeqBMid;
}

// The colour animation, paused by a fade and while the stage-warp holds
// the palette.
void animate_colours() {
    if (zn::load8(g_PalFadeActive) == 0 && zn::load16(kA2PalFrozen) == 0) MirraneA2_PalAnimate();
}

}  // namespace

void Scene_MirraneA2_body() {
    MirraneA2_Prologue();
    MirraneA2_LoadLevel();
    MirraneA2_Main();
    MirraneA2_StartPalByHeight();
    MirraneA2_CreateCamera();
    MirraneA2_PlaceCamera();
    Gauss_InitPool();
    Music_StartStage(kA2Song);
    Level_Run();
    Music_StopStage();
}

void MirraneA2_Prologue_body() {
    MirraneA2_Nop3();
    MirraneA2_Nop2();
    MirraneA2_Nop();
}
void MirraneA2_Nop_body() {}
void MirraneA2_Nop2_body() {}
void MirraneA2_Nop3_body() {}

void MirraneA2_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomA2Fg);
    Level_Load(fg, fg, nullptr, nullptr, zn::host(kRomA2Segments), nullptr, 0, 0, 1, 0, kObjects, kNoMusic,
               kGridShift, kGridShift, 0, kRomA2Classes);
    set_palette_line(2, kRomA2Palette2);
    set_palette_line(0, kRomPalette0);
    zn::store8(g_HudOn, 1);
    zn::store8(g_TwoPlayerStep, 0);
}

void MirraneA2_Main_body() {
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypeHurt, Seg_HookHurtPlayerStop);
    zn::store_fn32(g_SceneFrameHook, MirraneA2_FrameHook);
    MirraneA2_LoadSprites();
    MirraneA2_ResetPalAnim();
    Level_StartPlayers(0, 0);
}

void MirraneA2_LoadSprites_body() { load_shared_enemy_art(); }

void MirraneA2_ResetPalAnim_body() {
    put16(kA2SeqADelay, kSeqADelay);
    put16(kA2SeqAStep, kSeqASteps);
    put16(kA2SeqBDelay, kSeqBDelay);
    put16(kA2SeqBStep, kSeqBSteps);
    put16(kA2PalFrozen, 0);
}

void MirraneA2_CreateCamera_body() {
    MirraneA2_Nop2();
    if (zn::load32(g_Camera)) return;
    create_stage_camera(zn::fn_value(MirraneA2_CamModeNormal));
}

// The camera's routine at +28 (run after its set-up and its mode changes)
// is the mode itself, so the margins survive a change of mode.
void MirraneA2_CamModeNormal_body(uint8_t* c) {
    zn::store32(c + kCamAfterSetup, zn::fn_value(MirraneA2_CamModeNormal_body));
    set_margins(c, kNormalTop, kNormalBottom);
}

void MirraneA2_CamModeFall_body(uint8_t* c) {
    zn::store32(c + kCamAfterSetup, zn::fn_value(MirraneA2_CamModeFall_body));
    set_margins(c, kFallTop, kFallBottom);
}

// The camera is placed at player 1's start record, read after the players'
// start has cleared g_P1StartRec: the words come through the null base from
// the cartridge's first bytes, as on the console, and the region's limits
// then hold the camera.
void MirraneA2_PlaceCamera_body() {
    const uint32_t start = zn::load32(g_P1StartRec);
    const auto x = static_cast<int16_t>(zn::load16(zn::host(start + 2)));
    const auto y = static_cast<int16_t>(zn::load16(zn::host(start + 4)));
    MirraneA2_StartFallCam();
    MirraneA2_SetRegion(0);
    uint8_t* c = camera();
    call_routine(class_routine(c, kCamClassStartPan), c, static_cast<int16_t>(x & kPlaceColumnMask), y, kPlaceSpeed,
                 kPlaceSpeed, uint8_t{1}, uint8_t{0});
}

// The players float down: the fall speed and the fall margins until they
// land.
void MirraneA2_StartFallCam_body() {
    uint8_t* timer = own_timer(MirraneA2_WaitLanding);
    zn::store16(g_FloatFallSpeed, kFloatFall);
    if (timer) MirraneA2_CamModeFall(camera());
}

void MirraneA2_WaitLanding_body(uint8_t* timer) {
    if (zn::load16(g_FloatFallSpeed)) return;
    uint8_t* c = camera();
    MirraneA2_CamModeNormal(c);
    call_routine(class_routine(c, kCamClassUnlock), c);
    zn::store8(g_CamModeSwitched, 1);
    Timer_Remove(timer);
}

// The camera's limits and their targets from region i, its trigger armed.
void MirraneA2_SetRegion_body(uint16_t i) {
    const uint8_t* r = region(i);
    const struct {
        GameGlobal target, limit;
        uint32_t field;
        int32_t less;
    } bounds[] = {{g_CamMinXTarget, g_CamMinX, kRegionLeft, 0},
                  {g_CamMinYTarget, g_CamMinY, kRegionTop, 0},
                  {g_CamMaxXTarget, g_CamMaxX, kRegionRight, kViewWidth},
                  {g_CamMaxYTarget, g_CamMaxY, kRegionBottom, kViewHeight}};
    for (const auto& b : bounds) {
        const uint16_t v = m68k::sub16(zn::load16(r + b.field), static_cast<uint32_t>(b.less));
        zn::store16(b.target, v);
        zn::store16(b.limit, v);
    }
    zn::store16(kA2Region, i);
    zn::store16(kA2QuakeFired, 0);
}

// The camera may go anywhere over the foreground map (its size in tiles).
void MirraneA2_CamWholeMap_body() {
    const uint8_t* map = zn::load_ptr(g_LevelFgMap);
    const uint16_t w = zn::load16(map + kMapWidthWord), h = zn::load16(map + kMapHeightWord);
    for (const GameGlobal g : {g_CamMinXTarget, g_CamMinX, g_CamMinYTarget, g_CamMinY}) zn::store16(g, 0);
    const uint16_t max_x = static_cast<uint16_t>(m68k::sub16(w, kMapTilesAcross) * 8u);
    const uint16_t max_y = static_cast<uint16_t>(m68k::sub16(h, kMapTilesDown) * 8u);
    zn::store16(g_CamMaxXTarget, max_x);
    zn::store16(g_CamMaxX, max_x);
    zn::store16(g_CamMaxYTarget, max_y);
    zn::store16(g_CamMaxY, max_y);
}

// The trigger is looked at once a call; the count and the colours step
// twice while the game runs two steps a frame.
void MirraneA2_FrameHook_body() {
    zn::inc32(g_FrameCounter);
    if (zn::load16(kA2QuakeFired) == 0 && trigger_in_view()) MirraneA2_Quake();
    animate_colours();
    if (zn::load8(g_TwoPlayerStep)) {
        zn::inc32(g_FrameCounter);
        animate_colours();
    }
}

void MirraneA2_Quake_body() {
    zn::store32(g_CamShake, kRomA2Quake);
    sound(kQuakeSound);
    zn::store16(kA2QuakeFired, 1);
}

// Colours 13 and 14 step every 2 calls through the 26 bytes of their
// table, colour 15 every 9 calls through six steps.
void MirraneA2_PalAnimate_body() {
    if (zn::load16(kA2SeqADelay) == 0) {
        put16(kA2SeqADelay, kSeqADelay);
        if (zn::load16(kA2SeqAStep) == 0) put16(kA2SeqAStep, kSeqASteps);
        const uint16_t step = m68k::sub16(zn::load16(kA2SeqAStep), 1);
        zn::store16(kA2SeqAStep, step);
        const bool on = zn::load8(zn::host(kRomA2SeqBytes + step)) == 1;
        zn::store16(g_PalBase + 26, on ? kSeqAOn13 : kSeqAOff13);
        zn::store16(g_PalBase + 28, on ? kSeqAOn14 : kSeqAOff14);
        zn::store8(g_PalBaseDirty, 1);
    }
    zn::store16(kA2SeqADelay, m68k::sub16(zn::load16(kA2SeqADelay), 1));
    if (zn::load16(kA2SeqBDelay) == 0) {
        put16(kA2SeqBDelay, kSeqBDelay);
        if (zn::load16(kA2SeqBStep) == 0) put16(kA2SeqBStep, kSeqBSteps);
        const uint16_t step = m68k::sub16(zn::load16(kA2SeqBStep), 1);
        zn::store16(kA2SeqBStep, step);
        zn::store16(g_PalBase + 30, seq_b_colour(step));
        zn::store8(g_PalBaseDirty, 1);
    }
    zn::store16(kA2SeqBDelay, m68k::sub16(zn::load16(kA2SeqBDelay), 1));
}

void MirraneA2_StartPalByHeight_body() {
    if (own_timer(MirraneA2_PalByHeight)) zn::store16(kA2HeightBand, 0);
}

// Palette line 2 by the camera's height: a table for each of the four
// 16-pixel bands of every 64, changed only when the band changes.
void MirraneA2_PalByHeight_body(uint8_t*) {
    if (zn::load16(kA2PalFrozen) || zn::load8(g_PalFadeActive)) return;
    const uint32_t band = static_cast<uint32_t>(s16(g_CameraY) >> 4) & 3;
    if (band == zn::load16(kA2HeightBand)) return;
    zn::store16(kA2HeightBand, band);
    set_palette_line(2, kRomA2HeightPalettes[band]);
    zn::store8(g_PalBaseDirty, 1);
}
