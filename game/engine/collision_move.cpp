// The collision move: after an object moved, its box A (top, left, bottom,
// right) is pushed out of the segments it overlaps, one contact a pass.
//
// The move gathers the segments near the box into a contact list in its
// frame (the grid cell under the box's centre, then the run-time and
// appended segments scanned directly).  Each pass tests every contact
// still in the list, chooses one (the smallest push, except that of two
// upward pushes the larger wins, and a special contact only when no
// regular one is left) and resolves it through g_SegResolveHook; a floor or
// block top under the box makes the object land and ride it.  After 30
// passes a non-player stays where it is; a player goes back to the last
// place where a move left it clear, with its speeds stopped, and gets five
// more passes before g_SegBlockedHook is told.
#include "game/engine/collision_routines.h"
#include "game/engine/frame_routines.h"
#include "game/engine/levels_routines.h"
#include "game/engine/object_routines.h"
#include "game/engine/segments.h"
#include "game/kit/calls.h"
#include "game/kit/scopes.h"
#include "runtime/cpu_context.h"

using namespace kit;

namespace {

using m68k::sx16;
using m68k::sx8;

// Box A in whole pixels, with its centre.
struct Box {
    int32_t top, left, bottom, right;
    int32_t cx() const { return sx16(static_cast<uint32_t>(left + right)) >> 1; }
    int32_t cy() const { return sx16(static_cast<uint32_t>(top + bottom)) >> 1; }
};
Box box_a(const uint8_t* obj) {
    const uint8_t* b = obj + kObjBoxA;
    return {seg::word(b, kBoxTop), seg::word(b, kBoxLeft), seg::word(b, kBoxBottom), seg::word(b, kBoxRight)};
}

bool rides(const uint8_t* obj) { return !(zn::load16(obj + kObjStateWord) & kStateAirborne); }
// The segment long is taken through zn::host, so that one naming no game
// memory stops the program rather than comparing unequal.
bool is_ridden(const uint8_t* obj, const uint8_t* seg) {
    const uint32_t ridden = zn::load32(obj + kObjSegment);
    return ridden != 0 && seg::same_place(zn::addr(zn::host(ridden)), zn::addr(seg));
}

int32_t push_x(const uint8_t* rec) { return sx8(zn::load8(rec + kContactPushX)); }
int32_t push_y(const uint8_t* rec) { return sx8(zn::load8(rec + kContactPushY)); }
uint16_t flags(const uint8_t* rec) { return zn::load16(rec + kContactFlags); }
void set_flags(uint8_t* rec, uint16_t bits) { zn::or16(rec + kContactFlags, bits); }
void clear_flags(uint8_t* rec, uint16_t bits) { zn::and16(rec + kContactFlags, static_cast<uint16_t>(~bits)); }
void mark_special(uint8_t* rec, uint8_t kind) {
    zn::store8(rec + kContactKind, kind);
    set_flags(rec, kContactSpecial);
}
uint8_t* contact_seg(const uint8_t* rec) { return seg::at(zn::load8(rec + kContactSeg)); }


// The segment's offset along its first end's axis at coordinate c: along x
// for floors and ceilings, along y for walls.
int32_t offset_at(int32_t c, int32_t first, int32_t slope) {
    if (slope == 0) return 0;
    if (slope == 256) return c - first;
    if (slope == -256) return first - c;
    return (c - first) * slope >> 8;
}

// Whether the object is the owner's ancestor: the owner's parents, up to
// one without a parent or an empty table slot, include it.
bool owns_by_descent(const uint8_t* obj, uint32_t owner) {
    const uint32_t self = zn::load8(obj + kObjIndex);
    for (const uint8_t* o = object_at(owner); o;) {
        const uint32_t parent = zn::load8(o + kObjParent);
        if (parent == kNoIndex) return false;
        if (parent == self) return true;
        o = object_at(parent);
    }
    return false;
}

// The contact list, written as the gathering goes: at most 29 contacts
// (later ones are left out), then the end record.
struct ListWriter {
    uint8_t* list;
    uint32_t count = 0;
    bool full() const { return count == kContactMax; }
    uint8_t* add(uint32_t index) {
        uint8_t* rec = list + kContactBytes * count++;
        zn::store16(rec + kContactFlags, 0);
        zn::store8(rec + kContactSeg, index);
        for (uint32_t field : {kContactPushX, kContactPushY, kContactRankX, kContactRankY, kContactKind})
            zn::store8(rec + field, 0);
        return rec;
    }
    void end() {
        uint8_t* rec = list + kContactBytes * count;
        zn::store16(rec + kContactFlags, kContactEnd);
        zn::store8(rec + kContactSeg, 0);
        zn::store8(rec + kContactPushX, 0);
    }
};

// Box A against the segment's box widened by 64 pixels (on the left
// inclusive or strict), in use and not excluded for this move.
bool near_box(const Box& b, const uint8_t* seg, bool strict_left) {
    if ((zn::load8(seg + kSegFlags) & (kSegInUse | kSegExcluded)) != kSegInUse) return false;
    const seg::Ends e = seg::ends(seg);
    const bool left_ok = strict_left ? b.left < e.x2 + kContactReach : b.left <= e.x2 + kContactReach;
    return left_ok && e.x1 - kContactReach < b.right && e.min_y() - kContactReach < b.bottom &&
           b.top <= e.max_y() + kContactReach;
}

// Steep slopes turn a speed along them; a shallow one only stops the speed
// that drove into it.
void cut_speeds(uint32_t type, int32_t s, int32_t px, int32_t py, int32_t& vx, int32_t& vy) {
    const bool steep = (s < 0 ? -s : s) >= kSteepSlope;
    if (!steep) {
        switch (type) {
        case 1: case 32: if (vx < 0 && px > 0) vx = 0; break;
        case 2: case 31: if (vx > 0 && px < 0) vx = 0; break;
        case 3: case 15: if (vy > 0 && py < 0) vy = 0; break;
        case 4: if (vy < 0 && py >= 1) vy = 0; break;
        }
        return;
    }
    const auto same_sign = [](int32_t a, int32_t b) { return (a < 0 && b < 0) || (a > 0 && b > 0); };
    if (vx == 0) {
        vx = s > 0 ? vy : -vy;
    } else if (vy == 0) {
        vy = s > 0 ? vx : -vx;
    } else if (type == 1 || type == 32) {
        if (same_sign(s, vy)) vy = 0;
        if (vx < 0) vx = 0;
    } else if (type == 4) {
        if (same_sign(s, vx)) vx = 0;
        if (vy < 0) vy = 0;
    } else if (type == 2 || type == 31) {
        if ((s > 0 && vy < 0) || (s < 0 && vy > 0)) vy = 0;
        if (vx > 0) vx = 0;
    }
}

// The choice of one pass.
struct Choice {
    uint8_t* rec = nullptr;
    int32_t best = 2000;
};

void call_blocked(uint8_t* obj, uint8_t* list, uint8_t* rec) {
    call_routine(zn::load32(g_SegBlockedHook), obj, list, rec);
}

// A player's special contact calls the kind routine of kind 4 or of the
// others; any other object's calls the third.
void call_kind(const uint8_t* obj, uint32_t kind) {
    if (!seg::is_player(obj))
        Coll_NoteC();
    else if (kind == 4)
        Coll_NoteA();
    else
        Coll_NoteB();
}

// Lands the object on the chosen contact's segment: off its parent and
// onto the segment's owner, riding with the segment's layer (a type-15
// floor keeps the object's), handed down to its family.
void land(uint8_t* obj, uint8_t* rec, uint8_t* seg) {
    Obj_Detach(obj);
    const uint32_t owner = zn::load8(seg + kSegOwner);
    if (owner != kSegNoOwner && owner != kSegOwnedNoObject) Obj_AttachTo(object_at(owner), obj);
    zn::store16(obj + kObjStateWord,
                (zn::load16(obj + kObjStateWord) & static_cast<uint16_t>(~kStateAirborne)) | kStateSpeedYCut);
    zn::store_addr32(obj + kObjSegment, seg);
    if (seg::type(seg) != kSegObjectFloor) zn::copy8(obj + kObjLayer, seg + kSegLayer);
    Obj_SpreadLayer(obj, obj);
    Seg_SetRiderPos(seg, obj);
    Seg_PlaceRider(obj);
    set_flags(rec, kContactIgnored);
    zn::or8(seg + kSegFlags, kSegExcluded);
}

}  // namespace

