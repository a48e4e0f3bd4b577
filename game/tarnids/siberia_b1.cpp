// Siberia B1, the stage: the scene entry, the level's load hooks and set-up,
// the frame hook with the intro and the attract timeout, the drifting
// overlay (its script, its art frames and its two sounds), the stage's
// camera with its own scroll routine, and the palette cycle.
//
// The stage plays on the background map (plane B); the foreground plane is
// an overlay that the drift moves by whole pixels every frame on top of the
// camera's own movement, wrapping on the 512 x 256 plane.
#include "extensions/widescreen.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects.h"
#include "game/engine/levels_data.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/stage_calls.h"
#include "game/players/stage_music_routines.h"
#include "game/tarnids/siberia_b1_data.h"
#include "game/tarnids/siberia_b1_routines.h"
#include "machine/vdp/vdp_ports.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace siberia;

namespace {

// A countdown word: one less while above 0.
void count_down(uint8_t* counter) {
    if (s16(counter) > 0) put16(counter, s16(counter) - 1);
}

// The per-frame counters of the frame hook: the level's frame count and the
// drift's and the spare countdown.
void count_frame() {
    zn::add32(g_FrameCounter, 1);
    count_down(kSiberiaDriftWait);
    count_down(kSiberiaSpareCountdown);
}

void step_palette_unless_fading() {
    if (!u8(g_PalFadeActive)) SiberiaB1_StepPalCycles();
}

// The H/V counter's byte, read with interrupts masked until two reads in a
// row agree (the counter holds still within a frame).
uint8_t steady_hv_byte() {
    Sys_IntsOff();
    uint8_t value = vdp_hv_counter_read();
    for (;;) {
        const uint8_t again = vdp_hv_counter_read();
        if (again == value) break;
        value = again;
    }
    Sys_IntsOn();
    return value;
}

// The intro ends for good when player 1 walks past pixel 864; while it
// stands, player 2 entering play stops the intro's songs and starts the
// stage music with the new players' settings.
void step_intro() {
    if (!u8(g_SiberiaIntro)) return;
    if ((s32(g_Player1 + kObjX) & ~0xFF) > kIntroEndX) put8(g_SiberiaIntro, 0);
    if (!obj_in_play(g_Player2)) return;
    for (uint8_t song : kIntroStops) Snd_StopSong(song);
    Music_PlayerParams();
    Music_StartStage(kStageSong);
    put8(g_SiberiaIntro, 0);
}

// A new game nobody touches goes back to the logo-and-demo scene.  The
// scene's exit is chosen before the pads are looked at, so a button held on
// the last frame still ends the scene (and, once the game has been seen,
// turns the timeout off for later starts of the scene).  Only the low byte
// of the raw pad words counts: an absent pad reads $8000.
void step_attract_timeout() {
    if (u16(kSiberiaAttractTimeout) == 0) return;
    put16(kSiberiaAttractTimeout, u16(kSiberiaAttractTimeout) - 1);
    if (u16(kSiberiaAttractTimeout) == 0) {
        put16(g_SceneExitTimer, 1);
        put16(g_SceneIndex, u8(g_ScnLogoAndDemo));
        put8(g_SceneIndexSet, 1);
    }
    if (((u16(g_Pad1Raw) | u16(g_Pad2Raw)) & kPadButtons) == 0) return;
    put16(kSiberiaAttractTimeout, 0);
    if (u16(g_ProgressFlags) & kProgressSeen) zn::or16(g_ProgressFlags, kProgressNoAttract);
}

// Whether a value moving by `step` has reached its target (a step of 0
// counts as upward).
bool reached(int16_t value, int16_t step, int16_t target) { return step >= 0 ? value >= target : value <= target; }

// One component of the drift in whole pixels a frame: the speed (8.8)
// times a 16.16 sine or cosine, the 24.24 product's whole part.
int16_t drift_pixels(int16_t speed, int32_t trig) {
    const auto product = static_cast<int32_t>(static_cast<uint32_t>(int64_t{speed} * trig));
    return static_cast<int16_t>(product >> 24);
}

// Sets up the steps from the record just reached (angle a0, speed s0,
// wait w0) toward the next record: the angle moves at most 5 degrees an
// update and arrives with the speed, which moves $80 an update.
void aim_at_next(int16_t a0, int16_t s0, int16_t w0, const uint8_t* next) {
    const int16_t speed = s16(next + kDriftSpeed), angle = s16(next + kDriftAngle);
    const auto d = static_cast<int16_t>(m68k::sub16(speed, s0));
    const int16_t shifted = static_cast<int16_t>(d >> kSpeedStepShift);
    const auto n = static_cast<int16_t>(d >= 0 ? shifted : -shifted);
    const auto turn = static_cast<int16_t>(m68k::sub16(angle, a0));
    int32_t step = turn;
    if (n != 0) step = static_cast<int16_t>(m68k::divs(m68k::ext_wl(turn), static_cast<uint16_t>(n)).quotient());
    if (step > kMaxAngleStep) step = kMaxAngleStep;
    if (step < -kMaxAngleStep) step = -kMaxAngleStep;
    put16(kSiberiaAngleStep, step);
    put16(kSiberiaSpeedStep, s0 < speed ? kSpeedStep : -kSpeedStep);
    put16(kSiberiaDriftAngle, a0);
    put16(kSiberiaDriftSpeed, s0);
    put16(kSiberiaDriftWait, w0);
}

// The cursor moves to the next record (the first again after the end
// marker); a target angle of 0 or 55 switches the drift's sound loop.
const uint8_t* next_record() {
    uint32_t cursor = u32(kSiberiaDriftCursor) + kDriftRecordBytes;
    if (u16(zn::host(cursor) + kDriftWait) & kDriftEnd) cursor = kRomDriftScript;
    put32(kSiberiaDriftCursor, cursor);
    const uint8_t* next = zn::host(cursor);
    if (s16(next + kDriftAngle) == kAngleSongHigh) {
        Snd_StopSong(kDriftSongLow);
        sound(kDriftSongHigh);
    } else if (s16(next + kDriftAngle) == kAngleSongLow) {
        Snd_StopSong(kDriftSongHigh);
        sound(kDriftSongLow);
    }
    return next;
}

}  // namespace

