// The Mirrane crawler: an enemy that lives in a box around its spawn point,
// walking along the floor or, upside down, along the ceiling of the box and
// leaping from one to the other.  Its ROM state list (chosen by its kind)
// strings the states below together: pause, keep 80 px from the nearest
// player, walk, seek the player's x, aim and shoot, leap, cool down.  Kind 1
// sleeps until a player comes near, then charges to one end of its box,
// blinks for 100 frames and blows itself up, hurting the players around it.
#include <cstdlib>

#include "extensions/players34.h"
#include "game/enemies/debris_routines.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/collision_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/segment_search.h"
#include "game/mirrane/mirrane_objects_calls.h"
#include "game/mirrane/mirrane_objects_data.h"
#include "game/mirrane/mirrane_objects_routines.h"
#include "runner/options/options.h"
#include "runtime/zarn2_globals.h"

using namespace kit;
using namespace mirrane_objects;

namespace {

int16_t left_end(const uint8_t* c) { return s16(c + kMcLeft); }
int16_t right_end(const uint8_t* c) { return s16(c + kMcRight); }
int16_t floor_y(const uint8_t* c) { return s16(c + kMcFloor); }
int16_t ceiling_y(const uint8_t* c) { return s16(c + kMcCeiling); }

// For the states that stay and set their animation every frame.
void keep_animating(uint8_t* c, uint32_t script) { Obj_SetAnimIfNew(c, zn::host(script)); }


void set_upside_down(uint8_t* c, bool on) {
    zn::store8(c + kObjSpriteFlags, on ? u8(c + kObjSpriteFlags) | kSpriteUpsideDown
                                       : u8(c + kObjSpriteFlags) & ~kSpriteUpsideDown);
}

// |dx| to the nearest player in whole pixels.
int32_t distance_to_nearest(uint8_t* c) {
    return std::abs(int32_t{pixels(Player_Nearest(c) + kObjX)} - pixels(c + kObjX));
}

void walk_toward_nearest(uint8_t* c) {
    face_toward(c, Player_Nearest(c));
    put16(c + kObjSpeedX, facing_left(c) ? -s16(c + kMcSpeed) : s16(c + kMcSpeed));
    animate(c, kRomCrawlerWalkAnim);
}

// At a box end the crawler turns back inward; true when it did.
bool turn_at_end(uint8_t* c) { return turn_back_at_bound(c, kMcLeft); }

// The cooldown: the state stays while it runs, then it is reloaded and the
// list goes on.
uint16_t after_cooldown(uint8_t* c) {
    if (u16(c + kMcCooldownLeft) != 0) return keep_state(c);
    put16(c + kMcCooldownLeft, u16(c + kMcCooldown));
    next_listed_state(c, kMcCursor);
    return 0;
}

bool overlaps_box_a(const uint8_t* player, int16_t left, int16_t right, int16_t top, int16_t bottom) {
    return s16(player + kObjBoxA + kBoxRight) >= left && s16(player + kObjBoxA + kBoxLeft) <= right &&
           s16(player + kObjBoxA + kBoxBottom) >= top && s16(player + kObjBoxA + kBoxTop) <= bottom;
}

// The self-destruct: an explosion at the centre of box A that hurts every
// player in play, not already hurting, whose body box lies within 60 px
// across and 40 px up or down of it; then the crawler breaks into debris.
void explode(uint8_t* c) {
    const int32_t cx8 = (int32_t{s16(c + kObjBoxA + kBoxRight)} + s16(c + kObjBoxA + kBoxLeft)) * 128;
    const int32_t cy8 = (int32_t{s16(c + kObjBoxA + kBoxBottom)} + s16(c + kObjBoxA + kBoxTop)) * 128;
    const int16_t cx = static_cast<int16_t>(cx8 >> 8), cy = static_cast<int16_t>(cy8 >> 8);
    Explosion_Spawn(cx8, cy8, 0);
    for (int n = 1; n <= opt_players; ++n) {
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        uint8_t* player = P34_PlayerRecord(n);
        if (!obj_in_play(player) || u16(player + kObjHitCooldown) != 0) continue;
        if (!(s16(player + kObjBoxB + kBoxRight) >= cx - kBlastReachX &&
              s16(player + kObjBoxB + kBoxLeft) <= cx + kBlastReachX &&
              s16(player + kObjBoxB + kBoxBottom) >= cy - kBlastReachY &&
              s16(player + kObjBoxB + kBoxTop) <= cy + kBlastReachY))
            continue;
        const uint8_t kind = cx8 < s32(player + kObjX) ? kBlastFromLeft : kBlastFromRight;
        call_routine(class_routine(player, kClassTakeDamage), player, c, uint32_t{kind},
                     int32_t{s8(c + kObjAttackB)}, int32_t{cx}, int32_t{cy});
        zn::store16(c + kObjHitCooldown, kBlastHitTimer);
    }
    Debris_Burst1(c);
}

}  // namespace

