// The direct-sprite helper on the three lists it can meet, a full list,
// a link past 127 in the wide list, and its two variants.
#include <gtest/gtest.h>

#include "game/enemies/direct_sprite.h"
#include "tests/effects/effects_fixture.h"

namespace {

using et::u16;
using et::u32;
using et::u8;

class DirectSprite : public ft::EffectsTest {};

// Each list in turn: the main list with two players, the wide list at
// $FE1000 with three or four, an extra player's own list while P34State's
// active word names that player.  The first sprite lands on entry 0; with
// the next link at the capacity nothing is written and the cursor stays.
TEST_F(DirectSprite, TakesTheNextEntryOfTheCurrentListUntilItIsFull) {
    struct Case {
        int players;
        uint16_t active;
        uint32_t list, cap;
    };
    const Case cases[] = {{2, 0, et::kMainList, 80},
                          {3, 0, et::kWideList, 160},
                          {4, 4, kP34ListBase + kP34ListStride * 4, 80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        opt_players = c.players;
        et::set16(et::kSelector, c.active);
        open_frame();
        ASSERT_TRUE(direct_sprite(0x111, 15, 0x2345, 0x166));
        EXPECT_EQ(u16(g_SprIndex), 0u);
        EXPECT_EQ(write_address(), c.list);
        EXPECT_EQ(u16(c.list), 0x111u);
        EXPECT_EQ(u8(c.list + 2), 15u);
        EXPECT_EQ(u8(c.list + 3), 1u);  // the link stays
        EXPECT_EQ(u16(c.list + 4), 0x2345u);
        EXPECT_EQ(u16(c.list + 6), 0x166u);

        et::set8(c.list + 3, c.cap);
        const uint32_t sink = c.list + 8 * c.cap;
        et::set16(sink, 0);
        const uint64_t before = dropped();
        EXPECT_FALSE(direct_sprite(0x200, 5, 0, 0x200));
        EXPECT_EQ(u16(g_SprIndex), 0u);
        EXPECT_EQ(write_address(), c.list);
        EXPECT_EQ(u16(sink), 0u);
        EXPECT_EQ(dropped(), before);
        EXPECT_FALSE(direct_sprite(0x200, 5, 0, 0x200, {.count_drop = true}));
        EXPECT_EQ(dropped(), before + 1);
    }
    et::set16(et::kSelector, 0);
}

// A link of 130 in the 160-entry list names entry 130 (read unsigned), not
// an entry before the list.
TEST_F(DirectSprite, ALinkAbove127NamesAnEntryWithinTheWideList) {
    opt_players = 3;
    open_frame(1);
    et::set8(et::kWideList + 3, 130);
    ASSERT_TRUE(direct_sprite(0x150, 0, 7, 0x160));
    EXPECT_EQ(u16(g_SprIndex), 130u);
    EXPECT_EQ(write_address(), et::kWideList + 8 * 130);
    EXPECT_EQ(u16(et::kWideList + 8 * 130 + 6), 0x160u);
}

// The beam's variant: the cursor moves one entry on from where it stands,
// g_SprIndex still takes the link.
TEST_F(DirectSprite, TheStepOnVariantMovesTheCursorOneEntry) {
    open_frame(6);  // entries 0-5 written
    et::set8(et::kMainList + 8 * 5 + 3, 9);
    ASSERT_TRUE(direct_sprite(1, 2, 3, 4, {.step_on = true}));
    EXPECT_EQ(u16(g_SprIndex), 9u);
    EXPECT_EQ(write_address(), et::kMainList + 8 * 6);
    EXPECT_EQ(u16(et::kMainList + 8 * 6 + 6), 4u);
}

}  // namespace
