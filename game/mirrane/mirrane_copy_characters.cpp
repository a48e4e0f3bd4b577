// The states a single character's copy brings: the brunok copy's ground
// slam with its two shockwave fronts (the character's own front routines)
// and its wave record; the ferrox copy's aim and magnetic glob; the porvine
// copy's vanish, its return at a player other than the nearest and its
// fall; the tessan and mindra copies' companion paths; the mindra copy's
// leap and the varko copy's leap and fall.
#include <algorithm>
#include <cstdlib>

#include "game/enemies/bio_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/boxes.h"
#include "game/kit/records.h"
#include "game/kit/sprite_defs.h"
#include "game/mirrane/mirrane_copies_calls.h"
#include "game/mirrane/mirrane_copy_states_data.h"
#include "game/mirrane/mirrane_copy_states_routines.h"
#include "game/players/brunok_routines.h"
#include "game/players/ferrox_routines.h"
#include "game/players/ferrox_weapons_routines.h"

using namespace copies;
using namespace copy_states;

namespace {

// The sprite record the brunok copy's fronts are drawn with: the wave
// phase's shockwave definition.
uint8_t* shockwave_record() {
    return sprite_def(u16(g_EvilBrunokShockwaveSprDef));
}

// A routine of the wave record's class.
uint32_t wave_routine(const uint8_t* record, uint32_t slot) { return u32(zn::host(u32(record + kWaveClass)) + slot); }

// A path for the companion to follow, when the copy has one.
uint16_t send_companion_along(uint8_t* copy, uint32_t path) {
    if (uint8_t* c = companion(copy)) {
        put32(c + kBallsPath, path);
        put32(c + kBallsArrangement, zn::fn_value(BioBalls_FollowPath));
        put16(c + kBallsParamA, 0);
        put16(c + kBallsParamB, 0);
    }
    return move_on(copy);
}

}  // namespace

// --- The brunok copy ----------------------------------------------------------------------------

// The running fronts, each 10 px a call until it leaves the view or meets
// a wall, hurting the players on their way.
void EvilBrunok_StepWaves_body(uint8_t* copy) {
    StackRecord y(2);
    put16(y.host(), pixels(copy + kObjY));
    uint8_t* record = shockwave_record();
    if ((u8(copy + kBrunokFronts) & kLeftFrontRuns) &&
        Brunok_ShockwaveStep(copy + kBrunokLeftFront, y.host(), record, 0, 1, 0))
        zn::and8(copy + kBrunokFronts, static_cast<uint8_t>(~kLeftFrontRuns));
    if ((u8(copy + kBrunokFronts) & kRightFrontRuns) &&
        Brunok_ShockwaveStep(copy + kBrunokRightFront, y.host(), record, 1, 1, 0))
        zn::and8(copy + kBrunokFronts, static_cast<uint8_t>(~kRightFrontRuns));
}

// The weak slam: both fronts 20 px to either side of the copy, which stops
// and plays the slam until its end.
uint16_t EvilBrunok_StateSlam_body(uint8_t* copy) {
    Brunok_ShockwaveStart(pixels(copy + kObjX), copy + kBrunokLeftFront, copy + kBrunokRightFront,
                          shockwave_record(), 0);
    stop_motion(copy);
    Obj_SetAnim(copy, zn::host(kRomSlamAnim));
    return next_state(copy, EvilBrunok_StateSlamEnd, kHold);
}

uint16_t EvilBrunok_StateSlamEnd_body(uint8_t* copy) {
    zn::or8(copy + kBrunokFronts, kLeftFrontRuns);
    zn::or8(copy + kBrunokFronts, kRightFrontRuns);
    Obj_SetAnim(copy, zn::host(kRomSlamEndAnim));
    return move_on(copy, kHold);
}

uint32_t EvilBrunokWave_Size_body() { return kWaveBytes; }

// The record with its timer and its draw node; whoever makes it sets its
// script afterwards.
uint8_t* EvilBrunokWave_Init_body(uint8_t* record, int16_t x, int16_t y, uint32_t, uint8_t mirror) {
    if (!record) return nullptr;
    for (uint32_t i = 0; i < kWaveBytes; ++i) put8(record + i, 0);
    put32(record + kWaveClass, kRomWaveClass);
    put16(record + kWaveX, x);
    put16(record + kWaveY, y);
    if (mirror) zn::or8(record + kWaveSprite, kWaveMirror);
    zn::RoutineCell tick = routine_cell(wave_routine(record, kWaveClassTick));
    uint8_t* timer = Timer_Add(&tick, 1, record, 1);
    zn::store_addr32(record + kWaveTimer, timer);
    if (timer) Timer_Start(timer);
    zn::RoutineCell draw = routine_cell(wave_routine(record, kWaveClassDraw));
    put16(record + kWaveDrawNode, Draw_AddNode(&draw, record, kWaveLayer, kWavePriority, 0, 0));
    return record;
}

