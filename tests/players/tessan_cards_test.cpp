// Tessan's cards: how many a throw makes and how they are aimed, the spawn
// point's wall tests, flight with the enemy hit and the wall burst (with
// its back-out), the card and trail sprites and the full sprite list.
#include "game/engine/frame_routines.h"
#include "tests/players/tessan_optrel_fixture.h"

namespace tof {
namespace {

// Throw kinds of the fixture's table: direction, card kind, dx, dy, angle
// and speed.
constexpr uint8_t kLevel = 2, kUp = 0, kDown = 3;

class Cards : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        et::rom_put_words(kRomTessanThrows + kThrowBytes * kLevel, {2, 2, 20, static_cast<uint16_t>(-4), 30, 4});
        et::rom_put_words(kRomTessanThrows + kThrowBytes * kUp, {0, 1, 0, static_cast<uint16_t>(-30), 80, 3});
        et::rom_put_words(kRomTessanThrows + kThrowBytes * kDown, {1, 3, 10, 10, 60, 5});
        // Card kinds 0-4: sizes 0, 1, 5, 4, 0 (8 x 8, 8 x 16, 16 x 16,
        // 16 x 8) and tile offsets 0, 1, 2, -1, 4.
        et::rom_put(kRomCardSizes, {0, 1, 5, 4, 0});
        et::rom_put(kRomCardTiles, {0, 1, 2, 0xFF, 4});
        fx.add(kTileHook, 5, [this](const zt::RoutineCall&) {
            ++hooks_run;
            if (hook_clears) block(6, 2, 0);
            return 0u;
        });
        install();
        open_frame();
    }
    uint8_t* tessan(int32_t x = 200, int32_t y = 100) { return character(1, kRomTessanClass, false, x, y); }
    static uint8_t* card(uint32_t i) { return g_TessanCards + kCardBytes * i; }
    // Card i flying at (x, y) pixels with speed (vx, vy), of kind 2.
    static uint8_t* flying(uint32_t i, int32_t x, int32_t y, int16_t vx, int16_t vy, uint8_t kind = 2) {
        uint8_t* c = card(i);
        et::set32(c + kCardX, static_cast<uint32_t>(x << 8));
        et::set32(c + kCardY, static_cast<uint32_t>(y << 8));
        et::set16(c + kCardSpeedX, static_cast<uint16_t>(vx));
        et::set16(c + kCardSpeedY, static_cast<uint16_t>(vy));
        et::set8(c + kCardAttack, 10);
        et::set8(c + kCardDamage, 4);
        et::set8(c + kCardKind, kind);
        return c;
    }
    static int32_t speed(int16_t v, int32_t angle, bool sine) {
        const int32_t unit = sine ? Math_SinDeg(static_cast<int16_t>(angle)) : Math_CosDeg(static_cast<int16_t>(angle));
        return static_cast<int16_t>(static_cast<int32_t>(static_cast<uint32_t>(v) * static_cast<uint32_t>(unit)) >> 8);
    }
    static uint32_t explosion_left() { return u16(g_Explosions + kExplLeft); }
    static uint32_t explosion_top() { return u16(g_Explosions + kExplTop); }
    static bool explosion_started() { return u32(g_Explosions + kExplTimer) != 0; }

    int hooks_run = 0;
    bool hook_clears = false;
};

// One card at 1,792 health, two at 1,793 or when charged, three with both,
// fanned around the throw's angle in that order; the throw is heard and
// the charge spent.
TEST_F(Cards, CountDamageAndFan) {
    const struct {
        int16_t health;
        bool charged;
        std::vector<int> angles;
        uint8_t damage;
    } cases[] = {{1792, false, {30}, 1}, {1793, false, {25, 35}, 2}, {1792, true, {25, 35}, 2},
                 {1793, true, {20, 30, 40}, 4}};
    for (const auto& c : cases) {
        uint8_t* p = tessan();
        et::set16(p + kObjHealth, static_cast<uint16_t>(c.health));
        et::set32(p + kPlayerFlags, c.charged ? kPFlagCharged : 0);
        et::set8(p + kTessanThrowKind, kLevel);
        sounds->take();
        Tessan_ThrowCards(p);
        EXPECT_EQ(sounds->take(), "stop 159, stop 160, play 160");
        EXPECT_EQ(u32(p + kPlayerFlags) & kPFlagCharged, 0u);
        EXPECT_EQ(u8(p + kObjAttackA), kAttackLevelRight);
        for (uint32_t i = 0; i < kCardCount; ++i) {
            SCOPED_TRACE(testing::Message() << c.health << (c.charged ? " charged" : "") << " card " << i);
            if (i >= c.angles.size()) {
                EXPECT_EQ(u8(card(i) + kCardKind), kCardFree);
                continue;
            }
            EXPECT_EQ(u8(card(i) + kCardKind), 2u);
            EXPECT_EQ(u8(card(i) + kCardDamage), c.damage);
            EXPECT_EQ(u8(card(i) + kCardAttack), kAttackLevelRight);
            EXPECT_EQ(u8(card(i) + kCardSpare), 8u);
            EXPECT_EQ(u32(card(i) + kCardX), 220u << 8);
            EXPECT_EQ(u32(card(i) + kCardY), 96u << 8);
            EXPECT_EQ(s16(card(i) + kCardSpeedX), speed(4, c.angles[i], false));
            EXPECT_EQ(s16(card(i) + kCardSpeedY), -speed(4, c.angles[i], true));  // a positive angle rises
        }
    }
}

