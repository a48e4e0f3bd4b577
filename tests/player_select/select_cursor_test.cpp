// The select's shared rules: icon places, the free-character scans with and
// without the extra cursors, the readiness rule and the icon sprites.
#include "tests/player_select/select_fixture.h"

namespace pst {
namespace {

using SelectCursorRules = SelectTest;

TEST_F(SelectCursorRules, ACursorSitsOnItsIconOrIsParkedWithoutACharacter) {
    use_pool(6);
    hold(1, 5);
    EXPECT_EQ(u16(cursor(1) + kCurIconX), icon_x(5));
    EXPECT_EQ(u16(cursor(1) + kCurIconY), icon_y(5));
    for (uint8_t outside : {uint8_t{6}, uint8_t{200}, kNoChar}) {
        hold(1, outside);
        EXPECT_EQ(s16(cursor(1) + kCurIconX), -200) << int(outside);
        EXPECT_EQ(s16(cursor(1) + kCurIconY), -200);
        EXPECT_EQ(u8(cursor(1) + kCurChar), kNoChar);
    }
    set8(cursor(2) + kCurRequest, 3);
    set8(cursor(2) + kCurChange, 1);
    SelectCursor_TakeNext(cursor(2));
    EXPECT_EQ(u8(cursor(2) + kCurChar), 3u);
    EXPECT_EQ(u8(cursor(2) + kCurChange), 0u);
    EXPECT_EQ(u16(cursor(2) + kCurIconX), icon_x(3));
}

TEST_F(SelectCursorRules, TheScansSkipHeldCharactersAndWrapRoundThePool) {
    opt_players = 4;
    struct Case {
        int pool, p1, p2, p3, p4;
        bool extra_taking_part;
        int16_t from, prev, next, first;
    };
    const Case cases[] = {
        {7, 0, 1, 255, 255, true, 0, 6, 2, 2},    // wrap downwards to the end of the pool
        {6, 2, 5, 255, 255, true, 5, 4, 0, 0},    // six: ferrox is never offered
        {7, 3, 255, 4, 2, true, 3, 1, 5, 0},      // extra cursors' characters are taken
        {7, 3, 255, 4, 2, false, 3, 2, 4, 0},     // ... only while the extra cursors take part
        {3, 0, 1, 2, 255, true, 0, 0, 0, -1},     // nothing free: the character itself
        {7, 0, 1, 255, 255, true, -1, -1, -1, 2}, // -1 stays -1
    };
    for (const Case& c : cases) {
        use_pool(c.pool == 6 ? 6 : 7);
        set16(g_SceneVar3B0E, static_cast<uint32_t>(c.pool));
        set8(cursor(1) + kCurChar, static_cast<uint32_t>(c.p1));
        set8(cursor(2) + kCurChar, static_cast<uint32_t>(c.p2));
        set8(cursor(3) + kCurChar, static_cast<uint32_t>(c.p3));
        set8(cursor(4) + kCurChar, static_cast<uint32_t>(c.p4));
        selecting(c.extra_taking_part);
        EXPECT_EQ(Select_PrevFreeChar(c.from), c.prev) << c.pool << " " << c.from;
        EXPECT_EQ(Select_NextFreeChar(c.from), c.next) << c.pool << " " << c.from;
        EXPECT_EQ(Select_FirstFreeChar(), c.first) << c.pool;
    }
}

TEST_F(SelectCursorRules, TheSelectEndsOnlyWhenEveryJoinedPlayerIsReadyAndSomebodyIs) {
    struct Case {
        int p1, p1_ready, p2, p2_ready, p3, p3_ready;
        int players;
        uint16_t timer;
    };
    const Case cases[] = {
        {0, 1, 255, 0, 255, 0, 2, 2},  // player 2 out of the game
        {0, 1, 3, 0, 255, 0, 2, 0},    // player 2 still choosing
        {0, 1, 3, 1, 255, 0, 2, 2},
        {255, 0, 255, 0, 255, 0, 2, 0},  // nobody joined: never
        {0, 0, 3, 0, 255, 0, 2, 0},      // nobody confirmed: never
        {0, 1, 3, 1, 4, 0, 3, 0},        // player 3 still choosing
        {0, 1, 3, 1, 4, 0, 2, 2},        // ... which counts only with three players
        {255, 0, 255, 0, 4, 1, 3, 2},
    };
    for (const Case& c : cases) {
        opt_players = c.players;
        set16(g_SceneExitTimer, 0);
        set8(cursor(1) + kCurChar, static_cast<uint32_t>(c.p1));
        set8(cursor(1) + kCurReady, static_cast<uint32_t>(c.p1_ready));
        set8(cursor(2) + kCurChar, static_cast<uint32_t>(c.p2));
        set8(cursor(2) + kCurReady, static_cast<uint32_t>(c.p2_ready));
        set8(cursor(3) + kCurChar, static_cast<uint32_t>(c.p3));
        set8(cursor(3) + kCurReady, static_cast<uint32_t>(c.p3_ready));
        Select_CheckAllReady();
        EXPECT_EQ(u16(g_SceneExitTimer), c.timer) << c.p1 << c.p2 << c.p3 << " players " << c.players;
    }
    // A count already running is left alone.
    set16(g_SceneExitTimer, 1);
    Select_CheckAllReady();
    EXPECT_EQ(u16(g_SceneExitTimer), 1u);
}

TEST_F(SelectCursorRules, IconsAreCharacterOrCursorSprites) {
    Select_PutIcon(2, 10, 20, 1, 0);
    Select_PutIcon(8, 30, 40, 3, 1);
    use_pool(6);
    Select_DrawIcons();
    const auto e = written();
    ASSERT_EQ(e.size(), 8u);
    EXPECT_EQ(e[0].y, 20 + 128);
    EXPECT_EQ(e[0].size, 11);
    EXPECT_EQ(e[0].attr, (kIconTile + 24) | 0x2000);
    EXPECT_EQ(e[0].x, 10 + 128);
    EXPECT_EQ(e[1].y, 40 + 126);
    EXPECT_EQ(e[1].size, 15);
    EXPECT_EQ(e[1].attr, (kIconTile + 16 * 8 - 28) | 0x6000 | 0x8000);
    EXPECT_EQ(e[1].x, 30 + 124);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(e[2 + k].x, icon_x(k) + 128);
        EXPECT_EQ(e[2 + k].y, icon_y(k) + 128);
        EXPECT_EQ(e[2 + k].attr, static_cast<int32_t>((kIconTile + 12 * k) | 0x2000));
    }
}

}  // namespace
}  // namespace pst
