// The breakable container's reactions to a hit, two families of states run
// from its state slot.  A knock wobbles the container in place and then
// slides it by a distance from its table (or moves it to an edge the class
// reports and lets it coast on), and hands back through slot +118; a kick
// flings it in a low arc and hands it to slot +126 on landing or against a
// wall.  Walls are tested at the middle of box A's leading edge; every
// motion step runs twice a frame while objects take two steps a frame.
#include "game/enemies/containers_calls.h"
#include "game/engine/frame_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/scopes.h"

using namespace kit;
using namespace container;

namespace {

// A point in a solid block or off the solid map.
bool solid_at(int32_t x, int32_t y) {
    return Map_TestBlockAt(nullptr, static_cast<int16_t>(x), static_cast<int16_t>(y), zn::load8(g_SolidMapIsBg) == 0,
                           kSolidMask, 1) != 0;
}

// The wall ahead of a motion of speed `speed`: the middle of box A's right
// edge going right, of its left edge going left.
bool wall_ahead(const uint8_t* obj, int32_t speed) {
    const uint8_t* box = obj + kObjBoxA;
    const int32_t y = (s16(box + kBoxTop) + s16(box + kBoxBottom)) >> 1;
    if (speed > 0) return solid_at(s16(box + kBoxRight), y);
    if (speed < 0) return solid_at(s16(box + kBoxLeft), y);
    return false;
}

// The class's limit toward smaller x (0) or larger x (1): the limit x and
// the result byte (2 none, 0 a wall, else an edge to move over).
struct Limit {
    int32_t x;
    uint8_t result;
};
Limit limit_query(uint8_t* obj, uint16_t direction) {
    StackRecord result(2);
    zn::store8(result.host(), 0);
    const uint32_t x = call_routine(class_routine(obj, kClassLimit), obj, direction, result.host());
    return {m68k::sx16(x), zn::load8(result.host())};
}

// A wobble or slide countdown: by 1 from 1, else by the frame's step.
void count_down(uint8_t* obj) {
    const int left = zn::load8(obj + kContainerCount);
    zn::store8(obj + kContainerCount, static_cast<uint8_t>(left == 1 ? 0 : left - frame_steps()));
}

// x by the slide speed, the speed by its change, once or twice.
void slide_steps(uint8_t* obj) {
    for (int i = 0; i < frame_steps(); ++i) {
        zn::add32(obj + kObjX, obj + kContainerSlide);
        zn::store16(obj + kContainerSlide,
                    m68k::add16(zn::load16(obj + kContainerSlide), zn::load16(obj + kContainerSlideDecel)));
    }
}

template <class Routine>
void start_wobble(uint8_t* obj, Routine state) {
    zn::or16(obj + kObjKind, kKindWobble);
    zn::store8(obj + kContainerCount, kWobbleTicks);
    next_state(obj, state);
}

// One wobble tick; false once the wobble is over.
bool wobbling(uint8_t* obj) {
    if (zn::load8(obj + kContainerCount) == 0) return false;
    Container_Jiggle(obj);
    count_down(obj);
    zn::store16(obj + kObjStateDelay, 0);
    return true;
}

void set_slide(uint8_t* obj) {
    Container_SetSlide(obj, static_cast<int8_t>(zn::load8(obj + kContainerDistance)), obj + kContainerSlide,
                       obj + kContainerSlideDecel);
}

// A fling with its landing line, in flight from this frame on.
void fling(uint8_t* obj, int32_t landing) {
    zn::store16(obj + kContainerLanding, static_cast<uint16_t>(landing));
    Container_StartFling(obj);
    next_state(obj, Container_StateFlying);
    Container_StateFlying(obj);
}

}  // namespace

void Container_KnockEntry_body(uint8_t* obj, int8_t strength, int8_t kind) { Container_Knock(obj, strength, kind); }
void Container_KickEntry_body(uint8_t* obj, int8_t strength, int8_t kind) { Container_Kick(obj, strength, kind); }

