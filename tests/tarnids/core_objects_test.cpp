// The core room's objects on synthetic memory: the holo-bolt and the core
// shot, the core elevator's stops and commands, and the core shields'
// rotation, fire, hits, drawing and map patch.
#include <gtest/gtest.h>

#include <vector>

#include "game/engine/collision_data.h"
#include "game/engine/level_objects_data.h"
#include "game/kit/calls.h"
#include "game/tarnids/tarnids_a1_data.h"
#include "tests/tarnids/core_fixture.h"

namespace {
namespace core_objects_test {

using namespace cft;

using CoreObjects = CoreUnit;

// --- Holo-bolt ----------------------------------------------------------------------------------

// It stands still through its appearing script, then travels from the
// launch with sound 206; with the two-player step it moves twice its speed
// an update.
TEST_F(CoreObjects, BoltAppearsThenTravels) {
    uint8_t* bolt = HoloBolt_Fire(100 * 256, 80 * 256, -300, 200);
    ASSERT_NE(bolt, nullptr);
    zn::and16(bolt + kObjStateWord, 0xBFFF);
    EXPECT_EQ(s16(bolt + kObjSpeedX), -300);
    EXPECT_EQ(s16(bolt + kObjSpeedY), 200);
    EXPECT_EQ(u16(bolt + kObjKind) & kHoloBoltKind, kHoloBoltKind);
    EXPECT_EQ(state(bolt), HoloBolt_Appear_addr);
    EXPECT_EQ(u32(bolt + kObjNormalRoutine), HoloBolt_Appear_addr);
    update(bolt);  // appears, held until the appearing script ends
    EXPECT_EQ(state(bolt), HoloBolt_Launch_addr);
    int updates = 0;
    while (state(bolt) == HoloBolt_Launch_addr && updates++ < 40) {
        EXPECT_EQ(x_of(bolt), 100 * 256) << updates;
        update(bolt);
    }
    ASSERT_EQ(state(bolt), HoloBolt_Cruise_addr);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(206), ft::play(206)}));
    int32_t x = x_of(bolt), y = y_of(bolt);
    update(bolt);
    EXPECT_EQ(x_of(bolt) - x, -300);
    EXPECT_EQ(y_of(bolt) - y, 200);
    while (state(bolt) != HoloBolt_Idle_addr && updates++ < 80) update(bolt);
    EXPECT_EQ(state(bolt), HoloBolt_Idle_addr);
    et::set8(g_TwoPlayerStep, 1);
    x = x_of(bolt);
    update(bolt);
    EXPECT_EQ(x_of(bolt) - x, -600);
}

// Outside the deactivation window it expires on its first update, before
// it has moved; with no free slot no bolt is made and nothing is set.
TEST_F(CoreObjects, BoltOutsideTheWindowOrWithoutASlot) {
    uint8_t* bolt = HoloBolt_Fire(500 * 256, 80 * 256, -256, 0);
    ASSERT_NE(bolt, nullptr);
    zn::and16(bolt + kObjStateWord, 0xBFFF);
    HoloBolt_Launch(bolt);  // already travelling
    update(bolt);
    EXPECT_EQ(u16(bolt + kObjStateWord) & kStateUse, 0u) << "removed";
    EXPECT_EQ(x_of(bolt), 500 * 256);

    while (kit::spawn_object(kRomHoloBoltClass, 0, 0)) {
    }
    EXPECT_EQ(HoloBolt_Fire(100 * 256, 80 * 256, -256, 0), nullptr);
}

// The priority bit comes from player 1, else player 2, else an extra
// player in play, else player 1 all the same.
TEST_F(CoreObjects, BoltPriorityFollowsTheFirstPlayerInPlay) {
    struct Case {
        uint16_t p1_state, p2_state;
        uint8_t p1_bit, p2_bit, p3_bit;
        bool p3_in;
        uint8_t want;
    };
    const Case cases[] = {
        {0x8000, 0x8000, 4, 0, 0, false, 4}, {0x8000, 0x8000, 0, 4, 4, true, 0},
        {0x0000, 0x8000, 0, 4, 0, false, 4}, {0x0000, 0x0000, 0, 0, 4, true, 4},
        {0x0000, 0x0000, 4, 0, 0, false, 4},
    };
    opt_players = 3;
    for (const Case& c : cases) {
        et::set16(g_Player1 + kObjStateWord, c.p1_state);
        et::set16(g_Player2 + kObjStateWord, c.p2_state);
        et::set8(g_Player1 + kObjSpriteFlags, c.p1_bit);
        et::set8(g_Player2 + kObjSpriteFlags, c.p2_bit);
        uint8_t* p3 = player(3, 100, 100, c.p3_in ? 0x8000 : 0);
        et::set8(p3 + kObjSpriteFlags, c.p3_bit);
        uint8_t* bolt = HoloBolt_Fire(0, 0, 0, 0);
        ASSERT_NE(bolt, nullptr);
        EXPECT_EQ(u8(bolt + kObjSpriteFlags) & kSpriteDrawKey, c.want) << c.p1_state << " " << c.p2_state;
        Obj_Remove(bolt);
    }
}