// The contacts near box A: the grid cell under its centre (without the
// segment it rides), then every record from g_SegLevelCount to
// g_SegHighWater (the ridden one included), where segments the object or
// its descendants own, and owned segments a player is passing through, are
// entered as ignored.
void Coll_Gather_body(uint8_t* obj, uint8_t* list) {
    const Box b = box_a(obj);
    ListWriter out{list};
    const auto cell = [](int32_t sum, int32_t shift, int32_t n) {
        const int32_t c = sum < 0 ? 0 : sum >> (shift + 1);
        return c < n ? c : n - 1;
    };
    const int32_t cx = cell(sx16(static_cast<uint32_t>(b.left + b.right)), seg::shift_x(), seg::grid_w());
    const int32_t cy = cell(sx16(static_cast<uint32_t>(b.top + b.bottom)), seg::shift_y(), seg::grid_h());
    for (const uint8_t* p = seg::cell_list(seg::cell_offset(cx, cy)); !out.full(); ++p) {
        const uint32_t index = zn::load8(p);
        if (index == kNoIndex) break;
        const uint8_t* seg = seg::at(index);
        if (near_box(b, seg, false) && !is_ridden(obj, seg)) out.add(index);
    }

    const bool player = seg::is_player(obj);
    const int32_t last = m68k::sx16(zn::load16(g_SegHighWater));
    for (int32_t i = zn::load16(g_SegLevelCount); i <= last && !out.full(); ++i) {
        uint8_t* seg = seg::at(static_cast<uint32_t>(i));
        if (!near_box(b, seg, true)) continue;
        uint8_t* rec = out.add(static_cast<uint32_t>(i));
        const uint32_t owner = zn::load8(seg + kSegOwner);
        if (owner == kSegNoOwner) continue;
        const int32_t passing = seg::byte(seg, kSegPassCount);
        const bool ignored = owner == zn::load8(obj + kObjIndex) || (player && passing > 0) ||
                             (owner != kSegOwnedNoObject && owns_by_descent(obj, owner));
        if (!ignored) continue;
        zn::store16(rec + kContactFlags, kContactIgnored);
        zn::or8(seg + kSegFlags, kSegExcluded);
        if (player && passing != 0) zn::sub8(seg + kSegPassCount, 1);
    }
    out.end();
}

