// The maintenance robot and its blast: the defaults, the chase speeds by
// segment type, the fire zone, the chain of states and the bursts; the art a
// stage chose for the robot and the ninja.
#include "tests/sentries/sentries_fixture.h"

namespace {
namespace maint_robot_test {

using namespace snt;

// Fixture for the robot tests: it lays a single segment under a robot at (200, 200) and can write
// the robot's box A edges or read its signed horizontal speed.
class MaintRobotTest : public SentryTest {
protected:
    // A robot on a floor of type 33 at y 200 (or of the type given).
    uint8_t* robot(uint8_t type = kTrackFloor, std::array<int16_t, 5> words = {}) {
        // The segment runs from (0, 200) to (600, 200), so the robot spawned at x 200 lies on it
        // whatever type is given.
        zt::SegmentList list;
        list.segment(type, 0, 200, 600, 200);
        segments(list);
        // Positions are stored in 256ths of a pixel, so 200 * 256 = 51200 puts the robot exactly
        // on pixel 200 with no fraction.
        uint8_t* r = spawn(kRomMaintRobot, 200, 200, words);
        // Back at its point whatever the attach to the segment made of it.
        set32(r + kObjX, 200 * 256);
        set32(r + kObjY, 200 * 256);
        return r;
    }
    // Writes the four 16-bit edges of box A; the casts store negative edges, such as the -100 used
    // by the fire-zone cases, as their two's-complement bits.
    static void box_a(uint8_t* obj, int16_t top, int16_t left, int16_t bottom, int16_t right) {
        set16(obj + kObjBoxA + kBoxTop, static_cast<uint16_t>(top));
        set16(obj + kObjBoxA + kBoxLeft, static_cast<uint16_t>(left));
        set16(obj + kObjBoxA + kBoxBottom, static_cast<uint16_t>(bottom));
        set16(obj + kObjBoxA + kBoxRight, static_cast<uint16_t>(right));
    }
    static int16_t speed(const uint8_t* obj) { return s16(obj + kObjSpeedX); }
};

// With all-zero words the spawn fills in its defaults; the second spawn shows each of the five
// words overriding one of them.
TEST_F(MaintRobotTest, ZeroPlacementChasesAt2PixelsPatrols60FramesAndFiresTwoShots20FramesApart) {
    set8(p1 + kObjSpriteFlags, kSpriteDrawKey);
    uint8_t* r = robot();
    EXPECT_EQ(s16(r + kRobotSpeed), 512);
    EXPECT_EQ(s16(r + kObjSpeedX), 256) << "512, halved by the engine's attach to a floor";
    EXPECT_EQ(s16(r + kRobotPatrolSpeed), 512);
    EXPECT_EQ(s16(r + kRobotPatrolTime), 60);
    EXPECT_EQ(s16(r + kRobotShots), 2);
    EXPECT_EQ(s16(r + kRobotShotDelay), 20);
    EXPECT_EQ(u8(r + kRobotFixedPatrol), 0);
    EXPECT_EQ(s16(r + kObjHealth), 5);  // the byte at $114E78 + 2
    EXPECT_EQ(u32(r + kRobotRecord), kRomMaintRobotRecord);
    EXPECT_EQ(state(r), MaintRobot_Resume_addr);
    EXPECT_EQ(u32(r + kObjFrameTable), kRomMaintRobotFrames);
    EXPECT_EQ(u8(r + kObjSpriteFlags) & 7, kSpriteDrawKey | 1);
    EXPECT_NE(u32(r + kObjSegment), 0u);
    EXPECT_EQ(py(r), 200);

    // The words, in order, are chase speed, patrol time, shots, shot delay and fixed-patrol flag;
    // 3 becomes 768, so the speed word is scaled by 256.
    uint8_t* own = spawn(kRomMaintRobot, 300, 200, {3, 10, 4, 8, 0x0101});
    EXPECT_EQ(s16(own + kRobotSpeed), 768);
    EXPECT_EQ(s16(own + kRobotPatrolTime), 10);
    EXPECT_EQ(s16(own + kRobotShots), 4);
    EXPECT_EQ(s16(own + kRobotShotDelay), 8);
    EXPECT_EQ(u8(own + kRobotFixedPatrol), 1);
}

// The chase sets the speed to +512, -512 or 0 from the segment type and where player 1 stands;
// types 3 and 20 leave the preset 77 untouched.
TEST_F(MaintRobotTest, TheChaseSpeedFollowsTheRiddenSegmentsType) {
    struct Case {
        uint8_t type;
        int32_t player_x, player_y;
        int16_t expected;
    };
    // The robot's box A spans x 184-216; its aim height is 200 - 48 = 152.
    const Case cases[] = {
        {33, 230, 200, 512},  {33, 170, 200, -512}, {33, 216, 200, 0},   {33, 176, 200, 0},
        {34, 230, 200, -512}, {34, 170, 200, 512},  {34, 200, 200, 0},
        {35, 200, 160, 512},  {35, 200, 200, -512}, {35, 200, 168, 0},
        {36, 200, 160, -512}, {36, 200, 200, 512},  {36, 200, 168, 0},
        {3, 230, 200, 77},    {20, 170, 160, 77},
    };
    // For type 33, a player at x 230 lies wholly right of the robot's box 184-216 and gets +512,
    // and one at 170 lies wholly left and gets -512; at 216 or 176 its 16 px box touches an edge
    // and the speed is 0; type 34 flips each sign.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " player " << c.player_x << "," << c.player_y);
        uint8_t* r = robot(c.type);
        box_a(r, 168, 184, 200, 216);
        // Preset to a value no case computes, so a type that does not steer shows up as 77.
        set16(r + kObjSpeedX, 77);
        // Countdown 5 keeps the patrol time running, so the state must stay the chase.
        set16(r + kObjCountdown, 5);
        player(1, c.player_x, c.player_y);
        set32(r + kObjStateRoutine, MaintRobot_Chase_addr);
        MaintRobot_Chase(r);
        EXPECT_EQ(speed(r), c.expected);
        EXPECT_EQ(state(r), MaintRobot_Chase_addr) << "the chase goes on while the patrol time lasts";
        // Each case spawns a fresh robot, so the previous one is deleted first.
        Obj_Delete(r);
    }
}

// The robot counts as in range only while it is 64 to 224 px below the view top and while player
// 1's box reaches within 192 px of its x; the vertical band then depends on the segment type.
TEST_F(MaintRobotTest, TheFireZone) {
    struct Case {
        uint8_t type;
        int16_t camera_y;
        int16_t top, left, bottom, right;  // the player's box A
        bool in;
    };
    // The robot at (200, 200).
    const Case cases[] = {
        {33, 0, 150, 190, 182, 210, true},
        {33, 136, 150, 190, 182, 210, true},    // 64 px below the view top
        {33, 137, 150, 190, 182, 210, false},
        {33, -24, 150, 190, 182, 210, true},    // 224 px below
        {33, -25, 150, 190, 182, 210, false},
        {33, 0, 150, -100, 182, 8, true},       // right edge at x - 192
        {33, 0, 150, -100, 182, 7, false},
        {33, 0, 150, 392, 182, 500, true},      // left edge at x + 192
        {33, 0, 150, 393, 182, 500, false},
        {34, 0, 90, 190, 120, 210, true},       // bottom 80 px above
        {34, 0, 90, 190, 119, 210, false},
        {33, 0, 232, 190, 260, 210, true},      // top 32 px below
        {33, 0, 233, 190, 260, 210, false},
        {35, 0, 130, 190, 168, 210, true},      // spans 136 to 168
        {35, 0, 137, 190, 170, 210, false},     // its top below 136
        {36, 0, 100, 190, 167, 210, false},     // its bottom above 168
        {20, 0, 100, 190, 200, 210, true},
        {20, 0, 150, 190, 182, 210, false},
    };
    // Each case sets the camera and writes player 1's box A directly, so only the zone test itself
    // decides the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " camera " << c.camera_y << " box " << c.top
                                        << "," << c.left << "," << c.bottom << "," << c.right);
        uint8_t* r = robot(c.type);
        // Negative camera heights, such as -24, are stored as their 16-bit two's-complement
        // pattern.
        set16(g_CameraY, static_cast<uint16_t>(c.camera_y));
        box_a(p1, c.top, c.left, c.bottom, c.right);
        // Only zero against nonzero is checked; the exact nonzero value is not.
        EXPECT_EQ(MaintRobot_InFireZone(r, p1) != 0, c.in);
        Obj_Delete(r);
    }
}

