// The explosion pool: its ten slots and failure results, the life of one
// explosion on the engine timers, its sprite and view test, and the harm
// of a harmful one through the hit lists.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/engine/engine_routines.h"
#include "tests/effects/effects_fixture.h"

namespace {

using et::u16;
using et::u32;
using et::u8;

using et::fixture;
using ft::play;
using ft::stop;

constexpr uint16_t kTileBase = 0x100;
constexpr int16_t kCamX = 1000, kCamY = 500;

class Explosions : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        et::set16(g_FxTileBase, kTileBase);
        et::set16(g_CameraX, kCamX);
        et::set16(g_CameraY, kCamY);
    }
    static uint8_t* slot(uint32_t n) { return g_Explosions + kExplosionBytes * n; }
    // The centre whose square's corner lies at (sx, sy) on the screen.
    static int32_t wx(int32_t sx) { return (kCamX + sx + 16) * 256; }
    static int32_t wy(int32_t sy) { return (kCamY + sy + 16) * 256; }
    // The frame of the one explosion sprite written this pass, -1 for none.
    int drawn_frame() const {
        const auto entries = written();
        if (entries.empty()) return -1;
        EXPECT_EQ(entries.size(), 1u);
        return ((entries[0].attr & 0x7FF) - kTileBase) / 16;
    }
};

// Ten play, the eleventh fails in every form and is not heard; the first
// slot to finish is the next one taken.
TEST_F(Explosions, TheEleventhFailsAndAFinishedSlotIsTakenNext) {
    EXPECT_EQ(Explosion_Spawn(wx(0), wy(0), 0), 1);
    run_timers(5);  // a started timer first fires on the pass after the next
    for (int i = 1; i < 10; ++i) EXPECT_EQ(Explosion_Spawn(wx(10 * i), wy(0), 0), 1) << i;
    EXPECT_EQ(Explosion_Spawn(wx(0), wy(0), 0), 0);
    EXPECT_EQ(Explosion_Start(wx(0), wy(0), 1, 4), nullptr);
    EXPECT_EQ(Explosion_SpawnDelayed(wx(0), wy(0), 0, 4), nullptr);
    EXPECT_EQ(Explosion_SpawnKindDelayed(wx(0), wy(0), 0, 4, 4), nullptr);
    std::vector<ft::Song> expected;
    for (int i = 0; i < 10; ++i) expected.insert(expected.end(), {stop(56), play(56)});
    EXPECT_EQ(songs(), expected);

    run_timers(16);
    EXPECT_NE(u32(slot(0) + kExplTimer), 0u);
    run_timers(1);  // the first explosion's 21st step
    EXPECT_EQ(u32(slot(0) + kExplTimer), 0u);
    EXPECT_NE(u32(slot(1) + kExplTimer), 0u);
    EXPECT_EQ(Explosion_Start(wx(0), wy(0), 1, 4), slot(0));
}

// Without a free engine timer nothing starts: the slot stays free, every
// form reports failure, and no sound is asked for.
TEST_F(Explosions, WithoutAFreeTimerNothingStartsOrIsHeard) {
    use_up_timers();
    EXPECT_EQ(Explosion_Spawn(wx(0), wy(0), 0), 0);
    EXPECT_EQ(Explosion_SpawnDelayed(wx(0), wy(0), 0, 8), nullptr);
    EXPECT_EQ(Explosion_SpawnKindDelayed(wx(0), wy(0), 0, 8, 4), nullptr);
    for (uint32_t n = 0; n < kExplosionCount; ++n) EXPECT_EQ(u32(slot(n) + kExplTimer), 0u);
    EXPECT_TRUE(songs().empty());
}

// Counted from the first step, frames 0-4 show for 4 passes each (2 with
// the two-player step) and the slot is freed on the 21st (11th) pass,
// with nothing drawn on it.
TEST_F(Explosions, EachFrameShowsForFourPassesAndTheSlotIsFreedAfterFrameFour) {
    for (const bool two_step : {false, true}) {
        SCOPED_TRACE(two_step);
        Timer_InitAll();
        Explosion_ResetPool();
        et::set8(g_TwoPlayerStep, two_step);
        const int per_frame = two_step ? 2 : 4;
        ASSERT_EQ(Explosion_Spawn(wx(100), wy(50), 0), 1);
        run_timers();  // the timer starts
        for (int pass = 1; pass <= 5 * per_frame; ++pass) {
            open_frame();
            run_timers();
            EXPECT_EQ(drawn_frame(), (pass - 1) / per_frame) << pass;
            EXPECT_NE(u32(slot(0) + kExplTimer), 0u) << pass;
        }
        open_frame();
        run_timers();
        EXPECT_EQ(drawn_frame(), -1);
        EXPECT_EQ(u32(slot(0) + kExplTimer), 0u);
    }
}

