// The timed burst: an object that level data places to make scenery burst
// when the player comes near (a fall of stones, a trail of smoke, a shower
// of shards, a hurting script of pieces).  It appears when its placement
// enters the spawn window, waits the frames its placement gives and then
// breaks into debris of the kind its placement chooses, its slot becoming
// the cluster.  It draws nothing of its own.
//
// The wait is the engine's: the per-frame update lowers +110 by the frame
// step before it runs the state, so with a step of 1 a delay of d >= 2
// runs out in update d, the burst is chosen then and the object breaks in
// update d + 1.  The first update only hands over to the wait, so a delay
// of 1 (or a negative one, which the engine never lowers) breaks in update
// 3, one later than d + 1.
#include "game/enemies/debris_data.h"
#include "game/enemies/debris_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "runtime/mem_helpers.h"

using namespace debris;
using namespace kit;

namespace {

// A burst state: the object breaks (its slot becomes the cluster) and the
// state answers as the others do (the state word's bit 3).
template <class Entry>
uint16_t burst(uint8_t* obj, Entry entry) {
    entry(obj);
    return frame_changed(obj);
}

}  // namespace

uint32_t TimedBurst_Size_body() { return kTimedBurstBytes; }

void TimedBurst_Nothing_body() {}

void TimedBurst_Empty1_body() { TimedBurst_Nothing(); }

void TimedBurst_Empty2_body(uint8_t*) { TimedBurst_Nothing(); }

// After the parent's create: the start state, no collision move, at rest,
// the kind from placement word +6 and the delay from word +8 (0 gives 60),
// and no frame shown.
void TimedBurst_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomTimedBurst, kClassCreate), obj, x, y, placement);
    zn::store_fn32(obj + kObjNormalRoutine, TimedBurst_Start);
    zn::copy32(obj + kObjStateRoutine, obj + kObjNormalRoutine);
    zn::or16(obj + kObjKind, kTimedKindFlags);
    stop_motion(obj);
    zn::copy16(obj + kTimedKind, placement + kPlaceBurstKind);
    const uint16_t delay = zn::load16(placement + kPlaceBurstDelay);
    zn::store16(obj + kObjCountdown, delay != 0 ? delay : static_cast<uint16_t>(kDefaultBurstDelay));
    show_frame(obj, kHideFrame);
}

uint16_t TimedBurst_Start_body(uint8_t* obj) { return next_state(obj, TimedBurst_Wait); }

// Waits while the delay runs; then the burst of its kind: 0 pattern-1
// pieces, 1 shards, 2 a trail to the centre, 3 pattern-2 pieces, 4 and 5
// the two scripts; any other kind pattern-1 pieces.
uint16_t TimedBurst_Wait_body(uint8_t* obj) {
    if (s16(obj + kObjCountdown) > 0) return keep_state(obj);
    switch (s16(obj + kTimedKind)) {
    case 1: return next_state(obj, TimedBurst_BurstC);
    case 2: return next_state(obj, TimedBurst_BurstToCentre);
    case 3: return next_state(obj, TimedBurst_Burst2);
    case 4: return next_state(obj, TimedBurst_BurstScriptA);
    case 5: return next_state(obj, TimedBurst_BurstScriptB);
    default: return next_state(obj, TimedBurst_Burst1);
    }
}

uint16_t TimedBurst_Burst1_body(uint8_t* obj) { return burst(obj, Debris_Burst1); }

uint16_t TimedBurst_Burst2_body(uint8_t* obj) { return burst(obj, Debris_Burst2); }

uint16_t TimedBurst_BurstC_body(uint8_t* obj) { return burst(obj, Debris_BurstC); }

uint16_t TimedBurst_BurstToCentre_body(uint8_t* obj) { return burst(obj, Debris_BurstToCentre); }

// The splash script at the object's place, hurting when its byte +112 is
// set.
uint16_t TimedBurst_BurstScriptA_body(uint8_t* obj) {
    return burst(obj, [](uint8_t* o) { Debris_BurstHurt(o, kRomScriptSplash, zn::load8(o + kTimedHurt), 0, 0); });
}

// The falling script anchored at the object's x on the top edge of its box A.
uint16_t TimedBurst_BurstScriptB_body(uint8_t* obj) {
    return burst(obj, [](uint8_t* o) {
        const int32_t top = s16(o + kObjBoxA + kBoxTop);
        const int32_t y = s32(o + kObjY) >> 8;
        Debris_BurstHurt(o, kRomScriptFall, 0, 0, static_cast<int16_t>(top - y));
    });
}
