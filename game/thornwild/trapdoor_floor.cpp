// The trapdoor floor: no sprite of its own, it shows as the map blocks
// along its floor segment.  A rider (a player standing on the segment)
// starts a cycle: the floor dips 2 pixels with the riders in play for 25
// frames, springs back, opens (every rider falls, the segment is marked
// open, the leapers standing there are told), gapes, closes and waits
// again.  While a cycle runs the object stays in play off screen.
//
// Players 3 and 4 are read and moved inside their own context.
#include "game/engine/collision_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/kit/scopes.h"
#include "game/kit/segments.h"
#include "game/thornwild/territory_leaper_routines.h"
#include "game/thornwild/trapdoor_floor_data.h"
#include "game/thornwild/trapdoor_floor_routines.h"

using namespace kit;
using namespace thornwild;

namespace {

uint8_t* floor_of(const uint8_t* trap) { return zn::load_ptr(trap + kTrapSegment); }

// A player standing on the floor.  Without a floor nobody is a rider (an
// airborne player's segment is 0 too).
bool is_rider(const uint8_t* trap, const uint8_t* player) {
    return rides_place(player, u32(trap + kTrapSegment));
}

// Visits every rider, players 1 and 2 then the extra players each inside
// its context.
template <class Visit>
void for_each_rider(const uint8_t* trap, Visit visit) {
    first_player_where([&](uint8_t* player) {
        if (is_rider(trap, player)) visit(player);
        return false;
    });
}

bool has_rider(const uint8_t* trap) {
    return first_player_where([&](const uint8_t* player) { return is_rider(trap, player); }) != nullptr;
}

void show_blocks(uint8_t* trap, uint32_t field) {
    call_routine(class_routine(trap, kTrapdoorClassSetBlocks), trap, uint32_t{u16(trap + field)});
}

// The floor and the riders in play move down (or up) by 2 pixels.
void move_floor(uint8_t* trap, int16_t dy) {
    uint8_t* floor = floor_of(trap);
    put16(floor + kSegY1, static_cast<uint16_t>(s16(floor + kSegY1) + dy));
    put16(floor + kSegY2, static_cast<uint16_t>(s16(floor + kSegY2) + dy));
    for_each_rider(trap, [&](uint8_t* player) {
        if (obj_in_play(player)) {
            put32(player + kObjY, static_cast<uint32_t>(s32(player + kObjY) + dy * 256));
            Obj_UpdateBoxes(player);
        }
    });
}

}  // namespace

uint32_t TrapdoorFloor_Size_body() { return kTrapdoorBytes; }

void TrapdoorFloor_Nop_body() {}
void TrapdoorFloor_Nop1_body(uint8_t*) {}
void TrapdoorFloor_Stub_body() { TrapdoorFloor_Nop(); }

// The floor is the first type-19 segment in use whose box holds the
// placement point (ends included).
void TrapdoorFloor_Init_body(uint8_t* trap, int32_t x, int32_t y, uint8_t* placement) {
    call_routine(parent_routine(kRomTrapdoorClass, kClassCreate), trap, x, y, placement);
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) put16(trap + field, 0);
    zn::or16(trap + kObjKind, kTrapKind);
    for (uint32_t field : {kObjStateRoutine, kObjHealthRoutine, kObjNormalRoutine})
        zn::store_fn32(trap + field, TrapdoorFloor_Start);
    put32(trap + kTrapSegment, 0);

    const int16_t px = s16(placement + kPlaceTrapX), py = s16(placement + kPlaceTrapY);
    for (int32_t i = 0; i <= s16(g_SegHighWater); ++i) {
        const uint8_t* seg = segment(static_cast<uint32_t>(i));
        if (!(u8(seg + kSegFlags) & kSegInUse) || u8(seg + kSegType) != kTrapSegType) continue;
        if (s16(seg + kSegX1) <= px && px <= s16(seg + kSegX2) && s16(seg + kSegY1) <= py && py <= s16(seg + kSegY2)) {
            put32(trap + kTrapSegment, zn::addr(seg));
            break;
        }
    }
    const uint16_t first = u16(g_SceneIndex) == u8(g_ScnThornwildA2) ? kTrapFirstBlockA2 : kTrapFirstBlockOther;
    for (uint16_t i = 0; i < 4; ++i) put16(trap + kTrapBlockClosed + 2 * i, static_cast<uint16_t>(first + i));
}

