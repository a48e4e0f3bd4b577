// The walker: a tank that faces left and walks.  It waits for the camera
// to come within range, then walks and rests as its behaviour lists say;
// once it has come into the left half of the view it runs its last list,
// under which leaving play deletes it for good.
#include "game/enemies/hazards_calls.h"
#include "game/enemies/hazards_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"

using namespace hz;
using namespace kit;

namespace {

// Walking: the walking script, at the travel speed the way it faces.
void walk(uint8_t* obj) {
    Obj_SetAnim(obj, zn::host(kRomWalkerAnim));
    const int16_t speed = s16(obj + kTankSpeed);
    put16(obj + kObjSpeedX, facing_left(obj) ? -speed : speed);
}

// A state that waits while the countdown +110 runs.
bool waiting(const uint8_t* obj) { return s16(obj + kObjCountdown) > 0; }

}  // namespace

uint32_t Walker_Size_body() { return kTankBytes; }

void Walker_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomWalker, kClassCreate), obj, x, y, placement);
    face_left(obj);
    zn::store16(obj + kObjHealth, kWalkerHealth);
    start_list(obj, kRomTankList);
}

// The tank's motion without its limits.
void Walker_Move_body(uint8_t* obj, int16_t step) {
    motion_step(obj);
    if (step >= 2) motion_step(obj);
}

void Walker_Deactivate_body(uint8_t* obj) {
    if (zn::load32(obj + kTankList) == kRomWalkerLastList) {
        Obj_Delete(obj);
        return;
    }
    call_routine(parent_routine(kRomWalker, kClassDeactivate), obj);
}

// In range while box A overlaps 64 px left of the camera to 384 px right
// of it, both edges included.
uint16_t Walker_WaitInView_body(uint8_t* obj) {
    if (waiting(obj)) return next_state(obj, Walker_WaitInView);
    const int32_t camera = s16(g_CameraX);
    if (s16(obj + kObjBoxA + kBoxLeft) > camera + kWalkerReachRight ||
        s16(obj + kObjBoxA + kBoxRight) < camera + kWalkerReachLeft) {
        next_listed_state(obj, kTankCursor);
        return 0;
    }
    walk(obj);
    start_list(obj, kRomWalkerNearList);
    return 0;
}

uint16_t Walker_Rest_body(uint8_t* obj) {
    zn::copy16(obj + kObjCountdown, obj + kTankRest);
    return next_state(obj, Walker_WaitInView);
}

uint16_t Walker_WaitNear_body(uint8_t* obj) {
    if (waiting(obj)) return next_state(obj, Walker_WaitNear);
    if (pixels(obj + kObjX) < s16(g_CameraX) + kWalkerNear) {
        walk(obj);
        start_list(obj, kRomWalkerLastList);
        return 0;
    }
    next_listed_state(obj, kTankCursor);
    return 0;
}

uint16_t Walker_WalkRest_body(uint8_t* obj) {
    walk(obj);
    zn::copy16(obj + kObjCountdown, obj + kTankRest);
    return next_state(obj, Walker_WaitNear);
}

uint16_t Walker_WalkStep_body(uint8_t* obj) {
    walk(obj);
    next_listed_state(obj, kTankCursor, zn::load16(obj + kTankRest));
    return 0;
}
