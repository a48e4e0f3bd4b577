// The Quellan blast: the boss's projectile.  It is spawned 70 pixels above
// the boss with a kind (1-7) that sets its direction and speed, stays
// still until launched, and then flies to a side wall (kinds 1 and 7:
// there it starts the psi flash) or down to the floor (kinds 2 to 6: there
// it sets off the floor break of a dive).  It draws up to four
// after-images trailing back toward its spawn point.  Touching it hurts;
// it cannot be hit.
#include <cstdlib>

#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_routines.h"
#include "game/halcyra/halcyra_a3_data.h"
#include "game/halcyra/halcyra_a3_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"

using namespace halcyra;
using namespace kit;

namespace {

// A kind's flight: speeds, the after-image step on each axis (0: not set,
// no limit on that axis) and the flight state.
template <class Flight>
uint16_t set_up(uint8_t* blast, int16_t vx, int16_t vy, int16_t trail_x, int16_t trail_y, Flight flight) {
    put16(blast + kObjSpeedX, vx);
    put16(blast + kObjSpeedY, vy);
    zn::store16(blast + kObjAccelY, 0);
    if (trail_x) put16(blast + kBlTrailX, trail_x);
    if (trail_y) put16(blast + kBlTrailY, trail_y);
    return next_state(blast, flight);
}

uint16_t end(uint8_t* blast) { return next_state(blast, QuellanBlast_End); }

}  // namespace

uint32_t QuellanBlast_Size_body() { return kBlastBytes; }
void QuellanBlast_Nop_body() {}
void QuellanBlast_Nop2_body(uint8_t*) {}

void QuellanBlast_LoadArt_body() {
    QuellanBlast_Nop();
    zn::store16(g_QuellanBlastSprDef, Spr_LoadDef(zn::host(kRomQuellanBlastArt), 1));
}

// A blast of the class's spawn routine takes the kind; with no free slot
// there is no blast.
void QuellanBlast_Spawn_body(int32_t x, int32_t y, uint8_t kind) {
    if (uint8_t* blast = spawn_object(kRomQuellanBlast, x, y)) zn::store8(blast + kBlKind, kind);
}

void QuellanBlast_Create_body(uint8_t* blast, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomQuellanBlast, kClassCreate), blast, x, y, parent);
    zn::or16(blast + kObjKind, kBlastKind);
    Obj_SetSpriteDef(blast, static_cast<uint8_t>(zn::load16(g_QuellanBlastSprDef)));
    zn::or8(blast + kObjSpriteFlags, kSpriteDrawKey);
    zn::store8(blast + kObjSpriteFlags, (zn::load8(blast + kObjSpriteFlags) & ~2u) | 1u);
    zn::store_fn32(blast + kObjNormalRoutine, QuellanBlast_Start);
    zn::copy32(blast + kObjStateRoutine, blast + kObjNormalRoutine);
    zn::store8(blast + kObjLayer, zn::load8(blast + kObjLayer) - kBlastLayerDrop);
    zn::store16(blast + kBlTrailX, 0);
    zn::store16(blast + kBlTrailY, 0);
    zn::store8(blast + kBlKind, 0);
    zn::store8(blast + kBlSpare, 0);
}

// No frame shown until the animation starts.
uint16_t QuellanBlast_Start_body(uint8_t* blast) {
    call_routine(class_routine(blast, kClassFrame), blast, uint32_t{kNoFrameShown});
    return next_state(blast, QuellanBlast_Launch);
}

// The animation, the motion on, and the kind's set-up; a kind outside 1-7
// stays here.
uint16_t QuellanBlast_Launch_body(uint8_t* blast) {
    Obj_SetAnim(blast, zn::host(kRomQuellanBlastScript));
    zn::and16(blast + kObjKind, static_cast<uint16_t>(~kBlastHeld));
    switch (zn::load8(blast + kBlKind)) {
    case 1: return next_state(blast, QuellanBlast_Kind1);
    case 2: return next_state(blast, QuellanBlast_Kind2);
    case 3: return next_state(blast, QuellanBlast_Kind3);
    case 4: return next_state(blast, QuellanBlast_Kind4);
    case 5: return next_state(blast, QuellanBlast_Kind5);
    case 6: return next_state(blast, QuellanBlast_Kind6);
    case 7: return next_state(blast, QuellanBlast_Kind7);
    default: return frame_changed(blast);
    }
}

