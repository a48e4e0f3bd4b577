// Umbrasi A2 (scene 23): the arena of the Dravorn boss and its bombs.  The
// stage around them keeps palette effects running every frame (two blinking
// colours, colour 10 stepping through a 22-entry table, and six colours
// rotating through a window chosen by the number of shootable bombs
// destroyed), animates a scene sprite's tiles from the V-blank, shows the
// bomb count in colours 1-9, draws a shadow under every player, and holds a
// particle buffer on the 68000 stack for the whole level.
//
// The stage never sets kA2RotationOn, which turns the rotation on: it runs
// only when the previous stage left that scene word non-zero.  The word is
// game memory, so state files and rollback carry it with the rest.
#include "extensions/players34.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/engine_routines.h"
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
#include "game/umbrasi/dravorn_data.h"
#include "game/umbrasi/dravorn_routines.h"
#include "game/umbrasi/umbrasi_stages_data.h"
#include "game/umbrasi/umbrasi_stages_routines.h"
#include "runner/options/options.h"
#include "runtime/cpu_context.h"
#include "runtime/m68k_ops.h"

using namespace umbrasi;
using namespace kit;

namespace {

void set_colour(uint32_t n, uint16_t value) { zn::store16(g_PalBase + 2 * n, value); }

uint8_t* particle_buffer() { return zn::load_ptr(kA2ParticleBuffer); }

// The rotation table for the bombs destroyed: one for each two, the last
// from eight on.
uint32_t rotation_table() {
    const int32_t pair = s16(dravorn::kBombsShot) >> 1;
    return pair >= 0 && pair < 4 ? kRomA2Rotations[pair] : kRomA2Rotations[4];
}

void blink() {
    zn::store8(g_PalBaseDirty, 1);
    put16(kA2BlinkTimer, kBlinkPeriod);
    if (zn::load16(kA2BlinkPhase)) {
        set_colour(kBlinkColourA, kBlinkOnA);
        set_colour(kBlinkColourB, kBlinkOnB);
        put16(kA2BlinkPhase, 0);
    } else {
        set_colour(kBlinkColourA, kBlinkOff);
        set_colour(kBlinkColourB, kBlinkOff);
        put16(kA2BlinkPhase, 1);
    }
}

void cycle_colour_10() {
    zn::store8(g_PalBaseDirty, 1);
    zn::copy16(kA2CycleTimer, kA2CyclePeriod);
    int32_t index = s16(kA2CycleIndex) + 1;
    if (index > kCycleLast) index = 0;
    put16(kA2CycleIndex, index);
    zn::copy16(g_PalBase + 2 * kCycleColour, zn::host(kRomA2Colour10 + 2 * static_cast<uint32_t>(index)));
}

// Colours 42-47 from the current table, the window moved one colour on
// (or back) while the rotation runs.
void rotate() {
    zn::store8(g_PalBaseDirty, 1);
    put16(kA2RotationReload, kRotationPeriod);
    zn::copy16(kA2RotationTimer, kA2RotationReload);
    if (zn::load16(kA2RotationOn)) {
        int32_t offset = s16(kA2RotationOffset) + (zn::load16(kA2RotationForward) ? 1 : -1);
        if (offset > kRotationLast) offset = 0;
        if (offset < 0) offset = kRotationLast;
        put16(kA2RotationOffset, offset);
    }
    const uint32_t from = rotation_table() + 2 * static_cast<uint32_t>(s16(kA2RotationOffset));
    Sys_CopyBytes(g_PalBase + 2 * kRotationColour, zn::host(from), kRotationBytes);
}

// One step of a particle: x and y move by their steps, and the y step
// grows by one (gravity).
void move_particle(uint8_t* p) {
    zn::store16(p + kParticleX, m68k::add16(zn::load16(p + kParticleX), m68k::ext_bw(zn::load8(p + kParticleStepX))));
    zn::store16(p + kParticleY, m68k::add16(zn::load16(p + kParticleY), m68k::ext_bw(zn::load8(p + kParticleStepY))));
    zn::store8(p + kParticleStepY, zn::load8(p + kParticleStepY) + 1u);
}

void shadow_if_in_play(uint8_t* player) {
    if (obj_in_play(player)) DravornBomb_DrawPlayerShadow(player);
}

}  // namespace

