// Halcyra A3 (scene 15): the arena of the Quellan boss.  Four animated
// scene sprites step through their frames every 5 frames, one frame apart,
// and the psi flash the boss's blasts start (g_PsiFlashTimer) hurts every
// player on the ground or climbing and rotates the first fourteen colours
// of palette line 0 for 13 frames; on the 14th the colours saved at the
// stage's start come back.  A palette fade holds the flash.
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/halcyra/halcyra_a2_data.h"
#include "game/halcyra/halcyra_a3_data.h"
#include "game/halcyra/halcyra_a3_routines.h"
#include "game/halcyra/halcyra_calls.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/stage_calls.h"

using namespace halcyra;
using namespace kit;

namespace {

uint8_t* colour(uint32_t k) { return g_PalBase + 2 * k; }

void save_colours(uint8_t* to, uint32_t first) {
    for (uint32_t k = 0; k < kFlashColours; ++k) zn::copy16(to + 2 * k, colour(first + k));
}
void restore_colours(const uint8_t* from, uint32_t first) {
    for (uint32_t k = 0; k < kFlashColours; ++k) zn::store16(colour(first + k), zn::load16(from + 2 * k));
}

// Colour k takes colour k + 1, colour 13 the old colour 0.
void rotate_line0() {
    const uint16_t first = zn::load16(colour(0));
    for (uint32_t k = 0; k + 1 < kFlashColours; ++k) zn::copy16(colour(k), colour(k + 1));
    zn::store16(colour(kFlashColours - 1), first);
}

// Scene sprite n (1-4) is driven by the animator pair 4 - n.
uint8_t* animator(uint32_t n) { return g_HalcyraA3SprAnim + kAnimPairBytes * (kA3SceneSprites - n); }

void step_animator(uint32_t n) {
    uint8_t* pair = animator(n);
    if (zn::load16(pair + kAnimDelay) == 0) {
        zn::store16(pair + kAnimDelay, kA3AnimPeriod);
        if (zn::load16(pair + kAnimFrame) == 0) zn::store16(pair + kAnimFrame, kA3AnimFrames);
        zn::store16(pair + kAnimFrame, zn::load16(pair + kAnimFrame) - 1u);
        Spr_SetFrame(scene_sprite(n), static_cast<uint16_t>(zn::load16(pair + kAnimFrame) + kA3FrameBase[n - 1]));
        Spr_UploadFrame(scene_sprite(n), 0);
    }
    zn::store16(pair + kAnimDelay, zn::load16(pair + kAnimDelay) - 1u);
}

}  // namespace

void Scene_HalcyraA3_body() {
    StackRecord palettes(kA3PaletteFrameBytes);
    StackRecord extra(kA3EntryExtraBytes);
    HalcyraA3_EmptyInit3();
    HalcyraA3_LoadLevel();
    HalcyraA3_StartPlayers();
    HalcyraA3_CreateCamera();
    HalcyraA3_InstallFrameHook();
    HalcyraA3_EmptyInit1();
    HalcyraA3_InitSceneSprites();
    HalcyraA3_EmptyInit2();
    HalcyraA3_InitPsiFlash(palettes.host(), palettes.host() + kSavedLineBytes);
    Level_Run();
}

void HalcyraA3_EmptyInit1_body() {}
void HalcyraA3_EmptyInit2_body() {}
void HalcyraA3_EmptyInit3_body() {}

// The level, its song restarted, the background's own scroll factors and
// A2's background colours on line 2; colour 0 black, and the camera may go
// 32 pixels higher.
void HalcyraA3_LoadLevel_body() {
    load_level(kLevelA3);
    sound(kA3Song);
    zn::store8(g_HudOn, 1);
    zn::store16(g_BgScrollFactorY, kA3BgScrollFactorY);
    zn::store16(g_BgScrollFactorX, kA3BgScrollFactorX);
    zn::store8(g_TwoPlayerStep, 0);
    set_palette_line(2, kRomA2BgPalette);
    zn::store16(g_PalBase, 0);
    put16(g_CamMaxYTarget, s16(g_CamMaxYTarget) - kA3CamLimitRaise);
}

void HalcyraA3_StartPlayers_body() { Level_StartPlayers(0, 0); }

void HalcyraA3_CreateCamera_body() { create_stage_camera(zn::fn_value(HalcyraA3_SetUpCamera)); }

void HalcyraA3_SetUpCamera_body(uint8_t* camera) { put16(camera + kCamWinBottom, kA3CamWinBottom); }

void HalcyraA3_InstallFrameHook_body() { zn::store_fn32(g_SceneFrameHook, HalcyraA3_FrameHook); }

// The frame words are left as they are; the delays stagger the four.
void HalcyraA3_InitSceneSprites_body() {
    for (uint32_t n = 1; n <= kA3SceneSprites; ++n)
        Spr_InitRecord(scene_sprite(n), 1, zn::host(kRomA3SceneSprite), 0, 0,
                       static_cast<uint16_t>(zn::load16(g_FgTilesEnd) + kA3SpriteTileStep * (n - 1)), 1);
    for (uint32_t n = 1; n <= kA3SceneSprites; ++n) zn::store16(animator(n) + kAnimDelay, kA3FirstDelay[n - 1]);
}

// No flash; colours 0-13 of lines 0 and 2 saved where the entry's frame
// holds them.
void HalcyraA3_InitPsiFlash_body(uint8_t* line0, uint8_t* line2) {
    zn::store16(g_PsiFlashTimer, 0);
    zn::store_addr32(kA3SavedLine0, line0);
    zn::store_addr32(kA3SavedLine2, line2);
    save_colours(line0, 0);
    save_colours(line2, kLine2First);
}

void HalcyraA3_FrameHook_body() {
    for (int i = 0; i < frame_steps(); ++i) {
        zn::inc32(g_FrameCounter);
        zn::store16(kA3Countdown, zn::load16(kA3Countdown) - 1u);
    }
    for (uint32_t n = 1; n <= kA3SceneSprites; ++n) step_animator(n);
    if (!zn::load8(g_PalFadeActive) && zn::load16(g_PsiFlashTimer)) HalcyraA3_PsiFlashStep();
}

// One frame of the flash: the hurt test on every player and a rotation of
// line 0, or, on its last frame, the saved colours back.
void HalcyraA3_PsiFlashStep_body() {
    zn::store16(g_PsiFlashTimer, zn::load16(g_PsiFlashTimer) - 1u);
    zn::store8(g_PalBaseDirty, 1);
    if (zn::load16(g_PsiFlashTimer)) {
        visit_players(false, [](uint8_t* player) {
            QuellanBoss_PsiHurtPlayer(player);
            return false;
        });
        rotate_line0();
        return;
    }
    restore_colours(zn::load_ptr(kA3SavedLine0), 0);
    restore_colours(zn::load_ptr(kA3SavedLine2), kLine2First);
}
