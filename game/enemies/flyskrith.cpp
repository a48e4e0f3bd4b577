// The FlySkrith class: a flying Skrith placed in a level.  Here its create
// by kind, the entry from a view edge, the per-frame task that runs the
// movement routine of the moment and holds the FlySkrith within its limits,
// the four movement routines (hover course, approach, swoop, wave), the
// leaving of the view and the drawing as one hardware sprite.
#include <cstdlib>

#include "extensions/players34.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/flyskrith_calls.h"
#include "game/enemies/flyskrith_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_data.h"
#include "game/kit/sprite_defs.h"
#include "runtime/m68k_ops.h"

using namespace fsk;
using namespace kit;

namespace {

// A signed word pair of a table.
int16_t table_dx(uint32_t at) { return s16(zn::host(at)); }
int16_t table_dy(uint32_t at) { return s16(zn::host(at) + 2); }

}  // namespace

uint32_t FlySkrith_Size_body() { return kFlySkrithBytes; }
void FlySkrith_Nop_body() {}
void FlySkrith_Empty_body(uint8_t*) {}
void FlySkrith_EmptyB_body(uint8_t*) {}

// The art is loaded once a level, except in the alternate look, which
// draws through the parent class from its own frame table.
void FlySkrith_LevelInit_body() {
    FlySkrith_Nop();
    if (!alternate_look()) zn::store16(g_FlySkrithSprDef, Spr_LoadDef(zn::host(kRomFlySkrithArt), 1));
}

void FlySkrith_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomFlySkrith, kClassCreate), obj, x, y, record);
    // Created without a placement record it reads one of zeros.
    const int16_t rx = placement_word(record, kPlaceX), ry = placement_word(record, kPlaceY);
    put32(obj + kObjX, rx * 256);
    put32(obj + kObjY, ry * 256);
    zn::store16(obj + kFsSpeedY, 0);
    zn::store16(obj + kFsStepY, 0);
    const bool alternate = alternate_look();
    if (alternate) {
        zn::store32(obj + kObjFrameTable, kRomFlySkrithAltFrames);
        zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~kFlagPalette) | 2);
    } else {
        Obj_SetSpriteDef(obj, static_cast<uint8_t>(zn::load16(g_FlySkrithSprDef)));
    }
    zn::or16(obj + kObjKind, kFsKind);
    zn::store_fn32(obj + kObjStateRoutine, FlySkrith_StateFirst);
    zn::store_fn32(obj + kFsBurstRoutine, FlySkrith_Burst);
    copy_player_priority(obj + kObjSpriteFlags);

    Obj_StartScript(obj + kFsListIndex, nullptr);
    zn::store8(obj + kFsFlagA, 1);
    zn::store8(obj + kFsFlagB, 1);
    put16(obj + kFsLeft, rx - kFsReachX);
    put16(obj + kFsRight, rx + kFsReachX);
    put16(obj + kFsTop, ry - kFsReachUp);
    zn::store16(obj + kFsParamX, 0);
    zn::store16(obj + kFsParamY, 0);
    set_facing_left(obj, false);
    zn::store8(obj + kFsSide, 0);
    zn::store32(obj + kFsMover, 0);
    zn::store32(obj + kFsCursor, 0);
    zn::store16(obj + kFsShift, kFsDefaultShift);
    zn::store16(obj + kFsSpeed, kFsDefaultSpeed);
    zn::store8(obj + kFsWatchRight, 0);
    zn::store16(obj + kFsLimits, kFsLimitX | kFsLimitTop);
    zn::store16(obj + kFsAngle, 0);
    zn::store16(obj + kFsAngleStep, kFsWaveStep);

    // The state list of its kind; kinds past 7 take kind 0's.
    uint16_t kind = static_cast<uint16_t>(placement_word(record, kFsPlaceKind));
    if (kind > 7) kind = 0;
    Obj_StartScript(obj + kFsListIndex, zn::host(kRomFlySkrithLists[kind]));
    if (kind == 3 || kind == 7) zn::store16(obj + kFsShift, kFsWideShift);
    if (kind == kFsEnterKind) {
        // It comes in from the nearer view edge and flies up beside a player.
        FlySkrith_EnterSide(obj, pixel_x(obj) < s16(g_CameraX) + 160 ? 1 : 0);
        zn::store_fn32(obj + kObjNormalRoutine, FlySkrith_StateEnter);
        zn::store_fn32(obj + kObjStateRoutine, FlySkrith_StateEnter);
        zn::store_fn32(obj + kFsMover, FlySkrith_MoveApproach);
        zn::store32(obj + kFsCursor, kRomApproachEnter);
    }
    if (const int16_t speed = placement_word(record, kFsPlaceSpeed)) put16(obj + kFsSpeed, speed * 256);
    if (placement_word(record, kFsPlaceSide)) zn::store8(obj + kFsWatchRight, 1);
    Obj_SetAnimIfNew(obj, zn::host(alternate ? kRomFlySkrithAltAnim : kRomFlySkrithAnim));
}

