// Drawing the debris: each kind's drawer reads its pieces' places in its
// own units, writes 4 x 4-cell sprites of the effect art on palette line 1
// (with priority for a cluster in front), tests the view with the 16:9
// extents, and writes to the list the direct-sprite helper selects.
#include <gtest/gtest.h>

#include <vector>

#include "extensions/widescreen.h"
#include "tests/debris/debris_fixture.h"
#include "tests/effects/enemy_kit.h"

namespace {
namespace debris_drawing_test {

using namespace dbt;

constexpr uint32_t kScript = 0x240000;

class Drawing : public DebrisTest {
protected:
    void SetUp() override {
        DebrisTest::SetUp();
        put_debris_pattern(kRomPattern1, {{0, 0}, {8, 0}});
        put_debris_script(kScript, {{0, 0, 1000}});
    }
    // A kind-D cluster whose one piece stands at (sx, sy) on the screen
    // with the animation byte given.
    static uint8_t* piece_at(int32_t sx, int32_t sy, uint8_t anim = 0x06, uint8_t sprite_flags = 0) {
        uint8_t* obj = breakable(2, 100, 80, sprite_flags);
        Debris_BurstHurt(obj, kScript, 0, 0, 0);
        start();
        update();
        uint8_t* bit = piece_d(obj, 0);
        et::set16(bit + kBitX, static_cast<uint16_t>(kViewX + sx));
        et::set16(bit + kBitY, static_cast<uint16_t>(kViewY + sy));
        et::set8(bit + kBitAnim, anim);
        return obj;
    }
};

// -32 - left extent < X < 320 + right extent and -31 <= Y <= 223, with the
// real 16:9 view at margin 40 (gameplay on) widening only across.
TEST_F(Drawing, APieceIsDrawnWithinTheViewWidenedSideways) {
    struct Case {
        int32_t sx, sy;
        bool drawn;
    };
    const Case narrow[] = {{-31, 0, true}, {-32, 0, false}, {319, 0, true}, {320, 0, false},
                           {0, -31, true}, {0, -32, false}, {0, 223, true}, {0, 224, false}};
    const Case wide[] = {{-71, 0, true},  {-72, 0, false}, {359, 0, true},
                         {360, 0, false}, {0, -32, false}, {0, 224, false}};
    const auto check = [](const Case& c) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
        Timer_InitAll();
        Draw_InitList();
        piece_at(c.sx, c.sy);
        EXPECT_EQ(drawn().size(), c.drawn ? 1u : 0u);
    };
    for (const Case& c : narrow) check(c);
    ek::WideView view("40");
    ASSERT_EQ(ws_left_extent(), 40);
    ASSERT_EQ(ws_right_extent(), 40);
    for (const Case& c : wide) check(c);
}

// Every kind's pieces at their places (kind A and B in 1/256 pixel, C in
// 1/8, D whole), each frame's 16 tiles from the effect art's base, palette
// line 1 and priority for a cluster in front; y and x + 128, the entry's
// link byte left as the list was made.
TEST_F(Drawing, EachKindWritesItsPiecesAsEffectSprites) {
    struct Case {
        int kind;
        uint8_t sprite_flags;
        uint16_t high;
    };
    const Case cases[] = {{'A', 0, 0x2000}, {'B', 4, 0xA000}, {'C', 0, 0x2000}, {'D', 4, 0xA000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<char>(c.kind));
        Timer_InitAll();
        Draw_InitList();
        uint8_t* obj = breakable(2, 100, 80, c.sprite_flags);
        const int32_t sx = 50, sy = 60;
        switch (c.kind) {
        case 'A': {
            Debris_Burst1(obj);
            et::set8(piece_ab(obj, 1) + kPieceState, 0);
            uint8_t* p = piece_ab(obj, 0);
            et::set32(p + kPieceX, static_cast<uint32_t>((kViewX + sx) * 256 + 0xFF));
            et::set32(p + kPieceY, static_cast<uint32_t>((kViewY + sy) * 256 + 0xFF));
            et::set8(p + kPieceAnim, 0x35);
            break;
        }
        case 'B': {
            Debris_BurstB(obj, 0, 0, 0, 0);
            uint8_t* p = piece_ab(obj, 1);
            et::set8(piece_ab(obj, 0) + kHeadPieces, 2);
            et::set32(p + kPieceX, static_cast<uint32_t>((kViewX + sx) * 256 + 0xFF));
            et::set32(p + kPieceY, static_cast<uint32_t>((kViewY + sy) * 256 + 0xFF));
            et::set8(p + kPieceAnim, 0x35);
            break;
        }
        case 'C': {
            Debris_BurstC(obj);
            et::set8(piece_c(obj, 0) + kShardImages, 0);
            uint8_t* p = piece_c(obj, 1);
            et::set32(p + kShardX, static_cast<uint32_t>((kViewX + sx) * 8 + 7));
            et::set32(p + kShardY, static_cast<uint32_t>((kViewY + sy) * 8 + 7));
            et::set8(p + kShardAnim, 0x35);
            break;
        }
        default:
            Debris_BurstHurt(obj, kScript, 0, 0, 0);
            start();
            update();
            et::set16(piece_d(obj, 0) + kBitX, kViewX + sx);
            et::set16(piece_d(obj, 0) + kBitY, kViewY + sy);
            et::set8(piece_d(obj, 0) + kBitAnim, 0x35);
        }
        const auto entries = drawn();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].y, sy + 128);
        EXPECT_EQ(entries[0].x, sx + 128);
        EXPECT_EQ(entries[0].size, 15);
        EXPECT_EQ(entries[0].attr, c.high | (kTileBase + 16 * 3));
        EXPECT_EQ(u8(et::kMainList + 3), 1u);
    }
}

// With three or four players the wide list at $FE1000; inside an extra
// player's context that player's own list; a full list takes nothing and
// the cursor stays.
TEST_F(Drawing, PiecesGoToTheListTheHelperSelects) {
    uint8_t* obj = piece_at(50, 60);
    opt_players = 3;
    EXPECT_EQ(drawn(et::kWideList).size(), 1u);
    const uint32_t own = kP34ListBase + kP34ListStride * 4;
    et::set16(et::kSelector, 4);
    open_frame();
    Debris_DrawD(obj);
    EXPECT_EQ(written(own).size(), 1u);
    EXPECT_EQ(u16(own + 6), 50u + 128);
    et::set16(et::kSelector, 0);
    opt_players = 2;
    open_frame(80);
    Debris_DrawD(obj);
    EXPECT_EQ(write_address(), et::kMainList + 8 * 79);
    EXPECT_EQ(u16(g_SprIndex), 79u);
}

}  // namespace debris_drawing_test
}  // namespace
