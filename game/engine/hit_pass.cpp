// The per-frame hit pass and the hit tests.
//
// Once per level frame every attack of the players' side is tested against
// the enemies' bodies and every other attack against the players' bodies.
// An attacker hits with the hit data of its current animation frame, either
// a list of points or one box, relative to its position and mirrored with
// its sprite; a target is hit where that data meets its body box (box B).
// Near targets only are tested, and none whose hurt timer runs.  A hit
// calls the attacker's class hit routine with the point of impact, inside
// the players-3/4 context of the attacker's (or else the target's) owner.
#include <algorithm>

#include "extensions/players34.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/sprite_frames.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

int32_t box(const uint8_t* obj, uint32_t which, uint32_t field) { return s16(obj + which + field); }

// The FrameRecord of the attacker's current frame, null without a frame.
const uint8_t* attacker_frame(const uint8_t* attacker, uint8_t*& table) {
    const uint32_t frame = zn::load8(attacker + kObjFrame);
    if (frame == kNoIndex) return nullptr;
    table = spr::table_of(attacker + kObjSprite);
    return spr::frame_record(table, frame);
}

// Box A of the target comes within the hit reach of the attacker's box A.
bool near(const uint8_t* a, const uint8_t* t) {
    const auto reach = [](int32_t edge, int32_t by) { return m68k::sx16(static_cast<uint32_t>(edge + by)); };
    return reach(box(a, kObjBoxA, kBoxLeft), -kHitReach) < box(t, kObjBoxA, kBoxRight) &&
           box(t, kObjBoxA, kBoxLeft) < reach(box(a, kObjBoxA, kBoxRight), kHitReach) &&
           reach(box(a, kObjBoxA, kBoxTop), -kHitReach) < box(t, kObjBoxA, kBoxBottom) &&
           box(t, kObjBoxA, kBoxTop) < reach(box(a, kObjBoxA, kBoxBottom), kHitReach);
}

int16_t w16(int32_t v) { return static_cast<int16_t>(v); }

// Runs the attacker's class hit routine inside the owner's players-3/4
// context.
void call_hit(uint8_t* a, uint8_t* t, int16_t hx, int16_t hy) {
    uint16_t p = P34_PlayerOfObject(a);
    if (p == 0) p = P34_PlayerOfObject(t);
    PlayerContextScope scope(p);
    call_routine(class_routine(a, kClassHit), a, t, zn::load8(a + kObjAttackA), zn::load8(a + kObjAttackB), hx, hy);
}

}  // namespace

// The frame's attacks: the players' side against the enemies' bodies, the
// rest against the players' bodies; none while the level is ending.  Every
// link and head is read afresh, after the hit routines that may change them.
void Coll_RunHitPass_body() {
    if (zn::load16(g_SceneExitTimer) != 0) return;
    const auto pass = [](uint8_t* attacks, uint8_t* bodies) {
        if (!zn::load_ptr(bodies)) return;
        for (uint8_t* node = zn::load_ptr(attacks); node; node = zn::load_ptr(node + kHitNext))
            Coll_TestAttacker(zn::load_ptr(node + kHitObject), zn::load_ptr(bodies));
    };
    pass(g_HitListPlayerAtk, g_HitListEnemyBody);
    pass(g_HitListEnemyAtk, g_HitListPlayerBody);
}

// One attacker against a body list, from its first node.  An attacker whose
// state bit 4 is set (by a hit routine, for instance) tests no further.
void Coll_TestAttacker_body(uint8_t* a, uint8_t* node) {
    uint8_t* table = nullptr;
    const uint8_t* record = attacker_frame(a, table);
    if (!record) return;
    const int32_t offset = s16(record + kFrameHitData);
    if (offset == 0) return;
    uint8_t* data = table + offset;
    const int16_t ax = w16(static_cast<int32_t>(zn::load32(a + kObjX)) >> 8);
    const int16_t ay = w16(static_cast<int32_t>(zn::load32(a + kObjY)) >> 8);
    for (; node; node = zn::load_ptr(node + kHitNext)) {
        uint8_t* t = zn::load_ptr(node + kHitObject);
        if (!near(a, t) || zn::load16(t + kObjHitCooldown) != 0) continue;
        int16_t hx = 0, hy = 0;
        if (!answered(Coll_FrameHitTest(t, a, data, ax, ay, &hx, &hy))) continue;
        if (zn::load16(a + kObjStateWord) & kStateStopUpdate) return;
        call_hit(a, t, hx, hy);
        if (zn::load16(a + kObjStateWord) & kStateStopUpdate) return;
    }
}

