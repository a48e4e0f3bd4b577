// What the Dravorn module's files share beyond the module kit: the points
// of the arena's ellipses, the boss's flights to a point in pixels and the
// hand-overs of its state program.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/umbrasi/dravorn_data.h"
#include "game/umbrasi/dravorn_routines.h"
#include "runtime/mem_helpers.h"

namespace dravorn {

using namespace kit;

// One axis of a point on an ellipse: (trig x radius) >> 16 with the 16.16
// sine or cosine of Math_SinDeg / Math_CosDeg, kept as a word.
inline int16_t ellipse_term(int32_t trig, int32_t radius) {
    return static_cast<int16_t>((static_cast<int64_t>(trig) * radius) >> 16);
}

// A flight of the boss to a point given in pixels, in 2^c frames of
// acceleration.
inline void fly_to(uint8_t* boss, int32_t x, int32_t y, uint8_t c) {
    DravornBoss_MoveTo(boss, x * 256, y * 256, c);
}

// The state program moves on to its next listed entry (the first again
// after the last), then waits `delay` frames.
inline uint16_t next_step(uint8_t* boss, uint16_t delay = 0) {
    next_listed_state(boss, kBossCursor, delay);
    return frame_changed(boss);
}

// A new state list from its first entry.
inline uint16_t start_list(uint8_t* boss, uint32_t list) {
    Obj_StartScript(boss + kBossCursor, zn::host(list));
    first_listed_state(boss, kBossCursor, 0);
    return frame_changed(boss);
}

inline bool flying(const uint8_t* boss) { return zn::load16(boss + kBossMotion) & kMotionFlying; }

}  // namespace dravorn
