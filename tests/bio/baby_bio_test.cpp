// The BabyBio class: its patrol box from the placement, the priority bit
// from the players, the hop and the box's sides, the bob of the drawn
// position, the fall after a soft side, the bounds query, the step-list
// machinery and the flame let go when hit or leaving play.
#include "tests/bio/bio_fixture.h"

namespace {

using namespace bt;

class BabyBio : public BioTest {};

// The box, the burst and the wait from the placement; spawned without one
// the creature uses its spawn position and the defaults.
TEST_F(BabyBio, CreateTakesItsBoxFromThePlacement) {
    struct Case {
        const char* what;
        bool placed;
        int16_t left_reach, right_reach;
        uint16_t shots, wait;
        int16_t left, right;
        uint8_t left_hard, right_hard, shots_out, wait_out;
    };
    const Case cases[] = {
        {"zero reaches", true, 0, 0, 0, 0, 152, 248, 1, 1, 1, 120},
        {"soft left", true, -30, 20, 3, 0x0140, 170, 220, 0, 1, 3, 0x40},
        {"no placement", false, 0, 0, 0, 0, 152, 248, 1, 1, 1, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint8_t* place = c.placed ? placement(200, 300, c.left_reach, c.right_reach, c.shots, c.wait, 0x0107) : nullptr;
        uint8_t* obj = spawn(kRomBabyBio, c.placed ? 999 : 200, c.placed ? 999 : 300, place);
        EXPECT_EQ(s16(obj + kObjStartX), 200);
        EXPECT_EQ(s16(obj + kObjStartY), 300);
        EXPECT_EQ(u32(obj + kBioBaseX), 200u * 256);
        EXPECT_EQ(u32(obj + kObjY), 300u * 256);
        EXPECT_EQ(s16(obj + kBioLeft), c.left);
        EXPECT_EQ(s16(obj + kBioRight), c.right);
        EXPECT_EQ(s16(obj + kBioBottom), 300);
        EXPECT_EQ(s16(obj + kBioTop), 236);
        EXPECT_EQ(u8(obj + kBioLeftHard), c.left_hard);
        EXPECT_EQ(u8(obj + kBioRightHard), c.right_hard);
        EXPECT_EQ(u8(obj + kBioShots), c.shots_out);
        EXPECT_EQ(u8(obj + kBioShotsLeft), c.shots_out);
        EXPECT_EQ(u8(obj + kBioWait), c.wait_out);
        EXPECT_EQ(u8(obj + kBioVariant), c.placed ? 7u : 0u);
        EXPECT_EQ(u32(obj + kObjNormalRoutine), BabyBio_StateStart_addr);
        EXPECT_EQ(state(obj), BabyBio_StateStart_addr);
        EXPECT_EQ(u32(obj + kBioStepList), 0u);
        EXPECT_EQ(u32(obj + kBioBobCursor), kRomBobTable);
        EXPECT_EQ(u32(obj + kObjFrameTable), kRomBabyBioFrames);
        EXPECT_EQ(u8(obj + kObjSpriteFlags) & 3, 1u);
        EXPECT_EQ(s16(obj + kBioPatrolSpeed), 256);
        EXPECT_TRUE(u16(obj + kObjKind) & kKindNoMapCollision);
    }
    // The local placement lies below the stack pointer, which is back where it was.
    EXPECT_EQ(zn::a7_get(), kStackTop);
}

// The priority bit comes from player 1 in play, else player 2 in play,
// else the first extra player in play, else player 1 (in play or not).
TEST_F(BabyBio, PriorityFollowsTheFirstPlayerInPlay) {
    constexpr uint16_t kIn = 0x9000, kOut = 0xD000;
    struct Case {
        const char* what;
        int players;
        uint16_t s1, s2, s3;
        uint8_t f1, f2, f3;
        bool front;
    };
    const Case cases[] = {
        {"player 1", 2, kIn, kIn, kOut, 4, 0, 0, true},
        {"player 1 behind", 2, kIn, kIn, kOut, 0, 4, 0, false},
        {"player 2", 2, kOut, kIn, kOut, 0, 4, 0, true},
        {"player 3", 3, kOut, kOut, kIn, 0, 0, 4, true},
        {"player 3 behind", 3, kOut, kOut, kIn, 4, 0, 0, false},
        {"nobody", 2, kOut, kOut, kOut, 4, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opt_players = c.players;
        set8(player(1, 0, 0, {0, 0, -1, -1}, 0, c.s1) + kObjSpriteFlags, c.f1);
        set8(player(2, 0, 0, {0, 0, -1, -1}, 0, c.s2) + kObjSpriteFlags, c.f2);
        set8(player(3, 0, 0, {0, 0, -1, -1}, 0, c.s3) + kObjSpriteFlags, c.f3);
        uint8_t* obj = spawn(kRomBabyBio, 100, 100);
        EXPECT_EQ((u8(obj + kObjSpriteFlags) & 4) != 0, c.front);
        Obj_Delete(obj);
    }
}

// On the hop animation the creature moves only by 7-px hops, on the last
// sub-frame of frame 3, the way its x speed points; a hop past a hard side
// ends on the bound with the x speed stopped.
TEST_F(BabyBio, HopsSevenPixelsAtFrameThreeAndStopsAtAHardSide) {
    zt::AnimScript{.step = 4, .entries = {{0, 1}, {0, 2}, {0, 3}, {0, 4}}}.place(kRomHopScript);
    uint8_t* obj = spawn(kRomBabyBio, 200, 300, placement(200, 300, 0, 10));
    Obj_SetAnim(obj, zn::host(kRomHopScript));
    set16(obj + kObjSpeedX, 128);
    set16(obj + kObjSpeedY, 100);
    std::vector<int32_t> xs;
    for (int f = 0; f < 32; ++f) {
        frame(obj);
        xs.push_back(base_x(obj));
    }
    // Frame 3 is shown from update 12 on; its last sub-frame is update 16,
    // and every 16 updates after that.
    std::vector<int32_t> want(32, 200);
    for (int f = 15; f < 31; ++f) want[f] = 207;
    want[31] = 210;  // 214 clamped to the right bound
    EXPECT_EQ(xs, want);
    EXPECT_EQ(s16(obj + kObjSpeedX), 0);
    EXPECT_EQ(base_y(obj), 300);  // the speeds never move it
}

// The bob: on frames 5, 6, 8 and 9 only, the next pair of the table is
// added to the drawn position on an axis whose speed is 0; the base stays,
// and the table's end mark sends the cursor back to its start.
TEST_F(BabyBio, BobsTheDrawnPositionOnlyOnItsFrames) {
    et::rom_put_words(kRomBobTable, {0x0100, 0xFE00, 0x0200, 0x0300, 0x6400, 0});
    uint8_t* obj = spawn(kRomBabyBio, 200, 300);
    struct Case {
        uint8_t frame;
        int16_t speed_x, speed_y;
        int32_t x, y;  // the drawn position in 1/256 px
        uint32_t cursor;
    };
    const Case cases[] = {
        {4, 0, 0, 200 * 256, 300 * 256, kRomBobTable},
        {5, 0, 0, 200 * 256 + 256, 300 * 256 - 512, kRomBobTable + 4},
        {6, 0, 0, 200 * 256 + 512, 300 * 256 + 768, kRomBobTable + 8},
        {7, 0, 0, 200 * 256, 300 * 256, kRomBobTable + 8},
        {8, 0, 0, 200 * 256 + 256, 300 * 256 - 512, kRomBobTable + 4},  // the end mark: back to the start
        {9, 10, 0, 200 * 256 + 10, 300 * 256 + 768, kRomBobTable + 8},   // x moves: only y bobs
        {9, 0, -256, 200 * 256 + 256, 299 * 256, kRomBobTable + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << int(c.frame) << " speeds " << c.speed_x << " " << c.speed_y);
        set8(obj + kObjFrame, c.frame);
        set16(obj + kObjSpeedX, c.speed_x);
        set16(obj + kObjSpeedY, c.speed_y);
        set16(obj + kObjAccelX, 0);
        set16(obj + kObjAccelY, 0);
        BabyBio_Move(obj, 1);
        EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjX)), c.x);
        EXPECT_EQ(static_cast<int32_t>(u32(obj + kObjY)), c.y);
        EXPECT_EQ(u32(obj + kBioBobCursor), c.cursor);
        set32(obj + kBioBaseX, 200 * 256);
        set32(obj + kBioBaseY, 300 * 256);
    }
}

