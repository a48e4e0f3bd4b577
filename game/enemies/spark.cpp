// The spark: a small hazard on a wire or on a player's trail.  In mode 1 it
// rides the nearest wire-like segment (types 33 to 36) and jumps home at
// its end; in any other mode it dashes after a player, pausing between
// dashes, while it wobbles round its course.  It draws itself as one
// 16 x 16 sprite of the shared spark art and explodes when hit or when it
// strikes.
#include <cstdlib>

#include "game/enemies/direct_sprite.h"
#include "game/enemies/effects_routines.h"
#include "game/enemies/hazards_calls.h"
#include "game/enemies/hazards_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_routines.h"
#include "game/kit/boxes.h"
#include "runner/options/options.h"
#include "runtime/m68k_ops.h"

using namespace hz;
using namespace kit;

namespace {

bool rides(const uint8_t* obj) { return zn::load8(obj + kSparkMode) == kSparkRideMode; }

// The wobble entry at the spark's index.
const uint8_t* wobble_entry(const uint8_t* obj) {
    return zn::host(kRomSparkWobble) + kWobbleEntryBytes * zn::load16(obj + kSparkWobble);
}

// The random term of a dash: r when odd, -r when even.
int32_t jitter(uint16_t r) { return (r & 1) ? r : -static_cast<int32_t>(r); }


void explode_at(uint8_t* obj, int32_t x, int32_t y) {
    Explosion_Spawn(x, y, 1);
    call_slot(obj, kClassExpire);
}

}  // namespace

uint32_t Spark_Size_body() { return kSparkBytes; }
void Spark_Empty_body() { Spark_Nothing(); }
void Spark_Nothing_body() {}

void Spark_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomSpark, kClassCreate), obj, x, y, placement);
    zn::store16(obj + kObjAccelY, 0);
    zn::store_fn32(obj + kObjNormalRoutine, Spark_Start);
    zn::copy32(obj + kObjStateRoutine, obj + kObjNormalRoutine);
    zn::store_fn32(obj + kObjHealthRoutine, Spark_Explode);
    Obj_SetSpriteDef(obj, static_cast<uint8_t>(zn::load16(g_SparkSprDef)));
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~2u) | kSparkPalette);
    // Its place is the placement's point; the wobble's centre the create's.
    const int16_t home_x = placement_word(placement, 2), home_y = placement_word(placement, 4);
    put16(obj + kObjStartX, home_x);
    put16(obj + kObjStartY, home_y);
    put32(obj + kObjX, home_x * 256);
    put32(obj + kObjY, home_y * 256);
    put32(obj + kSparkCentreX, x);
    put32(obj + kSparkCentreY, y);
    zn::store8(obj + kObjAttackB, kSparkAttack);
    zn::or16(obj + kObjKind, kKindNoMapCollision);
    zn::or16(obj + kObjKind, kKindDrawKey);
    zn::store8(obj + kObjLayer, kSparkLayer);
    zn::store16(obj + kObjMaxSpeedX, kSparkMaxSpeed);
    zn::store16(obj + kObjMaxSpeedY, kSparkMaxSpeed);
    zn::store32(obj + kSparkTarget, 0);
    zn::store8(obj + kSparkMode, static_cast<uint8_t>(placement_word(placement, kSparkPlaceMode)));
    const uint8_t flags = zn::load8(obj + kObjSpriteFlags) & ~kSpriteDrawKey;
    zn::store8(obj + kObjSpriteFlags, flags | (placement_word(placement, kSparkPlaceFront) ? kSpriteDrawKey : 0));
    zn::store16(obj + kSparkRideSpeed, placement_word_or(placement, kSparkPlaceSpeed, kSparkDefaultRide));
    zn::store16(obj + kSparkWobble, 0);
}

// The engine's object update in the spark's own order: outside the
// deactivation window it only leaves play (and expires with no health
// left); inside, it moves while it has health, animates by its motion and
// runs its state by the state delay.
void Spark_Update_body(uint8_t* obj) {
    const int16_t sx = static_cast<int16_t>(pixels(obj + kObjX) - s16(g_CameraX));
    const int16_t sy = static_cast<int16_t>(pixels(obj + kObjY) - s16(g_CameraY));
    if (sy < s16(g_DeactWinTop) || sy > s16(g_DeactWinBottom) || sx > s16(g_DeactWinRight) ||
        sx < s16(g_DeactWinLeft)) {
        call_slot(obj, kClassDeactivate);
        if (s16(obj + kObjHealth) <= 0) call_slot(obj, kClassExpire);
        return;
    }
    const int step = frame_steps();
    const uint32_t x0 = zn::load32(obj + kObjX), y0 = zn::load32(obj + kObjY);
    if (s16(obj + kObjHealth) > 0) call_routine(class_routine(obj, kClassMotion), obj, static_cast<int16_t>(step));
    const uint32_t dx = zn::load32(obj + kObjX) - x0, dy = zn::load32(obj + kObjY) - y0;
    if (Obj_StepAnimSpeed(obj, static_cast<int16_t>(step), static_cast<int16_t>(dx), static_cast<int16_t>(dy)))
        zn::or16(obj + kObjStateWord, kStateRedoBoxes);
    const int16_t delay = s16(obj + kObjStateDelay);
    if (delay <= 0) {
        call_routine(zn::load32(obj + kObjStateRoutine), obj);
        if (!(zn::load16(obj + kObjStateWord) & kStateInPlay)) return;
    } else if (delay < kAnimWait) {
        count_down(obj + kObjStateDelay, step);
    }
    if (zn::load16(obj + kObjStateWord) & kStateRedoBoxes) {
        Obj_UpdateBoxes(obj);
        zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateRedoBoxes));
    }
}