// The direction code sets the attack code and whether the angle rises;
// facing left mirrors the spawn point and the x speed.
TEST_F(Cards, DirectionsAndFacing) {
    const struct {
        uint8_t kind;
        bool left;
        uint8_t attack;
        int32_t x, y, vx, vy;
    } cases[] = {
        {kUp, false, kAttackUp, 200, 70, speed(3, 80, false), -speed(3, 80, true)},
        {kDown, false, kAttackDown, 210, 110, speed(5, 60, false), speed(5, 60, true)},
        {kDown, true, kAttackDown, 190, 110, -speed(5, 60, false), speed(5, 60, true)},
        {kLevel, true, kAttackLevelLeft, 180, 96, -speed(4, 30, false), -speed(4, 30, true)},
    };
    for (const auto& c : cases) {
        uint8_t* p = tessan();
        if (c.left) et::set8(p + kObjSpriteFlags, kSpriteFacingLeft);
        et::set8(p + kTessanThrowKind, c.kind);
        Tessan_ThrowCards(p);
        SCOPED_TRACE(testing::Message() << int{c.kind} << (c.left ? " left" : " right"));
        EXPECT_EQ(u8(p + kObjAttackA), c.attack);
        EXPECT_EQ(u8(card(0) + kCardAttack), c.attack);
        EXPECT_EQ(static_cast<int32_t>(u32(card(0) + kCardX)) >> 8, c.x);
        EXPECT_EQ(static_cast<int32_t>(u32(card(0) + kCardY)) >> 8, c.y);
        EXPECT_EQ(s16(card(0) + kCardSpeedX), c.vx);
        EXPECT_EQ(s16(card(0) + kCardSpeedY), c.vy);
    }
}

// With three cards flying a throw spawns nothing, yet is heard and spends
// the charge.
TEST_F(Cards, FourthThrowSpawnsNothing) {
    uint8_t* p = tessan();
    for (uint32_t i = 0; i < kCardCount; ++i) flying(i, 300 + 10 * static_cast<int32_t>(i), 50, 100, 0, 1);
    et::set32(p + kPlayerFlags, kPFlagCharged);
    et::set16(p + kObjHealth, 0x900);
    et::set8(p + kTessanThrowKind, kLevel);
    sounds->take();
    Tessan_ThrowCards(p);
    EXPECT_EQ(sounds->take(), "stop 159, stop 160, play 160");
    EXPECT_EQ(u32(p + kPlayerFlags) & kPFlagCharged, 0u);
    for (uint32_t i = 0; i < kCardCount; ++i) {
        EXPECT_EQ(u8(card(i) + kCardKind), 1u);
        EXPECT_EQ(s16(card(i) + kCardSpeedX), 100);
        EXPECT_EQ(u32(card(i) + kCardX), static_cast<uint32_t>(300 + 10 * i) << 8);
    }
}

