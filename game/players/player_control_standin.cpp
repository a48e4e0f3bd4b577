/*
 * Gives the least working bodies for three player-core routines that the player control calls. The
 * leash test reads the pin bits of the player flags against the player's pad latch. The run drive
 * sets the top speed, a signed acceleration and the facing. The look-up pose zeroes the motion
 * fields. P34_OtherPlayers gathers the other in-play players when three or four are playing.
 */
#include "game/players/player_control_standin.h"

#include "game/engine/object_data.h"
#include "game/players/player_data.h"
#include "runner/options.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace {

// A player counts as in play only when the use bits of the state word equal exactly the in-play
// value, not just when any of them are set.
bool in_play(const uint8_t* player) { return (zn::load16(player + kObjStateWord) & kStateUse) == kStateInPlay; }

}  // namespace

uint16_t P34_OtherPlayers(const uint8_t* player, uint8_t** out) {
    // Players 3 and 4 are read through host views of fixed addresses. Only the first opt_players
    // of the four slots are scanned, with at most 4.
    uint8_t* const records[] = {g_Player1, g_Player2, zn::host(kP34Player3), zn::host(kP34Player4)};
    uint16_t count = 0;
    for (int n = 0; n < opt_players && n < 4; ++n)
        if (records[n] != player && in_play(records[n])) out[count++] = records[n];
    return count;
}

// Held back by the leash when a partner is in play and the side the leash
// pulls from (+144 bit 15 right, bit 14 left) is latched.
uint8_t Player_PushTowardPartner_body(uint8_t* player) {
    uint8_t* others[3];
    if (opt_players >= 3) {
        if (P34_OtherPlayers(player, others) == 0) return 0;
    } else if (!in_play(player == g_Player1 ? g_Player2 : g_Player1)) {
        return 0;
    }
    const uint32_t flags = zn::load32(player + kPlayerFlags);
    uint8_t* latch = zn::load8(player + kPlayerNumber) ? g_Pad2Latch : g_Pad1Latch;
    // Only the low byte of latch & mask is returned, so a mask bit above bit 7 reads as not held
    // back.
    if (flags & (1u << 15)) return zn::load16(latch) & zn::load16(g_PadMaskRight) & 0xFF;
    if (flags & (1u << 14)) return zn::load16(latch) & zn::load16(g_PadMaskLeft) & 0xFF;
    return 0;
}

void Player_SetRunAccel_body(uint8_t* player, int16_t limit, int16_t accel, uint8_t right) {
    zn::store16(player + kObjMaxSpeedX, static_cast<uint16_t>(limit));
    // The acceleration is negated for a left drive: accel 8 stores 8 when driving right and -8
    // when driving left.
    zn::store16(player + kObjAccelX, static_cast<uint16_t>(right ? accel : -accel));
    const int16_t speed = static_cast<int16_t>(zn::load16(player + kObjSpeedX));
    // Facing right clears sprite flag bit 4 and facing left sets it. A speed that points the other
    // way is zeroed, so the turn starts from rest.
    if (right) {
        zn::and8(player + kObjSpriteFlags, 0xEF);
        if (speed < 0) zn::store16(player + kObjSpeedX, 0);
    } else {
        zn::or8(player + kObjSpriteFlags, 0x10);
        if (speed > 0) zn::store16(player + kObjSpeedX, 0);
    }
}

void Player_LookUp_body(uint8_t* player) {
    for (uint32_t field : {kObjAccelX, kObjSpeedX, kObjSpeedY, kObjAccelY}) zn::store16(player + field, 0);
}

ZN_DEFINE_ROUTINE_MODULE(player_control_standin, PLAYER_CONTROL_STANDIN_ROUTINES, ZN_NO_TAKES)