// Past a soft side the flame goes out and the fall starts; every frame
// outside the box starts it again, so the end comes only 20 frames after
// the last frame outside.  The top and bottom always hold.
TEST_F(BabyBio, ASoftSideStartsAFallThatEndsTwentyFramesAfterTheLastReArm) {
    uint8_t* obj = spawn(kRomBabyBio, 200, 300, placement(200, 300, -20, 0));
    uint8_t* flame = spawn(kRomBioFlame, 0, 0);
    set32(obj + kBioFlame, zn::addr(flame));
    set16(obj + kObjSpeedX, -256);
    set16(obj + kObjAccelY, 0);
    frame(obj, 21);  // 200 -> 179: out on the 21st frame
    EXPECT_EQ(base_x(obj), 179);
    EXPECT_EQ(state(obj), BabyBio_StateFallEnd_addr);
    EXPECT_EQ(s16(obj + kObjAccelY), 60);
    EXPECT_EQ(s16(obj + kObjStateDelay), 20);
    EXPECT_EQ(called(kExpire), std::vector<uint8_t*>{flame});
    EXPECT_EQ(u32(obj + kBioFlame), 0u);
    frame(obj, 40);  // still outside: re-armed every frame
    EXPECT_TRUE(called(kDestroy).empty());
    set16(obj + kObjSpeedX, 0);
    set32(obj + kBioBaseX, 190 * 256);  // back inside: no more re-arms
    set32(obj + kBioBaseY, 250 * 256);
    frame(obj, 19);
    EXPECT_TRUE(called(kDestroy).empty());
    frame(obj, 2);
    EXPECT_EQ(called(kDestroy), std::vector<uint8_t*>{obj});
    EXPECT_LE(base_y(obj), 300);
}

