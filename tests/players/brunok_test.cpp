// Brunok: his create and poses, the jump and air poses, the wall grab,
// hang and kick, the dive with its countdown and bounce, and the air spin.
#include "game/engine/sprite_data.h"
#include "tests/players/brunok_fixture.h"

namespace bkf {
namespace {

// Empty subclass of CharacterTest; it only gives these tests the suite name Brunok and the
// fixture's helpers (install, brunok, fx, sounds).
class Brunok : public CharacterTest {};

TEST_F(Brunok, CreateSetsUpRecordArtAndKickOff) {
    install();
    // Both players are created because the tile base depends on the player number: player 1 gets
    // 0x100 and player 2 gets 0x180.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        uint8_t* b = zt::player_record(n);
        et::set32(b, kBrunokClass);
        // The speeds and the horizontal acceleration start at 0x55 so that the zero checks below
        // prove the create clears them and didn't just find them zero.
        for (uint32_t field : {kObjSpeedX, kObjSpeedY, kObjAccelX}) et::set16(b + field, 0x55);
        // Positions are 8.8 fixed point, so 50 << 8 is pixel 50; the parent must receive them
        // unshifted.
        Brunok_Create(b, 50 << 8, 60 << 8, 7);
        // fx is not cleared between the two players, so the check reads back() to get this
        // iteration's call.
        const auto calls = fx.calls_to(kParentCreate);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().args, (std::vector<uint32_t>{zn::addr(b), 50 << 8, 60 << 8, 7}));
        EXPECT_EQ(u32(b + kPlayerParams), kRomBrunokParams);
        EXPECT_EQ(u32(b + kObjStateRoutine), kReady);
        EXPECT_EQ(u32(b + kObjNormalRoutine), kReady);
        // The create points both the state and normal routines at kReady, but the health routine
        // at the landing state.
        EXPECT_EQ(u32(b + kObjHealthRoutine), kLandState);
        for (uint32_t field : {kObjSpeedX, kObjSpeedY, kObjAccelX}) EXPECT_EQ(u16(b + field), 0);
        EXPECT_EQ(s16(b + kObjAccelY), ctl::kGravity);
        EXPECT_EQ(u16(b + kObjMaxSpeedX), 0x700);
        EXPECT_EQ(u16(b + kObjMaxSpeedY), 0x700);
        EXPECT_EQ(u16(b + kClimberWord), 0x100);
        const uint16_t base = n == 1 ? 0x100 : 0x180;
        EXPECT_EQ(u32(b + kObjFrameTable), kRomBrunokFrames);
        EXPECT_EQ(u16(b + kObjTile), base);
        // The shockwave art at the top of the player's block of 0x80 tiles.
        EXPECT_EQ(u32(b + kBrunokWaveSpr + kRecTable), kRomBrunokWaveDef);
        // The wave art ends exactly at the end of the player's block. For player 2 the block ends
        // at 0x180 + 0x80 = 0x200, so the wave starts kWaveTiles below 0x200.
        EXPECT_EQ(u16(b + kBrunokWaveSpr + kRecTile), base + 0x80 - kWaveTiles);
    }
    // These class queries take no record; the frame table matches what the create stores.
    EXPECT_EQ(Brunok_FrameTable(), kRomBrunokFrames);
    EXPECT_EQ(Brunok_SelectFrame(), 8);
}

