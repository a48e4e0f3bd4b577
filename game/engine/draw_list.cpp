// The draw list: the order in which a level's objects draw each frame.
//
// Thirty 20-byte nodes form a doubly linked list sorted by a 16-bit key:
// the order class (1 and 2 for the players' own objects, 3 for any other,
// 0 without a class), the layer above it and a bit for the nodes added
// without the front flag, so lower keys draw first and end up in front of
// the sprites drawn later.  A new node goes before the nodes of its key;
// a node given a new key moves no further than past the nodes of other
// keys.  Free nodes are found from a cursor that cycles through the pool.
#include "extensions/players34.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/scopes.h"
#include "platform/present.h"
#include "runtime/mem_helpers.h"

using namespace kit;

namespace {

uint8_t* draw_node(uint32_t n) { return g_DrawNodes + kDrawNodeBytes * n; }
uint8_t* next_of(const uint8_t* node) { return zn::load_ptr(node + kDrawNext); }
uint8_t* prev_of(const uint8_t* node) { return zn::load_ptr(node + kDrawPrev); }
uint32_t key_of(const uint8_t* node) { return zn::load16(node + kDrawKey); }

uint16_t make_key(uint32_t order_class, uint8_t layer, uint16_t front) {
    return static_cast<uint16_t>(order_class | uint32_t{layer} << 2 | (front ? 0 : kDrawKeyBehind));
}

// Links the node in between prev and next (either may be none: the head
// or the tail moves).
void link_between(uint8_t* node, uint8_t* prev, uint8_t* next) {
    zn::store_addr32(node + kDrawPrev, prev);
    zn::store_addr32(node + kDrawNext, next);
    zn::store_addr32(prev ? prev + kDrawNext : g_DrawListHead, node);
    zn::store_addr32(next ? next + kDrawPrev : g_DrawListTail, node);
}

// Joins the node's neighbours; the node's own links stay as they are.
void unlink(const uint8_t* node) {
    uint8_t* prev = prev_of(node);
    uint8_t* next = next_of(node);
    zn::store_addr32(prev ? prev + kDrawNext : g_DrawListHead, next);
    zn::store_addr32(next ? next + kDrawPrev : g_DrawListTail, prev);
}

// The node of an index in use; none for an index above 29 (as an unsigned
// word, so the -1 of a full list too) or a free node.
uint8_t* node_in_use(uint16_t index) {
    if (index >= kDrawNodeCount) return nullptr;
    uint8_t* node = draw_node(index);
    return (zn::load16(node + kDrawFlags) & kDrawInUse) ? node : nullptr;
}

}  // namespace

// Every node free (key $05FF), the list empty, the search from node 0.
void Draw_InitList_body() {
    for (uint32_t n = 0; n < kDrawNodeCount; ++n) {
        uint8_t* node = draw_node(n);
        for (uint32_t field : {kDrawNext, kDrawPrev, kDrawRoutine, kDrawObject}) zn::store32(node + field, 0);
        zn::store16(node + kDrawKey, kDrawFreeKey);
        zn::store16(node + kDrawFlags, 0);
    }
    zn::store32(g_DrawListHead, 0);
    zn::store32(g_DrawListTail, 0);
    zn::store_addr32(g_DrawNodeCursor, draw_node(0));
    zn::store8(g_DrawListZero, 0);
}

// The next free node from the cursor on (after node 29 comes node 0); the
// cursor moves past it.  0 when all 30 are in use.
uint8_t* Draw_AllocNode_body() {
    uint8_t* start = zn::load_ptr(g_DrawNodeCursor);
    uint8_t* node = start;
    const auto after = [](uint8_t* n) { return n == draw_node(kDrawNodeCount - 1) ? draw_node(0) : n + kDrawNodeBytes; };
    do {
        if (zn::load16(node + kDrawFlags) == 0) {
            zn::store_addr32(g_DrawNodeCursor, after(node));
            return node;
        }
        node = after(node);
    } while (node != start);
    return nullptr;
}

