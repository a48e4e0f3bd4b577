// The particle pools: the pool's block, art and timer, the twelve random
// draws of every particle (and none without room), the fall, the bounce on
// the floor line and the removals it makes, the flicker, and the drawing
// within the 4:3 picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "game/engine/engine_routines.h"
#include "tests/debris/debris_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/sprite_art.h"

namespace {
namespace particles_test {

using namespace dbt;

constexpr uint32_t kArt = 0x241000;
constexpr uint16_t kArtTile = 0x400;
constexpr uint16_t kArtPalette = 2;
constexpr uint32_t kBase = 0x8000 | kArtPalette << 13 | kArtTile;

// A particle as the tests set and read it (positions in pixels x 256).
struct Part {
    int32_t x, y;
    int32_t vx, vy;
    uint32_t frame;
    int32_t bounces, delay;
    uint32_t flip;
    bool operator==(const Part&) const = default;
};

class Particles : public DebrisTest {
protected:
    void SetUp() override {
        DebrisTest::SetUp();
        // The generator's tables, not all zero, and a seed.
        uint32_t s = 0x2545F491;
        const auto table = [&s](uint32_t words) {
            std::vector<uint16_t> out(words);
            for (uint16_t& w : out) w = static_cast<uint16_t>((s = s * 1103515245u + 12345u) >> 16);
            return out;
        };
        et::rom_put_words(kRomRandTable1, table(233));
        et::rom_put_words(kRomRandTable2, table(151));
        et::rom_put_words(kRomRandTable3, table(127));
        Rand_Seed(0x5A3C);
        zt::FrameTable art(24);
        art.frame({.pieces = {{.size = 0x5}}});
        art.place(kArt);
        et::set16(g_VramTileCursor, kArtTile);
        ASSERT_EQ(Spr_LoadDef(zn::host(kArt), kArtPalette), 0u);
    }

    using RandState = std::array<uint32_t, 5>;
    static RandState rand_state() {
        return {u16(g_RandIdx1), u16(g_RandIdx2), u16(g_RandIdx3), u16(g_RandPrev), u16(g_RandPrev2)};
    }
    static void set_rand_state(const RandState& r) {
        et::set16(g_RandIdx1, r[0]);
        et::set16(g_RandIdx2, r[1]);
        et::set16(g_RandIdx3, r[2]);
        et::set16(g_RandPrev, r[3]);
        et::set16(g_RandPrev2, r[4]);
    }

