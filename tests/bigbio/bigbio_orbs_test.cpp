// The BigBio boss's orbs: formations placed around the boss, the ring's
// radius, angles and hits, and the two ways the orbs are drawn.
#include "extensions/widescreen.h"
#include "game/engine/engine_routines.h"
#include "tests/bigbio/bigbio_fixture.h"
#include "tests/bio/bio_fixture.h"

namespace {

using namespace bbt;

class Orbs : public BigBioTest {
protected:
    static void face(uint8_t* b, bool left, bool flipped) {
        uint8_t f = static_cast<uint8_t>(u8(b + kObjSpriteFlags) & ~(kBigBioFacingLeft | kBigBioFlipY));
        if (left) f |= kBigBioFacingLeft;
        if (flipped) f |= kBigBioFlipY;
        set8(b + kObjSpriteFlags, f);
    }
    static void orbs_at(std::initializer_list<std::pair<int16_t, int16_t>> places) {
        Sys_FillBytes(zn::load_ptr(g_BigBioOrbs), 0xFF, kOrbTableBytes);
        uint32_t i = 0;
        for (auto [x, y] : places) {
            set16(orb(i) + kOrbX, static_cast<uint16_t>(x));
            set16(orb(i) + kOrbY, static_cast<uint16_t>(y));
            ++i;
        }
    }
};

// Facing left the formation is used as it stands; facing right mirrored
// and 16 px further left; flipped, mirrored and 16 px further up.
TEST_F(Orbs, AFormationIsMirroredByFacingAndFlip) {
    struct Case {
        bool left, flipped;
        int32_t x, y;  // orb 3 (dx 32, dy -24) around the boss at (300, 400)
    };
    const Case cases[] = {{true, false, 332, 376}, {false, false, 252, 376}, {true, true, 332, 408},
                          {false, true, 252, 408}};
    uint8_t* b = boss(kArena, false, 300, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.left << c.flipped);
        face(b, c.left, c.flipped);
        set8(b + kBossOrbFrame, 2);
        BigBio_SetFormation(b, zn::host(kRomBigBioFormation));
        EXPECT_EQ(u32(b + kBossFormation), kRomBigBioFormation);
        EXPECT_EQ(orb_x(3), c.x);
        EXPECT_EQ(orb_y(3), c.y);
        EXPECT_EQ(u16(orb(3) + kOrbAngle), 0u);
        EXPECT_EQ(u8(b + kBossOrbFrame), 0u);  // a full formation resets the orb frame
    }
}

// A formation that ends early leaves the other orbs empty and the orb
// frame as it was.
TEST_F(Orbs, AShortFormationLeavesOrbsEmpty) {
    constexpr uint32_t kShort = 0x253000;
    put_formation(kShort, {{4, 5}, {6, 7}, {kFormationEnd, 0}, {8, 9}});
    uint8_t* b = boss(kArena, false, 300, 400);
    face(b, true, false);
    set8(b + kBossOrbFrame, 2);
    set16(orb(0) + kOrbAngle, 77);
    BigBio_PlaceOrbs(b, zn::host(kShort));
    EXPECT_EQ(orb_x(1), 306);
    EXPECT_EQ(orb_y(1), 407);
    EXPECT_EQ(u16(orb(0) + kOrbAngle), 0u);
    for (uint32_t i = 2; i < 16; ++i) {
        EXPECT_EQ(orb_x(i), -1);
        EXPECT_EQ(orb_y(i), -1);
        EXPECT_EQ(u16(orb(i) + kOrbAngle), 0xFFFFu);
    }
    EXPECT_EQ(u8(b + kBossOrbFrame), 2u);
}

