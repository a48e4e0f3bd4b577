// The eye-candy particles: decorative particles outside the object table,
// in a pool of equal-sized elements that a stage owns and registers.  Each
// element is an instance of an eye-candy class (a cartridge record with
// create, update, draw and leave routines), moved and animated by an engine
// timer of its own and drawn through the draw list; no collision, hit lists
// or spawn records.  A particle ends when its update finds it outside the
// deactivation window, or inside it without an animation script.
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/records.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

uint32_t class_slot(const uint8_t* element, uint32_t slot) {
    return zn::load32(zn::load_ptr(element + kCandyClass) + slot);
}


// One step of motion: the speeds added to the position, the accelerations
// to the speeds.
void move(uint8_t* e) {
    zn::store32(e + kCandyX, zn::load32(e + kCandyX) + static_cast<uint32_t>(int32_t{s16(e + kCandySpeedX)}));
    zn::store32(e + kCandyY, zn::load32(e + kCandyY) + static_cast<uint32_t>(int32_t{s16(e + kCandySpeedY)}));
    zn::store16(e + kCandySpeedX, zn::load16(e + kCandySpeedX) + zn::load16(e + kCandyAccelX));
    zn::store16(e + kCandySpeedY, zn::load16(e + kCandySpeedY) + zn::load16(e + kCandyAccelY));
}

}  // namespace

uint32_t ICandy_Size_body() { return kCandyBaseBytes; }

// Registers a pool (count elements, stride bytes apart) with every element
// free, or forgets it: without both a pool and a count all three variables
// are 0.  Timers and draw nodes of the elements are not touched.
void ICandy_InitPool_body(uint8_t* pool, uint16_t stride, uint16_t count) {
    zn::store16(g_ICandyCount, count);
    zn::store_addr32(g_ICandyPool, pool);
    if (count != 0 && pool) {
        zn::store16(g_ICandyStride, stride);
        for (uint32_t i = 0; i < count; ++i) zn::store16(pool + i * stride + kCandyPoolWord, 0);
        return;
    }
    zn::store16(g_ICandyCount, 0);
    zn::store16(g_ICandyStride, 0);
    zn::store32(g_ICandyPool, 0);
}

uint8_t* ICandy_Alloc_body() {
    const uint32_t count = zn::load16(g_ICandyCount);
    if (count == 0) return nullptr;
    const uint32_t stride = zn::load16(g_ICandyStride);
    uint8_t* element = zn::load_ptr(g_ICandyPool);
    for (uint32_t i = 0; i < count; ++i, element += stride) {
        if (zn::load16(element + kCandyPoolWord) & kCandyInUse) continue;
        zn::or16(element + kCandyPoolWord, kCandyInUse);
        return element;
    }
    return nullptr;
}

void ICandy_Release_body(uint8_t* element) { zn::and16(element + kCandyPoolWord, 0x7FFF); }

// A particle of a class at (x, y): its create, its timer started and its
// draw node (none when the draw list is full).  The first argument is not
// read.
uint8_t* ICandy_Spawn_body(uint32_t, uint8_t* cls, int32_t x, int32_t y) {
    uint8_t* e = ICandy_Alloc();
    if (!e) return nullptr;
    zn::store_addr32(e + kCandyClass, cls);
    call_routine(class_slot(e, kCandyClassCreate), e, x, y);
    if (zn::load32(e + kCandyTimer) != 0) Timer_Start(zn::load_ptr(e + kCandyTimer));
    zn::RoutineCell draw = routine_cell(class_slot(e, kCandyClassDraw));
    const int16_t node = Draw_AddNode(&draw, e, zn::load8(e + kCandySprFlags) & 4, zn::load8(e + kCandyLayer),
                                      zn::load16(e + kCandyFlags) & 8, 0);
    zn::store16(e + kCandyDrawNode, static_cast<uint16_t>(node));
    return e;
}