    // A pool with the test art (definition 0), its floor far below the view.
    static uint8_t* pool(int16_t capacity = 36) {
        uint8_t* p = Particles_CreatePool(capacity, nullptr, 0);
        Particles_SetSprDef(p, 0);
        Particles_SetFloorY(p, kViewY + 1000);
        return p;
    }
    static uint8_t* particle(uint8_t* p, uint32_t i) { return p + kPoolParticles + kParticleBytes * i; }
    static int32_t in_use(const uint8_t* p) { return s8(p + kPoolInUse); }
    static void put(uint8_t* p, uint32_t i, const Part& v) {
        uint8_t* q = particle(p, i);
        et::set32(q + kPartX, static_cast<uint32_t>(v.x));
        et::set32(q + kPartY, static_cast<uint32_t>(v.y));
        et::set16(q + kPartSpeedX, static_cast<uint32_t>(v.vx));
        et::set16(q + kPartSpeedY, static_cast<uint32_t>(v.vy));
        et::set16(q + kPartGravity, 32);
        et::set8(q + kPartFrame, v.frame);
        et::set8(q + kPartBounces, static_cast<uint32_t>(v.bounces));
        et::set8(q + kPartDelay, static_cast<uint32_t>(v.delay));
        et::set8(q + kPartFlip, v.flip);
        if (static_cast<int32_t>(i) >= in_use(p)) et::set8(p + kPoolInUse, i + 1);
    }
    static Part get(uint8_t* p, uint32_t i) {
        uint8_t* q = particle(p, i);
        return {s32(q + kPartX),         s32(q + kPartY),          s16(q + kPartSpeedX), s16(q + kPartSpeedY),
                u8(q + kPartFrame),      s8(q + kPartBounces),     s8(q + kPartDelay),   u8(q + kPartFlip)};
    }
    // The pool's timer running: its first pass comes after the next.
    static void first_update() {
        start();
        update();
    }
};

// The block of 20 x 36 + 12 bytes from the heap under the pool's tag, the
// particles cleared (byte +11 is not written), capacity 36, floor 400, no
// art, a budget of 9 and a started timer of period 0 with the pool.  Given
// art is loaded now: the pool keeps its sprite definition.  Without a free
// timer the pool has none.
TEST_F(Particles, APoolTakesItsBlockTimerAndArt) {
    const uint32_t top = u32(g_HeapTop);
    for (uint32_t i = 0; i < 800; ++i) et::set8(top + i, 0xA5);
    uint8_t* p = Particles_CreatePool(36, nullptr, 0);
    EXPECT_EQ(zn::addr(p) & 0xFFFFFF, (top + 8) & 0xFFFFFF);
    EXPECT_EQ(u32(g_HeapTop), top + 8 + 732);
    EXPECT_EQ(u32(top + 4), kPoolHeapTag);
    EXPECT_EQ(s8(p + kPoolInUse), 0);
    EXPECT_EQ(s8(p + kPoolCapacity), 36);
    EXPECT_EQ(s16(p + kPoolFloor), 400);
    EXPECT_EQ(s16(p + kPoolSprDef), -1);
    EXPECT_EQ(u8(p + kPoolBudget), 9u);
    EXPECT_EQ(u8(p + 11), 0xA5u);
    for (uint32_t i = kPoolParticles; i < 732; ++i) ASSERT_EQ(u8(p + i), 0u) << i;
    const uint8_t* timer = zn::load_ptr(p + kPoolTimer);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(u32(timer + kTimerRoutine), Particles_Update_addr);
    EXPECT_EQ(u16(timer + kTimerPeriod), 0u);
    EXPECT_EQ(zn::load_ptr(timer + kTimerArgument), p);
    EXPECT_EQ(s16(timer + kTimerState), kTimerStarting);

    const uint32_t tile = u16(g_VramTileCursor);
    uint8_t* with_art = Particles_CreatePool(18, zn::host(kArt), 3);
    EXPECT_EQ(s16(with_art + kPoolSprDef), 1);
    EXPECT_EQ(u16(g_SpriteDefs + kSpriteDefBytes + kSprDefTile), tile);
    EXPECT_EQ(u8(g_SpriteDefs + kSpriteDefBytes + kSprDefFlags) & 3u, 3u);
    EXPECT_GT(u16(g_VramTileCursor), tile);

    use_up_timers();
    EXPECT_EQ(u32(pool() + kPoolTimer), 0u);  // never updated: frozen and unseen
}

// Each particle takes exactly twelve random numbers, in order: x, x, y, y,
// x speed, x speed, y speed, y speed, frame, counter, delay, flip.  n = 0,
// a full pool, or a capacity of 128 and more (a negative byte) takes none.
TEST_F(Particles, EveryParticleDrawsTwelveRandomNumbers) {
    uint8_t* p = pool();
    const RandState before = rand_state();
    Particles_Emit(300, 200, p, 3);
    EXPECT_EQ(in_use(p), 3);
    const RandState after = rand_state();
    set_rand_state(before);
    uint32_t r[12];
    for (uint32_t& v : r) v = Rand_Next();
    const int32_t vx = static_cast<int32_t>(r[4] & 0x7FF) - static_cast<int32_t>(r[5] & 0x7FF);
    EXPECT_EQ(get(p, 0), (Part{300 * 256 + static_cast<int32_t>(r[0] & 0x3FF) - static_cast<int32_t>(r[1] & 0x3FF),
                               200 * 256 + static_cast<int32_t>(r[2] & 0x3FF) - static_cast<int32_t>(r[3] & 0x3FF), vx,
                               static_cast<int32_t>(r[6] & 0x3FF) - static_cast<int32_t>(r[7] & 0x3FF), r[8] & 3,
                               static_cast<int32_t>(r[9] & 1), static_cast<int32_t>((r[10] & 3) + 4), r[11] & 0xFF}));
    EXPECT_EQ(s16(particle(p, 0) + kPartDirection), vx > 0 ? 2 : -2);
    EXPECT_EQ(u16(particle(p, 0) + kPartGravity), 32u);
    for (int i = 0; i < 24; ++i) Rand_Next();
    EXPECT_EQ(rand_state(), after);

    Particles_Emit(300, 200, p, 0);
    EXPECT_EQ(rand_state(), after);
    uint8_t* small = pool(4);
    Particles_Emit(10, 10, small, 6);
    EXPECT_EQ(in_use(small), 4);
    const RandState full = rand_state();
    Particles_Emit(10, 10, small, 2);
    EXPECT_EQ(rand_state(), full);
    uint8_t* huge = pool(128);
    Particles_Emit(10, 10, huge, 2);
    EXPECT_EQ(in_use(huge), 0);
    EXPECT_EQ(rand_state(), full);
}

// Falling past the floor line: mirrored above it, x speed x 1.5, counter
// + 3, y speed -(vy >> 2) after gravity.  Removed when the counter passes
// the budget (3n - 3, n below 1 counting as 1) or the new speed is below
// 64 in size: -64 stays, -63 goes.
TEST_F(Particles, ABounceMirrorsTheParticleOrRemovesIt) {
    struct Case {
        int16_t bounces;
        int32_t counter, vy;
        bool removed;
    };
    const Case cases[] = {{4, 0, 400, false}, {4, 0, 224, false}, {4, 0, 220, true}, {4, 7, 400, true},
                          {4, 6, 400, false}, {0, 0, 400, true},  {-3, 0, 400, true}, {1, 0, 400, true},
                          {2, 0, 400, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bounces << " " << c.counter << " " << c.vy);
        Timer_InitAll();
        uint8_t* p = pool();
        Particles_SetFloorY(p, kViewY + 100);
        Particles_SetBounces(p, c.bounces);
        EXPECT_EQ(u8(p + kPoolBudget), static_cast<uint32_t>(3 * std::max<int>(c.bounces, 1) - 3));
        const int32_t x = (kViewX + 50) * 256, y = (kViewY + 100) * 256 + 100;
        put(p, 0, {x, y, 100, c.vy, 0, c.counter, 5, 0});
        first_update();
        if (c.removed) {
            EXPECT_EQ(in_use(p), 0);
            continue;
        }
        ASSERT_EQ(in_use(p), 1);
        const int32_t fell = (y + c.vy) >> 8;
        EXPECT_EQ(get(p, 0), (Part{x + 100, (2 * (kViewY + 100) - fell) * 256, 150, -((c.vy + 32) >> 2), 0,
                                   c.counter + 3, 4, 1}));
    }
}

// A removal puts the last particle in the gap and looks at it in the same
// update: every particle moves once.
TEST_F(Particles, ARemovalMovesTheLastParticleIntoTheGap) {
    uint8_t* p = pool();
    Particles_SetFloorY(p, kViewY + 100);
    const int32_t y = (kViewY + 50) * 256;
    put(p, 0, {(kViewX + 10) * 256, (kViewY + 100) * 256 + 100, 0, 400, 0, 9, 5, 0});  // past the budget
    put(p, 1, {(kViewX + 20) * 256, y, 64, 0, 0, 0, 5, 0});
    put(p, 2, {(kViewX + 30) * 256, y, -64, 0, 0, 0, 5, 0});
    first_update();
    ASSERT_EQ(in_use(p), 2);
    EXPECT_EQ(get(p, 0), (Part{(kViewX + 30) * 256 - 64, y, -64, 32, 0, 0, 4, 1}));
    EXPECT_EQ(get(p, 1), (Part{(kViewX + 20) * 256 + 64, y, 64, 32, 0, 0, 4, 1}));
}

// The frame changes when the delay was 0 or below (after 2 comes 0, and an
// emitted 3 too), the delay then ((6 - counter) >> 1) + 1.  Drawn for -19
// <= X <= 339 and 3 <= Y <= 265 whatever the 16:9 view, 12 pixels above
// the particle: size 5, the art's tile + 4 x (frame + counter), mirrored
// by bit 1 of the flip counter, with priority.
TEST_F(Particles, ParticlesFlickerAndAreDrawnWithinThePicture) {
    struct Anim {
        uint32_t frame;
        int32_t delay, counter;
        uint32_t frame_after;
        int32_t delay_after;
    };
    const Anim anims[] = {{1, 0, 3, 2, 2}, {2, -1, 0, 0, 4}, {3, 0, 1, 0, 3}, {0, 3, 0, 0, 2}, {1, 0, 9, 2, -1}};
    for (const Anim& a : anims) {
        SCOPED_TRACE(testing::Message() << a.frame << " " << a.delay << " " << a.counter);
        Timer_InitAll();
        uint8_t* p = pool();
        put(p, 0, {(kViewX + 40) * 256, (kViewY + 60) * 256, 0, 0, a.frame, a.counter, a.delay, 1});
        start();
        open_frame();
        update();
        EXPECT_EQ(u8(particle(p, 0) + kPartFrame), a.frame_after);
        EXPECT_EQ(s8(particle(p, 0) + kPartDelay), a.delay_after);
        const auto entries = written();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].y, 60 + 116);
        EXPECT_EQ(entries[0].x, 40 + 128);
        EXPECT_EQ(entries[0].size, 5);
        EXPECT_EQ(entries[0].attr, static_cast<int32_t>((kBase + 4 * (a.frame_after + a.counter)) | 0x0800));
    }

