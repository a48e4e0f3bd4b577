// The debris emitter: its placement words and defaults, the view test with
// the 16:9 margin, the emit and wait cycle with a plain carrier spawned
// through the object core, and a full object table.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "extensions/widescreen_state.h"
#include "runner/options/options.h"
#include "tests/containers/containers_fixture.h"
#include "tests/effects/enemy_kit.h"
#include "tests/support/player_kit.h"

namespace {

using namespace ct;

constexpr uint32_t kNoStart = fixture(10), kCarrierExpire = fixture(11);
constexpr uint32_t kPlacement = 0xFF8800;
constexpr uint32_t kStageName = 0x243000;
constexpr int16_t kCamX = 200;

class Emitter : public SmallObjectTest {
protected:
    void SetUp() override {
        SmallObjectTest::SetUp();
        fx.answer(kNoStart, 1, 0).add(kCarrierExpire, 1);
        install();
        zt::ClassRecord()
            .parent(kRoot)
            .slot(kClassCreate, DebrisEmitter_Create_addr)
            .slot(kClassUpdate, kRootUpdate)
            .slot(kClassMotion, kRootMove)
            .place(kRomDebrisEmitterClass);
        zt::ClassRecord()
            .slot(kClassSpawn, Obj_Spawn_addr)
            .slot(kClassCreate, kRootCreate)
            .slot(kClassActivateTest, kNoStart)
            .slot(kClassExpire, kCarrierExpire)
            .place(kRomPlainObjectClass);
        et::set16(g_CameraX, kCamX);
        saved_view = opt_widescreen;
        saved_gameplay = opt_widescreen_gameplay;
    }
    void TearDown() override {
        unsetenv("ZARN2_WS_MARGIN");
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = saved_view;
        opt_widescreen_gameplay = saved_gameplay;
        SmallObjectTest::TearDown();
    }
    // The 16:9 view widening gameplay by `margin` pixels on a stage screen.
    static void wide_view(const char* margin) {
        setenv("ZARN2_WS_MARGIN", margin, 1);
        ws_reread_environment();
        ws_reset_state();
        opt_widescreen = 1;
        opt_widescreen_gameplay = 1;
        et::rom_put(kStageName, {'S', 't', 'a', 'g', 'e', ' ', '1', 0});
        et::set32(g_SceneTable + 8, kStageName);
        et::set16(g_SceneIndex, 1);
    }

    // An emitter at x made by its create with placement words +6, +8, +10.
    static uint8_t* emitter(int32_t x, std::array<uint16_t, 3> words = {0, 0, 0}, bool placed = true) {
        et::set16(kPlacement + 6, words[0]);
        et::set16(kPlacement + 8, words[1]);
        et::set16(kPlacement + 10, words[2]);
        uint8_t* obj = slot(2);
        zt::GameObject{.cls = kRomDebrisEmitterClass}.place(obj);
        DebrisEmitter_Create(obj, x * 256, 150 * 256, placed ? zn::host(kPlacement) : nullptr);
        return obj;
    }
    static uint32_t carrier(const uint8_t* obj) { return u32(obj + kEmitterCarrier); }