// The bounds query: the sides with their soft flags, the base y for kinds
// 2 and 3, and 0 with the result byte untouched for any other kind.
TEST_F(BabyBio, BoundsQuery) {
    uint8_t* obj = spawn(kRomBabyBio, 200, 300, placement(200, 300, 10, -20));
    uint8_t* result = zn::host(0xFF8900);
    struct Case {
        uint8_t kind;
        uint16_t value;
        uint8_t result;
    };
    for (const Case& c : {Case{0, 190, 0}, Case{1, 220, 1}, Case{2, 300, 0}, Case{3, 300, 0}, Case{4, 0, 0xAA},
                          Case{255, 0, 0xAA}}) {
        SCOPED_TRACE(int(c.kind));
        set8(result, 0xAA);
        EXPECT_EQ(BabyBio_GetBound(obj, c.kind, result), c.value);
        EXPECT_EQ(u8(result), c.result);
    }
}

// The step list: the start state shows nothing and enters the first
// entry; each step's ending moves the index on (the state word holding the
// entry's own address), wraps at the count and sets the step's delay.  A
// count of 0 or less keeps using the first entry; no list, the default.
TEST_F(BabyBio, StepListMechanics) {
    uint8_t* obj = spawn(kRomBabyBio, 200, 300);
    const uint32_t list = lists.put(kList, {BabyBio_StepStop60_addr, BabyBio_StepStop30_addr, BabyBio_StepWait_addr});
    Obj_StartScript(obj + kBioStepIndex, zn::host(list));
    set8(obj + kObjFrame, 3);
    frame(obj);  // the start state
    EXPECT_EQ(u8(obj + kObjFrame), 255u);
    EXPECT_EQ(state(obj), entry(list, 0));
    std::vector<std::pair<uint32_t, int32_t>> seen;
    for (int f = 0; f < 225; ++f) {
        const uint32_t before = state(obj);
        frame(obj);
        if (state(obj) != before) seen.push_back({state(obj), s16(obj + kObjStateDelay)});
    }
    const std::vector<std::pair<uint32_t, int32_t>> want = {
        {entry(list, 1), 60}, {entry(list, 2), 30}, {entry(list, 0), 120}, {entry(list, 1), 60}};
    EXPECT_EQ(seen, want);

    for (int16_t count : {0, -2}) {
        lists.put(list, {BabyBio_StepStop60_addr, BabyBio_StepStop30_addr}, count);
        set16(obj + kBioStepIndex, 0);
        BabyBio_StepStop30(obj);
        EXPECT_EQ(state(obj), entry(list, 0));
        EXPECT_EQ(u16(obj + kBioStepIndex), 0u);
    }
    Obj_StartScript(obj + kBioStepIndex, nullptr);
    BabyBio_StepBlank(obj);
    EXPECT_EQ(state(obj), BabyBio_StateStart_addr);
}

// Hit: the parent's hurt with every argument, then the flame goes out
// unless the hurt stopped the object.  Leaving play lets the flame go
// before the parent's routine; placing takes the base from the position.
TEST_F(BabyBio, HurtLeavePlayAndPlaceLetTheFlameGo) {
    uint8_t* obj = spawn(kRomBabyBio, 200, 300);
    uint8_t* flame = spawn(kRomBioFlame, 0, 0);
    set32(obj + kBioFlame, zn::addr(flame));
    zn::or16(obj + kObjStateWord, kStateStopUpdate);
    call_routine(u32(kRomBabyBio + kClassTakeDamage), obj, uint32_t{0}, int8_t{5}, int8_t{-2}, int16_t{7}, int16_t{-1});
    ASSERT_EQ(fx.calls_to(kHurt).size(), 1u);
    EXPECT_EQ(fx.calls_to(kHurt)[0].args, (std::vector<uint32_t>{zn::addr(obj), 0, 5, 0xFFFFFFFE, 7, 0xFFFFFFFF}));
    EXPECT_TRUE(called(kExpire).empty());
    zn::and16(obj + kObjStateWord, static_cast<uint16_t>(~kStateStopUpdate));
    BabyBio_Hurt(obj, nullptr, 5, 1, 0, 0);
    EXPECT_EQ(called(kExpire), std::vector<uint8_t*>{flame});
    EXPECT_EQ(u32(obj + kBioFlame), 0u);

    fx.clear();
    set32(obj + kBioFlame, zn::addr(flame));
    BabyBio_LeavePlay(obj);
    EXPECT_EQ(fx.order(), (std::vector<uint32_t>{kExpire, kLeave}));
    EXPECT_EQ(u32(obj + kBioFlame), 0u);

    set32(obj + kObjX, 123 * 256);
    set32(obj + kObjY, 45 * 256);
    BabyBio_Place(obj);
    EXPECT_EQ(called(kPlace), std::vector<uint8_t*>{obj});
    EXPECT_EQ(base_x(obj), 123);
    EXPECT_EQ(base_y(obj), 45);
}

}  // namespace