// --- Core shot ----------------------------------------------------------------------------------

// 16 px left of and 26 px above the firing object, sound 205 and the block
// wave restarted; with no free slot neither.
TEST_F(CoreObjects, ShotStartsBesideTheFiringObject) {
    uint8_t* ring = spawn(kRomCoreShieldsClass, 200, 150);
    et::set16(tarnids::kA1WaveStart, 0xFFFF);
    uint8_t* shot = CoreShot_Fire(ring, -512);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(x_of(shot), 184 * 256);
    EXPECT_EQ(y_of(shot), 124 * 256);
    EXPECT_EQ(s16(shot + kObjSpeedX), -512);
    EXPECT_EQ(u16(shot + kObjKind) & 3, 3u);
    EXPECT_EQ(u16(tarnids::kA1WaveStart), 0u);
    EXPECT_EQ(songs(), (std::vector<ft::Song>{ft::stop(205), ft::play(205)}));

    while (kit::spawn_object(kRomHoloBoltClass, 0, 0)) {
    }
    et::set16(tarnids::kA1WaveStart, 0xFFFF);
    EXPECT_EQ(CoreShot_Fire(ring, -512), nullptr);
    EXPECT_EQ(u16(tarnids::kA1WaveStart), 0xFFFFu);
    EXPECT_EQ(songs().size(), 2u);
}

// Box B is y - 5 ... y + 10 and x - 16 ... x + 16; touching edges count.
// One shot over two players hurts both, player 1 first, with
// (player, 0, 4, 1, x, y); a running hurt timer passes a player over.
TEST_F(CoreObjects, ShotHurtsEveryPlayerItTouches) {
    uint8_t* shot = kit::spawn_object(kRomCoreShotClass, 200 * 256, 100 * 256);
    zn::and16(shot + kObjStateWord, 0xBFFF);
    struct Case {
        int16_t top, left, bottom, right;
        bool hurt;
    };
    // The shot's box after one update at speed 0: 95 ... 110, 184 ... 216.
    const Case cases[] = {
        {110, 216, 130, 240, true},  {111, 200, 130, 240, false}, {60, 216, 95, 240, true},
        {60, 217, 95, 240, false},   {60, 160, 94, 240, false},   {90, 150, 100, 184, true},
        {90, 150, 100, 183, false},
    };
    for (const Case& c : cases) {
        hurts.clear();
        uint8_t* p1 = player(1, 0, 0);
        player(2, 0, 0, 0);
        for (auto [off, v] : {std::pair{kBoxTop, c.top}, {kBoxLeft, c.left}, {kBoxBottom, c.bottom}, {kBoxRight, c.right}})
            et::set16(p1 + kObjBoxB + off, static_cast<uint16_t>(v));
        update(shot);
        EXPECT_EQ(hurts.size(), c.hurt ? 1u : 0u) << c.top << " " << c.left << " " << c.bottom << " " << c.right;
    }
    EXPECT_EQ(s16(shot + kObjBoxB + kBoxTop), 95);
    EXPECT_EQ(s16(shot + kObjBoxB + kBoxRight), 216);

    hurts.clear();
    uint8_t* both[2] = {player(1, 0, 0), player(2, 0, 0)};
    for (uint8_t* p : both)
        for (auto [off, v] : {std::pair{kBoxTop, 100}, {kBoxLeft, 190}, {kBoxBottom, 120}, {kBoxRight, 210}})
            et::set16(p + kObjBoxB + off, static_cast<uint16_t>(v));
    et::set16(both[1] + kObjHitCooldown, 5);
    update(shot);
    ASSERT_EQ(hurts.size(), 1u);
    EXPECT_EQ(hurts[0].args, (std::vector<uint32_t>{zn::addr(both[0]), 0, 4, 1, 200, 100}));
    et::set16(both[1] + kObjHitCooldown, 0);
    update(shot);
    ASSERT_EQ(hurts.size(), 3u);
    EXPECT_EQ(hurts[1].player, zn::addr(both[0]));
    EXPECT_EQ(hurts[2].player, zn::addr(both[1]));
}

