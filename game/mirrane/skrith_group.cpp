// Two light records of the Skrith boss that are no engine objects: the
// group of three animated sprites that a timer steps against the boss
// offsets and a draw node draws, and the crumbling column (an eye-candy
// element) with the type-20 segment that moves with it.
#include "game/enemies/debris_routines.h"
#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/kit/records.h"
#include "game/mirrane/skrith_calls.h"

using namespace skrith;

namespace {

uint8_t* element(uint8_t* group, int i) { return group + kGroupElements + kElementBytes * i; }

// An element restarts its animation from the first frame.
void restart(uint8_t* e, int i) {
    const uint32_t entry = kRomGroupAnims + kGroupAnimBytes * i;
    put32(e + kElemAnim, entry);
    put16(e + kElemTick, 0);
    put16(e + kElemIndex, 0);
    zn::store8(e + kElemSprite + 1, u8(zn::host(entry) + kAnimFirstFrame));
}

void step_element(uint8_t* e, int h) {
    const uint8_t* entry = zn::load_ptr(e + kElemAnim);
    if (!entry) return;
    put16(e + kElemTick, u16(e + kElemTick) + h);
    if (u16(e + kElemTick) < u16(entry + kAnimTicks)) return;
    uint16_t index = u16(e + kElemIndex) + 1;
    if (index >= u8(entry + kAnimFrames)) {
        index = 0;
        // An entry with the stop flag keeps its last frame from now on.
        if (u8(entry + kAnimFlags) & kAnimStops) put32(e + kElemAnim, 0);
    }
    put16(e + kElemIndex, index);
    if (!u32(e + kElemAnim)) return;
    const uint8_t frame = u8(entry + kAnimFirstFrame + 2 * index);
    uint8_t* sprite = e + kElemSprite;
    zn::store8(sprite + 1, frame);
    if (frame == kNoIndex || frame != u8(sprite + 10)) zn::and8(sprite, static_cast<uint8_t>(~kSpriteTilesLoaded));
    put16(e + kElemTick, 0);
}


}  // namespace

uint32_t SkrithSpriteGroup_Size_body() { return kGroupBytes; }

// Mode 0 freezes the three frames; a change to 1 or 2 (or between them)
// restarts the animations; the mode already set changes nothing.
void SkrithSpriteGroup_SetMode_body(uint8_t* group, uint8_t mode) {
    if (mode == u8(group + kGroupMode)) return;
    zn::store8(group + kGroupMode, mode);
    if (mode == 0) return;
    for (int i = 0; i < 3; ++i) restart(element(group, i), i);
}

uint8_t* SkrithSpriteGroup_Create_body(uint32_t, int16_t x, int16_t y) {
    uint8_t* g = Heap_Alloc(kGroupBytes, kRomGroupTag);
    if (!g) return nullptr;
    Sys_FillBytes(g, 0, kGroupBytes);
    put32(g + kGroupDesc, kRomGroupDesc);
    put16(g + kGroupBaseX, x);
    put16(g + kGroupX, x);
    put16(g + kGroupBaseY, y);
    put16(g + kGroupY, y);
    for (int i = 0; i < 3; ++i) {
        uint8_t* sprite = element(g, i) + kElemSprite;
        Spr_CopyDef(sprite, static_cast<uint8_t>(u16(kA5ArtADef)));
        zn::or8(sprite, kSpriteDrawKey);
    }
    zn::store8(g + kGroupMode, 0);
    SkrithSpriteGroup_SetMode(g, 1);
    const uint8_t* desc = zn::host(kRomGroupDesc);
    zn::RoutineCell step = routine_cell(u32(desc + kDescStep));
    uint8_t* timer = Timer_Add(&step, 1, g, 1);
    zn::store_addr32(g + kGroupTimer, timer);
    if (timer) Timer_Start(timer);
    zn::RoutineCell draw = routine_cell(u32(desc + kDescDraw));
    put16(g + kGroupNode, Draw_AddNode(&draw, g, 4, 127, 0, 0));
    return g;
}