// One contact: 1 none, 2 a contact with its pushes and flags, 3 a floor or
// block at or below the box.
uint16_t Coll_TestSegment_body(uint8_t* seg, uint8_t* obj, uint8_t* rec) {
    const uint32_t hooked = seg::raise(seg::hook(seg), kHookTest, seg, obj, rec) & 0xFF;
    if (hooked) return static_cast<uint16_t>(hooked);
    const Box b = box_a(obj);
    const int32_t cx = b.cx(), cy = b.cy();
    const seg::Ends e = seg::ends(seg);
    const int32_t slope = seg::word(seg, kSegSlope);
    zn::store8(rec + kContactPushX, 0);
    zn::store8(rec + kContactPushY, 0);
    const uint32_t type = seg::type(seg);
    const bool player = seg::is_player(obj);
    switch (type) {
    case kSegWallRight:
    case kSegKindWallRight: {
        if (!(b.top < e.max_y() && e.min_y() < b.bottom)) return 1;
        const int32_t d = e.x1 - b.left + offset_at(cy, e.y1, slope);
        if (d < 1 || d > kContactReach) return 1;
        zn::store8(rec + kContactPushX, static_cast<uint32_t>(d));
        if (type == kSegKindWallRight) mark_special(rec, 4);
        return 2;
    }
    case kSegWallLeft:
    case kSegExitWall:
    case kSegKindWallLeft: {
        if (e.max_y() <= b.top || b.bottom <= e.min_y()) return 1;
        const int32_t d = e.x1 - b.right + offset_at(cy, e.y1, slope);
        if (d < -kContactReach || d > -1) return 1;
        zn::store8(rec + kContactPushX, static_cast<uint32_t>(d));
        if (type == kSegKindWallLeft) {
            mark_special(rec, 4);
        } else if (type == kSegExitWall) {
            Level_SetExitTimer(1);
            zn::store8(seg + kSegFlags, 0);
            return 1;
        }
        return 2;
    }
    case kSegFloor:
    case kSegPlayerFloor:
    case kSegObjectFloor: {
        const uint8_t* ridden = zn::load_ptr(obj + kObjSegment);
        if (ridden && seg::type(ridden) == kSegFloor) return 1;
        if (cx >= e.x2 || cx < e.x1) return 1;
        const int32_t d = e.y1 - b.bottom + offset_at(cx, e.x1, slope);
        if (d >= 0) return 3;
        if (d < -kContactReach) return 1;
        if (type == kSegPlayerFloor) {
            if (!player) return 1;
            mark_special(rec, 2);
            return 2;
        }
        if (type == kSegObjectFloor) {
            if (player) return 1;
            mark_special(rec, 3);
        }
        zn::store8(rec + kContactPushY, static_cast<uint32_t>(d));
        set_flags(rec, kContactLanding);
        return 2;
    }
    case kSegCeiling: {
        if (!(b.left < e.x2 && e.x1 <= b.right && cx < e.x2 && e.x1 <= cx)) return 1;
        const int32_t d = e.y1 - b.top + offset_at(cx, e.x1, slope);
        if (d < 1 || d > kContactReach) return 1;
        zn::store8(rec + kContactPushY, static_cast<uint32_t>(d));
        return 2;
    }
    case kSegTrigger:
        if (!player) return 1;
        if (e.y2 <= b.top || e.x2 <= b.left || b.right < e.x1 || b.bottom <= e.y1) return 1;
        mark_special(rec, 2);
        return 2;
    default:
        if (seg::is_block(type)) return Coll_TestBlock(obj, seg, rec);
        return 1;
    }
}

