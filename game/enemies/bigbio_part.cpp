// The BigBio part: a smaller bio creature placed in levels.  A crawler hangs
// upside down from a ceiling, creeps along it and drops when a player passes
// below, turns upright and becomes a walker; a walker paces its platform and
// fires volleys of BioShot at the nearest player, up, level or down as the
// player stands.  Its frames are chosen by the bio frame selector.
#include <algorithm>

#include "extensions/players34.h"
#include "game/enemies/bigbio_part_data.h"
#include "game/enemies/bigbio_part_routines.h"
#include "game/enemies/bio_data.h"
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/level_objects_routines.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

using namespace kit;

namespace {

// The position in whole pixels, the long shifted as a long.


// Attached to a segment the search found; where it finds none the object
// stays where it stands (attaching to nothing would take segment 0).
void attach(uint8_t* obj, uint8_t* segment) {
    if (segment) Seg_Attach(obj, segment);
}

// The nearest player and how it stands: dx across in pixels, dc between the
// centres of the two boxes A in pixels.
struct Nearest {
    uint8_t* player;
    int32_t dx, dc;
};
int32_t box_a_sum(const uint8_t* obj) { return s16(obj + kObjBoxA + kBoxTop) + s16(obj + kObjBoxA + kBoxBottom); }
Nearest nearest(uint8_t* obj) {
    uint8_t* p = Player_Nearest(obj);
    return {p, (s32(p + kObjX) - s32(obj + kObjX)) >> 8, (box_a_sum(p) - box_a_sum(obj)) / 2};
}
bool close(const Nearest& n) {
    return n.dx > -kPartCloseX && n.dx < kPartCloseX && n.dc > -kPartCloseY && n.dc < kPartCloseY;
}

// Turned toward the player (equal x faces right).
void face(uint8_t* obj, const uint8_t* player) {
    if (s32(player + kObjX) < s32(obj + kObjX))
        zn::or8(obj + kObjSpriteFlags, kBioFacingLeft);
    else
        zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kBioFacingLeft));
}

// A close player: stand, face it, play the close-range animation, then pause.
void stop_for_close_player(uint8_t* obj, const uint8_t* player) {
    zn::store16(obj + kObjAccelX, 0);
    zn::store16(obj + kObjSpeedX, 0);
    face(obj, player);
    set_anim(obj, kRomPartCloseScript);
    next_state(obj, BigBioPart_StatePause, kUntilScriptEnds);
}

// After a shot: with none left the reload starts and the part thinks again
// after 25 frames; else the same aim again after 12.
template <typename Aim>
void end_of_volley(uint8_t* obj, Aim aim) {
    if (s16(obj + kPartShotsLeft) < 1) {
        zn::store16(obj + kObjCountdown, zn::load16(obj + kPartPause));
        next_state(obj, BigBioPart_StateThink, kPartVolleyEnd);
    } else {
        next_state(obj, aim, kPartShotGap);
    }
}

}  // namespace

uint32_t BigBioPart_Size_body() { return kBigBioPartBytes; }

void BigBioPart_Empty0_body() {}
void BigBioPart_CallEmpty0_body() { BigBioPart_Empty0(); }
void BigBioPart_Empty1_body(uint8_t*) {}
void BigBioPart_Empty2_body(uint8_t*) {}

void BigBioPart_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomBigBioPart, kClassCreate), obj, x, y, placement);
    zn::store32(obj + kPartHitRecord, kRomPartHitRecord);
    zn::store16(obj + kObjHealth, zn::load8(zn::host(kRomPartHitRecord) + kPartHitHealth));
    stop_motion(obj);
    zn::store16(obj + kObjStartY, zn::load16(placement + kPlaceY));
    zn::store16(obj + kObjStartX, zn::load16(placement + kPlaceX));
    zn::store32(obj + kObjX, static_cast<uint32_t>(s16(obj + kObjStartX) * 256));
    zn::store32(obj + kObjY, static_cast<uint32_t>(s16(obj + kObjStartY) * 256));
    put16(obj + kObjHealth, kPartHealth);
    zn::store_fn32(obj + kObjStateRoutine, BigBioPart_StateStart);
    zn::store_fn32(obj + kObjNormalRoutine, BigBioPart_StateStart);
    zn::store_fn32(obj + kObjHealthRoutine, BigBioPart_StateDamaged);
    zn::or16(obj + kObjKind, kKindNoMapCollision);   // the engine moves it through no terrain
    zn::store32(obj + kObjFrameTable, kRomBioFrames0);
    zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~2u) | 1);
    add_player_priority(obj + kObjSpriteFlags);
    zn::store8(obj + kPartCrawler, zn::load8(placement + kPartPlaceKind + 1));
    const uint16_t pause = zn::load16(placement + kPartPlacePause);
    zn::store16(obj + kPartPause, pause ? pause : kPartDefaultPause);
    const uint16_t volley = zn::load16(placement + kPartPlaceVolley);
    zn::store16(obj + kPartVolley, volley ? volley : kPartDefaultVolley);
    const uint16_t speed = zn::load16(placement + kPartPlaceSpeed);
    if (speed < 3) zn::store16(obj + kPartWalkSpeed, kPartWalkSpeeds[speed]);
    zn::store8(obj + kPartHurtable, 0);
}

