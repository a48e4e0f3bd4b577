// Stand-in for the player's health routine (see player_health_standin.h):
// amount x 256 added to the health, kept within 1..2304, the HUD marked for
// redrawing; an amount of 0 changes nothing.  A pickup can never kill.
#include "game/enemies/player_health_standin.h"

#include "game/engine/object_data.h"
#include "runtime/mem_helpers.h"

void Player_AddHealth_body(uint8_t* player, uint32_t, int8_t amount) {
    if (amount == 0) return;
    int32_t health = static_cast<int16_t>(zn::load16(player + kObjHealth)) + 256 * amount;
    if (health <= 0) health = 1;
    if (health > 0x900) health = 0x900;
    zn::store16(player + kObjHealth, static_cast<uint32_t>(health));
    zn::store8(g_HudDirty, 1);
}

ZN_DEFINE_ROUTINE_MODULE(player_health_standin, PLAYER_HEALTH_STANDIN_ROUTINES, ZN_NO_TAKES)
