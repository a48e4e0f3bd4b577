// The draw list (key order, moves by Draw_SetLayer, removal while it runs,
// the full list) and the engine timers (periods, hold and start, removal
// during a pass, order, the full pool, the owner's context a routine runs
// in).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "extensions/players34.h"
#include "extensions/players34_window.h"
#include "game/engine/object_routines.h"
#include "tests/game_engine/object_fixture.h"

namespace {

using et::s16;
using et::set16;
using et::u16;
using et::u32;

constexpr uint32_t kDraw = et::fixture(0);   // a draw routine: (object)
constexpr uint32_t kTick = et::fixture(1);   // a timer routine: (argument, timer)

// Objects of the tests are plain game-memory addresses: the routines only
// pass them on.
uint8_t* object(uint32_t n) { return zn::host(0xFF9000 + 0x100 * n); }
uint32_t object_number(uint32_t address) { return (address - 0xFF9000) / 0x100; }

class DrawList : public et::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        fx.add(kDraw, 1, [this](const zt::RoutineCall& c) {
            if (on_draw) on_draw(object_number(c.args[0]));
            return 0u;
        });
        fx.install();
    }
    static int16_t add(uint32_t n, uint8_t layer, uint16_t front = 1, uint16_t no_class = 1, uint8_t extra = 0) {
        zn::RoutineCell draw = cell(kDraw);
        return Draw_AddNode(&draw, object(n), front, layer, no_class, extra);
    }
    // The objects drawn by one run of the list.
    std::vector<uint32_t> run() {
        fx.clear();
        Draw_RunList();
        std::vector<uint32_t> out;
        for (const zt::RoutineCall& c : fx.calls()) out.push_back(object_number(c.args[0]));
        return out;
    }
    static uint8_t* node(int16_t index) { return g_DrawNodes + 20 * index; }
    // The list's keys from the head, checking the links both ways.
    static std::vector<uint32_t> keys() {
        std::vector<uint32_t> out;
        uint8_t* prev = nullptr;
        for (uint8_t* n = zn::load_ptr(g_DrawListHead); n && out.size() <= 30; n = zn::load_ptr(n + kDrawNext)) {
            EXPECT_EQ(zn::load_ptr(n + kDrawPrev), prev);
            out.push_back(u16(n + kDrawKey));
            prev = n;
        }
        EXPECT_EQ(zn::load_ptr(g_DrawListTail), prev);
        return out;
    }
    std::function<void(uint32_t)> on_draw;
};

// Keys: order class, layer << 2, $400 without the front flag; a new node
// goes before the nodes of an equal key, so A (12), B (12), C (8) run C, B, A.
TEST_F(DrawList, NodesRunInKeyOrderNewestFirstAmongEquals) {
    EXPECT_EQ(add(1, 3), 0);
    EXPECT_EQ(add(2, 3), 1);
    EXPECT_EQ(add(3, 2), 2);
    EXPECT_EQ(run(), (std::vector<uint32_t>{3, 2, 1}));
    EXPECT_EQ(keys(), (std::vector<uint32_t>{8, 12, 12}));
    add(4, 3, 0, 0, 1);  // behind, class 3
    EXPECT_EQ(u16(node(3) + kDrawKey), 0x400u | 12u | 3u);
    EXPECT_EQ(u16(node(3) + kDrawFlags), 0x8004u);
    EXPECT_EQ(u16(node(0) + kDrawFlags), 0x8410u);
    EXPECT_EQ(run(), (std::vector<uint32_t>{3, 2, 1, 4}));
}

// The players' own objects have classes 1 and 2 and flag bit 3, whatever
// the no-class flag says.
TEST_F(DrawList, PlayersHaveTheirOwnClasses) {
    zn::RoutineCell draw = cell(kDraw);
    const int16_t p2 = Draw_AddNode(&draw, g_Player2, 1, 5, 1, 0);
    const int16_t p1 = Draw_AddNode(&draw, g_Player1, 0, 5, 0, 1);
    EXPECT_EQ(u16(node(p2) + kDrawKey), 20u | 2u);
    EXPECT_EQ(u16(node(p2) + kDrawFlags), 0x8000u | 0x400u | 0x10u | 0x08u);
    EXPECT_EQ(u16(node(p1) + kDrawKey), 0x400u | 20u | 1u);
    EXPECT_EQ(u16(node(p1) + kDrawFlags), 0x8000u | 0x08u | 0x04u);
    EXPECT_EQ(u32(node(p2) + kDrawObject) & 0xFFFFFF, 0xFFE9B8u);
}

