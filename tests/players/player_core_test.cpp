// The Player class: create, start-record set-up, into and out of play, the
// per-frame routine's order and counts, the look mode and the movement step.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/engine/engine_routines.h"
#include "game/players/player_data.h"
#include "game/players/player_routines.h"
#include "tests/players/player_fixture.h"
#include "tests/support/level_maps.h"
#include "tests/support/sprite_art.h"

namespace pt {
namespace {

using PlayerCore = PlayerTest;

// The create: the character's own size is cleared (not 188), the four
// arguments go to the parent create, x >> 8 is arithmetic, the index by record.
TEST_F(PlayerCore, CreateClearsTheCharactersSizeAndSavesTheSpot) {
    size = 192;
    install();
    et::set16(kP34ObjIndex3, 0x0107);
    et::set16(kP34ObjIndex4, 0x0109);
    const uint8_t expected_index[] = {0, 0, 1, 7, 9};
    for (int n = 1; n <= 4; ++n) {
        uint8_t* p = zt::player_record(n);
        for (uint32_t i = 4; i < 200; ++i) et::set8(p + i, 0xAA);
        et::set32(p, zt::kKitCharacter);
        et::set8(g_P1HasMeter, 1);
        et::set8(g_P2HasMeter, 1);
        fx.clear();
        Player_Create(p, -0x80, 0x1234, 0x55);
        SCOPED_TRACE(n);
        const auto calls = fx.calls_to(kRootCreate);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{zn::addr(p), 0xFFFFFF80u, 0x1234u, 0x55u}));
        EXPECT_EQ(u8(p + 191), 0u);
        EXPECT_EQ(u8(p + 192), 0xAAu);
        EXPECT_EQ(u16(p + kObjStateWord), 0x9000u);
        EXPECT_EQ(u8(p + kObjIndex), expected_index[n]);
        EXPECT_EQ(u32(p + kPlayerFlags), 0x2000u);
        EXPECT_EQ(u16(p + kObjHealth), 0x900u);
        EXPECT_EQ(s16(p + kPlayerSavedX), -1);
        EXPECT_EQ(s16(p + kPlayerSavedY), 0x12);
        EXPECT_EQ(u8(n == 1 ? g_P1HasMeter : g_P2HasMeter), 0u);
        EXPECT_EQ(u8(n == 1 ? g_P2HasMeter : g_P1HasMeter), 1u);
    }
}

// The set-up stores player 2's placement only for word +6 = 2.
TEST_F(PlayerCore, StartRecordByPlacementWord) {
    install();
    uint8_t* spawn = zn::host(0xFF8000);
    for (uint16_t which : {1, 2, 3}) {
        et::set32(g_P1StartRec, 0);
        et::set32(g_P2StartRec, 0);
        et::set8(spawn + kSpawnFlags, 0x03);
        et::rom_put_words(0x232000, {0, 10, 20, which});
        Player_SetupStartRec(spawn, zn::host(0x232000));
        EXPECT_EQ(u8(spawn + kSpawnFlags), 0x02u);
        EXPECT_EQ(u32(which == 2 ? g_P2StartRec : g_P1StartRec), 0x232000u) << which;
        EXPECT_EQ(u32(which == 2 ? g_P1StartRec : g_P2StartRec), 0u) << which;
    }
    EXPECT_EQ(fx.calls_to(kRootSetup).size(), 3u);
}

