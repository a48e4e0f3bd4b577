// The territory leaper's class routines: creation, the territory (the
// marker segment holding the placement point and the flat floors that
// overlap it), standing on a floor, the player test, the reach test, the
// leap's set-up, the movement step, draw, hurt and resume, and the mark
// that a trapdoor floor gives the leapers standing on it.
//
// The creature has no map collision: it walks with no y speed and its leap
// ends where the landing states put it, so it only ever stands on the
// floors of its territory.
#include <algorithm>
#include <cstdlib>

#include "game/engine/collision_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/segments.h"
#include "game/thornwild/territory_leaper_data.h"
#include "game/thornwild/territory_leaper_routines.h"
#include "runtime/m68k_ops.h"

using namespace kit;
using namespace thornwild;

namespace {

struct Box {
    int16_t x1, y1, x2, y2;
};
Box box_of(const uint8_t* seg) { return {s16(seg + kSegX1), s16(seg + kSegY1), s16(seg + kSegX2), s16(seg + kSegY2)}; }

// The segments in use, index 0 up to the high-water mark.
template <class Visit>
void for_each_segment(Visit visit) {
    for (int32_t i = 0; i <= s16(g_SegHighWater); ++i) {
        uint8_t* seg = segment(static_cast<uint32_t>(i));
        if (!(u8(seg + kSegFlags) & kSegInUse)) continue;
        if (!visit(static_cast<uint32_t>(i), seg)) return;
    }
}

// A floor of the territory: a floor type (19-28) or a flat segment (wider
// than four times its height), never the marker type, that overlaps the
// rectangle or touches its edge.
bool territory_floor(const uint8_t* seg, const Box& area) {
    const uint8_t type = u8(seg + kSegType);
    const Box b = box_of(seg);
    const int32_t width = std::abs(b.x2 - b.x1), height = std::abs(b.y2 - b.y1);
    const bool floor_type = type >= kFloorTypeFirst && type <= kFloorTypeLast;
    if (!floor_type && width <= 4 * height) return false;
    if (type == kMarkerSegType) return false;
    return b.x2 >= area.x1 && b.x1 <= area.x2 && b.y2 >= area.y1 && b.y1 <= area.y2;
}

}  // namespace

uint32_t TerritoryLeaper_Size_body() { return kLeaperBytes; }

// Type-26 segments are markers only: to the collision's contact test
// (event 3) they answer "no contact".
uint16_t TerritoryLeaper_MarkerSegHook_body(uint16_t event) { return event == kMarkerNoContactEvent ? 1 : 0; }

void TerritoryLeaper_Nop1_body(uint16_t) {}
void TerritoryLeaper_Nop2_body(uint8_t*) {}

void TerritoryLeaper_LevelInit_body(uint16_t class_index) {
    TerritoryLeaper_Nop1(class_index);
    zn::store_fn32(g_SegTypeHooks + 4 * kMarkerSegType, TerritoryLeaper_MarkerSegHook);
}

void TerritoryLeaper_Create_body(uint8_t* obj, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomLeaperClass, kClassCreate), obj, x, y, placement);
    put32(obj + kLeaperParams, kRomLeaperParams);
    put16(obj + kObjHealth, u8(zn::host(kRomLeaperParams) + kLeaperParamHealth));
    zn::or16(obj + kObjKind, kLeaperKind);
    put32(obj + kObjFrameTable, kRomLeaperFrames);
    zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~0x02));
    zn::or8(obj + kObjSpriteFlags, 0x01);
    put32(obj + kLeaperTarget, 0);
    put16(obj + kLeaperWalkSpeed, static_cast<uint16_t>(kLeaperDefaultSpeed));
    if (placement && u16(placement + kPlaceLeaperSpeed) != 0) zn::copy16(obj + kLeaperWalkSpeed, placement + kPlaceLeaperSpeed);
    TerritoryLeaper_CollectFloors(obj, placement);
    put8(obj + kLeaperChasing, 0);
    put8(obj + kLeaperFloorLost, 0);
    set_state(obj, TerritoryLeaper_Settle);
}

