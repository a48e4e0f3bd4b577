// The Player class: create, start-record set-up, into and out of play, the
// per-frame routine's order and counts, the look mode and the movement step.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/engine/engine_routines.h"
#include "game/players/player_data.h"
#include "game/players/player_routines.h"
#include "tests/game_engine/collision_fixture.h"
#include "tests/support/player_kit.h"

namespace {

using et::fixture;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kRootCreate = fixture(0);
constexpr uint32_t kSpeedStep = fixture(1);
constexpr uint32_t kRootSetup = fixture(2);
constexpr uint32_t kSize = fixture(3);
constexpr uint32_t kState = fixture(4);
constexpr uint32_t kHookMove = fixture(5);   // +162
constexpr uint32_t kHookLook = fixture(6);   // +114
constexpr uint32_t kHookLast = fixture(7);   // +118
constexpr uint32_t kCamera = fixture(8);     // +38 .. +54

class PlayerCore : public et::CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        load(zt::SegmentList());
        Pad_InitMasks();
        camera.emplace(fx, kCamera);
        zt::put_player_class(zt::kKitRoot, {.create = kRootCreate, .setup = kRootSetup, .speed_step = kSpeedStep});
        zt::character_class()
            .slot(kClassSize, kSize)
            .slot(kClassMove, kSpeedStep)
            .slot(kClassHookAfterMove, kHookMove)
            .slot(kClassHookAfterLook, kHookLook)
            .slot(kClassHookLast, kHookLast)
            .place(zt::kKitCharacter);
        zt::PlayerParams().word(14, 0x40).place(zt::kKitParams);
    }
    // The fixture routines; `extra` adds the test's own handlers first.
    void install() {
        // The root create stores the position and the created state, as the
        // base create does.
        fx.add(kRootCreate, 4, [](const zt::RoutineCall& c) {
            et::set32(c.ptr(0) + kObjX, c.args[1]);
            et::set32(c.ptr(0) + kObjY, c.args[2]);
            et::set16(c.ptr(0) + kObjStateWord, kStateCreated);
            return 0u;
        });
        fx.add(kSpeedStep, 2, [this](const zt::RoutineCall& c) {
            et::set32(c.ptr(0) + kObjX, u32(c.ptr(0) + kObjX) + speed_step_dx);
            return 0u;
        });
        fx.add(kRootSetup, 2).answer(kSize, 0, size);
        fx.add(kState, 1, [this](const zt::RoutineCall& c) {
            if (state_leaves_play) et::set16(c.ptr(0) + kObjStateWord, kStateOutOfPlay);
            return 0u;
        });
        fx.add(kHookMove, 1).add(kHookLook, 1).add(kHookLast, 1);
        fx.install();
    }
    // A player in play, airborne, fallen behind (no collision) unless told.
    uint8_t* player(int n, uint16_t state = 0x9000, uint16_t kind = kKindFellBehind) {
        zt::GameObject o{.cls = zt::kKitCharacter, .state = state, .kind = kind, .x = 100, .y = 100};
        o.frame = 0;
        o.frame_table = et::kFrameTable;
        uint8_t* p = zt::place_player(n, {.object = o});
        et::set32(p + kObjStateRoutine, kState);
        return p;
    }
    uint32_t size = 188;
    int32_t speed_step_dx = 0;
    bool state_leaves_play = false;
    std::optional<zt::FixtureCamera> camera;
};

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
        {kCamLookDown, 2, 0, 0x8000, 0},
        {kCamLookDown, 0, 0, 0x8000, kCamEndLookDown},
        {kCamLookDown, 2, 1, 0x8000, kCamEndLookDown},
        {kCamLookDown, 2, 0, 0x9000, kCamEndLookDown},
        {kCamLookUp, 1, 0, 0x8000, 0},
        {kCamLookUp, 0, 0, 0x8000, kCamEndLookUp},
        {kCamLookUp, 1, -1, 0x8000, kCamEndLookUp},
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
        EXPECT_EQ(fx.calls_to(camera->routine(kCamEndLookDown)).size(), c.ended == kCamEndLookDown ? 1u : 0u);
        EXPECT_EQ(fx.calls_to(camera->routine(kCamEndLookUp)).size(), c.ended == kCamEndLookUp ? 1u : 0u);
        EXPECT_EQ((u32(p + kPlayerFlags) & kPFlagLook) != 0, c.ended == 0);
        const uint16_t consumed = c.ended == kCamEndLookDown ? 2 : c.ended == kCamEndLookUp ? 1 : 0;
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
        uint8_t* p = player(1, 0x9000 | kStateAttached, kKindFellBehind);
        Player_Move(p, 1);
        EXPECT_TRUE(fx.calls_to(kSpeedStep).empty());
    }
    {
        uint8_t* p = player(1, 0x9000, kKindFellBehind);
        et::set8(p + kObjCollisionMark, 7);
        Player_Move(p, 2);
        const auto calls = fx.calls_to(kSpeedStep);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args[1], 2u);
        EXPECT_EQ(u8(p + kObjCollisionMark), 7u);  // no collision step
    }
}

}  // namespace