// Poses below 128 are frames of the first table, the others of the second;
// a new table forgets the loaded frame; the tiles count as loaded only for
// the frame loaded last.
TEST_F(Brunok, PosesPickTableAndFrame) {
    install();
    // table_before and loaded_before are preset on the record; table, frame and loaded are the
    // values expected after SetPose.
    struct Case {
        uint16_t pose;
        uint32_t table_before;
        uint8_t loaded_before;
        uint32_t table;
        uint8_t frame, loaded;
        // Both the expected tiles-loaded flag and the expected redo-boxes bit: the boxes must be
        // redone exactly when the tiles don't count as loaded.
        bool tiles_loaded;
    };
    // Trace: pose 130 selects the high table with frame 130 - 128 = 2. The table changes, so the
    // loaded frame becomes 255 and the earlier 2 no longer counts. Pose 255 keeps frame 255 and
    // never counts as loaded, even with 255 already loaded.
    const Case cases[] = {
        {5, kRomBrunokFrames, 5, kRomBrunokFrames, 5, 5, true},
        {5, kRomBrunokFrames, 4, kRomBrunokFrames, 5, 4, false},
        {127, kRomBrunokFrames, 127, kRomBrunokFrames, 127, 127, true},
        {130, kRomBrunokFrames, 2, kRomBrunokFramesHigh, 2, 255, false},
        {128, kRomBrunokFramesHigh, 0, kRomBrunokFramesHigh, 0, 0, true},
        {3, kRomBrunokFramesHigh, 3, kRomBrunokFrames, 3, 255, false},
        {255, kRomBrunokFramesHigh, 255, kRomBrunokFramesHigh, 255, 255, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pose);
        uint8_t* b = brunok();
        et::set32(b + kObjFrameTable, c.table_before);
        et::set8(b + kObjLoadedFrame, c.loaded_before);
        // The flag starts opposite to the expectation, so each case proves SetPose writes it
        // either way.
        et::set8(b + kObjSpriteFlags, c.tiles_loaded ? 0 : kSpriteTilesLoaded);
        // The state word starts with only bit 15 set, so a set redo-boxes bit afterwards can only
        // come from SetPose.
        et::set16(b + kObjStateWord, 0x8000);
        Brunok_SetPose(b, c.pose);
        EXPECT_EQ(u32(b + kObjFrameTable), c.table);
        EXPECT_EQ(u8(b + kObjFrame), c.frame);
        EXPECT_EQ(u8(b + kObjLoadedFrame), c.loaded);
        EXPECT_EQ((u8(b + kObjSpriteFlags) & kSpriteTilesLoaded) != 0, c.tiles_loaded);
        EXPECT_EQ((u16(b + kObjStateWord) & kStateRedoBoxes) != 0, !c.tiles_loaded);
    }
}

TEST_F(Brunok, JumpAndAirPoses) {
    install();
    uint8_t* b = brunok();
    // Jump calls the parent's jump once and then overwrites the vertical speed with kJumpSpeed.
    Brunok_Jump(b);
    EXPECT_EQ(fx.calls_to(kParentJump).size(), 1u);
    EXPECT_EQ(s16(b + kObjSpeedY), ctl::kJumpSpeed);
    et::set16(b + kObjCountdown, 3);  // the landing count still running
    Brunok_Jump(b);
    // 256 is one pixel per frame in 8.8, so a jump with the landing count still running starts one
    // pixel per frame faster upward.
    EXPECT_EQ(s16(b + kObjSpeedY), ctl::kJumpSpeed - 256);

    struct Case {
        int16_t speed, limit;
        uint8_t pose;
    };
    // The air pose comes from the vertical speed: -1447 or less gives 9, up to -673 gives 11,
    // -672..671 gives 13, 672..767 gives 11, and 768 or more gives 14. A limit of 4 turns the
    // fastest rise into 12; a limit of -1 leaves speed 0 at 13.
    const Case cases[] = {{-1447, 0, 9},  {-1446, 0, 11}, {-673, 0, 11}, {-672, 0, 13}, {671, 0, 13},
                          {672, 0, 11},   {767, 0, 11},   {768, 0, 14},  {-2000, 4, 12}, {0, -1, 13}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Negative speeds are stored as their 16-bit two's complement.
        et::set16(b + kObjSpeedY, static_cast<uint16_t>(c.speed));
        et::set16(b + kPlayerLimitX, static_cast<uint16_t>(c.limit));
        Brunok_AirPose(b);
        EXPECT_EQ(u8(b + kObjFrame), c.pose);
    }
}

// The wall segment held: its x1 (+8) at 150, its x2 (+12) at 90; Brunok's
// box A runs from x - 8 to x + 8.
constexpr uint32_t kWall = 0xFF9400;

class BrunokWall : public Brunok {
protected:
    // Player 1's record holding the wall at kWall, whose ends are preset to x1 = 150 and x2 = 90,
    // in the given climb word.
    uint8_t* on_wall(uint16_t climb) {
        uint8_t* b = brunok(1, true);
        et::set16(kWall + kSegX1, 150);
        et::set16(kWall + kSegX2, 90);
        et::set32(b + kClimberSeg, kWall);
        et::set16(b + kClimberWord, climb);
        return b;
    }
};

