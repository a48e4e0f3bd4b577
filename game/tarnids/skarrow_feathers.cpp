// Two pieces of the Space A1 boss that stand apart from its states: the
// swoop motion, which moves a point along a heading that turns while the
// point accelerates, and the eight feathers, thrown in a fan with their
// own accelerations, drawn as single 8 x 8 sprites turned to their flight
// and hurting the players they touch.  The feathers live in the boss's
// area on the stage entry's stack and are moved by the boss's timer: held,
// they stand still, unseen and harmless.
#include "extensions/players34.h"
#include "extensions/widescreen.h"
#include "game/enemies/direct_sprite.h"
#include "game/engine/frame_routines.h"
#include "game/engine/object_data.h"
#include "game/engine/sprite_data.h"
#include "game/kit/boxes.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/sprite_defs.h"
#include "game/tarnids/space_a1_data.h"
#include "game/tarnids/space_a1_routines.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace space;

namespace {

// An angle in degrees x 256 brought into 0 ... $167FF.
int32_t within_turn(int32_t angle) {
    while (angle < 0) angle += kFullTurn;
    while (angle >= kFullTurn) angle -= kFullTurn;
    return angle;
}

// The step along a unit component u (x 256) at the speed's units: its
// whole units up to 16 (any other count, negative ones included, moves 16),
// then half and a quarter more for its bits 7 and 6.  16-bit products.
int16_t swoop_step(int16_t u, int16_t speed) {
    const int16_t k = static_cast<int16_t>(speed >> 8);
    const int16_t units = (k >= 0 && k <= kSwoopMaxUnits) ? k : kSwoopMaxUnits;
    auto step = static_cast<int16_t>(u * units);
    if (speed & kSwoopHalf) step = static_cast<int16_t>(step + (u >> 1));
    if (speed & kSwoopQuarter) step = static_cast<int16_t>(step + (u >> 2));
    return step;
}

// The octant frame of a flight (0 right and a little up, counting round
// anticlockwise).
uint16_t octant(int16_t vx, int16_t vy) {
    if (vx > 0) {
        if (vy < 0) return vx <= -vy ? 1 : 0;
        return vy < vx ? 7 : 6;
    }
    if (vy < 0) return vy > vx ? 3 : 2;
    return vx >= -vy ? 5 : 4;
}

// A player in play, not recovering from a hit, whose body box holds the
// point.
bool touches(const uint8_t* player, int32_t px, int32_t py) {
    if (!obj_in_play(player) || u16(player + kObjHitCooldown) != 0) return false;
    return box_holds(player, kObjBoxB, px, py);
}

uint8_t* feather(uint8_t* area, uint32_t n) { return area + kFeathers + kFeatherBytes * n; }

}  // namespace

void SkarrowBoss_ChainMove_body(uint8_t* speed, uint8_t* accel, uint8_t* limit, uint8_t* heading, uint8_t* turn,
                                uint8_t* turn_accel, uint8_t* x, uint8_t* y, uint8_t* step_x, uint8_t* step_y,
                                uint8_t* prev_x, uint8_t* prev_y, int16_t n) {
    do {
        put16(prev_x, u16(step_x));
        put16(prev_y, u16(step_y));
        int16_t s = static_cast<int16_t>(m68k::add16(u16(speed), u16(accel)));
        if (s > s16(limit)) s = s16(limit);
        else if (s < -s16(limit)) s = static_cast<int16_t>(-s16(limit));
        put16(speed, static_cast<uint16_t>(s));
        put32(turn, static_cast<uint32_t>(within_turn(s32(turn) + s32(turn_accel))));
        put32(heading, static_cast<uint32_t>(within_turn(s32(heading) + s32(turn))));
        const auto degrees = static_cast<int16_t>(s32(heading) >> 8);
        const auto c = static_cast<int16_t>(Math_CosDeg(degrees) >> 8);
        const auto sn = static_cast<int16_t>(-(Math_SinDeg(degrees) >> 8));
        const int16_t dx = swoop_step(c, s), dy = swoop_step(sn, s);
        put16(step_x, static_cast<uint16_t>(dx));
        put16(step_y, static_cast<uint16_t>(dy));
        put32(x, static_cast<uint32_t>(s32(x) + dx));
        put32(y, static_cast<uint32_t>(s32(y) + dy));
        n = static_cast<int16_t>(n - 1);
    } while (n > 0);
}

