// The BigBio boss's sixteen orbs: a table of positions that its routines
// move and its draw routine draws.  A formation places them around the
// boss; the ring spins them about it on two rings, shrinking from 48 to
// 20 px, and hurts the players inside its square.
#include "game/enemies/bigbio_calls.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_routines.h"

using namespace bigbio;
using namespace kit;

namespace bigbio {

RingPlace ring_place(uint8_t* boss, uint32_t i, int32_t outer, int32_t inner) {
    const int16_t theta = static_cast<int16_t>(s16(boss + kBossAngleA) + kRingOrbAngle * static_cast<int32_t>(i));
    const int64_t rad = (i & 1) ? inner : outer;
    const int32_t s = static_cast<int32_t>((Math_SinDeg(theta) * rad) >> 16);
    const int32_t c = static_cast<int32_t>((Math_CosDeg(theta) * rad) >> 16);
    uint8_t* o = orb(i);
    const int16_t own = s16(o + kOrbAngle);
    const int16_t phi = static_cast<int16_t>((i & 1) ? 2 * own : own);
    const int16_t x = static_cast<int16_t>(pixel_x(boss) + ((static_cast<int64_t>(Math_SinDeg(phi)) * s) >> 16));
    zn::copy16(o + kOrbAngle, boss + kBossAngleB);
    return {x, static_cast<int16_t>(pixel_y(boss) - c)};
}

}  // namespace bigbio

// Every orb empty (-1, -1), then one orb an entry up to the end marker:
// mirrored and shifted 16 px left while the boss faces right, mirrored and
// shifted 16 px up while it is flipped.  A full formation resets the orb
// frame.
void BigBio_PlaceOrbs_body(uint8_t* boss, uint8_t* formation) {
    Sys_FillBytes(zn::load_ptr(g_BigBioOrbs), 0xFF, kOrbTableBytes);
    const int32_t x = pixel_x(boss), y = pixel_y(boss);
    const uint8_t flags = zn::load8(boss + kObjSpriteFlags);
    for (uint32_t i = 0; i < kOrbCount; ++i) {
        const int16_t dx = formation_dx(formation, i), dy = formation_dy(formation, i);
        if (dx == kFormationEnd) return;
        uint8_t* o = orb(i);
        zn::store16(o + kOrbAngle, 0);
        put16(o + kOrbX, (flags & kBigBioFacingLeft) ? x + dx : x - dx - kOrbSize);
        put16(o + kOrbY, (flags & kBigBioFlipY) ? y - dy - kOrbSize : y + dy);
    }
    zn::store8(boss + kBossOrbFrame, 0);
}

void BigBio_SetFormation_body(uint8_t* boss, uint8_t* formation) {
    zn::store32(boss + kBossFormation, zn::addr(formation));
    BigBio_PlaceOrbs(boss, formation);
}

// One frame of the ring: the players in its square are hurt, the orbs
// take their places, the ring shrinks by 10/16 px until its radius is 20
// (then true), and both angles turn by the shrink / 16.
uint8_t BigBio_OrbRingStep_body(uint8_t* boss) {
    const int32_t outer = ring_radius(boss), inner = outer >> 2;
    const int32_t cx = pixel_x(boss), cy = pixel_y(boss);
    hurt_players(zn::addr(boss), 4, -1, -1, [&](int16_t left, int16_t top, int16_t right, int16_t bottom) {
        return cx + outer >= left && right >= cx - outer && cy + outer >= top && bottom >= cy - outer;
    });
    for (uint32_t i = 0; i < kOrbCount; ++i) {
        const RingPlace place = ring_place(boss, i, outer, inner);
        put16(orb(i) + kOrbX, place.x);
        put16(orb(i) + kOrbY, place.y);
    }
    uint8_t done = 1;
    if (outer > kRingSmallest) {
        zn::store16(boss + kBossShrink, zn::load16(boss + kBossShrink) + kRingShrinkStep);
        done = 0;
    }
    const int16_t turn = static_cast<int16_t>(s16(boss + kBossShrink) >> 4);
    for (uint32_t field : {kBossAngleB, kBossAngleA}) {
        int16_t angle = static_cast<int16_t>(s16(boss + field) + turn);
        if (angle > 360) angle = static_cast<int16_t>(angle - 360);
        put16(boss + field, angle);
    }
    return done;
}
