// The swinging object: a class steered by a direction angle.  Every step
// the angular speed changes by its acceleration, the direction turns by the
// angular speed and the object moves by its speed magnitude along the
// direction; derived classes set the rates and so circle, swing or fly
// straight.
#include "game/enemies/containers_calls.h"
#include "game/engine/frame_routines.h"

using namespace kit;

namespace {

// Into 0 .. 360 degrees (x 256), 360 excluded.
uint32_t normalised(int32_t angle) {
    while (angle >= kFullTurn) angle -= kFullTurn;
    while (angle < 0) angle += kFullTurn;
    return static_cast<uint32_t>(angle);
}

void add_long(uint8_t* p, uint32_t field, uint32_t step_field, int times) {
    int32_t v = static_cast<int32_t>(zn::load32(p + field));
    for (int i = 0; i < times; ++i) v += static_cast<int32_t>(zn::load32(p + step_field));
    zn::store32(p + field, normalised(v));
}

}  // namespace

uint32_t Swing_Size_body() { return kSwingBytes; }

void Swing_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* parent) {
    call_routine(parent_routine(kRomSwingClass, kClassCreate), obj, x, y, parent);
    zn::store16(obj + kObjAccelY, 0);
    zn::store16(obj + kSwingSpeed, 0);
    zn::store16(obj + kSwingSpeedStep, 0);
    zn::store16(obj + kSwingSpeedLimit, kSwingDefaultLimit);
    zn::store32(obj + kSwingAngle, 0);
    zn::store32(obj + kSwingTurn, 0);
    zn::store32(obj + kSwingTurnStep, 0);
    zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateOutOfPlay));
}

// One step (the rates twice for steps above 1, the move once).  The speed
// magnitude's high byte is whole pixels (0 to 16; any other value moves 16),
// bits 7 and 6 add a half and a quarter of a pixel.
void Swing_Step_body(uint8_t* obj, uint16_t steps) {
    const int times = static_cast<int16_t>(steps) > 1 ? 2 : 1;
    zn::store16(obj + kObjLastSpeedX, zn::load16(obj + kObjSpeedX));
    zn::store16(obj + kObjLastSpeedY, zn::load16(obj + kObjSpeedY));

    int32_t speed = s16(obj + kSwingSpeed);
    for (int i = 0; i < times; ++i) speed = m68k::sx16(static_cast<uint32_t>(speed + s16(obj + kSwingSpeedStep)));
    const int32_t limit = s16(obj + kSwingSpeedLimit);
    if (speed > limit)
        speed = limit;
    else if (speed < -limit)
        speed = -limit;
    zn::store16(obj + kSwingSpeed, static_cast<uint16_t>(speed));

    add_long(obj, kSwingTurn, kSwingTurnStep, times);
    add_long(obj, kSwingAngle, kSwingTurn, times);

    const auto degrees = static_cast<int16_t>(zn::load32(obj + kSwingAngle) >> 8);
    const int32_t c = Math_CosDeg(degrees) >> 8;
    const int32_t s = -(Math_SinDeg(degrees) >> 8);
    int32_t r = speed >> 8;
    if (r < 0 || r > kSwingMaxPixels) r = kSwingMaxPixels;
    int32_t dx = m68k::sx16(static_cast<uint32_t>(r * c)), dy = m68k::sx16(static_cast<uint32_t>(r * s));
    if (speed & 0x80) {
        dx += c >> 1;
        dy += s >> 1;
    }
    if (speed & 0x40) {
        dx += c >> 2;
        dy += s >> 2;
    }
    zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(dx));
    zn::store16(obj + kObjSpeedY, static_cast<uint16_t>(dy));
    zn::add32(obj + kObjX, obj + kObjSpeedX);
    zn::add32(obj + kObjY, obj + kObjSpeedY);
}
