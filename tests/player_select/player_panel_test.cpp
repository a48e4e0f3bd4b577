// The player panel: joining, moving between free characters with the
// repeat delay, confirming, the Start latch of players 3 and 4, and the
// cursor icons it draws.
#include "tests/player_select/select_fixture.h"

namespace pst {
namespace {

class Panel : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        zt::ClassRecord().slot(kClassCreate, ObjBase_Create_addr).place(kRootRecord);
        zt::ClassRecord().parent(kRootRecord).place(kRomPanelClass);
        zt::object_table(8);
    }
    // Player n's panel in object slot n.
    uint8_t* panel(int n) {
        uint8_t* p = slot(static_cast<uint32_t>(n));
        set32(p + kObjClass, kRomPanelClass);
        PlayerPanel_Create(p, 0, 0, cursor(n));
        return p;
    }
    static uint32_t state(const uint8_t* p) { return u32(p + kObjStateRoutine); }
    // Player n's pad this frame: Start newly pressed, Left/Right latched.
    static void pad(int n, uint16_t pressed, uint16_t latched) {
        if (n <= 2) {
            set16(n == 1 ? g_Pad1Pressed : g_Pad2Pressed, pressed);
            set16(n == 1 ? g_Pad1Latch : g_Pad2Latch, latched);
        } else {
            set16(p34_context(n) + kCtxPadPressed, pressed);
            set16(p34_context(n) + kCtxPadLatch, latched);
        }
    }
    static uint8_t* lives(int n) {
        if (n == 1) return g_P1Lives;
        if (n == 2) return g_P2Lives;
        return p34_context(n) + kCtxLives;
    }
    // One press acted on: the input state, then the state it chose.
    void press(uint8_t* p, int n, uint16_t pressed, uint16_t latched) {
        pad(n, pressed, latched);
        run(p);
        pad(n, 0, 0);
        run(p);
    }
};

TEST_F(Panel, JoiningNeedsALifeAndAFreeCharacterAndSpendsOneUnlessInfinite) {
    struct Case {
        uint16_t lives;
        int32_t option;
        uint16_t pressed, latched;
        uint8_t request;
        uint16_t lives_after;
    };
    const Case cases[] = {
        {0, 0, kPadStart, 0, kNoChar, 0}, {0, 0, 0, kPadLeft, kNoChar, 0}, {0, 0, 0, kPadRight, kNoChar, 0},
        {3, 0, kPadStart, 0, 1, 2},       {3, 0, 0, kPadLeft, 1, 2},       {3, -1, 0, kPadRight, 1, 3},
    };
    for (const Case& c : cases) {
        opt_lives = c.option;
        hold(2, 0);
        hold(1, kNoChar);
        set8(cursor(1) + kCurRequest, kNoChar);
        set8(cursor(1) + kCurChange, 0);
        set8(cursor(1) + kCurBusy, 0);
        set16(g_P1Lives, c.lives);
        uint8_t* p = panel(1);
        press(p, 1, c.pressed, c.latched);
        const bool joined = c.request != kNoChar;
        EXPECT_EQ(u8(cursor(1) + kCurRequest), c.request) << c.lives << " " << c.pressed << " " << c.latched;
        EXPECT_EQ(u8(cursor(1) + kCurChange), joined ? 1u : 0u);
        EXPECT_EQ(u8(cursor(1) + kCurBusy), joined ? 1u : 0u);  // busy until the chooser takes it
        EXPECT_EQ(u8(cursor(1) + kCurChar), kNoChar);
        EXPECT_EQ(u16(g_P1Lives), c.lives_after);
        EXPECT_EQ(state(p), PlayerPanel_Input_addr);
    }
}

