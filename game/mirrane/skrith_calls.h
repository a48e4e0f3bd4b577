// What the Skrith module's files share beyond the module kit: the boss
// offsets in whole pixels, the position rule of everything glued to the
// body, and the hand-overs of the boss's step list and its orders to the
// claw.
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/mirrane/skrith_data.h"
#include "game/mirrane/skrith_routines.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace skrith {

using namespace kit;

// A boss offset in whole pixels, as the word the 68000 code kept of it.
inline int16_t offset_pixels(const uint8_t* offset) { return static_cast<int16_t>(s32(offset) >> 8); }

// The horizontal offset with its fraction cleared (whole pixels x 256,
// signed): what the boss's waits compare.
inline int32_t whole_offset_x() { return s32(g_SkrithBossOffsetX) & ~0xFF; }

// The position rule of a part glued to the body (16-bit pixel words):
// x = ((+140 - offX) + (+16 - 32)) << 8, y = ((+142 - offY) + 91 + +18) << 8.
inline int32_t part_x(const uint8_t* obj) {
    const int16_t px = m68k::add16(m68k::sub16(s16(obj + kPartOffX), offset_pixels(g_SkrithBossOffsetX)),
                                   m68k::sub16(s16(obj + kObjStartX), kPartLeft));
    return int32_t{px} * 256;
}
inline int32_t part_y(const uint8_t* obj) {
    const int16_t py = m68k::add16(
        m68k::add16(m68k::sub16(s16(obj + kPartOffY), offset_pixels(g_SkrithBossOffsetY)), kPartDown),
        s16(obj + kObjStartY));
    return int32_t{py} * 256;
}

// A zeroed 16-byte placement record in the routine's own frame with its
// x and y words, as the cartridge builds one to hand to a spawn or create.
inline uint8_t* placement_record(StackRecord& r, int16_t x, int16_t y) {
    for (uint32_t i = 0; i < 16; ++i) zn::store8(r.host() + i, 0);
    put16(r.host() + kPlaceX, x);
    put16(r.host() + kPlaceY, y);
    return r.host();
}

// The hook of a segment type (g_SegTypeHooks entry).
inline uint8_t* seg_hook(uint8_t type) { return g_SegTypeHooks + 4 * type; }

// The claw a driving claw drives, or null.
inline uint8_t* partner_of(const uint8_t* claw) { return zn::load_ptr(claw + kClawPartner); }

// --- The boss's orders ---------------------------------------------------------------------

inline uint8_t* claw_of(const uint8_t* boss) { return zn::load_ptr(boss + kBossClaw); }
inline uint8_t* group_of(const uint8_t* boss) { return zn::load_ptr(boss + kBossGroup); }
inline uint8_t* column_of(const uint8_t* boss) { return zn::load_ptr(boss + kBossColumn); }

// The claw stands still (no speed, boss mode, no motion routine).  A claw
// the set-up could not spawn is skipped.
inline void claw_stop(uint8_t* boss) {
    if (uint8_t* claw = claw_of(boss)) {
        zn::store16(claw + kClawSpeed, 0);
        zn::store8(claw + kClawMode, 0);
        zn::store32(claw + kClawMotion, 0);
    }
}

// The claw strides at speed v in the boss mode: its pulls move
// g_SkrithBossOffsetX by -v's whole pixels a step.
void claw_push(uint8_t* boss, int16_t v);

// The group's mode, when the boss has a group.
inline void group_mode(uint8_t* boss, uint8_t mode) {
    if (uint8_t* g = group_of(boss)) SkrithSpriteGroup_SetMode(g, mode);
}

// The next listed step after `delay` frames (the first again after the last).
inline void next_step(uint8_t* boss, uint16_t delay = 0) { next_listed_state(boss, kBossCursor, delay); }

// A state that holds waits until the animation it started releases it.
inline constexpr uint16_t kHold = 255;

}  // namespace skrith
