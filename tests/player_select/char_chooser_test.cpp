// The character chooser: where it stands, the flights of the portrait
// through the cursor, one chooser at a time, and the picked animations.
#include "tests/player_select/select_fixture.h"

namespace pst {
namespace {

class Chooser : public SelectTest {
protected:
    void SetUp() override {
        SelectTest::SetUp();
        fx.add(et::fixture(0), 1).add(et::fixture(1), 2);
        fx.install();
        zt::ClassRecord().slot(kClassCreate, ObjBase_Create_addr).slot(kClassStartSlot, et::fixture(0)).place(kRootRecord);
        zt::ClassRecord().parent(kRootRecord).slot(kClassFrame, et::fixture(1)).place(kRomChooserClass);
        zt::object_table(8);
        portraits();
        for (uint32_t script : {0x182932u, 0x182954u, 0x1A5F46u, 0x1A601Eu, 0x1CD6E6u, 0x1CD6F6u, 0x1CD776u, 0x1CD780u})
            zt::AnimScript{.flags = 1, .step = 4, .entries = {zt::AnimEntry::frame(0)}}.place(script);
        et::rom_put(kRomSelectRecords[0] + kSelRecPickSound, {77});
        et::rom_put(kRomSelectRecords[3] + kSelRecPickSound, {255});
    }
    // Player n's chooser in object slot n, started.
    uint8_t* chooser(int n) {
        uint8_t* ch = slot(static_cast<uint32_t>(n));
        set32(ch + kObjClass, kRomChooserClass);
        CharChooser_Create(ch, 0, 0, cursor(n));
        CharChooser_Start(ch);
        return ch;
    }
    // One frame of the root update's state handling: the state routine
    // while the wait is out, else the wait counts down.
    static void tick(uint8_t* ch) {
        const int32_t wait = s16(ch + kObjStateDelay);
        if (wait <= 0)
            run(ch);
        else if (wait < 255)
            set16(ch + kObjStateDelay, static_cast<uint32_t>(wait - 1));
    }
    static uint32_t state(const uint8_t* ch) { return u32(ch + kObjStateRoutine); }
    // A panel's request of character c for player n.
    static void request(int n, uint8_t c) {
        set8(cursor(n) + kCurRequest, c);
        set8(cursor(n) + kCurChange, 1);
        set8(cursor(n) + kCurBusy, 1);
    }
};

TEST_F(Chooser, ChoosersStandInTheirColumnsFacingTheMiddle) {
    struct Case {
        int players, player;
        int32_t x, y;
        bool mirrored;
    };
    const Case cases[] = {{2, 1, 72, 174, false}, {2, 2, 248, 174, true}, {4, 1, 68, 166, false},
                          {4, 2, 130, 166, false}, {4, 3, 191, 166, true}, {4, 4, 253, 166, true}};
    set16(g_CameraX, 1000);
    set16(g_CameraY, 50);
    for (const Case& c : cases) {
        opt_players = c.players;
        hold(c.player, 3);
        uint8_t* ch = chooser(c.player);
        EXPECT_EQ(state(ch), CharChooser_Enter_addr);
        run(ch);
        EXPECT_EQ(state(ch), CharChooser_Standing_addr);
        EXPECT_EQ(px(ch), 1000 + c.x) << c.players << " " << c.player;
        EXPECT_EQ(py(ch), 50 + c.y);
        EXPECT_EQ((u8(ch + kObjSpriteFlags) & kChFlipX) != 0, c.mirrored);
        EXPECT_EQ(u8(ch + kObjFrame), 6u);  // porvine's select frame
        EXPECT_EQ(u32(ch + kObjFrameTable), 0x1A7CC6u);
        // The portrait's offset: the box's left edge, or minus its right edge mirrored.
        EXPECT_EQ(s16(ch + kChPortraitDx), c.mirrored ? -10 : -8);
        EXPECT_EQ(s16(ch + kChPortraitDy), -16);
        EXPECT_EQ(u8(zn::load_ptr(cursor(c.player) + kCurParams) + kScMirrorX), c.mirrored ? 1u : 0u);
    }
}

TEST_F(Chooser, ChangesFlyThroughTheCursorOneChooserAtATime) {
    hold(1, 0);
    hold(2, 3);
    uint8_t* a = chooser(1);
    uint8_t* b = chooser(2);
    for (int f = 0; f < 2; ++f) {
        tick(a);
        tick(b);
    }
    ASSERT_EQ(state(a), CharChooser_Standing_addr);
    ASSERT_EQ(state(b), CharChooser_Standing_addr);
    request(1, 1);
    request(2, 4);
    // Both portraits fly into their cursors at once, shrinking to half size.
    for (int f = 0; f < 2; ++f) {
        tick(a);
        tick(b);
    }
    EXPECT_EQ(state(b), CharChooser_FlyOut_addr);
    EXPECT_EQ(static_cast<int32_t>(u32(cursor(2) + kCurX)) >> 16, 248 - 10);  // mirrored: minus the box's right edge
    for (int f = 0; f < 8; ++f) {
        tick(a);
        tick(b);
        EXPECT_EQ(u8(cursor(2) + kCurInFlight), 1u);
    }
    EXPECT_EQ(static_cast<int32_t>(u32(cursor(2) + kCurX)) >> 16, icon_x(3) - 5 + 12);  // onto the old icon
    EXPECT_EQ(u16(zn::load_ptr(cursor(2) + kCurParams) + kScWidth), 9u);
    EXPECT_EQ(state(b), CharChooser_Landed_addr);
    // After the wait of 4 the cursors take the characters and rest 30 frames.
    for (int f = 0; f < 5; ++f) {
        tick(a);
        tick(b);
    }
    EXPECT_EQ(u8(cursor(1) + kCurChar), 1u);
    EXPECT_EQ(u8(cursor(2) + kCurChar), 4u);
    EXPECT_EQ(u16(cursor(2) + kCurIconX), icon_x(4));
    EXPECT_EQ(u8(cursor(2) + kCurBusy), 0u);
    EXPECT_EQ(u8(cursor(2) + kCurHold), 1u);
    EXPECT_EQ(u8(cursor(2) + kCurDelay), kRepeatDelay);
    EXPECT_EQ(state(b), CharChooser_Waiting_addr);
    for (int f = 0; f < kRestFrames; ++f) {
        tick(a);
        tick(b);
    }
    // Player 1's chooser goes first; player 2's waits while player 1's cursor is busy.
    tick(a);
    tick(b);
    EXPECT_EQ(state(a), CharChooser_FlyInStart_addr);
    EXPECT_EQ(u8(cursor(1) + kCurBusy), 1u);
    EXPECT_EQ(state(b), CharChooser_Waiting_addr);
    int frames = 0;
    while (state(a) != CharChooser_Standing_addr && frames < 40) {
        tick(a);
        tick(b);
        ++frames;
        if (state(a) != CharChooser_Standing_addr) {
            EXPECT_EQ(state(b), CharChooser_Waiting_addr) << frames;
        }
    }
    ASSERT_EQ(state(a), CharChooser_Standing_addr);
    EXPECT_EQ(u8(cursor(1) + kCurInFlight), 0u);
    EXPECT_EQ(px(a), 72);
    // Player 1's chooser cleared its busy flag in that frame, and player 2's went on at once.
    EXPECT_EQ(state(b), CharChooser_FlyInStart_addr);
    EXPECT_EQ(u8(cursor(1) + kCurBusy), 0u);
    EXPECT_EQ(u8(cursor(2) + kCurBusy), 1u);
}

TEST_F(Chooser, APlayerWhoJoinsGetsThePortraitOutOfTheCursorAndThePickedAnimation) {
    uint8_t* ch = chooser(1);
    run(ch);
    EXPECT_EQ(u32(ch + kObjFrameTable), 0u);
    request(1, 0);
    run(ch);
    EXPECT_EQ(state(ch), CharChooser_FirstPick_addr);
    run(ch);
    EXPECT_EQ(u8(cursor(1) + kCurChar), 0u);
    EXPECT_EQ(u8(cursor(1) + kCurHold), 1u);
    EXPECT_EQ(u16(ch + kObjTile), 204u);
    run(ch);  // the flight starts at the cursor at half size
    EXPECT_EQ(state(ch), CharChooser_FlyIn_addr);
    EXPECT_EQ(u8(cursor(1) + kCurHold), 0u);
    EXPECT_EQ(u32(cursor(1) + kCurDrawW), 9u << 16);
    EXPECT_EQ(static_cast<int32_t>(u32(cursor(1) + kCurX)) >> 16, icon_x(0) - 4 + 12);
    for (int f = 0; f < 13; ++f) tick(ch);
    EXPECT_EQ(state(ch), CharChooser_Standing_addr);
    EXPECT_EQ(u32(cursor(1) + kCurDrawW), 18u << 16);
    EXPECT_EQ(u32(ch + kObjScript), 0x182954u);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(77), ft::play(77)}));
}