// The floor's blocks, in the object's own block row, from 8 pixels in from
// each end of the segment; their hook class is cleared.
void TrapdoorFloor_SetBlocks_body(uint8_t* trap, uint16_t block) {
    const uint8_t* floor = floor_of(trap);
    if (!floor) return;
    const int32_t first = static_cast<int16_t>(s16(floor + kSegX1) + kTrapBlockInset) >> 5;
    const int32_t last = static_cast<int16_t>(s16(floor + kSegX2) - kTrapBlockInset) >> 5;
    const auto row = static_cast<int16_t>(s32(trap + kObjY) >> 13);
    for (int32_t c = first; c <= last; ++c) Map_SetFgBlock(static_cast<int16_t>(c), row, block, 0);
}

uint16_t TrapdoorFloor_Start_body(uint8_t* trap) {
    if (!(u16(trap + kObjDrawNode) & 0x8000)) {
        Draw_RemoveNode(u16(trap + kObjDrawNode));
        put16(trap + kObjDrawNode, 0xFFFF);
    }
    return next_state(trap, TrapdoorFloor_Arm);
}

uint16_t TrapdoorFloor_Arm_body(uint8_t* trap) {
    zn::and16(trap + kObjKind, static_cast<uint16_t>(~kKindAlwaysInPlay));
    return next_state(trap, TrapdoorFloor_WaitRider);
}

uint16_t TrapdoorFloor_WaitRider_body(uint8_t* trap) {
    if (!has_rider(trap)) return 0;
    zn::or16(trap + kObjKind, kKindAlwaysInPlay);
    return next_state(trap, TrapdoorFloor_Dip);
}

uint16_t TrapdoorFloor_Dip_body(uint8_t* trap) {
    show_blocks(trap, kTrapBlockDipped);
    move_floor(trap, kDipPixels);
    return next_state(trap, TrapdoorFloor_Rise, kDipFrames);
}

uint16_t TrapdoorFloor_Rise_body(uint8_t* trap) {
    show_blocks(trap, kTrapBlockClosed);
    move_floor(trap, -kDipPixels);
    return next_state(trap, TrapdoorFloor_Open, kRiseFrames);
}

// Every rider falls, in play or not; the segment is marked open only when
// somebody stood on it.
uint16_t TrapdoorFloor_Open_body(uint8_t* trap) {
    show_blocks(trap, kTrapBlockHalfOpen);
    uint8_t* floor = floor_of(trap);
    for_each_rider(trap, [&](uint8_t* player) {
        Obj_Detach(player);
        zn::or8(floor + kSegFlags, kSegTrapOpen);
    });
    TerritoryLeaper_MarkSegmentRiders(floor);
    return next_state(trap, TrapdoorFloor_Gape, kOpenFrames);
}

uint16_t TrapdoorFloor_Gape_body(uint8_t* trap) {
    show_blocks(trap, kTrapBlockOpen);
    return next_state(trap, TrapdoorFloor_Closing, kGapeFrames);
}

uint16_t TrapdoorFloor_Closing_body(uint8_t* trap) {
    show_blocks(trap, kTrapBlockHalfOpen);
    return next_state(trap, TrapdoorFloor_Close, kClosingFrames);
}

uint16_t TrapdoorFloor_Close_body(uint8_t* trap) {
    show_blocks(trap, kTrapBlockClosed);
    zn::and8(floor_of(trap) + kSegFlags, static_cast<uint8_t>(~kSegTrapOpen));
    return next_state(trap, TrapdoorFloor_Arm);
}
