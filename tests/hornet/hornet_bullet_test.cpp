// The Hornet bullet: its create, the straight flight by its own update, the
// players it touches (every one holding its point, each in its own
// context, none during a scene exit), the ways it is expired, and its one
// sprite (mirrored, moved by the script's offset, up to the 16:9 view's
// edges).
#include "tests/hornet/hornet_fixture.h"

namespace {

using namespace hnt;

class Bullet : public HornetTest {};

TEST_F(Bullet, CreatedStillOnPaletteLineOne) {
    set8(player(1, 240, 330) + kObjSpriteFlags, kPriority);
    uint8_t* b = bullet(100, 50);
    for (uint32_t f : {kObjSpeedX, kObjSpeedY, kObjAccelX, kObjAccelY}) EXPECT_EQ(u16(b + f), 0u);
    EXPECT_EQ(u8(b + kObjSpriteFlags) & (kPalette | kPriority), 1u | kPriority);
    EXPECT_EQ(u8(b + kObjAttackB), 1u);
    EXPECT_EQ(u16(b + kObjKind) & 0x4082, 0x4082u);
    EXPECT_EQ(px(b), 100);
    EXPECT_EQ(py(b), 50);
}

// Its speeds once a frame, twice with two steps; no acceleration.
TEST_F(Bullet, FliesStraight) {
    for (const int two : {0, 1}) {
        set8(g_TwoPlayerStep, two);
        uint8_t* b = bullet(100, 50, 300, -200);
        set16(b + kObjAccelX, 50);
        set16(b + kObjAccelY, 50);
        HornetBullet_Update(b);
        EXPECT_EQ(static_cast<int32_t>(u32(b + kObjX)), 100 * 256 + 300 * (two + 1));
        EXPECT_EQ(static_cast<int32_t>(u32(b + kObjY)), 50 * 256 - 200 * (two + 1));
        EXPECT_EQ(s16(b + kObjSpeedX), 300);
        Obj_Delete(b);
    }
}

// A still bullet on a player touches it through its class's attack routine
// with its two attack bytes and its point, every frame, and lives on.
TEST_F(Bullet, StillBulletStillHurts) {
    uint8_t* p1 = player(1, 240, 330);
    uint8_t* b = bullet(250, 340);
    set8(b + kObjAttackA, 0xFE);
    HornetBullet_Update(b);
    HornetBullet_Update(b);
    EXPECT_EQ(hits(), (std::vector<Hit>{{p1, 1, -2, 250, 340}, {p1, 1, -2, 250, 340}}));
    EXPECT_EQ(fx.calls_to(kHit)[0].args[0], zn::addr(b));
    EXPECT_EQ(px(b), 250);
    EXPECT_TRUE(fx.calls_to(kExpire).empty());
}

// Every player whose body box holds the point (edges included) is touched
// in the same frame, players 3 and 4 inside their own context; a player out
// of play, recovering from a hit or just off the point is not; during a
// scene exit nobody is, and the bullet flies on.
TEST_F(Bullet, PlayersHoldingThePoint) {
    opt_players = 4;
    uint8_t* p[5] = {nullptr, player(1, 116, 116), player(2, 84, 84), player(3, 100, 116), player(4, 116, 84)};
    uint8_t* b = bullet(100, 100);
    HornetBullet_Update(b);
    EXPECT_EQ(hits(), (std::vector<Hit>{{p[1], 1, 4, 100, 100},
                                        {p[2], 1, 4, 100, 100},
                                        {p[3], 1, 4, 100, 100},
                                        {p[4], 1, 4, 100, 100}}));
    EXPECT_EQ(hit_context, (std::vector<uint32_t>{0, 0, 3, 4}));

    fx.clear();
    player(1, 117, 100);                        // one pixel off
    set16(p[2] + kObjHitCooldown, 3);           // recovering
    set16(p[3] + kObjStateWord, 0xD000);        // out of play
    HornetBullet_Update(b);
    EXPECT_EQ(hits(), (std::vector<Hit>{{p[4], 1, 4, 100, 100}}));

    fx.clear();
    set16(g_SceneExitTimer, 20);
    set16(b + kObjSpeedX, 256);
    HornetBullet_Update(b);
    EXPECT_TRUE(hits().empty());
    EXPECT_EQ(px(b), 101);
    EXPECT_TRUE(fx.calls_to(kExpire).empty());
    set16(g_SceneExitTimer, 0);
}

// Expired at once: out of view (before it moves), at x or y below 0
// whatever the map says, past the map's right or bottom edge, in a solid
// block.  Not on an open block at the map's last column and row.
TEST_F(Bullet, Expired) {
    struct Case {
        const char* what;
        int32_t x, y;
        int16_t vx, vy;
        bool view_says_out, solid;
        bool expired;
        int32_t want_x;
    };
    const Case cases[] = {
        {"out of view", 100, 100, 256, 0, true, false, true, 100},
        {"x below 0", 0, 100, -1, 0, false, false, true, -1},
        {"y below 0", 100, 0, 0, -1, false, false, true, 100},
        {"past the right edge", kMapW * 32 - 1, 100, 256, 0, false, false, true, kMapW * 32},
        {"past the bottom", 100, kMapH * 32 - 1, 0, 256, false, false, true, 100},
        {"solid block", 100, 100, 0, 0, false, true, true, 100},
        {"last open block", kMapW * 32 - 1, kMapH * 32 - 1, 0, 0, false, false, false, kMapW * 32 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.clear();
        out_of_view = c.view_says_out;
        set16(kFgBlocks + 2 * (kMapW * 3 + 3), c.solid ? kMapSolid : 0);  // the block under (100, 100)
        uint8_t* b = bullet(c.x, c.y, c.vx, c.vy);
        HornetBullet_Update(b);
        EXPECT_EQ(fx.calls_to(kExpire).size(), c.expired ? 1u : 0u);
        EXPECT_EQ(static_cast<int32_t>(u32(b + kObjX)) >> 8, c.want_x);
        if (!c.expired) Obj_Delete(b);
    }
    out_of_view = false;
}

// One 8 x 8 sprite at the point relative to the camera, priority and
// palette line 1 with the art's tile, mirrored while the x speed is
// negative; a script of mode $20 or $30 moves the drawn x or y back by the
// word +74.
TEST_F(Bullet, DrawsOneSprite) {
    struct Case {
        const char* what;
        int16_t vx;
        uint8_t mode;
        int32_t y, x;
        uint32_t attr;
    };
    const Case cases[] = {
        {"plain", 256, 0, 60 + 128, 90 + 128, 0xA123},
        {"mirrored", -256, 0, 60 + 128, 90 + 128, 0xA923},
        {"x offset", 0, 0x20, 60 + 128, 85 + 128, 0xA123},
        {"y offset", 0, 0x30, 55 + 128, 90 + 128, 0xA123},
        {"other mode", 0, 0x10, 60 + 128, 90 + 128, 0xA123},
    };
    constexpr uint32_t kModeScript = 0x244000;
    set16(g_CameraX, 10);
    set16(g_CameraY, 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open_frame();
        uint8_t* b = bullet(100, 80, c.vx);
        set16(b + kObjTile, 0x123);
        if (c.mode) {
            zt::AnimScript{.flags = c.mode, .step = 100, .entries = {{0, 0}}}.place(kModeScript);
            set32(b + kObjScript, kModeScript);
            set16(b + kObjScriptOffset, 5 * 256);
        }
        HornetBullet_Draw(b);
        const auto got = written();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].y, c.y);
        EXPECT_EQ(got[0].size, 0);
        EXPECT_EQ(got[0].attr, static_cast<int32_t>(c.attr));
        EXPECT_EQ(got[0].x, c.x);
        Obj_Delete(b);
    }
}

