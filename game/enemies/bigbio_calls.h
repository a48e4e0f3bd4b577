// What the BigBio boss's files share beyond the module kit: its position,
// facing and palette, the orbs and the formations, and the players the
// pools and the ring test.
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/enemies/bigbio_data.h"
#include "game/enemies/bigbio_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "runner/options/options.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace bigbio {

using namespace kit;

// The boss's position in whole pixels.

inline bool facing_right(const uint8_t* boss) { return zn::load8(boss + kBossFacing) != 0; }

// The sprite's facing bit from the facing byte +182.
inline void face_by_182(uint8_t* boss) {
    uint8_t flags = zn::load8(boss + kObjSpriteFlags);
    flags = facing_right(boss) ? (flags & ~kBigBioFacingLeft) : (flags | kBigBioFacingLeft);
    zn::store8(boss + kObjSpriteFlags, flags);
}

// The arena's x plus an offset, in pixels x 256.
inline int32_t arena_x(const uint8_t* boss, int32_t offset) { return (s16(boss + kBossArenaX) + offset) * 256; }

// Palette line 3 from 16 colours of the cartridge.
inline void palette_line3(uint32_t colours) {
    for (uint32_t i = 0; i < kPalLineWords; ++i)
        zn::store16(g_PalBase + kPalLine3 + 2 * i, zn::load16(zn::host(colours) + 2 * i));
}

// Orb i of the table.
inline uint8_t* orb(uint32_t i) { return zn::load_ptr(g_BigBioOrbs) + kOrbBytes * i; }
// Entry i of a formation: its dx and dy.
inline int16_t formation_dx(const uint8_t* formation, uint32_t i) { return s16(formation + kFormationBytes * i); }
inline int16_t formation_dy(const uint8_t* formation, uint32_t i) {
    return s16(formation + kFormationBytes * i + 2);
}

// Moves a coordinate at most 8 px toward a target; true when it was there.
inline bool toward(uint8_t* coordinate, int32_t target) {
    const int32_t d = target - s16(coordinate);
    if (d == 0) return true;
    put16(coordinate, s16(coordinate) + (d >= 9 ? kOrbStep : d <= -9 ? -kOrbStep : d));
    return false;
}

// Orb i's place on the ring: x follows the orb's own angle, which then
// becomes angle B; y the ring's angle A.  Even orbs on the outer ring of
// radius R, odd ones on the inner ring of R / 4 swinging twice as fast.
struct RingPlace {
    int16_t x, y;
};
RingPlace ring_place(uint8_t* boss, uint32_t i, int32_t outer, int32_t inner);
inline int32_t ring_radius(const uint8_t* boss) { return kRingRadius - (s16(boss + kBossShrink) >> 4); }

// Hurts every player in play and not recovering whose body box passes
// `touches` through its class (attacker: a game address or 0), inside the player's own context for players 3 and 4.
template <class Touches>
void hurt_players(uint32_t attacker, int16_t kind, int16_t x, int16_t y, Touches touches) {
    for (int n = 1; n <= opt_players; ++n) {
        uint8_t* player = P34_PlayerRecord(n);
        if (!obj_in_play(player) || zn::load16(player + kObjHitCooldown) != 0) continue;
        const uint8_t* box = player + kObjBoxB;
        if (!touches(s16(box + kBoxLeft), s16(box + kBoxTop), s16(box + kBoxRight), s16(box + kBoxBottom))) continue;
        ExtraPlayerScope scope(P34_PlayerOfObject(player));
        call_routine(class_routine(player, kClassTakeDamage), player, attacker, kind, int16_t{1}, x, y);
    }
}

// The orbs and the globs are drawn with the art of this sprite definition.
inline uint16_t art_tile() { return sprite_def_tile(zn::load16(g_BigBioSprDef)); }

}  // namespace bigbio
