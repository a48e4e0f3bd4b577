// What the sentries' files share beyond the module kit.
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/enemies/sentries_data.h"
#include "game/enemies/sentries_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace sentries {

using namespace kit;

// The art of a class whose stage chose it: a sprite definition's index,
// or -1 for the frame table itself on palette line 1.
inline void use_art(uint8_t* obj, const uint8_t* chosen, uint32_t frames) {
    const uint16_t def = zn::load16(chosen);
    if (def == 0xFFFF) {
        zn::store32(obj + kObjFrameTable, frames);
        zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~2u) | 1u);
    } else {
        Obj_SetSpriteDef(obj, static_cast<uint8_t>(def));
    }
}

// A box's edges (top, left, bottom, right) in whole pixels.
struct Box {
    int32_t top, left, bottom, right;
};
inline Box box_at(const uint8_t* box) {
    return {s16(box + kBoxTop), s16(box + kBoxLeft), s16(box + kBoxBottom), s16(box + kBoxRight)};
}

}  // namespace sentries