// One 2 x 2-cell sprite, its corner 8 px above and 4 px left of the spark,
// with no view test, for the spark's own frame format; the parent draws
// any other.
void Spark_Draw_body(uint8_t* obj) {
    if (zn::load8(zn::load_ptr(obj + kObjFrameTable)) != kSparkFrameFormat) {
        call_routine(parent_routine(kRomSpark, kClassDraw), obj);
        return;
    }
    const uint8_t flags = zn::load8(obj + kObjSpriteFlags);
    uint16_t tile = static_cast<uint16_t>(zn::load16(obj + kObjTile) + 4 * zn::load8(obj + kObjFrame));
    tile = static_cast<uint16_t>(tile | (flags & 3u) << 13);
    if (flags & kSpriteDrawKey) tile |= kSparkAttrFront;
    direct_sprite(static_cast<uint16_t>(pixels(obj + kObjY) - s16(g_CameraY) + kSparkSpriteY), kSparkSpriteSize, tile,
                  static_cast<uint16_t>(pixels(obj + kObjX) - s16(g_CameraX) + kSparkSpriteX));
}

// Mode 1 steps along its segment.  Every other mode wobbles: the centre
// moves by the speeds once an update, the spark sits at the centre plus
// the table's offset, and the offset advances on odd frames; the end entry
// sends the index back to the first in the same update.  (A mode other than
// 0 and 1 chases in Spark_Start, so it wobbles here as mode 0 does; the
// cartridge would step such a spark along a segment it never attached to.)
void Spark_Move_body(uint8_t* obj, int16_t step) {
    if (rides(obj)) {
        Seg_StepRider(obj, step);
        return;
    }
    if (s16(wobble_entry(obj)) >= kWobbleEnd) zn::store16(obj + kSparkWobble, 0);
    zn::add32(obj + kSparkCentreX, obj + kObjSpeedX);
    zn::add32(obj + kSparkCentreY, obj + kObjSpeedY);
    const uint8_t* entry = wobble_entry(obj);
    put32(obj + kObjX, s32(obj + kSparkCentreX) + 256 * s16(entry));
    put32(obj + kObjY, s32(obj + kSparkCentreY) + 256 * s16(entry + 2));
    if (zn::load32(g_FrameCounter) & 1) zn::inc16(obj + kSparkWobble);
}

// The hurt routine's six arguments: the other object is hurt by the spark,
// which explodes at its box A's centre, in front, and expires.
void Spark_Strike_body(uint8_t* spark, uint8_t* other, uint8_t a, uint8_t b, int16_t c, int16_t d) {
    call_routine(class_routine(other, kClassTakeDamage), other, spark, static_cast<int8_t>(a), static_cast<int8_t>(b),
                 c, d);
    explode_at(spark, box_a_centre_x(spark), box_a_centre_y(spark));
}

uint16_t Spark_Start_body(uint8_t* obj) {
    Obj_SetAnim(obj, zn::host(kRomSparkAnim));
    if (rides(obj)) {
        Seg_AttachNearestX(obj, kSparkSearch, -1);
        zn::copy16(obj + kObjSpeedX, obj + kSparkRideSpeed);
        zn::copy16(obj + kObjSpeedY, obj + kSparkRideSpeed);
        return next_state(obj, Spark_Ride);
    }
    // The chase keeps the player chosen here: the nearest with three or
    // four players, player 1 otherwise.
    uint8_t* target = (opt_players == 3 || opt_players == 4) ? Player_Nearest(obj) : g_Player1.host();
    zn::store_addr32(obj + kSparkTarget, target);
    return next_state(obj, Spark_Pause);
}

uint16_t Spark_Pause_body(uint8_t* obj) {
    stop_motion(obj);
    return next_state(obj, Spark_Dash, kSparkPause);
}

// A quarter of the way to 40 px above the target (give or take under
// 4/256 px), halved until slower than 297/256 px an update, for 40 frames.
uint16_t Spark_Dash_body(uint8_t* obj) {
    const uint8_t* target = zn::load_ptr(obj + kSparkTarget);
    const int32_t tx = s32(target + kObjX), ty = s32(target + kObjY);
    const int32_t jx = jitter(Rand_Next());
    const int32_t jy = jitter(Rand_Next());
    int16_t vx = static_cast<int16_t>((tx + (jx >> 10) - s32(obj + kObjX)) >> 2);
    int16_t vy = static_cast<int16_t>((ty + (jy >> 10) - s32(obj + kObjY) - kSparkAbove) >> 2);
    while (std::abs(vx) + std::abs(vy) >= kSparkDashLimit) {
        vx = static_cast<int16_t>(vx >> 1);
        vy = static_cast<int16_t>(vy >> 1);
    }
    put16(obj + kObjSpeedX, vx);
    put16(obj + kObjSpeedY, vy);
    return next_state(obj, Spark_Pause, kSparkDash);
}

// At the segment's end it is put back home and attaches again.
uint16_t Spark_Ride_body(uint8_t* obj) {
    if (Seg_AtEndAhead(obj, kSparkEndAhead)) {
        put32(obj + kObjX, s16(obj + kObjStartX) * 256);
        put32(obj + kObjY, s16(obj + kObjStartY) * 256);
        return next_state(obj, Spark_Start);
    }
    return keep_state(obj);
}

uint16_t Spark_Explode_body(uint8_t* obj) {
    explode_at(obj, s32(obj + kObjX), s32(obj + kObjY));
    return frame_changed(obj);
}