// --- The scene entry and the level --------------------------------------------------------------

void Scene_SiberiaB1_body() {
    Snd_StopAll();
    sound(kWindSong);
    SiberiaB1_EmptyHook();
    zn::store_fn32(g_ScenePreLoadHook, SiberiaB1_PreLoad);
    zn::store_fn32(g_ScenePostLoadHook, SiberiaB1_PostLoad);
    SiberiaB1_LoadLevel();
    SiberiaB1_Main();
    SiberiaB1_EmptyHook();
    put8(g_BgLockToObj, 1);
    put8(g_PalBaseDirty, 0);
    // The stage music over the wind, which keeps running: no stop of all
    // sound as the usual stage start makes.
    Music_PlayerParams();
    put16(g_MusicTrack, kStageSong);
    Snd_SetChannelParam(0, kStageSong);
    sound(kStageSong);
    Level_Run();
    Music_StopStage();
}

void SiberiaB1_EmptyHook_body() { SiberiaB1_EmptyStep(); }

void SiberiaB1_EmptyStep_body() {}

// Before Level_Load loads anything: the fg streams the full width, the bg
// (the solid map) the narrow one, and the intro begins.
void SiberiaB1_PreLoad_body() {
    put8(g_MapStreamNarrow, 0);
    put8(g_BgNarrow, 1);
    put8(g_SiberiaIntro, 1);
    Game_ScenePreLoad();
}

