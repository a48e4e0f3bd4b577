// The FlySkrith class: its create by kind, the entry from a view edge, the
// task's movement routine and limits, the movers' geometry, the leaving of
// the view and the drawing in both looks.
#include <algorithm>

#include "game/engine/frame_routines.h"
#include "tests/flyskrith/flyskrith_fixture.h"

namespace fkt {
namespace {

using FlySkrith = FlyTest;

// Every kind's state list, shift and first state; the speed and side words
// of the placement; the limits around the placement point.
TEST_F(FlySkrith, CreateByKind) {
    struct Case {
        uint16_t kind;
        uint32_t list;
        uint16_t shift;
    };
    const Case cases[] = {{0, 0x1344D8, 1}, {1, 0x1344DE, 1}, {2, 0x1344E8, 1}, {3, 0x1344F2, 3},
                          {5, 0x134506, 1}, {6, 0x13450C, 1}, {7, 0x134512, 3}, {8, 0x1344D8, 1},
                          {0xFFFF, 0x1344D8, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        uint8_t* f = spawn(kRomFlySkrith, fly_place(300, 200, c.kind));
        EXPECT_EQ(u32(f + kFsList), c.list);
        EXPECT_EQ(u16(f + kFsListIndex), 0u);
        EXPECT_EQ(u16(f + kFsShift), c.shift);
        EXPECT_EQ(state(f), FlySkrith_StateFirst_addr);
        EXPECT_EQ(u32(f + kObjNormalRoutine), 0u);
        EXPECT_EQ(u32(f + kFsMover), 0u);
        EXPECT_EQ(u32(f + kFsBurstRoutine), FlySkrith_Burst_addr);
        EXPECT_EQ(px(f), 300);
        EXPECT_EQ(py(f), 200);
        EXPECT_EQ(s16(f + kFsLeft), 140);
        EXPECT_EQ(s16(f + kFsRight), 460);
        EXPECT_EQ(s16(f + kFsTop), 72);
        EXPECT_EQ(u16(f + kFsLimits), 3u);
        EXPECT_EQ(u16(f + kObjKind) & 0x4080, 0x4080u);
        EXPECT_EQ(u16(f + kFsSpeed), 512u);
        EXPECT_EQ(u8(f + kFsWatchRight), 0u);
        EXPECT_EQ(u32(f + kObjScript), kRomFlySkrithAnim);
        Obj_Delete(f);
    }
    uint8_t* f = spawn(kRomFlySkrith, fly_place(300, 200, 0, 3, 1));
    EXPECT_EQ(u16(f + kFsSpeed), 768u);
    EXPECT_EQ(u8(f + kFsWatchRight), 1u);
}

// Created without a placement record it reads one of zeros (kind 0 at the
// origin), not the start of the cartridge.
TEST_F(FlySkrith, MissingPlacementReadsAsZeros) {
    et::rom_put_words(0x000002, {0x0040, 0x0100, 0x0000, 0x0004, 0x0003, 0x0001});
    uint8_t* f = spawn(kRomFlySkrith, nullptr, 50, 60);
    EXPECT_EQ(px(f), 0);
    EXPECT_EQ(py(f), 0);
    EXPECT_EQ(u32(f + kFsList), 0x1344D8u);
    EXPECT_EQ(s16(f + kFsLeft), -160);
    EXPECT_EQ(s16(f + kFsTop), -128);
    EXPECT_EQ(u16(f + kFsSpeed), 512u);
}

// Drawn in front as the first player in play is: player 1, else player 2,
// else the first extra player in play, else player 1.
TEST_F(FlySkrith, PriorityFollowsTheFirstPlayerInPlay) {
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
        {"nobody", 2, kOut, kOut, kOut, 4, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opt_players = c.players;
        set8(player(1, 0, 0, {0, 0, -1, -1}, std::nullopt, c.s1) + kObjSpriteFlags, c.f1);
        set8(player(2, 0, 0, {0, 0, -1, -1}, std::nullopt, c.s2) + kObjSpriteFlags, c.f2);
        set8(player(3, 0, 0, {0, 0, -1, -1}, std::nullopt, c.s3) + kObjSpriteFlags, c.f3);
        uint8_t* f = spawn(kRomFlySkrith, fly_place(100, 100));
        EXPECT_EQ((u8(f + kObjSpriteFlags) & 4) != 0, c.front);
        Obj_Delete(f);
    }
}

// Kind 4 comes in from the nearer view edge, 130 px below the view's top,
// aiming 130 px short of the player on its side, and approaches first.
TEST_F(FlySkrith, KindFourEntersFromTheNearerEdge) {
    set16(g_CameraX, 1000);
    set16(g_CameraY, 400);
    struct Case {
        int16_t x;
        int32_t at;
        bool left;
        uint8_t side;
        int16_t offset;
    };
    for (const Case& c : {Case{1159, 968, false, 1, -130}, Case{1160, 1352, true, 0, 130}}) {
        SCOPED_TRACE(c.x);
        uint8_t* f = spawn(kRomFlySkrith, fly_place(c.x, 100, 4));
        EXPECT_EQ(px(f), c.at);
        EXPECT_EQ(py(f), 530);
        EXPECT_EQ(left(f), c.left);
        EXPECT_EQ(u8(f + kFsSide), c.side);
        EXPECT_EQ(s16(f + kFsParamX), c.offset);
        EXPECT_EQ(s16(f + kFsParamY), -27);
        EXPECT_EQ(state(f), FlySkrith_StateEnter_addr);
        EXPECT_EQ(u32(f + kObjNormalRoutine), FlySkrith_StateEnter_addr);
        EXPECT_EQ(u32(f + kFsMover), FlySkrith_MoveApproach_addr);
        EXPECT_EQ(u32(f + kFsCursor), kRomApproachEnter);
        EXPECT_EQ(u32(f + kFsList), 0x1344FCu);
        Obj_Delete(f);
    }
}

// In scene number 0 (the scene index equal to the byte nothing writes) the
// FlySkrith takes the alternate frame table, palette line 2, the parent's
// drawing and the alternate animation; the art is not loaded.
TEST_F(FlySkrith, SceneZeroTakesTheAlternateLook) {
    set16(g_SceneIndex, 0);
    set16(g_FlySkrithSprDef, 7);
    FlySkrith_LevelInit();
    EXPECT_EQ(u16(g_FlySkrithSprDef), 7u);
    uint8_t* f = spawn(kRomFlySkrith, fly_place(100, 100));
    EXPECT_EQ(u32(f + kObjFrameTable), kRomFlySkrithAltFrames);
    EXPECT_EQ(u8(f + kObjSpriteFlags) & 3, 2u);
    EXPECT_EQ(u32(f + kObjScript), kRomFlySkrithAltAnim);
    FlySkrith_Draw(f);
    EXPECT_EQ(fx.calls_to(kDraw).size(), 1u);
    EXPECT_TRUE(written().empty());
    // Scene 1 with the byte also 1 is the alternate look too.
    set16(g_SceneIndex, 1);
    set8(g_ScnUnused3B5C, 1);
    FlySkrith_Draw(f);
    EXPECT_EQ(fx.calls_to(kDraw).size(), 2u);
}

// The normal look: one 4 x 3-cell entry 24 px above and 16 px left of the
// point, 12 tiles a frame on from the art's tile, palette line 1, flipped
// when facing left and in front with the priority bit; wherever it is (no
// view test); nothing for frame 255.
TEST_F(FlySkrith, DrawsOneEntryWithoutAViewTest) {
    const uint16_t tile = u16(g_SpriteDefs + kSpriteDefBytes * u16(g_FlySkrithSprDef) + kRecTile);
    ASSERT_EQ(tile, 0x100u);
    set16(g_CameraX, 100);
    set16(g_CameraY, 50);
    uint8_t* f = spawn(kRomFlySkrith, fly_place(0, 0));
    struct Case {
        int32_t x, y;
        uint8_t flags, frame;
        uint16_t attr;
    };
    for (const Case& c : {Case{150, 80, 0x01, 2, 0x2000 + 0x100 + 24}, Case{-900, 700, 0x15, 0, 0xA900}}) {
        open_frame();
        set32(f + kObjX, static_cast<uint32_t>(c.x * 256));
        set32(f + kObjY, static_cast<uint32_t>(c.y * 256));
        set8(f + kObjSpriteFlags, c.flags);
        set8(f + kObjFrame, c.frame);
        FlySkrith_Draw(f);
        const auto e = written();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].y, (c.y - 50 + 104) & 0xFFFF);
        EXPECT_EQ(e[0].x, (c.x - 100 + 112) & 0xFFFF);
        EXPECT_EQ(e[0].size, 14);
        EXPECT_EQ(e[0].attr, c.attr);
    }
    open_frame();
    set8(f + kObjFrame, 255);
    FlySkrith_Draw(f);
    EXPECT_TRUE(written().empty());
}

// Leaving the view goes through the parent's leave-play routine and lowers
// the count.
TEST_F(FlySkrith, LeavingTheViewLowersTheCount) {
    set16(g_FlySkrithCount, 3);
    uint8_t* f = spawn(kRomFlySkrith, fly_place(0, 0));
    call_routine(class_routine(f, kClassDeactivate), f);
    EXPECT_EQ(u16(g_FlySkrithCount), 2u);
    EXPECT_EQ(fx.calls_to(kLeave).size(), 1u);
}

// The hover course: origin plus the table's offsets shifted down
// (arithmetically), the end mark sending it back to the first entry; two
// entries a frame with the two-player step.
TEST_F(FlySkrith, HoverCourseWrapsAtTheEndMark) {
    uint8_t* f = spawn(kRomFlySkrith, fly_place(0, 0));
    set16(f + kFsParamX, 100);
    set16(f + kFsParamY, 50);
    for (uint16_t shift : {1, 3}) {
        SCOPED_TRACE(shift);
        set16(f + kFsShift, shift);
        set32(f + kFsCursor, kRomHoverTable);
        std::vector<std::array<int32_t, 2>> seen;
        for (int i = 0; i < 4; ++i) {
            FlySkrith_MovePath(f, 1);
            seen.push_back({px(f), py(f)});
        }
        const std::vector<std::array<int32_t, 2>> expected =
            shift == 1 ? std::vector<std::array<int32_t, 2>>{{104, 52}, {97, 56}, {108, 46}, {104, 52}}
                       : std::vector<std::array<int32_t, 2>>{{101, 50}, {99, 51}, {102, 49}, {101, 50}};
        EXPECT_EQ(seen, expected);
    }
    set16(f + kFsShift, 1);
    set32(f + kFsCursor, kRomHoverTable);
    FlySkrith_MovePath(f, 2);
    EXPECT_EQ(px(f), 97);
    EXPECT_EQ(u32(f + kFsCursor), kRomHoverTable + 8);
}

// The approach only sets speeds: last frame's steps become the speeds, the
// table's steps (mirrored by the side) add to the speeds, a loop mark sends
// the cursor back, another big word ends the table, and the pull toward
// the point beside the player, halved until small, makes the next steps.
TEST_F(FlySkrith, ApproachSetsSpeedsOnly) {
    pairs(0x260000, {{2, 1}, {3, -1}, {kApproachLoop, 2}});
    pairs(0x260100, {{1, 0}, {0, 300}});
    player(1, 400, 0, {0, 0, -1, -1}, std::array<int16_t, 4>{200, 0, 240, 0});
    uint8_t* f = spawn(kRomFlySkrith, fly_place(100, 100));
    set16(f + kFsParamX, -130);
    set16(f + kFsParamY, -27);
    set8(f + kFsSide, 1);
    set32(f + kFsCursor, 0x260000);
    set16(f + kFsStepX, 0x300);
    set16(f + kFsStepY, 0x100);
    // Target (270, 173), 170 and 73 px away: halves 85, 36 -> 2, 1 after five more halvings.
    EXPECT_EQ(FlySkrith_MoveApproach(f, 1), 0u);
    EXPECT_EQ(s16(f + kFsSpeedX), 0x300 + 2 * 256);
    EXPECT_EQ(s16(f + kFsSpeedY), 0x100 + 1 * 256);
    EXPECT_EQ(s16(f + kFsStepX), 2 * 256);
    EXPECT_EQ(s16(f + kFsStepY), 1 * 256);
    EXPECT_EQ(px(f), 100);
    EXPECT_EQ(py(f), 100);
    EXPECT_EQ(u32(f + kFsCursor), 0x260004u);
    FlySkrith_MoveApproach(f, 1);
    EXPECT_EQ(u32(f + kFsCursor), 0x260000u);  // back two entries from the mark
    // The other side subtracts the x steps.
    set8(f + kFsSide, 0);
    set16(f + kFsStepX, 0);
    FlySkrith_MoveApproach(f, 1);
    EXPECT_EQ(s16(f + kFsSpeedX), -2 * 256);
    // A word above 256 ends the table; at the target there is no pull.
    set32(f + kFsCursor, 0x260100);
    set32(f + kObjX, 270 * 256);
    set32(f + kObjY, 173 * 256);
    FlySkrith_MoveApproach(f, 1);
    EXPECT_EQ(u32(f + kFsCursor), 0u);
    EXPECT_EQ(s16(f + kFsStepX), 0);
    EXPECT_EQ(s16(f + kFsStepY), 0);
}

// The swoop flies by its speeds and accelerations and, once it reaches its
// line in the way it started, levels out on it; started level, it never
// snaps to the line.
TEST_F(FlySkrith, SwoopLevelsOutOnItsLine) {
    uint8_t* f = spawn(kRomFlySkrith, fly_place(100, 100));
    set16(f + kFsParamY, 130);
    set16(f + kFsSpeedX, 512);
    set16(f + kFsSpeedY, 2560);
    set16(f + kFsStepY, 256);
    FlySkrith_MoveSwoop(f, 2);
    EXPECT_EQ(px(f), 104);
    EXPECT_EQ(py(f), 121);
    EXPECT_EQ(s16(f + kFsSpeedY), 3072);
    FlySkrith_MoveSwoop(f, 1);
    EXPECT_EQ(py(f), 130);
    EXPECT_EQ(s16(f + kFsSpeedY), 0);
    FlySkrith_MoveSwoop(f, 1);
    EXPECT_EQ(py(f), 130);
    EXPECT_EQ(px(f), 108);
    set16(f + kFsSpeedY, -1024);
    set16(f + kFsStepY, 0);
    set16(f + kFsParamY, 127);
    FlySkrith_MoveSwoop(f, 1);
    EXPECT_EQ(py(f), 127);
}

// The wave: the angle wraps past 360, x moves each step, y is the sine
// shifted by the word +168 around the line.
TEST_F(FlySkrith, WaveFollowsTheSine) {
    uint8_t* f = spawn(kRomFlySkrith, fly_place(100, 100));
    set16(f + kFsParamY, 200);
    set16(f + kFsSpeedX, static_cast<uint16_t>(-512));
    set16(f + kFsAngle, 86);
    FlySkrith_MoveWave(f, 1);
    EXPECT_EQ(s16(f + kFsAngle), 90);
    EXPECT_EQ(static_cast<int32_t>(u32(f + kObjY)), 200 * 256 + 0x8000);
    EXPECT_EQ(px(f), 98);
    set16(f + kFsShift, 3);
    set16(f + kFsAngle, 358);
    FlySkrith_MoveWave(f, 2);
    EXPECT_EQ(s16(f + kFsAngle), 6);
    EXPECT_EQ(px(f), 94);
    EXPECT_EQ(static_cast<int32_t>(u32(f + kObjY)), 200 * 256 + (Math_SinDeg(6) >> 3));
}

// The task runs the parent's update, then the mover with the step, then
// the limits: with both bits it never rises above placement y - 128 nor
// leaves placement x +- 160, and the speeds stop there; without them it
// flies on.  Bit 4 of the state word or no mover skips it all.
TEST_F(FlySkrith, TaskMovesAndHoldsWithinTheLimits) {
    set8(g_TwoPlayerStep, 1);
    uint8_t* f = spawn(kRomFlySkrith, fly_place(300, 200));
    set32(f + kObjStateRoutine, FlySkrith_StateFace_addr);
    set32(f + kFsMover, FlySkrith_MoveSwoop_addr);
    set16(f + kFsSpeedX, 4096);
    set16(f + kFsSpeedY, static_cast<uint16_t>(-2048));
    set16(f + kFsParamY, -1000);
    frame(f);
    EXPECT_EQ(px(f), 332);
    EXPECT_EQ(py(f), 184);
    int32_t lowest = 1000, rightmost = 0;
    for (int i = 0; i < 20; ++i) {
        frame(f);
        lowest = std::min(lowest, py(f));
        rightmost = std::max(rightmost, px(f));
    }
    EXPECT_EQ(lowest, 72);
    EXPECT_EQ(rightmost, 460);
    EXPECT_EQ(s16(f + kFsSpeedX), 0);
    EXPECT_EQ(s16(f + kFsSpeedY), 0);
    // Limits off: it flies past them.
    set16(f + kFsLimits, 0);
    set16(f + kFsSpeedX, 4096);
    set16(f + kFsSpeedY, static_cast<uint16_t>(-2048));
    frame(f);
    EXPECT_EQ(px(f), 492);
    EXPECT_EQ(py(f), 56);
    // Held by its own logic, or without a mover, nothing moves.
    zn::or16(f + kObjStateWord, kStateStopUpdate);
    frame(f);
    EXPECT_EQ(px(f), 492);
    zn::and16(f + kObjStateWord, static_cast<uint16_t>(~kStateStopUpdate));
    set32(f + kFsMover, 0);
    set16(f + kFsLimits, 3);
    frame(f);
    EXPECT_EQ(px(f), 492);
}

// The burst routine kept at +96 bursts the FlySkrith into pieces of
// pattern 2, which expires it.
TEST_F(FlySkrith, BurstExpiresIt) {
    ek::put_debris_pattern(debris::kRomPattern2, {{-8, 0}, {8, 4}});
    uint8_t* f = spawn(kRomFlySkrith, fly_place(0, 0));
    const int32_t x = px(f), y = py(f);
    call_routine(u32(f + kFsBurstRoutine), f);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
    EXPECT_EQ(ek::debris_kind(f), 'A');
    EXPECT_EQ(ek::debris_pieces(f), (std::vector<ek::DebrisPiece>{{x - 8, y, 1}, {x + 8, y + 4, 1}}));
}

}  // namespace
}  // namespace fkt