    int32_t saved_view = 0, saved_gameplay = 0;
};

// The placement's words: the burst word (0: 120), the pattern (3 or more,
// or negative: 0), the second set when word +10 is 0; a missing placement
// reads as zeros.  The pattern tables of the two sets.
TEST_F(Emitter, PlacementWordsAndPatternTables) {
    struct Case {
        std::array<uint16_t, 3> words;
        bool placed;
        int16_t burst, pattern;
        uint8_t second;
    };
    const Case cases[] = {
        {{0, 0, 0}, true, 120, 0, 1},  {{5, 2, 1}, true, 5, 2, 0},       {{7, 1, 0}, true, 7, 1, 1},
        {{7, 3, 0}, true, 7, 0, 1},    {{9, 0xFFFF, 4}, true, 9, 0, 0},  {{5, 2, 1}, false, 120, 0, 1},
    };
    for (const Case& c : cases) {
        uint8_t* obj = emitter(100, c.words, c.placed);
        EXPECT_EQ(s16(obj + kEmitterWord), c.burst);
        EXPECT_EQ(s16(obj + kEmitterPattern), c.pattern);
        EXPECT_EQ(u8(obj + kEmitterSecondSet), c.second);
        EXPECT_EQ(carrier(obj), 0u);
        EXPECT_EQ(u16(obj + kObjKind) & 0x83, 0x83u);
        EXPECT_EQ(state(obj), DebrisEmitter_StateWaitView_addr);
        EXPECT_EQ(u32(obj + kObjNormalRoutine), DebrisEmitter_StateWaitView_addr);
    }
    const std::tuple<int16_t, bool, uint32_t> tables[] = {
        {1, false, 0x13433C}, {2, false, 0x134304}, {0, false, 0x134364},
        {1, true, 0x1342C4},  {2, true, 0x13428C},  {0, true, 0x1342EC},
    };
    for (const auto& [pattern, second, table] : tables) EXPECT_EQ(emitter_pattern_table(pattern, second), table);
}

// The priority bit from player 1 in play, else player 2.
TEST_F(Emitter, PriorityFromTheFirstPlayerInPlay) {
    struct Case {
        uint16_t state1, state2;
        uint8_t flags1, flags2;
        bool front;
    };
    const Case cases[] = {{0x9000, 0x9000, 4, 0, true}, {0x9000, 0x9000, 0, 4, false},
                          {0x4000, 0x9000, 0, 4, true}, {0x4000, 0x4000, 4, 0, true}};
    for (const Case& c : cases) {
        zt::place_player(1, {.object = {.state = c.state1, .sprite_flags = c.flags1}});
        zt::place_player(2, {.object = {.state = c.state2, .sprite_flags = c.flags2}});
        EXPECT_EQ((u8(emitter(100) + kObjSpriteFlags) & 4) != 0, c.front);
    }
}

// Emits while x is inside the view: [camera, camera + 320), widened by the
// 16:9 gameplay margin on both sides.
TEST_F(Emitter, ViewWithTheWideMargin) {
    wide_view("40");
    ASSERT_EQ(ws_gameplay_margin(), 40);
    const std::pair<int32_t, bool> cases[] = {{kCamX - 40, true},       {kCamX - 41, false}, {kCamX + 359, true},
                                              {kCamX + 360, false},     {kCamX, true}};
    for (const auto& [x, emits] : cases) {
        uint8_t* obj = emitter(x);
        engine_frame(obj);
        EXPECT_EQ(state(obj), emits ? DebrisEmitter_StateEmit_addr : DebrisEmitter_StateWaitView_addr) << x;
    }
    opt_widescreen_gameplay = 0;
    uint8_t* obj = emitter(kCamX - 1);
    engine_frame(obj);
    EXPECT_EQ(state(obj), DebrisEmitter_StateWaitView_addr);
}

// The cycle: in view, emit (a carrier at the emitter's place, turned into
// hurting debris of the pattern's table, 16 pixels left of and 32 above
// it, repeating for ever after a pause of the burst word), wait while the
// carrier's slot holds the live cluster (its state $8010 keeps bit 4), and
// go on once the cluster has ended (its anchor left the deactivation
// window) or the slot is taken by an object without the bit.
TEST_F(Emitter, EmitsAndWaitsForEachBurst) {
    ek::put_debris_script(0x1342C4, {{0, 0, 2}});
    et::set16(g_DeactWinLeft, static_cast<uint16_t>(-100));
    et::set16(g_DeactWinRight, 420);
    et::set16(g_DeactWinTop, static_cast<uint16_t>(-50));
    et::set16(g_DeactWinBottom, 314);
    uint8_t* obj = emitter(kCamX + 100, {3, 1, 0});
    engine_frame(obj);
    ASSERT_EQ(state(obj), DebrisEmitter_StateEmit_addr);
    engine_frame(obj);
    EXPECT_EQ(state(obj), DebrisEmitter_StateWaitBurst_addr);
    uint8_t* c = slot(3);
    ASSERT_EQ(carrier(obj) & 0xFFFFFF, zn::addr(c) & 0xFFFFFF);
    ASSERT_EQ(calls(kRootCreate), 2u);  // the emitter's and the carrier's
    EXPECT_EQ(fx.calls_to(kRootCreate)[1].args[1], static_cast<uint32_t>((kCamX + 100) * 256));
    EXPECT_EQ(calls(kCarrierExpire), 1u);  // the burst took the carrier
    EXPECT_EQ(ek::debris_kind(c), 'D');
    EXPECT_EQ(ek::debris_run(c), (ek::DebrisRun{0x1342C4, kCamX + 100 - 16, 150 - 32, -1, 3, debris::kRunHurts}));
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(56), ft::play(56)}));

    for (int i = 0; i < 60; ++i) {
        run_timers();
        engine_frame(obj);
    }
    EXPECT_EQ(u16(c + kObjStateWord), 0x8010u);
    EXPECT_EQ(state(obj), DebrisEmitter_StateWaitBurst_addr);
    et::set16(g_CameraX, kCamX + 1000);
    run_timers();
    EXPECT_EQ(u16(c + kObjStateWord), 0u);
    engine_frame(obj);
    EXPECT_EQ(state(obj), DebrisEmitter_StateWaitView_addr);
    EXPECT_EQ(carrier(obj), 0u);
    et::set16(g_CameraX, kCamX);
    engine_frame(obj);
    EXPECT_EQ(state(obj), DebrisEmitter_StateEmit_addr);
    engine_frame(obj);
    EXPECT_EQ(state(obj), DebrisEmitter_StateWaitBurst_addr);
    EXPECT_EQ(carrier(obj) & 0xFFFFFF, zn::addr(c) & 0xFFFFFF);

    // The slot taken by an object without bit 4.
    et::set16(c + kObjStateWord, 0x8000);
    engine_frame(obj);
    EXPECT_EQ(state(obj), DebrisEmitter_StateWaitView_addr);
    EXPECT_EQ(carrier(obj), 0u);
}

// With no free slot for the carrier there is no burst and no carrier; the
// emitter looks for the view again and bursts once a slot is free.
TEST_F(Emitter, FullObjectTableTriesAgain) {
    uint8_t* obj = emitter(kCamX + 100);
    for (uint32_t i = 3; i < 10; ++i) et::set16(slot(i) + kObjStateWord, 0x8000);
    engine_frame(obj);
    engine_frame(obj);
    EXPECT_EQ(state(obj), DebrisEmitter_StateWaitBurst_addr);
    EXPECT_EQ(carrier(obj), 0u);
    EXPECT_EQ(calls(kCarrierExpire), 0u);
    engine_frame(obj);
    EXPECT_EQ(state(obj), DebrisEmitter_StateWaitView_addr);
    et::set16(slot(5) + kObjStateWord, 0);
    engine_frame(obj);
    engine_frame(obj);
    EXPECT_EQ(carrier(obj) & 0xFFFFFF, zn::addr(slot(5)) & 0xFFFFFF);
    EXPECT_EQ(calls(kCarrierExpire), 1u);
}

}  // namespace
