// Tarnids B2, scene 7: the timed escape.  A countdown of 135.0 seconds
// runs in tenths (one tick every 6 frames, the frame counter serving as
// the sub-tick) and is drawn as sprite digits; an alarm palette pulses
// while it runs; the camera shakes all the time; type-21 segments hurt the
// players; the exit segment ends the stage only while time remains.  When
// the time runs out the picture fades out, turns white, every player's
// health goes to 0 and a slow fade from white ends the stage.
//
// The segment hooks of the B stages are here too: the exit (B1's type 26,
// B2's type 27) and the pass-through (the other one of the two).
#include <algorithm>

#include "extensions/players34.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "game/kit/stage_calls.h"
#include "game/tarnids/tarnids_b_data.h"
#include "game/tarnids/tarnids_b_routines.h"
#include "game/tarnids/tarnids_d1_data.h"
#include "game/tarnids/tarnids_d1_routines.h"
#include "runner/options/options.h"

using namespace kit;
using namespace tarnids;

namespace {

int16_t countdown() { return s16(kB2Countdown); }

void set_alarm_colours(uint16_t AlarmColour::*set) {
    for (const AlarmColour& c : kB2AlarmColours) put16(g_PalBase + 2 * c.index, c.*set);
    put8(g_PalBaseDirty, 1);
}

void fill_palette(uint16_t colour) {
    for (uint32_t i = 0; i < kPaletteColours; ++i) put16(g_PalBase + 2 * i, colour);
}

// The countdown's ticks for the frame counter's whole 6-frame runs; the
// counter keeps the rest.
void count_down() {
    while (s32(g_FrameCounter) >= static_cast<int32_t>(kB2TickFrames)) {
        put32(g_FrameCounter, static_cast<uint32_t>(s32(g_FrameCounter) - static_cast<int32_t>(kB2TickFrames)));
        put16(kB2Countdown, static_cast<uint16_t>(std::max<int32_t>(countdown() - 1, 0)));
        if (u16(kB2Sequence) == kB2SetUp) put16(kB2Sequence, kB2Running);
    }
}

void put_digit(uint16_t x, uint16_t tile) {
    direct_sprite(kB2DigitsY, kB2DigitSize, static_cast<uint16_t>((u16(kB2DigitTile) + tile) | kB2DigitAttribute), x);
}

// 1,350 shows "135.0"; the hundreds show as 0 behind a thousands digit,
// and below 100 only the tens, the separator and the units appear.
void draw_countdown() {
    const int32_t v = countdown();
    const int32_t thousands = v / 1000, hundreds = v / 100 % 10;
    if (thousands) put_digit(kB2ThousandsX, static_cast<uint16_t>(thousands));
    if (hundreds || thousands) put_digit(kB2HundredsX, static_cast<uint16_t>(hundreds));
    put_digit(kB2TensX, static_cast<uint16_t>(v / 10 % 10));
    put_digit(kB2SeparatorX, kB2DigitSeparator);
    put_digit(kB2UnitsX, static_cast<uint16_t>(v % 10));
}

void empty_every_players_health() {
    put16(g_Player1 + kObjHealth, 0);
    put16(g_Player2 + kObjHealth, 0);
    for (int n = 3; n <= opt_players; ++n) {
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        put16(P34_PlayerRecord(n) + kObjHealth, 0);
    }
}

// The time-out, one step each time the previous step's fade is over: the
// fade out; everything white, the players' health gone and the slow fade
// from white with the exit timer running; then black and the end.
void time_out_step() {
    switch (u16(kB2Sequence)) {
        case kB2Running:
            put16(kB2Sequence, kB2Fading);
            Pal_StartFade(kB2FadeLevel, kB2AllLines, zn::host(kRomB2FadeOut));
            break;
        case kB2Fading:
            put16(kB2Sequence, kB2White);
            fill_palette(kB2WhiteColour);
            Pal_StartFade(kB2FadeLevel, kB2AllLines, zn::host(kRomB2FadeFromWhite));
            put8(g_PalBaseDirty, 0);
            put16(g_PalFadeTimer, kB2WhiteFadeWait);
            put16(g_PalFadeDelay, kB2WhiteFadeDelay);
            put16(g_SceneExitTimer, kB2TimeOutFrames);
            empty_every_players_health();
            break;
        case kB2White:
            fill_palette(0);
            put8(g_PalBaseDirty, 1);
            put16(g_SceneExitTimer, 1);
            break;
        default:
            break;
    }
}

}  // namespace

// After the level the entry lets the level loop's fade out end, then
// silences the escape song.
void Scene_TarnidsB2_body() {
    TarnidsB2_LoadLevel();
    TarnidsB2_Main();
    TarnidsB2_InstallSegHooks();
    Level_Run();
    while (u8(g_PalFadeActive)) Sys_WaitFrame();
    Snd_StopAll();
}

void TarnidsB2_LoadLevel_body() {
    uint8_t* fg = zn::host(kRomBFgMap);
    uint8_t* bg = zn::host(kRomBBgMap);
    Level_Load(fg, fg, bg, bg, zn::host(kRomB2FgSegments), nullptr, 0, 0, 0, 1, kBObjectSlots, kB2NoMusic,
               kBGridShift, kBGridShift, kB2PlacementsOnBg, kRomB2ClassList);
    TarnidsB2_EmptyHooks();
    if (u16(g_ProgressFlags) & kB2EnteredBefore) {
        Snd_StopAll();
        sound(kB2Song);
    }
    zn::or16(g_ProgressFlags, kB2EnteredBefore);
    put16(g_PalBase, 0);
    set_alarm_colours(&AlarmColour::set_a);
    put16(g_BgScrollFactorY, kD1BgFactorY);
    put16(g_BgScrollFactorX, kD1BgFactorX);
    put8(g_TwoPlayerStep, 0);
}