uint32_t MirraneCrawler_Size_body() { return kCrawlerBytes; }
void MirraneCrawler_Nop_body(uint8_t*) {}
void MirraneCrawler_Nop2_body(uint8_t*) {}
void MirraneCrawler_Nop3_body() {}
// Also what the stage warp parks as the pause handler: Start does nothing.
void MirraneCrawler_Nop4_body() {}

void MirraneCrawler_Init_body(uint8_t* c, int32_t x, int32_t y, uint8_t* record) {
    call_routine(parent_routine(kRomCrawlerClass, kClassCreate), c, x, y, record);
    zn::store16(c + kObjSpeedY, 0);
    zn::store16(c + kObjAccelY, 0);
    zn::store_fn32(c + kObjStateRoutine, MirraneCrawler_StateStart);
    zn::store_fn32(c + kObjNormalRoutine, MirraneCrawler_StateStart);
    zn::or16(c + kObjKind, kCrawlerKind);
    zn::store32(c + kObjFrameTable, kRomCrawlerFrames);
    zn::store8(c + kObjSpriteFlags, u8(c + kObjSpriteFlags) | kCrawlerPalette);
    copy_player_priority(c + kObjSpriteFlags);
    zn::store32(c + kMcRecord, kRomCrawlerRecord);
    put16(c + kObjHealth, u8(zn::host(kRomCrawlerRecord) + kRecordHealth));
    zn::store32(c + kMcSpare, 0);
    zn::store16(c + kMcFlags, 0);

    // The box: a negative offset leaves that end soft (the crawler falls
    // past it instead of being put back).
    const int16_t rx = placement_word(record, kPlaceX), ry = placement_word(record, kPlaceY);
    const int16_t lo = placement_word(record, kPlaceWord6), ro = placement_word(record, kPlaceWord8);
    zn::store8(c + kMcLeftHard, lo >= 0 ? 1 : 0);
    put16(c + kMcLeft, rx - (lo == 0 ? kMcDefaultReach : std::abs(lo)));
    zn::store8(c + kMcRightHard, ro >= 0 ? 1 : 0);
    put16(c + kMcRight, rx + (ro == 0 ? kMcDefaultReach : std::abs(ro)));
    const int16_t speed = placement_word(record, kPlaceWord10);
    put16(c + kMcSpeed, speed == 0 ? 256 : std::abs(speed) << 8);
    put16(c + kMcCooldown, placement_word_or(record, kPlaceWord12, kMcDefaultCooldown));
    put16(c + kMcCooldownLeft, u16(c + kMcCooldown));

    const int16_t kind = placement_word(record, kPlaceWord14);
    uint32_t list = kRomCrawlerList0;
    switch (std::abs(kind)) {
    case 1:
        zn::store_fn32(c + kObjStateRoutine, MirraneCrawler_StateDormant);
        zn::store_fn32(c + kObjNormalRoutine, MirraneCrawler_StateDormant);
        list = kRomCrawlerList1;
        if (kind > 0) zn::or16(c + kMcFlags, 1);
        break;
    case 2: list = kRomCrawlerList2; break;
    case 3: list = kRomCrawlerList3; break;
    default: break;
    }
    Obj_StartScript(c + kMcCursor, zn::host(list));

    // Floor and ceiling: the segments below and above a point 32 px over
    // the spawn point; a kind-0 crawler keeps to its spawn height.
    int16_t floor = ry, ceiling = static_cast<int16_t>(ry - 1);
    if (kind != 0) {
        const int16_t y0 = static_cast<int16_t>(ry - kMcSearchAbove);
        const uint8_t* below = Seg_FindBelow(rx, y0, kAnyLayer);
        floor = below ? std::min(s16(below + kSegY1), s16(below + kSegY2)) : ry;
        const uint8_t* above = Seg_FindAbove(rx, y0, kAnyLayer);
        ceiling = above ? std::max(s16(above + kSegY1), s16(above + kSegY2)) : static_cast<int16_t>(floor - kMcOpenCeiling);
    }
    put16(c + kMcFloor, floor);
    put16(c + kMcCeiling, ceiling);
    put16(c + kMcDistance, kMcKeep);
    show_pose(c, 255);
}

