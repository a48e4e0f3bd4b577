// What happens when a player is hit (the class's slot +38), when its attack
// hits something (slot +34, called by the engine's attack pass), when a
// pickup changes its health (slot +110), and when the health runs out: the
// death blinks the player out and ends the level when nobody is left.
#include "extensions/players34.h"
#include "game/engine/levels_routines.h"
#include "game/players/player_control_routines.h"
#include "game/players/player_routines.h"
#include "game/players/player_control_util.h"
#include "runner/options/options.h"

using namespace pctl;

namespace {

constexpr int8_t kHurtRebound = 12;
constexpr int8_t kHurtDrain = 7;
constexpr int8_t kHurtToLeft = 5;
constexpr int8_t kHurtToRight = 6;
constexpr uint16_t kHurtProtection = 40;
constexpr uint16_t kStrikeProtection = 15;
constexpr uint8_t kSongRebound = 158;
constexpr uint8_t kSongDeath = 82;
constexpr uint8_t kSongDeathStop = 213;
constexpr uint8_t kDeathBlinks = 10;
constexpr uint16_t kDeathBlinkFrames = 20;
constexpr uint16_t kLevelExitFrames = 120;

void start_dying(uint8_t* player, uint16_t hurt_timer) {
    zn::store32(player + kObjStateRoutine, zn::fn_value(Player_StartDying));
    zn::store16(player + kObjStateDelay, 0);
    zn::store16(player + kObjHitCooldown, hurt_timer);
    stop_motion(player);
}

// Knocked away: by the kind, else away from the attacker (right when there
// is none or it faces right).
void knock_back(uint8_t* player, const uint8_t* attacker, int8_t kind) {
    stop_motion(player);
    zn::store32(player + kObjScript, 0);
    zn::and8(player + kObjSpriteFlags, ~kSpriteFlipY & 0xFF);
    zn::and16(player + kObjKind, ~kKindMovementOff & 0xFFFF);
    Obj_Detach(player);
    zn::or32(player + kPlayerFlags, kPFlagJumped);
    // The hurt sound is sent as it stands, without the test for 255 that
    // the other sound bytes have: the cartridge does the same.
    sound(par8(player, kParHurtSound));
    int16_t speed = 0x100;
    if (kind == kHurtToLeft)
        speed = -0x200;
    else if (kind == kHurtToRight)
        speed = 0x200;
    else if (attacker && facing_left(attacker))
        speed = -0x100;
    put16(player + kObjSpeedX, speed);
    zn::store32(player + kObjX, zn::load32(player + kObjX) + static_cast<uint32_t>(speed * 3));
    put16(player + kObjSpeedY, -0x100);
    zn::store16(player + kObjAccelY, 0x3C);
}

}  // namespace

void Player_Hurt_body(uint8_t* player, uint8_t* attacker, int8_t kind, int8_t damage) {
    const bool climbing = Player_ClimbMode(player) != 0;
    if (s16(player + kObjHitCooldown) > 0) return;
    const bool looking =
        !airborne(player) && (zn::load16(zn::load_ptr(g_Camera) + kCamFlags) & (kCamShiftingUp | kCamShiftingDown));

    // A rebound: only an airborne player in its ready state bounces up with
    // its air moves back.
    if (kind == kHurtRebound) {
        if (airborne(player) && zn::load32(player + kObjStateRoutine) == class_routine(player, kClassReady)) {
            put16(player + kObjAccelY, par16(player, kParGravity));
            put16(player + kObjSpeedY, par16(player, kParJumpSpeed));
            zn::and32(player + kPlayerFlags, ~(kPFlagAirMove1 | kPFlagDoubleJumped));
            sound(kSongRebound);
        }
        return;
    }

    if (damage != 0) {
        int32_t health = s16(player + kObjHealth) - (kind == kHurtDrain ? damage : damage * 256);
        if (static_cast<int16_t>(health) < 0) health = 0;
        put16(player + kObjHealth, health);
        if (s16(player + kObjHealth) == 0) start_dying(player, 0x7FFF);
        zn::store8(g_HudDirty, 1);
        if (kind == kHurtDrain) return;
    }

    zn::or16(player + kObjKind, kKindBlink);
    if (!climbing && !looking) knock_back(player, attacker, kind);

    if (s16(player + kObjHealth) == 0) {
        // $9C40 is negative as a word: further hits get through to here,
        // while the engine's tests for a hurt timer of exactly 0 keep
        // skipping the dying player.  The cartridge's value, kept.
        start_dying(player, 0x9C40);
        return;
    }
    if (!climbing && !looking) {
        zn::store32(player + kObjStateRoutine, zn::load32(player + kObjHealthRoutine));
        zn::store16(player + kObjStateDelay, 0);
    }
    zn::store16(player + kObjHitCooldown, kHurtProtection);
}