// The sprite: 4 x 4 cells at the square's corner, the attribute's tile
// following the frame and its high bits chosen at the start.
TEST_F(Explosions, TheSpriteSitsAtTheSquaresCorner) {
    ASSERT_EQ(Explosion_Spawn(wx(100), wy(50), 0), 1);
    ASSERT_EQ(Explosion_Spawn(wx(-20), wy(200), 1), 1);
    run_timers();
    open_frame();
    run_timers();
    const auto first = written();
    ASSERT_EQ(first.size(), 2u);
    // Newer timers run first.
    EXPECT_EQ(first[0].y, 200 + 128);
    EXPECT_EQ(first[0].x, -20 + 128);
    EXPECT_EQ(first[0].size, 15);
    EXPECT_EQ(first[0].attr, 0xA000 | kTileBase);
    EXPECT_EQ(first[1].y, 50 + 128);
    EXPECT_EQ(first[1].x, 100 + 128);
    EXPECT_EQ(first[1].attr, 0x2000 | kTileBase);
    run_timers(4);
    open_frame();
    run_timers();
    EXPECT_EQ(written()[1].attr, 0x2000 | (kTileBase + 16));
}

// Drawn while -32 < sx < 320 and -31 <= sy <= 223 (with no 16:9 extents);
// one out of view still runs its frames.
TEST_F(Explosions, TheViewTestDecidesOnlyTheDrawing) {
    struct Case {
        int32_t sx, sy;
        bool drawn;
    };
    const Case cases[] = {{-31, 0, true}, {-32, 0, false}, {319, 0, true},  {320, 0, false},
                          {0, -31, true}, {0, -32, false}, {0, 223, true},  {0, 224, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sx << "," << c.sy);
        Timer_InitAll();
        Explosion_ResetPool();
        ASSERT_EQ(Explosion_Spawn(wx(c.sx), wy(c.sy), 0), 1);
        open_frame();
        run_timers(6);
        EXPECT_EQ(written().size(), c.drawn ? 5u : 0u);
        EXPECT_EQ(u8(slot(0) + kExplFrame), 1u);
    }
}

// A delay of 8: heard at once, first drawn on the 8th timer pass, freed 20
// passes after that.
TEST_F(Explosions, ADelayedExplosionWaitsItsPassesButIsHeardAtOnce) {
    uint8_t* s = Explosion_SpawnDelayed(wx(0), wy(0), 0, 8);
    ASSERT_EQ(s, slot(0));
    EXPECT_EQ(songs(), (std::vector<ft::Song>{stop(56), play(56)}));
    for (int pass = 1; pass <= 7; ++pass) {
        open_frame();
        run_timers();
        EXPECT_EQ(drawn_frame(), -1) << pass;
    }
    open_frame();
    run_timers();
    EXPECT_EQ(drawn_frame(), 0);
    run_timers(19);
    EXPECT_NE(u32(s + kExplTimer), 0u);
    run_timers();
    EXPECT_EQ(u32(s + kExplTimer), 0u);
    // The kind form keeps its kind.
    uint8_t* k = Explosion_SpawnKindDelayed(wx(0), wy(0), 0, 4, 4);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(u16(k + kExplKind), 4u);
}

class ExplosionHarm : public Explosions {
protected:
    void SetUp() override {
        Explosions::SetUp();
        fx.add(fixture(0), 6, [this](const zt::RoutineCall&) { return answer; });
        fx.add(fixture(1), 3, [this](const zt::RoutineCall&) { return answer; });  // a per-hit routine
        fx.install();
        zt::ClassRecord().slot(kClassTakeDamage, fixture(0)).place(et::kClassA);
        zt::object_table(8);
    }
    // An object of the hurt-recording class with box B (top, left, bottom,
    // right) on a body list.
    uint8_t* target(uint32_t n, std::array<int16_t, 4> box, uint8_t* list, uint16_t cooldown = 0) {
        zt::GameObject{.cls = et::kClassA, .cooldown = cooldown, .box_b = box}.place(slot_obj(n));
        Coll_HitListAdd(slot_obj(n), list);
        return slot_obj(n);
    }
    static uint8_t* slot_obj(uint32_t n) { return zt::object_slot(n); }
    std::vector<uint8_t*> hurt(uint32_t routine = fixture(0)) const {
        std::vector<uint8_t*> out;
        for (const auto& call : fx.calls_to(routine)) out.push_back(call.ptr(0));
        return out;
    }
    uint32_t answer = 0;
};

