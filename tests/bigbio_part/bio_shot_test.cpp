// BioShot: its creation and motion, the view test, the end of its flight by
// the view, the map or a player, and its one sprite.
#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "tests/bigbio_part/bigbio_part_fixture.h"

namespace {

using namespace bpt;
using ft::play;
using ft::stop;

class BioShotTest : public PartTest {
protected:
    // A shot at (x, y) in pixels moving by (vx, vy) and accelerating by
    // (ax, ay), its sprite flags `flags`.
    uint8_t* shot(int32_t x, int32_t y, int16_t vx = 0, int16_t vy = 0, int16_t ax = 0, int16_t ay = 0) {
        uint8_t* s = spawn(kRomBioShot, x, y);
        BioShot_SetMotion(s, vx, vy, 0);
        set16(s + kObjAccelX, ax);
        set16(s + kObjAccelY, ay);
        return s;
    }
    // Explosions started (their centres' corners in world pixels).
    static std::vector<std::pair<int, int>> explosions() {
        std::vector<std::pair<int, int>> out;
        for (uint32_t n = 0; n < kExplosionCount; ++n) {
            const uint8_t* e = g_Explosions + kExplosionBytes * n;
            if (u32(e + kExplTimer)) out.push_back({s16(e + kExplLeft), s16(e + kExplTop)});
        }
        return out;
    }
    bool expired(const uint8_t* s) const { return called(kExpire) == std::vector<uint8_t*>{const_cast<uint8_t*>(s)}; }
};

TEST_F(BioShotTest, CreatedStillOnPaletteOneOutOfTheHitListsWithItsSound) {
    uint8_t* s = spawn(kRomBioShot, 100, 50);
    EXPECT_EQ(BioShot_Size(), 140u);
    EXPECT_EQ(px(s), 100);
    EXPECT_EQ(py(s), 50);
    for (uint32_t f : {kObjSpeedX, kObjSpeedY, kObjAccelX, kObjAccelY}) EXPECT_EQ(u16(s + f), 0) << f;
    EXPECT_EQ(u32(s + kObjFrameTable), kRomBioShotFrames);
    EXPECT_EQ(u8(s + kObjSpriteFlags) & 3, 1);
    EXPECT_EQ(u16(s + kObjKind) & 3, 3);
    EXPECT_EQ(u8(s + kObjLayer), 96);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{stop(126), play(126)}));

    // The spawner's motion: speeds, and the front bit alone among the flags,
    // by the low byte of its argument.
    set8(s + kObjSpriteFlags, 0x15);
    call_routine(BioShot_SetMotion_addr, s, int16_t{-600}, int16_t{180}, uint32_t{0x100});
    EXPECT_EQ(s16(s + kObjSpeedX), -600);
    EXPECT_EQ(s16(s + kObjSpeedY), 180);
    EXPECT_EQ(u8(s + kObjSpriteFlags), 0x11);
    BioShot_SetMotion(s, 1, 2, 0x80);
    EXPECT_EQ(u8(s + kObjSpriteFlags), 0x15);
    BioShot_SetMotion(s, 1, 2, 0);
    EXPECT_EQ(u8(s + kObjSpriteFlags), 0x11);
}

// Outside the deactivation window round the camera by a pixel on any side.
TEST_F(BioShotTest, OutOfViewOutsideTheDeactivationWindow) {
    set16(g_CameraX, 100);
    set16(g_CameraY, 40);
    set16(g_DeactWinLeft, static_cast<uint16_t>(-32));
    set16(g_DeactWinRight, 352);
    set16(g_DeactWinTop, static_cast<uint16_t>(-32));
    set16(g_DeactWinBottom, 256);
    struct Case {
        int32_t x, y;
        bool out;
    };
    const Case cases[] = {{68, 8, false}, {452, 296, false}, {67, 100, true},
                          {453, 100, true}, {200, 7, true},  {200, 297, true}};
    uint8_t* s = spawn(kRomBioShot, 0, 0);
    for (const Case& c : cases) {
        set32(s + kObjX, c.x * 256 + 255);
        set32(s + kObjY, c.y * 256);
        EXPECT_EQ(BioShot_OutOfView(s), c.out ? 1 : 0) << c.x << "," << c.y;
    }
}

// The class's out-of-view answer ends the shot where it is, unexploded.
TEST_F(BioShotTest, OutOfViewOnTheFirstUpdateExpiresWithoutAMoveOrAnExplosion) {
    put_class(kRomBioShot, {{kClassCreate, BioShot_Create_addr}, {kClassDeactivateTest, kYes}});
    uint8_t* s = shot(100, 50, 300, 0);
    BioShot_Update(s);
    EXPECT_TRUE(expired(s));
    EXPECT_EQ(u32(s + kObjX), 100u * 256);
    EXPECT_TRUE(explosions().empty());
}