TEST_F(Panel, LeftAndRightAskForTheNeighbouringFreeCharacters) {
    hold(1, 3);
    hold(2, 2);
    uint8_t* p = panel(1);
    press(p, 1, 0, kPadLeft);
    EXPECT_EQ(u8(cursor(1) + kCurRequest), 1u);  // 2 is player 2's
    EXPECT_EQ(u8(cursor(1) + kCurChange), 1u);
    set8(cursor(1) + kCurChange, 0);
    set8(cursor(1) + kCurBusy, 0);
    press(p, 1, 0, kPadRight | kPadLeft);  // Left wins
    EXPECT_EQ(u8(cursor(1) + kCurRequest), 1u);
    set8(cursor(1) + kCurChange, 0);
    set8(cursor(1) + kCurBusy, 0);
    press(p, 1, 0, kPadRight);
    EXPECT_EQ(u8(cursor(1) + kCurRequest), 4u);
    // Alone with every other character held nothing is asked and busy is cleared.
    use_pool(2);
    hold(1, 0);
    hold(2, 1);
    set8(cursor(1) + kCurChange, 0);
    set8(cursor(1) + kCurBusy, 0);
    set8(cursor(1) + kCurRequest, kNoChar);
    press(p, 1, 0, kPadRight);
    EXPECT_EQ(u8(cursor(1) + kCurChange), 0u);
    EXPECT_EQ(u8(cursor(1) + kCurBusy), 0u);
    EXPECT_EQ(u8(cursor(1) + kCurRequest), kNoChar);
}

TEST_F(Panel, WhileHeldLeftAndRightWaitForTheRepeatDelay) {
    hold(1, 3);
    set8(cursor(1) + kCurHold, 1);
    set8(cursor(1) + kCurDelay, kRepeatDelay);
    uint8_t* p = panel(1);
    pad(1, 0, kPadLeft);
    for (int frame = 0; frame < kRepeatDelay; ++frame) {
        run(p);
        EXPECT_EQ(state(p), PlayerPanel_Input_addr) << frame;
        EXPECT_EQ(u8(cursor(1) + kCurDelay), kRepeatDelay - 1u - frame);
    }
    run(p);
    EXPECT_EQ(state(p), PlayerPanel_Left_addr);
    EXPECT_EQ(u8(cursor(1) + kCurBusy), 1u);
}

TEST_F(Panel, NothingMovesWhileACursorIsBusyOrOnceReady) {
    hold(1, 3);
    hold(2, 1);
    uint8_t* p = panel(1);
    set8(cursor(2) + kCurBusy, 1);
    pad(1, kPadStart, kPadLeft);
    run(p);
    EXPECT_EQ(state(p), PlayerPanel_Input_addr);
    set8(cursor(2) + kCurBusy, 0);
    set8(cursor(1) + kCurReady, 1);
    run(p);
    EXPECT_EQ(state(p), PlayerPanel_Input_addr);
    EXPECT_EQ(u8(cursor(1) + kCurBusy), 0u);
}

TEST_F(Panel, StartConfirmsAHeldCharacterAndKeepsTheTextWindow) {
    hold(2, 4);
    set16(g_TextWinTop, 7);
    set16(g_TextWinLeft, 8);
    set16(g_TextWinBottom, 9);
    set16(g_TextWinRight, 10);
    uint8_t* p = panel(2);
    press(p, 2, kPadStart, 0);
    EXPECT_EQ(u8(cursor(2) + kCurReady), 1u);
    EXPECT_EQ(u8(cursor(2) + kCurBusy), 0u);
    EXPECT_EQ(u8(cursor(2) + kCurChar), 4u);
    EXPECT_EQ(u16(g_TextWinTop), 7u);
    EXPECT_EQ(u16(g_TextWinLeft), 8u);
    EXPECT_EQ(u16(g_TextWinBottom), 9u);
    EXPECT_EQ(u16(g_TextWinRight), 10u);
    EXPECT_EQ(u16(g_SceneVar3B04), 24u);  // the text cursor where the "ready" text went
    EXPECT_EQ(u16(g_SceneVar3B06), 22u);
}

