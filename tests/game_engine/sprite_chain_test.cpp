// Linked objects in sprite frames: the chain drawers draw a parent's
// pieces one append at a time and its children at each marker piece,
// gluing carried children (with their own children) to the marker.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/game_engine/sprite_fixture.h"
#include "tests/support/routine_harness.h"

namespace {
namespace sprite_chain_test {

constexpr uint32_t kTable = 0x100000;
constexpr uint32_t kChildTable = 0x102000;
constexpr uint32_t kChildClass = 0x120000;
constexpr uint32_t kRecord = 0xFFFF8000;
constexpr uint32_t kObjTable = 0xFFFF9000;
constexpr uint32_t kMain = et::kMainList;

uint32_t object(uint32_t slot) { return 0xFFFF9100 + 0x100 * slot; }

std::vector<uint32_t> drawn_children;

}  // namespace sprite_chain_test
}  // namespace

// The children's class draws each child as one sprite at x = 900 + its slot.
#define CHAIN_FIXTURE_ROUTINES(X) X(Fixture_DrawChild, 0x180000, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(CHAIN_FIXTURE_ROUTINES)
void Fixture_DrawChild_body(uint8_t* obj) {
    sprite_chain_test::drawn_children.push_back(zn::load8(obj + 21));
    sprite_append(900, 0, 0, static_cast<uint16_t>(900 + zn::load8(obj + 21)));
}
ZN_DEFINE_ROUTINE_MODULE(chain_fixture, CHAIN_FIXTURE_ROUTINES, ZN_NO_TAKES)

namespace {
namespace sprite_chain_test {

using et::s16;
using et::u16;
using et::u32;
using zt::sprite_entry;

class SpriteChain : public et::SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        zt::use_game_routines({}, {ZN_ROUTINE_MODULE(chain_fixture)});
        drawn_children.clear();
        et::set32(g_ObjTable, kObjTable);
        for (uint32_t slot = 0; slot < 8; ++slot) {
            et::set32(kObjTable + 4 * slot, object(slot));
            et::set32(object(slot), kChildClass);
            et::set8(object(slot) + 21, slot);
            et::set8(object(slot) + 59, 255);
            et::set8(object(slot) + 60, 255);
        }
        et::rom_put_words(kChildClass + 30, {0x0018, 0x0000});
        // The children's art: frame 0 with box A (-5, -12, 5, 12).
        zt::FrameTable child(24);
        child.frame({.box_a = {-5, -12, 5, 12}, .pieces = {{.size = 0}}});
        child.place(kChildTable);
    }
    static uint8_t* rec() { return zn::host(kRecord); }
    static uint8_t* obj(uint32_t slot) { return zn::host(object(slot)); }
    // The parent: a record of frame 0 of `table`, its children from slot 2.
    static void parent(uint8_t flags, uint32_t first_child = 2) {
        zt::SpriteRecord{.flags = static_cast<uint8_t>(flags | 0x20), .table = kTable, .tile = 100, .loaded = 0,
                         .first_child = static_cast<uint8_t>(first_child)}
            .place(rec());
    }
    // A child at pixel position (x, y), carried or not, with frame 0 of the children's art.
    static void child(uint32_t slot, int32_t x, int32_t y, bool carried, uint32_t next = 255) {
        et::set16(obj(slot) + 4, carried ? 0x1800 : 0x0800);
        et::set32(obj(slot) + 8, static_cast<uint32_t>(x) << 8);
        et::set32(obj(slot) + 12, static_cast<uint32_t>(y) << 8);
        zt::SpriteRecord{.frame = 0, .table = kChildTable}.place(obj(slot) + 46);
        et::set8(obj(slot) + 60, next);
    }
    static int32_t px(uint32_t slot) { return static_cast<int32_t>(u32(obj(slot) + 8)) >> 8; }
    static int32_t py(uint32_t slot) { return static_cast<int32_t>(u32(obj(slot) + 12)) >> 8; }
};

// Pieces A, a marker, B: the list holds A, then each child's entries in
// sibling order, then B (on the tile right after A's).
TEST_F(SpriteChain, ChildrenAreDrawnAtTheirMarker) {
    for (uint8_t format : {24, 32}) {
        SCOPED_TRACE(int{format});
        zt::FrameTable t(format);
        t.frame({.pieces = {{.dx = 0, .size = 0x5, .attribute = 0x200},
                            {.dx = 5, .dy = 6, .marker = true},
                            {.dx = 16, .size = 0x0, .attribute = 0x300}}});
        t.place(kTable);
        open_frame(1);
        parent(0);
        child(2, 0, 0, false, 3);
        child(3, 0, 0, false);
        Spr_Draw(rec(), 100, 100);
        std::vector<uint16_t> xs;
        for (uint32_t i = 1; i <= 4; ++i) xs.push_back(sprite_entry(kMain, i).x);
        EXPECT_EQ(xs, (std::vector<uint16_t>{228, 902, 903, 244}));
        EXPECT_EQ(sprite_entry(kMain, 4).attribute, format == 24 ? 104u : 0x300u);
        EXPECT_EQ(u16(g_SprIndex), 4u);
    }
}