// The marker is the first type-26 segment whose box holds the placement
// point (edges included); the floors are listed in segment order, twelve
// at most.
void TerritoryLeaper_CollectFloors_body(uint8_t* obj, uint8_t* placement) {
    for (uint32_t i = 0; i < kLeaperMaxFloors; ++i) put8(obj + kLeaperFloors + i, kNoIndex);
    put32(obj + kLeaperMarker, 0);
    const int16_t px = s16(placement + kPlaceLeaperX), py = s16(placement + kPlaceLeaperY);
    const uint8_t* marker = nullptr;
    for_each_segment([&](uint32_t, uint8_t* seg) {
        const Box b = box_of(seg);
        if (u8(seg + kSegType) == kMarkerSegType && b.x1 <= px && px <= b.x2 && b.y1 <= py && py <= b.y2) marker = seg;
        return marker == nullptr;
    });
    if (!marker) return;
    put32(obj + kLeaperMarker, zn::addr(marker));
    const Box area = box_of(marker);
    uint32_t listed = 0;
    for_each_segment([&](uint32_t index, uint8_t* seg) {
        if (!territory_floor(seg, area)) return true;
        put8(obj + kLeaperFloors + listed, static_cast<uint8_t>(index));
        return ++listed < kLeaperMaxFloors;
    });
}

// The floor becomes the ridden one, with walking limits 15 pixels in from
// its ends and its layer.  Without a floor (none found below the creature)
// the floor reads as all zeros: no segment, limits 15 and -15, layer 0.
void TerritoryLeaper_StandOn_body(uint8_t* obj, uint8_t* seg) {
    const Box b = seg ? box_of(seg) : Box{0, 0, 0, 0};
    put32(obj + kObjSegment, seg ? zn::addr(seg) : 0);
    put16(obj + kLeaperLeftLimit, static_cast<uint16_t>(std::min(b.x1, b.x2) + kLimitInset));
    put16(obj + kLeaperRightLimit, static_cast<uint16_t>(std::max(b.x1, b.x2) - kLimitInset));
    put8(obj + kObjLayer, seg ? u8(seg + kSegLayer) : 0);
    Draw_SetLayer(u16(obj + kObjDrawNode), static_cast<uint16_t>((u8(obj + kObjSpriteFlags) >> 2) & 1), u8(obj + kObjLayer),
                  static_cast<uint16_t>(u16(obj + kObjKind) & kKindDrawKey));
}

// Strictly less than 50 pixels across from the target player.
uint8_t TerritoryLeaper_TargetInReach_body(uint8_t* obj) {
    const uint8_t* target = zn::load_ptr(obj + kLeaperTarget);
    const int32_t d = s32(target + kObjX) - s32(obj + kObjX);
    return std::abs(d) < kReach ? 1 : 0;
}

// The target x moves d pixels further the way the creature faces, but not
// past the floor's end.
void TerritoryLeaper_AimAlongFloor_body(uint8_t* obj, uint8_t* seg, int16_t d) {
    int16_t x = s16(obj + kLeaperTargetX);
    if (facing_left(obj)) {
        x = static_cast<int16_t>(x - d);
        if (x < s16(seg + kSegX1)) x = s16(seg + kSegX1);
    } else {
        x = static_cast<int16_t>(x + d);
        if (x > s16(seg + kSegX2)) x = s16(seg + kSegX2);
    }
    put16(obj + kLeaperTargetX, static_cast<uint16_t>(x));
}

// A player in play standing on a floor of the territory becomes the
// target, with its floor and its position (x aimed 20 pixels on).
uint8_t TerritoryLeaper_CheckPlayer_body(uint8_t* obj, uint8_t* player) {
    if (!obj_in_play(player)) return 0;
    for (uint32_t i = 0; i < kLeaperMaxFloors; ++i) {
        const uint8_t index = u8(obj + kLeaperFloors + i);
        if (index == kNoIndex) break;
        uint8_t* floor = segment(index);
        if (!rides(player, floor)) continue;
        put32(obj + kLeaperTarget, zn::addr(player));
        put32(obj + kLeaperTargetFloor, zn::addr(floor));
        put16(obj + kLeaperTargetX, static_cast<uint16_t>(pixels(player + kObjX)));
        put16(obj + kLeaperTargetY, static_cast<uint16_t>(pixels(player + kObjY)));
        TerritoryLeaper_AimAlongFloor(obj, floor, kAimAhead);
        return 1;
    }
    return 0;
}

