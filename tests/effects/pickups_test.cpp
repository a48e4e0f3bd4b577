// The pickups: the kinds' creates, collection by the first player in number
// order (inside its context for players 3 and 4), the health rules, the
// lifetime, the view window, the animation and the spawner's placement on
// the stack.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "game/enemies/effects_data.h"
#include "game/enemies/effects_routines.h"
#include "game/players/player_control_routines.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/object_calls.h"
#include "tests/effects/effects_fixture.h"
#include "tests/support/player_kit.h"

namespace {
namespace pickups_test {

using et::u16;
using et::u32;
using et::u8;

using et::fixture;
using ft::play;

constexpr uint32_t kRoot = 0x250000;
constexpr uint32_t kPlayerClass = 0x240000;
constexpr uint32_t kExpire = fixture(1), kDeactivate = fixture(2), kShowFrame = fixture(3), kSpawn = fixture(4),
                   kRootCreate = fixture(5), kCollectProbe = fixture(6);

struct Kind {
    uint32_t record, create, collect, script;
    bool harmful;
};
const Kind kKinds[7] = {
    {kRomPickupItem1, PickupItem1_Create_addr, PickupItem1_Collect_addr, kRomPickupScript12, false},
    {kRomPickupItem2, PickupItem2_Create_addr, PickupItem2_Collect_addr, kRomPickupScript12, true},
    {kRomPickupItem3, PickupItem3_Create_addr, PickupItem3_Collect_addr, kRomPickupScript34, false},
    {kRomPickupItem4, PickupItem4_Create_addr, PickupItem4_Collect_addr, kRomPickupScript34, true},
    {kRomPickupItem5, PickupItem5_Create_addr, PickupItem5_Collect_addr, kRomPickupScript56, false},
    {kRomPickupItem6, PickupItem6_Create_addr, PickupItem6_Collect_addr, kRomPickupScript56, true},
    {kRomPickupItem7, PickupItem7_Create_addr, PickupItem7_Collect_addr, kRomPickupScript7, false},
};

class Pickups : public ft::EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        fx.add(kExpire, 1)
            .add(kDeactivate, 1,
                 [this](const zt::RoutineCall& c) {
                     if (deactivate_leaves) zn::and16(c.ptr(0) + kObjStateWord, 0x7FFF);
                     return 0u;
                 })
            .add(kShowFrame, 2)
            .add(kSpawn, 5, [](const zt::RoutineCall&) { return zn::addr(zt::object_slot(3)); })
            .add(kRootCreate, 4)
            .add(kCollectProbe, 3, [this](const zt::RoutineCall&) {
                context_at_collect.push_back(u16(et::kSelector));
                return 0u;
            });
        fx.install();
        zt::ClassRecord().slot(kClassCreate, kRootCreate).place(kRoot);
        common(zt::ClassRecord().parent(kRoot))
            .slot(kClassCreate, PickupBase_Create_addr)
            .slot(kClassCollect, PickupBase_Collect_addr)
            .place(kRomPickupBase);
        for (const Kind& k : kKinds) {
            common(zt::ClassRecord().parent(kRomPickupBase))
                .slot(kClassSpawn, kSpawn)
                .slot(kClassCreate, k.create)
                .slot(kClassCollect, k.collect)
                .place(k.record);
            zt::AnimScript{.step = 4, .entries = {zt::AnimEntry::frame(20), zt::AnimEntry::frame(21)}}.place(k.script);
        }
        zt::ClassRecord().slot(kClassCollect, Player_AddHealth_addr).place(kPlayerClass);
        zt::ClassRecord().slot(kClassCollect, kCollectProbe).place(kPlayerClass + 0x100);
        zt::object_table(4);
        et::set16(g_DeactWinLeft, static_cast<uint16_t>(-64));
        et::set16(g_DeactWinRight, 384);
        et::set16(g_DeactWinTop, static_cast<uint16_t>(-64));
        et::set16(g_DeactWinBottom, 288);
        // Out of reach unless a test places them.
        for (int n = 1; n <= 4; ++n) player(n, {0, 0, 0, 0}, 2304);
    }
    static zt::ClassRecord common(zt::ClassRecord r) {
        return r.slot(kClassExpire, kExpire).slot(kClassDeactivate, kDeactivate).slot(kClassFrame, kShowFrame);
    }
    static uint8_t* player(int n, std::array<int16_t, 4> box_a, int16_t health, uint32_t cls = kPlayerClass) {
        return zt::place_player(n, {.object = {.cls = cls, .health = health, .box_a = box_a}});
    }
    // An item of a kind at (x, y) pixels, made by its create.
    static uint8_t* item(int kind, int32_t x, int32_t y, uint8_t* placement = nullptr) {
        uint8_t* obj = zt::object_slot(2);
        const Kind& k = kKinds[kind - 1];
        zt::GameObject{.cls = k.record, .x = x, .y = y}.place(obj);
        call_routine(k.create, obj, x * 256, y * 256, placement);
        return obj;
    }
    size_t expired() const { return fx.calls_to(kExpire).size(); }
    static int32_t health(int n) { return et::s16(zt::player_record(n) + kObjHealth); }

