// Space B1's routines on synthetic memory: the palette cycles and frame
// hook, the climbers' segment hook, the camera hook, the rail platform's
// create, first state, modes, steering, riders and windows, and the switch
// search with its timer, toggle and cool-down.
#include <gtest/gtest.h>

#include <vector>

#include "extensions/players34.h"
#include "game/enemies/board.h"
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/engine_routines.h"
#include "game/engine/frame_data.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_data.h"
#include "game/engine/tilemap_routines.h"
#include "game/kit/camera_record.h"
#include "game/players/player_data.h"
#include "game/tarnids/space_b1_data.h"
#include "game/tarnids/space_b1_routines.h"
#include "runner/options/options.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/player_kit.h"
#include "tests/support/segment_list.h"
#include "tests/support/world_kit.h"
#include "tests/tarnids/space_fixture.h"

namespace {
namespace space_b1_test {

using namespace space;
using et::s16;
using et::u16;
using et::u32;
using et::u8;

constexpr uint32_t kParentClass = 0x3F0000;
constexpr uint32_t kParentCreate = 0x3F0100;
constexpr uint32_t kParentLevel = 0x3F0110;
constexpr uint32_t kParentSetup = 0x3F0120;
constexpr uint32_t kLookSlot = 0x3F0130;
constexpr uint32_t kPlacementAt = 0x3F1000;
constexpr uint32_t kClassListAt = 0x3F2000;
constexpr uint32_t kOtherClass = 0x3F3000;

uint16_t colour(uint32_t i) { return u16(g_PalBase + 2 * i); }

class SpaceB1 : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        fx.add(kParentCreate, 4).add(kParentLevel, 1).add(kParentSetup, 2).add(kLookSlot, 2);
        fx.install();
        zt::ClassRecord()
            .slot(kClassCreate, kParentCreate)
            .slot(kClassSetupRecord, kParentSetup)
            .slot(kClassLevelStart, kParentLevel)
            .slot(kClassLevelEnd, kParentLevel)
            .place(kParentClass);
        zt::ClassRecord().parent(kParentClass).slot(kClassFrame, kLookSlot).place(kRomRidePlatformClass);
        zt::ClassRecord().parent(kParentClass).place(kRomSwitchSearchClass);
        spt::put_word_array_class();
        zt::object_table(8);
        // A segment level whose only floor lies far from the platforms.
        zt::SegmentLevel{.first = zt::SegmentList().floor(0, 900, 64, 900).place(0x238000), .width = 256,
                         .height = 1024}
            .load();
        zn::store32(g_BBoard, 0);
        SwitchSearch_LevelInit();
    }
    void TearDown() override {
        opt_players = 2;
        EffectsTest::TearDown();
    }

    static void power(uint32_t channel, bool on) {
        uint8_t* w = board_channel_word(channel);
        zn::store16(w, on ? (u16(w) | kChannelPowered) : (u16(w) & ~kChannelPowered));
    }

    // A platform in slot 2 listening to `channel`, in its mode's state,
    // riding a rail segment of `rail_type` (segment 3) and owning segment 4.
    uint8_t* platform(uint16_t mode, int16_t base, uint8_t channel = 5, uint8_t rail_type = 33) {
        uint8_t* p = zt::object_slot(2);
        zt::GameObject{.cls = kRomRidePlatformClass, .state = 0x8000, .x = 100, .y = 100}.place(p);
        zn::store16(p + kPlatformMode, mode);
        zn::store16(p + kPlatformBaseSpeed, static_cast<uint16_t>(base));
        zn::store8(p + kPlatformBoard, channel);
        zn::store8(p + kObjOwnSegment, 4);
        uint8_t* rail = g_Segs + kSegBytes * 3;
        zn::store8(rail + kSegType, rail_type);
        zn::store_addr32(p + kObjSegment, rail);
        zn::store32(p + kObjStateRoutine, RidePlatform_Start_addr);
        RidePlatform_Start(p);
        return p;
    }
    static void place_placement(std::vector<uint16_t> words) {
        words.resize(8);
        et::rom_put_words(kPlacementAt, words);
    }
};