void MirraneCrawler_Tick_body(uint8_t* c) {
    call_routine(parent_routine(kRomCrawlerClass, kClassUpdate), c);
    if (u16(c + kObjStateWord) & kStateNoCooldown) return;
    if (u16(c + kMcCooldownLeft) != 0) put16(c + kMcCooldownLeft, u16(c + kMcCooldownLeft) - 1);
}

// The parent's motion, then held inside the box and between ceiling and
// floor.
void MirraneCrawler_Step_body(uint8_t* c, int16_t n) {
    call_routine(parent_routine(kRomCrawlerClass, kClassMotion), c, int32_t{n});
    const int16_t x = pixels(c + kObjX), y = pixels(c + kObjY);
    if (x < left_end(c) || x > right_end(c)) {
        put32(c + kObjX, int32_t{x < left_end(c) ? left_end(c) : right_end(c)} * 256);
        stop_motion_x(c);
    }
    if (y < ceiling_y(c) || y > floor_y(c)) {
        put32(c + kObjY, int32_t{y < ceiling_y(c) ? ceiling_y(c) : floor_y(c)} * 256);
        zn::store16(c + kObjSpeedY, 0);
        zn::store16(c + kObjAccelY, 0);
    }
}

// A gauss bullet from (dx, dy) off the crawler, mirrored by its facing and
// by its flip.
void MirraneCrawler_Fire_body(uint8_t* c, int16_t dx, int16_t dy, int16_t owned) {
    const bool left = facing_left(c);
    if (left) dx = static_cast<int16_t>(-dx);
    if (u8(c + kObjSpriteFlags) & kSpriteUpsideDown) dy = static_cast<int16_t>(-dy);
    uint16_t flags = 0;
    if (u8(c + kObjSpriteFlags) & kSpriteDrawKey) flags |= kShotPriority;
    if (left) flags |= kShotLeft;
    if (owned) flags |= kShotOwned;
    Gauss_Fire(s32(c + kObjX) + dx * 256, s32(c + kObjY) + dy * 256, owned ? c : nullptr, dx, dy, flags);
}

uint16_t MirraneCrawler_StateStart_body(uint8_t* c) { return next_state(c, MirraneCrawler_StateSettle); }

uint16_t MirraneCrawler_StateSettle_body(uint8_t* c) {
    show_pose(c, 0);
    const int16_t x = pixels(c + kObjX), y = pixels(c + kObjY);
    const bool inside = left_end(c) <= x && x <= right_end(c);
    if ((y == floor_y(c) || y == ceiling_y(c)) && inside) {
        set_upside_down(c, y == ceiling_y(c));
        next_listed_state(c, kMcCursor);
        return 0;
    }
    auto fall = [&] {
        zn::store16(c + kObjAccelY, kMcGravity);
        return keep_state(c);
    };
    // Past a hard end it is put back; past a soft one it falls.
    if (x < left_end(c) || x > right_end(c)) {
        const bool at_left = x < left_end(c);
        if (u8(c + (at_left ? kMcLeftHard : kMcRightHard))) {
            put32(c + kObjX, int32_t{at_left ? left_end(c) : right_end(c)} * 256);
            stop_motion_x(c);
        } else {
            zn::store16(c + kObjAccelY, kMcGravity);
        }
    }
    if (ceiling_y(c) <= y && y <= floor_y(c)) return fall();
    const bool on_ceiling = y < ceiling_y(c);
    put32(c + kObjY, int32_t{on_ceiling ? ceiling_y(c) : floor_y(c)} * 256);
    if (on_ceiling) set_upside_down(c, true);
    first_listed_state(c, kMcCursor);
    return 0;
}

