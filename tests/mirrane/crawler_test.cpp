// The Mirrane crawler: its box and surfaces from the spawn record, the
// settling (a soft end lets it fall), the distance band and the turns at
// the box ends, the shot through its class and the gauss bullet's mirror,
// the leap and turn-over, kind 1's wake, charge, blink and blast, and the
// cooldown's count.
#include "tests/mirrane/objects_fixture.h"

namespace {
namespace crawler_test {

using namespace mot;

inline constexpr uint32_t kA = 0x2A0000, kB = 0x2A0100;  // two routines' lists

class MirraneCrawler : public MirraneObjectsTest {
protected:
    void SetUp() override {
        MirraneObjectsTest::SetUp();
        for (uint32_t l : {kRomCrawlerList0, kRomCrawlerList1, kRomCrawlerList2, kRomCrawlerList3})
            list(l, {MirraneCrawler_StatePause_addr, MirraneCrawler_StateWalk_addr, MirraneCrawler_StateLeap_addr});
    }
    // A crawler placed at (x, y) with the words from +6 on.
    uint8_t* crawler(int16_t x, int16_t y, std::array<int16_t, 5> words = {}) {
        return make(kRomCrawlerClass, 6, placement(0, x, y, words));
    }
    static uint32_t entry(uint32_t l, uint32_t i) { return wk::JumpLists::entry(l, i); }
};

TEST_F(MirraneCrawler, ZeroSpawnRecordGivesTheDefaultBox) {
    const uint8_t* c = crawler(500, 150);
    EXPECT_EQ((std::array<int32_t, 4>{s16(c + kMcLeft), s16(c + kMcRight), s16(c + kMcFloor), s16(c + kMcCeiling)}),
              (std::array<int32_t, 4>{404, 596, 150, 149}));
    EXPECT_EQ(u8(c + kMcLeftHard), 1u);
    EXPECT_EQ(u8(c + kMcRightHard), 1u);
    EXPECT_EQ(u16(c + kMcSpeed), 256u);
    EXPECT_EQ(u16(c + kMcCooldown), 90u);
    EXPECT_EQ(u16(c + kMcCooldownLeft), 90u);
    EXPECT_EQ(u16(c + kMcDistance), 80u);
    EXPECT_EQ(u32(c + kMcCursor + 2), kRomCrawlerList0);
    EXPECT_EQ(state(c), MirraneCrawler_StateStart_addr);
    EXPECT_EQ(u8(c + kObjSpriteFlags) & kPaletteBits, 3u);
    EXPECT_EQ(u32(c + kObjFrameTable), kRomCrawlerFrames);
    EXPECT_EQ(s16(c + kObjHealth), 5);
}

// Kinds 1 (and -1), 2 and 3 take their lists; kind 1 sleeps first and its
// sign picks the charge side.  Without segments the floor is the spawn y
// and the ceiling 160 px above it; over the sloped ones the floor is the
// higher end of the segment below and the ceiling the lower end of the one
// above.
TEST_F(MirraneCrawler, KindsPickListsAndWithoutSegmentsTheCeilingIs160PxUp) {
    const struct {
        int16_t kind;
        uint32_t list, first;
        uint16_t left_flag;
    } cases[] = {{1, kRomCrawlerList1, MirraneCrawler_StateDormant_addr, 1},
                 {-1, kRomCrawlerList1, MirraneCrawler_StateDormant_addr, 0},
                 {2, kRomCrawlerList2, MirraneCrawler_StateStart_addr, 0},
                 {-3, kRomCrawlerList3, MirraneCrawler_StateStart_addr, 0},
                 {7, kRomCrawlerList0, MirraneCrawler_StateStart_addr, 0}};
    for (const auto& k : cases) {
        const uint8_t* c = crawler(500, 150, {-20, 30, -3, 40, k.kind});
        EXPECT_EQ(u32(c + kMcCursor + 2), k.list) << k.kind;
        EXPECT_EQ(state(c), k.first) << k.kind;
        EXPECT_EQ(u32(c + kObjNormalRoutine), k.first) << k.kind;
        EXPECT_EQ(u16(c + kMcFlags), k.left_flag) << k.kind;
        EXPECT_EQ(s16(c + kMcFloor), 150) << k.kind;
        EXPECT_EQ(s16(c + kMcCeiling), -10) << k.kind;
        EXPECT_EQ((std::array<int32_t, 2>{s16(c + kMcLeft), s16(c + kMcRight)}), (std::array<int32_t, 2>{480, 530}));
        EXPECT_EQ(u8(c + kMcLeftHard), 0u);
        EXPECT_EQ(u8(c + kMcRightHard), 1u);
        EXPECT_EQ(u16(c + kMcSpeed), 3u << 8);
        EXPECT_EQ(u16(c + kMcCooldown), 40u);
    }
    const uint8_t* c = crawler(900, 250, {0, 0, 0, 0, 2});
    EXPECT_EQ(s16(c + kMcFloor), 280);
    EXPECT_EQ(s16(c + kMcCeiling), 160);
    c = crawler(900, 250, {0, 0, 0, 0, 0});  // kind 0 keeps to its spawn height
    EXPECT_EQ(s16(c + kMcFloor), 250);
    EXPECT_EQ(s16(c + kMcCeiling), 249);
}

// Past a soft left end it falls where it is; past a hard one it is put
// back (and falls onto the floor it then stands between).  On its floor
// inside the box it goes on with its list; above the ceiling it is put on
// the ceiling upside down and the list starts again.
TEST_F(MirraneCrawler, SettlingPutsBackAtHardEndsAndLetsFallAtSoftOnes) {
    for (const bool soft : {true, false}) {
        uint8_t* c = crawler(500, 150, {static_cast<int16_t>(soft ? -50 : 50), 0, 0, 0, 2});
        set16(c + kMcCeiling, 60);
        at(c, 440, 100);
        enter(c, MirraneCrawler_StateSettle_addr);
        EXPECT_EQ(px(c), soft ? 440 : 450) << soft;
        EXPECT_EQ(s16(c + kObjAccelY), 256) << soft;
        EXPECT_EQ(state(c), MirraneCrawler_StateSettle_addr) << soft;
    }
    uint8_t* c = crawler(500, 150, {0, 0, 0, 0, 2});
    set16(c + kMcCeiling, 60);
    set16(c + kMcCursor, 2);
    at(c, 500, 150);
    enter(c, MirraneCrawler_StateSettle_addr);
    EXPECT_EQ(state(c), entry(kRomCrawlerList2, 0));  // the next after the last: the first again
    EXPECT_EQ(u8(c + kObjSpriteFlags) & kSpriteUpsideDown, 0u);
    set16(c + kMcCursor, 1);
    at(c, 500, 40);
    enter(c, MirraneCrawler_StateSettle_addr);
    EXPECT_EQ(py(c), 60);
    EXPECT_NE(u8(c + kObjSpriteFlags) & kSpriteUpsideDown, 0u);
    EXPECT_EQ(u16(c + kMcCursor), 0u);
    EXPECT_EQ(state(c), entry(kRomCrawlerList2, 0));
}

// At a box end the patrol only turns; elsewhere 76 to 84 px from the
// nearest player end it.  The seek ends within 4 px.
TEST_F(MirraneCrawler, PatrolTurnsAtEndsAndEndsInTheDistanceBand) {
    uint8_t* c = crawler(500, 150);
    player(2, 3000, kFloorY);
    at(c, 596, 150);
    player(1, 596 - 80, kFloorY);
    enter(c, MirraneCrawler_StatePatrol_addr);
    EXPECT_EQ(state(c), MirraneCrawler_StatePatrol_addr);
    EXPECT_TRUE(u8(c + kObjSpriteFlags) & kSpriteFacingLeft);
    EXPECT_EQ(s16(c + kObjSpeedX), -256);
    for (const auto& [dx, ends] : std::vector<std::pair<int, bool>>{{75, false}, {76, true}, {84, true}, {85, false}}) {
        set32(c + kObjStateRoutine, MirraneCrawler_StatePatrol_addr);
        at(c, 500, 150);
        player(1, 500 + dx, kFloorY);
        enter(c, MirraneCrawler_StatePatrol_addr);
        EXPECT_EQ(state(c) != MirraneCrawler_StatePatrol_addr, ends) << dx;
    }
    for (const auto& [dx, ends] : std::vector<std::pair<int, bool>>{{3, true}, {4, false}, {-3, true}}) {
        set32(c + kObjStateRoutine, MirraneCrawler_StateSeekWalk_addr);
        player(1, 500 + dx, kFloorY);
        enter(c, MirraneCrawler_StateSeekWalk_addr);
        EXPECT_EQ(state(c) != MirraneCrawler_StateSeekWalk_addr, ends) << dx;
    }
}

// The shot goes through class +130 with (crawler, 18, -28, 0); the gauss
// bullet is mirrored by the facing and the flip, flagged by priority,
// facing and owner.
TEST_F(MirraneCrawler, ShootsThroughItsClassAndFiresMirroredBullets) {
    uint8_t* c = crawler(500, 150);
    enter(c, MirraneCrawler_StateShoot_addr);
    ASSERT_EQ(calls_to(kShot).size(), 1u);
    EXPECT_EQ(calls_to(kShot)[0].args, (std::vector<uint32_t>{zn::addr(c), 18, static_cast<uint32_t>(-28), 0}));
    EXPECT_EQ(state(c), MirraneCrawler_StateNext_addr);
    EXPECT_EQ(delay(c), 255);
    const struct {
        uint8_t flags;
        int16_t owned;
        ek::GaussShot shot;
    } cases[] = {{0, 0, {518, 122, 18, -28, 0}},
                 {kSpriteFacingLeft, 1, {482, 122, -18, -28, kShotLeft | kShotOwned}},
                 {kSpriteUpsideDown | kSpriteDrawKey, 0, {518, 178, 18, 28, kShotPriority}}};
    for (const auto& k : cases) {
        set16(kGaussAt + kGaussLive, 0);
        set8(c + kObjSpriteFlags, static_cast<uint8_t>(3 | k.flags));
        at(c, 500, 150);
        MirraneCrawler_Fire(c, 18, -28, k.owned);
        const auto shots = ek::gauss_shots(kGaussAt, static_cast<uint32_t>(~(kShotLeft | kShotOwned | kShotPriority)));
        ASSERT_EQ(shots.size(), 1u);
        EXPECT_EQ(shots[0], k.shot) << int{k.flags};
    }
}

// From the floor it leaps up at 1024, from the ceiling down; the turn-over
// mirrors y around box A's centre and toggles the flip.
TEST_F(MirraneCrawler, LeapsBetweenSurfacesAndTurnsOverAroundItsBoxCentre) {
    uint8_t* c = crawler(500, 150, {0, 0, 0, 0, 2});
    set16(c + kMcCeiling, 60);
    for (const auto& [y, speed, upside] : std::vector<std::tuple<int, int16_t, bool>>{{150, -1024, false}, {60, 1024, true}}) {
        at(c, 500, y);
        enter(c, MirraneCrawler_StateLeap_addr);
        EXPECT_EQ(s16(c + kObjSpeedY), speed);
        EXPECT_EQ((u8(c + kObjSpriteFlags) & kSpriteUpsideDown) != 0, upside);
        EXPECT_EQ(state(c), MirraneCrawler_StateMirror_addr);
    }
    at(c, 500, 140);
    set16(c + kObjBoxA + kBoxTop, 120);
    set16(c + kObjBoxA + kBoxBottom, 141);  // centre 130.5
    enter(c, MirraneCrawler_StateMirror_addr);
    EXPECT_EQ(static_cast<int32_t>(u32(c + kObjY)), 2 * (261 << 7) - (140 << 8));
    EXPECT_EQ(u8(c + kObjSpriteFlags) & kSpriteUpsideDown, 0u);
    EXPECT_EQ(state(c), MirraneCrawler_StateLand_addr);
    enter(c, MirraneCrawler_StateLand_addr);
    EXPECT_EQ(state(c), MirraneCrawler_StateLand_addr);
    at(c, 500, 60);
    enter(c, MirraneCrawler_StateLand_addr);
    EXPECT_EQ(state(c), MirraneCrawler_StateLanded_addr);
}

// A dormant kind 1 wakes for a player in play within x +-212, y +-80 (box
// A); players 3 and 4 count, read in their contexts.
TEST_F(MirraneCrawler, DormantWakesForAPlayerWithin212By80) {
    opt_players = 3;
    player(1, 3000, kFloorY);
    player(2, 3000, kFloorY);
    for (const auto& [dx, wakes] : std::vector<std::pair<int, bool>>{{212 + 17, false}, {212 + 16, true}}) {
        uint8_t* c = crawler(500, kFloorY, {0, 0, 0, 0, 1});
        player(3, 500 + dx, kFloorY);
        set16(c + kMcCooldownLeft, 3);
        enter(c, MirraneCrawler_StateDormant_addr);
        EXPECT_EQ(state(c), wakes ? entry(kRomCrawlerList1, 0) : MirraneCrawler_StateDormant_addr) << dx;
        EXPECT_EQ(u16(c + kMcCooldownLeft), wakes ? 90u : 3u) << dx;
    }
    player(3, 500, kFloorY + 113);  // box A top 81 below
    uint8_t* c = crawler(500, kFloorY, {0, 0, 0, 0, 1});
    enter(c, MirraneCrawler_StateDormant_addr);
    EXPECT_EQ(state(c), MirraneCrawler_StateDormant_addr);
}

// Kind 1 charges to the left end, kind -1 to the right; there it arms,
// blinks every 4 frames while its timer runs and then explodes.
TEST_F(MirraneCrawler, ChargesToItsEndThenArmsAndBlinks) {
    for (const auto& [kind, end, left] : std::vector<std::tuple<int16_t, int, bool>>{{1, 404, true}, {-1, 596, false}}) {
        uint8_t* c = crawler(500, 150, {0, 0, 0, 0, kind});
        set16(c + kMcCooldownLeft, 5);
        enter(c, MirraneCrawler_StateCharge_addr);
        EXPECT_EQ(s16(c + kObjSpeedX), left ? -256 : 256) << kind;
        EXPECT_EQ((u8(c + kObjSpriteFlags) & kSpriteFacingLeft) != 0, left) << kind;
        EXPECT_EQ(state(c), MirraneCrawler_StateCharge_addr) << kind;
        at(c, end, 150);
        enter(c, MirraneCrawler_StateCharge_addr);
        EXPECT_EQ(state(c), MirraneCrawler_StateArm_addr) << kind;
        EXPECT_TRUE(u16(c + kObjKind) & kCrawlerArmed) << kind;
    }
    uint8_t* c = zt::object_slot(6);
    enter(c, MirraneCrawler_StateArm_addr);
    EXPECT_EQ(u16(c + kObjCountdown), 100u);
    const uint8_t before = u8(c + kObjSpriteFlags);
    enter(c, MirraneCrawler_StateBlink_addr);
    EXPECT_EQ(u8(c + kObjSpriteFlags), before ^ kFlashBit);
    EXPECT_EQ(state(c), MirraneCrawler_StateBlink_addr);
    EXPECT_EQ(delay(c), 4);
    set16(c + kObjCountdown, 0);
    enter(c, MirraneCrawler_StateBlink_addr);
    EXPECT_EQ(state(c), MirraneCrawler_StateExplode_addr);
    EXPECT_EQ(delay(c), 0);
}

// The blast hurts the players in play, not already hurting, whose body box
// lies within 60 / 40 px of box A's centre (kind 6 from its left, 5 from
// its right; player 3 in its context), sets +106 = 10 after each hit and
// breaks the crawler up.
TEST_F(MirraneCrawler, ExplosionHurtsPlayersWithinItsBoxAndExpiresTheCrawler) {
    opt_players = 4;
    uint8_t* c = crawler(500, 150);
    set8(c + kObjAttackB, 4);
    for (uint32_t f : {kBoxTop, kBoxLeft, kBoxBottom, kBoxRight})
        set16(c + kObjBoxA + f, static_cast<uint16_t>(f == kBoxTop || f == kBoxBottom ? 150 : 500));
    player(1, 500 - 60 - 16, 150);        // B right 60 left of the centre: hurt from its right
    player(2, 500 + 61 + 16, 150);        // 61 right: missed
    player(3, 520, 150 + 40 + 32);        // B top 40 below: hurt from its left, in its context
    uint8_t* p4 = player(4, 500, 150);
    set16(p4 + kObjHitCooldown, 7);       // hurting already: passed by
    enter(c, MirraneCrawler_StateExplode_addr);
    const auto hurts = calls_to(kHurt);
    ASSERT_EQ(hurts.size(), 2u);
    EXPECT_EQ(hurts[0].args, (std::vector<uint32_t>{zn::addr(P34_PlayerRecord(1)), zn::addr(c), 5, 4, 500, 150}));
    EXPECT_EQ(hurts[1].args, (std::vector<uint32_t>{zn::addr(P34_PlayerRecord(3)), zn::addr(c), 6, 4, 500, 150}));
    EXPECT_EQ(hurts[1].context, 3u);
    EXPECT_EQ(umt::expired, (std::vector<uint32_t>{zn::addr(c)}));
}

// The cooldown counts one a call of the per-frame routine, two-step frames
// or not, and holds while the state word's bit 4 is set.
TEST_F(MirraneCrawler, CooldownCountsOneAFrame) {
    uint8_t* c = crawler(500, 150);
    set8(g_TwoPlayerStep, 1);
    MirraneCrawler_Tick(c);
    EXPECT_EQ(u16(c + kMcCooldownLeft), 89u);
    zn::or16(c + kObjStateWord, kStateNoCooldown);
    MirraneCrawler_Tick(c);
    EXPECT_EQ(u16(c + kMcCooldownLeft), 89u);
    zn::and16(c + kObjStateWord, static_cast<uint16_t>(~kStateNoCooldown));
    set16(c + kMcCooldownLeft, 0);
    MirraneCrawler_Tick(c);
    EXPECT_EQ(u16(c + kMcCooldownLeft), 0u);
}

}  // namespace crawler_test
}  // namespace
