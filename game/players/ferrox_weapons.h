// What the glob's and the bomb's files share (internal to game/players).
#pragma once

#include <cstdint>

#include "extensions/players34.h"
#include "game/engine/object_calls.h"
#include "game/players/ferrox_weapons_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace fxw {

inline int16_t s16(const uint8_t* p) { return static_cast<int16_t>(zn::load16(p)); }
inline int32_t s32(const uint8_t* p) { return static_cast<int32_t>(zn::load32(p)); }
inline uint32_t call_slot(uint8_t* object, uint32_t slot) { return call_routine(class_routine(object, slot), object); }

// The routine in a slot of a class's parent record (the long at +2).
inline uint32_t parent_routine(uint32_t parent_long, uint32_t slot) {
    return zn::load32(zn::load_ptr(zn::host(parent_long)) + slot);
}

// The front bit (bit 2) of a player in play copied into *flags: player 1,
// else player 2, else the first of players 3-4 in play, else player 1's
// anyway.
inline void copy_front_bit(uint8_t* flags) {
    const uint8_t* from = nullptr;
    if (obj_in_play(g_Player1))
        from = g_Player1;
    else if (obj_in_play(g_Player2))
        from = g_Player2;
    else if (P34_InheritPlayerBit(flags, 1))
        return;
    else
        from = g_Player1;
    zn::store8(flags, (zn::load8(flags) & ~4u) | (zn::load8(from + kObjSpriteFlags) & 4u));
}

// The solid map asked for by the point tests: 1 for the foreground.
inline uint8_t solid_is_fg() { return zn::load8(g_SolidMapIsBg) ? 0 : 1; }

// Spawns the one object of a class through its record's spawn slot, at
// the launch point, with an init block on the stack naming the shooter.
uint8_t* spawn_weapon(uint32_t record, int32_t x, int32_t y, const uint16_t (&init)[3]);

inline void sound(uint8_t song) {
    Snd_StopSong(song);
    Snd_PlaySong(song);
}

}  // namespace fxw