// Just outside the left or the right edge of the view, 130 px below its
// top, facing in; the approach aims 130 px short of the player's x on that
// side, 27 px above its box-B top.
void FlySkrith_EnterSide_body(uint8_t* obj, uint8_t left) {
    zn::store8(obj + kFsSide, left);
    if (left) {
        put32(obj + kObjX, (s16(g_CameraX) + kFsEnterLeft) * 256);
        set_facing_left(obj, false);
    } else {
        put32(obj + kObjX, (s16(g_CameraX) + kFsEnterRight) * 256);
        zn::store8(obj + kFsSide, 0);
        set_facing_left(obj, true);
    }
    put32(obj + kObjY, (s16(g_CameraY) + kFsEnterY) * 256);
    put16(obj + kFsParamX, zn::load8(obj + kFsSide) ? -kFsBeside : kFsBeside);
    put16(obj + kFsParamY, kFsAbove);
}

// The parent's update (leaving the view, timers, the state), then the
// movement routine of the moment and the limits.  The approach only sets
// speeds, and the engine's own movement never runs for a FlySkrith: the
// task carries it by them, before the limits hold it.  They are the whole
// frame's motion (the approach adds up its steps in them), so they are
// applied once.  The other movement routines move it themselves.
void FlySkrith_Task_body(uint8_t* obj) {
    call_routine(parent_routine(kRomFlySkrith, kClassUpdate), obj);
    const uint32_t mover = zn::load32(obj + kFsMover);
    if ((zn::load16(obj + kObjStateWord) & kStateStopUpdate) || !mover) return;
    call_routine(mover, obj, frame_steps());
    if (mover == zn::fn_value(FlySkrith_MoveApproach)) drift(obj);
    const uint16_t limits = zn::load16(obj + kFsLimits);
    if (limits & kFsLimitX) {
        const int16_t x = pixel_x(obj);
        uint32_t edge = 0;
        if (x < s16(obj + kFsLeft))
            edge = kFsLeft;
        else if (x > s16(obj + kFsRight))
            edge = kFsRight;
        if (edge) {
            put32(obj + kObjX, s16(obj + edge) * 256);
            zn::store16(obj + kFsStepX, 0);
            zn::store16(obj + kFsSpeedX, 0);
        }
    }
    if ((limits & kFsLimitTop) && pixel_y(obj) < s16(obj + kFsTop)) {
        put32(obj + kObjY, s16(obj + kFsTop) * 256);
        zn::store16(obj + kFsSpeedY, 0);
        zn::store16(obj + kFsStepY, 0);
    }
}

void FlySkrith_Deactivate_body(uint8_t* obj) {
    call_routine(parent_routine(kRomFlySkrith, kClassDeactivate), obj);
    zn::store16(g_FlySkrithCount, static_cast<uint16_t>(zn::load16(g_FlySkrithCount) - 1));
}

// One 4 x 3-cell sprite wherever the FlySkrith is (no view test), or the
// parent's drawing in the alternate look.
void FlySkrith_Draw_body(uint8_t* obj) {
    if (alternate_look()) {
        call_routine(parent_routine(kRomFlySkrith, kClassDraw), obj);
        return;
    }
    const uint8_t frame = zn::load8(obj + kObjFrame);
    if (frame == kNoIndex) return;
    const uint8_t* def = sprite_def(zn::load16(g_FlySkrithSprDef));
    uint16_t attribute = static_cast<uint16_t>(zn::load16(def + kRecTile) | kFsSpritePalette);
    if (facing_left(obj)) attribute |= kFsSpriteFlipX;
    if (zn::load8(obj + kObjSpriteFlags) & kFsPriority) attribute |= kFsSpritePriority;
    attribute = static_cast<uint16_t>(attribute + kFsSpriteTiles * frame);
    direct_sprite(static_cast<uint16_t>(pixel_y(obj) - s16(g_CameraY) + kFsSpriteY), kFsSpriteSize, attribute,
                  static_cast<uint16_t>(pixel_x(obj) - s16(g_CameraX) + kFsSpriteX));
}

// The hover course: each step the position is the origin plus the next
// table offset shifted down (the table holds offsets, not steps).
void FlySkrith_MovePath_body(uint8_t* obj, uint16_t n) {
    const uint16_t shift = zn::load16(obj + kFsShift);
    for (uint16_t i = 0; i < n; ++i) {
        const uint32_t cursor = zn::load32(obj + kFsCursor);
        const int16_t dx = static_cast<int16_t>(m68k::asr16(static_cast<uint16_t>(table_dx(cursor)), shift));
        const int16_t dy = static_cast<int16_t>(m68k::asr16(static_cast<uint16_t>(table_dy(cursor)), shift));
        put32(obj + kObjX, static_cast<int16_t>(s16(obj + kFsParamX) + dx) * 256);
        put32(obj + kObjY, static_cast<int16_t>(s16(obj + kFsParamY) + dy) * 256);
        const uint32_t next = cursor + 4;
        zn::store32(obj + kFsCursor, table_dx(next) == kHoverEnd ? kRomHoverTable : next);
    }
}

