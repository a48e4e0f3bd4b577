// The Tuskette: a small ground creature of the Umbrasi stages.  Its kind
// byte picks one of five behaviours: a walker that wakes when a player
// comes near and walks its segment, a hopper that leaps at a player and
// back home, a pacer that paces between two limits once a player shares
// its segment, a pair that charge at each other and burst where they meet,
// and the runners the B2 boss releases, which run out, drop in front of the
// scenery, run back past their start and fall out of the picture.
#include <cstdlib>

#include "game/enemies/debris_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/segment_search.h"
#include "game/kit/segments.h"
#include "game/umbrasi/tuskette_data.h"
#include "game/umbrasi/tuskette_routines.h"
#include "runtime/mem_helpers.h"

using namespace tuskette;
using namespace kit;

namespace {

void animate(uint8_t* obj, uint32_t script) { Obj_SetAnim(obj, zn::host(script)); }
void rest_animation(uint8_t* obj) { animate(obj, kRomRestScript); }
void walk_animation(uint8_t* obj) { animate(obj, kRomWalkScript); }

void set_kind(uint8_t* obj, uint16_t bits) { zn::or16(obj + kObjKind, bits); }
void clear_kind(uint8_t* obj, uint16_t bits) { zn::and16(obj + kObjKind, static_cast<uint16_t>(~bits)); }

int16_t speed(const uint8_t* obj) { return s16(obj + kTusSpeed); }
// The walking speed toward the facing.
int16_t speed_toward_facing(const uint8_t* obj) {
    return facing_left(obj) ? static_cast<int16_t>(-speed(obj)) : speed(obj);
}

// Distances from the creation point, in pixels x 256.
int32_t home_x(const uint8_t* obj) { return int32_t{s16(obj + kObjStartX)} << 8; }
int32_t home_y(const uint8_t* obj) { return int32_t{s16(obj + kObjStartY)} << 8; }
int32_t from_home_x(const uint8_t* obj) { return std::abs(s32(obj + kObjX) - home_x(obj)); }

// The nearest player is within the sight range across.
bool in_range(const uint8_t* obj, const uint8_t* player) {
    return std::abs(s32(player + kObjX) - s32(obj + kObjX)) < (int32_t{s16(obj + kTusRange)} << 8);
}

// Segment 0 is no segment (an object in the air): it matches nothing.
bool same_segment(const uint8_t* obj, const uint8_t* other) {
    return rides_place(other, zn::load32(obj + kObjSegment));
}

// A leap toward the facing: the leap animation, the walking speed across,
// 2000 upward with gravity 100, and the engine moves it again.
void leap(uint8_t* obj) {
    animate(obj, kRomLeapScript);
    put16(obj + kObjSpeedX, speed_toward_facing(obj));
    put16(obj + kObjSpeedY, kLeapSpeed);
    put16(obj + kObjAccelY, kLeapGravity);
    clear_kind(obj, kKindNoMotion);
}

// Rising: stays until the y speed turns downward.
template <class Next>
uint16_t rise(uint8_t* obj, Next next) {
    if (s16(obj + kObjSpeedY) < 1) return 0;
    return next_state(obj, next);
}

// Falling back to the home height: stays while above it, then stands there
// and the engine stops moving it.
template <class Next>
uint16_t land_at_home(uint8_t* obj, Next next) {
    if (s32(obj + kObjY) <= home_y(obj)) return 0;
    put32(obj + kObjY, home_y(obj));
    set_kind(obj, kKindNoMotion);
    return next_state(obj, next);
}

void stop_across(uint8_t* obj) {
    zn::store16(obj + kObjAccelX, 0);
    zn::store16(obj + kObjSpeedX, 0);
}

// A pacer's start in one direction: a quarter of the walking speed that
// grows by 40 a frame up to the walking speed (the engine's limit word).
void pace(uint8_t* obj, bool left) {
    walk_animation(obj);
    put16(obj + kObjAccelX, left ? -kPaceAccel : kPaceAccel);
    const auto quarter = static_cast<int16_t>(speed(obj) >> 2);
    put16(obj + kObjSpeedX, left ? -quarter : quarter);
    put16(obj + kObjMaxSpeedX, speed(obj));
    clear_kind(obj, kKindNoMotion);
}

void pace_turn(uint8_t* obj) {
    rest_animation(obj);
    set_kind(obj, kKindNoMotion);
}

// A runner's fall: 512 downward, growing by 10 a frame.
void fall(uint8_t* obj) {
    put16(obj + kObjSpeedY, kDropSpeed);
    put16(obj + kObjAccelY, kDropGravity);
}

// The pacing limits: x - w and x + w from the placement, or the ends of
// the segment below.  A Tuskette with no segment below reads the missing
// segment's words as 0.
void set_limits(uint8_t* obj, const uint8_t* placement, const uint8_t* seg) {
    const int16_t half = placement_word(placement, kPlaceHalfWidth);
    if (half != 0) {
        const int16_t x = placement_word(placement, kPlaceX);
        put16(obj + kTusLeftLimit, x - half);
        put16(obj + kTusRightLimit, x + half);
        return;
    }
    put16(obj + kTusLeftLimit, seg ? s16(seg + kSegX1) : 0);
    put16(obj + kTusRightLimit, seg ? s16(seg + kSegX2) : 0);
}

// A pair stands 128 px to one side of the home x, walking toward the other
// side once the engine moves it.
void stand_as_pair(uint8_t* obj, bool left_one) {
    set_kind(obj, kKindNoMotion | kKindAlwaysInPlay);
    put32(obj + kObjX, s32(obj + kObjX) + (left_one ? -kPairOffset : kPairOffset));
    put16(obj + kObjSpeedX, left_one ? kPairSpeed : -kPairSpeed);
    put16(obj + kObjAccelX, left_one ? kPairAccel : -kPairAccel);
    rest_animation(obj);
}

// The first state by the kind, stored as the default and the current one.
template <class First>
void start_with(uint8_t* obj, First first) {
    zn::store_fn32(obj + kObjNormalRoutine, first);
    zn::copy32(obj + kObjStateRoutine, obj + kObjNormalRoutine);
}

void choose_first_state(uint8_t* obj) {
    switch (const uint8_t kind = zn::load8(obj + kTusKind)) {
    case kWalker:
    case kWalker2: return start_with(obj, Tuskette_StateRest);
    case kHopper: return start_with(obj, Tuskette_StateHopStart);
    case kRunnerLeft:
    case kRunnerRight:
        put8(obj + kObjLayer, zn::load8(obj + kObjLayer) + 2);
        clear_kind(obj, kKindLayerBit);
        zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteDrawKey));
        if (kind == kRunnerLeft) return start_with(obj, Tuskette_StateRunLeft);
        return start_with(obj, Tuskette_StateRunRight);
    case kPairLeft: {
        // The partner is made where this one stands, before the shift.
        if (uint8_t* partner = Tuskette_Spawn(s32(obj + kObjX), s32(obj + kObjY), kPairRight)) {
            zn::store_addr32(obj + kTusPartner, partner);
            zn::store_addr32(partner + kTusPartner, obj);
        }
        stand_as_pair(obj, true);
        return start_with(obj, Tuskette_StatePairWait);
    }
    case kPairRight:
        face_left(obj);
        stand_as_pair(obj, false);
        return start_with(obj, Tuskette_StatePairWait);
    case kPacer: set_kind(obj, kKindNoMotion); [[fallthrough]];
    default: return start_with(obj, Tuskette_StatePaceRest);
    }
}

}  // namespace