// A frame of the record's script; while it runs, each player in play whose
// body box spans the record's x and crosses the line y = 0 is hurt.  The
// line is 0 and not the record's y: so the cartridge tests it, and no
// routine of the game makes such records to say otherwise.  A record whose
// script has ended (or never was set) is released.
void EvilBrunokWave_Tick_body(uint8_t* record) {
    if (const uint32_t script = u32(record + kWaveScript)) {
        const uint8_t* s = zn::host(script);
        put16(record + kWaveTicks, u16(record + kWaveTicks) + frame_steps());
        if (u16(record + kWaveTicks) >= u16(s + kWaveScriptStep)) {
            put16(record + kWaveEntry, u16(record + kWaveEntry) + 1);
            if (u16(record + kWaveEntry) >= u8(s + kWaveScriptFrames)) {
                put16(record + kWaveEntry, 0);
                if (u8(s + kWaveScriptFlags) & kWaveScriptEnds) put32(record + kWaveScript, 0);
            }
            if (u32(record + kWaveScript)) {
                const uint8_t frame = u8(s + kWaveScriptFirst + 2 * u16(record + kWaveEntry) + 1);
                put8(record + kWaveFrame, frame);
                if (frame == kNoIndex || frame != u8(record + kWaveLoadedFrame))
                    zn::and8(record + kWaveSprite, static_cast<uint8_t>(~kWaveTilesLoaded));
                put16(record + kWaveTicks, 0);
            }
        }
        if (u32(record + kWaveScript)) {
            const int16_t x = s16(record + kWaveX);
            each_player_in_play([&](uint8_t* p) {
                if (box_holds(p, kObjBoxB, x, 0))
                    call_routine(class_routine(p, kClassTakeDamage), p, uint32_t{0}, uint32_t{kWaveHurtKind},
                                 uint32_t{kWaveHurtAmount}, x, int16_t{0});
            });
            return;
        }
    }
    call_routine(wave_routine(record, kWaveClassFree), record);
}

void EvilBrunokWave_Draw_body(uint8_t* record) {
    Spr_Draw(record + kWaveSprite, static_cast<int16_t>(s16(record + kWaveX) - s16(g_CameraX)),
             static_cast<int16_t>(s16(record + kWaveY) - s16(g_CameraY)));
}

void EvilBrunokWave_Free_body(uint8_t* record) {
    release_timer_and_node(record + kWaveTimer, record + kWaveDrawNode);
}

// --- The ferrox copy ----------------------------------------------------------------------------

// The aim: down-forward on the side it faces (step 2 facing left, 7 facing
// right), held through the aim pose.
uint16_t EvilFerrox_StateAim_body(uint8_t* copy) {
    put16(copy + kFerroxAim, facing_left(copy) ? kAimFacingLeft : kAimFacingRight);
    if (const uint32_t pose = Ferrox_AimPoseAnimB(u16(copy + kFerroxAim))) {
        Obj_SetAnim(copy, zn::host(pose));
        return next_state(copy, EvilFerrox_StateFire, kHold);
    }
    move_on(copy);
    return 0;
}

// The glob, or the blocked sound when its launch point lies inside the
// map; the copy goes on after the release pose either way.
uint16_t EvilFerrox_StateFire_body(uint8_t* copy) {
    const uint8_t aim = u8(copy + kFerroxAim + 1);
    if (!MagneticGlob_Fire(s32(copy + kObjX), s32(copy + kObjY), aim, 0, 0,
                           u8(copy + kObjSpriteFlags) & kSpriteDrawKey, 0, 0))
        sound(kSndGlobBlocked);
    if (const uint32_t pose = Ferrox_ShotPoseAnimB(u16(copy + kFerroxAim))) {
        Obj_SetAnim(copy, zn::host(pose));
        return move_on(copy, kHold);
    }
    return move_on(copy);
}

// --- The porvine copy ---------------------------------------------------------------------------

// The target: a player other than the nearest whenever another is in play
// (with three or four players the farthest of them, a later player winning
// a tie).  Players are read without entering their contexts.
uint16_t EvilPorvine_StateChooseTarget_body(uint8_t* copy) {
    uint8_t* p = Player_Nearest(copy);
    if (opt_players > 2) {
        int32_t best = -1;
        uint8_t* taken = nullptr;
        for (int n = 1; n <= opt_players; ++n) {
            uint8_t* q = P34_PlayerRecord(n);
            if (!obj_in_play(q) || q == p) continue;
            const int32_t score =
                std::abs(s32(q + kObjX) - s32(copy + kObjX)) + std::abs(s32(q + kObjY) - s32(copy + kObjY));
            if (score >= best) {
                best = score;
                taken = q;
            }
        }
        if (taken) p = taken;
    } else if (obj_in_play(g_Player1) && obj_in_play(g_Player2)) {
        p = p == g_Player1.host() ? g_Player2.host() : g_Player1.host();
    }
    put16(copy + kPorvineTargetX, pixels(p + kObjX));
    put16(copy + kPorvineTargetY, pixels(p + kObjY));
    Obj_SetAnim(copy, zn::host(kRomVanishAnim));
    return next_state(copy, EvilPorvine_StateVanish, kHold);
}