void SkrithSpriteGroup_Step_body(uint8_t* group) {
    if (u8(group + kGroupMode)) {
        const int h = frame_steps();
        for (int i = 0; i < 3; ++i) step_element(element(group, i), h);
    }
    put16(group + kGroupX, m68k::sub16(s16(group + kGroupBaseX), offset_pixels(g_SkrithBossOffsetX)));
    put16(group + kGroupY, m68k::sub16(s16(group + kGroupBaseY), offset_pixels(g_SkrithBossOffsetY)));
}

// Nothing is drawn more than 352 pixels right of the camera; nothing is
// cut on the left.
void SkrithSpriteGroup_Draw_body(uint8_t* group) {
    const int16_t dx = m68k::sub16(s16(group + kGroupX), s16(g_CameraX));
    if (dx > kGroupFarRight) return;
    const int16_t dy = m68k::sub16(s16(group + kGroupY), s16(g_CameraY));
    Spr_Draw(element(group, 0) + kElemSprite, dx, dy);
    Spr_Draw(element(group, 1) + kElemSprite, m68k::add16(dx, 28), m68k::sub16(dy, 4));
    Spr_Draw(element(group, 2) + kElemSprite, m68k::add16(dx, 58), m68k::sub16(dy, 4));
}

void SkrithSpriteGroup_Destroy_body(uint8_t* group) { release_timer_and_node(group + kGroupTimer, group + kGroupNode); }

uint32_t SkrithColumn_Size_body() { return kColumnBytes; }

void SkrithColumn_Init_body(uint8_t* column, int32_t x, int32_t y) {
    call_routine(parent_routine(kRomColumnDesc, kCandyInit), column, x, y);
    ICandy_SetSprDef(column, static_cast<uint8_t>(u16(kA5ArtBDef)));
    ICandy_SetAnim(column, zn::host(kRomColumnStand));
    zn::store8(column + kColPieces, kColumnPieces);
    zn::store8(column + kColCrumble, 0);
    put32(column + kColSeg, 0);
}

void SkrithColumn_Update_body(uint8_t* column) {
    if (u8(column + kColCrumble)) {
        // It breaks up: the segment goes, six bursts of 3 particles from
        // the base up to the top, the sound, and the column itself.
        if (uint8_t* seg = zn::load_ptr(column + kColSeg)) {
            Seg_Remove(seg);
            put32(column + kColSeg, 0);
        }
        for (int i = 0; i < 6; ++i)
            Particles_Emit(pixels(column + kColX), m68k::sub16(pixels(column + kColY), static_cast<int16_t>(32 * i)),
                           zn::load_ptr(kA5ParticlePool1), 3);
        sound(kSndCrumble);
        call_routine(parent_routine(kRomColumnDesc, kCandyRemove), column);
        return;
    }
    if (!u32(column + kColSeg)) {
        const int16_t x = pixels(column + kColX), y = pixels(column + kColY);
        zn::store_addr32(column + kColSeg, Seg_Add(kColumnSegType, 0, m68k::sub16(x, 8), m68k::sub16(y, 192),
                                                   m68k::add16(x, 16), y));
    }
    const int16_t speed = s16(column + kColSpeed);
    put32(column + kColX, s32(column + kColX) + speed);
    if (uint8_t* seg = zn::load_ptr(column + kColSeg)) {
        const int16_t dx = static_cast<int16_t>(speed >> 8);
        put16(seg + kSegX1, m68k::add16(s16(seg + kSegX1), dx));
        put16(seg + kSegX2, m68k::add16(s16(seg + kSegX2), dx));
    }
}

// Six 32 x 32 pieces stacked upward from the base point.
uint16_t SkrithColumn_Draw_body(uint8_t* column) {
    const int pieces = u8(column + kColPieces);
    const uint16_t attribute = static_cast<uint16_t>((u8(column + kColFlags) & 3) << 13 |
                                                     (u16(column + kColTile) + u8(column + kColFrame) * 16));
    const int16_t x = m68k::add16(m68k::sub16(pixels(column + kColX), s16(g_CameraX)), 112);
    for (int i = 0; i < pieces; ++i) {
        const int16_t y = m68k::add16(
            m68k::add16(m68k::sub16(m68k::sub16(pixels(column + kColY), s16(g_CameraY)), 192), static_cast<int16_t>(32 * i)),
            128);
        direct_sprite(static_cast<uint16_t>(y), 15, attribute, static_cast<uint16_t>(x));
    }
    return static_cast<uint16_t>(pieces);
}
