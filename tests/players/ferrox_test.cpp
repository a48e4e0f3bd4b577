// Ferrox: his create, poses, hover and airborne control, hurt, and the
// states of his shots and bomb throw, on the control fixture with the real
// glob and bomb (tests/players/ferrox_fixture.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/engine/object_routines.h"
#include "game/players/character_kit.h"
#include "runner/options/options.h"
#include "tests/players/ferrox_fixture.h"

namespace fxt {
namespace {

class Ferrox : public FerroxTest {
protected:
    // Each test starts with the control fixture already installed on top of the base setup, so the
    // routines and slots that `fx` records are in place before any Ferrox routine runs.
    void SetUp() override {
        FerroxTest::SetUp();
        install();
    }
    // `opt_ferrox_flight` is a global option that FlightOptionMovesTheHoverSideways turns on.
    // Clearing it before the base teardown keeps it from reaching later tests.
    void TearDown() override {
        opt_ferrox_flight = 0;
        FerroxTest::TearDown();
    }
    // One frame of the player update's state part: the script steps, then
    // the state runs while the wait allows (255 holds until a script ends).
    static void frame(uint8_t* f) {
        // The script is stepped before the wait is read. A script that ends this frame can then
        // clear a 255 wait and let the state run on the same frame, which is how the ground shot
        // fires on its second frame.
        Obj_StepAnimSpeed(f, 1, 0, 0);
        const int16_t wait = s16(f + kObjStateDelay);
        // A wait of zero or below runs the state. Waits 1 to 254 count down without running it:
        // for example, 3 becomes 2. A wait of 255 or more is left as it is until something else
        // changes it.
        if (wait <= 0)
            call_routine(u32(f + kObjStateRoutine), f);
        else if (wait < 255)
            et::set16(f + kObjStateDelay, static_cast<uint16_t>(wait - 1));
    }
    // The arguments set pad 1 in the order held, pressed, latch, released, which is not the order
    // of the struct's fields. Latch is the third argument even though the designated initializer
    // lists it last.
    static void hold(uint16_t held, uint16_t pressed = 0, uint16_t latch = 0, uint16_t released = 0) {
        zt::set_pads(1, {.held = held, .pressed = pressed, .released = released, .latch = latch});
    }
    // Facing is read from one bit of the sprite flags.
    static bool facing_left(const uint8_t* f) { return u8(f + kObjSpriteFlags) & kSpriteFacingLeft; }
    // The whole sprite-flags byte is written, so any other bit such as tiles-loaded is cleared
    // with the facing.
    static void face(uint8_t* f, bool left) {
        et::set8(f + kObjSpriteFlags, static_cast<uint8_t>(left ? kSpriteFacingLeft : 0));
    }
    // Glob fired: launched at its place (before any move).
    static std::pair<int32_t, int32_t> at(const uint8_t* o) { return {wx(o), wy(o)}; }
    // This counts the calls recorded for one fixture routine since the last `fx.clear()`.
    uint32_t calls(uint32_t routine) const { return static_cast<uint32_t>(fx.calls_to(routine).size()); }
};

// --- Class operations ---------------------------------------------------------------------

TEST_F(Ferrox, CreateSetsUpHisRecordOverThePlayers) {
    // Both player records are created in turn without clearing the call log, so the create hook's
    // call count reaches 1 and then 2. Each record takes its tile from its own player's VRAM tile
    // word.
    for (int n : {1, 2}) {
        uint8_t* f = zt::player_record(n);
        et::set32(f + kObjClass, kRomFerroxClass);
        et::set16(g_P1VramTile, 0x400);
        et::set16(g_P2VramTile, 0x500);
        // The position is passed with 8 fraction bits: 100 << 8 and 50 << 8.
        Ferrox_Create(f, 100 << 8, 50 << 8, 0);
        EXPECT_EQ(u32(f + kPlayerParams), kRomFerroxParams);
        EXPECT_EQ(u32(f + kObjStateRoutine), slot_fx(kClassReady));
        EXPECT_EQ(u32(f + kObjNormalRoutine), slot_fx(kClassReady));
        EXPECT_EQ(u32(f + kObjHealthRoutine), 0x004F22u);  // the landing state's jump-table entry
        EXPECT_EQ(s16(f + kObjMaxSpeedX), 0x700);
        EXPECT_EQ(s16(f + kObjMaxSpeedY), 0x700);
        // His gravity stays what the creates under his gave (the root's
        // 100), not his parameter record's.
        EXPECT_EQ(s16(f + kObjAccelY), 100);
        // This guards the check above: if the parameter record's gravity were also 100, the test
        // could not tell which value the create kept.
        ASSERT_NE(s16(ck::params(f) + kParGravity), 100);
        EXPECT_EQ(u32(f + kObjFrameTable), kRomFerroxFramesMid);
        // As in the pose test, frame 255 stands for no frame loaded.
        EXPECT_EQ(u8(f + kObjFrame), 255);
        EXPECT_EQ(u16(f + kObjTile), n == 1 ? 0x400 : 0x500);
        EXPECT_EQ(u16(f + kObjHealth), 0x900);  // the Player's create ran first
        // This is an ASSERT so that `back()` below is never taken on an empty list.
        ASSERT_EQ(fx.calls_to(kCreateHook).size(), static_cast<size_t>(n));
        EXPECT_EQ(fx.calls_to(kCreateHook).back().ptr(0), f);
    }
    // These class operations take no object, and the test only checks their fixed results.
    EXPECT_EQ(Ferrox_Size(), 194u);
    EXPECT_EQ(Ferrox_FrameTable(), kRomFerroxFramesLow);
    EXPECT_EQ(Ferrox_SelectFrame(), 5);
}

// Poses 0 to 63 map straight to the low table, 64 to 95 to the mid table at pose minus 64, and 96
// and above to the high table at pose minus 96. For example, 200 gives frame 104. Pose 255 gives
// frame 255, not 159.
TEST_F(Ferrox, PosesSpanThreeFrameTables) {
    struct Case {
        uint16_t pose;
        uint32_t table;
        uint8_t frame;
    };
    const Case cases[] = {{0, kRomFerroxFramesLow, 0},   {63, kRomFerroxFramesLow, 63}, {64, kRomFerroxFramesMid, 0},
                          {95, kRomFerroxFramesMid, 31}, {96, kRomFerroxFramesHigh, 0}, {200, kRomFerroxFramesHigh, 104},
                          {255, kRomFerroxFramesHigh, 255}};
    uint8_t* f = ferrox();
    for (const Case& c : cases) {
        // The same table with the frame loaded: nothing to upload.
        et::set32(f + kObjFrameTable, c.table);
        et::set8(f + kObjLoadedFrame, c.frame);
        et::set16(f + kObjStateWord, kStateInPlay);
        Ferrox_SetPose(f, c.pose);
        EXPECT_EQ(u32(f + kObjFrameTable), c.table) << c.pose;
        EXPECT_EQ(u8(f + kObjFrame), c.frame) << c.pose;
        // A real frame that is already loaded sets the tiles-loaded bit and asks for no box redo.
        // Frame 255 does the opposite.
        const bool loaded = c.frame != 255;
        EXPECT_EQ((u8(f + kObjSpriteFlags) & kSpriteTilesLoaded) != 0, loaded) << c.pose;
        EXPECT_EQ((u16(f + kObjStateWord) & kStateRedoBoxes) != 0, !loaded) << c.pose;
        // Another table: the loaded frame is forgotten.
        et::set32(f + kObjFrameTable, 0x123456);
        Ferrox_SetPose(f, c.pose);
        EXPECT_EQ(u8(f + kObjLoadedFrame), 255) << c.pose;
        EXPECT_EQ(u8(f + kObjSpriteFlags) & kSpriteTilesLoaded, 0) << c.pose;
    }
}

// The steps in each case are pairs that sum to 9 and share their scripts. The B tables, which the
// ground shot and bomb use, give 0 for steps 0 and 9, the straight-down aims that only the air
// shot takes. Steps 10 and 0xFFFF give 0 from all four lookups.
TEST_F(Ferrox, PoseScriptsByAimStep) {
    struct Case {
        std::vector<uint16_t> steps;
        uint32_t a_aim, a_shot, b_aim, b_shot;
    };
    const Case cases[] = {{{4, 5}, 0x1CD7D0, 0x1CD7DA, 0x1CD742, 0x1CD74C},
                          {{3, 6}, 0x1CD7EA, 0x1CD7F4, 0x1CD75C, 0x1CD766},
                          {{2, 7}, 0x1CD804, 0x1CD80E, 0x1CD776, 0x1CD780},
                          {{1, 8}, 0x1CD81E, 0x1CD828, 0x1CD790, 0x1CD79A},
                          {{0, 9}, 0x1CD838, 0x1CD842, 0, 0},
                          {{10, 0xFFFF}, 0, 0, 0, 0}};
    for (const Case& c : cases)
        for (uint16_t step : c.steps) {
            EXPECT_EQ(Ferrox_AimPoseAnim(step), c.a_aim) << step;
            EXPECT_EQ(Ferrox_ShotPoseAnim(step), c.a_shot) << step;
            EXPECT_EQ(Ferrox_AimPoseAnimB(step), c.b_aim) << step;
            EXPECT_EQ(Ferrox_ShotPoseAnimB(step), c.b_shot) << step;
        }
}

TEST_F(Ferrox, DampBrakesIntoASlowBob) {
    struct Case {
        int16_t vx, vy;
        uint8_t stop_x;
        int16_t ax, out_vx, ay;  // ay 99: left alone
    };
    // Traced from the cases: a speed of 64 or more in size brakes by minus speed >> 3, so 800
    // gives -100 and -800 gives 100. Below 64, X is zeroed with `stop_x` and left alone without
    // it. For Y, sizes 49 to 63 get a bob of minus or plus 1, and 48 or less is left alone.
    const Case cases[] = {
        {64, 64, 0, -8, 64, -8},        {-64, -64, 1, 8, -64, 8},    {800, -800, 1, -100, 800, 100},
        {63, 63, 1, 0, 0, -1},          {-63, -63, 0, 99, -63, 1},    {40, 49, 1, 0, 0, -1},
        {40, 48, 0, 99, 40, 99},        {0, -48, 1, 0, 0, 99},        {0, -49, 1, 0, 0, 1},
    };
    uint8_t* f = ferrox(1, true);
    for (const Case& c : cases) {
        et::set16(f + kObjSpeedX, static_cast<uint16_t>(c.vx));
        et::set16(f + kObjSpeedY, static_cast<uint16_t>(c.vy));
        // The accelerations are preset to 99 so that a value the call does not touch shows up as
        // 99.
        et::set16(f + kObjAccelX, 99);
        et::set16(f + kObjAccelY, 99);
        // The third argument turns on steering, as the pad checks below show: with it off the
        // facing stays, and with it on the pad turns him.
        Ferrox_Damp(f, c.stop_x, 0);
        EXPECT_EQ(s16(f + kObjAccelX), c.ax) << c.vx << "," << c.vy;
        EXPECT_EQ(s16(f + kObjSpeedX), c.out_vx) << c.vx << "," << c.vy;
        EXPECT_EQ(s16(f + kObjAccelY), c.ay) << c.vx << "," << c.vy;
    }
    // Steering turns by the pad, Left first; without it the facing stays.
    hold(kPadLeft | kPadRight);
    // Both Left and Right are held, but with steering off he keeps facing right.
    Ferrox_Damp(f, 0, 0);
    EXPECT_FALSE(facing_left(f));
    Ferrox_Damp(f, 0, 1);
    EXPECT_TRUE(facing_left(f));
    hold(kPadRight);
    Ferrox_Damp(f, 0, 1);
    EXPECT_FALSE(facing_left(f));
}

TEST_F(Ferrox, ALatchedInTheAirTogglesTheHover) {
    uint8_t* f = ferrox(1, true);
    et::set16(f + kObjSpeedX, 40);
    et::set16(f + kObjSpeedY, -300);
    // A is held, pressed and latched, together with Left. Only the latched A starts the hover.
    hold(kPadA | kPadLeft, kPadA, kPadA);
    Ferrox_AirControl(f);
    EXPECT_EQ(u32(f + kObjScript), kRomFerroxHover);
    EXPECT_EQ(zt::pads_of(1).latch & kPadA, 0);  // consumed
    // Left only turns him; the small drift stops, the rise is braked.
    EXPECT_TRUE(facing_left(f));
    EXPECT_EQ(s16(f + kObjSpeedX), 0);
    EXPECT_EQ(s16(f + kObjAccelX), 0);
    EXPECT_EQ(s16(f + kObjAccelY), 300 / 8 + 1);  // -(-300 >> 3)
    EXPECT_EQ(u32(f + kObjFrameTable), kRomFerroxFramesMid);  // the hover's pose; no air pose ran

    // A again ends it: the gravity applies at once and the air pose runs.
    et::set16(f + kObjSpeedY, -300);
    hold(kPadA, kPadA, kPadA);
    Ferrox_AirControl(f);
    EXPECT_EQ(u32(f + kObjScript), 0u);
    EXPECT_EQ(s16(f + kObjAccelY), ctl::kHeavyGravity);  // rising, C released
    EXPECT_EQ(u8(f + kObjFrame), 42 - 0);                // pose 42 of the low table
}

TEST_F(Ferrox, FlightOptionMovesTheHoverSideways) {
    uint8_t* f = ferrox(1, true);
    // Setting the hover script directly puts him in the hover without the A toggle.
    Obj_SetAnim(f, zn::host(kRomFerroxHover));
    hold(kPadLeft);
    Ferrox_AirControl(f);
    EXPECT_EQ(s16(f + kObjAccelX), 0);  // without the option only a turn
    // This global option is reset in TearDown.
    opt_ferrox_flight = 1;
    Ferrox_AirControl(f);
    EXPECT_EQ(s16(f + kObjAccelX), -0x30);  // parameter +30, to the left
    EXPECT_EQ(s16(f + kObjMaxSpeedX), 0x200);  // parameter +28
    EXPECT_TRUE(facing_left(f));
}

TEST_F(Ferrox, AirborneGravityDriftAndRun) {
    struct Case {
        uint16_t held;
        int16_t vy;
        int16_t gravity;
    };
    // Down gives 70 whether he is rising or falling. Otherwise, C held or a falling speed such as
    // 1 gives the normal gravity. A speed of 0 or a rise without C gives the heavy gravity.
    const Case cases[] = {{kPadDown, -300, 70},  {kPadDown | kPadC, 300, 70}, {kPadC, -300, ctl::kGravity},
                          {0, 1, ctl::kGravity}, {0, 0, ctl::kHeavyGravity},   {0, -300, ctl::kHeavyGravity}};
    uint8_t* f = ferrox(1, true);
    for (const Case& c : cases) {
        et::set16(f + kObjSpeedY, static_cast<uint16_t>(c.vy));
        hold(c.held);
        Ferrox_AirControl(f);
        EXPECT_EQ(s16(f + kObjAccelY), c.gravity) << c.held << " " << c.vy;
    }
    // Left or Right let go: the drift speed at once, + when still.
    for (const auto& [vx, out] : {std::pair{-500, -0x80}, {500, 0x80}, {0, 0x80}}) {
        et::set16(f + kObjSpeedX, static_cast<uint16_t>(vx));
        et::set16(f + kObjAccelX, 7);
        // Only the Left release flag is set, with nothing held, and that alone sets the drift.
        hold(0, 0, 0, kPadLeft);
        Ferrox_AirControl(f);
        EXPECT_EQ(s16(f + kObjSpeedX), out) << vx;
        EXPECT_EQ(s16(f + kObjAccelX), 0) << vx;
    }
    // Run acceleration while held, unless +110 still counts.
    hold(kPadRight);
    Ferrox_AirControl(f);
    EXPECT_EQ(s16(f + kObjAccelX), 0x20);
    EXPECT_EQ(s16(f + kObjMaxSpeedX), 0x300);
    et::set16(f + kObjAccelX, 0);
    // The acceleration is zeroed first so that a 0x20 left over from the call above cannot pass. A
    // countdown of 3 then blocks the run acceleration.
    et::set16(f + kObjCountdown, 3);
    Ferrox_AirControl(f);
    EXPECT_EQ(s16(f + kObjAccelX), 0);
}

TEST_F(Ferrox, AirPoseByVerticalSpeed) {
    // These boundaries are the ones the cases check: below -1000 gives 37, -1000 to -901 gives 38,
    // -900 gives 39, -800 gives 40, -700 to -601 gives 41, -600 to 199 gives 42, and 200 gives 43.
    // Every pose comes from the low table.
    const std::pair<int16_t, uint8_t> cases[] = {{-1001, 37}, {-1000, 38}, {-901, 38}, {-900, 39}, {-800, 40},
                                                 {-700, 41},  {-601, 41},  {-600, 42}, {199, 42},  {200, 43}};
    uint8_t* f = ferrox(1, true);
    for (const auto& [v, pose] : cases) {
        et::set16(f + kObjSpeedY, static_cast<uint16_t>(v));
        Ferrox_AirPose(f);
        EXPECT_EQ(u8(f + kObjFrame), pose) << v;
        EXPECT_EQ(u32(f + kObjFrameTable), kRomFerroxFramesLow) << v;
    }
}

// --- Airborne shot ------------------------------------------------------------------------

TEST_F(Ferrox, AirborneAimsByRoutinePadAndFacing) {
    struct Case {
        uint32_t routine;
        uint16_t held;
        bool left;
        uint16_t aim;
        bool left_after;
    };
    // Aims run from 0 to 9, and a right-facing aim mirrors the left-facing one as 9 minus the aim:
    // up gives 5 or 4, the up diagonal 6 or 3, forward 7 or 2, the down diagonal 8 or 1, and
    // straight down 9 or 0. AirFire keeps the facing even with Left held.
    const Case cases[] = {
        {Ferrox_AirFireUp_addr, kPadUp | kPadRight, true, 6, false},  // turns toward the held side
        {Ferrox_AirFireUp_addr, kPadUp | kPadLeft, false, 3, true},
        {Ferrox_AirFireUp_addr, kPadUp, false, 5, false},
        {Ferrox_AirFireUp_addr, kPadUp, true, 4, true},
        {Ferrox_AirFire_addr, kPadUp | kPadLeft, false, 6, false},  // never turns
        {Ferrox_AirFire_addr, kPadDown, true, 1, true},
        {Ferrox_AirFire_addr, kPadRight, true, 2, true},
        {Ferrox_AirFire_addr, 0, false, 7, false},
        {Ferrox_AirFireDown_addr, kPadDown | kPadRight, true, 8, false},
        {Ferrox_AirFireDown_addr, kPadDown | kPadLeft, false, 1, true},
        {Ferrox_AirFireDown_addr, kPadDown, false, 9, false},  // straight down only in the air
        {Ferrox_AirFireDown_addr, kPadDown, true, 0, true},
    };
    // Each case gets a fresh airborne player with B pressed and latched. The routine consumes the
    // B latch and enters the air-shot state with the aim's pose script.
    for (const Case& c : cases) {
        uint8_t* f = ferrox(1, true);
        face(f, c.left);
        hold(c.held, kPadB, kPadB);
        call_routine(c.routine, f);
        EXPECT_EQ(u16(f + kFerroxAim), c.aim) << std::hex << c.routine << " " << c.held;
        EXPECT_EQ(facing_left(f), c.left_after) << std::hex << c.routine << " " << c.held;
        EXPECT_EQ(u32(f + kObjStateRoutine), Ferrox_AirShot_addr);
        EXPECT_EQ(u32(f + kObjScript), Ferrox_AimPoseAnim(c.aim));
        EXPECT_EQ(zt::pads_of(1).latch & kPadB, 0);
    }
}

TEST_F(Ferrox, AirShotFiresWhenTheAimPoseEndsAndResumesTheHover) {
    uint8_t* f = ferrox(1, true);
    Obj_SetAnim(f, zn::host(kRomFerroxHover));
    // The acceleration is preset to 5 so that a hover shot can be seen to leave it alone.
    et::set16(f + kObjAccelY, 5);
    hold(0, kPadB, kPadB);
    Ferrox_AirFire(f);  // forward, facing right: 7
    // A hover shot is flagged with 1. The shot's end uses that flag to put the hover script back,
    // as checked further on.
    EXPECT_EQ(u16(f + kFerroxHoverShot), 1);
    EXPECT_EQ(s16(f + kObjAccelY), 5);  // in a hover the gravity stays
    EXPECT_FALSE(active(glob()));
    frame(f);  // the aim pose's second frame
    EXPECT_FALSE(active(glob()));
    frame(f);  // it has ended: the glob leaves
    ASSERT_TRUE(active(glob()));
    EXPECT_EQ(at(glob()), (std::pair<int32_t, int32_t>{200 + 99, 200 - 59}));
    // The forward air shot carries attack code 10.
    EXPECT_EQ(u8(glob() + kObjAttackA), 10);
    EXPECT_EQ(u16(glob() + kGlobTile), kFerroxAirGlobTile);
    // Sound 120 is stopped and then played as the glob leaves.
    EXPECT_EQ(sounds->take(), "stop 120, play 120");
    EXPECT_EQ(u32(f + kObjStateRoutine), Ferrox_AirShotEnd_addr);
    EXPECT_EQ(u32(f + kObjScript), Ferrox_ShotPoseAnim(7));
    frame(f);
    frame(f);  // the release pose has ended
    EXPECT_EQ(u32(f + kObjStateRoutine), slot_fx(kClassReady));
    EXPECT_EQ(u32(f + kObjScript), kRomFerroxHover);
    // Going back to the ready state sets the countdown to the shot rest.
    EXPECT_EQ(s16(f + kObjCountdown), kFerroxShotRest);
    EXPECT_TRUE(fx.calls_to(slot_fx(kClassReady)).empty());  // not run at once
}

TEST_F(Ferrox, AirShotOutsideAHoverTakesTheGravityAndStraightDown) {
    uint8_t* f = ferrox(1, true);
    hold(kPadDown, kPadB, kPadB);
    Ferrox_AirFireDown(f);
    // Outside a hover the flag stays 0, and the normal gravity is applied at once rather than
    // kept.
    EXPECT_EQ(u16(f + kFerroxHoverShot), 0);
    EXPECT_EQ(s16(f + kObjAccelY), ctl::kGravity);
    frame(f);
    frame(f);
    ASSERT_TRUE(active(glob()));
    EXPECT_EQ(at(glob()), (std::pair<int32_t, int32_t>{200 + 20, 200 + 18}));
    EXPECT_EQ(u8(glob() + kObjAttackA), 11);
    // The straight-down shot gets attack code 11 and a direction of 270 with 8 fraction bits.
    EXPECT_EQ(u32(glob() + kWeaponDirection), 270u * 256);
}

TEST_F(Ferrox, LandingBeforeTheAimEndsFiresNothingAndWalksOn) {
    // Landing is tried both while the aim pose runs, before any glob exists, and during the
    // release pose, after the glob has left.
    for (uint32_t state : {Ferrox_AirShot_addr, Ferrox_AirShotEnd_addr}) {
        uint8_t* f = ferrox(1, true);
        hold(kPadLeft, kPadB, kPadB);
        Ferrox_AirFire(f);
        if (state == Ferrox_AirShotEnd_addr) {
            frame(f);
            frame(f);
            ASSERT_EQ(u32(f + kObjStateRoutine), Ferrox_AirShotEnd_addr);
        }
        // Whether a glob exists yet is recorded first. Its state word is then cleared, so the
        // check after the frame sees only a glob launched on that frame.
        const bool glob_before = active(glob());
        et::set16(glob() + kObjStateWord, 0);
        zn::and16(f + kObjStateWord, ~kStateAirborne & 0xFFFF);  // landed
        hold(kPadLeft, 0, 0);
        // The call log is emptied so that the count below covers only the landing frame.
        fx.clear();
        frame(f);
        EXPECT_EQ(active(glob()), false);
        EXPECT_EQ(glob_before, state == Ferrox_AirShotEnd_addr);
        // The held Left is latched again, so the ready state that runs at once walks him on.
        EXPECT_EQ(zt::pads_of(1).latch & kPadLeft, kPadLeft);  // latched again
        EXPECT_EQ(u32(f + kObjStateRoutine), slot_fx(kClassReady));
        EXPECT_EQ(fx.calls_to(slot_fx(kClassReady)).size(), 1u);  // run at once
    }
}

// --- Ground and low shot ------------------------------------------------------------------

TEST_F(Ferrox, GroundAimFollowsThePadAndFiresOnRelease) {
    uint8_t* f = ferrox();
    // A walking speed of 300 shows that entering the aim stops him: the speed is then 0.
    et::set16(f + kObjSpeedX, 300);
    hold(kPadB | kPadUp | kPadLeft, kPadB, kPadB);
    Ferrox_GroundFire2(f);
    EXPECT_EQ(s16(f + kObjSpeedX), 0);
    EXPECT_TRUE(facing_left(f));
    EXPECT_EQ(u32(f + kObjStateRoutine), Ferrox_GroundAimHold_addr);
    EXPECT_EQ(u32(f + kObjScript), kRomFerroxHoldUpDiagonal);
    // The +168 counter starts at 5. The pose follows the pad only once it reaches 0, so at 1 the
    // up-diagonal pose stays.
    EXPECT_EQ(s16(f + kPlayerCount168), 5);
    // The pose changes at most every 5 frames of +168.
    hold(kPadB | kPadUp, 0, kPadB);
    et::set16(f + kPlayerCount168, 1);
    Ferrox_GroundAimHold(f);
    EXPECT_EQ(u32(f + kObjScript), kRomFerroxHoldUpDiagonal);
    et::set16(f + kPlayerCount168, 0);
    Ferrox_GroundAimHold(f);
    EXPECT_EQ(u32(f + kObjScript), kRomFerroxHoldUp);
    // B let go: the aim is fixed (up, facing left: 4), the aim pose plays.
    hold(kPadUp, 0, 0, kPadB);
    Ferrox_GroundAimHold(f);
    EXPECT_EQ(u16(f + kFerroxAim), 4);
    EXPECT_EQ(u32(f + kObjStateRoutine), Ferrox_GroundShot_addr);
    EXPECT_EQ(u32(f + kObjScript), Ferrox_AimPoseAnimB(4));
    // A wait of 255 holds the shot state until the aim script ends and clears it.
    EXPECT_EQ(s16(f + kObjStateDelay), 255);
    frame(f);
    EXPECT_FALSE(active(glob()));
    frame(f);  // the script ends and clears the wait: the shot leaves
    ASSERT_TRUE(active(glob()));
    // The up shot facing left leaves 14 to the left of and 143 above 200, 200.
    EXPECT_EQ(at(glob()), (std::pair<int32_t, int32_t>{200 - 14, 200 - 143}));
    EXPECT_EQ(u8(glob() + kObjAttackA), 9);  // the ground table's up codes are 9 and 10
    // After the launch the state moves on and the B table's release script for aim 4 plays.
    EXPECT_EQ(u32(f + kObjStateRoutine), 0x004ECAu);
    EXPECT_EQ(u32(f + kObjScript), Ferrox_ShotPoseAnimB(4));
}

TEST_F(Ferrox, GroundAimDirectionsAndTheJumpOut) {
    struct Case {
        uint16_t held;
        uint32_t pose;
        uint16_t aim;  // facing right
    };
    // The ground aim never points straight down. Down alone and Down with Right both give the down
    // diagonal 8, and no pad or Right alone gives forward 7.
    const Case cases[] = {{kPadUp | kPadRight, kRomFerroxHoldUpDiagonal, 6},
                          {kPadUp, kRomFerroxHoldUp, 5},
                          {kPadDown, kRomFerroxHoldDownDiagonal, 8},
                          {kPadDown | kPadRight, kRomFerroxHoldDownDiagonal, 8},
                          {kPadRight, kRomFerroxHoldForward, 7},
                          {0, kRomFerroxHoldForward, 7}};
    for (const Case& c : cases) {
        uint8_t* f = ferrox();
        hold(c.held | kPadB, kPadB, kPadB);
        Ferrox_GroundFire1(f);
        EXPECT_EQ(u32(f + kObjScript), c.pose) << c.held;
        // B is no longer held and no release flag is set. The aim read afterwards still matches
        // the direction held.
        hold(c.held, 0, 0);
        Ferrox_GroundAimHold(f);
        EXPECT_EQ(u16(f + kFerroxAim), c.aim) << c.held;
    }
    // C pressed jumps out through slot +130, not with Down, not with +144 bit 16.
    struct Jump {
        uint16_t held;
        uint32_t flags;
        bool jumps;
    };
    // C pressed jumps through the jump slot, and the ready state runs at once. Down held or the
    // no-jump flag blocks it, and he stays in the aim.
    for (const Jump& j : {Jump{kPadB | kPadC, 0, true}, {kPadB | kPadC | kPadDown, 0, false},
                          {kPadB | kPadC, kPFlagNoJump, false}}) {
        uint8_t* f = ferrox();
        et::set32(f + kPlayerFlags, j.flags);
        hold(kPadB, kPadB, kPadB);
        Ferrox_GroundFire1(f);
        fx.clear();
        // C is held, pressed and latched, with B still held and latched.
        hold(j.held, kPadC, kPadB | kPadC);
        Ferrox_GroundAimHold(f);
        EXPECT_EQ(fx.calls_to(slot_fx(kSlotJump)).size(), j.jumps ? 1u : 0u) << j.held << " " << j.flags;
        EXPECT_EQ(u32(f + kObjStateRoutine) == slot_fx(kClassReady), j.jumps);
        EXPECT_EQ(fx.calls_to(slot_fx(kClassReady)).size(), j.jumps ? 1u : 0u);
        if (j.jumps) {
            // A jump consumes the C latch.
            EXPECT_EQ(zt::pads_of(1).latch & kPadC, 0);
        }
    }
    // Airborne in the aim: back to the default state, next frame.
    uint8_t* f = ferrox();
    hold(kPadB, kPadB, kPadB);
    Ferrox_GroundFire1(f);
    // Setting airborne after entering the aim makes the next hold call return to the ready state.
    // That state is only set, not run, so it runs on the next frame.
    zn::or16(f + kObjStateWord, kStateAirborne);
    fx.clear();
    Ferrox_GroundAimHold(f);
    EXPECT_EQ(u32(f + kObjStateRoutine), slot_fx(kClassReady));
    EXPECT_TRUE(fx.calls_to(slot_fx(kClassReady)).empty());
}

TEST_F(Ferrox, LowShotFromTheCrouch) {
    uint8_t* f = ferrox();
    face(f, true);
    // The glob's tile is derived from these two: 0x400 + 40 - 7, that is 0x400 + 33.
    et::set16(g_PlayerTiles, 40);
    et::set16(f + kObjTile, 0x400);
    hold(kPadB | kPadDown | kPadRight, kPadB, kPadB);
    Ferrox_CrouchFire(f);
    EXPECT_EQ(u32(f + kObjScript), kRomFerroxCrouchAim);
    EXPECT_EQ(u32(f + kObjStateRoutine), Ferrox_CrouchAimHold_addr);
    EXPECT_FALSE(facing_left(f));  // turned to the held side
    hold(kPadDown, 0, 0, kPadB);
    // One frame with B released and Down held sets the low-shot flag and aim 7, forward for a
    // right-facing player, and plays the low aim script. Two more frames launch the glob.
    frame(f);
    EXPECT_EQ(u16(f + kFerroxLowShot), 1);
    EXPECT_EQ(u16(f + kFerroxAim), 7);
    EXPECT_EQ(u32(f + kObjScript), kRomFerroxLowAim);
    frame(f);
    frame(f);
    ASSERT_TRUE(active(glob()));
    EXPECT_EQ(at(glob()), (std::pair<int32_t, int32_t>{200 + 89, 200 - 46}));
    EXPECT_EQ(u16(glob() + kGlobTile), 0x400 + 40 - 7);
    EXPECT_EQ(u32(f + kObjScript), kRomFerroxLowRelease);
    // The low shot ends in this state, which a low bomb throw also ends in.
    EXPECT_EQ(u32(f + kObjStateRoutine), 0x004ED2u);
}

// --- Bomb throw ---------------------------------------------------------------------------

TEST_F(Ferrox, BombAimsNeverTurnAndTheLowThrowIsForward) {
    struct Case {
        uint32_t routine;
        uint16_t held;
        bool left;
        uint16_t aim, low;
    };
    // The bomb routines never turn him. A held side only chooses between forward and diagonal, for
    // example Left while facing right gives forward 7. The low throw aims forward, 2 when facing
    // left, and sets the low flag.
    const Case cases[] = {
        {Ferrox_BombFire_addr, kPadUp | kPadLeft, false, 6, 0},  {Ferrox_BombFire_addr, kPadDown, true, 1, 0},
        {Ferrox_BombFire_addr, kPadLeft, false, 7, 0},           {Ferrox_BombFireUp_addr, kPadUp | kPadLeft, false, 6, 0},
        {Ferrox_BombFireUp_addr, kPadUp | kPadRight, true, 3, 0}, {Ferrox_BombFireUp_addr, kPadUp, true, 4, 0},
        {Ferrox_BombFireLow_addr, kPadDown | kPadRight, true, 2, 1}};
    for (const Case& c : cases) {
        uint8_t* f = ferrox();
        face(f, c.left);
        // A is pressed with both A and B latched, so the check below can see B consumed.
        hold(c.held | kPadA, kPadA, kPadA | kPadB);
        call_routine(c.routine, f);
        EXPECT_EQ(u16(f + kFerroxAim), c.aim) << std::hex << c.routine << " " << c.held;
        EXPECT_EQ(u16(f + kFerroxLowShot), c.low);
        EXPECT_EQ(facing_left(f), c.left);
        EXPECT_EQ(u32(f + kObjStateRoutine), Ferrox_BombThrow_addr);
        EXPECT_EQ(s16(f + kObjStateDelay), 255);
        EXPECT_EQ(u32(f + kObjScript), c.low ? kRomFerroxLowAim : Ferrox_AimPoseAnimB(c.aim));
        EXPECT_EQ(zt::pads_of(1).latch & kPadB, 0);  // the aim consumes B
    }
}

TEST_F(Ferrox, ThrowHoldAndLetGo) {
    // Health 1793 makes a strong bomb and 1792 (0x700) does not, so strong needs health above
    // 0x700.
    for (const auto& [health, strong] : {std::pair{int16_t{1793}, 1}, {int16_t{1792}, 0}}) {
        uint8_t* f = ferrox();
        et::set16(f + kObjHealth, static_cast<uint16_t>(health));
        hold(kPadA, kPadA, kPadA);
        Ferrox_BombFire(f);
        frame(f);
        frame(f);  // the aim script has ended: the throw
        ASSERT_EQ(u32(f + kObjStateRoutine), Ferrox_BombHold_addr) << health;
        EXPECT_EQ(u32(f + kFerroxBomb), zn::addr(bomb()));
        EXPECT_EQ(u8(bomb() + kBombHeld), 1);
        EXPECT_EQ(u8(bomb() + kBombStrong), strong) << health;
        // The held bomb sits 77 to the right of and 59 above 200, 200. The low throw further on
        // places it at 76 and 44 instead.
        EXPECT_EQ(wx(bomb()), 200 + 77);
        EXPECT_EQ(wy(bomb()), 200 - 59);
        EXPECT_EQ(u32(f + kObjScript), Ferrox_ShotPoseAnimB(7));
        Ferrox_BombHold(f);  // A held: stays
        EXPECT_EQ(u32(f + kObjStateRoutine), Ferrox_BombHold_addr);
        hold(0, 0, 0, kPadA);
        Ferrox_BombHold(f);  // let go while the release pose still runs
        EXPECT_EQ(u8(bomb() + kBombHeld), 0);
        EXPECT_EQ(u32(f + kFerroxBomb), 0u);
        EXPECT_EQ(s16(f + kObjStateDelay), 255);
        // After letting go, the wait of 255 holds this state until the release pose's script ends.
        EXPECT_EQ(u32(f + kObjStateRoutine), 0x004ECAu);
    }
    // Let go with no script running: the wait is -1; a low throw ends crouched.
    uint8_t* f = ferrox();
    hold(kPadA | kPadDown, kPadA, kPadA);
    Ferrox_BombFireLow(f);
    for (int i = 0; i < 2; ++i) frame(f);
    ASSERT_EQ(u32(f + kObjStateRoutine), Ferrox_BombHold_addr);
    EXPECT_EQ(wx(bomb()), 200 + 76);
    EXPECT_EQ(wy(bomb()), 200 - 44);
    // With the script cleared there is no release pose to wait for, so the hold sets the wait to
    // -1. The frame helper would then run the next state on the next frame without counting down.
    et::set32(f + kObjScript, 0);
    hold(0);
    Ferrox_BombHold(f);
    EXPECT_EQ(s16(f + kObjStateDelay), -1);
    EXPECT_EQ(u32(f + kObjStateRoutine), 0x004ED2u);
}

TEST_F(Ferrox, HurtReleasesTheBombButKeepsItNamedUntilTheHoldRuns) {
    uint8_t* f = ferrox();
    hold(kPadA, kPadA, kPadA);
    Ferrox_BombFire(f);
    for (int i = 0; i < 2; ++i) frame(f);
    ASSERT_EQ(u8(bomb() + kBombHeld), 1);
    // Hurt is given a null source and the values 3, 2, 0, 0. The bomb is freed from his hands, but
    // `kFerroxBomb` still points at it.
    Ferrox_Hurt(f, nullptr, 3, 2, 0, 0);
    EXPECT_EQ(u16(f + kObjHealth), 0x700 - 0x200);  // the Player's hurt ran
    EXPECT_EQ(u8(bomb() + kBombHeld), 0);
    EXPECT_EQ(u32(f + kFerroxBomb), zn::addr(bomb()));
    // The hold lets go of it when it next runs.
    hold(0);
    // Only the hold's next run clears the pointer, with no pad held.
    Ferrox_BombHold(f);
    EXPECT_EQ(u32(f + kFerroxBomb), 0u);
}

TEST_F(Ferrox, NoBombIsARefusalSoundAndAirborneThrowsNothing) {
    uint8_t* f = ferrox();
    // The bomb class record is replaced with one whose spawn slot runs `kBombStart`, so the throw
    // finds no bomb.
    zt::ClassRecord().parent(kBombParent).slot(kClassSpawn, kBombStart).place(kRomBombClass);  // spawns nothing
    hold(kPadA, kPadA, kPadA);
    Ferrox_BombFire(f);
    // Sounds from the fire call are drained so that only the two frames' sounds are compared.
    sounds->take();
    for (int i = 0; i < 2; ++i) frame(f);
    // Sound 131 is stopped and played for the missing bomb, and he goes back to the ready state
    // with no bomb named.
    EXPECT_EQ(sounds->take(), "stop 131, play 131");
    EXPECT_EQ(u32(f + kObjStateRoutine), slot_fx(kClassReady));
    EXPECT_EQ(u32(f + kFerroxBomb), 0u);

    f = ferrox();
    Ferrox_BombFire(f);
    // The pads still hold A from above. Becoming airborne after the aim began makes the throw end
    // in the ready state with no bomb and no sound.
    zn::or16(f + kObjStateWord, kStateAirborne);
    for (int i = 0; i < 2; ++i) frame(f);
    EXPECT_EQ(u32(f + kObjStateRoutine), slot_fx(kClassReady));
    EXPECT_EQ(sounds->take(), "");
}

}  // namespace
}  // namespace fxt