void SiberiaB1_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomFgMap);
    uint8_t* bg = zn::host(kRomBgMap);
    // The bg map's palette is loaded (on lines 2-3) and its placement list used.
    Level_Load(fg, fg, bg, bg, nullptr, zn::host(kRomBgSegments), 1, 0, 1, 0, kObjectSlots, kNoLevelMusic,
               kGridShift, kGridShift, 1, kRomClassList);
    put8(g_HudOn, 1);
    put16(g_BgScrollFactorX, 256);
    put16(g_BgScrollFactorY, 256);
    for (uint8_t* base : {g_FgScrollBaseY.host(), g_BgScrollBaseY.host(), g_FgScrollBaseX.host(), g_BgScrollBaseX.host()})
        put16(base, 0);
}

// At the end of Level_Load: the overlay's tiles, one more row of the fg
// streamed in, then the default post-load.
void SiberiaB1_PostLoad_body() {
    SiberiaB1_InitDriftTiles();
    put16(g_FgStreamY, s16(g_FgStreamY) + 256);
    put8(g_MapStreamNarrow, 0);
    Sys_IntsOff();
    call_routine(u32(g_MapRowHook));
    Sys_IntsOn();
    Game_ScenePostLoad();
}

// The overlay's animated tiles go behind the fg map's own tiles, and the
// block that shows them (the first block after the map's own) takes
// palette line 2.
void SiberiaB1_InitDriftTiles_body() {
    Spr_InitRecord(kSiberiaOverlaySprite, 1, zn::host(kRomOverlayArt), 0, kOverlayPalette, u16(g_FgTilesEnd), 1);
    Map_SetRowPalette(zn::load_ptr(g_FgBlockDefs), u16(g_FgBlockCount), 1, kOverlayPalette);
    put16(kSiberiaOverlayFrame, 0);
}

void SiberiaB1_Main_body() {
    zn::store_fn32(g_SceneFrameHook, SiberiaB1_FrameHook);
    // A new game (player 1 without a class): the random numbers start from
    // the video counter, player 1 gets a character and the timeout runs.
    if (u32(g_Player1 + kObjClass) == 0) {
        const uint8_t hv = steady_hv_byte();
        Rand_Seed(m68k::add16(u16(g_AttractDemoNum), hv));
        Player_JoinP1();
        put16(kSiberiaAttractTimeout, kAttractFrames);
    } else {
        put16(kSiberiaAttractTimeout, 0);
    }
    if (u16(g_ProgressFlags) & kProgressNoAttract) put16(kSiberiaAttractTimeout, 0);
    Level_StartPlayers(0, 0);
    SiberiaB1_LoadSprDefs();
    SiberiaB1_InstallTileHooks();
    SiberiaB1_ResetPalCycle();
    SiberiaB1_InitDriftAndCamera();
}

void SiberiaB1_LoadSprDefs_body() {
    put16(g_BioFlameSprDef, Spr_LoadDef(zn::host(kRomBioFlameArt), 3));
    put16(kSiberiaShardArt, Spr_LoadDef(zn::host(kRomShardArt), 0));
    put16(g_NinjaSprDef2, Spr_LoadDef(zn::host(kRomNinjaArt), 1));
}

// The drift from its first record's start, the stage's camera (made here,
// before the level loop, which then keeps it), its limits from the bg
// map's size and four fixed colours.
void SiberiaB1_InitDriftAndCamera_body() {
    put8(g_BgOffsetOn, 1);
    put16(kSiberiaAngleStep, 0);
    put16(kSiberiaSpeedStep, 0);
    put16(kSiberiaDriftSpeed, kStartSpeed);
    put16(kSiberiaDriftAngle, kStartAngle);
    put32(kSiberiaDriftCursor, kRomDriftScript);
    put16(kSiberiaDriftWait, 0);
    put16(kSiberiaSpareCountdown, 0);

    create_stage_camera(zn::fn_value(SiberiaB1_CamSetup));

    const uint8_t* bg = zn::host(kRomBgMap);
    const auto max_x = static_cast<uint16_t>((s16(bg + kDescWidth) - kViewCellsX) * 8);
    const auto max_y = static_cast<uint16_t>((s16(bg + kDescHeight) - kViewCellsY) * 8);
    put16(g_CamMaxXTarget, max_x);
    put16(g_CamMaxX, max_x);
    put16(g_CamMaxYTarget, max_y);
    put16(g_CamMaxY, max_y);

    for (uint32_t i = 0; i < std::size(kFixedColours); ++i) put16(g_PalBase + 2 * (kFixedColourFirst + i), kFixedColours[i]);
    put8(g_PalBaseDirty, 1);
}