// A spawn point in a solid or hooked block, or whose point 32 px back
// toward the player is, gives no card; the throw's other cards are still
// tried (here a hook that breaks its block lets the next ones through).
TEST_F(Cards, SpawnPointWallTests) {
    const struct {
        const char* name;
        int bx, by;
        bool left;
    } refused[] = {{"spawn point solid", 6, 2, false}, {"point back solid", 5, 2, false},
                   {"point back solid, facing left", 7, 2, true}, {"hooked", 6, 2, false}};
    for (const auto& r : refused) {
        map();
        if (std::string(r.name) == "hooked")
            hooked(r.bx, r.by);
        else
            solid(r.bx, r.by);
        // Facing right the point is (200, 80), the point back (168, 80);
        // facing left (216, 80) and (248, 80).
        uint8_t* p = tessan(r.left ? 236 : 180, 84);
        if (r.left) et::set8(p + kObjSpriteFlags, kSpriteFacingLeft);
        et::set8(p + kTessanThrowKind, kLevel);
        Tessan_ThrowCards(p);
        EXPECT_EQ(u8(card(0) + kCardKind), kCardFree) << r.name;
    }
    map();
    hooked(6, 2);
    hook_clears = true;
    hooks_run = 0;
    uint8_t* p = tessan(180, 84);
    et::set16(p + kObjHealth, 0x900);
    et::set32(p + kPlayerFlags, kPFlagCharged);
    et::set8(p + kTessanThrowKind, kLevel);
    Tessan_ThrowCards(p);
    EXPECT_EQ(hooks_run, 1);
    EXPECT_EQ(s16(card(0) + kCardSpeedX), speed(4, 30, false));  // the second card, at a
    EXPECT_EQ(s16(card(1) + kCardSpeedX), speed(4, 40, false));
    EXPECT_EQ(u8(card(2) + kCardKind), kCardFree);
}

// A card passes an enemy whose hurt timer runs and hurts the first one
// without, once, with its kind and damage at its point; a burst starts
// there in front when that enemy is drawn in front.
TEST_F(Cards, HitsTheFirstEnemyWithoutHurtTimer) {
    uint8_t* p = tessan();
    uint8_t* c = flying(0, 300, 60, 0x400, 0);
    // Each enemy goes in at the list's head: the list runs 2, 3, 4.
    enemy(4, {50, 300, 70, 310});
    enemy(3, {50, 300, 70, 310}, 0, kSpriteDrawKey);
    enemy(2, {50, 300, 70, 310}, 5);
    Tessan_UpdateCard(p, c);
    ASSERT_EQ(enemy_hurts().size(), 1u);
    EXPECT_EQ(enemy_hurts()[0], (std::array<int32_t, 6>{slot_address(3), 0, 10, 4, 304, 60}));
    EXPECT_EQ(u8(c + kCardKind), kCardFree);
    EXPECT_TRUE(explosion_started());
    EXPECT_EQ(explosion_left(), 304u - 16);
    EXPECT_EQ(u16(g_Explosions + kExplAttr) & 0xF800, kExplAttrFront);
}

// With the two-player step a card moves two speed steps and is tested once,
// after both.
TEST_F(Cards, TwoPlayerStepTestsOnceAfterTwoSteps) {
    uint8_t* p = tessan();
    et::set8(g_TwoPlayerStep, 1);
    uint8_t* c = flying(0, 300, 60, 0x400, 0x100);
    enemy(2, {59, 302, 63, 306});  // where one step would put it
    Tessan_UpdateCard(p, c);
    EXPECT_TRUE(enemy_hurts().empty());
    EXPECT_EQ(u32(c + kCardX), 308u << 8);
    EXPECT_EQ(u32(c + kCardY), 62u << 8);
    EXPECT_EQ(u8(c + kCardKind), 2u);
    et::set8(g_TwoPlayerStep, 0);
}

// A wall bursts the card where it is free again, backing out by quarter
// speeds; a card too slow to back out, or one that could back out for
// ever, bursts where it stands.
TEST_F(Cards, WallBurstAndBackOut) {
    solid(8, 1);  // x 256-287, y 32-63
    uint8_t* c = flying(0, 258, 40, 0x800, 0);
    EXPECT_EQ(Tessan_CardCollide(c), 1u);
    EXPECT_EQ(explosion_left(), 254u - 16);  // back by 2 px at a time
    EXPECT_EQ(explosion_top(), 40u - 16);

    Explosion_ResetPool();
    c = flying(0, 270, 40, 2, 3);  // quarter steps of (0, 0)
    EXPECT_EQ(Tessan_CardCollide(c), 1u);
    EXPECT_EQ(explosion_left(), 270u - 16);
    EXPECT_EQ(explosion_top(), 40u - 16);

    // A wall column from the map's top to its bottom: backing out along y
    // alone never leaves it.
    Explosion_ResetPool();
    for (int by = 0; by < kMapH; ++by) solid(10, by);
    c = flying(0, 330, 100, 2, 8);
    EXPECT_EQ(Tessan_CardCollide(c), 1u);
    EXPECT_EQ(explosion_left(), 330u - 16);
    EXPECT_EQ(explosion_top(), 100u - 16);

    // A free point is no wall.
    EXPECT_EQ(Tessan_CardCollide(flying(0, 100, 100, 0x800, 0)), 0u);
}