// Into play keeps a draw node it has and takes both hit nodes anew (the
// enemy lists with flag bit 24, 0 with the pool empty); out of play gives
// them back; out of play twice changes nothing.
TEST_F(PlayerCore, ActivateAndDeactivate) {
    install();
    zn::RoutineCell cell;
    zn::store32(cell.bytes, kState);
    for (uint32_t flags : {0u, kPFlagEnemySide}) {
        uint8_t* p = player(1, 0xCC00, 0);
        et::set32(p + kPlayerFlags, flags);
        et::set32(p + kObjTimer, zn::addr(Timer_Add(&cell, 1, p, 1)));
        et::set16(p + kObjDrawNode, 5);
        Player_Activate(p);
        EXPECT_EQ(u16(p + kObjStateWord), 0x8000u);
        EXPECT_EQ(s16(p + kObjDrawNode), 5);
        uint8_t* atk = flags ? g_HitListEnemyAtk : g_HitListPlayerAtk;
        uint8_t* body = flags ? g_HitListEnemyBody : g_HitListPlayerBody;
        EXPECT_EQ(u32(p + kObjAttackNode), u32(atk));
        EXPECT_EQ(u32(p + kObjBodyNode), u32(body));
        EXPECT_NE(u32(atk), 0u);
        EXPECT_EQ(u8(g_HudDirty), 1u);

        Player_Deactivate(p);
        EXPECT_EQ(u16(p + kObjStateWord), 0xC000u);
        EXPECT_EQ(u32(p + kObjAttackNode), 0u);
        EXPECT_EQ(u32(atk), 0u);
        EXPECT_EQ(u32(body), 0u);
        EXPECT_EQ(s16(p + kObjDrawNode), -1);
        std::vector<uint8_t> before(p, p + 188);
        et::set8(g_HudDirty, 0);
        Player_Deactivate(p);
        EXPECT_EQ(std::vector<uint8_t>(p, p + 188), before);
        EXPECT_EQ(u8(g_HudDirty), 0u);
    }
    // Without a draw node one is taken; with the node pool empty the hit nodes are 0.
    for (uint32_t i = 0; i < kHitNodeCount; ++i) Coll_HitListAdd(slot(2), g_HitListEnemyBody);
    uint8_t* p = player(2, 0xC000, 0);
    et::set32(p + kObjTimer, zn::addr(Timer_Add(&cell, 1, p, 1)));
    Player_Activate(p);
    EXPECT_EQ(u32(p + kObjAttackNode), 0u);
    EXPECT_EQ(u32(p + kObjBodyNode), 0u);
    EXPECT_GE(s16(p + kObjDrawNode), 0);
}

// With the two-player step the counts fall by 2, the hurt timer by 1; a
// state that takes the player out of play ends the frame there.
TEST_F(PlayerCore, FrameCountsAndEarlyEnd) {
    install();
    for (bool leaves : {false, true}) {
        state_leaves_play = leaves;
        uint8_t* p = player(1);
        et::set8(g_TwoPlayerStep, 1);
        const uint32_t counts[] = {kObjCountdown, kPlayerCount166, kPlayerCount168, kPlayerLimitX};
        const int16_t start[] = {5, 1, 3, 2};
        for (int i = 0; i < 4; ++i) et::set16(p + counts[i], start[i]);
        et::set16(p + kObjHitCooldown, 5);
        fx.clear();
        Player_Frame(p);
        const int16_t after[] = {3, 0, 1, 0};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(s16(p + counts[i]), after[i]);
        EXPECT_EQ(fx.calls_to(kState).size(), 1u);
        EXPECT_EQ(fx.calls_to(kHookMove).size(), 1u);
        EXPECT_EQ(fx.calls_to(kHookLook).size(), leaves ? 0u : 1u);
        EXPECT_EQ(fx.calls_to(kHookLast).size(), leaves ? 0u : 1u);
        EXPECT_EQ(s16(p + kObjHitCooldown), leaves ? 5 : 4);
    }
    // The state timer: 10 falls by the step, 255 holds, and no state runs.
    state_leaves_play = false;
    for (int16_t delay : {10, 255}) {
        uint8_t* p = player(1);
        et::set16(p + kObjStateDelay, delay);
        fx.clear();
        Player_Frame(p);
        EXPECT_EQ(s16(p + kObjStateDelay), delay == 10 ? 8 : 255);
        EXPECT_TRUE(fx.calls_to(kState).empty());
    }
}