void Player_StrikeTarget_body(uint8_t* player, uint8_t* target, uint8_t code, uint8_t power, int16_t x, int16_t y) {
    if (zn::load8(player + kObjAttackB) == 0) return;
    if (code == 9 && target &&
        static_cast<int32_t>(zn::load32(player + kObjX)) < static_cast<int32_t>(zn::load32(target + kObjX)))
        code = 10;
    zn::store16(player + kPlayerCount166, 0);
    zn::store16(player + kPlayerCount168, 0);
    call_routine(class_routine(target, kClassTakeDamage), target, player, code, power, x, y);
    zn::store16(player + kObjHitCooldown, kStrikeProtection);
    if (x == -1) return;

    zn::store8(g_HitSparkSpr + kSparkFlags, (zn::load8(g_HitSparkSpr + kSparkFlags) & ~kSpriteDrawKey) |
                                                (zn::load8(player + kObjSpriteFlags) & kSpriteDrawKey));
    put16(player + kPlayerSparkX, x);
    put16(player + kPlayerSparkY, y);
    uint16_t timer = 8;
    uint8_t frame = 1;
    switch (zn::load8(player + kObjAttackB)) {
    case 2: timer = 10, frame = 2; break;
    case 4: timer = 12, frame = 3; break;
    case 8: timer = 14, frame = 3; break;
    default: break;
    }
    zn::store16(player + kPlayerSparkTimer, timer);
    zn::store8(g_HitSparkSpr + kSparkFrame, frame);
}

// A pickup's whole units of health; it can never kill.
void Player_AddHealth_body(uint8_t* player, uint32_t, int8_t amount) {
    if (amount == 0) return;
    int32_t health = s16(player + kObjHealth) + amount * 256;
    if (health <= 0) health = 1;
    if (health > kHealthMax) health = kHealthMax;
    put16(player + kObjHealth, health);
    zn::store8(g_HudDirty, 1);
}

void Player_StartDying_body(uint8_t* player) {
    Snd_StopSong(kSongDeathStop);
    sound(kSongDeath);
    show_frame(player, par8(player, kParHurtFrame));
    zn::store16(player + kObjCountdown, 10);
    zn::store16(player + kPlayerCount166, kDeathBlinkFrames);
    zn::store16(player + kPlayerDeathCount, 0);
    next_state(player, zn::fn_value(Player_StateDying));
}

// Hidden for the first frames, then shown one frame in k while the count
// +16 is k: the blinking slows down until the tenth step ends the death.
void Player_StateDying_body(uint8_t* player) {
    if (s16(player + kObjCountdown) > 0) {
        show_frame(player, kNoIndex);
    } else {
        if (s16(player + kPlayerCount166) <= 0) {
            put16(player + kPlayerDeathCount, s16(player + kPlayerDeathCount) + 1);
            zn::store16(player + kPlayerCount166, kDeathBlinkFrames);
            if (s16(player + kPlayerDeathCount) >= kDeathBlinks) {
                run_state(player, zn::fn_value(Player_DeathDone));
                return;
            }
        }
        show_frame(player, par8(player, kParHurtFrame));
        zn::store16(player + kObjCountdown, zn::load16(player + kPlayerDeathCount));
    }
    zn::store16(player + kObjStateDelay, 0);
}

void Player_DeathDone_body(uint8_t* player) {
    Snd_StopSong(kSongDeath);
    call_slot(player, kClassDeactivate);
    zn::store16(player + kObjStateDelay, 255);
    if (opt_players < 3) {
        const uint8_t* other = player == g_Player1 ? g_Player2 : g_Player1;
        if ((zn::load16(other + kObjStateWord) & kStateUse) == kStateInPlay) return;
    } else {
        uint8_t* others[3];
        if (P34_OtherPlayers(player, others) != 0) return;
    }
    Level_SetExitTimer(kLevelExitFrames);
}

void Player_Freeze_body(uint8_t* player) {
    zn::or16(player + kObjKind, kKindMovementOff);
    Obj_SetAnim(player, par_anim(player, kParAnimStand));
    next_state(player, zn::fn_value(Player_StateFrozen));
    zn::store16(player + kObjHitCooldown, 20000);
}

void Player_StateFrozen_body(uint8_t* player) { zn::store16(player + kObjStateDelay, 255); }
