// Thornwild C1 and B1, the stages: the scene entries, the level loads, the
// players' start, the hooks, and the water that C1, B1 and A2 share.
//
// The water is a surface line in level pixels.  A player below it who
// moves vertically throws a splash (a 36-frame sprite drawn at the splash
// line before every object of the frame), and the water hurts every player
// below it whose hurt timer has run out.  Players 3 and 4 are hurt inside
// their own context but throw no splashes: the splash variables exist for
// players 1 and 2 only.
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/stage_calls.h"
#include "game/players/stage_music_routines.h"
#include "game/thornwild/thornwild_water_data.h"
#include "game/thornwild/thornwild_water_routines.h"

using namespace kit;
using namespace thornwild;

namespace {

// One player's splash: its countdown and where it is drawn.
struct Splash {
    GameGlobal timer, x, y;
};
constexpr Splash kP1Splash{g_P1SplashTimer, g_P1SplashX, g_P1SplashY};
constexpr Splash kP2Splash{g_P2SplashTimer, g_P2SplashX, g_P2SplashY};

// Strictly below the surface line: a player exactly on it is not under water.
bool under_water(const uint8_t* player) {
    return s32(player + kObjY) > int32_t{s16(g_WaterSurfaceY)} * 256;
}

// A player under water who moves up or down starts a splash where it is,
// unless its last one is still showing.
void start_splash(const uint8_t* player, const Splash& splash) {
    if (u16(splash.timer) != 0 || !obj_in_play(player)) return;
    if (!under_water(player) || s16(player + kObjSpeedY) == 0) return;
    put16(splash.x, static_cast<uint16_t>(s32(player + kObjX) >> 8));
    put16(splash.y, u16(g_WaterSplashY));
    put16(splash.timer, static_cast<uint16_t>(kSplashFrames));
}

void draw_splash(uint8_t* player, const Splash& splash) {
    if (u16(splash.timer) == 0) return;
    put16(splash.timer, static_cast<uint16_t>(u16(splash.timer) - 1));
    ThornwildWater_DrawSplash(player, s16(splash.timer), s16(splash.x), s16(splash.y));
}

// The water hurts a living player under it once its hurt timer is out,
// through its class's hurt routine, and then pauses for 5 frames.
void water_hurt(uint8_t* player) {
    if (!obj_in_play(player) || s16(player + kObjHealth) <= 0 || s16(player + kObjHitCooldown) > 0) return;
    if (!under_water(player) || u8(g_WaterHurts) == 0) return;
    call_routine(class_routine(player, kClassTakeDamage), player, player, int32_t{kWaterHurtKind},
                 int32_t{kWaterDamage}, int32_t{-1}, int32_t{-1});
    put16(player + kObjHitCooldown, static_cast<uint16_t>(kWaterHurtPause));
}

// The frame hooks' common part: the level's frame count (two a game frame
// in two-player step mode) and the sound driver's player parameters, left
// out when the count's low five bits are 0.
void count_frame() {
    zn::add32(g_FrameCounter, 1);
    if (u8(g_TwoPlayerStep)) zn::add32(g_FrameCounter, 1);
    if (u32(g_FrameCounter) & 31) Music_PlayerParams();
}

void load_level(uint32_t fg, uint32_t bg, uint32_t segments, uint16_t bg_wraps, uint32_t classes) {
    Level_Load(zn::host(fg), zn::host(kRomFgTiles), zn::host(bg), zn::host(kRomBgTiles), zn::host(segments), nullptr,
               0, 0, 1, bg_wraps, kStageObjects, kNoMusic, kGridShift, kGridShift, 0, classes);
    put16(g_BgScrollFactorY, kBgScrollFactorY);
    put16(g_BgScrollFactorX, kBgScrollFactorX);
    put8(g_BgWrapX, 1);
    put8(g_TwoPlayerStep, 0);
    put8(g_HudOn, 1);
}

void start_stage_sounds() {
    Snd_StopAll();
    for (uint8_t song : kStageSounds) sound(song);
}

}  // namespace

// --- The scene entries ------------------------------------------------------------------------

