// The breakable container: a placed object with a few points of health from
// its parameter table, hurt by attacks and explosions.  Every hit plays the
// table's sound and starts a reaction through the class's slots (+110 while
// health remains, +114 for the last hit); the reactions are in
// container_reactions.cpp.  In the end it bursts into the debris of its
// variant.  The small routines here fill the slots of the container's record
// and of the records derived from it.
#include "game/enemies/containers_calls.h"
#include "game/enemies/debris_routines.h"
#include "game/engine/frame_routines.h"

namespace container {

uint8_t* params(const uint8_t* obj) { return zn::load_ptr(obj + kContainerParamsPtr); }

void hit_sound(const uint8_t* obj) {
    uint8_t song = zn::load8(params(obj) + kParamSound);
    if (song == 0) song = kContainerDefaultSound;
    kit::sound(song);
}

}  // namespace container

using namespace kit;
using namespace container;

uint32_t Container_Size_body() { return kContainerBytes; }
void Container_EmptyA_body(uint8_t*) {}
void Container_EmptyB_body() {}

// The parent's create, then the default parameter table and its health,
// no motion and no state put aside.
void Container_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomContainerClass, kClassCreate), obj, x, y, parent);
    zn::store32(obj + kContainerParamsPtr, kRomContainerParams);
    zn::store16(obj + kObjHealth, zn::load8(params(obj) + kParamHealth));
    zn::store8(obj + kContainerCount, 0);
    zn::store32(obj + kContainerSaved, 0);
}

// Sound 56 and the debris of the table's variant, which takes the container
// out of play.
void Container_Burst_body(uint8_t* obj) {
    sound(kBurstSong);
    switch (zn::load8(params(obj) + kParamHealth)) {
    case 2: Debris_Burst1(obj); break;
    case 4: Debris_BurstToCentre(obj); break;
    case 8: Debris_BurstC(obj); break;
    default: Debris_Burst2(obj); break;
    }
}

uint32_t Container_CallParent78_body(uint8_t* obj, uint16_t word) {
    return call_routine(parent_routine(kRomContainerClass, kClassMotion), obj, word);
}

// Hurts another object with the container as the attacker (strength 255:
// the table's own), and keeps the container from being hit for a while.
void Container_HitOther_body(uint8_t* obj, uint8_t* other, int8_t kind, uint8_t strength, int16_t x, int16_t y) {
    if (strength == 255) strength = zn::load8(params(obj) + kParamOtherStrength);
    call_routine(class_routine(other, kClassTakeDamage), other, obj, kind, static_cast<int8_t>(strength), x, y);
    zn::store16(obj + kObjHitCooldown, static_cast<uint16_t>(kContainerHurtWait));
}

int16_t Container_NoLimit_body(uint8_t*, uint16_t, uint8_t* result) {
    zn::store8(result, kLimitNone);
    return 0;
}

// Kinds 9 to 12 (an explosion's 4 counts as 12) take the strength off the
// health, give notice, play the hit sound and start the reaction; the last
// health makes the container unhittable for good.  Other kinds are the
// parent's business.
uint32_t Container_Hurt_body(uint8_t* obj, uint8_t* attacker, int8_t kind, int8_t strength, int16_t x, int16_t y) {
    if (kind == kKindBlast) kind = kKindUp;
    if (kind < kKindPushLeft || kind > kKindUp)
        return call_routine(parent_routine(kRomContainerClass, kClassTakeDamage), obj, attacker, kind, strength, x, y);

    zn::store16(obj + kObjHealth, m68k::sub16(zn::load16(obj + kObjHealth), static_cast<uint16_t>(strength)));
    zn::or16(obj + kObjStateWord, kStateHit);
    const uint8_t notice = zn::load8(params(obj) + kParamNotice);
    if (notice != kNoNotice) call_routine(class_routine(obj, kClassNotice), obj, notice);
    hit_sound(obj);
    if (m68k::sx16(zn::load16(obj + kObjHealth)) > 0) {
        zn::store16(obj + kObjHitCooldown, static_cast<uint16_t>(kContainerHurtWait));
        return call_routine(class_routine(obj, kClassReact), obj, strength, kind);
    }
    zn::store16(obj + kObjHitCooldown, static_cast<uint16_t>(kContainerBrokenWait));
    return call_routine(class_routine(obj, kClassReactLast), obj, strength, kind);
}

// The motion distance of a strength that is a single bit 1, 2, 4 or 8.
int8_t Container_TableByte_body(uint8_t* obj, int8_t strength) {
    int index;
    switch (strength) {
    case 1: index = 0; break;
    case 2: index = 1; break;
    case 4: index = 2; break;
    case 8: index = 3; break;
    default: return 0;
    }
    return static_cast<int8_t>(zn::load8(params(obj) + kParamDistance + index));
}

// The end of a reaction: the engine moves the container again and the
// state put aside comes back.
void Container_Recover_body(uint8_t* obj) {
    zn::and16(obj + kObjKind, static_cast<uint16_t>(~kKindWobble));
    const uint32_t saved = zn::load32(obj + kContainerSaved);
    if (saved != 0) {
        zn::store32(obj + kObjStateRoutine, saved);
        zn::store32(obj + kContainerSaved, 0);
    }
    zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateHit));
    zn::store16(obj + kObjStateDelay, 0);
}

void Container_EndByKind_body(uint8_t* obj, int8_t, int8_t kind) {
    if (kind >= kKindGripFirst && kind <= kKindGripLast)
        call_routine(class_routine(obj, kClassExpire), obj);
    else
        call_routine(class_routine(obj, kClassEnd), obj);
}

void Container_StateEnd_body(uint8_t* obj) { call_routine(class_routine(obj, kClassEnd), obj); }