// --- The stage ---------------------------------------------------------------------------------

// Colour 12 changes on every fourth step through its 14 colours, colour 15
// on every third through its 8; a fade holds both where they are, and the
// two-player step runs the counter and the cycles twice a frame.
TEST_F(SpaceB1, PaletteCyclesStepEveryFourthAndThirdAndHoldDuringAFade) {
    SpaceB1_ResetPalCycles();
    std::vector<uint16_t> a, b;
    for (int step = 1; step <= 60; ++step) {
        zn::store8(g_PalBaseDirty, 0);
        const uint16_t before_a = colour(12), before_b = colour(15);
        SpaceB1_FrameHook();
        if (step % 4 == 0) a.push_back(colour(12));
        else EXPECT_EQ(colour(12), before_a) << step;
        if (step % 3 == 0) b.push_back(colour(15));
        else EXPECT_EQ(colour(15), before_b) << step;
        EXPECT_EQ(u8(g_PalBaseDirty), (step % 4 == 0 || step % 3 == 0) ? 1u : 0u) << step;
    }
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], kCycleA[i % 14]) << i;
    for (size_t i = 0; i < b.size(); ++i) EXPECT_EQ(b[i], kCycleB[i % 8]) << i;
    EXPECT_EQ(u32(g_FrameCounter), 60u);

    // A fade: the counter runs, the cycles do not.
    const uint16_t delay = u16(kB1CycleADelay), index = u16(kB1CycleAIndex);
    zn::store8(g_PalFadeActive, 1);
    for (int i = 0; i < 8; ++i) SpaceB1_FrameHook();
    EXPECT_EQ(u16(kB1CycleADelay), delay);
    EXPECT_EQ(u16(kB1CycleAIndex), index);
    EXPECT_EQ(u32(g_FrameCounter), 68u);

    // Two steps a frame.
    zn::store8(g_PalFadeActive, 0);
    zn::store8(g_TwoPlayerStep, 1);
    SpaceB1_ResetPalCycles();
    for (int i = 0; i < 2; ++i) SpaceB1_FrameHook();
    EXPECT_EQ(colour(12), kCycleA[0]);
    EXPECT_EQ(u16(kB1CycleAIndex), 1u);
    EXPECT_EQ(u32(g_FrameCounter), 72u);
}

// A climbing player passes a platform's top whatever the event; anything
// else meets it.
TEST_F(SpaceB1, ClimberHookAnswersOneOnlyForAClimbingPlayer) {
    struct Case {
        uint32_t cls;
        uint16_t climb;
        uint16_t event;
        uint16_t answer;
    } cases[] = {{0x11339A, 1, 3, 1}, {0x11339A, 2, 0, 1}, {0x11339A, 3, 1, 1}, {0x11339A, 0, 3, 0},
                 {kOtherClass, 3, 3, 0}};
    uint8_t* seg = g_Segs + kSegBytes * 3;
    for (const Case& c : cases) {
        zn::store32(g_Player1 + kObjClass, c.cls);
        zn::store16(g_Player1 + kClimberWord, c.climb);
        EXPECT_EQ(SpaceB1_SegHookClimber(c.event, seg, g_Player1), c.answer) << c.cls << " " << c.climb;
    }
}

TEST_F(SpaceB1, CameraHookDeepensTheLowerMarginUnlessBothPlayersPlay) {
    uint8_t* camera = zn::host(zt::kKitCameraObject);
    for (uint16_t p2 : {uint16_t{0x8000}, uint16_t{0x4000}, uint16_t{0}}) {
        zn::store16(g_Player1 + kObjStateWord, 0x8000);
        zn::store16(g_Player2 + kObjStateWord, p2);
        zn::store16(camera + kCamWinBottom, 150);
        SpaceB1_CameraHook(camera);
        EXPECT_EQ(u16(camera + kCamWinBottom), p2 == 0x8000 ? 150u : kB1LowerMargin) << p2;
    }
    zn::store16(g_Player1 + kObjStateWord, 0);
    zn::store16(g_Player2 + kObjStateWord, 0x8000);
    SpaceB1_CameraHook(camera);
    EXPECT_EQ(u16(camera + kCamWinBottom), kB1LowerMargin);
}