// The camera's set-up: its position routine is the stage's scroll.
void SiberiaB1_CamSetup_body(uint8_t* camera) { zn::store_fn32(camera + kCamApply, SiberiaB1_CamScroll); }

// The camera's position routine: the view clamped as the engine's default
// does (the 16:9 margin narrowing the range, both limits the middle when
// the margin is wider than half of it); plane B scrolls with the view,
// plane A with the view plus the drift, wrapped on its plane.
void SiberiaB1_CamScroll_body(uint8_t* camera) {
    const uint16_t x = m68k::add16(u16(camera + kCamX), u16(camera + kCamSettleX));
    const uint16_t y = m68k::add16(m68k::add16(u16(camera + kCamSettleY), u16(camera + kCamPendingShiftY)),
                                   u16(camera + kCamY));
    const int16_t old_bg_x = s16(g_BgScrollX), old_bg_y = s16(g_BgScrollY);
    put16(g_CameraX, x);
    put16(g_CameraY, y);
    if (s16(g_CameraX) > cam_wide_max_x()) put16(g_CameraX, cam_wide_max_x());
    if (s16(g_CameraX) < cam_wide_min_x()) put16(g_CameraX, cam_wide_min_x());
    if (s16(g_CameraY) > s16(g_CamMaxY)) zn::copy16(g_CameraY, g_CamMaxY);
    if (s16(g_CameraY) < s16(g_CamMinY)) zn::copy16(g_CameraY, g_CamMinY);

    zn::add16(g_FgScrollX, g_BgOffsetX);
    zn::add16(g_FgScrollY, g_BgOffsetY);
    const auto scaled = [](const uint8_t* v, const uint8_t* factor) {
        return static_cast<int32_t>(m68k::muls(u16(v), u16(factor))) >> 8;
    };
    put16(g_BgScrollX, s16(g_BgScrollBaseX) + scaled(g_CameraX, g_BgScrollFactorX));
    put16(g_BgScrollY, s16(g_BgScrollBaseY) + scaled(g_CameraY, g_BgScrollFactorY));
    put16(g_FgScrollX, s16(g_FgScrollX) + s16(g_BgScrollX) - old_bg_x);
    put16(g_FgScrollY, s16(g_FgScrollY) + s16(g_BgScrollY) - old_bg_y);

    if (u8(g_ScrollResync)) put16(g_BgStreamY, s16(g_BgStreamY) + 256);
    put8(g_ScrollResync, 0);
    zn::and16(g_FgScrollX, 0x1FF);
    zn::and16(g_FgScrollY, 0xFF);

    Sys_IntsOff();
    for (uint32_t hook : {u32(g_MapColHook), u32(g_MapRowHook)})
        if (hook) call_routine(hook);
    Sys_IntsOn();
    put8(g_BgScrollDirty, 1);
    zn::copy8(g_FgScrollDirty, g_BgMapPresent);
}

// --- The frame hook -----------------------------------------------------------------------------

