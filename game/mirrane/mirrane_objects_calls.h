// What the crawler and the patrol trooper share: an animation script
// started, a pose through the class, their aim and shot, each held until
// its animation script ends, and the turn at the bounds of their walk.
#pragma once

#include <cstdint>

#include "game/engine/object_calls.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/mirrane/mirrane_objects_data.h"

namespace mirrane_objects {

inline void animate(uint8_t* obj, uint32_t script) { Obj_SetAnim(obj, zn::host(script)); }

// A frame shown through the object's class slot +86 (255: none).
inline void show_pose(uint8_t* obj, uint8_t frame) {
    call_routine(class_routine(obj, kClassFrame), obj, uint32_t{frame});
}

// Turned toward the nearest player, stopped across, the aim animation; the
// shot state follows once the script ends.
template <class Routine>
uint16_t aim_at_nearest(uint8_t* obj, uint32_t script, Routine shot_state) {
    kit::face_toward(obj, Player_Nearest(obj));
    kit::stop_motion_x(obj);
    animate(obj, script);
    return kit::next_state(obj, shot_state, kUntilScriptEnds);
}

// The shot through the class's slot +130 with (object, dx, dy, 0), the
// shot animation; the next state follows once the script ends.
template <class Routine>
uint16_t shoot_through_class(uint8_t* obj, int16_t dx, int16_t dy, uint32_t script, Routine next) {
    call_routine(class_routine(obj, kClassShot), obj, int32_t{dx}, int32_t{dy}, int32_t{0});
    animate(obj, script);
    return kit::next_state(obj, next, kUntilScriptEnds);
}

// At the left or right bound of its walk (words at `left` and `left` + 2,
// its speed at `left` + 4) the walker turns back inward at its speed; true
// when it stood at one.
inline bool turn_back_at_bound(uint8_t* obj, uint32_t left) {
    const int16_t x = kit::pixels(obj + kObjX), speed = kit::s16(obj + left + 4);
    if (x == kit::s16(obj + left)) {
        kit::face_right(obj);
        kit::put16(obj + kObjSpeedX, speed);
        return true;
    }
    if (x == kit::s16(obj + left + 2)) {
        kit::face_left(obj);
        kit::put16(obj + kObjSpeedX, -speed);
        return true;
    }
    return false;
}

}  // namespace mirrane_objects