// The card's sprite is centred on it, flipped by the signs of its speeds,
// on palette line 1 or 3 by the frame counter's bit 1; the trail image
// (one at this health) follows a speed step back.
TEST_F(Cards, CardAndTrailSprites) {
    const struct {
        int16_t vx, vy;
        uint32_t frames;
        uint16_t attr;
    } cases[] = {{0x100, -0x100, 0, 0xA000}, {0x100, -0x100, 2, 0xE000}, {0, -0x100, 1, 0xA800},
                 {0x100, 0, 3, 0xF000},      {-0x100, 0x100, 0, 0xB800}};
    uint8_t* p = tessan(40, 40);
    et::set16(g_CameraX, 100);
    et::set16(g_CameraY, 20);
    for (const auto& c : cases) {
        open_frame();
        et::set32(g_FrameCounter, c.frames);
        uint8_t* k = flying(0, 250, 120, c.vx, c.vy);  // kind 2: 16 x 16, tile offset 2
        Tessan_UpdateCard(p, k);
        const auto sprites = written();
        ASSERT_EQ(sprites.size(), 2u) << c.frames;
        EXPECT_EQ(sprites[0], (Entry{120 - 8 - 20 + 128, 5, c.attr | (0x200 + 2), 250 - 8 - 100 + 128})) << c.frames;
        const int32_t tx = ((150 << 8) - c.vx) >> 8, ty = ((100 << 8) - c.vy) >> 8;
        const uint32_t flips = ((c.frames >> 1) + 1) & 3;
        const int32_t flip_bits = flips == 1 ? 0x1000 : flips == 3 ? 0x1800 : 0;
        EXPECT_EQ(sprites[1], (Entry{ty + 124, 0, flip_bits | 0xA000 | (0x200 + 12), tx + 124})) << c.frames;
    }
}

// A trail point inside the player's box widened by the card kind's margins
// ends the trail for the frame.
TEST_F(Cards, TrailStopsNearThePlayer) {
    uint8_t* p = tessan();  // box A: x 192-208, y 84-100; kind 2 widens x by 40
    et::set16(p + kObjHealth, 0x701);  // five images
    uint8_t* c = flying(0, 260, 92, 0x400, 0);
    Tessan_UpdateCard(p, c);
    const auto sprites = written();
    ASSERT_EQ(sprites.size(), 3u);  // the card, then images at x 256 and 252; 248 is near
    EXPECT_EQ(sprites[1].x, 256 + 124);
    EXPECT_EQ(sprites[2].x, 252 + 124);

    // The margins by card kind and whether the player is airborne.
    const struct {
        uint8_t kind;
        bool air;
        int16_t x, y;
        bool near;
    } cases[] = {{0, false, 258, 92, true},  {0, true, 258, 92, false}, {0, true, 240, 92, true},
                 {1, false, 200, 125, true}, {1, false, 200, 126, false}, {3, false, 200, 227, true},
                 {3, true, 200, 116, false}, {4, false, 242, 58, true},  {5, false, 209, 92, false}};
    for (const auto& k : cases) {
        et::set16(p + kObjStateWord, k.air ? 0x9000 : 0x8000);
        et::set8(c + kCardKind, k.kind);
        EXPECT_EQ(Tessan_PointNearPlayer(p, c, k.x, k.y), k.near ? 1u : 0u) << int{k.kind} << " " << k.x << "," << k.y;
    }
}

// A full list takes neither the card nor its trail image; each is counted
// as dropped.
TEST_F(Cards, FullListWritesNothing) {
    uint8_t* p = tessan();
    open_frame(80);
    uint8_t* c = flying(0, 300, 60, 0x400, 0);
    const auto before = written();
    Tessan_UpdateCard(p, c);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(dropped(), 2u);
    EXPECT_EQ(u32(c + kCardX), 304u << 8);  // it still flies
}

// Far from the view the card is freed; just outside it the card flies on
// undrawn.
TEST_F(Cards, CullWindows) {
    uint8_t* p = tessan();
    et::set16(g_CameraX, 100);
    et::set16(g_CameraY, 60);
    const struct {
        int32_t x, y;
        bool kept;
    } cases[] = {{49, 100, false}, {50, 100, true},  {470, 100, true}, {471, 100, false},
                 {200, 9, false},  {200, 10, true},  {200, 334, true}, {200, 335, false}};
    for (const auto& k : cases) {
        open_frame();
        uint8_t* c = flying(0, k.x, k.y, 0, 0);
        Tessan_UpdateCard(p, c);
        EXPECT_EQ(u8(c + kCardKind) != kCardFree, k.kept) << k.x << "," << k.y;
        EXPECT_TRUE(written().empty()) << k.x << "," << k.y;
    }
}

}  // namespace
}  // namespace tof
