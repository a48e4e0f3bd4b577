// The FlySkrith's states: the list walk, hovering, the watch window, the
// attacks (swoops and wave) and their one-way end, the side change.
#include "tests/flyskrith/flyskrith_fixture.h"

namespace fkt {
namespace {

class States : public FlyTest {
protected:
    static constexpr uint32_t kList = 0x1344D8;  // kind 0's list

    // A FlySkrith of kind 0 at (x, y) whose list holds the given states.
    uint8_t* fly(int16_t x, int16_t y, std::vector<uint32_t> list, uint16_t side = 0, uint16_t speed = 0) {
        lists.put(kList, std::move(list));
        return spawn(kRomFlySkrith, fly_place(x, y, 0, speed, side));
    }
};

// The first state goes to entry 0; each "next listed state" goes one entry
// on and after the last back to the first; the entry's jump reaches the
// routine.  Without a list every next state is the default state +100.
TEST_F(States, ListLoopsAndFallsBackToTheDefault) {
    uint8_t* f = fly(100, 100, {FlySkrith_StateHoverWait_addr, FlySkrith_StateHoverWait_addr});
    frame(f);
    EXPECT_EQ(state(f), entry(kList, 0));
    frame(f);  // the entry's jump runs the wait, whose pause is over
    EXPECT_EQ(state(f), entry(kList, 1));
    EXPECT_EQ(u16(f + kFsListIndex), 1u);
    frame(f);
    EXPECT_EQ(state(f), entry(kList, 0));

    set32(f + kFsList, 0);
    set32(f + kObjNormalRoutine, FlySkrith_StateFace_addr);
    FlySkrith_StateHoverWait(f);
    EXPECT_EQ(state(f), FlySkrith_StateFace_addr);
    set32(f + kObjStateRoutine, FlySkrith_StateFirst_addr);
    frame(f);
    EXPECT_EQ(state(f), FlySkrith_StateFace_addr);
}

// Hovering starts where it is, with speeds cleared; the timed hover turns
// to the nearest player and waits 90 frames before the next listed state.
TEST_F(States, TimedHoverWaitsNinetyFrames) {
    player(1, 20, 100);
    uint8_t* f = fly(100, 100, {FlySkrith_StateHoverTimed_addr, FlySkrith_StateFace_addr});
    set16(f + kFsSpeedX, 99);
    set16(f + kFsStepY, 99);
    frame(f, 2);
    EXPECT_EQ(state(f), FlySkrith_StateHoverWait_addr);
    EXPECT_EQ(u16(f + kObjCountdown), 90u);
    EXPECT_EQ(u32(f + kFsMover), FlySkrith_MovePath_addr);
    EXPECT_EQ(s16(f + kFsParamX), 100);
    EXPECT_EQ(s16(f + kFsParamY), 100);
    EXPECT_EQ(s16(f + kFsSpeedX), 0);
    EXPECT_EQ(s16(f + kFsStepY), 0);
    EXPECT_EQ(u32(f + kFsCursor), kRomHoverTable + 4);  // the mover ran in the same frame
    int frames = 0;
    while (state(f) == FlySkrith_StateHoverWait_addr && frames < 200) {
        frame(f);
        ++frames;
    }
    EXPECT_EQ(frames, 90);
    EXPECT_EQ(state(f), entry(kList, 1));
    EXPECT_TRUE(left(f));
}

// The watch window: 56 px up and down, 232 px to the watched side; the
// first player in play (up to the players option) whose box A overlaps it
// ends the wait with the next listed state and a 30-frame timer, while
// the FlySkrith faces the nearest player.
TEST_F(States, WatchWindow) {
    struct Case {
        const char* what;
        uint16_t side;
        int players;
        std::array<int16_t, 4> box;  // player 3's box A (top, left, bottom, right)
        uint16_t state3;
        bool seen;
    };
    const Case cases[] = {
        {"left edge", 0, 3, {100, -32, 110, -32}, 0x9000, true},
        {"past the left edge", 0, 3, {100, -40, 110, -33}, 0x9000, false},
        {"at the FlySkrith", 0, 3, {100, 200, 110, 260}, 0x9000, true},
        {"right side", 1, 3, {100, 432, 110, 500}, 0x9000, true},
        {"right side, other way", 1, 3, {100, 100, 110, 199}, 0x9000, false},
        {"top edge", 0, 3, {0, 100, 44, 110}, 0x9000, true},
        {"above", 0, 3, {0, 100, 43, 110}, 0x9000, false},
        {"bottom edge", 0, 3, {156, 100, 200, 110}, 0x9000, true},
        {"below", 0, 3, {157, 100, 200, 110}, 0x9000, false},
        {"beyond the players option", 0, 2, {100, 100, 110, 110}, 0x9000, false},
        {"not in play", 0, 3, {100, 100, 110, 110}, 0xD000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opt_players = c.players;
        player(1, 5000, 100);
        player(2, 900, 100);
        player(3, -5000, 100, c.box, std::nullopt, c.state3);
        uint8_t* f = fly(200, 100, {FlySkrith_StateWatch_addr, FlySkrith_StateFace_addr}, c.side);
        set32(f + kObjStateRoutine, FlySkrith_StateWatch_addr);
        FlySkrith_StateWatch(f);
        EXPECT_FALSE(left(f));  // player 2 is the nearest, on the right
        EXPECT_EQ(state(f), c.seen ? entry(kList, 1) : FlySkrith_StateWatch_addr);
        EXPECT_EQ(u16(f + kObjStateDelay), c.seen ? 30u : 0u);
        Obj_Delete(f);
    }
}

// Awaiting an attack: the limits go off at once; it waits while the
// nearest player is on the other side (an equal x counts as the right),
// then the attack of the state follows.
TEST_F(States, AwaitAttackWhenThePlayerIsOnTheWatchedSide) {
    struct Case {
        uint32_t await, attack;
        uint16_t side;
        int32_t player_x;
        bool go;
    };
    const Case cases[] = {
        {FlySkrith_StateAwaitSwoopA_addr, FlySkrith_StateSwoopA_addr, 0, 100, false},
        {FlySkrith_StateAwaitSwoopA_addr, FlySkrith_StateSwoopA_addr, 0, 99, true},
        {FlySkrith_StateAwaitSwoopB_addr, FlySkrith_StateSwoopB_addr, 1, 99, false},
        {FlySkrith_StateAwaitSwoopB_addr, FlySkrith_StateSwoopB_addr, 1, 100, true},
        {FlySkrith_StateAwaitWave_addr, FlySkrith_StateWave_addr, 1, 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.player_x);
        player(1, c.player_x, 100);
        uint8_t* f = fly(100, 100, {c.await}, c.side);
        set32(f + kObjStateRoutine, c.await);
        call_routine(c.await, f);
        EXPECT_EQ(u16(f + kFsLimits), 0u);
        EXPECT_EQ(state(f), c.go ? c.attack : c.await);
        EXPECT_EQ(left(f), c.player_x < 100);
        Obj_Delete(f);
    }
}

// The swoop reaches the line d px below the player's box-B top after the
// steps the horizontal distance takes at its speed; t = 0 counts as 1 and
// a speed word of 0 divides by 512.  A one-step dive of more than 127 px
// keeps its direction (the quotient is held within a word).
TEST_F(States, SwoopAimsAtTheLineBelowThePlayer) {
    struct Case {
        const char* what;
        uint32_t swoop;
        int32_t player_x;
        uint16_t speed;  // placement px a step
        int16_t vy, vx, line;
    };
    const Case cases[] = {
        {"A, 50 steps", FlySkrith_StateSwoopA_addr, 200, 0, (140 * 256) / 50, 512, 240},
        {"B, 25 steps at 4 px", FlySkrith_StateSwoopB_addr, 200, 4, (126 * 256) / 25, 1024, 226},
        {"straight below", FlySkrith_StateSwoopA_addr, 100, 0, 32767, 512, 240},
        {"left, just under a step", FlySkrith_StateSwoopB_addr, 99, 0, 126 * 256, -512, 226},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player(1, c.player_x, 100, {0, 0, -1, -1}, std::array<int16_t, 4>{220, 0, 260, 0});
        uint8_t* f = fly(100, 100, {c.swoop}, 0, c.speed);
        if (c.player_x < 100) set8(f + kObjSpriteFlags, u8(f + kObjSpriteFlags) | kFsFacingLeft);
        call_routine(c.swoop, f);
        EXPECT_EQ(s16(f + kFsSpeedY), c.vy);
        EXPECT_EQ(s16(f + kFsSpeedX), c.vx);
        EXPECT_EQ(s16(f + kFsParamY), c.line);
        EXPECT_EQ(u32(f + kFsMover), FlySkrith_MoveSwoop_addr);
        EXPECT_EQ(u16(f + kObjKind) & 0x1000, 0x1000u);
        EXPECT_EQ(state(f), FlySkrith_StateExit_addr);
        Obj_Delete(f);
    }
    // A speed word of 0: divided by 512, flying level at speed 0.
    player(1, 200, 100, {0, 0, -1, -1}, std::array<int16_t, 4>{220, 0, 260, 0});
    uint8_t* f = fly(100, 100, {});
    set16(f + kFsSpeed, 0);
    FlySkrith_StateSwoopA(f);
    EXPECT_EQ(s16(f + kFsSpeedY), (140 * 256) / 50);
    EXPECT_EQ(s16(f + kFsSpeedX), 0);
    // The 200-px dive straight down really goes down and levels out on the line.
    player(1, 100, 100, {0, 0, -1, -1}, std::array<int16_t, 4>{280, 0, 300, 0});
    uint8_t* g = fly(100, 100, {});
    FlySkrith_StateSwoopA(g);
    EXPECT_EQ(s16(g + kFsSpeedY), 32767);
    frame(g);
    EXPECT_EQ(py(g), 227);
    frame(g);
    EXPECT_EQ(py(g), 300);
}

// The wave flies across in its facing along its home height, then ends.
TEST_F(States, WaveFromHome) {
    uint8_t* f = fly(100, 150, {}, 0, 3);
    set32(f + kObjY, 90 * 256);
    set16(f + kFsAngle, 77);
    set8(f + kObjSpriteFlags, u8(f + kObjSpriteFlags) | kFsFacingLeft);
    FlySkrith_StateWave(f);
    EXPECT_EQ(s16(f + kFsSpeedX), -768);
    EXPECT_EQ(s16(f + kFsParamY), 150);
    EXPECT_EQ(s16(f + kFsAngle), 0);
    EXPECT_EQ(u32(f + kFsMover), FlySkrith_MoveWave_addr);
    EXPECT_EQ(u16(f + kObjKind) & 0x1000, 0x1000u);
    EXPECT_EQ(state(f), FlySkrith_StateExit_addr);
}

// The exit expires it only past the edge it faces.
TEST_F(States, ExitTestsOnlyTheEdgeItFaces) {
    set16(g_CameraX, 1000);
    struct Case {
        bool facing_left;
        int32_t x;
        bool expired;
    };
    for (const Case& c : {Case{true, 970, false}, Case{true, 969, true}, Case{true, 1351, false},
                          Case{false, 1350, false}, Case{false, 1351, true}, Case{false, 900, false}}) {
        SCOPED_TRACE(c.x);
        fx.clear();
        uint8_t* f = fly(100, 100, {});
        set32(f + kObjX, static_cast<uint32_t>(c.x * 256));
        set8(f + kObjSpriteFlags, c.facing_left ? kFsFacingLeft : 0);
        FlySkrith_StateExit(f);
        EXPECT_EQ(fx.calls_to(kExpire).size(), c.expired ? 1u : 0u);
        Obj_Delete(f);
    }
}

// The side check flies to the player's other side unless the FlySkrith
// stands exactly on an x limit with the player outside the limits; the
// crossing waits for the approach table to end, then turns the side over.
TEST_F(States, SideCheckAndCrossing) {
    struct Case {
        const char* what;
        int32_t x, player_x;
        bool cross;
    };
    const Case cases[] = {
        {"between the limits", 300, 900, true},
        {"on the right limit, player outside", 460, 461, false},
        {"on the left limit, player outside", 140, 139, false},
        {"on the limit, player inside", 460, 460, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player(1, c.player_x, 100);
        uint8_t* f = fly(300, 200, {FlySkrith_StateCheckSide_addr, FlySkrith_StateFace_addr});
        set32(f + kObjX, static_cast<uint32_t>(c.x * 256));
        FlySkrith_StateCheckSide(f);
        EXPECT_EQ(state(f), c.cross ? FlySkrith_StateCross_addr : entry(kList, 1));
        if (c.cross) {
            EXPECT_EQ(u32(f + kFsMover), FlySkrith_MoveApproach_addr);
            EXPECT_EQ(u32(f + kFsCursor), kRomApproachCross);
            EXPECT_EQ(s16(f + kFsParamX), -130);
            EXPECT_EQ(s16(f + kFsParamY), -27);
            EXPECT_EQ(u32(f + kObjScript), kRomFlySkrithSideAnim);
        }
        Obj_Delete(f);
    }
    uint8_t* f = fly(300, 200, {FlySkrith_StateCheckSide_addr, FlySkrith_StateFace_addr});
    set8(f + kFsSide, 1);
    FlySkrith_StateCheckSide(f);
    EXPECT_EQ(s16(f + kFsParamX), 130);
    FlySkrith_StateCross(f);
    EXPECT_EQ(state(f), FlySkrith_StateCross_addr);
    set32(f + kFsCursor, 0);
    FlySkrith_StateCross(f);
    EXPECT_EQ(u8(f + kFsSide), 0u);
    EXPECT_TRUE(left(f));
    EXPECT_EQ(state(f), entry(kList, 1));
    set32(f + kObjStateRoutine, FlySkrith_StateCross_addr);
    FlySkrith_StateCross(f);
    EXPECT_EQ(u8(f + kFsSide), 1u);
    EXPECT_FALSE(left(f));
}

// Kind 4 approaches until its entry table ends, then starts its list; the
// task carries it by the approach's speeds (the table's step and the pull
// of the frame before).
TEST_F(States, EntryApproachThenTheList) {
    pairs(kRomApproachEnter, {{4, 0}, {0, 300}});
    player(1, 500, 100, {0, 0, -1, -1}, std::array<int16_t, 4>{120, 0, 160, 0});
    lists.put(0x1344FC, {FlySkrith_StateFace_addr});
    uint8_t* f = spawn(kRomFlySkrith, fly_place(100, 100, 4));
    frame(f);
    EXPECT_EQ(state(f), FlySkrith_StateEnter_addr);
    EXPECT_EQ(u32(f + kFsCursor), 0u);
    EXPECT_EQ(s16(f + kFsSpeedX), 4 * 256);
    EXPECT_EQ(px(f), -28);
    EXPECT_EQ(py(f), 130);
    frame(f);
    EXPECT_EQ(state(f), entry(0x1344FC, 0));
}

// A kind-4 FlySkrith placed at (100, 100) comes in from the left edge of the
// view (x -32) and, while its list's state leaves the approach running,
// closes on the point 130 px left of the nearest player and 27 px above its
// box-B top: to within a pixel with one step a frame; with two it circles
// the point within 5 px (each frame's speeds then hold two steps' pull;
// applied once a step they would carry it twice as far, and it would
// circle 16 px out).  A point beyond its x limits (placement x + 160) holds
// it at the limit.
TEST_F(States, KindFourFliesIntoTheViewAndClosesOnThePlayer) {
    struct Case {
        const char* what;
        bool two_steps;
        int32_t player_x;
        int32_t end_x;
        int32_t slack_x, slack_y;  // pixels either way over the last 30 frames
    };
    const Case cases[] = {
        {"one step", false, 300, 170, 1, 1},
        {"two steps", true, 300, 170, 5, 5},
        {"beyond the limit", false, 500, 260, 0, 1},
    };
    pairs(kRomApproachEnter, {{2, 0}, {1, 0}, {0, 300}});
    lists.put(0x1344FC, {FlySkrith_StateFace_addr});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set8(g_TwoPlayerStep, c.two_steps ? 1 : 0);
        player(1, c.player_x, 100, {0, 0, -1, -1}, std::array<int16_t, 4>{120, 0, 160, 0});
        uint8_t* f = spawn(kRomFlySkrith, fly_place(100, 100, 4));
        int entered = -1;
        for (int i = 0; i < 300; ++i) {
            frame(f);
            if (entered < 0 && px(f) >= 0) entered = i;
            if (i >= 270) {
                EXPECT_NEAR(px(f), c.end_x, c.slack_x) << "frame " << i;
                EXPECT_NEAR(py(f), 93, c.slack_y) << "frame " << i;
            }
        }
        EXPECT_GT(entered, 0);
        EXPECT_LT(entered, 60);
        EXPECT_EQ(state(f), entry(0x1344FC, 0));
        EXPECT_EQ(u32(f + kFsMover), FlySkrith_MoveApproach_addr);
        Obj_Delete(f);
    }
}

// The side change flies the FlySkrith to the point 130 px on the player's
// other side, 27 px above its box-B top, then faces it the other way.
TEST_F(States, TheSideChangeCarriesItAcross) {
    pairs(kRomApproachCross, {{1, 0}, {0, 300}});
    player(1, 280, 200, {0, 0, -1, -1}, std::array<int16_t, 4>{200, 0, 240, 0});
    uint8_t* f = fly(300, 200, {FlySkrith_StateCheckSide_addr, FlySkrith_StateFace_addr});
    frame(f, 3);
    EXPECT_EQ(u8(f + kFsSide), 1u);
    EXPECT_EQ(state(f), entry(kList, 1));
    EXPECT_LT(px(f), 300);
    frame(f, 150);
    EXPECT_NEAR(px(f), 150, 1);
    EXPECT_NEAR(py(f), 173, 1);
    EXPECT_FALSE(left(f));
}

// In the alternate look every attack and the side change use its own animation.
TEST_F(States, AlternateLookAnimatesEverything) {
    set16(g_SceneIndex, 0);
    for (uint32_t s : {FlySkrith_StateSwoopA_addr, FlySkrith_StateWave_addr, FlySkrith_StateCheckSide_addr}) {
        uint8_t* f = fly(100, 100, {});
        set32(f + kObjScript, 0);
        call_routine(s, f);
        EXPECT_EQ(u32(f + kObjScript), kRomFlySkrithAltAnim);
        Obj_Delete(f);
    }
}

}  // namespace
}  // namespace fkt