// --- The rail platform -------------------------------------------------------------------------

// The create: speed from the placement (0 is 2 px), the look through slot
// +86, the kind, the targeted player's plane, and modes 1 and 2 halted.
TEST_F(SpaceB1, CreateTakesSpeedLookModeAndThePlayersPlane) {
    struct Case {
        int16_t look, speed, mode;
        uint32_t want_look;
        uint16_t want_base, want_mode, want_countdown;
    } cases[] = {{1, 0, 0, 0, 0x0200, 0, 0}, {2, 3, 1, 1, 0x0300, 1, 10}, {7, 1, 2, 2, 0x0100, 2, 10},
                 {0, 0, 3, 2, 0x0200, 0, 0}};
    zn::store16(g_Platform1SprDef, kNoSprDef);
    zn::store16(g_Player1 + kObjStateWord, 0x8000);
    for (const Case& c : cases) {
        fx.clear();
        place_placement({0, 100, 100, 0, static_cast<uint16_t>(c.look), 0, static_cast<uint16_t>(c.speed),
                         static_cast<uint16_t>(c.mode)});
        zn::store8(g_Player1 + kObjSpriteFlags, c.mode == 1 ? kSpriteDrawKey : 0);
        uint8_t* p = zt::object_slot(2);
        zt::GameObject{.cls = kRomRidePlatformClass, .speed_x = 0x123, .sprite_flags = 0x03}.place(p);
        zn::store16(p + kObjCountdown, 0);
        RidePlatform_Init(p, 100 << 8, 100 << 8, zn::host(kPlacementAt));
        ASSERT_EQ(fx.calls_to(kLookSlot).size(), 1u);
        EXPECT_EQ(fx.calls_to(kLookSlot)[0].args[1], c.want_look);
        EXPECT_EQ(fx.calls_to(kParentCreate).size(), 1u);
        EXPECT_EQ(u16(p + kPlatformBaseSpeed), c.want_base);
        EXPECT_EQ(u16(p + kPlatformMode), c.want_mode);
        EXPECT_EQ(u16(p + kObjCountdown), c.want_countdown);
        EXPECT_EQ(s16(p + kObjSpeedX), 0);
        EXPECT_EQ(u16(p + kObjKind) & kPlatformKind, kPlatformKind);
        EXPECT_EQ(u32(p + kObjFrameTable), kRomPlatformArt);
        EXPECT_EQ(u8(p + kObjSpriteFlags), c.mode == 1 ? kSpriteDrawKey : 0) << "palette bits cleared, plane copied";
        EXPECT_EQ(u32(p + kObjStateRoutine), RidePlatform_Start_addr);
    }
}

// The first state gives the platform's layer to its own segment; with no
// segment of its own (255) nothing is written (segment 255's byte +2 would
// be the sprite cursor).
TEST_F(SpaceB1, StartGivesTheLayerToItsOwnSegmentOnlyWhenItHasOne) {
    uint8_t* p = platform(kModeShuttle, 0x300);
    EXPECT_EQ(s16(p + kObjSpeedX), 0x300);
    EXPECT_EQ(u32(p + kObjStateRoutine), RidePlatform_StateShuttle_addr);
    EXPECT_EQ(u8(g_Segs + kSegBytes * 4 + kSegLayer), 127u);

    zn::store8(p + kObjOwnSegment, kNoIndex);
    zn::store8(p + kObjLayer, 9);
    const uint32_t cursor = u32(g_SprWritePtr);
    RidePlatform_Start(p);
    EXPECT_EQ(u32(g_SprWritePtr), cursor);

    EXPECT_EQ(u32(platform(kModeRidden, 0x300) + kObjStateRoutine), RidePlatform_StateRidden_addr);
    p = platform(kModePowered, -0x300);
    EXPECT_EQ(u32(p + kObjStateRoutine), RidePlatform_StatePowered_addr);
    EXPECT_EQ(s16(p + kPlatformLastSpeed), -0x300);
    EXPECT_EQ(u32(platform(3, 0x300) + kObjStateRoutine), RidePlatform_Start_addr);
}