// The square 1144..1176 x 600..632 against boxes touching it at its edges
// (inclusive) or missing it by one pixel; enemies first, then players; the
// hurt routine gets (object, 0, 4, 4, left, top).  A harmful explosion
// hurts also while it is not drawn.
TEST_F(ExplosionHarm, AHarmfulExplosionHurtsEveryBodyItsSquareTouches) {
    et::set16(g_CameraX, 0);  // far out of view
    uint8_t* left_edge = target(2, {610, 1100, 620, 1144}, g_HitListEnemyBody);
    target(3, {610, 1100, 620, 1143}, g_HitListEnemyBody);
    uint8_t* bottom_edge = target(4, {632, 1150, 640, 1160}, g_HitListEnemyBody);
    target(5, {633, 1150, 640, 1160}, g_HitListEnemyBody);
    uint8_t* player = target(6, {590, 1176, 600, 1190}, g_HitListPlayerBody);
    target(7, {590, 1177, 600, 1190}, g_HitListPlayerBody);
    ASSERT_NE(Explosion_SpawnKindDelayed(1160 * 256, 616 * 256, 0, 0, 4), nullptr);
    open_frame();
    run_timers();
    EXPECT_TRUE(written().empty());
    EXPECT_EQ(hurt(), (std::vector<uint8_t*>{bottom_edge, left_edge, player}));  // lists run newest first
    const auto call = fx.calls_to(fixture(0)).at(0);
    EXPECT_EQ(call.args, (std::vector<uint32_t>{call.args[0], 0, 4, 4, 1144, 600}));
}

// A target whose hurt timer runs is spared on that pass and hurt on a
// later pass of the same explosion; a harmless explosion hurts no one.
TEST_F(ExplosionHarm, ATargetBeingHurtIsSparedUntilItsTimerEnds) {
    uint8_t* enemy = target(2, {600, 1144, 632, 1176}, g_HitListEnemyBody, 3);
    ASSERT_EQ(Explosion_Spawn(1160 * 256, 616 * 256, 0), 1);
    run_timers(3);
    EXPECT_TRUE(hurt().empty());
    ASSERT_NE(Explosion_Start(1160 * 256, 616 * 256, 0, 4), nullptr);
    run_timers(2);
    EXPECT_TRUE(hurt().empty());
    et::set16(enemy + kObjHitCooldown, 0);
    run_timers();
    EXPECT_EQ(hurt(), (std::vector<uint8_t*>{enemy}));
}

// The box test on its own: an empty list calls nothing; `any` ignores the
// hurt timer; a routine answering a nonzero low byte ends the walk.
TEST_F(ExplosionHarm, TheBoxTestWalksTheListUntilTheRoutineAnswers) {
    zn::RoutineCell routine = cell(fixture(1));
    EXPECT_EQ(Explosion_BoxInList(0, 0, 100, 100, nullptr, &routine, 0), 0);
    EXPECT_TRUE(fx.calls().empty());

    uint8_t* a = target(2, {10, 10, 20, 20}, g_HitListEnemyBody);
    uint8_t* b = target(3, {10, 10, 20, 20}, g_HitListEnemyBody, 5);
    uint8_t* c = target(4, {10, 10, 20, 20}, g_HitListEnemyBody);
    uint8_t* first = zn::load_ptr(g_HitListEnemyBody);
    EXPECT_EQ(Explosion_BoxInList(0, 0, 9, 9, first, &routine, 0), 0);
    EXPECT_EQ(Explosion_BoxInList(0, 0, 100, 100, first, &routine, 0), 1);
    EXPECT_EQ(hurt(fixture(1)), (std::vector<uint8_t*>{c, a}));
    EXPECT_EQ(fx.calls_to(fixture(1)).at(0).args, (std::vector<uint32_t>{zn::addr(c), 0, 0}));
    fx.clear();
    EXPECT_EQ(Explosion_BoxInList(0, 0, 100, 100, first, &routine, 1), 1);
    EXPECT_EQ(hurt(fixture(1)), (std::vector<uint8_t*>{c, b, a}));
    fx.clear();
    answer = 0x0100;  // low byte 0: go on
    Explosion_BoxInList(0, 0, 100, 100, first, &routine, 1);
    EXPECT_EQ(hurt(fixture(1)).size(), 3u);
    fx.clear();
    answer = 1;
    Explosion_BoxInList(0, 0, 100, 100, first, &routine, 1);
    EXPECT_EQ(hurt(fixture(1)), (std::vector<uint8_t*>{c}));
}

// The scene pre-load hook empties the pool (free, harmless), leaving the
// timers to the level load.
TEST_F(Explosions, TheScenePreLoadEmptiesThePool) {
    uint8_t* s = Explosion_Start(wx(0), wy(0), 0, 4);
    ASSERT_NE(s, nullptr);
    uint8_t* timer = zn::load_ptr(s + kExplTimer);
    Game_ScenePreLoad();
    EXPECT_EQ(u32(s + kExplTimer), 0u);
    EXPECT_EQ(u16(s + kExplKind), 0u);
    EXPECT_EQ(et::s16(timer + kTimerState), kTimerStarting);
}

}  // namespace