uint16_t QuellanBlast_Kind1_body(uint8_t* b) { return set_up(b, 812, 0, -32, 0, QuellanBlast_FlyRight); }
uint16_t QuellanBlast_Kind7_body(uint8_t* b) { return set_up(b, -812, 0, 32, 0, QuellanBlast_FlyLeft); }
uint16_t QuellanBlast_Kind2_body(uint8_t* b) { return set_up(b, -902, 1002, 32, -32, QuellanBlast_FlyDown); }
uint16_t QuellanBlast_Kind3_body(uint8_t* b) { return set_up(b, 902, 1002, -32, -32, QuellanBlast_FlyDown); }
uint16_t QuellanBlast_Kind4_body(uint8_t* b) { return set_up(b, 0, 902, 0, -32, QuellanBlast_FlyDown); }
uint16_t QuellanBlast_Kind5_body(uint8_t* b) { return set_up(b, 0, 1024, 0, -20, QuellanBlast_FlyDown); }
uint16_t QuellanBlast_Kind6_body(uint8_t* b) { return set_up(b, 0, 1024, 0, -20, QuellanBlast_FlyDown); }

// Past the right wall (352 px) the psi flash starts.
uint16_t QuellanBlast_FlyRight_body(uint8_t* blast) {
    if (s32(blast + kObjX) <= kBlastRightWall) return keep_state(blast);
    QuellanBoss_PsiFlash();
    return end(blast);
}

// Past the left wall (below 33 px) the same.
uint16_t QuellanBlast_FlyLeft_body(uint8_t* blast) {
    if (s32(blast + kObjX) >= kBlastLeftWall) return keep_state(blast);
    QuellanBoss_PsiFlash();
    return end(blast);
}

// Below the top of the floor row (769 px) the armed floor breaks.
uint16_t QuellanBlast_FlyDown_body(uint8_t* blast) {
    if (s32(blast + kObjY) <= kBlastFloor) return keep_state(blast);
    QuellanBoss_BreakFloor();
    return end(blast);
}

uint16_t QuellanBlast_End_body(uint8_t* blast) {
    zn::store8(blast + kBlKind, 0);
    call_slot(blast, kClassExpire);
    return 0;
}

// The blast, and behind it up to four after-images a trail step apart
// (frames 4, 8, 12 and 12 after its own), none reaching past the spawn
// point; its own frame stays.  Each frame is set as a set-frame routine
// sets it (the tiles-loaded bit cleared), so the drawer shows that frame
// and not the one whose tiles are loaded.
void QuellanBlast_Draw_body(uint8_t* blast) {
    if (zn::load8(blast + kBlKind) == 0) return;
    call_routine(parent_routine(kRomQuellanBlast, kClassDraw), blast);
    const int16_t step_x = s16(blast + kBlTrailX), step_y = s16(blast + kBlTrailY);
    if (step_x == 0 && step_y == 0) return;
    const int32_t cx = s16(g_CameraX), cy = s16(g_CameraY);
    int32_t sx = (s32(blast + kObjX) >> 8) - cx, sy = (s32(blast + kObjY) >> 8) - cy;
    const int32_t ex = s16(blast + kObjStartX) - cx, ey = s16(blast + kObjStartY) - cy;
    const uint8_t f = zn::load8(blast + kObjFrame);
    for (uint8_t i = 0; i < kTrailImages; ++i) {
        sx += step_x;
        sy += step_y;
        if (std::abs(sx - ex) < std::abs(int32_t{step_x}) || std::abs(sy - ey) < std::abs(int32_t{step_y})) break;
        store_frame(blast, static_cast<uint8_t>(f + kTrailFrameStep[i]));
        Spr_Draw(blast + kObjSprite, static_cast<int16_t>(sx), static_cast<int16_t>(sy));
    }
    store_frame(blast, f);
}