// Look mode ends through camera slot +50 (Down) or +46 (Up) once the button
// is let go, the player moves or leaves the ground; the press is consumed.
TEST_F(PlayerCore, LookModeEnds) {
    install();
    struct Case {
        uint16_t pan, held;
        int16_t speed;
        uint16_t state;
        uint32_t ended;  // camera slot called, 0 none
    };
    const Case cases[] = {
        {kCamShiftingDown, 2, 0, 0x8000, 0},
        {kCamShiftingDown, 0, 0, 0x8000, kCamClassEndLookDown},
        {kCamShiftingDown, 2, 1, 0x8000, kCamClassEndLookDown},
        {kCamShiftingDown, 2, 0, 0x9000, kCamClassEndLookDown},
        {kCamShiftingUp, 1, 0, 0x8000, 0},
        {kCamShiftingUp, 0, 0, 0x8000, kCamClassEndLookUp},
        {kCamShiftingUp, 1, -1, 0x8000, kCamClassEndLookUp},
        {0, 0, 0, 0x8000, 0},
    };
    for (const Case& c : cases) {
        uint8_t* p = player(1, c.state);
        et::set32(p + kPlayerFlags, kPFlagLook);
        et::set16(p + kObjSpeedX, static_cast<uint16_t>(c.speed));
        camera->set_flags(c.pan);
        zt::set_pads(1, {.held = c.held, .latch = 3});
        fx.clear();
        Player_Frame(p);
        SCOPED_TRACE(testing::Message() << c.pan << " " << c.held << " " << c.speed << " " << c.state);
        EXPECT_EQ(fx.calls_to(camera->routine(kCamClassEndLookDown)).size(), c.ended == kCamClassEndLookDown ? 1u : 0u);
        EXPECT_EQ(fx.calls_to(camera->routine(kCamClassEndLookUp)).size(), c.ended == kCamClassEndLookUp ? 1u : 0u);
        EXPECT_EQ((u32(p + kPlayerFlags) & kPFlagLook) != 0, c.ended == 0);
        const uint16_t consumed = c.ended == kCamClassEndLookDown ? 2 : c.ended == kCamClassEndLookUp ? 1 : 0;
        EXPECT_EQ(zt::pads_of(1).latch, 3 & ~consumed);
    }
}

// The movement step: kind bit 14 does nothing; kind bit 7 runs the speed
// step without collision; carried and airborne skips the speed step.
TEST_F(PlayerCore, MoveSteps) {
    install();
    {
        uint8_t* p = player(1, 0x9000, kKindMovementOff);
        Player_Move(p, 1);
        EXPECT_TRUE(fx.calls_to(kSpeedStep).empty());
    }
    {
        uint8_t* p = player(1, 0x9000 | kStateAttached, kKindNoMapCollision);
        Player_Move(p, 1);
        EXPECT_TRUE(fx.calls_to(kSpeedStep).empty());
    }
    {
        uint8_t* p = player(1, 0x9000, kKindNoMapCollision);
        et::set8(p + kObjCollisionMark, 7);
        Player_Move(p, 2);
        const auto calls = fx.calls_to(kSpeedStep);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args[1], 2u);
        EXPECT_EQ(u8(p + kObjCollisionMark), 7u);  // no collision step
    }
}


// While +170 runs, the x change made after the speed step (by the leash
// and the collision step) is held to 2 px either way.  The speed step's own
// motion comes before the remembered x and is not held; a player with no
// segment near it is not moved by the collision step, so walls push here.
TEST_F(PlayerCore, MoveLimitedWhileTheCountRuns) {
    // A wall pushing right at x = 110 and one pushing left at x = 290, both
    // 18 px into the box of a player beside them.
    level(zt::SegmentList().wall(zt::kWallRight, 110, 0, 200).wall(zt::kWallLeft, 290, 0, 200));
    install();
    struct Case {
        int32_t x;
        int16_t count;
        int32_t speed_dx, want;  // want: the x change in 1/256 px
    };
    const Case cases[] = {{100, 5, 0, 0x200},  {100, 0, 0, 18 << 8},     {300, 5, 0, -0x200},
                          {300, 1, 0, -0x200}, {300, 0, 0, -(18 << 8)},  {100, 5, 0x80, 0x80 + 0x200},
                          {500, 5, 0x500, 0x500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.count << " " << c.speed_dx);
        uint8_t* p = player(1, 0x9000, 0, c.x);
        et::set32(p + kObjX, (c.x << 8) - c.speed_dx);
        et::set16(p + kPlayerLimitX, static_cast<uint16_t>(c.count));
        speed_step_dx = c.speed_dx;
        Player_Move(p, 1);
        EXPECT_EQ(static_cast<int32_t>(u32(p + kObjX)), (c.x << 8) - c.speed_dx + c.want);
    }
}