// The approach sets speeds only: last frame's steps become the speeds, then
// the table's speed steps (mirrored by the side) and a pull toward the
// point beside the nearest player make the next frame's.  Nothing here
// moves the FlySkrith: the task applies the speeds.
uint32_t FlySkrith_MoveApproach_body(uint8_t* obj, uint16_t n) {
    zn::store16(obj + kFsSpeedX, zn::load16(obj + kFsStepX));
    zn::store16(obj + kFsSpeedY, zn::load16(obj + kFsStepY));
    zn::store16(obj + kFsStepX, 0);
    zn::store16(obj + kFsStepY, 0);
    const uint8_t* player = Player_Nearest(obj);
    const int16_t tx = static_cast<int16_t>(s16(obj + kFsParamX) + pixel_x(player));
    const int16_t ty = static_cast<int16_t>(s16(player + kObjBoxB + kBoxTop) + s16(obj + kFsParamY));
    for (uint16_t i = 0; i < n; ++i) {
        if (const uint32_t cursor = zn::load32(obj + kFsCursor)) {
            const int16_t dx = table_dx(cursor), dy = table_dy(cursor);
            const int32_t sx = zn::load8(obj + kFsSide) ? s16(obj + kFsSpeedX) + dx * 256 : s16(obj + kFsSpeedX) - dx * 256;
            put16(obj + kFsSpeedX, sx);
            put16(obj + kFsSpeedY, s16(obj + kFsSpeedY) + dy * 256);
            uint32_t next = cursor + 4;
            const int16_t ndx = table_dx(next), ndy = table_dy(next);
            if (ndx > kApproachLimit || ndy > kApproachLimit)
                next = ndx == kApproachLoop ? next - kListEntrySize * static_cast<uint32_t>(ndy) : 0;
            zn::store32(obj + kFsCursor, next);
        }
        int16_t ex = static_cast<int16_t>(static_cast<int16_t>(tx - pixel_x(obj)) >> 1);
        int16_t ey = static_cast<int16_t>(static_cast<int16_t>(ty - pixel_y(obj)) >> 1);
        if (ex == 0 && ey == 0) continue;
        while (std::abs(ex) + std::abs(ey) > 4) {
            ex = static_cast<int16_t>(ex >> 1);
            ey = static_cast<int16_t>(ey >> 1);
        }
        put16(obj + kFsStepX, s16(obj + kFsStepX) + ex * 256);
        put16(obj + kFsStepY, s16(obj + kFsStepY) + ey * 256);
    }
    return 0;
}

// The swoop: speeds and accelerations each step; once the line is reached
// in the direction it started in, it flies on level along it.
void FlySkrith_MoveSwoop_body(uint8_t* obj, uint16_t n) {
    const int16_t v = s16(obj + kFsSpeedY);
    for (uint16_t i = 0; i < n; ++i) {
        put32(obj + kObjX, s32(obj + kObjX) + s16(obj + kFsSpeedX));
        put32(obj + kObjY, s32(obj + kObjY) + s16(obj + kFsSpeedY));
        put16(obj + kFsSpeedX, s16(obj + kFsSpeedX) + s16(obj + kFsStepX));
        put16(obj + kFsSpeedY, s16(obj + kFsSpeedY) + s16(obj + kFsStepY));
    }
    const int16_t line = s16(obj + kFsParamY), y = pixel_y(obj);
    if ((v > 0 && y >= line) || (v < 0 && y <= line)) {
        zn::store16(obj + kFsSpeedY, 0);
        put32(obj + kObjY, line * 256);
    }
}

// The wave: x by the speed each step, y on a sine of the angle around the
// line (an amplitude of 128 px >> (shift - 1)).
void FlySkrith_MoveWave_body(uint8_t* obj, uint16_t n) {
    int16_t angle = s16(obj + kFsAngle);
    for (uint16_t i = 0; i < n; ++i) {
        angle = static_cast<int16_t>(angle + s16(obj + kFsAngleStep));
        if (angle > 360) angle = static_cast<int16_t>(angle - 360);
        if (angle < 0) angle = static_cast<int16_t>(angle + 360);
        put32(obj + kObjX, s32(obj + kObjX) + s16(obj + kFsSpeedX));
    }
    const uint32_t sine = m68k::asr32(static_cast<uint32_t>(Math_SinDeg(angle)), zn::load16(obj + kFsShift));
    put32(obj + kObjY, static_cast<int32_t>(sine) + s16(obj + kFsParamY) * 256);
    put16(obj + kFsAngle, angle);
}

void FlySkrith_Burst_body(uint8_t* obj) { Debris_Burst2(obj); }