// A shuttle turns back once its halt at an end has counted down.
TEST_F(SpaceB1, ShuttleTurnsBackAfterItsHalt) {
    uint8_t* p = platform(kModeShuttle, 0x200);
    zn::store16(p + kPlatformLastSpeed, 0x200);
    zn::store16(p + kObjSpeedX, 0);
    zn::store16(p + kObjStateWord, 0x8000 | kStateChainEnd);
    zn::store16(p + kObjCountdown, 2);
    RidePlatform_StateShuttle(p);
    EXPECT_EQ(s16(p + kObjSpeedX), 0);
    zn::store16(p + kObjCountdown, 0);
    RidePlatform_StateShuttle(p);
    EXPECT_EQ(s16(p + kObjSpeedX), -0x200);
    EXPECT_EQ(u16(p + kObjStateWord) & kStateChainEnd, 0u);
}

// Power off mid-rail halts it at once and power back resumes the same
// way; power off at an end keeps the end flag and it reverses once
// powered; a channel beyond the board reads unpowered.
TEST_F(SpaceB1, PoweredShuttleHaltsAndResumesWithItsChannel) {
    uint8_t* p = platform(kModePowered, 0x200);
    power(5, true);
    RidePlatform_StatePowered(p);
    EXPECT_EQ(s16(p + kObjSpeedX), 0x200);
    zn::store16(p + kObjSpeedX, static_cast<uint16_t>(-0x200));
    power(5, false);
    RidePlatform_StatePowered(p);
    EXPECT_EQ(s16(p + kObjSpeedX), 0);
    EXPECT_EQ(u16(p + kObjCountdown), kHaltFrames);
    power(5, true);
    RidePlatform_StatePowered(p);
    EXPECT_EQ(s16(p + kObjSpeedX), -0x200);

    // At an end: the halt keeps the flag through a power cut.
    zn::store16(p + kPlatformLastSpeed, static_cast<uint16_t>(-0x200));
    zn::store16(p + kObjSpeedX, 0);
    zn::or16(p + kObjStateWord, kStateChainEnd);
    zn::store16(p + kObjCountdown, 0);
    power(5, false);
    RidePlatform_StatePowered(p);
    EXPECT_NE(u16(p + kObjStateWord) & kStateChainEnd, 0u);
    power(5, true);
    RidePlatform_StatePowered(p);
    EXPECT_EQ(s16(p + kObjSpeedX), 0x200);

    // Channel 120 is no channel: the platform never starts.
    uint8_t* q = platform(kModePowered, 0x200, 120);
    zn::store16(q + kObjSpeedX, 0x200);
    RidePlatform_StatePowered(q);
    EXPECT_EQ(s16(q + kObjSpeedX), 0);
    RidePlatform_StatePowered(q);
    EXPECT_EQ(s16(q + kObjSpeedX), 0);
}