// Each player's own text, printed from its cursor in a window whose right
// edge is column 34 (a span that would end past it starts again at column
// 5 without its blanks; the bottom row, 22, stays).  The cartridge's two
// texts lie 12 bytes apart; a 12-character text for player 2 ends on
// player 1's first byte.
TEST_F(Panel, StartPrintsThePlayersOwnTextWithinTheWindow) {
    struct Case {
        int player;
        const char* p1_text;
        const char* p2_text;
        int end_column;
    };
    const Case cases[] = {
        {1, "AB CDEFG", "ABCDEFGHIJK", 13},  // 5 + 8
        {2, "AB CDEFG", "ABCDEFGHIJK", 35},  // columns 24 to 34: fits
        {2, "", "ABCDEFGHIJ K", 6},          // " K" would end at 35: "K" at column 5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.player) + ", player 2's text " + c.p2_text);
        put_text(kRomReadyP1, c.p1_text);
        put_text(kRomReadyP2, c.p2_text);
        hold(1, kNoChar);
        hold(2, kNoChar);
        hold(c.player, 4);
        uint8_t* p = panel(c.player);
        press(p, c.player, kPadStart, 0);
        EXPECT_EQ(u8(cursor(c.player) + kCurReady), 1u);
        EXPECT_EQ(u16(g_SceneVar3B04), static_cast<uint32_t>(c.end_column));
        EXPECT_EQ(u16(g_SceneVar3B06), 22u);
    }
}

TEST_F(Panel, AnExtraPlayersStartWaitsForBusyCursorsAndIsDroppedOnceReady) {
    opt_players = 4;
    selecting(true);
    set16(lives(3), 2);
    uint8_t* p = panel(3);
    set8(cursor(1) + kCurBusy, 1);  // player 1's chooser is busy
    pad(3, kPadStart, 0);
    run(p);
    pad(3, 0, 0);
    run(p);
    EXPECT_EQ(state(p), PlayerPanel_Input_addr);
    EXPECT_EQ(u8(g_P34StartLatch.host() + 2), 1u);
    set8(cursor(1) + kCurBusy, 0);
    run(p);
    EXPECT_EQ(state(p), PlayerPanel_Start_addr);
    EXPECT_EQ(u8(cursor(3) + kCurBusy), 1u);
    run(p);  // no character yet: joins with the first free one
    EXPECT_EQ(u8(cursor(3) + kCurRequest), 0u);
    EXPECT_EQ(u16(lives(3)), 1u);

    // A ready player 3: the press is dropped, the latch cleared.
    set8(cursor(3) + kCurChar, 0);
    set8(cursor(3) + kCurReady, 1);
    set8(cursor(3) + kCurBusy, 0);
    set8(cursor(3) + kCurChange, 0);
    pad(3, kPadStart, kPadLeft | kPadRight);
    run(p);
    EXPECT_EQ(state(p), PlayerPanel_Input_addr);
    EXPECT_EQ(u8(g_P34StartLatch.host() + 2), 0u);
}

TEST_F(Panel, ExtraPlayersLatchedLeftAndRightAreConsumed) {
    opt_players = 3;
    selecting(true);
    hold(3, 2);
    uint8_t* p = panel(3);
    pad(3, 0, kPadLeft | kPadRight | 0x0001);
    run(p);
    EXPECT_EQ(state(p), PlayerPanel_Left_addr);
    EXPECT_EQ(u16(p34_context(3) + kCtxPadLatch), 0x0001u);
}

TEST_F(Panel, CursorIconsComeFromTheGameOrFromTheImagesWithDigits) {
    opt_players = 4;
    open_frame();
    for (int n = 1; n <= 4; ++n) hold(n, static_cast<uint8_t>(n));
    for (int n = 1; n <= 4; ++n) call_routine(PlayerPanel_Draw_addr, panel(n));
    const auto e = written(et::kWideList);
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].attr, (kIconTile + 16 * 7 - 28) | 0x6000 | 0x8000);  // the game's own, VRAM $F600 in the game
    EXPECT_EQ(e[1].attr, 0xE000 | (0xF800 / 32));
    EXPECT_EQ(e[2].attr, 0xC000 | (0xFA00 / 32));
    EXPECT_EQ(e[3].attr, 0xC000 | (0xFC00 / 32));
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(e[n - 1].x, icon_x(n) + 124);
        EXPECT_EQ(e[n - 1].y, icon_y(n) + 126);
        EXPECT_EQ(e[n - 1].size, 15);
    }
    // With two players, player 2 draws the game's icon; without a character nothing.
    opt_players = 2;
    open_frame();
    hold(1, kNoChar);
    call_routine(PlayerPanel_Draw_addr, panel(1));
    call_routine(PlayerPanel_Draw_addr, panel(2));
    const auto two = written();
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].attr, (kIconTile + 16 * 8 - 28) | 0x6000 | 0x8000);
}

}  // namespace
}  // namespace pst
