// The hit lists and the root class's damage protocol.
//
// Four doubly linked lists of 12-byte nodes (attacks and bodies of the
// players' side and of everything else) share a pool of 50 nodes; a node
// whose object field is 0 is free.  New nodes go to the front of a list, so
// a list runs in reverse order of insertion.  A removed node keeps its own
// links, so a walk that reads the next link after removing the node it
// stands on goes on correctly.
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "runtime/m68k_ops.h"
#include "runtime/mem_helpers.h"

namespace {

uint8_t* hit_node(uint32_t n) { return g_HitNodes + kHitNodeBytes * n; }

}  // namespace

// Empties the four lists and frees every node (their links stay as they are).
void Coll_InitHitLists_body() {
    for (uint8_t* head : {g_HitListPlayerAtk, g_HitListPlayerBody, g_HitListEnemyAtk, g_HitListEnemyBody})
        zn::store32(head, 0);
    for (uint32_t n = 0; n < kHitNodeCount; ++n) zn::store32(hit_node(n) + kHitObject, 0);
}

// The first free node of the pool, its links cleared, or 0.
uint8_t* Coll_HitNodeAlloc_body() {
    for (uint32_t n = 0; n < kHitNodeCount; ++n) {
        uint8_t* node = hit_node(n);
        if (zn::load32(node + kHitObject) != 0) continue;
        zn::store32(node + kHitNext, 0);
        zn::store32(node + kHitPrev, 0);
        return node;
    }
    return nullptr;
}

// Puts the object at the front of a list; 0 when the pool is used up.
uint8_t* Coll_HitListAdd_body(uint8_t* obj, uint8_t* head) {
    uint8_t* node = Coll_HitNodeAlloc();
    if (!node) return nullptr;
    uint8_t* first = zn::load_ptr(head);
    if (first) zn::store_addr32(first + kHitPrev, node);
    zn::store_addr32(node + kHitNext, first);
    zn::store32(node + kHitPrev, 0);
    zn::store_addr32(head, node);
    zn::store_addr32(node + kHitObject, obj);
    return node;
}

// Takes a node out of its list and frees it; a node of 0 is ignored.
void Coll_HitListRemove_body(uint8_t* node, uint8_t* head) {
    if (!node) return;
    uint8_t* next = zn::load_ptr(node + kHitNext);
    uint8_t* prev = zn::load_ptr(node + kHitPrev);
    if (prev) zn::store_addr32(prev + kHitNext, next);
    if (next) zn::store_addr32(next + kHitPrev, prev);
    if (zn::load_ptr(head) == node) zn::store_addr32(head, next);
    zn::store32(node + kHitObject, 0);
}

// 1 when the point lies strictly inside box A (a point on an edge is outside).
uint8_t Obj_PointInBoxA_body(uint8_t* obj, int16_t x, int16_t y) {
    const uint8_t* box = obj + kObjBoxA;
    const auto edge = [&](uint32_t field) { return m68k::sx16(zn::load16(box + field)); };
    return edge(kBoxLeft) < x && x < edge(kBoxRight) && edge(kBoxTop) < y && y < edge(kBoxBottom);
}

// The attacker hurts the victim through the victim's class, then waits.
void Obj_HitOther_body(uint8_t* attacker, uint8_t* victim, int8_t kind, int8_t amount, int16_t a, int16_t b) {
    call_routine(class_routine(victim, kClassTakeDamage), victim, attacker, kind, amount, a, b);
    zn::store16(attacker + kObjHitCooldown, kHitCooldown);
}

// The root class takes the hurt: its health routine runs in its next
// update, it cannot be hit for a while, and the amount (a signed byte, so
// a negative one heals) comes off its health.  The kind is not used.
void Obj_TakeDamage_body(uint8_t* victim, uint8_t*, int8_t, int8_t amount) {
    if (zn::load32(victim + kObjHealthRoutine) != 0) {
        zn::copy32(victim + kObjStateRoutine, victim + kObjHealthRoutine);
        zn::store16(victim + kObjStateDelay, 0);
    }
    zn::store16(victim + kObjHitCooldown, kHitCooldown);
    zn::sub16(victim + kObjHealth, static_cast<uint32_t>(static_cast<int32_t>(amount)));
}