// The rider's pad by rail type: the first button held decides, neither
// held keeps the speed; player 1's pad for player number 0, else player 2's.
TEST_F(SpaceB1, SteeringByRailTypeAndTheRidersPad) {
    Pad_InitMasks();
    const uint16_t left = u16(g_PadMaskLeft), right = u16(g_PadMaskRight), up = u16(g_PadMaskUp),
                   down = u16(g_PadMaskDown);
    struct Case {
        uint8_t rail;
        uint16_t pad;
        int16_t want;
    } cases[] = {{33, left, -0x300}, {33, right, 0x300},     {33, uint16_t(left | right), -0x300},
                 {34, left, 0x300},  {34, right, -0x300},    {35, down, -0x300},
                 {35, up, 0x300},    {36, down, 0x300},      {36, up, -0x300},
                 {33, up, 0x77},     {36, uint16_t(up | down), 0x300}};
    for (int number = 0; number < 2; ++number) {
        zn::store8(g_Player1 + kPlayerNumber, static_cast<uint8_t>(number));
        for (const Case& c : cases) {
            uint8_t* p = platform(kModeRidden, -0x300, 5, c.rail);
            zn::store16(p + kObjSpeedX, 0x77);
            zn::store16(number ? g_Pad2Held : g_Pad1Held, c.pad);
            zn::store16(number ? g_Pad1Held : g_Pad2Held, static_cast<uint16_t>(left | right | up | down));
            RidePlatform_Steer(p, g_Player1);
            EXPECT_EQ(s16(p + kObjSpeedX), c.want) << int(c.rail) << " " << c.pad << " player " << number;
        }
    }
}

// Player 1 steers before player 2; player 3 (with its own pad, in its own
// context) only when neither is on it; nobody on it: the base speed.
TEST_F(SpaceB1, RidersInOrderAndTheBaseSpeedWithoutOne) {
    Pad_InitMasks();
    opt_players = 3;
    uint8_t* p = platform(kModeRidden, -0x200, 5, 33);
    power(5, true);
    uint8_t* own = zn::load_ptr(p + kPlatformSegment);
    uint8_t* p3 = P34_PlayerRecord(3);
    for (uint8_t* player : {g_Player1.host(), g_Player2.host(), p3}) {
        zn::store16(player + kObjStateWord, 0x8000);
        zn::store_addr32(player + kObjSegment, own);
    }
    zn::store8(g_Player1 + kPlayerNumber, 0);
    zn::store8(g_Player2 + kPlayerNumber, 1);
    zn::store8(p3 + kPlayerNumber, 1);
    zn::store16(g_Pad1Held, u16(g_PadMaskRight));
    zn::store16(g_Pad2Held, u16(g_PadMaskLeft));
    RidePlatform_StateRidden(p);
    EXPECT_EQ(s16(p + kObjSpeedX), 0x200) << "player 1 steers";
    zn::store32(g_Player1 + kObjSegment, 0);
    RidePlatform_StateRidden(p);
    EXPECT_EQ(s16(p + kObjSpeedX), -0x200) << "player 2 steers";
    zn::store32(g_Player2 + kObjSegment, 0);
    zn::store16(g_Pad2Held, 0);
    zn::store16(p + kObjSpeedX, 0);
    {
        P34_Enter(3);
        zn::store16(g_Pad2Held, u16(g_PadMaskRight));  // player 3's own pad word
        P34_Leave(3);
    }
    RidePlatform_StateRidden(p);
    EXPECT_EQ(s16(p + kObjSpeedX), 0x200) << "player 3 steers with its own pad";
    zn::store32(p3 + kObjSegment, 0);
    RidePlatform_StateRidden(p);
    EXPECT_EQ(s16(p + kObjSpeedX), -0x200) << "base speed, its sign kept";
    power(5, false);
    RidePlatform_StateRidden(p);
    EXPECT_EQ(s16(p + kObjSpeedX), 0);
    EXPECT_EQ(s16(p + kPlatformLastSpeed), -0x200);
    opt_players = 2;
}