// --- Class routines --------------------------------------------------------------------------------

uint32_t Tuskette_Size_body() { return kTusketteBytes; }

// A Tuskette of a kind at (x, y), pixels x 256, through the class's spawn
// slot with a placement record built on the stack (its class-index word
// left as work RAM holds it).
uint8_t* Tuskette_Spawn_body(int32_t x, int32_t y, int16_t kind) {
    StackRecord record(kPlacementBytes);
    uint8_t* r = record.host();
    put16(r + kPlaceX, x >> 8);
    put16(r + kPlaceY, y >> 8);
    put16(r + kPlaceKind, kind);
    for (uint32_t word = kPlaceRange; word < kPlacementBytes; word += 2) zn::store16(r + word, 0);
    return spawn_object(kRomTusketteClass, x, y, record.address());
}

void Tuskette_Init_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomTusketteClass, kClassCreate), obj, x, y, placement);
    set_kind(obj, kTusketteKind);
    zn::store16(obj + kObjAccelX, 0);
    zn::store16(obj + kObjSpeedX, 0);
    zn::store16(obj + kObjSpeedY, 0);
    zn::store16(obj + kObjAccelY, 0);

    // The segment below.  With none within reach the cartridge attached the
    // object to segment 0 and read its limits from the vector table; here
    // it stays unattached (the engine's attach passes a null segment by)
    // and the limits read as 0.
    uint8_t* seg = Seg_FindBelow(static_cast<int16_t>(x >> 8), static_cast<int16_t>((y >> 8) - kFloorRise), kAnyLayer);
    Seg_Attach(obj, seg);

    zn::store8(obj + kObjAttackB, kContactDamage);
    zn::store16(obj + kObjHealth, kHealth);
    Obj_SetSpriteDef(obj, static_cast<uint8_t>(zn::load16(g_TusketteSprDef)));
    zn::or8(obj + kObjSpriteFlags, kPalette);
    // Behind the foreground in Umbrasi A1, in front of it elsewhere.
    if (zn::load8(g_ScnUmbraSiA1) == zn::load16(g_SceneIndex))
        zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteDrawKey));
    else
        zn::or8(obj + kObjSpriteFlags, kSpriteDrawKey);

    zn::store32(obj + kTusPartner, 0);
    zn::store32(obj + kTusWaker, 0);
    zn::store8(obj + kTusKind, static_cast<uint8_t>(placement_word(placement, kPlaceKind)));
    put16(obj + kTusRange, placement_word_or(placement, kPlaceRange, kDefaultRange));
    const int16_t whole = placement_word(placement, kPlaceSpeed);
    put16(obj + kTusSpeed, whole ? whole << 8 : kDefaultSpeed);
    set_limits(obj, placement, seg);
    choose_first_state(obj);
}

