// The gauss bullets: the pool's limit, charging and riding with a shooter,
// flight, the deaths (map, view, players), the swap of a dead bullet with
// the last one, and a pool without a timer.
#include <gtest/gtest.h>

#include <vector>

#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/player_kit.h"

namespace {
namespace gauss_test {

using et::u16;
using et::u32;
using et::u8;

using et::fixture;
using ft::play;
using ft::stop;

constexpr uint32_t kBlockMap = 0xFF7000;
constexpr uint32_t kRowTable = 0xFF7400;
constexpr uint32_t kPlayerClass = 0x240000;
constexpr int16_t kCamX = 64, kCamY = 64;
constexpr uint16_t kArtTile = 0x200;
constexpr uint16_t kPriority = 0x8000;

class Gauss : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        // The bullet art, and frames 0-9: size byte n, 4 and 2 pixels of
        // offset, tile offset 4n.
        zt::FrameTable art(24);
        art.frame({.pieces = {{.size = 0x5}}});
        art.place(kRomGaussSprDef);
        std::vector<uint8_t> frames;
        for (uint8_t n = 0; n < 10; ++n) frames.insert(frames.end(), {n, 4, 2, static_cast<uint8_t>(4 * n)});
        et::rom_put(kRomGaussFrames, frames);
        et::set16(g_VramTileCursor, kArtTile);
        // A map of 16 x 12 blocks, all passable.
        et::set16(g_FgMapW, 16);
        et::set16(g_FgMapH, 12);
        et::set32(g_FgBlockMap, kBlockMap);
        et::set32(g_FgRowTable, kRowTable);
        for (uint32_t r = 0; r < 12; ++r) et::set16(kRowTable + 2 * r, 16 * r);
        et::set16(g_CameraX, kCamX);
        et::set16(g_CameraY, kCamY);
        fx.add(fixture(0), 6, [](const zt::RoutineCall&) {
            hurt_in_context.push_back(u16(et::kSelector));
            return 0u;
        });
        fx.install();
        hurt_in_context.clear();
        zt::ClassRecord().slot(kClassTakeDamage, fixture(0)).place(kPlayerClass);
        zt::object_table(4);
    }
    void TearDown() override {
        opt_players = 2;
        EffectsTest::TearDown();
    }
    // The pool with its timer running.
    static void init_pool() {
        Gauss_InitPool();
        run_timers();
    }
    static uint8_t* pool() { return zn::load_ptr(g_GaussPool); }
    static uint32_t live() { return u16(pool() + kGaussLive); }
    static uint8_t* bullet(uint32_t n) { return pool() + kGaussBullets + kGaussBulletBytes * n; }
    static int32_t bx(uint32_t n) { return static_cast<int32_t>(u32(bullet(n) + kBulletX)) >> 8; }
    static int32_t by(uint32_t n) { return static_cast<int32_t>(u32(bullet(n) + kBulletY)) >> 8; }
    // A bullet that stays where it is fired: charging, without an owner.
    static void fire_still(int32_t px, int32_t py) {
        Gauss_Fire(px * 256, py * 256, nullptr, 0, 0, kBulletCharging | kBulletSilent);
    }
    static uint8_t* player(int n, std::array<int16_t, 4> box, uint16_t cooldown = 0) {
        return zt::place_player(n, {.object = {.cls = kPlayerClass, .cooldown = cooldown, .box_b = box}});
    }
    std::vector<uint8_t*> hurt() const {
        std::vector<uint8_t*> out;
        for (const auto& call : fx.calls_to(fixture(0))) out.push_back(call.ptr(0));
        return out;
    }
    static inline std::vector<uint32_t> hurt_in_context;
};

// Six bullets at most; the seventh is refused without a sound, and a
// silent bullet is not heard either.  Every bullet of the block carries
// the cartridge's record.
TEST_F(Gauss, ASeventhBulletIsRefusedSilently) {
    init_pool();
    EXPECT_EQ(u32(pool() + kGaussFrameTable), kRomGaussFrames);
    EXPECT_EQ(u16(pool() + kGaussCapacity), 6u);
    for (uint32_t n = 0; n < 6; ++n) EXPECT_EQ(u32(bullet(n) + kBulletRecord), kRomGaussRecord);
    fire_still(100, 100);
    for (int i = 0; i < 5; ++i) Gauss_Fire(100 * 256, 100 * 256, nullptr, 0, 0, 0);
    EXPECT_EQ(live(), 6u);
    Gauss_Fire(200 * 256, 100 * 256, nullptr, 0, 0, 0);
    EXPECT_EQ(live(), 6u);
    std::vector<ft::Song> expected;
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {stop(237), play(237)});
    EXPECT_EQ(songs(), expected);
}