// A knock puts the running state aside (the first one, when knocks come
// one after another) and wobbles: then nothing for kinds 11 and 12, a
// slide of the table's distance for 9 and 10 (up to a wall the class
// reports), or a move over an edge it reports.
void Container_Knock_body(uint8_t* obj, int8_t strength, int8_t kind) {
    if (zn::load32(obj + kContainerSaved) == 0)
        zn::store32(obj + kContainerSaved, zn::load32(obj + kObjStateRoutine));
    hit_sound(obj);
    const int32_t x = pixels(obj + kObjX);
    if (kind == kKindPushLeft || kind == kKindPushRight) {
        const int32_t g = Container_TableByte(obj, strength);
        const bool right = kind == kKindPushRight;
        const Limit l = limit_query(obj, right ? 1 : 0);
        const bool free = l.result == kLimitNone || (right ? l.x >= x + g : x - g >= l.x);
        if (free) {
            zn::store_fn32(obj + kObjStateRoutine, Container_StartWobbleSlide);
            zn::store8(obj + kContainerDistance, static_cast<uint8_t>(right ? g : -g));
        } else {
            zn::store8(obj + kContainerDistance, static_cast<uint8_t>(l.x - x));
            if (l.result != 0)
                zn::store_fn32(obj + kObjStateRoutine, Container_StartWobbleMove);
            else
                zn::store_fn32(obj + kObjStateRoutine, Container_StartWobbleSlide);
        }
        if (right)
            zn::or8(obj + kObjSpriteFlags, 0x10);
        else
            zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~0x10));
    } else if (kind == kKindDown || kind == kKindUp) {
        zn::store_fn32(obj + kObjStateRoutine, Container_StartWobble);
    }
    zn::store16(obj + kObjStateDelay, 0);
}

// A kick flings the container twice the table's distance (to an edge the
// class reports, it lands 60 pixels lower), ends it at once for kinds 11
// and 12, and expires it for the grip's kinds.  Nothing is put aside.
void Container_Kick_body(uint8_t* obj, int8_t strength, int8_t kind) {
    if (kind >= kKindGripFirst && kind <= kKindGripLast) {
        call_slot(obj, kClassExpire);
        return;
    }
    hit_sound(obj);
    const int32_t x = pixels(obj + kObjX);
    if (kind == kKindPushLeft || kind == kKindPushRight) {
        const int32_t g = Container_TableByte(obj, strength);
        const bool right = kind == kKindPushRight;
        const Limit l = limit_query(obj, right ? 1 : 0);
        const bool free = l.result == kLimitNone || (right ? l.x >= x + 2 * g : x - 2 * g >= l.x);
        if (free) {
            zn::store_fn32(obj + kObjStateRoutine, Container_StateFlingLevel);
            zn::store8(obj + kContainerDistance, static_cast<uint8_t>(right ? 2 * g : -2 * g));
        } else {
            zn::store8(obj + kContainerDistance, static_cast<uint8_t>(l.x - x));
            if (l.result != 0)
                zn::store_fn32(obj + kObjStateRoutine, Container_StateFlingHigh);
            else
                zn::store_fn32(obj + kObjStateRoutine, Container_StateFlingLevel);
        }
        if (right)
            zn::or8(obj + kObjSpriteFlags, 0x10);
        else
            zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~0x10));
    } else if (kind == kKindDown || kind == kKindUp) {
        zn::store_fn32(obj + kObjStateRoutine, Container_StateEnd);
    }
    zn::store16(obj + kObjStateDelay, 0);
}

// From 12 the wobble goes left, still, right, still, ... and ends where it
// started.
void Container_Jiggle_body(uint8_t* obj) {
    switch (zn::load8(obj + kContainerCount) & 3) {
    case 2: zn::store32(obj + kObjX, zn::load32(obj + kObjX) + 0x100); break;
    case 0: zn::store32(obj + kObjX, zn::load32(obj + kObjX) - 0x100); break;
    default: break;
    }
}

// A slide of d pixels: speed 64 d, slowing by an eighth of it a step.
void Container_SetSlide_body(uint8_t*, int8_t distance, uint8_t* speed, uint8_t* deceleration) {
    const int16_t s = static_cast<int16_t>(64 * distance);
    zn::store16(speed, static_cast<uint16_t>(s));
    zn::store16(deceleration, static_cast<uint16_t>(-(s >> 3)));
}

void Container_StartWobble_body(uint8_t* obj) { start_wobble(obj, Container_StateWobble); }
void Container_StartWobbleSlide_body(uint8_t* obj) { start_wobble(obj, Container_StateWobbleSlide); }
void Container_StartWobbleMove_body(uint8_t* obj) { start_wobble(obj, Container_StateWobbleMove); }

void Container_StateWobble_body(uint8_t* obj) {
    if (!wobbling(obj)) call_slot(obj, kClassReactDone);
}