// A collision step that changes the layer byte re-sorts the player's draw
// node under the new layer.
TEST_F(PlayerCore, ANewLayerResortsTheDrawNode) {
    level(zt::SegmentList().floor(0, 110, 1000, 110, 2));
    install();
    uint8_t* p = player(1, 0x9000, 0);
    zn::RoutineCell draw = cell(kHookLast);
    et::set16(p + kObjDrawNode, static_cast<uint16_t>(Draw_AddNode(&draw, p, 0, 0, 0, 1)));
    const uint8_t* node = g_DrawNodes + kDrawNodeBytes * u16(p + kObjDrawNode);
    EXPECT_EQ((u16(node + kDrawKey) >> 2) & 0xFF, 0u);
    Player_Move(p, 1);
    EXPECT_EQ(u8(p + kObjLayer), 2u);
    EXPECT_EQ((u16(node + kDrawKey) >> 2) & 0xFF, 2u);
}

// An attack's tile hooks: a hook that always reports a hit halves the
// power +112 from 127 to 0 in seven calls and sets flag bit 5; with bit 5
// already set, the hooks switched off, frame 255 or a frame without a hook
// list no hook runs.
TEST_F(PlayerCore, TileHooksHalveTheAttack) {
    constexpr uint32_t kTileHook = fixture(20);
    constexpr uint32_t kHookFrames = 0x244000;
    fx.add(kTileHook, 5, [](const zt::RoutineCall&) { return 1u; });
    install();
    // Every block of a 4 x 4 fg map is of class 2, whose hook is the fixture.
    zt::install_plane_map(false, zt::PlaneMap{4, 4, std::vector<uint16_t>(16, 0x1000), std::vector<uint16_t>(16, 0), 0},
                          0xFF9800);
    et::set32(g_TileHooks + 4 * 2, kTileHook);
    zt::FrameTable t(24);
    t.frame({.words = {0x0505}});  // one hook point, 5 px right and down
    t.frame({});
    t.place(kHookFrames);
    struct Case {
        const char* name;
        uint32_t flags = 0;
        uint8_t hooks_on = 1, frame = 0;
        uint32_t calls;
        uint8_t power;
    };
    const Case cases[] = {{.name = "halved", .calls = 7, .power = 0},
                          {.name = "bit 5 set", .flags = kPFlagTileHookHit, .calls = 0, .power = 127},
                          {.name = "hooks off", .hooks_on = 0, .calls = 0, .power = 127},
                          {.name = "frame 255", .frame = 255, .calls = 0, .power = 127},
                          {.name = "no hook list", .frame = 1, .calls = 0, .power = 127}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uint8_t* p = player(1);
        et::set32(p + kObjFrameTable, kHookFrames);
        et::set8(p + kObjFrame, c.frame);
        et::set32(p + kPlayerFlags, c.flags);
        et::set8(p + kObjAttackB, 127);
        et::set8(g_TileHooksOn, c.hooks_on);
        fx.clear();
        Player_Frame(p);
        EXPECT_EQ(fx.calls_to(kTileHook).size(), c.calls);
        EXPECT_EQ(u8(p + kObjAttackB), c.power);
        EXPECT_EQ(u32(p + kPlayerFlags), c.calls ? kPFlagTileHookHit : c.flags);
    }
}

}  // namespace
}  // namespace pt