// Drawn from 7 px left of the picture to its right edge, up to the widened
// edges with the real 16:9 view, and from 7 px above the top to 223 px down.
TEST_F(Bullet, DrawnUpToTheViewsEdges) {
    auto drawn = [&](int32_t sx, int32_t sy) {
        open_frame();
        uint8_t* b = bullet(sx, sy);
        HornetBullet_Draw(b);
        const bool any = !written().empty();
        Obj_Delete(b);
        return any;
    };
    EXPECT_TRUE(drawn(-7, 100));
    EXPECT_FALSE(drawn(-8, 100));
    EXPECT_TRUE(drawn(319, 100));
    EXPECT_FALSE(drawn(320, 100));
    EXPECT_TRUE(drawn(100, -7));
    EXPECT_FALSE(drawn(100, -8));
    EXPECT_TRUE(drawn(100, 223));
    EXPECT_FALSE(drawn(100, 224));
    WideView wide("48");
    const int l = ws_left_extent(), r = ws_right_extent();
    ASSERT_GT(l + r, 0);
    EXPECT_TRUE(drawn(-l - 7, 100));
    EXPECT_FALSE(drawn(-l - 8, 100));
    EXPECT_TRUE(drawn(319 + r, 100));
    EXPECT_FALSE(drawn(320 + r, 100));
}

}  // namespace
