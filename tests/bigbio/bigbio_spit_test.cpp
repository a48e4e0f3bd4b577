// The BigBio boss's spit: globs added at its mouth, moved, bounced, tested
// against the players and drawn by the pool's timer routine, and the spit
// attack that adds them.
#include "tests/bigbio/bigbio_fixture.h"

namespace {

using namespace bbt;

class Spit : public BigBioTest {
protected:
    // A glob in the pool at whole pixels (plus a fraction of y), with its speeds.
    static uint8_t* put_glob(int32_t x, int32_t y, int16_t speed_x = kSpitSpeed, int16_t speed_y = kSpitSpeed,
                             uint16_t bounces = 0, uint8_t frame = 0) {
        const uint16_t n = static_cast<uint16_t>(u16(g_BigBioSpitCount));
        uint8_t* g = glob(n);
        set32(g + kSpitX, static_cast<uint32_t>(x * 256));
        set32(g + kSpitY, static_cast<uint32_t>(y * 256));
        set16(g + kSpitSpeedX, static_cast<uint16_t>(speed_x));
        set16(g + kSpitSpeedY, static_cast<uint16_t>(speed_y));
        set16(g + kSpitBounces, bounces);
        set8(g + kSpitFrame, frame);
        set16(g_BigBioSpitCount, n + 1);
        return g;
    }
    static int32_t gx(uint32_t i) { return static_cast<int32_t>(u32(glob(i) + kSpitX)); }
    static int32_t gy(uint32_t i) { return static_cast<int32_t>(u32(glob(i) + kSpitY)); }
    static uint16_t count() { return static_cast<uint16_t>(u16(g_BigBioSpitCount)); }
};

// Facing right a glob starts 39 px ahead, facing left 53 px behind the
// origin, 64 px up, falling at $900; a ninth glob is dropped.
TEST_F(Spit, GlobsStartAtTheMouth) {
    uint8_t* b = boss();
    set32(b + kObjX, 300 * 256 + 5);
    for (uint8_t facing : {1, 0}) {
        SCOPED_TRACE(int{facing});
        set16(g_BigBioSpitCount, 0);
        set8(b + kBossFacing, facing);
        BigBio_SpitAdd(b, 7);
        ASSERT_EQ(count(), 1u);
        EXPECT_EQ(gx(0), (facing ? 339 : 247) * 256 + 5);
        EXPECT_EQ(gy(0), (kFloorY - 64) * 256);
        EXPECT_EQ(s16(glob(0) + kSpitSpeedX), facing ? 0x900 : -0x900);
        EXPECT_EQ(s16(glob(0) + kSpitSpeedY), 0x900);
        EXPECT_EQ(u16(glob(0) + kSpitBounces), 0u);
        EXPECT_EQ(u8(glob(0) + kSpitKind), 7u);
        EXPECT_EQ(u8(glob(0) + kSpitFrame), 0u);
    }
    for (int i = 0; i < 10; ++i) BigBio_SpitAdd(b, 0);
    EXPECT_EQ(count(), 8u);
}

// The ceiling at -5 and the floor at 217: a glob that reaches past them
// after its step is mirrored about them and turns; one on them does not.
TEST_F(Spit, GlobsBounceOnlyPastCeilingAndFloor) {
    struct Case {
        int32_t at;        // py after the step
        int16_t speed_y;
        bool bounces;
        int32_t y;         // y after the frame, pixels
    };
    const Case cases[] = {{-5, -256, false, -5}, {-6, -256, true, -4}, {-20, -256, true, 10},
                          {217, 256, false, 217}, {218, 256, true, 216}, {230, 0, true, 204}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at << " at " << c.speed_y);
        set16(g_BigBioSpitCount, 0);
        put_glob(100, 0, kSpitSpeed, c.speed_y);
        set32(glob(0) + kSpitY, static_cast<uint32_t>(c.at * 256 - c.speed_y));
        BigBio_SpitUpdate();
        ASSERT_EQ(count(), 1u);
        EXPECT_EQ(gy(0), c.y * 256);
        EXPECT_EQ(s16(glob(0) + kSpitSpeedY), c.bounces ? -c.speed_y : c.speed_y);
        EXPECT_EQ(u16(glob(0) + kSpitBounces), c.bounces ? 1u : 0u);
    }
}

// The frame goes 0, 1, 2 and stays 2; after the first bounce the glob
// steps 1.125 px whatever its x-speed word holds (only its sign counts).
TEST_F(Spit, BouncesSlowTheGlobAndChangeItsFrame) {
    put_glob(100, 218, 0x100, 0);
    std::vector<int> frames, steps;
    for (int k = 0; k < 4; ++k) {
        const int32_t x = gx(0);
        set32(glob(0) + kSpitY, 218 * 256);
        set16(glob(0) + kSpitSpeedY, 0);
        BigBio_SpitUpdate();
        frames.push_back(static_cast<int>(u8(glob(0) + kSpitFrame)));
        steps.push_back(gx(0) - x);
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 2, 2}));
    EXPECT_EQ(steps, (std::vector<int>{2304, 288, 288, 288}));
    set16(glob(0) + kSpitSpeedX, static_cast<uint16_t>(-0x900));
    const int32_t x = gx(0);
    BigBio_SpitUpdate();
    EXPECT_EQ(gx(0) - x, -288);
}

// With the two-player step a glob moves twice but bounces once, after both.
TEST_F(Spit, TheTwoPlayerStepMovesTwiceAndBouncesOnce) {
    set8(g_TwoPlayerStep, 1);
    put_glob(100, 210, kSpitSpeed, 0x500);
    BigBio_SpitUpdate();
    EXPECT_EQ(gx(0), 100 * 256 + 2 * 2304);
    EXPECT_EQ(gy(0), (434 - 220) * 256);  // 210 + 2 x 5 px, mirrored about 217
    EXPECT_EQ(u16(glob(0) + kSpitBounces), 1u);
    EXPECT_EQ(s16(glob(0) + kSpitSpeedY), -0x500);
}