void Tuskette_LoadSprites_body() {
    zn::store16(g_TusketteSprDef, Spr_LoadDef(zn::host(kRomTusketteArt), kArtPalette));
}

void Tuskette_Nop_body(uint32_t) {}
void Tuskette_Nop2_body(uint32_t) {}

// The motion step: n steps of speed and acceleration, no limit.
void Tuskette_Move_body(uint8_t* obj, uint16_t steps) {
    for (uint16_t n = 0; n < steps; ++n) motion_step(obj);
}

// --- The walker ------------------------------------------------------------------------------------

uint16_t Tuskette_StateRest_body(uint8_t* obj) {
    rest_animation(obj);
    return next_state(obj, Tuskette_StateWatch);
}

// Wakes for the nearest player within the sight range across and less than
// 64 px above or below.
uint16_t Tuskette_StateWatch_body(uint8_t* obj) {
    const uint8_t* p = Player_Nearest(obj);
    if (!in_range(obj, p) || std::abs(s32(p + kObjY) - s32(obj + kObjY)) >= kWatchHeight) return 0;
    return next_state(obj, Tuskette_StateSetOff);
}

// Near the segment's end it turns back; else it walks toward the player.
uint16_t Tuskette_StateSetOff_body(uint8_t* obj) {
    if (Seg_AtEndAhead(obj, kSegmentEndReach))
        turn_about(obj);
    else
        face_toward(obj, Player_Nearest(obj));
    put16(obj + kObjSpeedX, speed_toward_facing(obj));
    zn::store16(obj + kObjCountdown, kWalkFrames);
    walk_animation(obj);
    return next_state(obj, Tuskette_StateWalk);
}

uint16_t Tuskette_StateWalk_body(uint8_t* obj) {
    if (Seg_AtEndAhead(obj, kSegmentEndReach))
        turn_about(obj);
    else if (zn::load16(obj + kObjCountdown) != 0)
        return 0;
    stop_across(obj);
    rest_animation(obj);
    return next_state(obj, Tuskette_StateSetOff, kWalkRest);
}

// --- The hopper ------------------------------------------------------------------------------------

uint16_t Tuskette_StateHopStart_body(uint8_t* obj) { return next_state(obj, Tuskette_StateHopRest); }

uint16_t Tuskette_StateHopRest_body(uint8_t* obj) {
    rest_animation(obj);
    return next_state(obj, Tuskette_StateHopWatch);
}

// Only the distance across counts: a player above or below in range wakes it.
uint16_t Tuskette_StateHopWatch_body(uint8_t* obj) {
    const uint8_t* p = Player_Nearest(obj);
    if (!in_range(obj, p)) return 0;
    face_toward(obj, p);
    return next_state(obj, Tuskette_StateHopLeap, kHopWait);
}