    struct Place {
        int32_t sx, sy;
        bool drawn;
    };
    const Place places[] = {{-19, 100, true}, {-20, 100, false}, {339, 100, true}, {340, 100, false},
                            {100, 3, true},   {100, 2, false},   {100, 265, true}, {100, 266, false}};
    const auto check = [](const Place& c) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
        Timer_InitAll();
        uint8_t* p = pool();
        put(p, 0, {(kViewX + c.sx) * 256, (kViewY + c.sy) * 256, 0, 0, 0, 0, 5, 2});
        start();
        open_frame();
        update();
        EXPECT_EQ(written().size(), c.drawn ? 1u : 0u);
    };
    for (const Place& c : places) check(c);
    ek::WideView view("40");
    for (const Place& c : places) check(c);
}

// A pool without art (and no definition set later) neither moves nor draws
// its particles.
TEST_F(Particles, APoolWithoutArtStaysFrozenAndUnseen) {
    uint8_t* p = Particles_CreatePool(18, nullptr, 0);
    Particles_SetFloorY(p, kViewY + 1000);
    Particles_Emit(kViewX + 100, kViewY + 100, p, 2);
    const Part first = get(p, 0);
    start();
    open_frame();
    update(5);
    EXPECT_EQ(get(p, 0), first);
    EXPECT_TRUE(written().empty());
    Particles_SetSprDef(p, 0);
    update();
    EXPECT_NE(get(p, 0), first);
    EXPECT_EQ(written().size(), 2u);
}

}  // namespace particles_test
}  // namespace
