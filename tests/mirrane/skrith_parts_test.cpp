// The parts glued to the Skrith boss's body: the position rule in whole
// pixels, the base update's timers and its stop, the drawing window and the
// blink, the arm's frame, and the hurt zones taken over from the level's
// type-22 segments.
#include "tests/mirrane/skrith_fixture.h"

namespace skt {
namespace {

class SkrithParts : public SkrithTest {};

// x = ((+140 - offX) + (+16 - 32)) << 8, y = ((+142 - offY) + 91 + +18) << 8,
// the offsets taken in whole pixels (their fraction dropped toward minus
// infinity, as the 68000's arithmetic shift does).
TEST_F(SkrithParts, PositionRuleFollowsTheOffsetsInWholePixels) {
    struct Case {
        int16_t start_x, start_y, own_x, own_y;
        int32_t off_x, off_y;
        int32_t want_x, want_y;
    };
    const Case cases[] = {
        {100, 50, 0, 0, 0, 0, 68, 141},
        {100, 50, 0, 0, 0x1000, 0x3300, 52, 90},
        {100, 50, 10, -4, 0x10FF, 0x33FF, 62, 86},        // the fraction is dropped
        {100, 50, 0, 0, -0x1000, -0x0280, 84, 144},       // negative offsets: -2.5 px counts as -3
        {20, -200, -12, 7, 0x13000, 0x2B00, -328, -145},  // negative results
    };
    uint8_t* part = bare(kRomPartClass);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.off_x << " " << c.off_y);
        set16(part + kObjStartX, c.start_x), set16(part + kObjStartY, c.start_y);
        set16(part + kPartOffX, c.own_x), set16(part + kPartOffY, c.own_y);
        set32(g_SkrithBossOffsetX, c.off_x), set32(g_SkrithBossOffsetY, c.off_y);
        set16(part + kObjStateDelay, 255);
        zn::or16(part + kObjStateWord, kStateNoAnim);
        SkrithPart_Update(part);
        EXPECT_EQ(static_cast<int32_t>(u32(part + kObjX)), c.want_x * 256);
        EXPECT_EQ(static_cast<int32_t>(u32(part + kObjY)), c.want_y * 256);
    }
}

// +110, +108 and +106 count by the frame step; a state that takes the part
// out of play ends the update there (the hurt timer is not counted).
TEST_F(SkrithParts, UpdateCountsByTheStepAndStopsWhenTheStateRemovesThePart) {
    uint8_t* part = bare(kRomPartClass);
    for (int steps : {1, 2}) {
        set8(g_TwoPlayerStep, steps == 2);
        set16(part + kObjCountdown, 7), set16(part + kObjStateDelay, 7), set16(part + kObjHitCooldown, 7);
        SkrithPart_Update(part);
        EXPECT_EQ(u16(part + kObjCountdown), 7u - steps);
        EXPECT_EQ(u16(part + kObjStateDelay), 7u - steps);
        EXPECT_EQ(u16(part + kObjHitCooldown), 7u - steps);
        // From 1: the hurt timer stops at 0; the countdown loses the whole
        // step and is put back to 0 on the next update.
        set16(part + kObjCountdown, 1), set16(part + kObjStateDelay, 1), set16(part + kObjHitCooldown, 1);
        SkrithPart_Update(part);
        EXPECT_EQ(s16(part + kObjCountdown), 1 - steps);
        EXPECT_EQ(u16(part + kObjHitCooldown), 0u);
        set16(part + kObjStateDelay, 255);
        SkrithPart_Update(part);
        EXPECT_EQ(s16(part + kObjCountdown), 0);
    }
    // A state that takes it out of play.
    fx.add(fixture(9), 1, [](const zt::RoutineCall& c) {
        zn::and16(c.ptr(0) + kObjStateWord, static_cast<uint16_t>(~kStateInPlay));
        return 0u;
    });
    fx.install();
    set32(part + kObjStateRoutine, fixture(9));
    set16(part + kObjStateDelay, 0), set16(part + kObjHitCooldown, 5);
    SkrithPart_Update(part);
    EXPECT_EQ(u16(part + kObjHitCooldown), 5u);
}