// A solid block: pushed out down or up (a landing) through its top or
// bottom edge, and right or left through its sides, keeping one push where
// the two would fight.
uint16_t Coll_TestBlock_body(uint8_t* obj, uint8_t* seg, uint8_t* rec) {
    const Box b = box_a(obj);
    const seg::Ends e = seg::ends(seg);
    if (e.max_y() <= b.top || b.left >= e.x2 || b.right < e.x1) return 1;
    if (e.min_y() >= b.bottom) return 3;
    const auto clamp = [](int32_t v) { return v < -127 ? -127 : v > 127 ? 127 : v; };
    const uint16_t f = flags(rec);
    const int32_t cx = b.cx();
    if (e.x1 <= cx && cx < e.x2) {
        const int32_t down = clamp(e.y2 - b.top), up = clamp(b.bottom - e.y1);
        if (down > 0) {
            if (up != 0 && down < up) {
                // A platform rising into a box it already pushed up does not
                // push it down.
                const uint32_t owner = zn::load8(seg + kSegOwner);
                if (owner != kSegNoOwner && owner != kSegOwnedNoObject && (f & kContactPushedY) &&
                    seg::word(object_at(owner), kObjSpeedY) < 0)
                    return 1;
                zn::store8(rec + kContactPushY, static_cast<uint32_t>(down));
            } else {
                set_flags(rec, kContactLanding);
                zn::store8(rec + kContactPushY, static_cast<uint32_t>(-up));
            }
        }
    }
    const int32_t feet = rides(obj) ? b.bottom - 12 : b.bottom;
    if (b.top < e.y2 && feet >= e.y1) {
        const int32_t right = clamp(e.x2 - b.left), left = clamp(b.right - e.x1);
        if (right > 0 && left > 0) zn::store8(rec + kContactPushX, static_cast<uint32_t>(right < left ? right : -left));
    }

    int32_t w = push_x(rec), v = push_y(rec);
    w = w < 0 ? -w : w;
    v = v < 0 ? -v : v;
    const auto keep_smaller = [&] {
        if (v < w) {
            zn::store8(rec + kContactPushX, 0);
        } else {
            zn::store8(rec + kContactPushY, 0);
            clear_flags(rec, kContactLanding);
        }
    };
    const uint32_t ridden = zn::load32(obj + kObjSegment);
    const uint32_t ridden_index = ridden ? seg::index_of(zn::host(ridden)) : 0x100;
    if (zn::load8(seg + kSegPrev) == ridden_index || zn::load8(seg + kSegNext) == ridden_index) {
        zn::store8(rec + kContactPushX, 0);
    } else if (w != 0) {
        const int32_t width = b.right - b.left + 3;
        if (w > width) {
            if (v != 0) keep_smaller();
        } else if (v != 0) {
            if (v > width || (f & (kContactPushedX | kContactPushedY)) == (kContactPushedX | kContactPushedY)) {
                keep_smaller();
            } else {
                if (f & kContactPushedX) {
                    zn::store8(rec + kContactPushX, 0);
                    w = 0;
                }
                if (f & kContactPushedY) {
                    zn::store8(rec + kContactPushY, 0);
                    clear_flags(rec, kContactLanding);
                    v = 0;
                }
                if (w != 0 && v != 0) keep_smaller();
            }
        }
    }
    return push_x(rec) != 0 || push_y(rec) != 0 ? 2 : 1;
}

