// The stage calls of the module kit (see stage_calls.h).
#include "game/kit/stage_calls.h"

#include "extensions/players34.h"
#include "game/engine/level_objects_data.h"
#include "game/engine/levels_data.h"
#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "runtime/m68k_ops.h"

namespace kit {

void set_player_front(uint8_t* player, bool front, bool rekey) {
    if (!obj_in_play(player)) return;
    if (front)
        zn::or8(player + kObjSpriteFlags, kSpriteOnTop);
    else
        zn::and8(player + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteOnTop));
    if (rekey)
        Draw_SetLayer(zn::load16(player + kObjDrawNode), front ? 1 : 0, zn::load8(player + kObjLayer),
                      zn::load16(player + kObjKind) & kKindDrawKey);
}

void set_players_front(bool front, bool rekey) {
    set_player_front(g_Player1, front, rekey);
    set_player_front(g_Player2, front, rekey);
    // P34_SetPlayerBit takes the same two choices for players 3 and 4, passed as 0 or 1.
    P34_SetPlayerBit(front ? 1 : 0, rekey ? 1 : 0);
}

uint8_t* create_stage_camera(uint32_t setup) {
    // The create routine is the long at slot +10 of the cartridge's class record, and it returns a
    // game address, which is kept in g_Camera and handed back as a host pointer.
    const uint32_t create = zn::load32(zn::host(kRomCameraClass + kCamClassCreate));
    const uint32_t camera = call_routine(create, kRomCameraClass, setup);
    zn::store32(g_Camera, camera);
    return zn::host(camera);
}

void set_palette_line(uint32_t line, uint32_t colours) {
    for (uint32_t i = 0; i < 16; ++i) zn::copy16(g_PalBase + 32 * line + 2 * i, zn::host(colours + 2 * i));
}

void shift_player_left(uint8_t* player, int16_t n, int16_t limit) {
    const bool walking = obj_in_play(player) && !(zn::load16(player + kObjStateWord) & kStateAirborne);
    const bool carried_ferrox =
        zn::load32(player + kObjClass) == kRomFerrox && zn::load32(player + kObjScript) == kRomFerroxCarriedScript;
    // An airborne player is skipped unless it is the Ferrox character in its carried script, which
    // passes whatever its state.
    if (!(walking || carried_ferrox)) return;
    // The right edge is read as a signed word. With a limit of 100, an edge of 99 shifts and an
    // edge of 100 stays.
    if (m68k::sx16(zn::load16(player + kObjBoxA + kBoxRight)) >= limit) return;
    // Pixels are turned into the position longs' units (pixels x 256): n = 3 gives 768, taken from
    // both longs with unsigned wrap.
    const uint32_t step = static_cast<uint32_t>(int32_t{n} * 256);
    zn::store32(player + kObjSegmentPos, zn::load32(player + kObjSegmentPos) - step);
    zn::store32(player + kObjX, zn::load32(player + kObjX) - step);
    Obj_UpdateBoxes(player);
}

bool is_player_record(const uint8_t* obj) {
    // Only the low 24 bits are compared, so either spelling of a player's address matches.
    const uint32_t a = zn::addr(obj) & 0xFFFFFF;
    return a == (g_Player1.address & 0xFFFFFF) || a == (g_Player2.address & 0xFFFFFF) || a == kP34Player3 ||
           a == kP34Player4;
}

}  // namespace kit
