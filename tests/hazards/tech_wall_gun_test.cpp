// The tech-wall gun and its shots: the create by mounting and scene, the
// pool, a shot of each type, the full pool, the shot's tests in their
// order (map, players, view), its launch frames and its sprite.
#include "tests/hazards/hazards_fixture.h"

namespace hzt {
namespace {

class Gun : public HazardTest {
protected:
    static constexpr uint32_t kColumns = 32, kRows = 16;
    void SetUp() override {
        HazardTest::SetUp();
        TechWallGun_InitPool();
        // A map of 32 x 16 blocks of 32 px (1024 x 512), all open.
        set16(g_FgMapW, kColumns);
        set16(g_FgMapH, kRows);
        set32(g_FgRowTable, kRowTable);
        set32(g_FgBlockMap, kBlockMap);
        for (uint32_t r = 0; r < kRows; ++r) set16(kRowTable + 2 * r, static_cast<uint16_t>(r * kColumns));
        for (uint32_t i = 0; i < kColumns * kRows; ++i) set16(kBlockMap + 2 * i, 0x0001);
    }
    uint8_t* gun(int16_t x, int16_t y, uint16_t mount = 0, uint16_t rest = 0, uint16_t shots = 0, uint16_t gap = 0) {
        return spawn(kRomTechWallGun, placement(x, y, {mount, rest, shots, gap, 0}));
    }
    static uint8_t* shot(uint32_t i) { return zn::load_ptr(g_TechWallGunRecs) + kShotBytes * i; }
    // A shot record put by hand: place in pixels, flags, frame.
    static uint8_t* put_shot(uint32_t i, int32_t x, int32_t y, uint8_t flags, uint8_t frame = 0, int16_t vx = 0,
                             int16_t vy = 0, int8_t ax = 0, int8_t ay = 0) {
        uint8_t* r = shot(i);
        set32(r + kShotX, static_cast<uint32_t>(x * 256));
        set32(r + kShotY, static_cast<uint32_t>(y * 256));
        set16(r + kShotVX, static_cast<uint16_t>(vx));
        set16(r + kShotVY, static_cast<uint16_t>(vy));
        set8(r + kShotAX, static_cast<uint8_t>(ax));
        set8(r + kShotAY, static_cast<uint8_t>(ay));
        set8(r + kShotFlags, flags);
        set8(r + kShotFrame, frame);
        return r;
    }
    static void solid(uint32_t column, uint32_t row) { set16(kBlockMap + 2 * (row * kColumns + column), 0x4001); }
    uint16_t art_tile() const { return u16(g_SpriteDefs + kSpriteDefBytes * u16(g_TechWallGunSprDef) + kDefTile); }
};

// Palette line 0 in Space B1, 3 elsewhere; the mounting's frame, facing and
// first state; the placement's counts or 120, 1, 10; the fixed fields.
TEST_F(Gun, CreateByMountingAndScene) {
    set8(g_ScnSpaceB1, 7);
    struct Case {
        uint16_t mount;
        uint16_t scene;
        uint8_t frame;
        bool left;
        uint32_t start;
        uint8_t palette;
    };
    for (const Case& c : {Case{0, 7, 2, false, TechWallGun_StartWall_addr, 0},
                          Case{1, 3, 8, false, TechWallGun_StartCeil_addr, 3},
                          Case{2, 3, 2, true, TechWallGun_StartWall_addr, 3},
                          Case{5, 7, 0, false, TechWallGun_StartWall_addr, 0}}) {
        SCOPED_TRACE(c.mount);
        set16(g_SceneIndex, c.scene);
        uint8_t* g = gun(100, 100, c.mount);
        EXPECT_EQ(u8(g + kObjFrame), c.frame);
        EXPECT_EQ((u8(g + kObjSpriteFlags) & kSpriteFacingLeft) != 0, c.left);
        EXPECT_EQ(u8(g + kObjSpriteFlags) & 3, c.palette);
        EXPECT_NE(u8(g + kObjSpriteFlags) & kSpriteDrawKey, 0u);
        EXPECT_EQ(state(g), c.start);
        EXPECT_EQ(u32(g + kObjNormalRoutine), c.start);
        EXPECT_EQ(u32(g + kObjHealthRoutine), TechWallGun_HitReaction_addr);
        EXPECT_EQ(u16(g + kObjKind) & 0x4081, 0x4081u);
        EXPECT_EQ(u32(g + kObjFrameTable), kRomGunFrames);
        EXPECT_EQ(u16(g + kGunRest), 120u);
        EXPECT_EQ(u16(g + kGunShots), 1u);
        EXPECT_EQ(u16(g + kGunGap), 10u);
        EXPECT_EQ(u16(g + kGunReach), 250u);
        EXPECT_EQ(u16(g + kGunShotType), 2u);
        EXPECT_EQ(u32(g + kGunFireAnim), kRomFireLevel);
        EXPECT_EQ(u32(g + kGunReturn), 0u);
        Obj_Delete(g);
    }
    uint8_t* g = gun(100, 100, 0, 30, 3, 4);
    EXPECT_EQ(u16(g + kGunRest), 30u);
    EXPECT_EQ(u16(g + kGunShots), 3u);
    EXPECT_EQ(u16(g + kGunGap), 4u);
}

// Each type's offsets, speeds and accelerations, launching with frame 0,
// the fire script and sound 243; with all 16 in use nothing at all.
TEST_F(Gun, FireTakesTheTypesTable) {
    uint8_t* g = gun(100, 100);
    set32(g + kGunFireAnim, kRomFireUp);
    struct Type {
        int32_t dx, dy;
        int16_t vx, vy;
        int8_t ax, ay;
    };
    const Type table[10] = {{},
                            {7168, -6912, 656, -656, 10, -10},
                            {8704, -1792, 928, 0, 14, 0},
                            {6912, 2560, 656, 656, 10, 10},
                            {-11008, -6912, -656, -656, -10, -10},
                            {-12800, -1792, -928, 0, -14, 0},
                            {-11008, 2560, -656, 656, -10, 10},
                            {-6912, 6912, -656, 656, -10, 10},
                            {-2048, 8704, 0, 928, 0, 14},
                            {2560, 7168, 656, 656, 10, 10}};
    for (uint16_t type = 1; type <= 9; ++type) {
        SCOPED_TRACE(type);
        const Type& t = table[type];
        TechWallGun_Fire(g, type);
        const uint8_t* r = shot(type - 1);
        EXPECT_EQ(u8(r + kShotFlags), 0x40u | type);
        EXPECT_EQ(u32(r + kShotX), static_cast<uint32_t>(100 * 256 + t.dx));
        EXPECT_EQ(u32(r + kShotY), static_cast<uint32_t>(100 * 256 + t.dy));
        EXPECT_EQ(s16(r + kShotVX), t.vx);
        EXPECT_EQ(s16(r + kShotVY), t.vy);
        EXPECT_EQ(static_cast<int8_t>(u8(r + kShotAX)), t.ax);
        EXPECT_EQ(static_cast<int8_t>(u8(r + kShotAY)), t.ay);
        EXPECT_EQ(u8(r + kShotFrame), 0u);
    }
    EXPECT_EQ(u32(g + kObjScript), kRomFireUp);
    EXPECT_EQ(songs().size(), 18u);
    EXPECT_EQ(songs()[0], ft::stop(243));
    EXPECT_EQ(songs()[1], ft::play(243));
    for (uint32_t i = 9; i < 16; ++i) put_shot(i, 0, 0, 0x80 | 2);
    set32(g + kObjScript, 0);
    const size_t heard = songs().size();
    TechWallGun_Fire(g, 3);
    EXPECT_EQ(songs().size(), heard);
    EXPECT_EQ(u32(g + kObjScript), 0u);
    for (uint32_t i = 0; i < 16; ++i) EXPECT_NE(u8(shot(i) + kShotFlags) & 0xF0, 0u);
}

// The pool: the art loaded, 16 free records from the heap, its timer
// moving the used ones from the pass after next.
TEST_F(Gun, PoolTimerMovesTheUsedShots) {
    EXPECT_EQ(TechWallGun_FindFreeShot(0), shot(0));
    put_shot(0, 100, 100, 0x80 | 2, 3, 512, 0, 16, 0);
    put_shot(2, 120, 100, 0x80 | 2, 3, 256, 0);
    EXPECT_EQ(TechWallGun_FindFreeShot(0), shot(1));
    run_timers(2);
    EXPECT_EQ(u32(shot(0) + kShotX), 100u * 256 + 512);
    EXPECT_EQ(s16(shot(0) + kShotVX), 528);
    EXPECT_EQ(u32(shot(2) + kShotX), 120u * 256 + 256);
    run_timers(1);
    EXPECT_EQ(u32(shot(0) + kShotX), 100u * 256 + 512 + 528);
    EXPECT_EQ(s16(shot(0) + kShotVX), 544);
}

// A shot is tested where it was before this frame's move: freed at a
// negative place, beyond the map, in a solid block (one launched there goes
// before it is drawn) or outside -64..384 x -64..288 of the view, edges
// kept.
TEST_F(Gun, FreedByTheMapAndTheView) {
    solid(5, 2);
    struct Case {
        int16_t cx, cy;
        int32_t x, y;
        uint8_t flags;
        bool kept;
    };
    for (const Case& c : {Case{0, 0, 170, 74, 0x42, false},  // launched inside a solid block
                          Case{0, 0, -1, 50, 0x82, false}, Case{0, 0, 50, -1, 0x82, false},
                          Case{700, 300, 1023, 511, 0x82, true}, Case{700, 300, 1024, 400, 0x82, false},
                          Case{700, 300, 1000, 512, 0x82, false},
                          Case{200, 100, 136, 200, 0x82, true}, Case{200, 100, 135, 200, 0x82, false},
                          Case{200, 100, 584, 200, 0x82, true}, Case{200, 100, 585, 200, 0x82, false},
                          Case{200, 100, 300, 36, 0x82, true}, Case{200, 100, 300, 35, 0x82, false},
                          Case{200, 100, 300, 388, 0x82, true}, Case{200, 100, 300, 389, 0x82, false}}) {
        SCOPED_TRACE(c.x * 1000 + c.y);
        set16(g_CameraX, static_cast<uint16_t>(c.cx));
        set16(g_CameraY, static_cast<uint16_t>(c.cy));
        open_frame();
        uint8_t* r = put_shot(0, c.x, c.y, c.flags, 3, 0x400, 0x400);
        TechWallGun_UpdateShot(r);
        EXPECT_EQ(u8(r + kShotFlags) != 0, c.kept);
        EXPECT_EQ(written().size(), c.kept ? 1u : 0u);
    }
}

// The first player in play, its hurt timer 0, whose box A holds (X + 8,
// Y + 8) strictly inside is hurt with (player, 0, 4, 1, X, Y) and the shot
// goes; an edge at X + 8 misses; a player with a running timer is passed
// over for the next.
TEST_F(Gun, HurtsTheFirstPlayerItTouches) {
    struct Case {
        std::array<int16_t, 4> box1;
        uint16_t cooldown1;
        std::array<int16_t, 4> box2;
        int hurt;  // 0 none
    };
    // Shot at (200, 100): the point (208, 108).
    for (const Case& c : {Case{{100, 200, 120, 220}, 0, {0, 0, -1, -1}, 1},
                          Case{{100, 208, 120, 220}, 0, {0, 0, -1, -1}, 0},
                          Case{{100, 190, 120, 208}, 0, {0, 0, -1, -1}, 0},
                          Case{{108, 200, 120, 220}, 0, {0, 0, -1, -1}, 0},
                          Case{{90, 200, 108, 220}, 0, {0, 0, -1, -1}, 0},
                          Case{{100, 200, 120, 220}, 5, {100, 200, 120, 220}, 2},
                          Case{{100, 200, 120, 220}, 5, {0, 0, -1, -1}, 0}}) {
        SCOPED_TRACE(c.hurt);
        uint8_t* p1 = player(1, 210, 110, c.box1);
        set16(p1 + kObjHitCooldown, c.cooldown1);
        uint8_t* p2 = player(2, 210, 110, c.box2);
        fx.clear();
        open_frame();
        uint8_t* r = put_shot(0, 200, 100, 0x82, 3);
        TechWallGun_UpdateShot(r);
        const auto hurts = fx.calls_to(kHurt);
        if (c.hurt == 0) {
            EXPECT_TRUE(hurts.empty());
            EXPECT_NE(u8(r + kShotFlags), 0u);
            continue;
        }
        ASSERT_EQ(hurts.size(), 1u);
        EXPECT_EQ(hurts[0].args,
                  (std::vector<uint32_t>{zn::addr(c.hurt == 1 ? p1 : p2), 0, 4, 1, 200, 100}));
        EXPECT_EQ(u8(r + kShotFlags), 0u);
        EXPECT_TRUE(written().empty());
    }
}

// With three or four players, players 3 and 4 are hurt too, inside their
// own context; with two they are never looked at.
TEST_F(Gun, HurtsExtraPlayersInTheirContext) {
    for (int players : {2, 3, 4}) {
        SCOPED_TRACE(players);
        opt_players = players;
        player(1, 0, 0);
        player(2, 0, 0);
        player(3, 0, 0);
        player(4, 210, 110, {100, 200, 120, 220});
        if (players == 4) {
            player(3, 210, 110, {100, 200, 120, 220});
            set16(P34_PlayerRecord(3) + kObjHitCooldown, 9);
        }
        fx.clear();
        hurt_context.clear();
        uint8_t* r = put_shot(0, 200, 100, 0x82, 3);
        TechWallGun_UpdateShot(r);
        const auto hurts = fx.calls_to(kHurt);
        if (players < 4) {
            EXPECT_TRUE(hurts.empty());
            continue;
        }
        ASSERT_EQ(hurts.size(), 1u);
        EXPECT_EQ(hurts[0].args[0], zn::addr(P34_PlayerRecord(4)));
        EXPECT_EQ(hurt_context, std::vector<uint16_t>{4});
        EXPECT_EQ(kit::p34_active_player(), 0u);
    }
}

// The launch frames advance when the frame counter's low two bits are 0
// (bit 1 with the two-player step); after the third the shot flies with
// its type's frame and flips.  Its sprite: (tile | $6000) + 4 x frame, the
// flips, and the priority of the player the enemies aim at.
TEST_F(Gun, LaunchesThenFliesWithItsTypesLook) {
    const uint8_t frames[10] = {0, 4, 3, 4, 4, 3, 4, 4, 5, 4};
    const uint16_t flips[10] = {0, 0, 0, 0x1000, 0x0800, 0x0800, 0x1800, 0, 0, 0x0800};
    const uint8_t flip_flags[10] = {0, 0, 0, 0x10, 0x20, 0x20, 0x30, 0, 0, 0x20};
    for (uint8_t type = 1; type <= 9; ++type) {
        SCOPED_TRACE(type);
        uint8_t* r = put_shot(0, 200, 100, 0x40 | type);
        int advanced = 0;
        for (uint32_t counter : {1u, 2u, 3u, 4u, 5u, 8u}) {
            set32(g_FrameCounter, counter);
            TechWallGun_UpdateShot(r);
            if (counter % 4 == 0) ++advanced;
            if (advanced < 3) {
                EXPECT_EQ(u8(r + kShotFrame), advanced);
            }
        }
        set32(g_FrameCounter, 12);
        open_frame();
        TechWallGun_UpdateShot(r);
        EXPECT_EQ(u8(r + kShotFlags), 0x80u | type | flip_flags[type]);
        EXPECT_EQ(u8(r + kShotFrame), frames[type]);
        const auto e = written();
        ASSERT_EQ(e.size(), 1u);
        EXPECT_EQ(e[0].attr, ((art_tile() | 0x6000) + 4 * frames[type]) | flips[type]);
        EXPECT_EQ(e[0].size, 5);
        EXPECT_EQ(e[0].x, 200 + 128);
        EXPECT_EQ(e[0].y, 100 + 128);
    }
    set8(g_TwoPlayerStep, 1);
    uint8_t* r = put_shot(0, 200, 100, 0x42);
    for (uint32_t counter : {2u, 3u, 6u, 7u}) {
        set32(g_FrameCounter, counter);
        TechWallGun_UpdateShot(r);
    }
    EXPECT_EQ(u8(r + kShotFrame), 0u);
    set32(g_FrameCounter, 5);
    TechWallGun_UpdateShot(r);
    EXPECT_EQ(u8(r + kShotFrame), 1u);
    zn::or8(g_Player1.host() + kObjSpriteFlags, kSpriteDrawKey);
    open_frame();
    set32(g_FrameCounter, 2);
    TechWallGun_UpdateShot(r);
    ASSERT_EQ(written().size(), 1u);
    EXPECT_EQ(written()[0].attr & 0x8000, 0x8000);
}

}  // namespace
}  // namespace hzt