uint16_t Tuskette_StateHopLeap_body(uint8_t* obj) {
    set_kind(obj, kKindAlwaysInPlay);
    leap(obj);
    return next_state(obj, Tuskette_StateHopRise);
}

uint16_t Tuskette_StateHopRise_body(uint8_t* obj) { return rise(obj, Tuskette_StateHopFall); }

uint16_t Tuskette_StateHopFall_body(uint8_t* obj) { return land_at_home(obj, Tuskette_StateHopLanded); }

uint16_t Tuskette_StateHopLanded_body(uint8_t* obj) {
    rest_animation(obj);
    return next_state(obj, Tuskette_StateHopLeapBack, kHopWait);
}

uint16_t Tuskette_StateHopLeapBack_body(uint8_t* obj) {
    set_facing_left(obj, home_x(obj) < s32(obj + kObjX));
    leap(obj);
    return next_state(obj, Tuskette_StateHopRiseBack);
}

uint16_t Tuskette_StateHopRiseBack_body(uint8_t* obj) { return rise(obj, Tuskette_StateHopFallBack); }

uint16_t Tuskette_StateHopFallBack_body(uint8_t* obj) { return land_at_home(obj, Tuskette_StateHopHome); }

uint16_t Tuskette_StateHopHome_body(uint8_t* obj) {
    clear_kind(obj, kKindAlwaysInPlay);
    rest_animation(obj);
    return next_state(obj, Tuskette_StateHopRest);
}

// --- The pair --------------------------------------------------------------------------------------

// The charge starts 20 frames after the nearest player rides its segment.
uint16_t Tuskette_StatePairWait_body(uint8_t* obj) {
    if (!same_segment(obj, Player_Nearest(obj))) return 0;
    return next_state(obj, Tuskette_StatePairCharge, kPairWait);
}

// The speed and acceleration set at create act from now on.
uint16_t Tuskette_StatePairCharge_body(uint8_t* obj) {
    zn::store16(obj + kObjAccelY, 0);
    zn::store16(obj + kObjSpeedY, 0);
    clear_kind(obj, kKindNoMotion);
    walk_animation(obj);
    return next_state(obj, Tuskette_StatePairClose);
}

// The partner is read through +160 whether or not it is still active: the
// second of a pair crashes by reading the partner that burst earlier in
// the same frame (its health is still above 0), as the cartridge does.
uint16_t Tuskette_StatePairClose_body(uint8_t* obj) {
    const uint8_t* partner = zn::load_ptr(obj + kTusPartner);
    if (!partner) return next_state(obj, Tuskette_StatePairPass);
    if (s16(partner + kObjHealth) <= 0) return next_state(obj, Tuskette_StatePairAlone);
    if (std::abs(s32(partner + kObjX) - s32(obj + kObjX)) >= kPairMeet) return 0;
    return next_state(obj, Tuskette_StatePairCrash);
}

// Bursts into debris; the object is gone.
uint16_t Tuskette_StatePairCrash_body(uint8_t* obj) {
    Debris_Burst2(obj);
    return 0;
}

uint16_t Tuskette_StatePairAlone_body(uint8_t* obj) { return next_state(obj, Tuskette_StatePairPass); }

uint16_t Tuskette_StatePairPass_body(uint8_t* obj) {
    if (from_home_x(obj) <= kPairPassed) return 0;
    return next_state(obj, Tuskette_StatePairHalt);
}

// Stops for good: the timer held at 255.
uint16_t Tuskette_StatePairHalt_body(uint8_t* obj) {
    set_kind(obj, kKindNoMotion);
    rest_animation(obj);
    return next_state(obj, Tuskette_StatePaceRest, kPairHeld);
}

// --- The pacer -------------------------------------------------------------------------------------

uint16_t Tuskette_StatePaceRest_body(uint8_t* obj) {
    rest_animation(obj);
    return next_state(obj, Tuskette_StatePaceWatch);
}

// Sleeps until the nearest player rides its segment within the sight range.
uint16_t Tuskette_StatePaceWatch_body(uint8_t* obj) {
    uint8_t* p = Player_Nearest(obj);
    if (!same_segment(obj, p) || !in_range(obj, p)) return 0;
    zn::store_addr32(obj + kTusWaker, p);
    face_toward(obj, p);
    if (facing_left(obj)) return next_state(obj, Tuskette_StatePaceLeft);
    return next_state(obj, Tuskette_StatePaceRight);
}