// Gone a frame for every 8 px to the target.  The cartridge's wait reached
// 255 from 2,040 px on, which holds the state with no animation to release
// it, and the copy never came back: the wait stops at 254.
uint16_t EvilPorvine_StateVanish_body(uint8_t* copy) {
    const int16_t x0 = pixels(copy + kObjX), y0 = pixels(copy + kObjY);
    put32(copy + kObjScript, 0);
    show_frame(copy, kNoIndex);
    auto distance = [](int16_t a, int16_t b) {
        const auto d = static_cast<int16_t>(m68k::sub16(a, b));
        return static_cast<uint16_t>(d < 0 ? m68k::neg16(d) : d);
    };
    const auto sum = m68k::add16(distance(x0, s16(copy + kPorvineTargetX)), distance(y0, s16(copy + kPorvineTargetY)));
    const auto wait = static_cast<uint16_t>(static_cast<int16_t>(sum) >> 3);
    return next_state(copy, EvilPorvine_StateAppear, std::min(wait, kVanishLongest));
}

uint16_t EvilPorvine_StateAppear_body(uint8_t* copy) {
    put32(copy + kObjX, int32_t{s16(copy + kPorvineTargetX)} * 256);
    put32(copy + kObjY, int32_t{s16(copy + kPorvineTargetY)} * 256);
    Obj_SetAnim(copy, zn::host(kRomAppearAnim));
    return next_state(copy, EvilPorvine_StateDrop, kHold);
}

// Back above its floor line it falls; on the line it idles and goes on.
uint16_t EvilPorvine_StateDrop_body(uint8_t* copy) {
    if (pixels(copy + kObjY) < s16(copy + kCopyFloor)) {
        put16(copy + kObjAccelY, kPorvineGravity);
        put32(copy + kObjScript, 0);
        return next_state(copy, EvilPorvine_StateFall);
    }
    show_idle(copy);
    move_on(copy);
    return 0;
}

// The porvine character's own fall, a frame at a time, down to the line.
uint16_t EvilPorvine_StateFall_body(uint8_t* copy) {
    if (pixels(copy + kObjY) < s16(copy + kCopyFloor)) {
        call_routine(u32(zn::host(kRomPorvine) + kPorvineFallSlot), copy);
        return keep_state(copy);
    }
    put32(copy + kObjY, int32_t{s16(copy + kCopyFloor)} * 256);
    return next_state(copy, EvilPorvine_StateLand);
}

uint16_t EvilPorvine_StateLand_body(uint8_t* copy) {
    Obj_SetAnimIfNew(copy, anim_entry(copy, kAnimHaltPose));
    return move_on(copy, kLandPause);
}

// --- The tessan, mindra and varko copies --------------------------------------------------------

uint16_t EvilTessan_StateOrbPath_body(uint8_t* copy) { return send_companion_along(copy, kRomTessanPath); }

uint16_t EvilMindra_StateOrbPath_body(uint8_t* copy) { return send_companion_along(copy, kRomMindraPath); }

// A short leap forward that slows by 1/32 of its speed a frame.
uint16_t EvilMindra_StateLeap_body(uint8_t* copy) {
    const int16_t vx = facing_left(copy) ? -kMindraLeap : kMindraLeap;
    put16(copy + kObjSpeedX, vx);
    put16(copy + kObjAccelX, m68k::neg16(vx >> 5));
    sound(kSndMindraLeap);
    Obj_SetAnim(copy, zn::host(kRomMindraLeapAnim));
    return next_state(copy, EvilMindra_StateHalt, kHold);
}

uint16_t EvilMindra_StateHalt_body(uint8_t* copy) {
    stop_motion(copy);
    return move_on(copy);
}

// Up and forward off whatever it stands on.
uint16_t EvilVarko_StateLeap_body(uint8_t* copy) {
    Obj_Detach(copy);
    put16(copy + kObjSpeedY, kVarkoRise);
    put16(copy + kObjAccelY, kVarkoGravity);
    put16(copy + kObjMaxSpeedX, kVarkoForward);
    put16(copy + kObjSpeedX, facing_left(copy) ? -kVarkoForward : kVarkoForward);
    sound(kSndVarkoLeap);
    Obj_SetAnim(copy, zn::host(kRomVarkoLeapAnim));
    return next_state(copy, EvilVarko_StateFall);
}

// Lands on the floor line once the leap's animation has ended and it is
// there or below; it falls on meanwhile.
uint16_t EvilVarko_StateFall_body(uint8_t* copy) {
    const int32_t floor = int32_t{s16(copy + kCopyFloor)} * 256;
    if (u32(copy + kObjScript) == 0 && s32(copy + kObjY) >= floor) {
        put32(copy + kObjY, floor);
        stop_motion(copy);
        move_on(copy);
        return 0;
    }
    return keep_state(copy);
}