TEST_F(Chooser, FerroxPickedWithIdlesShootsThenRecoilsThenStands) {
    opt_select_idles = 1;
    hold(1, kFerroxChar);
    uint8_t* ch = chooser(1);
    run(ch);
    CharChooser_Picked(ch);
    EXPECT_EQ(u32(ch + kObjScript), kRomFerroxShotScript);
    EXPECT_EQ(s16(ch + kChFrames), -1);
    run(ch);  // the shot still runs
    EXPECT_TRUE(songs().empty());
    set32(ch + kObjScript, 0);  // ... and ends
    run(ch);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(kFerroxShotSound), ft::play(kFerroxShotSound)}));
    EXPECT_EQ(u32(ch + kObjScript), kRomFerroxAfterShot);
    EXPECT_EQ(s16(ch + kChFrames), -2);
    set32(ch + kObjScript, 0);
    randoms(0, 0);  // no idle this time
    run(ch);
    EXPECT_EQ(s16(ch + kChFrames), 0);
    EXPECT_EQ(u32(ch + kObjScript), 0x1CD6E6u);
    // Without the idles Ferrox's pick is the plain picked animation.
    opt_select_idles = 0;
    CharChooser_Picked(ch);
    EXPECT_EQ(u32(ch + kObjScript), 0x1CD6F6u);
    EXPECT_EQ(s16(ch + kChFrames), 0);
}