// Off the foreground map on any side it explodes on its first update there;
// the block words count only by bit 14, whatever their hook class.
TEST_F(BioShotTest, TheMapsEdgesAndSolidBlocksEndIt) {
    struct Case {
        const char* what;
        int32_t x, y;
        int16_t vx, vy;
        uint16_t block;  // the word of block (1, 1)
        bool explodes;
    };
    const Case cases[] = {
        {"left of x 0", 1, 10, -512, 0, 0, true},
        {"at x 0", 2, 10, -512, 0, 0, false},
        {"above y 0", 10, 1, 0, -512, 0, true},
        {"past the map's width", 254, 10, 512, 0, 0, true},
        {"on its last column", 253, 10, 512, 0, 0, false},
        {"past the map's height", 10, 126, 0, 512, 0, true},
        {"on a solid block", 40, 40, 0, 0, 0x4000, true},
        {"on a hooked block without bit 14", 40, 40, 0, 0, 0x3800 | 0x8000 | 0x1FF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.clear();
        for (uint32_t n = 0; n < kExplosionCount; ++n) Explosion_Free(g_Explosions + kExplosionBytes * n);
        map({{{1, 1}, c.block}});
        uint8_t* s = shot(c.x, c.y, c.vx, c.vy);
        set8(s + kObjSpriteFlags, u8(s + kObjSpriteFlags) | kBioFront);
        BioShot_Update(s);
        EXPECT_EQ(expired(s), c.explodes);
        EXPECT_EQ(explosions().size(), c.explodes ? 1u : 0u);
        if (c.explodes) {
            EXPECT_EQ(explosions()[0], std::make_pair(px(s) - 16, py(s) - 16));
        }
        zn::store16(s + kObjStateWord, 0);
    }
}

// With two steps a frame, speed and acceleration are applied twice and the
// map is tested only where the second step ends: a solid block crossed in
// between is not seen.
TEST_F(BioShotTest, TwoStepsAFrameTestTheMapOnce) {
    map({{{2, 1}, 0x4000}});
    set8(g_TwoPlayerStep, 1);
    uint8_t* s = shot(50, 40, 8192, 256, 1024, -128);
    BioShot_Update(s);
    // x: 50 px + 32 px (on the solid block) + 36 px; y: 40 px + 1 px +
    // 0.5 px; the speeds changed by two steps.
    EXPECT_EQ(static_cast<int32_t>(u32(s + kObjX)), 50 * 256 + 8192 + 9216);
    EXPECT_EQ(static_cast<int32_t>(u32(s + kObjY)), 40 * 256 + 256 + 128);
    EXPECT_EQ(s16(s + kObjSpeedX), 8192 + 2048);
    EXPECT_EQ(s16(s + kObjSpeedY), 0);
    EXPECT_TRUE(called(kExpire).empty());
    EXPECT_TRUE(explosions().empty());
}

// Of two players holding the point only the first on the list is hurt, by a
// bio shot; one in its hurt time is flown through.
TEST_F(BioShotTest, OnlyTheFirstPlayerHoldingThePointIsHurt) {
    uint8_t* a = player(1, 100, 60, {40, 90, 60, 110});
    uint8_t* b = player(2, 100, 60, {40, 90, 60, 110});
    on_body_list(a);
    on_body_list(b);
    const uint32_t first = u32(u32(g_HitListPlayerBody) + kHitObject);
    ASSERT_TRUE(first == zn::addr(a) || first == zn::addr(b));
    {
        uint8_t* s = shot(100, 50);
        BioShot_Update(s);
        const auto hurts = fx.calls_to(kHurt);
        ASSERT_EQ(hurts.size(), 1u);
        EXPECT_EQ(hurts[0].args, (std::vector<uint32_t>{first, 0, 8, 1, 100, 50}));
        EXPECT_TRUE(expired(s));
        EXPECT_EQ(explosions().size(), 1u);
    }
    fx.clear();
    set16(a + kObjHitCooldown, 5);
    set16(b + kObjHitCooldown, 5);
    uint8_t* s = shot(100, 50);
    BioShot_Update(s);
    EXPECT_TRUE(fx.calls_to(kHurt).empty());
    EXPECT_TRUE(called(kExpire).empty());
}

// Once its tiles are loaded: one 8 x 8 entry at (sx + 124, sy + 122) with
// front, palette and tile, wherever the shot is; a full list takes none.
TEST_F(BioShotTest, DrawnAsOneEntryOnceLoaded) {
    set16(g_CameraX, 1000);
    set16(g_CameraY, 500);
    uint8_t* s = shot(1000 + 700, 500 - 300);
    set8(s + kObjSpriteFlags, kFlagLoaded | kBioFront | 1);
    set16(s + kObjTile, 0x123);
    BioShot_Draw(s);
    const auto entries = written();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].y, (-300 + 122) & 0xFFFF);
    EXPECT_EQ(entries[0].size, 0);
    EXPECT_EQ(entries[0].attr, 0x8000 | 0x2000 | 0x123);
    EXPECT_EQ(entries[0].x, 700 + 124);
}

// Before its tiles are in VRAM the sprite record shows frame 0 of the
// shot's table, which uploads it and draws it at the point.
TEST_F(BioShotTest, DrawnThroughItsSpriteRecordUntilLoaded) {
    zt::FrameTable art(24);
    art.frame({.pieces = {{.dx = -4, .dy = -6, .size = 0}}});
    art.frame({.pieces = {{.dx = 20, .dy = 20, .size = 5}}});
    art.place(kRomBioShotFrames);
    open_frame(1);  // the engine's drawers append after what the list holds
    uint8_t* s = shot(100, 50);
    set8(s + kObjFrame, 1);
    set16(s + kObjTile, 0x140);
    BioShot_Draw(s);
    EXPECT_EQ(u8(s + kObjFrame), 0);
    EXPECT_EQ(u8(s + kObjSpriteFlags) & kFlagLoaded, kFlagLoaded);
    const auto entries = written();
    ASSERT_EQ(entries.size(), 2u);  // after the one already in the list
    EXPECT_EQ(entries[1].size, 0);
    EXPECT_EQ(entries[1].x, 100 - 4 + 128);
    EXPECT_EQ(entries[1].y, 50 - 6 + 128);
}

}  // namespace