void Scene_UmbrasiA2_body() {
    StackRecord particles(kA2ParticleBytes);
    StackRecord rest_of_frame(kA2FrameBytes);
    UmbrasiA2_Nop2();
    UmbrasiA2_LoadLevel();
    UmbrasiA2_StartPlayers();
    UmbrasiA2_CreateCamera();
    UmbrasiA2_InitSceneVars();
    UmbrasiA2_InitSceneSprite();
    UmbrasiA2_SetParticleBuffer(particles.host());
    // The timer installs the tile animation as the V-blank game hook and
    // removes itself.  Its period of 10 never counts: a started timer
    // fires in the pass after its start, so the animation begins on the
    // level's second frame.
    zn::RoutineCell install = routine_cell(Timer_InstallVBlankHook);
    if (uint8_t* timer = Timer_Add(&install, kA2VBlankDelay, zn::host(zn::fn_value(UmbrasiA2_VBlankHook)), 1))
        Timer_Start(timer);
    Level_Run();
}

void UmbrasiA2_Nop_body() {}
void UmbrasiA2_Nop2_body() { UmbrasiA2_Nop(); }

void UmbrasiA2_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomA2Fg);
    uint8_t* bg = zn::host(kRomA2Bg);
    Level_Load(fg, fg, bg, bg, zn::host(kRomA2Segments), nullptr, 1, 0, 1, 0, kA2Objects, kA2Song, kGridShift,
               kGridShift, 0, kRomA2Classes);
    zn::store16(g_BgScrollFactorY, kBgFollowsFg);
    zn::store16(g_BgScrollFactorX, kBgFollowsFg);
    zn::store8(g_HudOn, 1);
    zn::store8(g_TwoPlayerStep, 0);
    zn::store_fn32(g_SceneFrameHook, UmbrasiA2_FrameHook);
    zn::store_fn32(g_SceneDrawHook, UmbrasiA2_DrawHook);
}

// The players in front of the high-priority tiles, their draw nodes re-keyed.
void UmbrasiA2_StartPlayers_body() {
    Level_StartPlayers(0, 0);
    set_players_front(true, true);
}

void UmbrasiA2_CreateCamera_body() {
    if (zn::load32(g_Camera) == 0) create_stage_camera(zn::fn_value(UmbrasiA2_CamSetup));
}

void UmbrasiA2_CamSetup_body(uint8_t* camera) {
    put16(camera + kCamWinLeft, kA2CamLeft);
    put16(camera + kCamWinRight, kA2CamRight);
    put16(camera + kCamCatchUp, kA2CamCatchUp);
}

void UmbrasiA2_InitSceneVars_body() {
    put16(dravorn::kBombsShot, 0);
    put16(kA2CountComplete, 0);
    put16(kA2RotationReload, kRotationPeriod);
    zn::copy16(kA2RotationTimer, kA2RotationReload);
    put16(kA2RotationOffset, 0);
    put16(kA2BlinkTimer, kBlinkPeriod);
    put16(kA2BlinkPhase, 0);
    put16(kA2SpareWord, 0);
    put16(kA2RotationForward, 1);
    put16(kA2CyclePeriod, kCyclePeriod);
    zn::copy16(kA2CycleTimer, kA2CyclePeriod);
    put16(kA2CycleIndex, 0);
}

// Scene sprite record 0 with its art right after the foreground's tiles.
void UmbrasiA2_InitSceneSprite_body() {
    Spr_InitRecord(scene_sprite(0), 1, zn::host(kRomA2SpriteFrames), 0, 0,
                   static_cast<uint16_t>(zn::load16(g_FgTilesEnd)), 1);
}

void UmbrasiA2_SetParticleBuffer_body(uint8_t* buffer) {
    zn::store_addr32(kA2ParticleBuffer, buffer);
    zn::store16(buffer + kParticleCounter, 0);
}

void UmbrasiA2_FrameHook_body() {
    zn::inc32(g_FrameCounter);
    if (zn::load8(g_TwoPlayerStep)) zn::inc32(g_FrameCounter);
    if (zn::load16(particle_buffer() + kParticleCounter)) UmbrasiA2_RunAllParticles();
    UmbrasiA2_CyclePalette();
}

