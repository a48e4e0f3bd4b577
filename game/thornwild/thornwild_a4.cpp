// Thornwild A4, the arena of the Thornwild boss.  The entry keeps a
// 12-byte record on its own stack for the whole stage (the arena's
// creature classes read it through its stored address), sets the boss's
// health to 50, and runs a frame hook that shows the health in colours
// 8-15 of palette line 3 (a table for each fall past 40, 32, 24 and 16,
// which also raises the boss's speed cap, and two flashing tables at 8 and
// below), cycles three palette tables and one animated tile set, and holds
// the camera's x range.  The camera frames every player in play together
// with the focus creature the arena's classes register.
#include "extensions/players34.h"
#include "game/enemies/bio_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/camera_record.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/stage_calls.h"
#include "game/thornwild/thornwild_a3a4_data.h"
#include "game/thornwild/thornwild_a3a4_routines.h"
#include "game/thornwild/thornwild_water_data.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

namespace {

// The health colours of this frame: a band's table when the health fell
// across its line since the last frame (the lowest line crossed, the cap
// raised once), else the flash tables at 8 and below, else none (0).
uint32_t health_colours() {
    const int16_t now = s16(kA4BossHealth), before = s16(kA4LastHealth);
    uint32_t colours = 0;
    if (now <= kA4FlashHealth) colours = (u32(g_FrameCounter) & 1) ? kRomA4FlashOdd : kRomA4FlashEven;
    if (now == before) return colours;
    for (const HealthBand& band : kA4HealthBands) {
        if (now <= band.line && before > band.line) {
            put32(kA4SpeedCap, static_cast<uint32_t>(s32(kA4SpeedCap) + kA4SpeedCapRaise));
            return band.colours;
        }
    }
    return colours;
}

// The frame hook's per-step work: the frame count, the tile animation and
// (while no fade runs) the palette tables.
void step_stage() {
    zn::add32(g_FrameCounter, 1);
    ThornwildA4_StepTileAnim();
    if (!u8(g_PalFadeActive)) ThornwildA4_StepPalCycle();
}

// The box of the players the camera frames, in whole pixels.
struct Box {
    int16_t min_x, max_x, min_y, max_y;
};
Box point_of(const uint8_t* obj) {
    const int16_t x = pixels(obj + kObjX), y = pixels(obj + kObjY);
    return {x, x, y, y};
}
// Every player in play with three or four players, else players 1 and 2
// while both are alive, else the one in play, else the focus creature's
// point; none when there is neither.
bool players_box(Box& box, const uint8_t* focus) {
    if (opt_players > 2 && P34_PlayersBounds(&box.min_x, &box.max_x, &box.min_y, &box.max_y) != 0) return true;
    if (u8(g_PlayersAlive) == 2) {
        const Box a = point_of(g_Player1), b = point_of(g_Player2);
        box = {std::min(a.min_x, b.min_x), std::max(a.max_x, b.max_x), std::min(a.min_y, b.min_y),
               std::max(a.max_y, b.max_y)};
        return true;
    }
    for (const uint8_t* player : {g_Player1.host(), g_Player2.host()}) {
        if (obj_in_play(player)) {
            box = point_of(player);
            return true;
        }
    }
    if (!focus) return false;
    box = point_of(focus);
    return true;
}

int16_t centre(int16_t lo, int16_t hi) { return static_cast<int16_t>(m68k::sx16(m68k::add16(lo, hi)) >> 1); }

}  // namespace

// --- The scene entry and the level ------------------------------------------------------------

// The shared record lives on this routine's stack until the level loop
// returns; A7 comes back when it goes.
void Scene_ThornwildA4_body() {
    StackRecord shared(kA4SharedBytes);
    put32(kA4SharedRecord, shared.address());
    ThornwildA4_InitShared();
    ThornwildA4_CallEmpty();
    ThornwildA4_LoadLevel();
    ThornwildA4_Setup();
    ThornwildA4_CallEmpty();
    Map_InitHScroll(zn::host(kRomA4Parallax));
    put32(kA4FocusCreature, 0);
    create_stage_camera(zn::fn_value(ThornwildA4_CamSetup));
    Gauss_InitPool();
    BioBalls_InitList(kA4BioBalls);
    Snd_StopAll();
    Level_Run();
    Snd_StopAll();
}