// The windows test the rail segment's ends relative to the camera.
TEST_F(SpaceB1, WindowsTestTheRailsEnds) {
    uint8_t* p = platform(kModeShuttle, 0x200);
    uint8_t* rail = zn::load_ptr(p + kObjSegment);
    zn::store16(g_CameraX, 1000);
    zn::store16(g_CameraY, 500);
    zn::store16(g_ActWinLeft, static_cast<uint16_t>(-64)), zn::store16(g_ActWinRight, 384);
    zn::store16(g_ActWinTop, static_cast<uint16_t>(-64)), zn::store16(g_ActWinBottom, 288);
    zn::store16(g_DeactWinLeft, static_cast<uint16_t>(-128)), zn::store16(g_DeactWinRight, 448);
    zn::store16(g_DeactWinTop, static_cast<uint16_t>(-128)), zn::store16(g_DeactWinBottom, 352);
    struct Case {
        int16_t x1, y1, x2, y2;
        uint8_t in, out;
    } cases[] = {{1100, 600, 1200, 600, 1, 0}, {700, 600, 930, 600, 0, 0}, {1500, 600, 1384, 600, 1, 0},
                 {2000, 600, 1449, 600, 0, 1}, {1100, 100, 1100, 371, 0, 1}, {1100, 900, 1100, 436, 1, 0}};
    for (const Case& c : cases) {
        zn::store16(rail + kSegX1, static_cast<uint16_t>(c.x1)), zn::store16(rail + kSegY1, static_cast<uint16_t>(c.y1));
        zn::store16(rail + kSegX2, static_cast<uint16_t>(c.x2)), zn::store16(rail + kSegY2, static_cast<uint16_t>(c.y2));
        EXPECT_EQ(RidePlatform_InActWindow(p), c.in) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_EQ(RidePlatform_OutOfDeactWindow(p), c.out) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

// --- The switch search -------------------------------------------------------------------------

class SwitchSearch : public SpaceB1 {
protected:
    void SetUp() override {
        SpaceB1::SetUp();
        wk::put_fg_map(16, 8, 0);
        // Class 0 is another class, class 1 the switches'.
        et::rom_put_words(kClassListAt, {2, uint16_t(kOtherClass >> 16), uint16_t(kOtherClass & 0xFFFF),
                                         uint16_t(kRomSwitchSearchClass >> 16),
                                         uint16_t(kRomSwitchSearchClass & 0xFFFF)});
        zn::store32(g_ClassList, kClassListAt);
    }
    // `n` placements; the switch (class 1, channel 7) at index `at` on
    // block (3, 2), a placement of the other class on that block before it.
    void placements(uint32_t n, uint32_t at, uint16_t channel = 7) {
        std::vector<uint16_t> words;
        for (uint32_t i = 0; i < n; ++i) {
            std::vector<uint16_t> rec(8, 0);
            rec[1] = 10, rec[2] = 10;
            if (i == at) rec = {1, 3 * 32 + 31, 2 * 32, 0, channel, 0, 0, 0};
            if (i + 1 == at) rec = {0, 3 * 32, 2 * 32, 0, 9, 0, 0, 0};
            words.insert(words.end(), rec.begin(), rec.end());
        }
        et::rom_put_words(kPlacementAt, words);
        zn::store32(g_PlacementList, kPlacementAt);
        zn::store16(g_SpawnRecCount, static_cast<uint16_t>(n));
        zn::store16(wk::fg_place(3, 2), 0x1000 | 40);
    }
    static bool busy() { return u8(g_SwitchSearchBusy) != 0; }
    static uint16_t block() { return u16(wk::fg_place(3, 2)); }
    // Frames of the timer pass, the frame counter one up each.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            zn::add32(g_FrameCounter, 1);
            run_timers();
        }
    }
};

// A touch starts a scan from the next timer pass (its timer starts in the
// pass after the touch, the first of these outside one) at 10 records a frame;
// the switch found toggles its channel, moves the block one on keeping its
// class and plays 56 then 16; the cool-down holds the next touch.
TEST_F(SwitchSearch, FindsTheSwitchTenRecordsAFrameAndToggles) {
    placements(40, 25);
    EXPECT_EQ(SwitchSearch_TileHook(3, 2), 0u);
    EXPECT_TRUE(busy());
    frames(3);
    EXPECT_EQ(block(), 0x1000u | 40) << "the timer started, then records 0-19 looked at";
    EXPECT_TRUE(songs().empty());
    frames(1);
    EXPECT_EQ(block() & 0x1FF, 41u);
    EXPECT_EQ(block() & 0xF800, 0x1000u);
    EXPECT_NE(u16(board_channel_word(7)) & kChannelPowered, 0u);
    EXPECT_EQ(u16(board_channel_word(9)), 0u);
    const auto played = songs();
    ASSERT_GE(played.size(), 4u);
    EXPECT_EQ(played[1].second, kSwitchSound);
    EXPECT_EQ(played[3].second, kPowerOnSound);

    // Cooling down: touches are ignored until 11 frames have passed.
    EXPECT_EQ(SwitchSearch_TileHook(3, 2), 0u);
    frames(10);
    EXPECT_TRUE(busy());
    frames(1);
    EXPECT_FALSE(busy());

    // The second toggle restores block and power, with sound 22.
    SwitchSearch_TileHook(3, 2);
    frames(4);
    EXPECT_EQ(block(), 0x1000u | 40);
    EXPECT_EQ(u16(board_channel_word(7)) & kChannelPowered, 0u);
    EXPECT_EQ(songs().back().second, kPowerOffSound);
}