// Players 3 and 4 are tested inside their own context, or in the one that
// is in; the shot moves twice its speed with the two-player step.
TEST_F(CoreObjects, ShotTestsExtraPlayersInTheirContext) {
    opt_players = 4;
    player(1, 0, 0, 0);
    player(2, 0, 0, 0);
    for (int n : {3, 4}) {
        uint8_t* p = player(n, 0, 0);
        for (auto [off, v] : {std::pair{kBoxTop, 100}, {kBoxLeft, 190}, {kBoxBottom, 120}, {kBoxRight, 210}})
            et::set16(p + kObjBoxB + off, static_cast<uint16_t>(v));
    }
    uint8_t* shot = kit::spawn_object(kRomCoreShotClass, 200 * 256, 100 * 256);
    zn::and16(shot + kObjStateWord, 0xBFFF);
    et::set16(shot + kObjSpeedX, 0x100);
    et::set8(g_TwoPlayerStep, 1);
    update(shot);
    EXPECT_EQ(x_of(shot), 202 * 256);
    ASSERT_EQ(hurts.size(), 2u);
    EXPECT_EQ(hurts[0].context, 3u);
    EXPECT_EQ(hurts[1].context, 4u);
    hurts.clear();
    {
        kit::ExtraPlayerScope in(3);
        update(shot);
    }
    ASSERT_EQ(hurts.size(), 2u);
    EXPECT_EQ(hurts[0].context, 3u);
    EXPECT_EQ(hurts[1].context, 3u) << "player 4 tested in player 3's context";
}

// --- Core elevator -------------------------------------------------------------------------------

class CoreLift : public CoreUnit {
protected:
    uint8_t* lift(std::vector<uint16_t> words = {}) {
        uint8_t* l = spawn(kRomCoreElevatorClass, 200, 300, placement(200, 300, words));
        et::set8(l + kObjOwnSegment, 10);
        return l;
    }
    // The engine's update `n` times (the move routine while bit 14 is clear).
    static void run(uint8_t* l, int n) {
        for (int i = 0; i < n; ++i) Obj_Update(l);
    }
};

// Placement words of 0: stops 96 px above and below the placed y, 2 px a
// frame; other words are taken.  Created parked and at rest.
TEST_F(CoreLift, PlacementGivesStopsAndSpeed) {
    uint8_t* l = lift();
    EXPECT_EQ(s16(l + kCoreLiftTop), 204);
    EXPECT_EQ(s16(l + kCoreLiftBottom), 396);
    EXPECT_EQ(s16(l + kCoreLiftSpeed), 512);
    EXPECT_EQ(u16(l + kObjKind) & kCoreElevatorKind, kCoreElevatorKind);
    EXPECT_EQ(state(l), CoreElevator_Park_addr);
    uint8_t* m = lift({0, 100, 350, 768});
    EXPECT_EQ(s16(m + kCoreLiftTop), 100);
    EXPECT_EQ(s16(m + kCoreLiftBottom), 350);
    EXPECT_EQ(s16(m + kCoreLiftSpeed), 768);
}

// Sent down, it lands exactly on its stop and stays until sent up; at the
// top with nobody below it holds; SendUp from mid-descent turns it.
TEST_F(CoreLift, CommandsAndExactStops) {
    uint8_t* l = lift({0, 0, 0, 1000});
    run(l, 2);
    EXPECT_EQ(y_of(l), 300 * 256) << "parked";
    CoreElevator_SendDown(l);
    std::vector<int32_t> ys;
    for (int i = 0; i < 30; ++i) {
        run(l, 1);
        ys.push_back(y_of(l));
    }
    EXPECT_EQ(ys.back(), 396 * 256);
    EXPECT_NE(std::find(ys.begin(), ys.end(), 396 * 256), ys.end());
    EXPECT_TRUE(u16(l + kObjKind) & kKindNoMotion);
    EXPECT_EQ(state(l), CoreElevator_AtBottom_addr);
    EXPECT_EQ(u16(l + kObjStateDelay), kCoreHeldDelay);

    CoreElevator_SendUp(l);
    run(l, 60);
    EXPECT_EQ(y_of(l), 204 * 256);
    EXPECT_EQ(state(l), CoreElevator_AtTop_addr);
    EXPECT_EQ(u16(l + kObjStateDelay), kCoreHeldDelay) << "nobody below: held";

    CoreElevator_SendDown(l);
    run(l, 6);
    const int32_t mid = y_of(l);
    EXPECT_GT(mid, 204 * 256);
    CoreElevator_SendUp(l);
    run(l, 3);
    EXPECT_LT(y_of(l), mid);
}