TEST_F(BrunokWall, GrabSnapsToTheWallAndHangsOrKicks) {
    install();
    struct Case {
        uint16_t climb;
        int32_t x;
        bool left;
        uint8_t frame;
        uint32_t state;
        uint16_t wait;
        const char* sound;
    };
    // Left wall: x = x2 + 8 = 98, so box A's left edge meets the wall. Right wall: x = x1 - 8 =
    // 142, facing left. Grabbing by C takes the grab pose, the kick state and a wait of 6.
    const Case cases[] = {
        {kClimbWallLeft, 98, false, kBrunokPoseHang, Brunok_WallHang_addr, 0, "stop 129, play 129"},
        {kClimbWallRight, 142, true, kBrunokPoseHang, Brunok_WallHang_addr, 0, "stop 129, play 129"},
        {kClimbWallLeft | kClimbByC, 98, false, kBrunokPoseGrab, Brunok_WallKick_addr, 6, "stop 158, play 158"},
        // Any other mode lets go of everything and stays as it was.
        {kClimbHang, 100, false, 0, kReady, 9, ""},
        {0, 100, false, 0, kReady, 9, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.climb);
        uint8_t* b = on_wall(c.climb);
        // Set to 0x40 so the zero checks afterwards prove the grab clears them.
        for (uint32_t field : {kObjSpeedX, kObjSpeedY, kObjAccelX, kObjAccelY, kPlayerCount166, kPlayerCount168})
            et::set16(b + field, 0x40);
        et::set32(b + kObjScript, kRomBrunokDiveAnim);
        // All three flags start set; the grab must drop the used-dive and used-spin flags but keep
        // Diving.
        et::set32(b + kPlayerFlags, kBFlagDiveUsed | kBFlagSpinUsed | kBFlagDiving);
        et::set16(b + kObjStateDelay, 9);
        zt::set_pads(1, {.held = kPadB, .latch = kPadB | kPadC});
        zn::store8(g_CamModeSwitched, 0);
        // Empties the sound log so that only this grab's sounds are compared.
        sounds->take();
        const uint16_t result = Brunok_WallGrab(b);
        // The return value is checked only for the modes that fail.
        if (c.state == kReady) {
            EXPECT_EQ(result, 0);
        }
        // Every mode, whether it grabs or not, clears motion and counters, stops the script,
        // removes B from the latch but keeps C, and sets the camera switch.
        for (uint32_t field : {kObjSpeedX, kObjSpeedY, kObjAccelX, kObjAccelY, kPlayerCount166, kPlayerCount168})
            EXPECT_EQ(u16(b + field), 0) << field;
        EXPECT_EQ(u32(b + kObjScript), 0u);
        EXPECT_EQ(u32(b + kPlayerFlags), kBFlagDiving);
        EXPECT_EQ(zt::pads_of(1).latch, kPadC);
        EXPECT_EQ(u8(g_CamModeSwitched), 1);
        EXPECT_EQ(u32(b + kObjX), static_cast<uint32_t>(c.x << 8));
        EXPECT_EQ((u8(b + kObjSpriteFlags) & kSpriteFacingLeft) != 0, c.left);
        EXPECT_EQ(u8(b + kObjFrame), c.frame);
        EXPECT_EQ(u32(b + kObjStateRoutine), c.state);
        EXPECT_EQ(u16(b + kObjStateDelay), c.wait);
        EXPECT_EQ(sounds->take(), c.sound);
    }
}

