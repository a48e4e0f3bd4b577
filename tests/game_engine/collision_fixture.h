// The collision tests' fixture: the object fixture with an object table of
// 40 slots, A7 where the game keeps its stack, a frame whose box A runs
// from 8 pixels left of an object to 8 right and from 16 above to its
// position (so an object's y is its feet), and helpers to load a level's
// segments and to put objects in it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "game/engine/collision_data.h"
#include "game/engine/collision_routines.h"
#include "runtime/cpu_context.h"
#include "tests/game_engine/object_fixture.h"
#include "tests/support/segment_list.h"

namespace et {

inline constexpr uint32_t kFirstList = 0x230000;
inline constexpr uint32_t kSecondList = 0x232000;
inline constexpr uint32_t kStackTop = 0xFFFFFE00;

class CollisionTest : public ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        zt::object_table(40);
        zn::a7_set(kStackTop);
        zt::FrameTable t(24);
        t.frame({.box_a = {-8, -16, 8, 0}, .box_b = {-8, -16, 8, 0}});
        t.place(kFrameTable);
    }

    // The level's segments from one or two lists (grid cells of 128 pixels
    // over 1,024 x 512 unless given).
    static void load(const zt::SegmentList& first, const zt::SegmentList* second = nullptr,
                     zt::SegmentLevel level = {}) {
        level.first = first.place(kFirstList);
        if (second) level.second = second->place(kSecondList);
        level.load();
    }

    // An object in slot i with the fixture's frame, standing with its feet
    // at (x, y), its boxes computed, riding nothing and owning nothing.
    static uint8_t* body(uint32_t i, int32_t x, int32_t y, zt::GameObject fields = {}) {
        fields.x = x;
        fields.y = y;
        fields.frame = 0;
        fields.frame_table = kFrameTable;
        fields.layer = fields.layer == 127 ? 0 : fields.layer;
        fields.place(slot(i));
        set8(slot(i) + kObjOwnSegment, kNoIndex);
        set8(slot(i) + kObjCollisionMark, kNoIndex);
        Obj_UpdateBoxes(slot(i));
        return slot(i);
    }

    static uint8_t* seg(uint32_t index) { return g_Segs + kSegBytes * index; }
    static int32_t segw(uint32_t index, uint32_t field) { return s16(seg(index) + field); }
    static uint32_t seg_index(const uint8_t* s) {
        return s ? ((zn::addr(s) - g_Segs.address) & 0xFFFF) / kSegBytes : 255;
    }
    static uint32_t ridden(const uint8_t* obj) { return seg_index(zn::load_ptr(obj + kObjSegment)); }
    static int32_t pos(const uint8_t* obj) { return static_cast<int32_t>(u32(obj + kObjSegmentPos)); }
};

// One frame of a test object's own motion before its collision move: an
// airborne object falls (48 a frame, at most 1024), turns at the level's
// sides and comes back from the top when it fell out; a rider walks along
// its chain at its walking speed (kept in +34), turning at a chain's end,
// or jumps off.
inline void move_object(uint8_t* obj, bool jump, int32_t width) {
    const int16_t walk = static_cast<int16_t>(zn::load16(obj + kObjMaxSpeedX));
    const auto turn = [&] {
        zn::store16(obj + kObjMaxSpeedX, static_cast<uint16_t>(-walk));
        zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(-walk));
    };
    if (zn::load16(obj + kObjStateWord) & kStateAirborne) {
        const int32_t vy = std::min<int32_t>(s16(obj + kObjSpeedY) + 48, 1024);
        zn::store16(obj + kObjSpeedY, static_cast<uint32_t>(vy));
        zn::add32(obj + kObjX, static_cast<uint32_t>(s16(obj + kObjSpeedX)));
        zn::add32(obj + kObjY, static_cast<uint32_t>(vy));
        const int32_t x = static_cast<int32_t>(zn::load32(obj + kObjX)) >> 8;
        if ((x < 0 && walk < 0) || (x > width && walk > 0)) turn();
        if (static_cast<int32_t>(zn::load32(obj + kObjY)) >> 8 > 600) {
            zn::store32(obj + kObjY, 50 << 8);
            zn::store16(obj + kObjSpeedY, 0);
        }
    } else if (jump) {
        Seg_Leave(obj);
        Obj_Detach(obj);
        zn::store16(obj + kObjSpeedY, static_cast<uint32_t>(-1200));
        zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(walk));
    } else {
        zn::store16(obj + kObjSpeedX, static_cast<uint16_t>(walk));
        Seg_MoveAlong(obj, walk);
        if (zn::load16(obj + kObjStateWord) & kStateSpeedXCut) {
            turn();
            zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateSpeedXCut));
        }
    }
    Obj_UpdateBoxA(obj);
}

}  // namespace et