void Container_StateWobbleSlide_body(uint8_t* obj) {
    if (wobbling(obj)) return;
    set_slide(obj);
    zn::store8(obj + kContainerCount, kSlideTicks);
    next_state(obj, Container_StateSlide);
}

void Container_StateWobbleMove_body(uint8_t* obj) {
    if (wobbling(obj)) return;
    zn::store16(obj + kContainerTarget, static_cast<uint16_t>(pixels(obj + kObjX) + s8(obj + kContainerDistance)));
    set_slide(obj);
    next_state(obj, Container_StateMove);
}

// The slide ends when its countdown runs out, at a wall ahead (before
// moving), or once its speed has turned round.
void Container_StateSlide_body(uint8_t* obj) {
    if (zn::load8(obj + kContainerCount) == 0 || wall_ahead(obj, s16(obj + kContainerSlide))) {
        call_slot(obj, kClassReactDone);
        return;
    }
    count_down(obj);
    slide_steps(obj);
    const int32_t speed = s16(obj + kContainerSlide), decel = s16(obj + kContainerSlideDecel);
    if ((speed > 0 && decel > 0) || (speed < 0 && decel < 0)) {
        call_slot(obj, kClassReactDone);
        return;
    }
    zn::store16(obj + kObjStateDelay, 0);
}

// Toward the target without a wall test; once past it, coast.
void Container_StateMove_body(uint8_t* obj) {
    const int32_t distance = s8(obj + kContainerDistance), target = s16(obj + kContainerTarget);
    const int32_t x = pixels(obj + kObjX);
    if ((distance > 0 && target < x) || (distance < 0 && x < target)) {
        zn::store16(obj + kObjCountdown, static_cast<uint16_t>(kCoastFrames));
        zn::store_fn32(obj + kObjStateRoutine, Container_StateCoast);
        Container_StateCoast(obj);
        return;
    }
    slide_steps(obj);
    zn::store16(obj + kObjStateDelay, 0);
}

// On at the speed the move ended with while the engine counts +110 down,
// then the class's end routine.
void Container_StateCoast_body(uint8_t* obj) {
    if (s16(obj + kObjCountdown) > 0) {
        for (int i = 0; i < frame_steps(); ++i) zn::add32(obj + kObjX, obj + kContainerSlide);
        zn::store16(obj + kObjStateDelay, 0);
        return;
    }
    call_slot(obj, kClassEnd);
}

// Out at 4 pixels a frame and up at 4 |a| / 256 pixels, falling by 32 a
// step: the arc comes back to its height about |a| pixels on.
void Container_StartFling_body(uint8_t* obj) {
    const int32_t a = s8(obj + kContainerDistance);
    const int32_t magnitude = a < 0 ? -a : a;
    zn::store16(obj + kObjAccelY, static_cast<uint16_t>(kFlingGravity));
    zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(a < 0 ? -kFlingSpeedX : kFlingSpeedX));
    zn::store16(obj + kObjAccelX, 0);
    zn::store16(obj + kObjSpeedY, static_cast<uint16_t>(-((magnitude * 256) >> 6)));
    zn::or16(obj + kObjKind, kKindFling);
}

void Container_StateFlingHigh_body(uint8_t* obj) {
    fling(obj, pixels(obj + kObjY) + kFlingDrop);
}
void Container_StateFlingLevel_body(uint8_t* obj) { fling(obj, pixels(obj + kObjY)); }

// In flight until a wall ahead or below the landing line.
void Container_StateFlying_body(uint8_t* obj) {
    if (wall_ahead(obj, s16(obj + kObjSpeedX)) || s16(obj + kContainerLanding) < pixels(obj + kObjY)) {
        call_slot(obj, kClassEnd);
        return;
    }
    for (int i = 0; i < frame_steps(); ++i) {
        zn::add32(obj + kObjX, obj + kObjSpeedX);
        zn::add32(obj + kObjY, obj + kObjSpeedY);
        zn::store16(obj + kObjSpeedX, m68k::add16(zn::load16(obj + kObjSpeedX), zn::load16(obj + kObjAccelX)));
        zn::store16(obj + kObjSpeedY, m68k::add16(zn::load16(obj + kObjSpeedY), zn::load16(obj + kObjAccelY)));
    }
    zn::store16(obj + kObjStateDelay, 0);
}