// A countdown of 1 still chases and 0 halts, both in the zone and, for the second robot, out of it
// with the chain-end flag set; the halt also clears that flag.
TEST_F(MaintRobotTest, AChaseHaltsInTheZoneOnceThePatrolTimeIsOutOrAtTheChainsEnd) {
    uint8_t* r = robot();
    player(1, 260, 200);  // in the zone
    set16(r + kObjCountdown, 1);
    set32(r + kObjStateRoutine, MaintRobot_Chase_addr);
    MaintRobot_Chase(r);
    EXPECT_EQ(state(r), MaintRobot_Chase_addr);
    set16(r + kObjCountdown, 0);
    MaintRobot_Chase(r);
    EXPECT_EQ(state(r), MaintRobot_Halt_addr);

    uint8_t* end = robot();
    player(1, 1000, 200);  // out of the zone
    set16(end + kObjStateWord, u16(end + kObjStateWord) | kStateChainEnd);
    set16(end + kObjCountdown, 3);
    set32(end + kObjStateRoutine, MaintRobot_Chase_addr);
    MaintRobot_Chase(end);
    EXPECT_EQ(state(end), MaintRobot_Chase_addr);
    EXPECT_TRUE(u16(end + kObjStateWord) & kStateChainEnd);
    set16(end + kObjCountdown, 0);
    MaintRobot_Chase(end);
    EXPECT_EQ(state(end), MaintRobot_Halt_addr);
    EXPECT_FALSE(u16(end + kObjStateWord) & kStateChainEnd);
}

