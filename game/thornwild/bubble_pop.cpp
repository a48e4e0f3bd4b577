// The bubble pop: the short animation a burst bubble leaves.  It plays
// one script in place (held until the script's end releases it) and then
// removes itself.
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/thornwild/thornwild_bubbles_calls.h"
#include "game/thornwild/thornwild_bubbles_data.h"
#include "game/thornwild/thornwild_bubbles_routines.h"
#include "game/thornwild/thornwild_hazards_data.h"

using namespace kit;
using namespace thornwild;

uint32_t BubblePop_Size_body() { return kBubblePopBytes; }
void BubblePop_Empty1_body() {}
void BubblePop_Fwd1_body(uint32_t) { BubblePop_Empty1(); }
void BubblePop_Empty2_body(uint32_t) {}
void BubblePop_Fwd2_body(uint32_t) { BubblePop_Fwd1(0); }

// Through the class's spawn slot, with no placement; 0 when no slot is
// free.
uint8_t* BubblePop_Spawn_body(int32_t x, int32_t y) { return spawn_object(kRomBubblePopClass, x, y); }

void BubblePop_Init_body(uint8_t* pop, int32_t x, int32_t y, uint8_t* placement) {
    const uint8_t palette = in_c1_or_b1() ? 0 : kBubbleArtPaletteOutside;
    call_routine(parent_routine(kRomBubblePopClass, kClassCreate), pop, x, y, placement);
    put8(pop + kObjLayer, 0);
    zn::or8(pop + kObjSpriteFlags, kSpriteDrawKey);
    zn::or16(pop + kObjKind, kBubblePopKind);
    put32(pop + kObjFrameTable, kRomBubblePopFrames);
    put8(pop + kObjSpriteFlags, (u8(pop + kObjSpriteFlags) & ~kFlagPalette) | palette);
    zn::store_fn32(pop + kObjNormalRoutine, BubblePop_Play);
    set_state(pop, BubblePop_Play);
}

uint16_t BubblePop_Play_body(uint8_t* pop) {
    Obj_SetAnim(pop, zn::host(kRomBubblePopScript));
    return next_state(pop, BubblePop_Expire, kStateHeld);
}

uint32_t BubblePop_Expire_body(uint8_t* pop) { return call_slot(pop, kClassExpire); }