uint16_t MirraneCrawler_StatePause_body(uint8_t* c) {
    zn::store32(c + kObjScript, 0);
    show_pose(c, 0);
    stop_motion(c);
    next_listed_state(c, kMcCursor, kMcPause);
    return 0;
}

uint16_t MirraneCrawler_StateKeepDistance_body(uint8_t* c) {
    const int32_t dx = distance_to_nearest(c), keep = s16(c + kMcDistance);
    if (dx < keep - kMcKeepBand || dx > keep + kMcKeepBand) {
        walk_toward_nearest(c);
        return next_state(c, MirraneCrawler_StatePatrol);
    }
    return next_state(c, MirraneCrawler_StateIdle);
}

uint16_t MirraneCrawler_StateIdle_body(uint8_t* c) {
    keep_animating(c, kRomCrawlerIdleAnim);
    return after_cooldown(c);
}

uint16_t MirraneCrawler_StateWalk_body(uint8_t* c) {
    put16(c + kObjSpeedX, facing_left(c) ? -s16(c + kMcSpeed) : s16(c + kMcSpeed));
    animate(c, kRomCrawlerWalkAnim);
    return next_state(c, MirraneCrawler_StatePatrol);
}

// At a box end it only turns; the distance band is checked again on the
// next frame.
uint16_t MirraneCrawler_StatePatrol_body(uint8_t* c) {
    if (turn_at_end(c)) return keep_state(c);
    const int32_t dx = distance_to_nearest(c), keep = s16(c + kMcDistance);
    if (dx >= keep - kMcKeepBand && dx <= keep + kMcKeepBand) {
        next_listed_state(c, kMcCursor);
        return 0;
    }
    return keep_state(c);
}

uint16_t MirraneCrawler_StateSeek_body(uint8_t* c) {
    walk_toward_nearest(c);
    return next_state(c, MirraneCrawler_StateSeekWalk);
}

uint16_t MirraneCrawler_StateSeekWalk_body(uint8_t* c) {
    if (turn_at_end(c)) return keep_state(c);
    if (distance_to_nearest(c) < kMcArrived) {
        next_listed_state(c, kMcCursor);
        return 0;
    }
    return keep_state(c);
}

uint16_t MirraneCrawler_StateAim_body(uint8_t* c) {
    return aim_at_nearest(c, kRomCrawlerAimAnim, MirraneCrawler_StateShoot);
}

// A shot 18 px ahead and 28 px up, mirrored by the facing and the flip.
uint16_t MirraneCrawler_StateShoot_body(uint8_t* c) {
    return shoot_through_class(c, kMcShotX, kMcShotY, kRomCrawlerShotAnim, MirraneCrawler_StateNext);
}

uint16_t MirraneCrawler_StateNext_body(uint8_t* c) {
    next_listed_state(c, kMcCursor);
    return 0;
}

// From the floor it leaps up, from the ceiling down, at 4 px a frame.
uint16_t MirraneCrawler_StateLeap_body(uint8_t* c) {
    stop_motion_x(c);
    const bool on_floor = pixels(c + kObjY) == floor_y(c);
    set_upside_down(c, !on_floor);
    put16(c + kObjSpeedY, on_floor ? -kMcLeapSpeed : kMcLeapSpeed);
    animate(c, kRomCrawlerLeapAnim);
    return next_state(c, MirraneCrawler_StateMirror, kUntilScriptEnds);
}