// Bytes 0-7 of the shared record (8-11 keep what the stack held), the
// boss's full health and the contact bits.
void ThornwildA4_InitShared_body() {
    uint8_t* shared = zn::load_ptr(kA4SharedRecord);
    for (uint32_t i = 0; i < sizeof kA4SharedStart; ++i) put8(shared + i, kA4SharedStart[i]);
    put16(kA4BossHealth, static_cast<uint16_t>(kA4StartHealth));
    zn::copy16(kA4LastHealth, kA4BossHealth);
    put16(kA4TendrilContacts, 0);
}

void ThornwildA4_CallEmpty_body() { ThornwildA4_Empty(); }
void ThornwildA4_Empty_body() {}

// Its own maps; the background on palette lines 2-3 and still across; no
// level music.
void ThornwildA4_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomA4Fg);
    uint8_t* bg = zn::host(kRomA4Bg);
    Level_Load(fg, fg, bg, bg, zn::host(kRomA4Segments), nullptr, 0, 0, 1, 0, kA4Objects, kNoMusic, kGridShift,
               kGridShift, 0, kRomA4Classes);
    put8(g_HudOn, 1);
    put8(g_BgWrapY, 0);
    put16(g_BgScrollFactorX, kA4BgScrollFactorX);
    put16(g_BgScrollFactorY, kA4BgScrollFactorY);
    put16(g_FgScrollBaseY, 0);
    put16(g_BgScrollBaseY, kA4BgScrollBaseY);
    put16(g_FgScrollBaseX, 0);
    put16(g_BgScrollBaseX, 0);
}

void ThornwildA4_Setup_body() {
    zn::store_fn32(g_SceneFrameHook, ThornwildA4_FrameHook);
    ThornwildA4_LoadBioDef();
    ThornwildA4_InitTileAnim();
    ThornwildA4_ResetPalCycle();
    Level_StartPlayers(kA4StartX, kA4StartY);
}

void ThornwildA4_LoadBioDef_body() {
    put16(g_ThornwildBioSprDef, Spr_LoadDef(zn::host(kRomThornwildBioArt), kThornwildBioPalette));
}

// --- The animated tiles and the palette tables ------------------------------------------------

// The set's frames go into the tiles after the foreground's, where the
// map's animated blocks take theirs.
void ThornwildA4_InitTileAnim_body() {
    Spr_InitRecord(scene_sprite(0), 1, zn::host(kRomA4TileAnimArt), 0, kA4TileAnimPalette, u16(g_FgTilesEnd), 1);
    put16(kA4TileAnimFrame, 0);
    put16(kA4TileAnimDelay, 0);
}

// Frames 0 to 5 in turn, one every 4 counts of the delay.
void ThornwildA4_StepTileAnim_body() {
    put16(kA4TileAnimDelay, m68k::sub16(u16(kA4TileAnimDelay), static_cast<uint16_t>(frame_steps())));
    if (s16(kA4TileAnimDelay) > 0) return;
    Spr_SetFrame(scene_sprite(0), u16(kA4TileAnimFrame));
    Spr_UploadFrame(scene_sprite(0), 0);
    put16(kA4TileAnimFrame, static_cast<uint16_t>(u16(kA4TileAnimFrame) + 1));
    if (s16(kA4TileAnimFrame) > kA4TileAnimLastFrame) put16(kA4TileAnimFrame, 0);
    put16(kA4TileAnimDelay, static_cast<uint16_t>(kA4TileAnimHold));
}

