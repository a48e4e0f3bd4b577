// The stage prop: a piece of B1's scenery that stands 39 px above its
// placement point and plays one of two animations; it never moves, is on
// no hit list and holds its only state.
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_routines.h"
#include "game/halcyra/halcyra_b1_enemies_data.h"
#include "game/halcyra/halcyra_b1_enemies_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"

using namespace halcyra;
using namespace kit;

uint32_t StageProp_Size_body() { return kStagePropBytes; }
void StageProp_Nop_body() {}
void StageProp_Prepare_body() { StageProp_Nop(); }

// The placement's point replaces the create's x and y.  Created without a
// placement record (no part of the game does so) the prop keeps the
// create's position and plays the third animation.
void StageProp_Create_body(uint8_t* prop, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomStageProp, kClassCreate), prop, x, y, placement);
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) zn::store16(prop + field, 0);
    zn::store32(prop + kObjFrameTable, kRomStagePropFrames);
    zn::store8(prop + kObjSpriteFlags, (zn::load8(prop + kObjSpriteFlags) & ~0x02) | 0x01);
    zn::store_fn32(prop + kObjNormalRoutine, StageProp_Idle);
    zn::store_fn32(prop + kObjStateRoutine, StageProp_Idle);
    zn::or16(prop + kObjKind, kStagePropKind);
    if (!placement) {
        Obj_SetAnim(prop, zn::host(kRomStagePropBareAnim));
        return;
    }
    put32(prop + kObjX, int32_t{s16(placement + kPlaceX)} * 256);
    put32(prop + kObjY, int32_t{s16(placement + kPlaceY)} * 256);
    const bool second = s16(placement + kPlaceWord6) == kStagePropVariant2;
    Obj_SetAnim(prop, zn::host(second ? kRomStagePropAnim2 : kRomStagePropAnim));
    put32(prop + kObjY, s32(prop + kObjY) - kStagePropRise);
}

uint16_t StageProp_Idle_body(uint8_t* prop) { return next_state(prop, StageProp_Idle, kHeld); }