TEST_F(BrunokWall, HangSlashesOrJumpsOffAndKickPushesAway) {
    install();
    // B latched: the slash, B consumed, parked until its animation ends.
    uint8_t* b = on_wall(kClimbWallLeft);
    et::set32(b + kObjStateRoutine, Brunok_WallHang_addr);
    zt::set_pads(1, {.held = kPadB, .latch = kPadB});
    sounds->take();
    Brunok_WallHang(b);
    EXPECT_EQ(zt::pads_of(1).latch, 0);
    EXPECT_EQ(u8(b + kObjAttackB), 0x14);
    EXPECT_EQ(u32(b + kObjScript), kRomBrunokWallSlashAnim);
    // 255 parks the hang until the slash animation ends; the next call with no input writes the
    // delay back to 0.
    EXPECT_EQ(u16(b + kObjStateDelay), 255);
    EXPECT_EQ(u32(b + kObjStateRoutine), Brunok_WallHang_addr);
    EXPECT_EQ(sounds->take(), "stop 32, play 32");
    // Nothing pressed: stays.
    zt::set_pads(1, {});
    Brunok_WallHang(b);
    EXPECT_EQ(u16(b + kObjStateDelay), 0);
    EXPECT_EQ(u32(b + kObjStateRoutine), Brunok_WallHang_addr);

    // C pressed: off the wall, upward unless +144 bit 16 holds it.
    for (const bool held : {false, true}) {
        b = on_wall(kClimbWallLeft | kClimbByC);
        // With kPFlagNoJump the player leaves the wall with vertical speed 0 instead of -2100.
        if (held) et::set32(b + kPlayerFlags, kPFlagNoJump);
        zn::store8(g_CamModeSwitched, 1);
        zt::set_pads(1, {.held = kPadC, .pressed = kPadC, .latch = kPadC | kPadB});
        Brunok_WallHang(b);
        EXPECT_EQ(s16(b + kObjSpeedY), held ? 0 : -2100);
        EXPECT_EQ(u16(b + kObjMaxSpeedX), 0x300);
        EXPECT_EQ(s16(b + kObjAccelY), ctl::kGravity);
        // Letting go keeps only kClimbByC, clearing the climb mode bits.
        EXPECT_EQ(u16(b + kClimberWord), kClimbByC);
        // The camera switch starts at 1 so that its clearing shows.
        EXPECT_EQ(u8(g_CamModeSwitched), 0);
        EXPECT_EQ(u8(b + kObjFrame), kBrunokPoseRise);
        EXPECT_EQ(u32(b + kObjStateRoutine), kReady);
    }

    // The kick: away from the wall, the default state 16 frames later.
    for (const bool left : {false, true}) {
        b = on_wall(kClimbWallRight);
        // The facing decides the push: 256 facing right, -256 facing left.
        if (left) et::set8(b + kObjSpriteFlags, kSpriteFacingLeft);
        Brunok_WallKick(b);
        EXPECT_EQ(s16(b + kObjSpeedY), ctl::kJumpSpeed);
        EXPECT_EQ(s16(b + kObjAccelX), left ? -256 : 256);
        // The kick clears the whole climb word, kClimbByC included.
        EXPECT_EQ(u16(b + kClimberWord), 0);
        EXPECT_EQ(u16(b + kObjStateDelay), 16);
        EXPECT_EQ(u8(b + kObjFrame), kBrunokPoseRise);
        EXPECT_EQ(u32(b + kObjStateRoutine), kReady);
    }
}

// A dive runs from the player's frame routine: letting go of B ends it
// only once its 6-frame countdown has run out, 15 pixels higher again; a
// second dive in the same airtime goes straight back to the default state.
TEST_F(Brunok, DiveEndsAfterItsCountdownAndOnlyOncePerAirtime) {
    install();
    uint8_t* b = brunok(1, true);
    zt::set_pads(1, {.held = kPadB});
    sounds->take();
    // The dive start moves y from 100 to 115 and sets its own fall acceleration (180) and limit
    // (2144).
    Brunok_DiveStart(b);
    EXPECT_EQ(u32(b + kObjStateRoutine), Brunok_Dive_addr);
    EXPECT_EQ(u32(b + kObjY), (115u << 8));
    EXPECT_EQ(s16(b + kObjAccelY), 180);
    EXPECT_EQ(s16(b + kObjMaxSpeedY), 2144);
    EXPECT_EQ(u32(b + kPlayerFlags), kBFlagDiving | kBFlagDiveUsed);
    EXPECT_EQ(sounds->take(), "stop 150, play 150");
    int ended = -1;
    // The loop stops on the first frame whose state is kReady; ended stays -1 if the dive never
    // ends.
    for (int frame = 1; frame <= 10 && ended < 0; ++frame) {
        // B is released on frame 2, yet the dive ends only on frame 6, so a release waits for the
        // countdown.
        if (frame == 2) zt::set_pads(1, {.released = kPadB, .latch = kPadB});
        Player_Frame(b);
        if (u32(b + kObjStateRoutine) == kReady) ended = frame;
    }
    EXPECT_EQ(ended, 6);
    EXPECT_EQ(u32(b + kObjY), (100u << 8));
    EXPECT_EQ(u32(b + kPlayerFlags), kBFlagDiveUsed);
    EXPECT_EQ(zt::pads_of(1).latch, 0);
    EXPECT_EQ(s16(b + kObjAccelY), ctl::kGravity);
    EXPECT_EQ(s16(b + kObjMaxSpeedY), 0x700);
    // Ending the dive calls the ready routine exactly once.
    EXPECT_EQ(fx.calls_to(kReady).size(), 1u);

    // kBFlagDiveUsed is still set, so a second start goes straight to ready, with no y shift and
    // no sound.
    Brunok_DiveStart(b);
    EXPECT_EQ(u32(b + kObjStateRoutine), kReady);
    EXPECT_EQ(u32(b + kObjY), (100u << 8));
    EXPECT_EQ(sounds->take(), "");
}