    bool deactivate_leaves = true;
    std::vector<uint32_t> context_at_collect;
};

// Every kind: the base create through its parent (the parent's create
// first, at rest, off the hit lists, the pickup frames, palette line 1 or
// 3, no frame shown, the placement's lifetime), its script, and its first
// frame except for kind 1.  The priority bit follows the player aimed at.
TEST_F(Pickups, EachKindIsCreatedThroughTheBase) {
    constexpr uint32_t kPlacement = 0xFF8800;
    et::set16(kPlacement + kPlaceLifetime, 210);
    player(1, {0, 0, 0, 0}, 100);
    et::set8(zt::player_record(1) + kObjSpriteFlags, 4);
    for (int kind = 1; kind <= 7; ++kind) {
        SCOPED_TRACE(kind);
        fx.clear();
        uint8_t* obj = item(kind, 100, 50, zn::host(kPlacement));
        EXPECT_EQ(fx.calls_to(kRootCreate).at(0).args, (std::vector<uint32_t>{zn::addr(obj), 100 * 256, 50 * 256, kPlacement}));
        EXPECT_EQ(u16(obj + kObjKind) & 3, 3u);
        EXPECT_EQ(u32(obj + kObjFrameTable), kRomPickupFrames);
        EXPECT_EQ(u8(obj + kObjSpriteFlags) & 7, kKinds[kind - 1].harmful ? 7u : 5u);
        EXPECT_EQ(u16(obj + kPickupLifetime), 210u);
        EXPECT_EQ(fx.calls_to(kShowFrame).at(0).args.at(1), 255u);
        EXPECT_EQ(u32(obj + kObjScript), kKinds[kind - 1].script);
        EXPECT_EQ(u8(obj + kObjFrame), kind == 1 ? 255u : 20u);
    }
    et::set8(zt::player_record(1) + kObjSpriteFlags, 0);
    uint8_t* obj = item(3, 100, 50);
    EXPECT_EQ(u16(obj + kPickupLifetime), 0u);
    EXPECT_EQ(u8(obj + kObjSpriteFlags) & 7, 1u);
}