// The default resolve: cut the speeds against what was hit, apply the
// pushes, measure a rider's position again, and mark what changed (state
// bits 8 and 7, +123 the segment).
void Coll_ResolveDefault_body(uint8_t* seg, uint8_t* obj, uint8_t* rec) {
    const int32_t vx0 = sx16(zn::load16(obj + kObjSpeedX)), vy0 = sx16(zn::load16(obj + kObjSpeedY));
    const uint32_t type = seg::type(seg);
    if (type == kSegPlayerFloor || type == kSegTrigger) return;
    const int32_t px = push_x(rec), py = push_y(rec);
    int32_t vx = vx0, vy = vy0;
    if (seg::is_block(type)) {
        if ((vx > 0 && px < 0) || (vx < 0 && px > 0)) vx = 0;
        if (vy > 0 && py < 0)
            vy = 0;
        else if (vy < 0 && py >= 1)
            vy = 0;
    } else {
        cut_speeds(type, seg::word(seg, kSegSlope), px, py, vx, vy);
    }
    zn::store16(obj + kObjSpeedX, static_cast<uint32_t>(vx));
    zn::store16(obj + kObjSpeedY, static_cast<uint32_t>(vy));
    zn::add32(obj + kObjX, static_cast<uint32_t>(px) << 8);
    zn::add32(obj + kObjY, static_cast<uint32_t>(py) << 8);
    if (rides(obj) && zn::load32(obj + kObjSegment) != 0) Seg_SetRiderPos(zn::load_ptr(obj + kObjSegment), obj);
    if (sx16(zn::load16(obj + kObjSpeedX)) != vx0) {
        zn::or16(obj + kObjStateWord, kStateSpeedXCut);
        zn::copy8(obj + kObjCollisionMark, rec + kContactSeg);
    }
    if (sx16(zn::load16(obj + kObjSpeedY)) != vy0) {
        zn::or16(obj + kObjStateWord, kStateSpeedYCut);
        zn::copy8(obj + kObjCollisionMark, rec + kContactSeg);
    }
}