// A node for the routine (and its object) in key order, before the nodes
// of an equal key; its index, or -1 when all nodes are in use.
int16_t Draw_AddNode_body(zn::RoutineCell* routine, uint8_t* obj, uint16_t front, uint8_t layer, uint16_t no_class,
                          uint8_t extra) {
    uint8_t* node = Draw_AllocNode();
    if (!node) return -1;
    zn::store32(node + kDrawRoutine, zn::load32(routine->bytes));
    uint32_t flags = kDrawInUse | (front ? kDrawFront : 0) | (no_class ? kDrawNoClass : 0) | (extra ? kDrawExtra : 0);
    uint32_t order_class = no_class ? 0 : 3;
    zn::store_addr32(node + kDrawObject, obj);
    if (obj == g_Player1 || obj == g_Player2) {
        flags |= kDrawPlayer;
        order_class = obj == g_Player1 ? 1 : 2;
    }
    zn::store16(node + kDrawFlags, flags);
    const uint16_t key = make_key(order_class, layer, front);
    zn::store16(node + kDrawKey, key);
    uint8_t* at = zn::load_ptr(g_DrawListHead);
    while (at && key_of(at) < key) at = next_of(at);
    link_between(node, at ? prev_of(at) : zn::load_ptr(g_DrawListTail), at);
    return static_cast<int16_t>((node - g_DrawNodes) / kDrawNodeBytes);
}

// Frees a node in use and takes it out of the list.
void Draw_RemoveNode_body(uint16_t index) {
    uint8_t* node = node_in_use(index);
    if (!node) return;
    zn::store16(node + kDrawFlags, 0);
    unlink(node);
}

// A node's new key from new values; the node moves toward its place but
// not past nodes of an equal key.  The same key changes nothing at all.
void Draw_SetLayer_body(uint16_t index, uint16_t front, uint8_t layer, uint16_t no_class) {
    uint8_t* node = node_in_use(index);
    if (!node) return;
    const uint32_t flags = zn::load16(node + kDrawFlags);
    const uint32_t old_key = key_of(node);
    const uint32_t order_class = (flags & kDrawPlayer) ? old_key & kDrawKeyClass : no_class ? 0 : 3;
    const uint16_t key = make_key(order_class, layer, front);
    if (key == old_key) return;
    if (key < old_key) {
        uint8_t* at = prev_of(node);
        while (at && key_of(at) > key) at = prev_of(at);
        if (at != prev_of(node)) {
            unlink(node);
            link_between(node, at, at ? next_of(at) : zn::load_ptr(g_DrawListHead));
        }
    } else {
        uint8_t* at = next_of(node);
        while (at && key_of(at) < key) at = next_of(at);
        if (at != next_of(node)) {
            unlink(node);
            link_between(node, at ? prev_of(at) : zn::load_ptr(g_DrawListTail), at);
        }
    }
    zn::store16(node + kDrawKey, key);
    const uint32_t kept = flags & ~uint32_t{kDrawFront | kDrawNoClass};
    zn::store16(node + kDrawFlags, kept | (front ? kDrawFront : 0) | (no_class ? kDrawNoClass : 0));
}

// Runs the routines in list order, each with its object, inside the
// players-3/4 context of the object's owner.  Each node's successor is
// taken before its routine runs: a routine that removes its own node or the
// next one leaves the walk on the node it had reached (a removed node keeps
// its links and routine), so the next node's routine still runs this frame.
void Draw_RunList_body() {
    for (uint8_t* node = zn::load_ptr(g_DrawListHead); node;) {
        uint8_t* next = next_of(node);
        const uint32_t routine = zn::load32(node + kDrawRoutine);
        if (routine) {
            uint8_t* obj = zn::load_ptr(node + kDrawObject);
            present_mark_object(obj);
            PlayerContextScope scope(P34_PlayerOfObject(obj));
            call_routine(routine, obj);
        }
        node = next;
    }
}