// Taken out of play by the engine: a crawler is also freed for good, and
// its placement may spawn it afresh.
void BigBioPart_OnDeactivate_body(uint8_t* obj) {
    call_routine(parent_routine(kRomBigBioPart, kClassDeactivate), obj);
    if (zn::load8(obj + kPartCrawler) != 1) return;
    zn::store16(obj + kObjStateWord, 0);
    Timer_Remove(zn::load_ptr(obj + kObjTimer));
    zn::store32(obj + kObjTimer, 0);
    const uint32_t index = zn::load8(obj + kObjSpawnRecord);
    if (index == kNoIndex) return;
    uint8_t* record = zn::load_ptr(g_SpawnRecs) + kSpawnRecordBytes * index;
    zn::and8(record + kSpawnFlags, static_cast<uint8_t>(~kSpawnHasObject));
    zn::store8(record + kSpawnObject, kNoIndex);
}

// No hurt while a crawler hangs; the grip's kinds go to the parent alone;
// any other hit costs health, may turn the part, and flinches it.
void BigBioPart_Hurt_body(uint8_t* obj, uint8_t* attacker, int8_t kind, int8_t damage, int16_t x, int16_t y) {
    if (zn::load8(obj + kPartHurtable) == 0) return;
    if (kind >= 13 && kind <= 15) {
        call_routine(parent_routine(kRomBigBioPart, kClassTakeDamage), obj, attacker, kind, damage, x, y);
        return;
    }
    sound(kPartHurtSound);
    put16(obj + kObjHealth, s16(obj + kObjHealth) - damage);
    if (kind == 9) zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kBioFacingLeft));
    if (kind == 10) zn::or8(obj + kObjSpriteFlags, kBioFacingLeft);
    zn::store16(obj + kObjHitCooldown, kPartFlinch);
    zn::copy32(obj + kObjStateRoutine, obj + kObjHealthRoutine);
    zn::store16(obj + kObjStateDelay, 0);
}

void BigBioPart_StateDamaged_body(uint8_t* obj) {
    stop_motion(obj);
    const int16_t health = s16(obj + kObjHealth);
    if (health < 1) {
        zn::store16(obj + kObjHitCooldown, kPartDeadCooldown);
        call_routine(class_routine(obj, kClassDestroy), obj);
        next_state(obj, BigBioPart_StateDamaged, kUntilScriptEnds);
        return;
    }
    set_anim(obj, health > 2 ? kRomPartFlinchScript : kRomPartHeavyFlinchScript);
    zn::store16(obj + kObjHitCooldown, kPartFlinch);
    next_state(obj, BigBioPart_StateThink, kPartFlinch);
}

// A crawler takes hold of the ceiling upside down and creeps along it; a
// walker takes its platform and thinks.
void BigBioPart_StateStart_body(uint8_t* obj) {
    if (zn::load8(obj + kPartCrawler) == 1) {
        attach(obj, Seg_FindNearestOfType(static_cast<int16_t>(pixel_x_long(obj)), static_cast<int16_t>(pixel_y_long(obj)), kPartCeilingType));
        zn::store16(obj + kObjMaxSpeedX, kPartCrawlMaxSpeed);
        put16(obj + kObjAccelX, kPartCrawlAccel);
        zn::store8(obj + kObjSpriteFlags, (zn::load8(obj + kObjSpriteFlags) & ~kBioFacingLeft) | kBioUpsideDown);
        set_anim(obj, kRomPartCrawlScript);
        zn::store8(obj + kPartHurtable, 0);
        run_state(obj, BigBioPart_StateCrawl);
        return;
    }
    zn::store8(obj + kPartHurtable, 1);
    attach(obj, Seg_FindNearestOfType(static_cast<int16_t>(pixel_x_long(obj)), static_cast<int16_t>(pixel_y_long(obj)), kSegAnyType));
    run_state(obj, BigBioPart_StateThink);
}

