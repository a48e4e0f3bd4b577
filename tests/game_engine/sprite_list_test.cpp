// The hardware sprite list: the fixed link chain with its sink and head,
// a frame's opening and closing, the single append, and the list that the
// players' mode selects.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/game_engine/sprite_fixture.h"

namespace {
namespace sprite_list_test {

using et::u16;
using et::u32;
using zt::sprite_entry;

constexpr uint32_t kMain = et::kMainList;

class SpriteList : public et::SpriteTest {};

TEST_F(SpriteList, AFrameWithNothingWrittenLeavesTheChainUnterminated) {
    Spr_InitTable();
    for (uint32_t i = 0; i < 80; ++i) EXPECT_EQ(sprite_entry(kMain, i).link, i + 1) << i;
    EXPECT_EQ(sprite_entry(kMain, 80).link, 80u);  // the sink links to itself
    EXPECT_EQ(sprite_entry(kMain, 81).link, 0u);   // the head to entry 0
    EXPECT_EQ(u16(g_SprLast), 81u);

    Spr_BeginFrame();
    EXPECT_EQ(u16(g_SprIndex), 81u);
    EXPECT_EQ(u32(g_SprWritePtr) & 0xFFFFFF, kMain + 8 * 81);
    Spr_EndFrame();
    EXPECT_EQ(u16(g_SprLast), 81u);
    EXPECT_EQ(sprite_entry(kMain, 81).link, 0u);
    for (uint32_t i = 0; i < 80; ++i) EXPECT_NE(sprite_entry(kMain, i).link, 0u) << i;
}

TEST_F(SpriteList, OneAppendIsEntryZeroAndItsTerminatorIsUndoneByTheNextFrame) {
    Spr_InitTable();
    Spr_BeginFrame();
    sprite_append(0x1234, 0x0F, 0xA5A5, 0x0456);
    const zt::SpriteEntryView e = sprite_entry(kMain, 0);
    EXPECT_EQ(e.y, 0x1234);
    EXPECT_EQ(e.size, 0x0F);
    EXPECT_EQ(e.attribute, 0xA5A5);
    EXPECT_EQ(e.x, 0x0456);
    EXPECT_EQ(e.link, 1u);
    EXPECT_EQ(u16(g_SprIndex), 0u);

    Spr_EndFrame();
    EXPECT_EQ(sprite_entry(kMain, 0).link, 0u);
    EXPECT_EQ(u16(g_SprLast), 0u);
    Spr_BeginFrame();
    EXPECT_EQ(sprite_entry(kMain, 0).link, 1u);
    EXPECT_EQ(u16(g_SprIndex), 81u);
}

// The 81st and later appends land on the sink, which is never shown;
// closing the frame terminates entry 79.
TEST_F(SpriteList, EightyAppendsFillTheListAndTheSinkTakesTheRest) {
    open_frame(85);
    for (uint32_t i = 0; i < 80; ++i) EXPECT_EQ(sprite_entry(kMain, i).x, 200 + i) << i;
    EXPECT_EQ(sprite_entry(kMain, 80).x, 284u);
    EXPECT_EQ(sprite_entry(kMain, 80).link, 80u);
    EXPECT_EQ(u16(g_SprIndex), 80u);
    EXPECT_EQ(dropped(), 0u);  // single appends are not counted

    Spr_EndFrame();
    EXPECT_EQ(u16(g_SprIndex), 79u);
    EXPECT_EQ(u16(g_SprLast), 79u);
    EXPECT_EQ(sprite_entry(kMain, 79).link, 0u);
    EXPECT_EQ(sprite_entry(kMain, 80).link, 80u);
}

// With three or four players the main list is the 160-entry one, whose
// links above 127 must be read unsigned; inside an extra player's context
// that player's own list of 80 (though 96 entries fit there).
TEST_F(SpriteList, TheListFollowsThePlayersMode) {
    struct Case {
        int players;
        uint16_t selector;
        uint32_t list, cap;
    };
    const Case cases[] = {{2, 0, kMain, 80},        {3, 0, et::kWideList, 160}, {4, 0, et::kWideList, 160},
                          {4, 3, 0xFE0400, 80},     {3, 4, 0xFE0700, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.players << " players, selector " << c.selector);
        opt_players = c.players;
        et::set16(et::kSelector, c.selector);
        open_frame(c.cap + 2);
        EXPECT_EQ(sprite_entry(c.list, c.cap + 1).link, 0u);
        for (uint32_t i = 0; i < c.cap; ++i) ASSERT_EQ(sprite_entry(c.list, i).x, 200 + i) << i;
        EXPECT_EQ(sprite_entry(c.list, c.cap).x, 200 + c.cap + 1);
        EXPECT_EQ(u16(g_SprIndex), c.cap);
        EXPECT_EQ(u32(g_SprWritePtr) & 0xFFFFFF, c.list + 8 * c.cap);
        Spr_EndFrame();
        EXPECT_EQ(sprite_entry(c.list, c.cap - 1).link, 0u);
        EXPECT_EQ(u16(g_SprLast), c.cap - 1);
        Spr_BeginFrame();
        EXPECT_EQ(sprite_entry(c.list, c.cap - 1).link, c.cap);
        EXPECT_EQ(u16(g_SprIndex), c.cap + 1);
    }
    // Each list was linked in place: the 80-entry lists end at entry 81.
    EXPECT_EQ(sprite_entry(0xFE0400, 82).link, 0u);
}

// The cursors name entries of the list; one outside it (a list switched
// without being linked again) would be written over the variables after
// the list, and ends the program instead.
TEST_F(SpriteList, ACursorOutsideTheListIsFatal) {
    open_frame(1);
    et::set16(g_SprIndex, 300);
    EXPECT_EXIT(Spr_EndFrame(), testing::ExitedWithCode(5),
                et::fatal("Spr_EndFrame: entry 300 is outside the sprite list's 82 entries"));
    et::set16(g_SprLast, 161);
    EXPECT_EXIT(Spr_BeginFrame(), testing::ExitedWithCode(5),
                et::fatal("Spr_BeginFrame: entry 161 is outside the sprite list's 82 entries"));
}

}  // namespace sprite_list_test
}  // namespace