// A leap to the target point, at most 150 pixels each way.  It always
// rises first (y speed -4200 to -1800); t frames to the top of the arc
// under gravity 200, and the x speed that covers dx in twice that.
uint8_t TerritoryLeaper_StartLeap_body(uint8_t* obj) {
    const int32_t dx = s16(obj + kLeaperTargetX) * 256 - s32(obj + kObjX);
    const int32_t dy = s16(obj + kLeaperTargetY) * 256 - s32(obj + kObjY);
    if (std::abs(dx) > kLeapRange || std::abs(dy) > kLeapRange) return 0;
    const int32_t vy = (dy >> 5) - kLeapLift;
    const int32_t t = std::abs(vy) / kLeapGravity;
    set_facing_left(obj, dx < 0);
    const auto vx = static_cast<int16_t>(dx / (2 * t));
    put16(obj + kObjSpeedX, static_cast<uint16_t>(vx));
    put16(obj + kObjAccelY, static_cast<uint16_t>(kLeapGravity));
    put16(obj + kObjSpeedY, static_cast<uint16_t>(vy));
    const auto magnitude = static_cast<int16_t>(std::abs(int32_t{vx}));
    if (magnitude > s16(obj + kObjMaxSpeedX)) put16(obj + kObjMaxSpeedX, static_cast<uint16_t>(magnitude));
    put16(obj + kObjMaxSpeedY, static_cast<uint16_t>(kLeapMaxFall));
    zn::or16(obj + kObjStateWord, kStateAirborne);
    zn::and16(obj + kObjKind, static_cast<uint16_t>(~kKindNoMotion));
    put32(obj + kObjScript, 0);
    show_frame(obj, kFrameCrouch);
    return 1;
}

// n steps of plain motion: position by speed, speed by acceleration.
void TerritoryLeaper_Move_body(uint8_t* obj, uint16_t steps) {
    for (uint16_t i = 0; i < steps; ++i) {
        put32(obj + kObjX, static_cast<uint32_t>(s32(obj + kObjX) + s16(obj + kObjSpeedX)));
        put32(obj + kObjY, static_cast<uint32_t>(s32(obj + kObjY) + s16(obj + kObjSpeedY)));
        put16(obj + kObjSpeedX, m68k::add16(u16(obj + kObjSpeedX), u16(obj + kObjAccelX)));
        put16(obj + kObjSpeedY, m68k::add16(u16(obj + kObjSpeedY), u16(obj + kObjAccelY)));
    }
}

uint32_t TerritoryLeaper_Draw_body(uint8_t* obj) {
    return call_routine(parent_routine(kRomLeaperClass, kClassDraw), obj);
}

// The kind flags are saved for the resume.
uint32_t TerritoryLeaper_Hurt_body(uint8_t* obj, uint8_t* by, uint8_t kind, uint8_t amount, int16_t a, int16_t b) {
    zn::copy16(obj + kLeaperSavedKind, obj + kObjKind);
    return call_routine(parent_routine(kRomLeaperClass, kClassTakeDamage), obj, by, int32_t{static_cast<int8_t>(kind)},
                        int32_t{static_cast<int8_t>(amount)}, int32_t{a}, int32_t{b});
}

// After a hurt: the saved "always in play" and "no motion" bits come back
// (none is cleared), and a chase starts again 5 frames later.
void TerritoryLeaper_Resume_body(uint8_t* obj) {
    call_routine(parent_routine(kRomLeaperClass, kClassResume), obj);
    zn::or16(obj + kObjKind, static_cast<uint16_t>(u16(obj + kLeaperSavedKind) & (kKindAlwaysInPlay | kKindNoMotion)));
    if (!u8(obj + kLeaperChasing)) return;
    next_state(obj, TerritoryLeaper_Engage, kResumeDelay);
    put16(obj + kObjAccelX, 0);
    put16(obj + kObjSpeedX, 0);
}

// A trapdoor opened under a segment: the leapers standing on it (in play,
// not in the air) are marked.
void TerritoryLeaper_MarkSegmentRiders_body(uint8_t* seg) {
    const uint32_t address = zn::addr(seg);
    for (uint32_t i = 0; i < u16(g_ObjCount); ++i) {
        uint8_t* obj = object_at(i);
        if (!obj_in_play(obj) || u32(obj + kObjClass) != kRomLeaperClass) continue;
        if (!same_place(u32(obj + kObjSegment), address) || (u16(obj + kObjStateWord) & kStateAirborne)) continue;
        if (u8(obj + kLeaperFloorLost) == 0) put8(obj + kLeaperFloorLost, 1);
    }
}
