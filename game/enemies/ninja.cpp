// The ninja: a placed enemy that jumps about a range round its home point.
// What it does next comes from behaviour lists in the cartridge, walked by
// a cursor in the object: the first list, a second one a state switches
// to, and the vanish list a spent jump budget switches to (from then on
// leaving the window deletes it).  A delay of 255 holds a state until its
// one-shot animation has ended.  Its movement and landing are
// ninja_move.cpp.
#include <cstdlib>

#include "game/engine/collision_routines.h"
#include "game/enemies/sentries_calls.h"

using namespace sentries;

namespace {

// A new list from its first entry (the default state when it is null).
uint16_t start_list(uint8_t* obj, uint32_t list) {
    Obj_StartScript(obj + kNinjaCursor, zn::host(list));
    first_listed_state(obj, kNinjaCursor);
    return 0;
}

void stand(uint8_t* obj) { Obj_SetAnimIfNew(obj, zn::host(kRomNinjaStandScript)); }

}  // namespace

uint32_t Ninja_Size_body() { return kNinjaBytes; }
void Ninja_Nop1_body(uint8_t*) { Ninja_Nop3(); }
void Ninja_Setup_body() { Ninja_Nop3(); }

void Ninja_SetRange_body(uint8_t* obj, int16_t half, uint8_t* low, uint8_t* high) {
    const int32_t home = s16(obj + kObjStartX), reach = std::abs(int32_t{half});
    put16(low, home - reach);
    put16(high, home + reach);
}

// Created at its home point, put onto the nearest segment of any type and
// freed from it at once: it stays there until a jump gives it speed.
void Ninja_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomNinja, kClassCreate), obj, x, y, placement);
    put16(obj + kObjStartX, placement_word(placement, kPlaceX));
    put16(obj + kObjStartY, placement_word(placement, kPlaceY));
    zn::store32(obj + kNinjaRecord, kRomNinjaRecord);
    zn::store16(obj + kObjHealth, kNinjaHealth);  // one hit, whatever the record's byte +2 says
    use_art(obj, g_NinjaSprDef2, kRomNinjaFrames);
    Obj_StartScript(obj + kNinjaCursor, zn::host(kRomNinjaListA));
    zn::store_fn32(obj + kObjNormalRoutine, Ninja_NextState);
    zn::copy32(obj + kObjStateRoutine, obj + kObjNormalRoutine);
    zn::or16(obj + kObjKind, kNinjaKind);
    copy_player_priority(obj + kObjSpriteFlags);
    Seg_Attach(obj, Seg_FindNearestOfType(pixels(obj + kObjX), pixels(obj + kObjY), kSegAnyType));
    Obj_Detach(obj);
    stop_motion(obj);
    Obj_SetAnim(obj, zn::host(kRomNinjaStandScript));
    Ninja_SetRange(obj, placement_word_or(placement, kPlaceNinjaRange, kNinjaDefaultRange), obj + kNinjaRangeLow,
                   obj + kNinjaRangeHigh);
    put16(obj + kNinjaWait, placement_word_or(placement, kPlaceNinjaWait, kNinjaDefaultWait));
    put16(obj + kNinjaJumps, placement_word_or(placement, kPlaceNinjaJumps, kNinjaNoJumpLimit));
}

// Once it vanishes, leaving the window deletes it; before, the parent's
// deactivation keeps it for later.
void Ninja_Deactivate_body(uint8_t* obj) {
    if (zn::load32(obj + kNinjaList) == kRomNinjaVanishList)
        Obj_Delete(obj);
    else
        call_routine(parent_routine(kRomNinja, kClassDeactivate), obj);
}

uint16_t Ninja_NextState_body(uint8_t* obj) { return next_listed_state(obj, kNinjaCursor, kNinjaThinkFrames); }

uint16_t Ninja_StartListB_body(uint8_t* obj) { return start_list(obj, kRomNinjaListB); }

// A jump toward the way it faces, unless it stands within 50 px of the
// range's end on that side.  Each try counts a limited budget down.
uint16_t Ninja_Jump_body(uint8_t* obj) {
    const int32_t x = pixels(obj + kObjX);
    if (s16(obj + kNinjaJumps) > 0) put16(obj + kNinjaJumps, s16(obj + kNinjaJumps) - 1);
    const bool left = facing_left(obj);
    if ((left && x <= s16(obj + kNinjaRangeLow) + kNinjaRangeMargin) ||
        (!left && x >= s16(obj + kNinjaRangeHigh) - kNinjaRangeMargin))
        return next_listed_state(obj, kNinjaCursor);
    Obj_SetAnim(obj, zn::host(kRomNinjaJumpScript));
    put16(obj + kObjSpeedX, left ? -kNinjaJumpSpeedX : kNinjaJumpSpeedX);
    put16(obj + kObjSpeedY, kNinjaJumpSpeedY);
    put16(obj + kObjAccelY, kNinjaGravity);
    return next_state(obj, Ninja_Leap, kHoldForScript);
}

uint16_t Ninja_Leap_body(uint8_t* obj) {
    Obj_SetAnim(obj, zn::host(kRomNinjaAirScript));
    sound(kSndNinjaLeap);
    return next_state(obj, Ninja_Airborne);
}

// In the air while it falls freely (airborne with gravity); the push-out
// clears the gravity on landing.  Then the landing animation, held.
uint16_t Ninja_Airborne_body(uint8_t* obj) {
    if (airborne(obj) && zn::load16(obj + kObjAccelY) != 0) return next_state(obj, Ninja_Airborne);
    stop_motion(obj);
    Obj_SetAnim(obj, zn::host(kRomNinjaLandScript));
    return next_listed_state(obj, kNinjaCursor, kHoldForScript);
}

uint16_t Ninja_Strike_body(uint8_t* obj) {
    Obj_SetAnim(obj, zn::host(kRomNinjaStrikeScript));
    sound(kSndNinjaStrike);
    return next_listed_state(obj, kNinjaCursor, kHoldForScript);
}

// A spent budget (0; a negative one never runs out) switches to the
// vanish list.
uint16_t Ninja_CheckJumps_body(uint8_t* obj) {
    if (zn::load16(obj + kNinjaJumps) != 0) return next_listed_state(obj, kNinjaCursor);
    return start_list(obj, kRomNinjaVanishList);
}

// Turns only when it does not face the nearest player; a player at its
// very x leaves it facing right.
uint16_t Ninja_FacePlayer_body(uint8_t* obj) {
    const uint8_t* player = Player_Nearest(obj);
    const int32_t px = s32(player + kObjX), x = s32(obj + kObjX);
    const bool faces = facing_left(obj) ? px < x : px > x;
    if (!faces) set_facing_left(obj, px < x);
    stand(obj);
    return next_listed_state(obj, kNinjaCursor);
}

uint16_t Ninja_Stand_body(uint8_t* obj) {
    stand(obj);
    return next_listed_state(obj, kNinjaCursor);
}

uint16_t Ninja_Wait_body(uint8_t* obj) {
    stop_motion(obj);
    stand(obj);
    return next_listed_state(obj, kNinjaCursor, zn::load16(obj + kNinjaWait));
}

uint16_t Ninja_Pause_body(uint8_t* obj) {
    stop_motion(obj);
    stand(obj);
    return next_listed_state(obj, kNinjaCursor, kNinjaPauseFrames);
}

void Ninja_Nop3_body() {}