// A charging diagonal bullet with an owner rides at the owner plus its
// offset: frame 5 for 3 ticks, 6, 7 and 8 for 4 each; on the 16th tick
// frame 9 and bits 1 and 2 gone; from the next frame it flies 8 pixels a
// step in x and y (here left and up, mirrored in the attribute).
TEST_F(Gauss, AChargingBulletRidesWithItsOwnerThenFliesDiagonally) {
    init_pool();
    uint8_t* owner = zt::object_slot(2);
    zt::GameObject{.x = 200, .y = 200}.place(owner);
    Gauss_Fire(0, 0, owner, 10, -5, kBulletDiagonal | kBulletCharging | kBulletLeft | kBulletUp | kPriority);
    std::vector<uint32_t> shown;
    for (int tick = 1; tick <= 16; ++tick) {
        et::set32(owner + kObjX, (200 + tick) * 256);
        open_frame();
        run_timers();
        ASSERT_EQ(live(), 1u);
        EXPECT_EQ(bx(0), 210 + tick);
        EXPECT_EQ(by(0), 195);
        shown.push_back(written().at(0).size);  // the frame's size byte is its number
    }
    std::vector<uint32_t> expected{5, 5, 5};
    for (uint32_t f : {6u, 7u, 8u}) expected.insert(expected.end(), 4, f);
    expected.push_back(9);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(u16(bullet(0) + kBulletFlags) & (kBulletCharging | kBulletFollows), 0u);
    // The sprite: 4 and 2 pixels before the point, the art's tile plus the
    // frame's, the flags' high bits.
    const auto entry = written().at(0);
    EXPECT_EQ(entry.x, 226 - kCamX - 4 + 128);
    EXPECT_EQ(entry.y, 195 - kCamY - 2 + 128);
    EXPECT_EQ(entry.attr, kPriority | kBulletPalette | kBulletUp | kBulletLeft | (kArtTile + 36));
    et::set32(owner + kObjX, 0);
    run_timers();
    EXPECT_EQ(bx(0), 226 - 8);
    EXPECT_EQ(by(0), 195 - 8);
}

// A horizontal bullet flies 12 pixels a step, two steps a frame with the
// two-player step.
TEST_F(Gauss, AHorizontalBulletFlies12PixelsAStep) {
    struct Case {
        uint16_t flags;
        bool two_step;
        int32_t moved;
    };
    for (const Case& c : {Case{0, false, 12}, Case{kBulletLeft, false, -12}, Case{0, true, 24}}) {
        SCOPED_TRACE(c.moved);
        Timer_InitAll();
        et::set16(g_SpriteDefCount, 0);
        init_pool();
        et::set8(g_TwoPlayerStep, c.two_step);
        Gauss_Fire(200 * 256, 100 * 256, nullptr, 0, 0, c.flags | kBulletSilent);
        EXPECT_EQ(u8(bullet(0) + kBulletFrame), 4u);
        run_timers(3);
        EXPECT_EQ(bx(0), 200 + 3 * c.moved);
        EXPECT_EQ(by(0), 100);
    }
}

// Where a bullet dies: off the map, on a block with bit 14, 20 pixels
// outside the view (the 16:9 extents not counted).
TEST_F(Gauss, ABulletDiesOffTheMapOnAHurtingBlockOrOutsideTheView) {
    et::set16(kBlockMap + 2 * (16 * 3 + 5), 0x4000);
    et::set16(kBlockMap + 2 * (16 * 3 + 6), 0xBFFF);
    struct Case {
        int32_t px, py;
        bool lives;
    };
    const Case cases[] = {
        {5 * 32 + 1, 3 * 32 + 1, false}, {6 * 32, 3 * 32, true},           // block bits
        {kCamX + 340, 100, true},        {kCamX + 341, 100, false},        // view, right
        {kCamX - 20, 100, true},         {kCamX - 21, 100, false},         // left
        {100, kCamY + 244, true},        {100, kCamY + 245, false},        // bottom
        {100, kCamY - 20, true},         {100, kCamY - 21, false},         // top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        Timer_InitAll();
        et::set16(g_SpriteDefCount, 0);
        init_pool();
        fire_still(c.px, c.py);
        run_timers();
        EXPECT_EQ(live(), c.lives ? 1u : 0u);
    }
    // Off the map on every side, with the camera where the view lets it be.
    for (const auto& [px, py, cam_x, cam_y] : {std::array<int32_t, 4>{-1, 100, 0, 0}, {512, 100, 300, 0},
                                              {100, -1, 0, 0}, {100, 384, 0, 200}}) {
        SCOPED_TRACE(testing::Message() << px << "," << py);
        Timer_InitAll();
        et::set16(g_SpriteDefCount, 0);
        et::set16(g_CameraX, static_cast<uint16_t>(cam_x));
        et::set16(g_CameraY, static_cast<uint16_t>(cam_y));
        init_pool();
        fire_still(px, py);
        fire_still(px + (px < 0 ? 2 : -2), py + (py < 0 ? 2 : -2));  // just inside
        run_timers();
        EXPECT_EQ(live(), 1u);
        EXPECT_EQ(bx(0), px + (px < 0 ? 2 : -2));
    }
}