// Drops when a player passes below within reach and a floor lies below;
// otherwise turns round at the ceiling's end.
void BigBioPart_StateCrawl_body(uint8_t* obj) {
    const uint8_t* p = Player_Nearest(obj);
    const int32_t dx = (s32(p + kObjX) - s32(obj + kObjX)) >> 8;
    const int32_t dy = (s32(p + kObjY) - s32(obj + kObjY)) >> 8;
    if (dx >= -kPartDropReachX && dx <= kPartDropReachX && dy >= 1 && dy <= kPartDropReachY) {
        // With no floor in the search's range it does not drop: it would
        // fall to an undefined height and land on segment 0.
        if (uint8_t* floor = Seg_FindBelow(static_cast<int16_t>(pixel_x_long(obj)),
                                           static_cast<int16_t>(pixel_y_long(obj) + kPartFloorSearchFrom), kPartFloorSearchRange)) {
            zn::store16(obj + kObjAccelX, 0);
            zn::store16(obj + kObjSpeedX, 0);
            put16(obj + kPartFloorY, std::min(s16(floor + kSegY1), s16(floor + kSegY2)));
            zn::store_addr32(obj + kPartFloor, floor);
            Obj_Detach(obj);
            put16(obj + kObjAccelY, kPartFallAccel);
            set_anim(obj, kRomPartDropScript);
            zn::or16(obj + kObjKind, kKindFalling);
            next_state(obj, BigBioPart_StateTurnUpright, kUntilScriptEnds);
            return;
        }
    }
    if (Seg_AtEndAhead(obj, kPartCrawlLookAhead)) {
        zn::store8(obj + kObjSpriteFlags, zn::load8(obj + kObjSpriteFlags) ^ kBioFacingLeft);
        zn::store16(obj + kObjSpeedX, 0);
        put16(obj + kObjAccelX, facing_left(obj) ? -kPartCrawlAccel : kPartCrawlAccel);
    }
    next_state(obj, BigBioPart_StateCrawl);
}

// Right side up, the box keeping its centre.
void BigBioPart_StateTurnUpright_body(uint8_t* obj) {
    const int32_t before = box_a_sum(obj);
    zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kBioUpsideDown));
    set_anim(obj, kRomPartUprightScript);
    Obj_UpdateBoxA(obj);
    zn::store32(obj + kObjY, static_cast<uint32_t>(s32(obj + kObjY) + (before - box_a_sum(obj)) * 128));
    next_state(obj, BigBioPart_StateFall);
}

// Falls until it reaches the floor's height, then lands on it as a walker.
void BigBioPart_StateFall_body(uint8_t* obj) {
    if (pixel_y_long(obj) < s16(obj + kPartFloorY)) {
        next_state(obj, BigBioPart_StateFall);
        return;
    }
    stop_motion(obj);
    zn::store32(obj + kObjScript, 0);
    show_frame(obj, kPartFrameStand);
    Seg_Attach(obj, zn::load_ptr(obj + kPartFloor));
    zn::store8(obj + kPartHurtable, 1);
    zn::and16(obj + kObjKind, static_cast<uint16_t>(~kKindFalling));
    zn::copy16(obj + kObjMaxSpeedX, obj + kPartWalkSpeed);
    next_state(obj, BigBioPart_StateThink, kPartLandDelay);
}

// A close player stops the part; a far one is fired at when the reload is
// over (up, level or down by the height of its centre), else the part walks
// one animation on unless its platform ends ahead, where it stands.
void BigBioPart_StateThink_body(uint8_t* obj) {
    const Nearest n = nearest(obj);
    if (close(n)) {
        stop_for_close_player(obj, n.player);
        return;
    }
    if (zn::load16(obj + kObjCountdown) == 0) {
        zn::copy16(obj + kPartShotsLeft, obj + kPartVolley);
        zn::store16(obj + kObjAccelX, 0);
        zn::store16(obj + kObjSpeedX, 0);
        face(obj, n.player);
        const int32_t v = n.dc * 256;
        if (v < kPartAimUpBelow)
            run_state(obj, BigBioPart_StateAimUp);
        else if (v > kPartAimDownAbove)
            run_state(obj, BigBioPart_StateAimDown);
        else
            run_state(obj, BigBioPart_StateAimLevel);
        return;
    }
    if (Seg_AtEndAhead(obj, kPartWalkLookAhead)) {
        next_state(obj, BigBioPart_StateThink);
        return;
    }
    Obj_SetAnimIfNew(obj, zn::host(kRomPartWalkScript));
    const int16_t speed = s16(obj + kPartWalkSpeed);
    put16(obj + kObjSpeedX, facing_left(obj) ? -speed : speed);
    next_state(obj, BigBioPart_StateWalk);
}