// The fifth word is 1, so this robot patrols at the default 512 for 60 frames and turns around
// whenever the chain-end flag is set.
TEST_F(MaintRobotTest, APatrolReversesAtEachChainEndAndKeepsItsDirectionForTheNextRound) {
    uint8_t* r = robot(kTrackFloor, {0, 0, 0, 0, 1});
    MaintRobot_Resume(r);
    EXPECT_EQ(state(r), MaintRobot_Patrol_addr);
    EXPECT_EQ(s16(r + kObjCountdown), 60);
    // The flag flips the speed to -512 and is cleared; the next call, without it, keeps -512.
    set16(r + kObjStateWord, u16(r + kObjStateWord) | kStateChainEnd);
    MaintRobot_Patrol(r);
    EXPECT_EQ(speed(r), -512);
    EXPECT_FALSE(u16(r + kObjStateWord) & kStateChainEnd);
    MaintRobot_Patrol(r);
    EXPECT_EQ(speed(r), -512);
    // When the time runs out the current direction is saved as the patrol speed; after the halt
    // and its 30-frame delay, the resume starts again at -512.
    set16(r + kObjCountdown, 0);
    MaintRobot_Patrol(r);
    EXPECT_EQ(state(r), MaintRobot_Halt_addr);
    EXPECT_EQ(s16(r + kRobotPatrolSpeed), -512);
    MaintRobot_Halt(r);
    EXPECT_EQ(speed(r), 0);
    EXPECT_EQ(u32(r + kObjScript), kRomMaintRobotHaltScript);
    EXPECT_EQ(s16(r + kObjStateDelay), 30);
    EXPECT_EQ(state(r), MaintRobot_StartFire_addr);
    MaintRobot_Resume(r);
    EXPECT_EQ(speed(r), -512);
}

// The first burst: 2 shots and a 20-frame delay by default, with song 210 stopped and replayed for
// each shot that finds a slot.
TEST_F(MaintRobotTest, ABurstSpawnsBlastsTowardThePlayerAndCountsLostShots) {
    uint8_t* r = robot();
    set8(r + kObjSpriteFlags, u8(r + kObjSpriteFlags) | kSpriteDrawKey);
    player(1, 100, 200);  // to the left
    MaintRobot_StartFire(r);
    EXPECT_EQ(s16(r + kRobotShotsLeft), 2);
    EXPECT_EQ(state(r), MaintRobot_Fire_addr);
    MaintRobot_Fire(r);
    auto blasts = objects_of(kRomMaintRobotBlast);
    ASSERT_EQ(blasts.size(), 1u);
    // The blast appears 0x1300 (19 px) toward the player and 0x2F00 (47 px) up from the robot;
    // because the player is to the left, it carries the mirror flag and the robot's draw key.
    EXPECT_EQ(static_cast<int32_t>(u32(blasts[0] + kObjX)), 200 * 256 - 0x1300);
    EXPECT_EQ(static_cast<int32_t>(u32(blasts[0] + kObjY)), 200 * 256 - 0x2F00);
    EXPECT_EQ(u8(blasts[0] + kObjSpriteFlags) & (kSpriteDrawKey | kSpriteFacingLeft), kSpriteDrawKey | kSpriteFacingLeft);
    EXPECT_EQ(s16(r + kObjStateDelay), 20);
    EXPECT_EQ(s16(r + kRobotShotsLeft), 1);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(210), ft::play(210)}));

    // No free slot: the shot is lost, counted, and nothing is heard.
    while (Obj_Spawn(0, zn::host(kOtherClass), 0, 0, 0)) {
    }
    MaintRobot_Fire(r);
    EXPECT_EQ(objects_of(kRomMaintRobotBlast).size(), 1u);
    EXPECT_EQ(s16(r + kRobotShotsLeft), 0);
    EXPECT_EQ(songs().size(), 2u);
    // With no shots left, the next fire call returns to the resume state and clears the state
    // delay.
    MaintRobot_Fire(r);
    EXPECT_EQ(state(r), MaintRobot_Resume_addr);
    EXPECT_EQ(s16(r + kObjStateDelay), 0);
}