// The motion-driven animation gets the frame step (2 under the two-step),
// or the move of the update in 1/256 pixel when its script asks for it;
// state bit 2 leaves it alone.
TEST_F(SkrithParts, MotionDrivenAnimationStepsByTheFrameStep) {
    struct Case {
        uint8_t script_flags;
        bool two, no_anim;
        int16_t want;
    };
    const Case cases[] = {
        {0, false, false, 1},
        {0, true, false, 2},
        {kScriptOtherSpeed, true, false, 0x180},                       // x moved 1.5 px
        {kScriptOtherSpeed | kScriptThirdSpeed, false, false, -0x40},  // y moved -0.25 px
        {0, true, true, 0},
    };
    uint8_t* part = bare(kRomPartClass);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.script_flags} << " " << c.two << " " << c.no_anim);
        const uint32_t script = zt::AnimScript{.flags = c.script_flags, .step = 1000, .entries = {{0, 1}, {0, 2}}}.place(0x3D2000);
        set32(part + kObjScript, script), set16(part + kObjScriptEntry, 0), set16(part + kObjScriptAccum, 0);
        set16(part + kObjStartX, 100), set16(part + kObjStartY, 50);
        set16(part + kPartOffX, 0), set16(part + kPartOffY, 0);
        set32(part + kObjX, 68 * 256 - 0x180), set32(part + kObjY, 141 * 256 + 0x40);  // the rule gives (68, 141)
        set16(part + kObjStateDelay, 255);
        set16(part + kObjStateWord, c.no_anim ? 0x8000 | kStateNoAnim : 0x8000);
        set8(g_TwoPlayerStep, c.two);
        SkrithPart_Update(part);
        EXPECT_EQ(s16(part + kObjScriptAccum), c.want);
    }
}