// A class-2 block with no switch placement: the search runs the whole list
// and ends without a sound; two touches in one frame start one search.
TEST_F(SwitchSearch, NoMatchEndsSilentlyAndOneSearchAtATime) {
    placements(25, 99);
    SwitchSearch_TileHook(5, 5);
    SwitchSearch_TileHook(3, 2);
    EXPECT_EQ(s16(zn::load_ptr(g_SwitchSearchRec) + kSearchColumn), 5);
    frames(3);
    EXPECT_TRUE(busy());
    frames(1);
    EXPECT_FALSE(busy());
    EXPECT_TRUE(songs().empty());
    EXPECT_EQ(block(), 0x1000u | 40);
}

// The cool-down's difference is taken on 16 bits: it ends at 11 frames
// also across a wrap of the counter's low word.
TEST_F(SwitchSearch, CooldownEndsAfterElevenFramesAcrossAWrap) {
    placements(4, 1);
    zn::store32(g_FrameCounter, 0x1FFF8);
    SwitchSearch_TileHook(3, 2);
    frames(2);
    EXPECT_EQ(u16(zn::load_ptr(g_SwitchSearchRec) + kSearchToggled), 0xFFFAu);
    frames(10);
    EXPECT_TRUE(busy());
    frames(1);
    EXPECT_FALSE(busy());
}

// With every timer taken the touch starts nothing and leaves the switches
// free; a later touch with a timer searches.
TEST_F(SwitchSearch, WithoutAFreeTimerALaterTouchRetries) {
    placements(4, 1);
    use_up_timers();
    SwitchSearch_TileHook(3, 2);
    EXPECT_FALSE(busy());
    Timer_InitAll();
    SwitchSearch_TileHook(3, 2);
    frames(2);
    EXPECT_EQ(block() & 0x1FF, 41u);
}

// A switch whose channel is beyond the board writes nothing to it and
// reads as unpowered.
TEST_F(SwitchSearch, AChannelOutsideTheBoardIsNotWritten) {
    placements(4, 1, 100);
    // A board of its own with guard bytes behind its 100 words.
    constexpr uint32_t kBoardAt = 0xFF8000, kBoardBytes = 6 + 2 * kBoardChannels;
    zn::store32(zn::host(kBoardAt), kRomWordArrayClass);
    zn::store16(zn::host(kBoardAt + 4), kBoardChannels);
    for (uint32_t i = 6; i < kBoardBytes + 16; ++i) zn::store8(zn::host(kBoardAt + i), i < kBoardBytes ? 0 : 0xAA);
    zn::store32(g_BBoard, kBoardAt);
    const std::vector<uint8_t> before(zn::host(kBoardAt), zn::host(kBoardAt) + kBoardBytes + 16);
    SwitchSearch_TileHook(3, 2);
    frames(2);
    const std::vector<uint8_t> after(zn::host(kBoardAt), zn::host(kBoardAt) + kBoardBytes + 16);
    EXPECT_EQ(before, after);
    EXPECT_EQ(songs().back().second, kPowerOnSound);
}

}  // namespace space_b1_test
}  // namespace