// Walks while its animation runs; the platform's end stops it and cuts the
// reload short, a close player stops it for the close-range pause.
void BigBioPart_StateWalk_body(uint8_t* obj) {
    if (Seg_AtEndAhead(obj, kPartWalkLookAhead)) {
        zn::store32(obj + kObjScript, 0);
        zn::store16(obj + kObjAccelX, 0);
        zn::store16(obj + kObjSpeedX, 0);
        zn::store16(obj + kObjCountdown, 0);
        next_state(obj, BigBioPart_StateThink);
        return;
    }
    const Nearest n = nearest(obj);
    if (close(n)) {
        stop_for_close_player(obj, n.player);
        return;
    }
    if (zn::load32(obj + kObjScript))
        next_state(obj, BigBioPart_StateWalk);
    else
        next_state(obj, BigBioPart_StateThink);
}

// The pause after the close-range animation; -1 thinks again at once.
void BigBioPart_StatePause_body(uint8_t* obj) {
    const uint16_t pause = zn::load16(obj + kPartPause);
    if (pause == kPartNoPause) {
        run_state(obj, BigBioPart_StateThink);
        return;
    }
    next_state(obj, BigBioPart_StateThink, pause);
}

// Each aim plays its animation to the end, then fires.
void BigBioPart_StateAimLevel_body(uint8_t* obj) {
    set_anim(obj, kRomPartAimLevelScript);
    next_state(obj, BigBioPart_StateFireLevel, kUntilScriptEnds);
}
void BigBioPart_StateAimUp_body(uint8_t* obj) {
    set_anim(obj, kRomPartAimUpScript);
    next_state(obj, BigBioPart_StateFireUp, kUntilScriptEnds);
}
void BigBioPart_StateAimDown_body(uint8_t* obj) {
    set_anim(obj, kRomPartAimDownScript);
    next_state(obj, BigBioPart_StateFireDown, kUntilScriptEnds);
}

void BigBioPart_StateFireLevel_body(uint8_t* obj) {
    BigBioPart_FireShot(obj, kPartShotLevel);
    show_frame(obj, kPartFrameFireLevel);
    end_of_volley(obj, BigBioPart_StateAimLevel);
}
void BigBioPart_StateFireUp_body(uint8_t* obj) {
    BigBioPart_FireShot(obj, kPartShotUp);
    show_frame(obj, kPartFrameFireUp);
    end_of_volley(obj, BigBioPart_StateAimUp);
}
void BigBioPart_StateFireDown_body(uint8_t* obj) {
    BigBioPart_FireShot(obj, kPartShotDown);
    show_frame(obj, kPartFrameFireDown);
    end_of_volley(obj, BigBioPart_StateAimDown);
}

// One BioShot from the mouth of the pose; only a shot that exists counts
// against the volley.
void BigBioPart_FireShot_body(uint8_t* obj, uint8_t kind) {
    struct Muzzle {
        int32_t dx, dy;
        int16_t vx, vy;
    };
    const Muzzle m = kind == kPartShotUp      ? Muzzle{52, -78, 600, -180}
                     : kind == kPartShotLevel ? Muzzle{58, -51, 960, 0}
                                              : Muzzle{48, -43, 600, 180};
    const bool left = facing_left(obj);
    const int32_t dx = left ? -m.dx : m.dx;
    const int16_t vx = static_cast<int16_t>(left ? -m.vx : m.vx);
    uint8_t* shot = spawn_object(kRomBioShot, s32(obj + kObjX) + dx * 256, s32(obj + kObjY) + m.dy * 256);
    if (!shot) return;
    BioShot_SetMotion(shot, vx, m.vy, zn::load8(obj + kObjSpriteFlags) & kBioFront);
    put16(obj + kPartShotsLeft, s16(obj + kPartShotsLeft) - 1);
}