// At the top with a player below it goes down to fetch them and comes
// straight back up.
TEST_F(CoreLift, FetchesAPlayerFromBelow) {
    uint8_t* l = lift({0, 0, 0, 2048});
    player(1, 200, 390);
    CoreElevator_SendUp(l);
    for (int i = 0; i < 40 && state(l) != CoreElevator_StartDown_addr; ++i) run(l, 1);
    EXPECT_EQ(state(l), CoreElevator_StartDown_addr);
    EXPECT_EQ(u8(l + kCoreLiftFetching), 1u);
    int32_t lowest = 0;
    for (int i = 0; i < 40; ++i) {
        run(l, 1);
        lowest = std::max(lowest, y_of(l));
        if (lowest == 396 * 256 && y_of(l) < lowest) break;
    }
    EXPECT_EQ(lowest, 396 * 256);
    EXPECT_LT(y_of(l), 396 * 256) << "back up without a command";
}

// AllAboard: true with no player in play, false as soon as a player in
// play rides another segment.  Park skips the layer write without a
// segment (255), which would land on the sprite-list pointer.
TEST_F(CoreLift, AllAboardAndParkWithoutASegment) {
    uint8_t* l = lift();
    uint8_t* own = g_Segs + kSegBytes * 10;
    player(1, 0, 0, 0);
    player(2, 0, 0, 0);
    EXPECT_TRUE(CoreElevator_AllAboard(l));
    uint8_t* p1 = player(1, 0, 0);
    zn::store_addr32(p1 + kObjSegment, own);
    EXPECT_TRUE(CoreElevator_AllAboard(l));
    uint8_t* p2 = player(2, 0, 0);
    zn::store_addr32(p2 + kObjSegment, own + kSegBytes);
    EXPECT_FALSE(CoreElevator_AllAboard(l));

    et::set8(own + kSegLayer, 5);
    CoreElevator_Park(l);
    EXPECT_EQ(u8(own + kSegLayer), 0u);
    et::set8(l + kObjOwnSegment, kNoIndex);
    const uint32_t ptr = u32(g_SprWritePtr);
    CoreElevator_Park(l);
    EXPECT_EQ(u32(g_SprWritePtr), ptr);
}

// Riding is by place: a player whose segment long spells the lift's own
// segment the other way of work RAM ($FFFFxxxx for $00FFxxxx, or back) is
// aboard; one on the next segment is not.
TEST_F(CoreLift, AllAboardInEitherSpelling) {
    uint8_t* l = lift();
    const uint32_t own = zn::addr(g_Segs + kSegBytes * 10);
    player(2, 0, 0, 0);
    for (const auto& [segment, aboard] :
         std::vector<std::pair<uint32_t, bool>>{{own, true}, {own ^ 0xFF000000, true}, {own + kSegBytes, false}}) {
        SCOPED_TRACE(testing::Message() << std::hex << segment);
        uint8_t* p1 = player(1, 0, 0);
        et::set32(p1 + kObjSegment, segment);
        EXPECT_EQ(CoreElevator_AllAboard(l) != 0, aboard);
    }
}

// --- Core shields --------------------------------------------------------------------------------

class CoreRing : public CoreUnit {
protected:
    uint8_t* ring() { return spawn(kRomCoreShieldsClass, 200, 150); }
    static void hit(uint8_t* r) { CoreShields_Hit(r, 0, 0, 0, 0, 0); }
    static std::vector<int> pieces(const uint8_t* r) {
        std::vector<int> out;
        for (uint32_t i = 0; i < 8; ++i) out.push_back(u8(r + kShieldPieces + i));
        return out;
    }
};

