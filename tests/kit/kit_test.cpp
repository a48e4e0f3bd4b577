// The module kit: which hand-over runs a state at once and which leaves it
// for later and what each answers, the walk of a state list, the spawn convention, the two rules
// for the priority bit, the two rules for entering an extra player's
// context, the loops over the players that follow them, and riding a
// segment whichever spelling of work RAM the addresses use.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/kit/calls.h"
#include "game/kit/scopes.h"
#include "game/kit/segments.h"
#include "tests/players34/p34_fixture.h"

namespace {

using namespace p34t;

constexpr uint32_t kState = et::fixture(0);  // a state routine: (object)
constexpr uint32_t kSpawn = et::fixture(1);  // a spawn slot: (unread, class, x, y, parent)
constexpr uint32_t kObject = 0xFFA000;
constexpr uint32_t kList = 0x230000;
constexpr uint32_t kCursor = 140;  // the cursor word; the list's long at +142

class Kit : public P34Test {
protected:
    void SetUp() override {
        P34Test::SetUp();
        fx.add(kState, 1).add(kSpawn, 5, [](const zt::RoutineCall&) { return spawned; });
        fx.install();
    }
    static uint8_t* obj() { return zn::host(kObject); }
    static inline uint32_t spawned = 0;
};

// "set", "next" and "keep" only store (set the routine, next the routine
// and the delay, keep the delay 0) and answer the state word's bit 3 where
// they answer; "run" stores and runs the routine with the object before it
// returns, and answers 0.
TEST_F(Kit, HandOversRunAtOnceOnlyWhenAsked) {
    struct Case {
        const char* what;
        uint16_t (*hand_over)(uint8_t*);
        uint32_t state;
        uint16_t delay;
        size_t calls;
        uint16_t answer;
    };
    const Case cases[] = {
        {"set keeps the delay", [](uint8_t* o) -> uint16_t { kit::set_state(o, kState); return 99; }, kState, 7, 0, 99},
        {"next for the next frame", [](uint8_t* o) { return kit::next_state(o, kState); }, kState, 0, 0, 8},
        {"next after a delay", [](uint8_t* o) { return kit::next_state(o, kState, 30); }, kState, 30, 0, 8},
        {"keep the state running", [](uint8_t* o) { return kit::keep_state(o); }, 0, 0, 0, 8},
        {"run now", [](uint8_t* o) { return kit::run_state(o, kState); }, kState, 7, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx.clear();
        set16(obj() + kObjStateWord, 0x8008);
        set32(obj() + kObjStateRoutine, 0);
        set16(obj() + kObjStateDelay, 7);
        EXPECT_EQ(c.hand_over(obj()), c.answer);
        EXPECT_EQ(u32(obj() + kObjStateRoutine), c.state);
        EXPECT_EQ(u16(obj() + kObjStateDelay), c.delay);
        ASSERT_EQ(fx.calls_to(kState).size(), c.calls);
        if (c.calls) { EXPECT_EQ(fx.calls_to(kState)[0].ptr(0), obj()); }
    }
}

// The next entry after the cursor, the first again after the last and for
// a count of 0 or less; without a list the default state (+100).
TEST_F(Kit, ListedStatesWalkTheListInALoop) {
    struct Case {
        const char* what;
        int16_t count;
        uint16_t cursor;
        bool first;
        uint16_t cursor_after;
        uint32_t state;
    };
    const Case cases[] = {
        {"next", 3, 0, false, 1, kList + 6},
        {"after the last", 3, 2, false, 0, kList + 2},
        {"count 0", 0, 5, false, 0, kList + 2},
        {"negative count", -1, 0, false, 0, kList + 2},
        {"first", 3, 2, true, 0, kList + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zn::rom_image[kList] = static_cast<uint8_t>(c.count >> 8);
        zn::rom_image[kList + 1] = static_cast<uint8_t>(c.count);
        set16(obj() + kCursor, c.cursor);
        set32(obj() + kCursor + 2, kList);
        if (c.first)
            kit::first_listed_state(obj(), kCursor, 9);
        else
            kit::next_listed_state(obj(), kCursor, 9);
        EXPECT_EQ(u16(obj() + kCursor), c.cursor_after);
        EXPECT_EQ(u32(obj() + kObjStateRoutine), c.state);
        EXPECT_EQ(u16(obj() + kObjStateDelay), 9u);
    }
    set32(obj() + kCursor + 2, 0);
    set16(obj() + kCursor, 4);
    set32(obj() + kObjNormalRoutine, kState);
    kit::next_listed_state(obj(), kCursor);
    EXPECT_EQ(u32(obj() + kObjStateRoutine), kState);
    EXPECT_EQ(u16(obj() + kCursor), 4u);
    EXPECT_EQ(u16(obj() + kObjStateDelay), 0u);
}

// The spawn slot +14 of the class is called with the five arguments of the
// convention; its answer is the object, 0 none.
TEST_F(Kit, SpawnGoesThroughTheClassSlot) {
    const uint32_t cls = zt::ClassRecord().slot(kClassSpawn, kSpawn).place(et::kClassA);
    spawned = kObject;
    EXPECT_EQ(kit::spawn_object(cls, -256, 512, zn::host(0x240000)), obj());
    ASSERT_EQ(fx.calls_to(kSpawn).size(), 1u);
    EXPECT_EQ(fx.calls_to(kSpawn)[0].args, (std::vector<uint32_t>{0, cls, 0xFFFFFF00u, 512, 0x240000}));
    spawned = 0;
    EXPECT_EQ(kit::spawn_object(cls, 0, 0), nullptr);
    EXPECT_EQ(fx.calls_to(kSpawn)[1].args[4], 0u);
}

// The first player in play decides: player 1, else 2, else the first extra
// player, else player 1 all the same.  "copy" makes the bit the player's,
// "add" only ever sets it.
TEST_F(Kit, PriorityFromTheFirstPlayerInPlay) {
    struct Case {
        const char* what;
        int in_play;      // the one player in play (0: none)
        bool player_bit;  // its bit (with none in play: player 1's)
        bool before;
        bool copied, added;
    };
    const Case cases[] = {
        {"player 1 without the bit", 1, false, true, false, true},
        {"player 2 with it", 2, true, false, true, true},
        {"player 3 with it", 3, true, false, true, true},
        {"player 4 without it", 4, false, true, false, true},
        {"nobody: player 1's", 0, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int n = 1; n <= 4; ++n) {
            set16(record(n) + kObjStateWord, 0);
            set8(record(n) + kObjSpriteFlags, 0);
        }
        uint8_t* decides = record(c.in_play ? c.in_play : 1);
        if (c.in_play) in_play(c.in_play);
        set8(decides + kObjSpriteFlags, c.player_bit ? kSpriteDrawKey : 0);
        for (bool add : {false, true}) {
            uint8_t* flags = obj() + kObjSpriteFlags;
            set8(flags, 0x10 | (c.before ? kSpriteDrawKey : 0));
            add ? kit::add_player_priority(flags) : kit::copy_player_priority(flags);
            EXPECT_EQ(u8(flags), 0x10u | ((add ? c.added : c.copied) ? kSpriteDrawKey : 0)) << (add ? "add" : "copy");
        }
    }
}

// ExtraPlayerScope enters only when no other extra player's context is in;
// PlayerContextScope enters any nonzero player (nesting in its own); both
// leave on the way out.
TEST_F(Kit, ContextScopes) {
    {
        kit::ExtraPlayerScope three(3);
        EXPECT_TRUE(three.entered());
        EXPECT_EQ(active(), 3u);
        {
            kit::ExtraPlayerScope four(4);
            EXPECT_FALSE(four.entered());
            kit::PlayerContextScope again(3);
            EXPECT_EQ(depth(), 2u);
        }
        EXPECT_EQ(depth(), 1u);
        kit::ExtraPlayerScope two(2);
        EXPECT_FALSE(two.entered());
    }
    EXPECT_EQ(active(), 0u);
    {
        kit::PlayerContextScope none(0);
        EXPECT_FALSE(none.entered());
        kit::PlayerContextScope four(4);
        EXPECT_EQ(active(), 4u);
    }
    EXPECT_EQ(active(), 0u);
}

// first_player_where looks at players 1, 2, 3 and 4 in turn (up to the
// option), each extra player inside its own context unless another extra
// player's is in, and stops at the first the test accepts.
TEST_F(Kit, FirstPlayerWhereTakesThePlayersInOrder) {
    std::vector<std::pair<uint32_t, uint32_t>> seen;  // (record, active context)
    const auto visit_all = [&](uint8_t* p) {
        seen.push_back({zn::addr(p) & 0xFFFFFF, active()});
        return false;
    };
    EXPECT_EQ(kit::first_player_where(visit_all), nullptr);
    const std::vector<std::pair<uint32_t, uint32_t>> all = {{g_Player1.address & 0xFFFFFF, 0},
                                                            {g_Player2.address & 0xFFFFFF, 0},
                                                            {zn::addr(record(3)) & 0xFFFFFF, 3},
                                                            {zn::addr(record(4)) & 0xFFFFFF, 4}};
    EXPECT_EQ(seen, all);
    EXPECT_EQ(active(), 0u);
    EXPECT_EQ(kit::first_player_where([&](uint8_t* p) { return p == record(3) || p == record(4); }), record(3));
    EXPECT_EQ(active(), 0u);
    opt_players = 3;
    seen.clear();
    {
        kit::ExtraPlayerScope three(3);
        kit::first_player_where(visit_all);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back().second, 3u);
}

// A stack record lies below A7 while it lives; A7 comes back after it and
// its bytes stay.
TEST_F(Kit, StackRecordRestoresA7) {
    zn::a7_set(0xFFFE00);
    {
        kit::StackRecord record(16);
        EXPECT_EQ(record.address() & 0xFFFFFF, 0xFFFDF0u);
        EXPECT_EQ(zn::a7_get() & 0xFFFFFF, 0xFFFDF0u);
        set16(record.host(), 0x1234);
    }
    EXPECT_EQ(zn::a7_get() & 0xFFFFFF, 0xFFFE00u);
    EXPECT_EQ(u16(zn::host(0xFFFDF0)), 0x1234u);
}

// each_player_in_play takes the same walk but visits only the players in
// play, each with its number, extra players inside their contexts;
// each_player_in_play_directly visits the same players and enters no
// context, whichever is in; any_player_in_play ends the walk at the first
// in play that passes.
TEST_F(Kit, EachPlayerInPlayGivesNumbersAndSkipsTheOthers) {
    for (int n = 1; n <= 4; ++n) set16(record(n) + kObjStateWord, 0);
    in_play(2);
    in_play(4);
    std::vector<std::pair<int, uint32_t>> seen;  // (number, active context)
    kit::each_player_in_play([&](uint8_t* p, int n) {
        EXPECT_EQ(p, record(n));
        seen.push_back({n, active()});
    });
    EXPECT_EQ(seen, (std::vector<std::pair<int, uint32_t>>{{2, 0}, {4, 4}}));
    seen.clear();
    kit::each_player_in_play_directly([&](uint8_t* p, int n) {
        EXPECT_EQ(p, record(n));
        seen.push_back({n, active()});
    });
    EXPECT_EQ(seen, (std::vector<std::pair<int, uint32_t>>{{2, 0}, {4, 0}}));
    seen.clear();
    {
        kit::ExtraPlayerScope three(3);
        kit::each_player_in_play_directly([&](uint8_t* p) { seen.push_back({p == record(4) ? 4 : 2, active()}); });
    }
    EXPECT_EQ(seen, (std::vector<std::pair<int, uint32_t>>{{2, 3}, {4, 3}}));
    int visited = 0;
    EXPECT_TRUE(kit::any_player_in_play([&](uint8_t*) { return ++visited == 1; }));
    EXPECT_EQ(visited, 1);
    EXPECT_FALSE(kit::any_player_in_play([&](uint8_t* p) { return p == record(1) || p == record(3); }));
}

// Work RAM has two spellings ($00FFxxxx and $FFFFxxxx): an object rides a
// segment whichever spelling its segment long and the segment's host
// pointer use, and rides no other segment (nor none).
TEST_F(Kit, RidingHoldsForBothSpellingsOfWorkRam) {
    uint8_t* seg = kit::segment(3);
    const uint32_t place = zn::addr(seg) & 0xFFFFFF;  // $FFxxxx
    EXPECT_EQ(seg, g_Segs + 3 * kSegBytes);
    for (const uint32_t stored : {place, 0xFF000000u | place}) {
        set32(obj() + kObjSegment, stored);
        EXPECT_TRUE(kit::rides(obj(), seg)) << std::hex << stored;
        EXPECT_TRUE(kit::rides(obj(), zn::host(0xFF000000u | place))) << std::hex << stored;
        EXPECT_FALSE(kit::rides(obj(), kit::segment(4))) << std::hex << stored;
    }
    set32(obj() + kObjSegment, 0);
    EXPECT_FALSE(kit::rides(obj(), seg));
    EXPECT_TRUE(kit::same_place(0x00FF1234, 0xFFFF1234));
    EXPECT_FALSE(kit::same_place(0x00FF1234, 0x00FF1248));
}

}  // namespace
