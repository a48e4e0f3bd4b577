// Hurt, strike, health, death and freeze: what a hit does by its kind and
// damage, the knock-back's directions, the hit spark of a strike, the
// health a pickup gives, the slowing blink of the death and the level's
// end when nobody is left.
#include "runner/options/options.h"
#include "tests/players/control_fixture.h"

namespace ctl {
namespace {

class Hurt : public ControlTest {
protected:
    void TearDown() override { opt_players = 2; }
    // Player 1 in its ready state, with position and speeds to watch.
    uint8_t* ready(bool air = false) {
        uint8_t* p = player(1, air);
        et::set32(p + kObjStateRoutine, slot_fx(kClassReady));
        et::set16(p + kObjSpeedX, 0x55);
        return p;
    }
};

// A hit by its kind and damage: what it takes, whether it knocks back,
// the sound, the state and the protection.
TEST_F(Hurt, KindsAndDamage) {
    install();
    struct Case {
        const char* what;
        int8_t kind, damage;
        int16_t health, cooldown;
        bool air, looking;
        // Expected.
        int16_t health_after, cooldown_after;
        uint32_t state;  // 0: the ready state kept
        const char* sound;
    };
    const uint32_t dying = Player_StartDying_addr;
    const Case cases[] = {
        {"protected", 3, 2, 0x700, 1, false, false, 0x700, 1, 0, ""},
        {"damage 0 still knocks back", 3, 0, 0x700, 0, false, false, 0x700, 40, 0x4F22, "stop 30, play 30"},
        {"damage in whole units", 3, 2, 0x700, 0, false, false, 0x500, 40, 0x4F22, "stop 30, play 30"},
        {"drain in 1/256", 7, 0x30, 0x700, 0, false, false, 0x6D0, 0, 0, ""},
        {"drain kills", 7, 0x40, 0x30, 0, false, false, 0, 0x7FFF, dying, ""},
        {"a drain of 0 knocks back", 7, 0, 0x700, 0, false, false, 0x700, 40, 0x4F22, "stop 30, play 30"},
        {"a kill", 3, 8, 0x300, 0, false, false, 0, -25536, dying, "stop 30, play 30"},
        {"a hit on a dying player", 3, 1, 0, -25536, false, false, 0, -25536, dying, "stop 30, play 30"},
        {"look pan keeps the state", 3, 1, 0x700, 0, false, true, 0x600, 40, 0, ""},
        {"look pan ignored in the air", 3, 1, 0x700, 0, true, true, 0x600, 40, 0x4F22, "stop 30, play 30"},
        {"rebound on the ground", 12, 3, 0x700, 0, false, false, 0x700, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* p = ready(c.air);
        et::set16(p + kObjHealth, static_cast<uint16_t>(c.health));
        et::set16(p + kObjHitCooldown, static_cast<uint16_t>(c.cooldown));
        camera->set_flags(c.looking ? kCamShiftingUp : 0);
        const uint32_t x = u32(p + kObjX);
        sounds->take();
        Player_Hurt(p, nullptr, c.kind, c.damage);
        EXPECT_EQ(s16(p + kObjHealth), c.health_after);
        EXPECT_EQ(s16(p + kObjHitCooldown), c.cooldown_after);
        EXPECT_EQ(state(p), c.state ? c.state : slot_fx(kClassReady));
        EXPECT_EQ(sounds->take(), c.sound);
        const bool knocked = *c.sound != 0;
        EXPECT_EQ(u32(p + kObjX), knocked ? x + 0x300 : x);
        EXPECT_EQ(s16(p + kObjSpeedX), c.state == dying ? 0 : knocked ? 0x100 : 0x55);
    }
}

// The rebound: only an airborne player in its ready state.
TEST_F(Hurt, Rebound) {
    install();
    for (bool in_ready : {false, true}) {
        uint8_t* p = ready(true);
        if (!in_ready) et::set32(p + kObjStateRoutine, slot_fx(kSlotWalk));
        et::set32(p + kPlayerFlags, 0x7);
        sounds->take();
        Player_Hurt(p, nullptr, 12, 0);
        EXPECT_EQ(s16(p + kObjSpeedY), in_ready ? kJumpSpeed : 0);
        EXPECT_EQ(s16(p + kObjAccelY), in_ready ? kGravity : 0);
        EXPECT_EQ(u32(p + kPlayerFlags), in_ready ? 0x1u : 0x7u);
        EXPECT_EQ(sounds->take(), in_ready ? "stop 158, play 158" : "");
        EXPECT_EQ(s16(p + kObjHitCooldown), 0);
    }
}

// Knocked away by the kind, else away from the attacker.
TEST_F(Hurt, KnockBackDirections) {
    install();
    uint8_t* attacker = zt::player_record(2);
    struct Case {
        int8_t kind;
        int attacker;  // 0 none, 1 facing right, -1 facing left
        int16_t speed;
        int32_t dx;
    };
    const Case cases[] = {{5, 1, -0x200, -0x600}, {6, -1, 0x200, 0x600}, {3, 0, 0x100, 0x300},
                          {3, 1, 0x100, 0x300},   {3, -1, -0x100, -0x300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.attacker);
        player(2);
        et::set8(attacker + kObjSpriteFlags, c.attacker < 0 ? kSpriteFacingLeft : 0);
        uint8_t* p = ready();
        et::set16(p + kObjKind, kKindMovementOff);
        et::set8(p + kObjSpriteFlags, kSpriteFlipY);
        et::set32(p + kObjScript, anim_at(66));
        const int32_t x = static_cast<int32_t>(u32(p + kObjX));
        // As the engine calls it: through the stored address, with the hit
        // point's x and y as two more arguments that it does not read.
        call_routine(Player_Hurt_addr, p, c.attacker ? zn::addr(attacker) : 0u, c.kind, 1, 120, 80);
        EXPECT_EQ(s16(p + kObjSpeedX), c.speed);
        EXPECT_EQ(static_cast<int32_t>(u32(p + kObjX)) - x, c.dx);
        EXPECT_EQ(s16(p + kObjSpeedY), -0x100);
        EXPECT_EQ(s16(p + kObjAccelY), 0x3C);
        EXPECT_EQ(u16(p + kObjKind), kKindBlink);
        EXPECT_EQ(u8(p + kObjSpriteFlags), 0u);
        EXPECT_EQ(u32(p + kObjScript), 0u);
        EXPECT_NE(u32(p + kPlayerFlags) & kPFlagJumped, 0u);
        EXPECT_NE(u16(p + kObjStateWord) & kStateAirborne, 0u);  // detached
    }
}

TEST_F(Hurt, AddHealth) {
    install();
    const struct {
        int16_t health;
        int8_t amount;
        int16_t after;
        bool dirty;
    } cases[] = {{0x200, -3, 1, true}, {0x800, 3, 0x900, true}, {0x400, 2, 0x600, true}, {0x400, 0, 0x400, false}};
    for (const auto& c : cases) {
        uint8_t* p = ready();
        et::set16(p + kObjHealth, static_cast<uint16_t>(c.health));
        et::set8(g_HudDirty, 0);
        call_routine(Player_AddHealth_addr, p, 0x1234, c.amount);  // as a pickup calls it
        EXPECT_EQ(s16(p + kObjHealth), c.after) << c.health << " " << int(c.amount);
        EXPECT_EQ(u8(g_HudDirty) != 0, c.dirty);
    }
}

// A strike: code 9 becomes 10 against a target to the right; the target's
// hurt slot gets the six arguments; the spark by the power.
TEST_F(Hurt, StrikeTarget) {
    install();
    const struct {
        uint8_t power, timer, frame;
    } sparks[] = {{1, 8, 1}, {2, 10, 2}, {4, 12, 3}, {8, 14, 3}, {3, 8, 1}, {16, 8, 1}};
    for (const auto& s : sparks) {
        SCOPED_TRACE(int(s.power));
        uint8_t* target = player(2);
        et::set32(target + kObjX, 101 << 8);
        uint8_t* p = ready();
        et::set8(p + kObjAttackB, s.power);
        et::set8(p + kObjSpriteFlags, kSpriteDrawKey);
        et::set16(p + kPlayerCount166, 9);
        et::set8(g_HitSparkSpr, 0x01);
        fx.clear();
        Player_StrikeTarget(p, target, 9, s.power, 120, 80);
        const auto calls = fx.calls_to(slot_fx(kClassTakeDamage));
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].args, (std::vector<uint32_t>{zn::addr(target), zn::addr(p), 10, s.power, 120, 80}));
        EXPECT_EQ(s16(p + kObjHitCooldown), 15);
        EXPECT_EQ(s16(p + kPlayerCount166), 0);
        EXPECT_EQ(s16(p + kPlayerSparkTimer), s.timer);
        EXPECT_EQ(u8(g_HitSparkSpr + 1), s.frame);
        EXPECT_EQ(u8(g_HitSparkSpr), 0x05u);
        EXPECT_EQ(s16(p + kPlayerSparkX), 120);
        EXPECT_EQ(s16(p + kPlayerSparkY), 80);
    }
    // A target to the left (or at the same x) keeps code 9; x = -1 makes no
    // spark; a player without attack power strikes nothing.
    uint8_t* target = player(2);
    uint8_t* p = ready();
    et::set8(p + kObjAttackB, 2);
    et::set8(g_HitSparkSpr + 1, 0);
    fx.clear();
    Player_StrikeTarget(p, target, 9, 2, -1, 5);
    EXPECT_EQ(fx.calls_to(slot_fx(kClassTakeDamage)).at(0).args[2], 9u);
    EXPECT_EQ(s16(p + kPlayerSparkTimer), 0);
    EXPECT_EQ(u8(g_HitSparkSpr + 1), 0u);
    EXPECT_EQ(s16(p + kObjHitCooldown), 15);
    et::set8(p + kObjAttackB, 0);
    et::set16(p + kObjHitCooldown, 0);
    fx.clear();
    Player_StrikeTarget(p, target, 9, 2, 5, 5);
    EXPECT_TRUE(fx.calls_to(slot_fx(kClassTakeDamage)).empty());
    EXPECT_EQ(s16(p + kObjHitCooldown), 0);
}

// The death runs 217 frames from its start: hidden for 9 frames, then the
// death frame shown one frame in k while the count is k; then the player
// leaves play, and the level ends when nobody else is in play.
TEST_F(Hurt, DeathBlinksAndEndsTheLevel) {
    install();
    for (int players : {2, 3}) {
        for (bool partner : {false, true}) {
            SCOPED_TRACE(testing::Message() << players << " players, partner " << partner);
            opt_players = players;
            et::set16(zt::player_record(2) + kObjStateWord, 0);
            uint8_t* other = player(players == 2 ? 2 : 3);
            if (!partner) et::set16(other + kObjStateWord, 0xC000);
            uint8_t* p = player(1, true);
            et::set16(p + kObjKind, kKindNoMapCollision);
            et::set32(p + kObjStateRoutine, Player_StartDying_addr);
            et::set16(g_SceneExitTimer, 0);
            sounds->take();
            fx.clear();
            Player_Frame(p);
            EXPECT_EQ(sounds->take(), "stop 213, stop 82, play 82");
            std::string shown;  // '#' the death frame, '.' hidden, per frame after the start
            int frames = 0;
            while ((u16(p + kObjStateWord) & kStateUse) == kStateInPlay && frames < 400) {
                fx.clear();
                Player_Frame(p);
                ++frames;
                for (const auto& call : fx.calls_to(slot_fx(kClassFrame)))
                    shown += call.args[1] == 7 ? '#' : '.';
            }
            EXPECT_EQ(frames, 217);
            EXPECT_EQ(state(p), Player_DeathDone_addr);
            EXPECT_EQ(s16(p + kObjStateDelay), 255);
            EXPECT_EQ(sounds->take(), "stop 82");
            EXPECT_EQ(u16(g_SceneExitTimer), partner ? 0u : 120u);
            EXPECT_EQ(shown.substr(0, 12), ".........###");
            EXPECT_EQ(shown.substr(39, 6), "#.#.#.");  // count 2 from frame 40
        }
    }
}

// A freeze holds for good: movement off, the standing animation, a hurt
// timer of 20,000, and a state that only waits.
TEST_F(Hurt, Freeze) {
    install();
    uint8_t* p = ready();
    Player_Freeze(p);
    EXPECT_EQ(u16(p + kObjKind), kKindMovementOff);
    EXPECT_EQ(u32(p + kObjScript), anim_at(kParAnimStand));
    EXPECT_EQ(s16(p + kObjHitCooldown), 20000);
    EXPECT_EQ(state(p), Player_StateFrozen_addr);
    Player_StateFrozen(p);
    EXPECT_EQ(s16(p + kObjStateDelay), 255);
    EXPECT_EQ(state(p), Player_StateFrozen_addr);
}

}  // namespace
}  // namespace ctl