// From a shrink of 0 the radius goes 48, 48, 47, ... and the 46th step
// finds 20 and answers true, leaving the shrink as it is.
TEST_F(Orbs, TheRingShrinksTo20In46Steps) {
    uint8_t* b = boss();
    set16(b + kBossShrink, 0);
    std::vector<int> radii;
    int steps = 0;
    bool done = false;
    while (!done && steps < 100) {
        // Orb 0 at angle A = 0 stands R px straight above the centre.
        set16(b + kBossAngleA, 0);
        done = BigBio_OrbRingStep(b);
        radii.push_back(py(b) - orb_y(0));
        ++steps;
    }
    EXPECT_EQ(steps, 46);
    EXPECT_EQ(std::vector<int>(radii.begin(), radii.begin() + 3), (std::vector<int>{48, 48, 47}));
    EXPECT_EQ(radii.back(), 20);
    EXPECT_EQ(u16(b + kBossShrink), 450u);
    struct Case {
        uint16_t shrink;
        bool done;
        uint16_t after;
    };
    for (const Case& c : {Case{448, true, 448}, Case{447, false, 457}}) {
        set16(b + kBossShrink, c.shrink);
        EXPECT_EQ(BigBio_OrbRingStep(b) != 0, c.done);
        EXPECT_EQ(u16(b + kBossShrink), c.after);
    }
}

// Orb places: even orbs on the outer ring, odd ones on the inner ring of a
// quarter of the radius; x swings by the orb's own angle, which then
// becomes angle B; the angles turn by the shrink / 16 and wrap above 360.
TEST_F(Orbs, TheRingPlacesTheOrbsAndTurns) {
    uint8_t* b = boss(kArena, false, 300, 400);
    set16(b + kBossShrink, 0);      // R = 48, r = 12
    set16(b + kBossAngleA, 90 - 24);  // orb 1 at 90 degrees, orb 0 at 66
    set16(b + kBossAngleB, 33);
    set16(orb(0) + kOrbAngle, 0);   // no sideways swing
    set16(orb(1) + kOrbAngle, 45);  // swings by sin 90: the whole reach
    BigBio_OrbRingStep(b);
    EXPECT_EQ(orb_x(0), 300);
    EXPECT_EQ(orb_x(1), 300 + 12);
    EXPECT_EQ(orb_y(1), 400);
    EXPECT_EQ(u16(orb(0) + kOrbAngle), 33u);
    EXPECT_EQ(u16(orb(1) + kOrbAngle), 33u);
    struct Case {
        int16_t a;
        uint16_t shrink;
        int16_t after;  // with a turn of (shrink + 10) >> 4
    };
    for (const Case& c : {Case{355, 70, 360}, Case{355, 86, 1}, Case{0, 70, 5}}) {
        SCOPED_TRACE(c.a);
        set16(b + kBossAngleA, static_cast<uint16_t>(c.a));
        set16(b + kBossAngleB, static_cast<uint16_t>(c.a));
        set16(b + kBossShrink, c.shrink);
        BigBio_OrbRingStep(b);
        EXPECT_EQ(s16(b + kBossAngleA), c.after);
        EXPECT_EQ(s16(b + kBossAngleB), c.after);
    }
}

// A player whose body box reaches the square of half-side R about the
// centre is hurt, with (player, boss, 4, 1, -1, -1); one recovering is not.
TEST_F(Orbs, TheRingHurtsPlayersInItsSquare) {
    struct Case {
        const char* what;
        std::array<int16_t, 4> box;  // top, left, bottom, right
        uint16_t cooldown;
        bool hurt;
    };
    // The centre (300, 400), R = 48.
    const Case cases[] = {
        {"at R on both axes", {448, 348, 470, 360}, 0, true},
        {"a pixel beyond on x", {448, 349, 470, 360}, 0, false},
        {"at R above and left", {300, 200, 352, 252}, 0, true},
        {"a pixel beyond above", {300, 200, 351, 252}, 0, false},
        {"recovering", {390, 290, 410, 310}, 5, false},
    };
    uint8_t* b = boss(kArena, false, 300, 400);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player(1, 0, 0, c.box, c.cooldown);
        set16(b + kBossShrink, 0);
        fx.clear();
        BigBio_OrbRingStep(b);
        const auto hurts = fx.calls_to(kHurt);
        ASSERT_EQ(hurts.size(), c.hurt ? 1u : 0u);
        if (c.hurt) {
            EXPECT_EQ(hurts[0].args, (std::vector<uint32_t>{zn::addr(zt::player_record(1)), zn::addr(b), 4, 1,
                                                            0xFFFFFFFF, 0xFFFFFFFF}));
        }
    }
}