// A new key moves a node toward its place but never past nodes of an equal
// key; the same key changes nothing, not even the flags.
TEST_F(DrawList, SetLayerMovesNoFurtherThanEqualKeys) {
    add(1, 2);            // 8
    const int16_t b = add(2, 4);  // 16
    add(3, 6);            // 24
    Draw_SetLayer(b, 1, 6, 1);
    EXPECT_EQ(run(), (std::vector<uint32_t>{1, 2, 3}));
    Draw_SetLayer(b, 1, 2, 1);
    EXPECT_EQ(run(), (std::vector<uint32_t>{1, 2, 3}));
    Draw_SetLayer(b, 1, 1, 1);
    EXPECT_EQ(run(), (std::vector<uint32_t>{2, 1, 3}));
    EXPECT_EQ(keys(), (std::vector<uint32_t>{4, 8, 24}));
    Draw_SetLayer(b, 1, 7, 1);
    EXPECT_EQ(run(), (std::vector<uint32_t>{1, 3, 2}));
    Draw_SetLayer(b, 0, 0, 0);  // behind: $403, to the tail
    EXPECT_EQ(keys(), (std::vector<uint32_t>{8, 24, 0x403}));
    EXPECT_EQ(u16(node(b) + kDrawFlags), 0x8000u);
    Draw_SetLayer(b, 1, 3, 1);  // 12: between the two
    EXPECT_EQ(run(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(u16(node(b) + kDrawFlags), 0x8410u);

    // A player's node keeps its class, so a new no-class flag alone gives
    // the same key: nothing changes.
    zn::RoutineCell draw = cell(kDraw);
    const int16_t p = Draw_AddNode(&draw, g_Player1, 1, 3, 0, 1);
    const uint16_t flags = u16(node(p) + kDrawFlags);
    Draw_SetLayer(p, 1, 3, 1);
    EXPECT_EQ(u16(node(p) + kDrawFlags), flags);
    EXPECT_EQ(u16(node(p) + kDrawKey), 13u);
    Draw_SetLayer(p, 1, 4, 1);
    EXPECT_EQ(u16(node(p) + kDrawKey), 17u);
    EXPECT_EQ(u16(node(p) + kDrawFlags), flags | 0x10u);
}

// A routine that removes its own node: the run goes on with the old
// successor.  One that removes the node after its own: that node's routine
// still runs this time, and not the next.
TEST_F(DrawList, RemovalWhileTheListRuns) {
    const int16_t a = add(1, 1);
    const int16_t b = add(2, 2);
    const int16_t c = add(3, 3);
    on_draw = [&](uint32_t n) {
        if (n == 1) Draw_RemoveNode(a);
    };
    EXPECT_EQ(run(), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(run(), (std::vector<uint32_t>{2, 3}));
    on_draw = [&](uint32_t n) {
        if (n == 2) Draw_RemoveNode(c);
    };
    EXPECT_EQ(run(), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(run(), (std::vector<uint32_t>{2}));
    EXPECT_EQ(u16(node(c) + kDrawFlags), 0u);
    EXPECT_EQ(keys(), (std::vector<uint32_t>{8}));
    (void)b;
}

// Thirty nodes: the 31st add gives -1 and leaves the list; -1, any index
// above 29 and a free node are ignored by removal and set-layer.  Free
// nodes are found from a cursor that moves on round the pool.
TEST_F(DrawList, TheFullListAndTheAllocationCursor) {
    for (uint32_t i = 0; i < 30; ++i) ASSERT_EQ(add(i, static_cast<uint8_t>(i)), static_cast<int16_t>(i));
    const std::vector<uint32_t> before = keys();
    EXPECT_EQ(add(40, 0), -1);
    EXPECT_EQ(keys(), before);
    Draw_RemoveNode(0xFFFF);
    Draw_SetLayer(0xFFFF, 1, 0, 1);
    Draw_SetLayer(30, 1, 0, 1);
    EXPECT_EQ(keys(), before);
    Draw_RemoveNode(4);
    Draw_RemoveNode(4);
    Draw_SetLayer(4, 1, 0, 1);
    EXPECT_EQ(keys().size(), 29u);
    Draw_RemoveNode(2);
    EXPECT_EQ(add(50, 9), 2);  // the cursor had come round to node 0
    EXPECT_EQ(add(51, 9), 4);
    EXPECT_EQ(add(52, 9), -1);
    Draw_InitList();
    EXPECT_EQ(u32(g_DrawListHead), 0u);
    EXPECT_EQ(u16(node(7) + kDrawKey), 0x5FFu);
    EXPECT_EQ(add(1, 1), 0);
}

class Timers : public et::ObjectTest {
protected:
    void SetUp() override {
        ObjectTest::SetUp();
        fx.add(kTick, 2, [this](const zt::RoutineCall& c) {
            EXPECT_EQ(u32(g_TimerCurrent), c.args[1]);
            if (on_tick) on_tick(object_number(c.args[0]), c.ptr(1));
            return 0u;
        });
        fx.install();
    }
    static uint8_t* add(uint32_t n, uint16_t period) {
        zn::RoutineCell tick = cell(kTick);
        return Timer_Add(&tick, period, object(n), 7);
    }
    // The arguments of the routines fired by one pass.
    std::vector<uint32_t> pass() {
        fx.clear();
        Timer_RunAll();
        std::vector<uint32_t> out;
        for (const zt::RoutineCall& c : fx.calls()) out.push_back(object_number(c.args[0]));
        return out;
    }
    std::function<void(uint32_t, uint8_t*)> on_tick;
};

// Added and started in frame k, a timer fires in k + 1 and then every
// period frames; periods 0 and 1 fire every frame.
TEST_F(Timers, PeriodsCountFromTheFrameAfterTheStart) {
    Timer_Start(add(1, 3));
    Timer_Start(add(2, 1));
    Timer_Start(add(3, 0));
    uint8_t* held = add(4, 1);
    std::vector<std::vector<uint32_t>> fired;
    for (int frame = 0; frame < 8; ++frame) fired.push_back(pass());
    EXPECT_EQ(fired, (std::vector<std::vector<uint32_t>>{{},
                                                        {3, 2, 1},
                                                        {3, 2},
                                                        {3, 2},
                                                        {3, 2, 1},
                                                        {3, 2},
                                                        {3, 2},
                                                        {3, 2, 1}}));
    EXPECT_EQ(s16(held + kTimerState), kTimerHeld);
    EXPECT_EQ(u16(held + kTimerPeriod), 1u);
    EXPECT_EQ(et::u8(held + kTimerFlag), 7u);
}

// Hold with 5 frames left, start two frames later: it fires in the pass
// after the start, whatever count it had.
TEST_F(Timers, HoldAndStartLoseTheCount) {
    uint8_t* t = add(1, 10);
    Timer_Start(t);
    pass();
    EXPECT_EQ(pass(), (std::vector<uint32_t>{1}));
    for (int i = 0; i < 5; ++i) pass();
    EXPECT_EQ(s16(t + kTimerState), 5);
    Timer_Hold(t);
    EXPECT_EQ(pass(), std::vector<uint32_t>{});
    EXPECT_EQ(pass(), std::vector<uint32_t>{});
    EXPECT_EQ(s16(t + kTimerState), kTimerHeld);
    Timer_Start(t);
    EXPECT_EQ(pass(), std::vector<uint32_t>{});
    // A start during the pass (here by the routine itself) counts from the
    // end of that pass too.
    on_tick = [&](uint32_t, uint8_t* timer) { Timer_Start(timer); };
    EXPECT_EQ(pass(), (std::vector<uint32_t>{1}));
    on_tick = nullptr;
    EXPECT_EQ(pass(), (std::vector<uint32_t>{1}));
    EXPECT_EQ(pass(), std::vector<uint32_t>{});
    EXPECT_EQ(s16(t + kTimerState), 9);
}

// Removal during a pass: a routine that removes its own timer is not
// called again; one that removes a later timer of the list makes it skip
// the rest of the pass.  Both are free at the end of the pass.
TEST_F(Timers, RemovalTakesEffectAtTheEndOfThePass) {
    uint8_t* t1 = add(1, 1);
    uint8_t* t2 = add(2, 1);
    uint8_t* t3 = add(3, 1);
    for (uint8_t* t : {t1, t2, t3}) Timer_Start(t);
    pass();
    on_tick = [&](uint32_t n, uint8_t* timer) {
        if (n == 3) Timer_Remove(t1);
        if (n == 2) Timer_Remove(timer);
    };
    EXPECT_EQ(pass(), (std::vector<uint32_t>{3, 2}));
    EXPECT_EQ(s16(t1 + kTimerState), kTimerFree);
    EXPECT_EQ(s16(t2 + kTimerState), kTimerFree);
    EXPECT_EQ(zn::load_ptr(g_TimerList), t3);
    EXPECT_EQ(u32(t3 + kTimerNext), 0u);
    on_tick = nullptr;
    EXPECT_EQ(pass(), (std::vector<uint32_t>{3}));
    // The freed timers are handed out again, the first one first.
    EXPECT_EQ(add(4, 1), t1);
    EXPECT_EQ(u32(t3 + kTimerPrev), zn::addr(t1));
}

// The newest timer runs first.  Thirty timers: the 31st add gives 0, and
// start, hold and remove ignore 0.
TEST_F(Timers, ThePoolHoldsThirty) {
    for (uint32_t n = 0; n < 30; ++n) {
        uint8_t* t = add(n, 1);
        ASSERT_NE(t, nullptr);
        Timer_Start(t);
    }
    EXPECT_EQ(add(30, 1), nullptr);
    Timer_Start(nullptr);
    Timer_Hold(nullptr);
    Timer_Remove(nullptr);
    pass();
    const std::vector<uint32_t> fired = pass();
    ASSERT_EQ(fired.size(), 30u);
    for (uint32_t i = 0; i < 30; ++i) EXPECT_EQ(fired[i], 29 - i);
    Timer_InitAll();
    EXPECT_EQ(u32(g_TimerList), 0u);
    EXPECT_EQ(pass(), std::vector<uint32_t>{});
    EXPECT_NE(add(1, 1), nullptr);
}

// A timer of an extra player's object runs inside that player's context:
// player 2's variables hold the owner's values while the routine runs and
// their own again after it; an object of nobody's runs in none.
TEST_F(Timers, ARoutineRunsInItsOwnersContext) {
    set16(g_P2Health, 0x200);
    set16(p34_context(3) + kCtxHealth, 0x300);
    set16(p34_context(4) + kCtxHealth, 0x400);
    zn::RoutineCell tick = cell(kTick);
    for (uint8_t* argument : {g_Player3.host(), object(1), g_Player4.host()}) Timer_Start(Timer_Add(&tick, 1, argument, 0));
    pass();
    std::vector<std::vector<uint32_t>> seen;  // argument, active player, player 2's health
    on_tick = [&](uint32_t, uint8_t* timer) {
        seen.push_back({u32(timer + kTimerArgument) & 0xFFFFFF, u16(g_P34State.host() + kP34Active), u16(g_P2Health)});
    };
    pass();
    EXPECT_EQ(seen, (std::vector<std::vector<uint32_t>>{{g_Player4.address & 0xFFFFFF, 4, 0x400},
                                                        {zn::addr(object(1)) & 0xFFFFFF, 0, 0x200},
                                                        {g_Player3.address & 0xFFFFFF, 3, 0x300}}));
    EXPECT_EQ(u16(g_P34State.host() + kP34Active), 0u);
    EXPECT_EQ(u16(g_P2Health), 0x200u);
    EXPECT_EQ(u16(p34_context(3) + kCtxHealth), 0x300u);
}

}  // namespace