void ThornwildA4_ResetPalCycle_body() {
    for (const GameGlobal& counter : {kA4PalDelay, kA4PalStep, kA4PalSequence}) put16(counter, 0);
    for (const GameGlobal& spare : kA4PalSpare) put16(spare, 0);
}

// The first two tables write their colour and put the counters back; the
// third moves them on, so the three advance in lockstep.
void ThornwildA4_StepPalCycle_body() {
    for (uint32_t i = 0; i < 3; ++i)
        Pal_CycleStep(kA4PalDelay, kA4PalStep, kA4PalSequence, zn::host(kRomA4PalCycles[i]), i == 2 ? 1 : 0);
}

// Every frame: the camera's x range, the stage's steps (twice in
// two-player step mode), then the health colours.
void ThornwildA4_FrameHook_body() {
    Cam_SetMinX(kA4CamMinX);
    Cam_SetMaxX(kA4CamMaxX);
    step_stage();
    if (u8(g_TwoPlayerStep)) step_stage();
    if (const uint32_t colours = health_colours()) {
        for (uint32_t i = 0; i < kA4HealthColourCount; ++i)
            zn::copy16(g_PalBase + kA4HealthColours + 2 * i, zn::host(colours + 2 * i));
        put8(g_PalBaseDirty, 1);
    }
    zn::copy16(kA4LastHealth, kA4BossHealth);
}

// --- The camera -----------------------------------------------------------------------------

// The follow routine with both edges of its horizontal dead zone at the
// middle of the view; the engine's fixed mode stays in place and calls it.
void ThornwildA4_CamSetup_body(uint8_t* camera) {
    put16(camera + kCamWinLeft, kA4CamWindow);
    put16(camera + kCamWinRight, kA4CamWindow);
    zn::store_fn32(camera + kCamMode, ThornwildA4_CamFollow);
}

// The span across from the players and the focus creature: centred while
// it is 224 px or less, else leaning toward the creature (the far player
// 112 px from the centre).  The span and lean are the 4:3 view's in the
// 16:9 view too.  Down, the lowest player is kept above the lower edge of
// the dead zone and then the highest below the upper one, which wins.
void ThornwildA4_CamFollow_body(uint8_t* camera) {
    const uint8_t* focus = zn::load_ptr(kA4FocusCreature);
    Box box{};
    if (!players_box(box, focus)) return;
    int16_t lo = box.min_x, hi = box.max_x;
    int16_t focus_x = 0;
    if (focus) {
        focus_x = pixels(focus + kObjX);
        lo = std::min(lo, focus_x);
        hi = std::max(hi, focus_x);
    }
    int16_t target = centre(lo, hi);
    if (hi - lo > kA4CamSpan) {
        // Without a creature the cartridge compares the players' centre
        // with their largest y; the choice has no reference of its own,
        // and keeping the cartridge's keeps replays alike.
        const int16_t toward = focus ? focus_x : box.max_y;
        target = centre(box.min_x, box.max_x) > toward ? static_cast<int16_t>(box.max_x - kA4CamLean)
                                                       : static_cast<int16_t>(box.min_x + kA4CamLean);
    }
    const uint16_t flags = u16(camera + kCamFlags);
    if (!(flags & kCamLockX)) {
        const int16_t x = s16(camera + kCamX);
        if (target < x + s16(camera + kCamWinLeft))
            put16(camera + kCamX, static_cast<uint16_t>(target - s16(camera + kCamWinLeft)));
        else if (target > x + s16(camera + kCamWinRight))
            put16(camera + kCamX, static_cast<uint16_t>(target - s16(camera + kCamWinRight)));
    }
    if (flags & kCamLockY) return;
    if (box.max_y > s16(camera + kCamY) + s16(camera + kCamWinBottom))
        put16(camera + kCamY, static_cast<uint16_t>(box.max_y - s16(camera + kCamWinBottom)));
    if (box.min_y < s16(camera + kCamY) + s16(camera + kCamWinTop))
        put16(camera + kCamY, static_cast<uint16_t>(box.min_y - s16(camera + kCamWinTop)));
}