// The robot has no draw key here, so both masked bits must read 0.
TEST_F(MaintRobotTest, AShotToTheRightIsNotMirrored) {
    uint8_t* r = robot();
    player(1, 200, 200);  // at the robot's x counts as the right
    MaintRobot_StartFire(r);
    MaintRobot_Fire(r);
    auto blasts = objects_of(kRomMaintRobotBlast);
    ASSERT_EQ(blasts.size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(u32(blasts[0] + kObjX)), 200 * 256 + 0x1300);
    EXPECT_EQ(u8(blasts[0] + kObjSpriteFlags) & (kSpriteDrawKey | kSpriteFacingLeft), 0);
}

// Both step modes are run: a blast lasts kBlastFrames updates with the two-player step on and
// twice that with it off, and it expires through one call.
TEST_F(MaintRobotTest, ABlastLivesAsLongAsItsScriptInPlaceAndExpires) {
    for (int two_step : {0, 1}) {
        SCOPED_TRACE(two_step);
        set8(g_TwoPlayerStep, static_cast<uint8_t>(two_step));
        // Clears the calls recorded in the previous mode, so each round counts exactly one expire.
        fx.clear();
        uint8_t* blast = spawn(kRomMaintRobotBlast, 150, 120);
        EXPECT_EQ(u16(blast + kObjKind) & kBlastKind, kBlastKind);
        EXPECT_EQ(u8(blast + kObjLayer), kBlastLayer);
        EXPECT_EQ(u8(blast + kObjSpriteFlags) & 3, 1);
        int lived = 0;
        // The cap of 50 ends the loop even if the blast never expires.
        while (!objects_of(kRomMaintRobotBlast).empty() && lived < 50) {
            frames(blast);
            ++lived;
            if (!objects_of(kRomMaintRobotBlast).empty()) {
                EXPECT_EQ(px(blast), 150);
                // Each frame the box top sits 32 px above the blast's y of 120, even though the
                // blast itself never moves.
                EXPECT_EQ(s16(blast + kObjBoxA + kBoxTop), 120 - 32) << "its boxes follow its frames";
            }
        }
        EXPECT_EQ(lived, two_step ? kBlastFrames : 2 * kBlastFrames);
        EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
    }
}

}  // namespace maint_robot_test
}  // namespace

namespace {
namespace maint_robot_art_test {

using namespace snt;

class StageArtTest : public SentryTest {};

// A stage that loaded the art names its sprite definition; -1 (the other
// tests) takes the frame table itself on palette line 1.
TEST_F(StageArtTest, AChosenSpriteDefinitionGivesTheRobotAndTheNinjaTheirArt) {
    // Places a one-frame table, loads it as sprite definition 2 at tile 0x200, and names that
    // definition for both the robot and the ninja.
    segments(zt::SegmentList().segment(kTrackFloor, 0, 200, 600, 200));
    zt::FrameTable art(24);
    art.frame({.box_a = {-16, -32, 16, 0}});
    art.place(0x270000);
    set16(g_VramTileCursor, 0x200);
    const uint16_t def = Spr_LoadDef(zn::host(0x270000), 2);
    set16(g_MaintRobotSprDef, def);
    set16(g_NinjaSprDef2, def);
    // An entry in the definition table is laid out like an object's sprite fields from kObjSprite
    // on, so the frame table is read at kObjFrameTable - kObjSprite.
    const uint8_t* entry = g_SpriteDefs + kSpriteDefBytes * def;
    for (uint32_t cls : {kRomMaintRobot, kRomNinja}) {
        uint8_t* obj = spawn(cls, 200, 200);
        EXPECT_EQ(u32(obj + kObjFrameTable), u32(entry + kObjFrameTable - kObjSprite));
        // The low two sprite-flag bits read 2, the same value passed to Spr_LoadDef, and the tile
        // is the cursor value at load time.
        EXPECT_EQ(u8(obj + kObjSpriteFlags) & 3, 2);
        EXPECT_EQ(u16(obj + kObjTile), 0x200u);
    }
}

}  // namespace maint_robot_art_test
}  // namespace