// A player whose box B edge holds the point is hit with (player, 0, 4, 1,
// px, py) and the bullet dies; one being hurt is passed through; of two
// players holding the point only the first is hit.
TEST_F(Gauss, TheFirstPlayerWhoseBoxHoldsThePointIsHit) {
    uint8_t* p1 = player(1, {90, 100, 110, 120});
    uint8_t* p2 = player(2, {90, 100, 110, 120});
    init_pool();
    for (int32_t px : {100, 120}) {
        fire_still(px, 110);
        run_timers();
        EXPECT_EQ(live(), 0u) << px;
    }
    EXPECT_EQ(hurt(), (std::vector<uint8_t*>{p1, p1}));
    const auto call = fx.calls_to(fixture(0)).at(1);
    EXPECT_EQ(call.args, (std::vector<uint32_t>{call.args[0], 0, 4, 1, 120, 110}));
    fx.clear();
    for (int32_t px : {99, 121}) {
        fire_still(px, 100);
        run_timers();
        EXPECT_EQ(live(), 1u) << px;
        et::set16(pool() + kGaussLive, 0);
    }
    et::set16(p1 + kObjHitCooldown, 5);
    fire_still(110, 100);
    run_timers();
    EXPECT_EQ(hurt(), (std::vector<uint8_t*>{p2}));
    et::set16(p2 + kObjHitCooldown, 5);
    fire_still(110, 100);
    run_timers();
    EXPECT_EQ(live(), 1u);
    EXPECT_EQ(hurt().size(), 1u);
    EXPECT_TRUE(hurt_in_context == std::vector<uint32_t>(3, 0));
}

// With four players, players 3 and 4 are tested after 1 and 2, and the
// hurt runs inside that player's context.
TEST_F(Gauss, ExtraPlayersAreHurtInsideTheirOwnContext) {
    opt_players = 4;
    player(1, {0, 0, 0, 0});
    player(2, {0, 0, 0, 0});
    player(3, {0, 0, 0, 0});
    uint8_t* p4 = player(4, {90, 100, 110, 120});
    init_pool();
    fire_still(110, 100);
    run_timers();
    EXPECT_EQ(hurt(), (std::vector<uint8_t*>{p4}));
    EXPECT_EQ(hurt_in_context, (std::vector<uint32_t>{4}));
    EXPECT_EQ(u16(et::kSelector), 0u);
}

// Killing the first of three live bullets moves the third into its entry
// (not stepped again in that frame); the count becomes 2.
TEST_F(Gauss, ADeadBulletIsReplacedByTheLastOne) {
    et::set16(kBlockMap + 2 * (16 * 3 + 5), 0x4000);
    init_pool();
    fire_still(5 * 32 + 1, 3 * 32 + 1);
    fire_still(150, 150);
    fire_still(250, 150);
    run_timers();
    EXPECT_EQ(live(), 2u);
    EXPECT_EQ(bx(0), 250);
    EXPECT_EQ(u8(bullet(0) + kBulletTicks), 4u);
    EXPECT_EQ(bx(1), 150);
    EXPECT_EQ(u8(bullet(1) + kBulletTicks), 3u);
}

// Without a timer at the pool's set-up, fired bullets never move.
TEST_F(Gauss, WithoutATimerFiredBulletsNeverMove) {
    use_up_timers();
    init_pool();
    ASSERT_NE(pool(), nullptr);
    Gauss_Fire(200 * 256, 100 * 256, nullptr, 0, 0, kBulletSilent);
    run_timers(3);
    EXPECT_EQ(bx(0), 200);
}

}  // namespace gauss_test
}  // namespace