// The three palette timers fall by the frame step and fire at 0 or below.
void UmbrasiA2_CyclePalette_body() {
    const int32_t step = frame_steps();
    for (uint8_t* timer : {kA2RotationTimer.host(), kA2BlinkTimer.host(), kA2CycleTimer.host()})
        put16(timer, s16(timer) - step);
    if (s16(kA2BlinkTimer) < 1) blink();
    if (zn::load16(kA2CountComplete) == 0 && s16(kA2CycleTimer) < 1) cycle_colour_10();
    if (s16(kA2RotationTimer) < 1) rotate();
}

// The tile animation: frames 0 and 1 by the parity of the V-blank count,
// until the bomb count is complete.
void UmbrasiA2_VBlankHook_body() {
    if (zn::load16(kA2CountComplete)) return;
    Spr_SetFrame(scene_sprite(0), static_cast<uint16_t>(zn::load32(g_VBlankCount) & 1));
    Spr_UploadFrame(scene_sprite(0), 1);
}

// Bomb k (1-11) destroyed: its block of colours shows the count, and every
// second bomb makes the colour-10 cycle faster, down to a step a frame.
void UmbrasiA2_CountStep_body() {
    const uint32_t count = zn::load16(dravorn::kBombsShot);
    const uint32_t block = kRomA2CountColours + kCountBlockBytes * (count - 1);
    for (uint32_t c = kCountColours; c >= 1; --c) zn::copy16(g_PalBase + 2 * c, zn::host(block + 2 * c));
    zn::store8(g_PalBaseDirty, 1);
    if ((count & 1) && s16(kA2CyclePeriod) > 1) put16(kA2CyclePeriod, s16(kA2CyclePeriod) - 1);
}

// The twelfth bomb: a burst of hurting debris, the scene sprite's first
// frame, the final colours, and colour 10 and the tile animation stop.
void UmbrasiA2_CountDone_body() {
    if (uint8_t* obj = spawn_object(kRomPlainClass, kDoneBurstX, kDoneBurstY))
        Debris_BurstHurtEx(obj, kRomA2DoneDebris, 0, -16, -16, 3);
    Spr_SetFrame(scene_sprite(0), 0);
    Spr_UploadFrame(scene_sprite(0), 0);
    for (uint32_t c = 0; c < kDoneColours; ++c) zn::copy16(g_PalBase + 2 * c, zn::host(kRomA2DoneColours + 2 * c));
    zn::store8(g_PalBaseDirty, 1);
    put16(kA2CountComplete, 1);
}

// A shadow under each player in play.  Players 3 and 4 are read where they
// are, without entering their context.
void UmbrasiA2_DrawHook_body() {
    Draw_RunList();
    shadow_if_in_play(g_Player1);
    shadow_if_in_play(g_Player2);
    for (int n = 3; n <= opt_players; ++n) shadow_if_in_play(P34_PlayerRecord(n));
}

void UmbrasiA2_RunAllParticles_body() {
    uint8_t* buffer = particle_buffer();
    for (uint32_t r = 0; r < kParticleRecords; ++r) UmbrasiA2_RunParticles(buffer + kParticleRecordBytes * r);
}

// One frame of a particle record: the first 12 particles drawn every other
// particle (by the parity counter) and moved, all 16 moved again without
// drawing while the game runs two steps a frame.
void UmbrasiA2_RunParticles_body(uint8_t* record) {
    const int32_t left = s16(record + kParticleCounter);
    if (left < 1) return;
    put16(record + kParticleCounter, left - frame_steps());
    for (uint32_t i = 0; i < kParticlesDrawn; ++i) {
        uint8_t* p = record + kParticleBytes * i;
        if (zn::load32(kA2ParticleParity) & 1) {
            const uint16_t y = m68k::add16(m68k::sub16(zn::load16(p + kParticleY), zn::load16(g_CameraY)),
                                           kSpriteScreenOffset);
            const uint16_t x = m68k::add16(m68k::sub16(zn::load16(p + kParticleX), zn::load16(g_CameraX)),
                                           kSpriteScreenOffset);
            direct_sprite(y, 0, static_cast<uint16_t>(zn::load16(p + kParticleTile)), x);
        }
        zn::inc32(kA2ParticleParity);
        move_particle(p);
    }
    if (zn::load8(g_TwoPlayerStep))
        for (uint32_t i = 0; i < kParticles; ++i) move_particle(record + kParticleBytes * i);
}