uint16_t Tuskette_StatePaceRight_body(uint8_t* obj) {
    pace(obj, false);
    return next_state(obj, Tuskette_StatePaceToRight);
}

uint16_t Tuskette_StatePaceToRight_body(uint8_t* obj) {
    if (s32(obj + kObjX) < (int32_t{s16(obj + kTusRightLimit)} << 8)) return 0;
    return next_state(obj, Tuskette_StatePaceTurnLeft);
}

// The turn keeps the facing bit: the animation and the speed's sign carry
// the direction.
uint16_t Tuskette_StatePaceTurnLeft_body(uint8_t* obj) {
    pace_turn(obj);
    return next_state(obj, Tuskette_StatePaceLeft, kPaceTurnWait);
}

uint16_t Tuskette_StatePaceLeft_body(uint8_t* obj) {
    pace(obj, true);
    return next_state(obj, Tuskette_StatePaceToLeft);
}

uint16_t Tuskette_StatePaceToLeft_body(uint8_t* obj) {
    if ((int32_t{s16(obj + kTusLeftLimit)} << 8) < s32(obj + kObjX)) return 0;
    return next_state(obj, Tuskette_StatePaceTurnRight);
}

uint16_t Tuskette_StatePaceTurnRight_body(uint8_t* obj) {
    pace_turn(obj);
    return next_state(obj, Tuskette_StatePaceRight, kPaceTurnWait);
}

// --- The runner ------------------------------------------------------------------------------------

uint16_t Tuskette_StateRunLeft_body(uint8_t* obj) {
    face_left(obj);
    put16(obj + kObjSpeedX, -kRunSpeed);
    walk_animation(obj);
    return next_state(obj, Tuskette_StateRunOut);
}

uint16_t Tuskette_StateRunRight_body(uint8_t* obj) {
    face_right(obj);
    put16(obj + kObjSpeedX, kRunSpeed);
    walk_animation(obj);
    return next_state(obj, Tuskette_StateRunOut);
}

uint16_t Tuskette_StateRunOut_body(uint8_t* obj) {
    if (from_home_x(obj) <= kRunOut) return 0;
    stop_across(obj);
    return next_state(obj, Tuskette_StateDrop);
}

// In front of the foreground from now on, its draw node moved to match.
uint16_t Tuskette_StateDrop_body(uint8_t* obj) {
    zn::or8(obj + kObjSpriteFlags, kSpriteDrawKey);
    Draw_SetLayer(zn::load16(obj + kObjDrawNode), 1, zn::load8(obj + kObjLayer), zn::load16(obj + kObjKind) & kKindLayerBit);
    fall(obj);
    return next_state(obj, Tuskette_StateDropping);
}

uint16_t Tuskette_StateDropping_body(uint8_t* obj) {
    if (std::abs(s32(obj + kObjY) - home_y(obj)) <= kDropDepth) return 0;
    zn::store16(obj + kObjSpeedY, 0);
    zn::store16(obj + kObjAccelY, 0);
    return next_state(obj, Tuskette_StateRunBack);
}

uint16_t Tuskette_StateRunBack_body(uint8_t* obj) {
    turn_about(obj);
    put16(obj + kObjSpeedX, facing_left(obj) ? -kRunSpeed : kRunSpeed);
    return next_state(obj, Tuskette_StateRunHome);
}

// Back at the home column: within one frame's run of it.
uint16_t Tuskette_StateRunHome_body(uint8_t* obj) {
    if (from_home_x(obj) >= std::abs(int32_t{s16(obj + kObjSpeedX)})) return 0;
    return next_state(obj, Tuskette_StateRunAway);
}

uint16_t Tuskette_StateRunAway_body(uint8_t* obj) {
    if (from_home_x(obj) <= kRunAway) return 0;
    stop_across(obj);
    return next_state(obj, Tuskette_StateFallOff);
}

uint16_t Tuskette_StateFallOff_body(uint8_t* obj) {
    fall(obj);
    return next_state(obj, Tuskette_StateFallingOff);
}

uint16_t Tuskette_StateFallingOff_body(uint8_t* obj) {
    if (s32(obj + kObjY) - (int32_t{s16(g_CameraY)} << 8) <= kFallBelow) return 0;
    return next_state(obj, Tuskette_StateGone);
}

// Expires through its class and parks.
uint16_t Tuskette_StateGone_body(uint8_t* obj) {
    call_slot(obj, kClassExpire);
    return next_state(obj, Tuskette_StateGone, kParked);
}