// The first form draws every orb in use wherever it is with the orb art;
// an orb is empty when its x and y are equal and 0 or less.
TEST_F(Orbs, TheFirstFormDrawsEveryOrbInUse) {
    uint8_t* b = boss();
    set16(b + kBossOrbFlags, kOrbsOut | kOrbsNoHits);
    set8(b + kBossOrbFrame, 2);
    set16(g_CameraX, 10);
    set16(g_CameraY, 20);
    orbs_at({{0, 5}, {-3, 0}, {0, 0}, {-1, -1}, {-200, 900}});
    fx.clear();
    BigBio_Draw(b);
    EXPECT_TRUE(fx.calls_to(kParentDraw).empty());
    EXPECT_TRUE(frames_shown().empty());
    const auto entries = written();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].x, 0 - 10 + 128);
    EXPECT_EQ(entries[0].y, 5 - 20 + 128);
    EXPECT_EQ(entries[1].x, -3 - 10 + 128);
    EXPECT_EQ(entries[2].x, (-200 - 10 + 128) & 0xFFFF);
    for (const auto& e : entries) {
        EXPECT_EQ(e.size, 5);
        EXPECT_EQ(e.attr, (kArtTile + 8) | 0xE000);
    }
}

// The second form (bits 0-1 without bit 3) shows frame 100 or 101, draws
// with the boss's own tiles and only the orbs inside the view, widened by
// the 16:9 view when it is on.
TEST_F(Orbs, TheSecondFormDrawsOnlyOrbsInTheView) {
    uint8_t* b = boss();
    set8(b + kObjSpriteFlags, (u8(b + kObjSpriteFlags) & ~3u) | 2);
    set16(g_CameraX, 100);
    set16(g_CameraY, 100);
    const auto draw = [&](uint16_t flags) {
        set16(b + kBossOrbFlags, flags);
        open_frame();
        fx.clear();
        BigBio_Draw(b);
        std::vector<int32_t> xs;
        for (const auto& e : written()) {
            EXPECT_EQ(e.attr, kBodyTile | (2 << 13) | 0x8000);
            xs.push_back(e.x - 128);
        }
        return xs;
    };
    // x - camera: -32 and 320 are out, -31 and 319 in; y - camera -31..223.
    orbs_at({{68, 150}, {69, 150}, {419, 150}, {420, 150}, {150, 69}, {150, 68}, {150, 323}, {150, 324}});
    EXPECT_EQ(draw(kOrbsNoHits), (std::vector<int32_t>{-31, 319, 50, 50}));
    EXPECT_EQ(frames_shown(), std::vector<uint32_t>{kBigBioOrbFrameSet});
    draw(2);
    EXPECT_EQ(frames_shown(), std::vector<uint32_t>{kBigBioOrbFrameClear});
    bt::WideView wide("48");
    const int m = ws_gameplay_margin();
    ASSERT_GT(m, 0);
    orbs_at({{static_cast<int16_t>(100 - 31 - m), 150}, {static_cast<int16_t>(100 - 32 - m), 150},
             {static_cast<int16_t>(100 + 319 + m), 150}, {static_cast<int16_t>(100 + 320 + m), 150}});
    EXPECT_EQ(draw(kOrbsNoHits), (std::vector<int32_t>{-31 - m, 319 + m}));
}

}  // namespace