// A dive that lands, or whose attack lands, bounces; the bounce makes the
// dive available again.
TEST_F(Brunok, DiveBouncesOnLandingOrOnAHit) {
    install();
    for (const bool by_hit : {false, true}) {
        SCOPED_TRACE(by_hit);
        uint8_t* b = brunok(1, true);
        Brunok_DiveStart(b);
        // The latch holds A, B and Up; the bounce must leave only Up.
        zt::set_pads(1, {.held = kPadB, .latch = kPadA | kPadB | kPadUp});
        sounds->take();
        // Clears the call log so the parent-hit count covers this bounce only.
        fx.clear();
        if (by_hit) {
            // 0xFF9800 is given as a host pointer and must reach the parent as the same machine
            // address.
            Brunok_AttackHit(b, zn::host(0xFF9800), 9, 3, 10, 20);
            const auto calls = fx.calls_to(kParentHit);
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{zn::addr(b), 0xFF9800, 9, 3, 10, 20}));
        } else {
            // Bit 15 of the state word marks the landing that Dive checks.
            et::set16(b + kObjStateWord, 0x8000);  // landed
            EXPECT_EQ(Brunok_Dive(b), 0);
        }
        // -1792 is seven pixels per frame upward in 8.8.
        EXPECT_EQ(s16(b + kObjSpeedY), -1792);
        EXPECT_EQ(u32(g_CamShake), kRomBrunokShake);
        // Both the dive sound 150 and the bounce sound 154 are stopped before 154 plays.
        EXPECT_EQ(sounds->take(), "stop 150, stop 154, play 154");
        // Both bounces clear kBFlagDiveUsed; only the landing bounce sets kBFlagBounced.
        EXPECT_EQ(u32(b + kPlayerFlags), by_hit ? 0u : kBFlagBounced);
        EXPECT_EQ(zt::pads_of(1).latch, kPadUp);
        EXPECT_EQ(u16(b + kObjStateDelay), 255);
        EXPECT_EQ(u32(b + kObjScript), kRomBrunokBounceAnim);
        EXPECT_EQ(u32(b + kObjStateRoutine), kReady);
        EXPECT_EQ(u16(b + kObjMaxSpeedX), 0x300);
        EXPECT_EQ(s16(b + kObjAccelY), ctl::kGravity);
        EXPECT_EQ(u16(b + kObjMaxSpeedY), 0x700);
    }
    // A hit without a dive only goes to the parent.
    uint8_t* b = brunok(1, true);
    fx.clear();
    // Reset because the bounces above left the shake set.
    et::set32(g_CamShake, 0);
    Brunok_AttackHit(b, zn::host(0xFF9800), 9, 3, 10, 20);
    EXPECT_EQ(fx.calls_to(kParentHit).size(), 1u);
    EXPECT_EQ(s16(b + kObjSpeedY), 0);
    EXPECT_EQ(u32(g_CamShake), 0u);
}

TEST_F(Brunok, AirSpinOncePerAirtime) {
    install();
    uint8_t* b = brunok(1, true);
    // Vertical acceleration starts at zero so that the spin is seen restoring gravity.
    et::set16(b + kObjAccelY, 0);
    sounds->take();
    EXPECT_EQ(Brunok_AirSpin(b), 0);
    EXPECT_EQ(u32(b + kObjStateRoutine), kWaitAnimEnd);
    EXPECT_EQ(u32(b + kObjScript), kRomBrunokSpinAnim);
    EXPECT_EQ(s16(b + kObjAccelY), ctl::kGravity);
    EXPECT_EQ(u32(b + kPlayerFlags), kBFlagSpinUsed);
    EXPECT_EQ(sounds->take(), "stop 189, play 189");
    // The script is cleared so that a second spin can be seen leaving it untouched.
    et::set32(b + kObjScript, 0);
    // kBFlagSpinUsed is still set, so this spin only returns to ready, with no animation and no
    // sound.
    Brunok_AirSpin(b);
    EXPECT_EQ(u32(b + kObjStateRoutine), kReady);
    EXPECT_EQ(u32(b + kObjScript), 0u);
    EXPECT_EQ(sounds->take(), "");
}

}  // namespace
}  // namespace bkf