// A glob past the view's side ends; a glob touching players hurts every
// one that holds its point (not one recovering) and ends once; the last
// glob then takes its place and is moved in the same frame.
TEST_F(Spit, GlobsEndAtTheViewsSidesAndOnPlayers) {
    set16(g_CameraX, 1000);
    struct Case {
        int32_t x;
        int16_t speed_x;
        bool stays;
    };
    // The positions after the step of 9 px.
    const Case cases[] = {{980, -kSpitSpeed, true}, {979, -kSpitSpeed, false}, {1340, kSpitSpeed, true},
                          {1341, kSpitSpeed, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        set16(g_BigBioSpitCount, 0);
        put_glob(c.x - (c.speed_x < 0 ? -9 : 9), 100, c.speed_x);
        BigBio_SpitUpdate();
        EXPECT_EQ(count(), c.stays ? 1u : 0u);
    }

    set16(g_BigBioSpitCount, 0);
    opt_players = 3;
    player(1, 0, 0, {90, 1100, 110, 1120});
    player(3, 0, 0, {95, 1100, 105, 1120});
    player(4, 0, 0, {95, 1100, 105, 1120});  // beyond the option
    put_glob(1100, 91);  // at (1109, 100) after its step
    put_glob(1200, 50);
    put_glob(1100, 91, kSpitSpeed, kSpitSpeed, 0, 0);
    player(2, 0, 0, {100, 1109, 120, 1130}, 3);  // recovering: passed through
    BigBio_SpitUpdate();
    const auto hurts = fx.calls_to(kHurt);
    ASSERT_EQ(hurts.size(), 4u);  // players 1 and 3 by each of the two globs there
    for (const auto& h : hurts) {
        EXPECT_EQ(h.args[1], 0u);
        EXPECT_EQ(h.value(2), 4);
        EXPECT_EQ(h.value(3), 1);
        EXPECT_EQ(h.value(4), 1109);
        EXPECT_EQ(h.value(5), 100);
    }
    EXPECT_EQ(hurts[0].ptr(0), zt::player_record(1));
    EXPECT_EQ(hurts[1].ptr(0), zt::player_record(3));
    EXPECT_EQ(hurt_context, (std::vector<uint32_t>{0, 3, 0, 3}));
    ASSERT_EQ(count(), 1u);
    EXPECT_EQ(gx(0), 1209 * 256);  // the glob that was second, moved once
}

TEST_F(Spit, RemovingCopiesTheLastGlobOver) {
    put_glob(10, 10);
    put_glob(20, 20);
    put_glob(30, 30);
    BigBio_SpitRemove(glob(0));
    EXPECT_EQ(count(), 2u);
    EXPECT_EQ(gx(0), 30 * 256);
    BigBio_SpitRemove(glob(1));  // the last onto itself
    EXPECT_EQ(count(), 1u);
    EXPECT_EQ(gx(1), 20 * 256);
    set16(g_BigBioSpitCount, 0);
    BigBio_SpitRemove(glob(0));
    EXPECT_EQ(count(), 0u);
}

// A glob is one 2 x 2 sprite, its tile by its frame, in front, palette 1.
TEST_F(Spit, GlobsAreDrawnWithTheirFrame) {
    set16(g_CameraX, 40);
    set16(g_CameraY, 20);
    put_glob(91, 100, kSpitSpeed, 0, 1, 2);
    BigBio_SpitUpdate();
    const auto entries = written();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].y, 100 - 20 + 128);
    EXPECT_EQ(entries[0].size, 5);
    EXPECT_EQ(entries[0].attr, (kArtTile + 8) | 0xA000);
    EXPECT_EQ(entries[0].x, 92 - 40 + 128);  // after a slow step of 1.125 px
}

// The attack: the animation, the sound, then three times the mouth opens
// and spits a frame later; a full pool drops the globs but they count.
TEST_F(Spit, TheAttackSpitsThreeGlobs) {
    put_attacks({BigBio_AttackSpit_addr, BigBio_AttackFace_addr});
    for (uint16_t already : {0, 7}) {
        SCOPED_TRACE(already);
        set16(g_BigBioSpitCount, already);
        uint8_t* b = boss();
        Obj_StartScript(b + kBossAttackIndex, zn::host(kRomBigBioAttacks));
        set32(b + kObjStateRoutine, attack(0));
        fx.clear();
        const size_t songs_before = songs().size();
        int frames = 0;
        while (state(b) != attack(1) && frames < 60) {
            Obj_Update(b);
            ++frames;
        }
        EXPECT_EQ(u32(b + kObjScript), 0u);  // the spit animation has ended
        const std::vector<uint32_t> shown = frames_shown();
        ASSERT_GE(shown.size(), 6u);
        EXPECT_EQ(std::vector<uint32_t>(shown.end() - 6, shown.end()),
                  (std::vector<uint32_t>{133, 134, 133, 134, 133, 134}));
        const std::vector<ft::Song> heard = songs();
        EXPECT_EQ(std::vector<ft::Song>(heard.begin() + static_cast<long>(songs_before), heard.end()),
                  (std::vector<ft::Song>{ft::stop(253), ft::play(253)}));
        EXPECT_EQ(count(), already ? 8u : 3u);
        EXPECT_EQ(s16(b + kBossSpitsLeft), 0);
        EXPECT_EQ(delay(b), 0);
        Obj_Delete(b);
    }
}

}  // namespace