// The whole move (see the top of the file).  The contact list lives in the
// move's frame below A7, where the hooks are shown it.
void Coll_MoveObject_body(uint8_t* obj) {
    StackRecord contacts(kContactListBytes);
    uint8_t* list = contacts.host();
    Coll_Gather(obj, list);
    zn::store8(g_CollideReset, 0);
    const bool player = seg::is_player(obj);
    int32_t layer = 0;
    for (int32_t n = 1;; ++n) {
        layer = 0;
        Choice special, regular;
        for (uint8_t* rec = list; !(flags(rec) & kContactEnd); rec += kContactBytes) {
            if (flags(rec) & kContactIgnored) continue;
            uint8_t* seg = contact_seg(rec);
            const uint32_t r = Coll_TestSegment(seg, obj, rec);
            if (r < 2) continue;
            const int32_t seg_layer = seg::byte(seg, kSegLayer);
            if (r > 2) {
                if (seg_layer > layer) layer = seg_layer;
                continue;
            }
            if (rides(obj) && is_ridden(obj, seg)) continue;
            // Plain level segments of layer 0 stop every object; owned and
            // layered ones only objects of their layer.
            if ((zn::load8(seg + kSegOwner) != kSegNoOwner || seg_layer != 0) &&
                seg_layer != seg::byte(obj, kObjLayer))
                continue;
            if (push_y(rec) > 0 && rides(obj)) {
                // Crushed while standing: not pushed; a player is reported
                // and passes through the segment for a while.
                set_flags(rec, kContactIgnored);
                zn::or8(seg + kSegFlags, kSegExcluded);
                if (player) {
                    if (zn::load16(obj + kObjHitCooldown) == 0) call_blocked(obj, list, regular.rec);
                    zn::store8(seg + kSegPassCount, kCrushPassCount);
                }
                continue;
            }
            const bool alt = flags(rec) & kContactRankAlt;
            const auto mag = [&](uint32_t field) {
                const int32_t v = sx8(zn::load8(rec + field));
                return v < 0 ? -v : v;
            };
            const int32_t d = sx16(static_cast<uint32_t>(alt ? mag(kContactRankX) + mag(kContactRankY)
                                                             : mag(kContactPushX) + mag(kContactPushY)));
            if (flags(rec) & kContactSpecial) {
                if (d < special.best) special = {rec, d};
            } else if (!regular.rec || push_y(rec) >= 0 || push_y(regular.rec) >= 0) {
                if (d < regular.best) regular = {rec, d};
            } else if (push_y(rec) < push_y(regular.rec)) {
                regular = {rec, d};  // of two upward pushes the larger
            }
        }
        uint8_t* chosen = regular.rec ? regular.rec : special.rec;
        bool last = false;
        if (n <= kPassLimit) {
            if (!chosen) break;
            uint8_t* seg = contact_seg(chosen);
            const uint32_t touch = seg::raise(seg::hook(seg), kHookTouch, seg, obj, chosen) & 0xFF;
            if (touch == 0) {
                call_routine(zn::load32(g_SegResolveHook), seg, obj, chosen);
                if (push_x(chosen) != 0) set_flags(chosen, kContactPushedX);
                if (push_y(chosen) != 0) set_flags(chosen, kContactPushedY);
            } else if (touch == 1) {
                zn::store16(chosen + kContactFlags, (flags(chosen) & 7) | kContactIgnored);
                zn::or8(seg + kSegFlags, kSegExcluded);
            }
            if ((flags(chosen) & kContactLanding) && !(zn::load16(obj + kObjKind) & kKindNeverLands))
                land(obj, chosen, seg);
            if (flags(chosen) & kContactSpecial) {
                const uint32_t kind = zn::load8(chosen + kContactKind);
                if (kind != 0) call_kind(obj, kind);
                last = true;
            }
        } else {
            if (!player) break;
            if (zn::load8(g_CollideReset) != 0) {
                call_blocked(obj, list, chosen);
                break;
            }
            zn::store8(g_CollideReset, 0xFF);
            zn::copy32(obj + kObjX, g_CollideSafeX);
            zn::copy32(obj + kObjY, g_CollideSafeY);
            zn::store16(obj + kObjSpeedX, 0);
            zn::store16(obj + kObjSpeedY, 0);
            n = kPassesAfterReset;
        }
        Obj_UpdateBoxA(obj);
        if (last || !chosen) break;
    }

    for (const uint8_t* rec = list; !(flags(rec) & kContactEnd); rec += kContactBytes)
        if (flags(rec) & kContactIgnored) zn::and8(contact_seg(rec) + kSegFlags, static_cast<uint8_t>(~kSegExcluded));
    if (player) {
        zn::copy32(g_CollideSafeX, obj + kObjX);
        zn::copy32(g_CollideSafeY, obj + kObjY);
    }
    if (!rides(obj)) {
        zn::store8(obj + kObjLayer, static_cast<uint32_t>(layer));
        if (zn::load8(obj + kObjOwnSegment) != kNoIndex) {
            zn::RoutineCell copy;
            zn::store_fn32(copy.bytes, Seg_CopyOwnerLayer);
            Seg_ForEachOwned(obj, &copy);
        }
    }
}