// Boxes, palette line 3 and the rotation: a phase step every 20 frames, a
// piece every 60, a whole turn every 480.
TEST_F(CoreRing, CreatedThenTurns) {
    uint8_t* r = ring();
    EXPECT_EQ(s16(r + kObjBoxA + kBoxLeft), 147);
    EXPECT_EQ(s16(r + kObjBoxA + kBoxTop), 113);
    EXPECT_EQ(s16(r + kObjBoxB + kBoxRight), 195);
    EXPECT_EQ(s16(r + kObjBoxB + kBoxBottom), 146);
    EXPECT_EQ(u16(g_PalBase + 2 * (48 + 2)), 0x002u);
    EXPECT_EQ(u16(g_PalBase + 2 * (48 + 12)), 0x2EEu);
    EXPECT_EQ(u8(r + kObjSpriteFlags) & kSpriteDrawKey, kSpriteDrawKey);
    std::vector<int> phase_steps, piece_steps;
    for (int f = 0; f < 480; ++f) {
        const uint8_t phase = u8(r + kShieldPhase), front = u8(r + kShieldFront);
        Obj_Update(r);
        if (u8(r + kShieldPhase) != phase) phase_steps.push_back(f);
        if (u8(r + kShieldFront) != front) piece_steps.push_back(f);
    }
    ASSERT_EQ(piece_steps.size(), 8u);
    EXPECT_EQ(phase_steps.size(), 24u);
    EXPECT_EQ(piece_steps[1] - piece_steps[0], 60);
    EXPECT_EQ(phase_steps[1] - phase_steps[0], 20);
    EXPECT_EQ(u8(r + kShieldFront), 0u) << "a whole turn";
}

// A hit breaks the front piece, or the one before it, with a flash of 180,
// sound 208 and an explosion; with both broken it does nothing at all.
TEST_F(CoreRing, HitsBreakTheFrontOrTheOneBefore) {
    uint8_t* r = ring();
    hit(r);
    EXPECT_EQ(pieces(r), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s16(r + kObjHitCooldown), 180);
    et::set16(r + kObjHitCooldown, 0);
    hit(r);
    EXPECT_EQ(pieces(r), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1}));
    const auto hits_heard = [this] {
        std::vector<ft::Song> out;
        for (const ft::Song& s : songs())
            if (s.second == kShieldHitSound) out.push_back(s);
        return out;
    };
    EXPECT_EQ(hits_heard(), (std::vector<ft::Song>{ft::stop(208), ft::play(208), ft::stop(208), ft::play(208)}));
    const size_t heard = songs().size();
    EXPECT_GT(heard, 4u) << "the explosions' own sounds";
    et::set16(r + kObjHitCooldown, 0);
    hit(r);
    EXPECT_EQ(pieces(r), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(s16(r + kObjHitCooldown), 0);
    EXPECT_EQ(songs().size(), heard) << "no sound, no explosion";
}

// The ring fires CoreShot_Fire(shields, -512) only with the broken piece
// in front in phase 0 and +110 at 1 or below, at most once per 20 frames
// (10 with the two-player step); a whole ring never.
TEST_F(CoreRing, FiresThroughTheGapInFront) {
    uint8_t* r = ring();
    struct Case {
        uint8_t broken_front, phase;
        int16_t timer, cooldown;
        bool fires;
    };
    const Case cases[] = {{1, 0, 1, 0, true}, {0, 0, 1, 0, false}, {1, 1, 1, 0, false},
                          {1, 0, 2, 0, false}, {1, 0, 1, 1, false}, {1, 0, -3, -2, true}};
    for (const Case& c : cases) {
        const std::vector<ft::Song> before = songs();
        et::set8(r + kShieldPieces, c.broken_front);
        et::set8(r + kShieldFront, 0);
        et::set8(r + kShieldPhase, c.phase);
        et::set16(r + kObjCountdown, static_cast<uint16_t>(c.timer));
        et::set16(r + kShieldCooldown, static_cast<uint16_t>(c.cooldown));
        CoreShields_Guard(r);
        EXPECT_EQ(state(r), CoreShields_Guard_addr);
        EXPECT_EQ(songs().size() - before.size(), c.fires ? 2u : 0u) << int(c.broken_front) << int(c.phase) << c.timer;
        if (c.fires) { EXPECT_EQ(s16(r + kShieldCooldown), 20); }
    }
    et::set8(r + kShieldPieces, 1);
    et::set16(r + kShieldCooldown, 20);
    for (int steps : {1, 2}) {
        et::set8(g_TwoPlayerStep, static_cast<uint8_t>(steps - 1));
        et::set16(r + kShieldCooldown, 20);
        int frames = 0;
        while (s16(r + kShieldCooldown) >= 1) {
            CoreShields_Update(r);
            ++frames;
        }
        EXPECT_EQ(frames, 20 / steps);
    }
}