// Does the attacker's hit data at (ax, ay) reach the target's box B?  The
// target's box is turned into the attacker's frame orientation; the first
// point inside it, or the centre of the overlap with the hit box, is the
// point of impact in pixels.
uint8_t Coll_FrameHitTest_body(uint8_t* t, uint8_t* a, uint8_t* data, int16_t ax, int16_t ay, int16_t* hx,
                               int16_t* hy) {
    if (zn::load8(t + kObjFrame) == kNoIndex) return 0;
    *hx = -1;
    *hy = -1;
    const uint8_t flags = zn::load8(a + kObjSpriteFlags);
    const bool fx = flags & kFlagFlipX, fy = flags & kFlagFlipY;
    const auto rel = [](int32_t v) { return m68k::sx16(static_cast<uint32_t>(v)); };
    const int32_t xl = fx ? rel(ax - box(t, kObjBoxB, kBoxRight)) : rel(box(t, kObjBoxB, kBoxLeft) - ax);
    const int32_t xh = fx ? rel(ax - box(t, kObjBoxB, kBoxLeft)) : rel(box(t, kObjBoxB, kBoxRight) - ax);
    const int32_t yl = fy ? rel(ay - box(t, kObjBoxB, kBoxBottom)) : rel(box(t, kObjBoxB, kBoxTop) - ay);
    const int32_t yh = fy ? rel(ay - box(t, kObjBoxB, kBoxTop)) : rel(box(t, kObjBoxB, kBoxBottom) - ay);
    const auto impact = [&](int32_t dx, int32_t dy) {
        *hx = w16(fx ? ax - dx : ax + dx);
        *hy = w16(fy ? ay - dy : ay + dy);
        return uint8_t{1};
    };

    uint8_t* table = nullptr;
    const uint8_t* record = attacker_frame(a, table);
    if (record && (zn::load16(record + kFrameHitForm) & 1)) {
        const int32_t x1 = s8(data), y1 = s8(data + 1), x2 = s8(data + 2), y2 = s8(data + 3);
        const int32_t lx = std::min(x1, x2), hx_ = std::max(x1, x2), ly = std::min(y1, y2), hy_ = std::max(y1, y2);
        if (xh < lx || hx_ < xl || yh < ly || hy_ < yl) return 0;
        const auto centre = [](int32_t lo, int32_t hi) { return m68k::sx16(static_cast<uint32_t>(lo + hi)) >> 1; };
        return impact(centre(std::max(xl, lx), std::min(hx_, xh)), centre(std::max(yl, ly), std::min(hy_, yh)));
    }
    for (const uint8_t* p = data;;) {
        const int32_t dx = s8(p), dy = s8(p + 1);
        if (dx == 0 && dy == 0) return 0;
        if (dx == kHitBlockMark && dy == kHitBlockMark) {
            // A block of points that count only when the attacker's key byte matches.
            const uint32_t v = zn::load8(p + 2), w = zn::load8(p + 3);
            const bool enter = w == zn::load8(a + kObjClassLong + (v >> 6));
            p += enter ? 4 : 4 + 2 * (v & 0x3F);
            continue;
        }
        if (xl <= dx && dx <= xh && yl <= dy && dy <= yh) return impact(dx, dy);
        p += 2;
    }
}

// Which objects of a hit list hold the point in their box B (edges
// included), counting only those that can be hit unless told to ignore the
// hurt timer?  Each is given to the routine with (object, x, y, value); the
// first that answers true ends the walk.  1 when any object held the point.
uint8_t Coll_PointInList_body(int16_t x, int16_t y, uint8_t* node, zn::RoutineCell* routine, uint8_t ignore_hurt,
                              uint32_t value) {
    const uint32_t address = zn::load32(routine->bytes);
    uint8_t found = 0;
    for (; node; node = zn::load_ptr(node + kHitNext)) {
        uint8_t* o = zn::load_ptr(node + kHitObject);
        if (box(o, kObjBoxB, kBoxLeft) > x || x > box(o, kObjBoxB, kBoxRight)) continue;
        if (box(o, kObjBoxB, kBoxTop) > y || y > box(o, kObjBoxB, kBoxBottom)) continue;
        if (!ignore_hurt && zn::load16(o + kObjHitCooldown) != 0) continue;
        if (answered(call_routine(address, o, x, y, value))) return 1;
        found = 1;
    }
    return found;
}