// Once a level frame.  In the two-player frames at half rate every step
// runs twice, the second time in its own order (the palette before the
// overlay and the drift).
void SiberiaB1_FrameHook_body() {
    count_frame();
    SiberiaB1_UpdateDriftTiles();
    SiberiaB1_StepDrift();
    step_palette_unless_fading();
    if (u8(g_TwoPlayerStep)) {
        count_frame();
        step_palette_unless_fading();
        SiberiaB1_UpdateDriftTiles();
        SiberiaB1_StepDrift();
    }
    step_intro();
    step_attract_timeout();
}

// --- The drift ------------------------------------------------------------------------------------

// Every eighth frame the angle and the speed take one step toward the
// current record's targets; once both are there, the drift starts toward
// the next record from exactly the reached targets and waits that record's
// frames between its steps.  Every frame the overlay moves by the drift's
// whole pixels (y upward for positive angles).
void SiberiaB1_StepDrift_body() {
    if (s16(kSiberiaDriftWait) <= 0) {
        put16(kSiberiaDriftAngle, m68k::add16(u16(kSiberiaDriftAngle), u16(kSiberiaAngleStep)));
        put16(kSiberiaDriftSpeed, m68k::add16(u16(kSiberiaDriftSpeed), u16(kSiberiaSpeedStep)));
        put16(kSiberiaDriftWait, kDriftUpdateFrames);
        const uint8_t* record = zn::load_ptr(kSiberiaDriftCursor);
        const int16_t target_speed = s16(record + kDriftSpeed), target_angle = s16(record + kDriftAngle);
        if (reached(s16(kSiberiaDriftSpeed), s16(kSiberiaSpeedStep), target_speed)) {
            put16(kSiberiaDriftSpeed, target_speed);
            if (reached(s16(kSiberiaDriftAngle), s16(kSiberiaAngleStep), target_angle)) {
                const int16_t wait = s16(record + kDriftWait);
                aim_at_next(target_angle, target_speed, wait, next_record());
            }
        }
    }
    const int16_t speed = s16(kSiberiaDriftSpeed), angle = s16(kSiberiaDriftAngle);
    put16(g_BgOffsetX, drift_pixels(speed, Math_CosDeg(angle)));
    put16(g_BgOffsetY, -drift_pixels(speed, Math_SinDeg(angle)));
}

// The overlay's art follows the drift: frames 1-4 by the angle while it
// runs at 9 pixels a frame or more, else frame 0; new tiles only when the
// frame changes.
void SiberiaB1_UpdateDriftTiles_body() {
    const uint16_t previous = u16(kSiberiaOverlayFrame);
    uint16_t frame = 0;
    const int16_t angle = s16(kSiberiaDriftAngle);
    if (angle >= 0 && s16(kSiberiaDriftSpeed) >= kFastDrift) {
        for (uint16_t i = 0; i < std::size(kOverlayAngleBounds); ++i) {
            if (angle < kOverlayAngleBounds[i]) {
                frame = static_cast<uint16_t>(i + 1);
                break;
            }
        }
    }
    put16(kSiberiaOverlayFrame, frame);
    if (frame == previous) return;
    Spr_SetFrame(kSiberiaOverlaySprite, frame);
    Spr_UploadFrame(kSiberiaOverlaySprite, 0);
}

// --- The palette cycle ------------------------------------------------------------------------------

void SiberiaB1_ResetPalCycle_body() {
    put16(kSiberiaPalDelay, 0);
    put16(kSiberiaPalStep, 0);
    put16(kSiberiaPalSequence, 0);
}

// Three colour tables on one set of counters: the first two calls write
// their colour and put the counters back, so the three colours change on
// the same frames and only the third call moves the counters on.
void SiberiaB1_StepPalCycles_body() {
    for (uint32_t i = 0; i < std::size(kRomPalCycles); ++i)
        Pal_CycleStep(kSiberiaPalDelay, kSiberiaPalStep, kSiberiaPalSequence, zn::host(kRomPalCycles[i]),
                      i + 1 == std::size(kRomPalCycles) ? 1 : 0);
}