// The fan: every feather from 20 px left of and 50 px above the boss, its
// x speeds and accelerations mirrored while the boss faces left.
void SkarrowBoss_ThrowFeathers_body(uint8_t* boss) {
    uint8_t* area = zn::load_ptr(boss + kBossArea);
    if (!area) return;
    const int16_t way = facing_left(boss) ? -1 : 1;
    for (uint32_t n = 0; n < kFeatherCount; ++n) {
        uint8_t* f = feather(area, n);
        const FeatherLaunch& l = kFeatherLaunch[n];
        put32(f + kFeatherX, static_cast<uint32_t>(s32(boss + kObjX) - kFeatherLaunchDX));
        put32(f + kFeatherY, static_cast<uint32_t>(s32(boss + kObjY) - kFeatherLaunchDY));
        put16(f + kFeatherSpeedX, static_cast<uint16_t>(way * l.speed_x));
        put16(f + kFeatherSpeedY, static_cast<uint16_t>(l.speed_y));
        put16(f + kFeatherAccelX, static_cast<uint16_t>(way * l.accel_x));
        put16(f + kFeatherAccelY, static_cast<uint16_t>(l.accel_y));
    }
}

// Each frame of the timer: every feather flies on, is drawn while inside
// the widened view, and hits each player in play holding its point
// (players 3 and 4 in their own contexts) through the boss's hit slot.
void SkarrowBoss_FeatherTimer_body(uint8_t* boss) {
    const uint16_t def = u16(kSkarrowFeatherDef);
    const uint16_t base = sprite_def_tile(def) | kFeatherAttr;
    uint8_t* area = zn::load_ptr(boss + kBossArea);
    if (!area) return;
    for (uint32_t n = 0; n < kFeatherCount; ++n) {
        uint8_t* f = feather(area, n);
        put16(f + kFeatherSpeedX, m68k::add16(u16(f + kFeatherSpeedX), u16(f + kFeatherAccelX)));
        put16(f + kFeatherSpeedY, m68k::add16(u16(f + kFeatherSpeedY), u16(f + kFeatherAccelY)));
        put32(f + kFeatherX, static_cast<uint32_t>(s32(f + kFeatherX) + s16(f + kFeatherSpeedX)));
        put32(f + kFeatherY, static_cast<uint32_t>(s32(f + kFeatherY) + s16(f + kFeatherSpeedY)));
        const uint16_t frame = octant(s16(f + kFeatherSpeedX), s16(f + kFeatherSpeedY));

        const int32_t px = s32(f + kFeatherX) >> 8, py = s32(f + kFeatherY) >> 8;
        const int32_t sx = px - s16(g_CameraX), sy = py - s16(g_CameraY);
        if (-kFeatherCell - ws_left_extent() < sx && sx < ws_right_extent() + kViewWidth && sy >= kFeatherTop &&
            sy <= kFeatherBottom)
            direct_sprite(static_cast<uint16_t>(sy + 128), 0, static_cast<uint16_t>(base + frame),
                          static_cast<uint16_t>(sx + 128));

        for (int p = 1; p <= opt_players; ++p) {
            uint8_t* player = P34_PlayerRecord(p);
            if (!touches(player, px, py)) continue;
            ExtraPlayerScope scope(P34_PlayerOfObject(player));
            call_routine(class_routine(boss, kClassHit), boss, player, static_cast<int8_t>(u8(boss + kObjAttackB)),
                         static_cast<int8_t>(u8(boss + kObjAttackA)), static_cast<int16_t>(px),
                         static_cast<int16_t>(py));
        }
    }
}
