// The BigZealant's attack loop and its shot: the row moves and sweeps,
// the waits, the aim and the fire with the shot beside the boss, the fire
// from the low row while a player stands low; the shot pinned, launched,
// flying and stopped by the map.
#include <gtest/gtest.h>

#include "game/engine/tilemap_data.h"
#include "tests/halcyra/halcyra_fixture.h"

namespace {
namespace attacks_test {

using namespace hct;
using namespace halcyra;

class Attacks : public ClassTest {
protected:
    void SetUp() override {
        ClassTest::SetUp();
        put_attacks({BigZealant_Pause30_addr, BigZealant_Pause60_addr, BigZealant_MoveRow1_addr});
    }
    // The boss in its attack loop at entry `i` of the list, at (6985, y).
    uint8_t* fighting(int32_t y, uint16_t row, uint16_t i = 0) {
        uint8_t* b = boss(6985, y);
        Obj_StartScript(b + kZlCursor, zn::host(kRomAttackList));
        set16(b + kZlCursor, i);
        set16(b + kZlRow, row);
        kit::face_left(b);
        return b;
    }
};

// Each row move: its row, its height and what follows it.
TEST_F(Attacks, RowMovesSetTheirRowHeightAndNextState) {
    struct Case {
        uint32_t routine;
        uint16_t row_before, row;
        int16_t y;
        uint32_t next;
        uint16_t delay;
    } cases[] = {
        {BigZealant_AimFromTop_addr, 1, 0, 794, BigZealant_WaitRowThenAim_addr, 0},
        {BigZealant_SweepTo1010_addr, 2, 0, 1010, BigZealant_Aim_addr, 3},
        {BigZealant_SweepTo946_addr, 1, 0, 946, BigZealant_Aim_addr, 3},
        {BigZealant_AimFromRow2_addr, 0, 2, 946, BigZealant_WaitRowThenAim_addr, 0},
        {BigZealant_AimFromRow1_addr, 0, 1, 1042, BigZealant_WaitRowThenAim_addr, 0},
        {BigZealant_MoveRow2_addr, 0, 2, 946, BigZealant_WaitRowThenNext_addr, 0},
        {BigZealant_MoveRow1_addr, 2, 1, 1042, BigZealant_WaitRowThenNext_addr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        uint8_t* b = fighting(900, c.row_before);
        set32(b + kObjStateRoutine, c.routine);
        run_state(b);
        EXPECT_EQ(u16(b + kZlRow), c.row);
        EXPECT_EQ(u16(b + kZlTargetY), static_cast<uint16_t>(c.y));
        EXPECT_EQ(u8(b + kZlArrivedY), 0u);
        EXPECT_EQ(state(b), c.next);
        EXPECT_EQ(delay(b), c.delay);
        set16(b + kObjStateWord, 0);
    }
}

// A move to the row already held aims at once (AimFromRow) or passes on
// one poll later (MoveRow: the glide arrives at once).
TEST_F(Attacks, AMoveToTheRowHeldFiresAtOnceOrPassesOn) {
    uint8_t* b = fighting(1042, 1);
    set32(b + kObjStateRoutine, BigZealant_AimFromRow1_addr);
    run_state(b);
    EXPECT_EQ(state(b), BigZealant_Aim_addr);
    EXPECT_EQ(delay(b), 0);
    set32(b + kObjStateRoutine, BigZealant_MoveRow1_addr);
    run_state(b);
    EXPECT_EQ(u8(b + kZlArrivedY), 1u);
    EXPECT_EQ(state(b), BigZealant_WaitRowThenNext_addr);
    run_state(b);
    EXPECT_EQ(state(b), attack(1));
    // Not arrived: the poll comes again 4 frames later.
    set8(b + kZlArrivedY, 0);
    set32(b + kObjStateRoutine, BigZealant_WaitRowThenAim_addr);
    run_state(b);
    EXPECT_EQ(state(b), BigZealant_WaitRowThenAim_addr);
    EXPECT_EQ(delay(b), 4);
}

TEST_F(Attacks, AimHoldsUntilItsAnimationEnds) {
    uint8_t* b = fighting(946, 2);
    set32(b + kObjStateRoutine, BigZealant_Aim_addr);
    run_state(b);
    EXPECT_EQ(u32(b + kObjScript), kRomAimScript);
    EXPECT_EQ(state(b), BigZealant_Fire_addr);
    EXPECT_EQ(delay(b), 255);
}

// The shot beside the boss's mouth on its facing side; what follows the
// fire by the boss's row and arrival.
TEST_F(Attacks, FireMakesAShotAndChainsByRowAndArrival) {
    struct Case {
        bool left, arrived;
        uint16_t row;
        uint32_t next;
        uint16_t delay;
    } cases[] = {
        {true, true, 2, 0, 0},  // the next listed state
        {false, true, 1, BigZealant_CheckBelow_addr, 0},
        {true, false, 0, BigZealant_Aim_addr, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        uint8_t* b = fighting(946, c.row);
        kit::set_facing_left(b, c.left);
        set8(b + kZlArrivedY, c.arrived);
        set32(b + kObjStateRoutine, BigZealant_Fire_addr);
        run_state(b);
        EXPECT_EQ(u32(b + kObjScript), kRomFireScript);
        EXPECT_EQ(state(b), c.next ? c.next : attack(1));
        EXPECT_EQ(delay(b), c.delay);
        uint8_t* s = nullptr;
        for (uint32_t i = 2; i < 8 && !s; ++i)
            if (u32(kit::object_at(i)) == kRomShot && u32(kit::object_at(i) + kShotFollowed) == zn::addr(b))
                s = kit::object_at(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s16(s + kShotDirection), c.left ? 180 : 0);
        EXPECT_EQ(static_cast<int32_t>(u32(s + kShotOffsetX)), (c.left ? -50 : 50) * 256);
        EXPECT_EQ(static_cast<int32_t>(u32(s + kShotOffsetY)), -46 * 256);
        EXPECT_TRUE(u8(s + kObjSpriteFlags) & kSpriteDrawKey);
        set16(b + kObjStateWord, 0);
        set16(s + kObjStateWord, 0);
    }
}

TEST_F(Attacks, WithNoFreeSlotTheFireGoesOnWithoutAShot) {
    uint8_t* b = fighting(946, 2);
    for (uint32_t i = 2; i < 8; ++i)
        if (!u16(kit::object_at(i) + kObjStateWord)) set16(kit::object_at(i) + kObjStateWord, 0x8000);
    set32(b + kObjStateRoutine, BigZealant_Fire_addr);
    run_state(b);
    EXPECT_EQ(u32(b + kObjScript), kRomFireScript);
    EXPECT_EQ(state(b), attack(1));
}

// From the low row it aims again 15 frames later while any player in play
// stands at y 1012 or lower, players 3 and 4 included.
TEST_F(Attacks, CheckBelowKeepsFiringWhileAPlayerIsLow) {
    uint8_t* b = fighting(1042, 1);
    const auto check = [&] {
        set32(b + kObjStateRoutine, BigZealant_CheckBelow_addr);
        run_state(b);
        return std::pair{state(b), delay(b)};
    };
    player(2, 6800, 1011);
    EXPECT_EQ(check(), (std::pair<uint32_t, uint16_t>{attack(1), 0}));
    player(2, 6800, 1012);
    EXPECT_EQ(check(), (std::pair<uint32_t, uint16_t>{BigZealant_Aim_addr, 15}));
    player(2, 6800, 1012, 0xC000);  // out of play
    EXPECT_EQ(check().first, attack(2));
    opt_players = 4;
    player(4, 6800, 1100);
    EXPECT_EQ(check(), (std::pair<uint32_t, uint16_t>{BigZealant_Aim_addr, 15}));
}

TEST_F(Attacks, PausesGoOnAfterTheirFrames) {
    uint8_t* b = fighting(946, 2);
    set32(b + kObjStateRoutine, BigZealant_Pause60_addr);
    run_state(b);
    EXPECT_EQ(state(b), attack(1));
    EXPECT_EQ(delay(b), 60);
    run_state(b);  // entry 1 is the 60-frame pause again
    EXPECT_EQ(state(b), attack(2));
    EXPECT_EQ(delay(b), 60);
}

class Shot : public ClassTest {};

TEST_F(Shot, CreateAttachAndLaunch) {
    uint8_t* s = shot(6000, 900);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(u8(s + kObjSpriteFlags) & 3, 3u);
    EXPECT_EQ(u16(s + kObjKind) & 0xAA, 0xAAu);
    EXPECT_EQ(u8(s + kObjLayer), 0x60u);
    EXPECT_EQ(u8(s + kObjAttackB), 1u);
    EXPECT_EQ(u32(s + kObjFrameTable), kRomShotFrames);
    EXPECT_EQ(state(s), BigZealantShot_Launch_addr);
    EXPECT_EQ(u32(s + kObjNormalRoutine), BigZealantShot_Launch_addr);
    EXPECT_EQ(fx.calls_to(kFrame).back().args[1], 255u);
    // Directions: 0 right, 180 left and mirrored, 45 left unmirrored.
    const struct {
        int16_t direction;
        uint16_t speed;
        bool mirrored;
    } cases[] = {{0, 0x1000, false}, {180, 0xF000, true}, {45, 0xF000, false}};
    for (const auto& c : cases) {
        uint8_t* t = shot(6000, 900);
        BigZealantShot_Attach(t, g_Player1, 50, -46, c.direction);
        const size_t heard = songs().size();
        run_state(t);
        EXPECT_EQ(u16(t + kObjSpeedX), c.speed);
        EXPECT_EQ((u8(t + kObjSpriteFlags) & kSpriteFacingLeft) != 0, c.mirrored);
        EXPECT_EQ(u32(t + kObjScript), kRomShotScript);
        EXPECT_EQ(state(t), BigZealantShot_Fly_addr);
        EXPECT_EQ(songs_since(heard),
                  (std::vector<ft::Song>{ft::stop(238), ft::play(238)}));
        set16(t + kObjStateWord, 0);
    }
}

// Pinned to the boss by the update until the first flying frame, whose map
// test looks at the position from before that frame's pinning.
TEST_F(Shot, FliesFromItsPinnedPlaceUntilTheMapStopsIt) {
    put_fg_map(220, 30);
    uint8_t* b = boss(6985, 946);
    uint8_t* s = shot(6985, 946);
    BigZealantShot_Attach(s, b, -50, -46, 180);
    BigZealantShot_Update(s);
    EXPECT_EQ(px(s), 6935);
    EXPECT_EQ(py(s), 900);
    set32(b + kObjX, 7040 * 256);  // the boss moves on
    set32(s + kObjStateRoutine, BigZealantShot_Fly_addr);
    // A solid block at the place before the pinning, none at the pinned one.
    set16(fg_place(6935 / 32, 900 / 32), 0x4000);
    run_state(s);
    EXPECT_EQ(px(s), 6990);
    EXPECT_EQ(u32(s + kShotFollowed), 0u);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);

    // Clear flight: nothing; a hooked block of class 1 with a hook: the
    // hook runs and the shot expires; in the background map while it is
    // the solid one.
    fx.clear();
    set16(fg_place(6935 / 32, 900 / 32), 0);
    set32(s + kObjX, 6000 * 256);
    run_state(s);
    EXPECT_TRUE(fx.calls_to(kExpire).empty());
    set16(fg_place(6000 / 32, 900 / 32), 0x0800);
    set32(g_TileHooks + 4, kHook);
    set8(g_TileHooksOn, 1);
    run_state(s);
    EXPECT_EQ(fx.calls_to(kHook).size(), 1u);
    EXPECT_EQ(fx.calls_to(kExpire).size(), 1u);
}

TEST_F(Shot, OneThatStartsOutsideTheMapExpiresOnItsFirstFlyingFrame) {
    put_fg_map(10, 10);
    for (const auto& at : {std::pair{-8, 100}, std::pair{100, -8}, std::pair{320, 100}, std::pair{100, 320}}) {
        uint8_t* s = shot(at.first, at.second);
        BigZealantShot_Attach(s, g_Player1, 0, 0, 0);
        set32(s + kObjStateRoutine, BigZealantShot_Fly_addr);
        fx.clear();
        run_state(s);
        EXPECT_EQ(fx.calls_to(kExpire).size(), 1u) << at.first << ", " << at.second;
        set16(s + kObjStateWord, 0);
    }
}

}  // namespace attacks_test
}  // namespace