void Scene_ThornwildC1_body() {
    ThornwildC1_Empty();
    ThornwildC1_LoadLevel();
    ThornwildC1_StartPlayers();
    start_stage_sounds();
    ThornwildC1_InstallHooks();
    ThornwildC1_ClearBackdrop();
    ThornwildC1_InitHScroll();
    ThornwildWater_Init(0, kC1Surface, kC1SplashY);
    Level_Run();
    Music_StopStage();
}

void Scene_ThornwildB1_body() {
    ThornwildC1_Empty();
    ThornwildB1_LoadLevel();
    ThornwildC1_StartPlayers();
    start_stage_sounds();
    Music_StartStage(kB1Song);
    JunglePal_Init();
    ThornwildB1_InstallHooks();
    ThornwildC1_ClearBackdrop();
    ThornwildB1_InitHScroll();
    ThornwildWater_Init(0, kB1Surface, kB1SplashY);
    Level_Run();
    Music_StopStage();
}

void ThornwildC1_Empty_body() {}

// --- The levels -------------------------------------------------------------------------------

// C1 loads its music-less level with a still background.
void ThornwildC1_LoadLevel_body() { load_level(kRomC1Fg, kRomC1Bg, kRomC1Segments, 0, kRomC1Classes); }

// B1's background wraps, and starts at the top.
void ThornwildB1_LoadLevel_body() {
    load_level(kRomB1Fg, kRomB1Bg, kRomB1Segments, 1, kRomB1Classes);
    put16(g_BgScrollBaseY, 0);
    put8(g_BgWrapY, 0);
}

// The players start from their start records (else the fallback point) and
// are drawn behind high-priority tiles.
void ThornwildC1_StartPlayers_body() {
    Level_StartPlayers(kStartX, kStartY);
    set_players_front(false, true);
}

void ThornwildC1_InstallHooks_body() {
    zn::store_fn32(g_SceneDrawHook, ThornwildWater_DrawHook);
    zn::store_fn32(g_SceneFrameHook, ThornwildC1_FrameHook);
}

void ThornwildB1_InstallHooks_body() {
    zn::store_fn32(g_SceneDrawHook, ThornwildWater_DrawHook);
    zn::store_fn32(g_SceneFrameHook, ThornwildB1_FrameHook);
}

void ThornwildC1_ClearBackdrop_body() { put16(g_PalBase, 0); }

void ThornwildC1_InitHScroll_body() { Map_InitHScroll(zn::host(kRomC1Parallax)); }

void ThornwildB1_InitHScroll_body() { Map_InitHScroll(zn::host(kRomB1Parallax)); }

void ThornwildC1_FrameHook_body() { count_frame(); }

void ThornwildB1_FrameHook_body() {
    count_frame();
    JunglePal_Step();
}

// --- The water --------------------------------------------------------------------------------

void ThornwildWater_Init_body(uint16_t line, int16_t surface, int16_t splash_y) {
    const uint16_t def = Spr_LoadDef(zn::host(kRomSplashDef), line);
    put32(g_WaterSplashSpr, g_SpriteDefs.address + kSpriteDefBytes * def);
    put16(g_WaterSurfaceY, static_cast<uint16_t>(surface));
    put16(g_WaterSplashY, static_cast<uint16_t>(splash_y));
    put16(g_P2SplashTimer, 0);
    put16(g_P1SplashTimer, 0);
    put8(g_WaterHurts, 1);
}

// Runs after the object passes (also while the level is frozen): the
// splashes start and are drawn first, so they precede every object in the
// frame's sprite list; then the water hurts, then the draw list.
void ThornwildWater_DrawHook_body() {
    start_splash(g_Player1, kP1Splash);
    start_splash(g_Player2, kP2Splash);
    draw_splash(g_Player1, kP1Splash);
    draw_splash(g_Player2, kP2Splash);
    first_player_where([](uint8_t* player) {
        water_hurt(player);
        return false;
    });
    Draw_RunList();
}

// Frames 8 down to 0 over the splash's life, at the splash's place in the view.
void ThornwildWater_DrawSplash_body(uint8_t* /*player*/, int16_t timer, int16_t x, int16_t y) {
    uint8_t* sprite = zn::load_ptr(g_WaterSplashSpr);
    Spr_SetFrame(sprite, static_cast<uint16_t>(timer >> 2));
    Spr_Draw(sprite, static_cast<int16_t>(x - s16(g_CameraX)), static_cast<int16_t>(y - s16(g_CameraY)));
}