// Turned over around the centre of its box A, so the sprite's feet point
// at the surface it flies to.
uint16_t MirraneCrawler_StateMirror_body(uint8_t* c) {
    const int32_t centre = (int32_t{s16(c + kObjBoxA + kBoxBottom)} + s16(c + kObjBoxA + kBoxTop)) * 128;
    put32(c + kObjY, 2 * centre - s32(c + kObjY));
    zn::store8(c + kObjSpriteFlags, u8(c + kObjSpriteFlags) ^ kSpriteUpsideDown);
    animate(c, kRomCrawlerTurnAnim);
    return next_state(c, MirraneCrawler_StateLand, kUntilScriptEnds);
}

uint16_t MirraneCrawler_StateLand_body(uint8_t* c) {
    const int16_t y = pixels(c + kObjY);
    if (y != floor_y(c) && y != ceiling_y(c)) return keep_state(c);
    animate(c, kRomCrawlerLandAnim);
    return next_state(c, MirraneCrawler_StateLanded, kUntilScriptEnds);
}

uint16_t MirraneCrawler_StateLanded_body(uint8_t* c) {
    show_pose(c, 0);
    next_listed_state(c, kMcCursor);
    return 0;
}

uint16_t MirraneCrawler_StateCooldown_body(uint8_t* c) {
    show_pose(c, 0);
    return after_cooldown(c);
}

// Kind 1 sleeps until a player in play comes within 212 px across and
// 80 px up or down.
uint16_t MirraneCrawler_StateDormant_body(uint8_t* c) {
    keep_animating(c, kRomCrawlerIdleAnim);
    const int16_t x = pixels(c + kObjX), y = pixels(c + kObjY);
    bool woken = false;
    for (int n = 1; n <= opt_players && !woken; ++n) {
        ExtraPlayerScope scope(static_cast<uint32_t>(n));
        const uint8_t* player = P34_PlayerRecord(n);
        woken = obj_in_play(player) &&
                overlaps_box_a(player, static_cast<int16_t>(x - kMcWakeX), static_cast<int16_t>(x + kMcWakeX),
                               static_cast<int16_t>(y - kMcWakeY), static_cast<int16_t>(y + kMcWakeY));
    }
    if (!woken) return keep_state(c);
    put16(c + kMcCooldownLeft, u16(c + kMcCooldown));
    first_listed_state(c, kMcCursor);
    return 0;
}

// Kind 1 runs to the left end (kind -1 to the right end), arms itself and
// blinks there.
uint16_t MirraneCrawler_StateCharge_body(uint8_t* c) {
    const bool to_left = u16(c + kMcFlags) & 1;
    const int16_t target = to_left ? left_end(c) : right_end(c);
    set_facing_left(c, to_left);
    if (pixels(c + kObjX) == target) {
        zn::store32(c + kObjScript, 0);
        show_pose(c, 0);
        zn::or16(c + kObjKind, kCrawlerArmed);
        return next_state(c, MirraneCrawler_StateArm);
    }
    keep_animating(c, kRomCrawlerWalkAnim);
    put16(c + kObjSpeedX, to_left ? -s16(c + kMcSpeed) : s16(c + kMcSpeed));
    return after_cooldown(c);
}

uint16_t MirraneCrawler_StateArm_body(uint8_t* c) {
    zn::store16(c + kObjCountdown, kMcBlinkFrames);
    return next_state(c, MirraneCrawler_StateBlink);
}

uint16_t MirraneCrawler_StateBlink_body(uint8_t* c) {
    zn::store8(c + kObjSpriteFlags, u8(c + kObjSpriteFlags) ^ kFlashBit);
    if (u16(c + kObjCountdown) != 0) return next_state(c, MirraneCrawler_StateBlink, kMcBlinkEvery);
    return next_state(c, MirraneCrawler_StateExplode);
}

uint16_t MirraneCrawler_StateExplode_body(uint8_t* c) {
    explode(c);
    return 0;
}