// Box A holds the point with its edges; of two players holding it player
// 1 collects.  Collecting calls the collect routine, expires the item and
// asks for sound 57 without stopping it first.
TEST_F(Pickups, TheFirstPlayerWhoseBoxHoldsThePointCollects) {
    struct Case {
        int32_t x, y;
        bool collected;
    };
    const Case cases[] = {{100, 90, true},  {120, 110, true},  {99, 100, false},
                          {121, 100, false}, {110, 89, false}, {110, 111, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        fx.clear();
        player(1, {90, 100, 110, 120}, 1000);
        player(2, {90, 100, 110, 120}, 1000);
        PickupBase_Update(item(1, c.x, c.y));
        EXPECT_EQ(health(1), c.collected ? 1256 : 1000);
        EXPECT_EQ(health(2), 1000);
        EXPECT_EQ(expired(), c.collected ? 1u : 0u);
    }
    std::vector<ft::Song> expected(2, play(57));
    EXPECT_EQ(songs(), expected);
}

// Players 3 and 4 collect inside their own context.
TEST_F(Pickups, AnExtraPlayerCollectsInsideItsContext) {
    opt_players = 4;
    player(3, {90, 100, 110, 120}, 1000, kPlayerClass + 0x100);
    PickupBase_Update(item(3, 110, 100));
    EXPECT_EQ(context_at_collect, (std::vector<uint32_t>{3}));
    EXPECT_EQ(u16(et::kSelector), 0u);
    EXPECT_EQ(expired(), 1u);
}

// The health rules: a player at 2304 collects nothing; at 1 a harmful kind
// is collected and leaves 1; kind 6 cuts only above 768 but is collected
// either way; kind 5 fills.  A player at 0 is out of play for pickups.
TEST_F(Pickups, HealthDecidesWhetherAndHowAnItemIsCollected) {
    struct Case {
        int kind;
        int16_t before, after;
        bool collected;
    };
    const Case cases[] = {{1, 2304, 2304, false}, {2, 2304, 2304, false}, {2, 1, 1, true},
                          {4, 1000, 232, true},   {3, 100, 868, true},    {5, 100, 2304, true},
                          {6, 769, 768, true},    {6, 768, 768, true},    {6, 2303, 768, true},
                          {1, 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.before);
        fx.clear();
        et::set8(g_HudDirty, 0);
        player(1, {90, 100, 110, 120}, c.before);
        PickupBase_Update(item(c.kind, 110, 100));
        EXPECT_EQ(health(1), c.after);
        EXPECT_EQ(expired(), c.collected ? 1u : 0u);
        EXPECT_EQ(u8(g_HudDirty), c.collected ? 1u : 0u);
    }
}

// Kind 7 heals on frames whose counter has bit 1 set and hurts on others.
TEST_F(Pickups, KindSevenFollowsTheFrameCounter) {
    for (const auto& [counter, after] : {std::pair<uint32_t, int32_t>{2, 1768}, {6, 1768}, {1, 232}, {4, 232}}) {
        SCOPED_TRACE(counter);
        et::set32(g_FrameCounter, counter);
        player(1, {90, 100, 110, 120}, 1000);
        PickupBase_Update(item(7, 110, 100));
        EXPECT_EQ(health(1), after);
    }
}

// The lifetime falls by 1 a frame (2 with the two-player step); below 1
// the item expires; 0 never ends.
TEST_F(Pickups, TheLifetimeRunsOutUnlessItIsZero) {
    struct Case {
        uint16_t lifetime;
        bool two_step;
        size_t frames;  // the frame it expires on, 0 = never
    };
    for (const Case& c : {Case{3, false, 3}, Case{3, true, 2}, Case{1, true, 1}, Case{0, true, 0}, Case{0, false, 0}}) {
        SCOPED_TRACE(testing::Message() << c.lifetime << " " << c.two_step);
        fx.clear();
        et::set8(g_TwoPlayerStep, c.two_step);
        uint8_t* obj = item(1, 200, 100);
        et::set16(obj + kPickupLifetime, c.lifetime);
        size_t at = 0;
        for (size_t frame = 1; frame <= 8 && at == 0; ++frame) {
            PickupBase_Update(obj);
            if (expired()) at = frame;
        }
        EXPECT_EQ(at, c.frames);
    }
}

// An item outside the view window is handed to its deactivate routine;
// once that takes it out of play it is not collected in that frame.
TEST_F(Pickups, AnItemTakenOutOfPlayByTheWindowIsNotCollected) {
    et::set16(g_CameraX, 300);
    player(1, {90, 200, 110, 250}, 1000);
    uint8_t* obj = item(1, 235, 100);  // sx = -65
    PickupBase_Update(obj);
    EXPECT_EQ(fx.calls_to(kDeactivate).size(), 1u);
    EXPECT_EQ(health(1), 1000);
    deactivate_leaves = false;
    obj = item(1, 236, 100);  // sx = -64: inside
    PickupBase_Update(obj);
    EXPECT_EQ(fx.calls_to(kDeactivate).size(), 1u);
    EXPECT_EQ(health(1), 1256);
    obj = item(1, 235, 100);
    player(1, {90, 200, 110, 250}, 1000);
    PickupBase_Update(obj);  // outside, but still in play: collected
    EXPECT_EQ(fx.calls_to(kDeactivate).size(), 2u);
    EXPECT_EQ(health(1), 1256);
}

// The script steps every `step` frames (twice as fast with the two-player
// step); a frame other than the loaded one asks for its tiles again; a
// one-shot script ends at its last entry.
TEST_F(Pickups, TheAnimationStepsThroughTheKindsScript) {
    uint8_t* obj = item(3, 200, 100);
    et::set8(obj + kObjLoadedFrame, 20);
    std::vector<uint32_t> frames;
    for (int i = 0; i < 8; ++i) {
        et::set8(obj + kObjSpriteFlags, 0x21);
        PickupBase_Update(obj);
        frames.push_back(u8(obj + kObjFrame) | (u8(obj + kObjSpriteFlags) & 0x20) << 8);
    }
    // Tiles kept for frame 20, asked for again for frame 21.
    EXPECT_EQ(frames, (std::vector<uint32_t>{20 | 0x2000, 20 | 0x2000, 20 | 0x2000, 21, 21 | 0x2000, 21 | 0x2000,
                                             21 | 0x2000, 20 | 0x2000}));
    zt::AnimScript{.flags = 2, .step = 1, .entries = {zt::AnimEntry::frame(20), zt::AnimEntry::frame(21)}}.place(
        kRomPickupScript34);
    obj = item(3, 200, 100);
    et::set8(g_TwoPlayerStep, 1);
    PickupBase_Update(obj);
    EXPECT_EQ(u8(obj + kObjFrame), 21u);
    PickupBase_Update(obj);
    EXPECT_EQ(u32(obj + kObjScript), 0u);
    EXPECT_EQ(u8(obj + kObjFrame), 21u);
}

// The spawner drops a kind 1 through its class's spawn slot with a
// placement built below A7: its x and y in pixels, the lifetime at +6,
// zeros after it; A7 is restored.
TEST_F(Pickups, TheSpawnerHandsAStackPlacementToTheSpawnSlot) {
    const uint32_t a7 = zn::a7_get();
    EXPECT_EQ(PickupItem_Spawn(300 * 256 + 128, 40 * 256, 210), zt::object_slot(3));
    EXPECT_EQ(zn::a7_get(), a7);
    const auto call = fx.calls_to(kSpawn).at(0);
    EXPECT_EQ(call.args.at(0), 0u);
    EXPECT_EQ(call.args.at(1), kRomPickupItem1);
    EXPECT_EQ(call.args.at(2), 300u * 256 + 128);
    EXPECT_EQ(call.args.at(3), 40u * 256);
    const uint32_t placement = call.args.at(4);
    EXPECT_EQ(placement, a7 - 16);
    EXPECT_EQ(u16(placement + 2), 300u);
    EXPECT_EQ(u16(placement + 4), 40u);
    EXPECT_EQ(u16(placement + 6), 210u);
    for (uint32_t offset = 8; offset < 16; offset += 2) EXPECT_EQ(u16(placement + offset), 0u);
}

}  // namespace pickups_test
}  // namespace