// The base create: the position, everything else at rest, no sprite and no
// script, and a held timer running the class's update (0 when the engine
// has none free).
void ICandy_Create_body(uint8_t* e, int32_t x, int32_t y) {
    zn::store32(e + kCandyX, static_cast<uint32_t>(x));
    zn::store16(e + kCandyStartX, static_cast<uint32_t>(x >> 8));
    zn::store32(e + kCandyY, static_cast<uint32_t>(y));
    zn::store16(e + kCandyStartY, static_cast<uint32_t>(y >> 8));
    for (uint32_t field : {kCandySpeedX, kCandySpeedY, kCandyAccelX, kCandyAccelY, kCandyFlags})
        zn::store16(e + field, 0);
    zn::store32(e + kCandyScript, 0);
    zn::store8(e + kCandySprFlags, 0);
    zn::store8(e + kCandySprByte11, 0);
    zn::store8(e + kCandySprFrame, 0);
    zn::store32(e + kCandySprTable, 0);
    zn::store8(e + kCandySprLoaded, 0xFF);
    zn::store16(e + kCandySprTile, 0xFFFF);
    for (uint32_t i = 0; i < 4; ++i) zn::store8(e + kCandySprBytes12 + i, 0xFF);
    zn::store32(e + kCandySprLong16, 0);
    zn::store8(e + kCandySpare, 0);
    zn::store8(e + kCandyLayer, 127);
    zn::RoutineCell update = routine_cell(class_slot(e, kCandyClassUpdate));
    zn::store_addr32(e + kCandyTimer, Timer_Add(&update, 1, e, 1));
}

// One frame of a particle: out of the window (edges inside) or without a
// script it leaves; otherwise it moves and its script advances (both twice
// with the two-player step).  A one-shot script that runs out clears its
// script word and keeps its last frame; the next update ends the particle.
void ICandy_Update_body(uint8_t* e) {
    const auto sx = static_cast<int16_t>((static_cast<int32_t>(zn::load32(e + kCandyX)) >> 8) - s16(g_CameraX));
    const auto sy = static_cast<int16_t>((static_cast<int32_t>(zn::load32(e + kCandyY)) >> 8) - s16(g_CameraY));
    if (sx < s16(g_DeactWinLeft) || sx > s16(g_DeactWinRight) || sy < s16(g_DeactWinTop) ||
        sy > s16(g_DeactWinBottom)) {
        call_routine(class_slot(e, kCandyClassLeave), e);
        return;
    }
    const bool twice = zn::load8(g_TwoPlayerStep) != 0;
    move(e);
    if (twice) move(e);
    if (zn::load32(e + kCandyScript) == 0) {
        call_routine(class_slot(e, kCandyClassLeave), e);
        return;
    }
    const uint8_t* script = zn::load_ptr(e + kCandyScript);
    const uint32_t ticks = (zn::load16(e + kCandyScriptTicks) + (twice ? 2 : 1)) & 0xFFFF;
    zn::store16(e + kCandyScriptTicks, ticks);
    if (static_cast<int16_t>(ticks) < s16(script + kScriptStep)) return;
    uint32_t entry = (zn::load16(e + kCandyScriptEntry) + 1) & 0xFFFF;
    if (entry == zn::load8(script + kScriptEntries)) {
        entry = 0;
        if (zn::load8(script + kScriptFlags) & kScriptOnce) {
            zn::store16(e + kCandyScriptEntry, 0);
            zn::store32(e + kCandyScript, 0);
            return;
        }
    }
    zn::store16(e + kCandyScriptEntry, entry);
    const uint32_t frame = zn::load8(script + kScriptFrame0 + 2 * entry);
    zn::store8(e + kCandySprFrame, frame);
    if (frame == 0xFF || frame != zn::load8(e + kCandySprLoaded)) zn::and8(e + kCandySprFlags, ~kSprTilesLoaded & 0xFF);
    zn::store16(e + kCandyScriptTicks, 0);
}

// The base leave: the tiles no longer counted as loaded, the timer held and
// removed, the draw node freed, the element released.
void ICandy_Remove_body(uint8_t* e) {
    zn::and8(e + kCandySprFlags, ~kSprTilesLoaded & 0xFF);
    kit::release_timer_and_node(e + kCandyTimer, e + kCandyDrawNode);
    ICandy_Release(e);
}

void ICandy_Draw_body(uint8_t* e) {
    Spr_Draw(e + kCandySprite,
             static_cast<int16_t>((static_cast<int32_t>(zn::load32(e + kCandyX)) >> 8) - s16(g_CameraX)),
             static_cast<int16_t>((static_cast<int32_t>(zn::load32(e + kCandyY)) >> 8) - s16(g_CameraY)));
}

void ICandy_EmptyA_body() {}
void ICandy_EmptyB_body() {}

// A loaded sprite definition's frame table, tiles and palette.
void ICandy_SetSprDef_body(uint8_t* e, uint8_t n) { Spr_CopyDef(e + kCandySprite, n); }

void ICandy_SetAnim_body(uint8_t* e, uint8_t* script) {
    zn::store_addr32(e + kCandyScript, script);
    zn::store16(e + kCandyScriptEntry, 0);
    zn::store16(e + kCandyScriptTicks, 0);
    zn::store8(e + kCandySprFrame, zn::load8(script + kScriptFrame0));
}