// A part is drawn only for a screen x of -63 ... 383, whatever its pieces
// would show: its frame has a piece 70 px right of its point and one 80 px
// left of it, so that at either end of the window one piece is on screen
// (the other is clipped).  With the blink bit it is drawn only on odd level
// frames.  The frame is opened with the entry the level loop always puts
// first (the HUD's, or its filler): on a list still without one the
// drawers find no room and draw nothing.
TEST_F(SkrithParts, DrawnOnlyInsideItsWindowAndOnOddFramesWhenBlinking) {
    zt::FrameTable art(24);
    art.frame({.left = -80, .top = -8, .right = 78, .bottom = 0,
               .pieces = {{.dx = 70, .dy = -8, .size = 0x0}, {.dx = -80, .dy = -8, .size = 0x0}}});
    const uint32_t table = art.place(0x3D0000);
    uint8_t* part = bare(kRomPartClass);
    zt::SpriteRecord{.flags = kSpriteTilesLoaded, .frame = 0, .table = table, .tile = 100, .loaded = 0}.place(
        part + kObjSprite);
    set16(g_CameraX, 1000), set16(g_CameraY, 500);
    set32(part + kObjY, 600 * 256);  // 100 px down the screen
    struct Case {
        int16_t sx;
        uint16_t kind, level_frame;
        std::vector<int32_t> xs;  // the entries' x (128 is the screen's left edge)
    };
    const Case cases[] = {
        {-64, 0, 1, {}},
        {-63, 0, 1, {128 - 63 + 70}},
        {383, 0, 1, {128 + 383 - 80}},
        {384, 0, 1, {}},
        {100, kKindBlink, 2, {}},
        {100, kKindBlink, 3, {128 + 100 + 70, 128 + 100 - 80}},
        {100, 0, 2, {128 + 100 + 70, 128 + 100 - 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen x " << c.sx << " kind " << c.kind << " frame " << c.level_frame);
        set32(part + kObjX, (1000 + c.sx) * 256);
        set16(part + kObjKind, c.kind);
        set16(g_LevelFrame, c.level_frame);
        open_frame(1);  // the HUD's entry, which every level frame puts first
        SkrithPart_Draw(part);
        std::vector<int32_t> xs;
        for (const Entry& e : written()) xs.push_back(e.x);
        xs.erase(xs.begin());
        EXPECT_EQ(xs, c.xs);
    }
}

// The arm shows the frame the claw writes in g_SceneVar3B10: while it is
// 255 the arm stays hidden and its tiles are not asked for again; any other
// value becomes its frame, whose tiles are then loaded.
TEST_F(SkrithParts, TheArmFollowsTheClawsFrameWord) {
    uint8_t* arm = bare(kRomArmClass, 1);
    set32(arm + kObjX, 1100 * 256), set32(arm + kObjY, 100 * 256);
    set8(arm + kObjFrame, 255);
    set8(arm + kObjSpriteFlags, kSpriteTilesLoaded);
    set16(g_SceneVar3B10, 255);
    SkrithArm_Draw(arm);
    EXPECT_EQ(u8(arm + kObjFrame), 255u);
    EXPECT_EQ(u8(arm + kObjSpriteFlags) & kSpriteTilesLoaded, kSpriteTilesLoaded);
    set8(arm + kObjSpriteFlags, kSpriteTilesLoaded);
    set16(g_SceneVar3B10, 3);
    set16(g_CameraX, 5000);  // off screen: the frame changes, nothing is drawn
    SkrithArm_Draw(arm);
    EXPECT_EQ(u8(arm + kObjFrame), 3u);
    EXPECT_EQ(u8(arm + kObjSpriteFlags) & kSpriteTilesLoaded, 0u);
}

// Two type-22 segments among others: both are taken out (flags 0, +19 255,
// links cut on both sides), their rectangles kept relative to the part; a
// player touching both is hurt once with (player, 0, 5, 1, 0, 0), a player
// whose timer runs is not; players 3 and 4 are tested inside their contexts.
TEST_F(SkrithParts, HurtZonesTakeTheSegmentsOverAndHurtOnceAFrame) {
    auto seg = [](int i, uint8_t type, int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t prev, uint8_t next) {
        uint8_t* s = g_Segs + kSegBytes * i;
        set8(s + kSegFlags, kSegInUse), set8(s + kSegType, type);
        set16(s + kSegX1, x1), set16(s + kSegY1, y1), set16(s + kSegX2, x2), set16(s + kSegY2, y2);
        set8(s + kSegPrev, prev), set8(s + kSegNext, next), set8(s + kSegNextOwned, 7);
    };
    seg(0, 3, 0, 300, 900, 300, 255, 1);
    seg(1, kZoneSegType, 100, 150, 140, 190, 0, 2);
    seg(2, kZoneSegType, 130, 160, 200, 200, 1, 255);
    seg(3, 3, 0, 0, 10, 10, 255, 255);
    set16(g_SegHighWater, 3);
    set16(g_CameraX, 40), set16(g_CameraY, 20);
    set32(g_SkrithBossOffsetX, 0x0500);
    uint8_t* zones = kit::spawn_object(kRomHurtZonesClass, 200 * 256, 100 * 256);
    ASSERT_NE(zones, nullptr);
    EXPECT_EQ(u16(zones + kZonesCount), 2u);
    const uint8_t* list = zn::load_ptr(zones + kZonesList);
    ASSERT_NE(list, nullptr);
    // bx = 200 - 32 - (40 + 5) = 123, by = 100 + 91 - 20 = 171.
    EXPECT_EQ(s16(list + 0), 100 - 123); EXPECT_EQ(s16(list + 2), 150 - 171);
    EXPECT_EQ(s16(list + 12), 200 - 123); EXPECT_EQ(s16(list + 14), 200 - 171);
    for (int i : {1, 2}) {
        const uint8_t* s = g_Segs + kSegBytes * i;
        EXPECT_EQ(u8(s + kSegFlags), 0u);
        EXPECT_EQ(u8(s + kSegNextOwned), 255u);
        EXPECT_EQ(u8(s + kSegPrev), 255u);
        EXPECT_EQ(u8(s + kSegNext), 255u);
    }
    EXPECT_EQ(u8(g_Segs + kSegNext), 255u);  // the chain's first segment lost its link
    EXPECT_EQ(u8(g_Segs + kSegBytes * 3 + kSegFlags), kSegInUse);

    // Put the part where the boxes were made: ox = 123, oy = 171.
    set32(zones + kObjX, 123 * 256), set32(zones + kObjY, 171 * 256);
    set16(zones + kObjStateDelay, 255);
    zn::or16(zones + kObjStateWord, kStateNoAnim);
    set32(g_SkrithBossOffsetX, 0), set32(g_SkrithBossOffsetY, 0);
    set16(zones + kObjStartX, 123 + 32), set16(zones + kObjStartY, 171 - 91);
    player(1, 135, 190);       // touches both boxes
    player(2, 135, 190, 3);    // its hurt timer runs
    opt_players = 4;
    uint8_t* p3 = zt::place_player(3, {.object = {.cls = kPlayerClass, .state = 0x9000, .x = 400, .y = 190,
                                                  .box_b = {158, 384, 190, 416}}});
    uint8_t* p4 = zt::place_player(4, {.object = {.cls = kPlayerClass, .state = 0x9000, .x = 180, .y = 190,
                                                  .box_b = {158, 170, 190, 190}}});
    (void)p3;
    SkrithHurtZones_Update(zones);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{g_Player1.address & 0xFFFFFF, 0, 5, 1, 0, 0}));
    EXPECT_EQ(calls[0].context, 0u);
    EXPECT_EQ(calls[1].args[0], zn::addr(p4) & 0xFFFFFF);
    EXPECT_EQ(calls[1].context, 4u);
}

// Without a type-22 segment, or with no segments at all, there is no list
// and the update only runs the base.
TEST_F(SkrithParts, HurtZonesWithoutSegmentsHaveNoList) {
    for (int16_t high : {0, -1}) {
        set8(g_Segs + kSegFlags, kSegInUse), set8(g_Segs + kSegType, 3);
        set16(g_SegHighWater, high);
        uint8_t* zones = kit::spawn_object(kRomHurtZonesClass, 200 * 256, 100 * 256);
        ASSERT_NE(zones, nullptr);
        EXPECT_EQ(u16(zones + kZonesCount), 0u);
        EXPECT_EQ(u32(zones + kZonesList), 0u);
        set16(zones + kObjStateDelay, 3);
        player(1, 0, 0);
        SkrithHurtZones_Update(zones);
        EXPECT_EQ(u16(zones + kObjStateDelay), 2u);
        EXPECT_TRUE(calls.empty());
        Obj_Delete(zones);
    }
}

}  // namespace
}  // namespace skt