TEST_F(Chooser, DrawsThePortraitInFlightOrTheCharacterUnlessHeld) {
    hold(1, 3);
    uint8_t* ch = chooser(1);
    run(ch);
    open_frame(1);  // the drawers take the list's first entry as written
    call_routine(CharChooser_Draw_addr, ch);
    const auto drawn = written();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].x, 72 - 8 + 128);  // the select frame's one piece
    EXPECT_EQ(drawn[1].y, 174 - 16 + 128);
    open_frame(1);
    set8(cursor(1) + kCurHold, 1);
    call_routine(CharChooser_Draw_addr, ch);
    EXPECT_EQ(written().size(), 1u);
    // In flight the cursor's portrait is drawn instead, wherever the flight has got to.
    set8(cursor(1) + kCurInFlight, 1);
    set32(cursor(1) + kCurX, 100u << 16);
    set32(cursor(1) + kCurY, 60u << 16);
    CharChooser_PortraitGeometry(ch);
    call_routine(CharChooser_Draw_addr, ch);
    const auto portrait = written();
    ASSERT_GT(portrait.size(), 1u);
    EXPECT_EQ(portrait[1].x, 100 + 128);
    EXPECT_EQ(portrait[1].y, 60 + 128);
}

}  // namespace
}  // namespace pst