// The last piece: the hologram's script change at once, the burst on the
// ring's next update (camera shake, the object expired).
TEST_F(CoreRing, LastPieceChangesTheScriptAndBursts) {
    uint8_t* holo = spawn(kRomHologramClass, 300, 200);
    et::set32(holo + kObjStateRoutine, Hologram_PauseA_addr);
    et::set16(holo + kObjStateDelay, 25);
    uint8_t* r = ring();
    for (uint32_t i = 1; i < 8; ++i) et::set8(r + kShieldPieces + i, 1);
    CoreShields_Guard(r);
    EXPECT_EQ(state(r), CoreShields_Guard_addr);
    hit(r);
    CoreShields_Guard(r);
    EXPECT_EQ(state(r), CoreShields_Destroyed_addr);
    CoreShields_Destroyed(r);
    EXPECT_EQ(u32(g_CamShake), kRomShieldsShake);
    EXPECT_EQ(state(holo), Hologram_StartScriptB_addr);
    EXPECT_EQ(u32(holo + kObjNormalRoutine), Hologram_StartScriptB_addr);
    EXPECT_EQ(u16(holo + kObjStateDelay), 25u) << "the running wait is kept";
    EXPECT_EQ(ek::debris_kind(r), 'D') << "expired into a debris burst";
}

// The front pass draws the whole pieces s, s-1, ... in the table's front
// slots with the priority bit; the back pass follows each phase's rule,
// 56 tiles on, without it; a flash puts palette line 3 on 4 frames of 8.
TEST_F(CoreRing, DrawsFrontAndBackPasses) {
    uint8_t* r = ring();
    const uint16_t base = u16(r + kObjTile);
    struct Case {
        uint8_t phase;
        std::vector<uint8_t> broken;
        std::vector<int> front_slots, back_slots;
    };
    const Case cases[] = {
        {0, {}, {0, 1, 2, 3, 4}, {0, 1, 3}},
        {1, {}, {0, 1, 2, 3, 4}, {1, 3, 4}},
        {2, {}, {0, 1, 2, 3}, {}},
        {2, {7}, {0, 2, 3}, {1}},
        {0, {0, 1}, {1, 2, 3, 4}, {3}},
    };
    for (const Case& c : cases) {
        for (uint32_t i = 0; i < 8; ++i) et::set8(r + kShieldPieces + i, 0);
        for (uint8_t b : c.broken) et::set8(r + kShieldPieces + b, 1);
        et::set8(r + kShieldPhase, c.phase);
        open_frame();
        CoreShields_Draw(r);
        std::vector<int> front, back;
        for (const Entry& e : written()) {
            if (e.attr & 0x8000) {
                front.push_back((e.attr - 0x8000 - base) / 4);
                EXPECT_EQ(e.y, 150 - 24 + 128);
            } else {
                back.push_back((e.attr - base - kShieldBackTiles) / 4);
                EXPECT_EQ(e.y, 150 - 40 + 128);
            }
        }
        EXPECT_EQ(front, c.front_slots) << int(c.phase);
        EXPECT_EQ(back, c.back_slots) << int(c.phase);
    }
    // The flash: line 3 while bit 2 of the frame counter is set.
    et::set16(r + kObjHitCooldown, 100);
    for (uint32_t counter : {3u, 4u}) {
        et::set32(g_FrameCounter, counter);
        open_frame();
        CoreShields_Draw(r);
        EXPECT_EQ(written()[0].attr & 0x6000, counter & 4 ? 0x6000 : 0) << counter;
    }
}

// The exit's map patch: block 237 at (17, 22) and (18, 22), the second
// flipped; their flip and priority bits kept.
TEST_F(CoreRing, PatchMapWritesTheExitFloor) {
    wk::put_fg_map(24, 24, 0x8005);
    CoreShields_PatchMap();
    EXPECT_EQ(u16(wk::fg_place(17, 22)), 0x8000u | kPatchBlock);
    EXPECT_EQ(u16(wk::fg_place(18, 22)), 0x8000u | kPatchFlipX | kPatchBlock);
    EXPECT_EQ(u16(wk::fg_place(19, 22)), 0x8005u);
}

}  // namespace core_objects_test
}  // namespace