// A carried child is moved so that the bottom of its box A stands on the
// marker (screen position plus camera), its own children by the same
// delta, and its boxes are recomputed; one already there is not moved.
TEST_F(SpriteChain, ACarriedChildIsGluedToTheMarker) {
    Spr_BeginFrame();
    et::set16(g_CameraX, 1000);
    et::set16(g_CameraY, 400);
    child(2, 500, 300, true);
    et::set8(obj(2) + 59, 3);
    child(3, 10, 20, false);
    parent(0);
    Spr_DrawChildren(rec(), 100, 80);
    EXPECT_EQ(px(2), 1100);
    EXPECT_EQ(py(2), 468);
    EXPECT_EQ(px(3), 610);
    EXPECT_EQ(py(3), 188);
    EXPECT_EQ(s16(g_ShiftDX), 600);
    EXPECT_EQ(s16(g_ShiftDY), 168);
    // Box A (top, left, bottom, right) and box B recomputed from the new position.
    EXPECT_EQ(s16(obj(2) + 76), 456);
    EXPECT_EQ(s16(obj(2) + 78), 1095);
    EXPECT_EQ(s16(obj(2) + 80), 480);
    EXPECT_EQ(s16(obj(2) + 82), 1105);
    EXPECT_EQ(s16(obj(3) + 84), 188);
    EXPECT_EQ(drawn_children, (std::vector<uint32_t>{2}));

    et::set16(g_ShiftDX, 0x7777);
    et::set16(obj(2) + 76, 0);
    Spr_DrawChildren(rec(), 100, 80);
    EXPECT_EQ(u16(g_ShiftDX), 0x7777u);
    EXPECT_EQ(u16(obj(2) + 76), 0u);
    EXPECT_EQ(px(2), 1100);

    // The offset the animation script names is taken off that coordinate.
    const uint32_t script = 0x104000;
    zt::put_bytes(script, {0x20});
    et::set32(obj(2) + 68, script);
    et::set16(obj(2) + 74, 0x0300);
    Spr_DrawChildren(rec(), 100, 80);
    EXPECT_EQ(static_cast<int32_t>(u32(obj(2) + 8)), (1100 << 8) + 0x300);
    EXPECT_EQ(py(2), 468);
}

// A flipped parent's marker: its dx is mirrored as -dx (without the flip
// table), its dy is not; the format-32 drawer passes sprite-table
// coordinates, the format-24 one screen coordinates.
TEST_F(SpriteChain, MarkersOfAFlippedParent) {
    struct Case {
        uint8_t format, flags;
        int32_t x, y;  // where the carried child's box A bottom ends up, in screen pixels
    };
    const Case cases[] = {{24, 0x00, 210, 106}, {24, 0x10, 190, 106}, {24, 0x08, 210, 106}, {32, 0x10, 318, 234}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.format} << " flags " << int{c.flags});
        zt::FrameTable t(c.format);
        t.frame({.pieces = {{.dx = 10, .dy = 6, .marker = true}}});
        t.place(kTable);
        open_frame(1);
        parent(c.flags);
        child(2, 0, 0, true);
        Spr_Draw(rec(), 200, 100);
        EXPECT_EQ(px(2), c.x);
        EXPECT_EQ(py(2) + 12, c.y);
    }
}

// A piece clipped away (or an optional piece that the record leaves out)
// makes the result 255 and drawing goes on; a full list stops the parent
// at the first piece that finds it full, counting one dropped piece, and
// the children of later markers are not drawn.
TEST_F(SpriteChain, ClippedPiecesAndAFullList) {
    zt::FrameTable t(32);
    t.frame({.pieces = {{.dx = 0, .attribute = 0x200}, {.dx = 1, .attribute = 0x201, .optional = true},
                        {.dx = 2, .attribute = 0x202}}});
    t.frame({.pieces = {{.dx = -120, .attribute = 0x200}, {.dx = 3, .attribute = 0x203}}});
    t.place(kTable);
    struct Case {
        uint8_t frame, no_optional, result;
        uint32_t written;
    };
    for (const Case c : {Case{0, 0, 0, 3}, Case{0, 1, 255, 2}, Case{1, 0, 255, 1}}) {
        SCOPED_TRACE(testing::Message() << int{c.frame} << " " << int{c.no_optional});
        open_frame(1);
        zt::SpriteRecord{.flags = 0x20, .frame = c.frame, .table = kTable, .loaded = c.frame,
                         .first_child = 255, .no_optional = c.no_optional}
            .place(rec());
        EXPECT_EQ(Spr_DrawType32Chain(rec(), 200, 228, 0), c.result);
        EXPECT_EQ(u16(g_SprIndex), c.written);
        EXPECT_EQ(sprite_entry(kMain, c.written).attribute & 0xFF, c.frame ? 3u : 2u);
    }

    zt::FrameTable full(24);
    full.frame({.pieces = {{.dx = 0},
                           {.marker = true},
                           {.dx = 1},
                           {.marker = true}}});
    full.place(kTable);
    open_frame(79);
    parent(0);
    child(2, 0, 0, false);
    EXPECT_EQ(Spr_DrawType24Chain(rec(), 100, 100, 100), 255u);
    EXPECT_EQ(sprite_entry(kMain, 79).x, 228u);
    EXPECT_EQ(drawn_children, (std::vector<uint32_t>{2}));  // its one sprite went to the sink
    EXPECT_EQ(dropped(), 1u);
    EXPECT_EQ(u16(g_SprIndex), 80u);
}

// The format-32 chain drawer writes each entry's link byte with the fixed
// chain's own value; the format-24 one leaves it.
TEST_F(SpriteChain, TheFormatThirtyTwoChainWritesTheLink) {
    for (uint8_t format : {24, 32}) {
        zt::FrameTable t(format);
        t.frame({.pieces = {{.dx = 0, .attribute = 0x200}}});
        t.place(kTable);
        open_frame(1);
        et::set8(kMain + 8 * 1 + 3, 2 + 40);  // a stray link
        parent(0);
        Spr_Draw(rec(), 100, 100);
        EXPECT_EQ(sprite_entry(kMain, 1).link, format == 32 ? 2u : 42u) << int{format};
    }
}

}  // namespace sprite_chain_test
}  // namespace