// The players start at the escape's far end (the engine's level start takes
// the first two of the cartridge's four words).
void TarnidsB2_Main_body() {
    zn::store_fn32(g_SceneFrameHook, TarnidsB2_FrameHook);
    TarnidsD1_InitTileAnim();
    put8(g_HudOn, 1);
    TarnidsB2_LoadDigits();
    TarnidsB2_ResetAlarm();
    Level_StartPlayers(kB2StartX, kB2StartY);
    put16(kB2Countdown, static_cast<uint16_t>(kB2CountdownStart));
    put16(kB2Sequence, kB2SetUp);
    put32(g_CamShake, kRomB2Shake);
}

// Type 21 hurts, type 26 lets everything through, type 27 is the exit.
void TarnidsB2_InstallSegHooks_body() {
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypeHurt, TarnidsB2_HurtSegHook);
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypeB1Exit, TarnidsB_PassSegHook);
    zn::store_fn32(g_SegTypeHooks + 4 * kSegTypeB2Exit, TarnidsB_ExitSegHook);
}

void TarnidsB2_LoadDigits_body() {
    const uint16_t def = Spr_LoadDef(zn::host(kRomB2DigitArt), kB2DigitPalette);
    put16(kB2DigitTile, sprite_def_tile(def));
}

void TarnidsB2_ResetAlarm_body() {
    put16(kB2AlarmStep, 0);
    put16(kB2AlarmSpare1, 0);
    put16(kB2AlarmSpare2, 0);
}

// The step found picks the set: 0 set A, 6 and 18 set B, 12 set C.  The
// alarm holds during a fade and once the time is out.
void TarnidsB2_StepAlarmPalette_body() {
    const int16_t step = s16(kB2AlarmStep);
    if (u8(g_PalFadeActive) || countdown() == 0) return;
    put16(kB2AlarmStep, step + 1 > static_cast<int16_t>(kB2AlarmSteps - 1) ? 0 : static_cast<uint16_t>(step + 1));
    if (step == 0)
        set_alarm_colours(&AlarmColour::set_a);
    else if (step == static_cast<int16_t>(kB2AlarmSetB) || step == static_cast<int16_t>(kB2AlarmSetBAgain))
        set_alarm_colours(&AlarmColour::set_b);
    else if (step == static_cast<int16_t>(kB2AlarmSetC))
        set_alarm_colours(&AlarmColour::set_c);
}

// The countdown runs whatever happens; the tiles, the alarm, the digits and
// the time-out's steps wait while a fade runs.
void TarnidsB2_FrameHook_body() {
    zn::add32(g_FrameCounter, 1);
    if (u8(g_TwoPlayerStep)) zn::add32(g_FrameCounter, 1);
    count_down();
    if (u8(g_PalFadeActive)) return;
    TarnidsD1_StepTileAnim();
    TarnidsB2_StepAlarmPalette();
    if (u8(g_TwoPlayerStep)) {
        TarnidsD1_StepTileAnim();
        TarnidsB2_StepAlarmPalette();
    }
    if (u16(kB2Sequence) == kB2Running) draw_countdown();
    if (countdown() == 0) time_out_step();
}

// Type 21: a player it meets whose hurt timer has run out is hurt by the
// side he meets it from, and the segment still blocks him.
uint16_t TarnidsB2_HurtSegHook_body(uint16_t event, uint8_t* seg, uint8_t* obj) {
    if (event != kSegEventTest) return 0;
    const uint8_t* box = obj + kObjBoxB;
    const int16_t top = s16(box + kBoxTop), left = s16(box + kBoxLeft);
    const int16_t bottom = s16(box + kBoxBottom), right = s16(box + kBoxRight);
    const int16_t x1 = s16(seg + kSegX1), y1 = s16(seg + kSegY1), x2 = s16(seg + kSegX2), y2 = s16(seg + kSegY2);
    if (top >= y2 || left >= x2 || right < x1 || y1 >= bottom) return 1;
    uint16_t side = x2 < right ? kB2HurtRight : kB2HurtLeft;
    if (x1 < left) side += kB2HurtPastLeft;
    if (is_player_record(obj) && u16(obj + kObjHitCooldown) == 0) {
        ExtraPlayerScope scope(P34_PlayerOfObject(obj));
        call_routine(class_routine(obj, kClassTakeDamage), obj, uint32_t{0}, uint32_t{side}, uint32_t{kB2HurtDamage},
                     uint32_t{0}, uint32_t{0});
    }
    return 0;
}

// B1's exit (30 frames) or B2's (5, only while time remains); nothing once
// an exit timer runs.  It never blocks.
uint16_t TarnidsB_ExitSegHook_body(uint16_t event) {
    if (event != kSegEventTest) return 0;
    if (u16(g_SceneExitTimer) != 0) return 1;
    if (u16(g_SceneIndex) != u8(g_ScnTarnidsB2))
        put16(g_SceneExitTimer, kB1ExitFrames);
    else if (countdown() != 0)
        put16(g_SceneExitTimer, kB2ExitFrames);
    return 1;
}

uint16_t TarnidsB_PassSegHook_body(uint16_t event) { return event == kSegEventTest ? 1 : 0; }

void TarnidsB2_EmptyHooks_body() {
    TarnidsD1_EmptyStep();
    TarnidsD1_EmptyStep2();
    TarnidsB2_EmptyStep();
}

void TarnidsB2_EmptyStep_body() {}
