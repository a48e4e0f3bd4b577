// What the six characters' routines share beyond the module kit: the
// player's pad words, the tests of a button in them, the facing from the
// pad, the player flags, the states in class slots, the poses and the
// parameter record (internal to
// game/players).
//
//   if (latched(player, g_PadMaskB)) { consume(player, g_PadMaskB); ... }
//
// The characters' own helper sets (pl, pctl, climb, climbing, fxr, chr) use
// this set and never keep a copy of what it has.
#pragma once

#include <cstdint>

#include "game/engine/object_data.h"
#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/player_control_data.h"
#include "game/players/player_control_routines.h"
#include "game/players/player_data.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace ck {

using namespace kit;

// --- Pads -------------------------------------------------------------------------------------
//
// The player's pad words: player 1's for player number 0, else player 2's
// (players 3 and 4 run with their words swapped into player 2's).  A button
// is down in a word when a bit of its action mask (g_PadMaskA, ...) is set
// there; consuming a button clears its mask bits from the latch word.
struct Pad {
    uint8_t *held, *latch, *pressed, *released;
};
inline Pad pad(const uint8_t* player) {
    if (zn::load8(player + kPlayerNumber)) return {g_Pad2Held, g_Pad2Latch, g_Pad2Pressed, g_Pad2Released};
    return {g_Pad1Held, g_Pad1Latch, g_Pad1Pressed, g_Pad1Released};
}
inline bool any(const uint8_t* word, const uint8_t* mask) { return (zn::load16(word) & zn::load16(mask)) != 0; }
inline void clear(uint8_t* word, const uint8_t* mask) { zn::and16(word, ~zn::load16(mask) & 0xFFFF); }
inline void set(uint8_t* word, const uint8_t* mask) { zn::or16(word, zn::load16(mask)); }

// A button in one of the player's own words.
inline bool held(const uint8_t* player, const uint8_t* mask) { return any(pad(player).held, mask); }
inline bool latched(const uint8_t* player, const uint8_t* mask) { return any(pad(player).latch, mask); }
inline bool pressed(const uint8_t* player, const uint8_t* mask) { return any(pad(player).pressed, mask); }
inline bool released(const uint8_t* player, const uint8_t* mask) { return any(pad(player).released, mask); }
inline void consume(const uint8_t* player, const uint8_t* mask) { clear(pad(player).latch, mask); }

// --- The player flags ------------------------------------------------------------------------
//
// The player's flag long (+144).  has_flags is true when any of the bits
// is set.
inline uint32_t flags(const uint8_t* player) { return zn::load32(player + kPlayerFlags); }
inline void set_flags(uint8_t* player, uint32_t bits) { zn::or32(player + kPlayerFlags, bits); }
inline void clear_flags(uint8_t* player, uint32_t bits) { zn::and32(player + kPlayerFlags, ~bits); }
inline bool has_flags(const uint8_t* player, uint32_t bits) { return (flags(player) & bits) != 0; }

// An animation script is running (+56 not 0).
inline bool anim_running(const uint8_t* object) { return zn::load32(object + kObjScript) != 0; }

// --- States in class slots --------------------------------------------------------------------
//
// The character's default state is the routine in its class's slot +166
// (the ready state).  A state in a class slot is handed over with the
// kit's next_state (from the next frame on) or run_state (at once), and
// answers as they do.
inline uint32_t default_state(const uint8_t* player) { return class_routine(player, kClassReady); }
inline uint16_t next_state_in_slot(uint8_t* object, uint32_t slot) {
    return next_state(object, class_routine(object, slot));
}
inline uint16_t run_state_in_slot(uint8_t* object, uint32_t slot) {
    return run_state(object, class_routine(object, slot));
}

// --- Poses ----------------------------------------------------------------------------------
//
// Pose p (a word) through the slot +86 of the object's own record, the
// character's set-pose routine.
inline void pose(uint8_t* object, uint16_t p) { call_routine(class_routine(object, kClassFrame), object, p); }

// What a set-pose routine does with the frame table and frame its pose
// selects: a table other than the current one (+48) is stored, with the
// tiles-loaded bit (+46 bit 5) cleared and the loaded frame (+56) 255;
// then the frame, as the kit's store_frame stores it.
inline void show_pose(uint8_t* object, uint32_t table, uint8_t frame) {
    if (zn::load32(object + kObjFrameTable) != table) {
        zn::store32(object + kObjFrameTable, table);
        zn::and8(object + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteTilesLoaded));
        zn::store8(object + kObjLoadedFrame, kNoIndex);
    }
    store_frame(object, frame);
}
// Pose 255: no frame, the frame table kept.
inline void show_no_pose(uint8_t* object) { show_pose(object, zn::load32(object + kObjFrameTable), kNoIndex); }

// --- The character's parameters -------------------------------------------------------------
//
// A character's PlayerParams record (cartridge, +94 of the player): its
// bytes and signed words, and the animation scripts it names by a word
// offset from the record's start.
inline uint8_t* params(const uint8_t* player) { return zn::load_ptr(player + kPlayerParams); }
inline uint8_t par8(const uint8_t* player, uint32_t offset) { return zn::load8(params(player) + offset); }
inline int16_t par16(const uint8_t* player, uint32_t offset) { return zn::s16(params(player) + offset); }
inline uint8_t* par_anim(const uint8_t* player, uint32_t entry) {
    return zn::host(zn::load32(player + kPlayerParams) + static_cast<uint32_t>(par16(player, entry)));
}

// --- The create -----------------------------------------------------------------------------
//
// Every character's create runs its parent's create, then its own first
// steps, then one shared set-up: the parameter record (+140), the default
// state as its state and normal routine (+92, +100), the knock-back as its
// hurt routine (+96), standing still (+22, +24, +30 = 0) and the record's
// fall limit (parameter +24) as both speed limits (+34, +36).  The gravity
// (+32) follows one of three rules, each a set-up of its own name: the
// record's gravity (parameter +14), a fixed gravity (Tessan's 92), or the
// parent's kept (Ferrox's).  The sprite head and the character's own
// fields come after.

// The player's VRAM tile base: player 1's, or player 2's for any other
// record (players 3 and 4 run inside their context as player 2).
inline uint16_t vram_tile(const uint8_t* player) {
    return zn::load16(player == static_cast<const uint8_t*>(g_Player1) ? g_P1VramTile : g_P2VramTile);
}

// The HUD's charge meter for a character that has one: the Player's create
// marks every player meterless (+144 bit 13); the bit goes and the meter
// byte of the player's side is set.
inline void show_meter(uint8_t* player) {
    clear_flags(player, kPFlagNoMeter);
    zn::store8(player == static_cast<const uint8_t*>(g_Player1) ? g_P1HasMeter : g_P2HasMeter, 1);
}

namespace detail {
inline void set_up_player_but_gravity(uint8_t* player, uint32_t parameters) {
    zn::store32(player + kPlayerParams, parameters);
    const uint32_t ready = default_state(player);
    zn::store32(player + kObjStateRoutine, ready);
    zn::store32(player + kObjNormalRoutine, ready);
    zn::store_fn32(player + kObjHealthRoutine, Player_KnockBack);
    for (uint32_t field : {kObjSpeedX, kObjSpeedY, kObjAccelX}) zn::store16(player + field, 0);
    put16(player + kObjMaxSpeedX, par16(player, kParFallLimit));
    put16(player + kObjMaxSpeedY, par16(player, kParFallLimit));
}
}  // namespace detail

// The shared set-up with the parameter record's gravity.
inline void set_up_player(uint8_t* player, uint32_t parameters) {
    detail::set_up_player_but_gravity(player, parameters);
    put16(player + kObjAccelY, par16(player, kParGravity));
}
// The shared set-up with a gravity of the character's own.
inline void set_up_player_with_gravity(uint8_t* player, uint32_t parameters, int16_t gravity) {
    detail::set_up_player_but_gravity(player, parameters);
    put16(player + kObjAccelY, gravity);
}
// The shared set-up leaving the gravity the parent's create gave.
inline void set_up_player_keeping_gravity(uint8_t* player, uint32_t parameters) {
    detail::set_up_player_but_gravity(player, parameters);
}

// --- The air dash's direction -----------------------------------------------------------------
//
// Left or Right held sets the facing, the speed limit and the x speed (and
// stops the x acceleration), Left tested first; with neither held they
// stay.  Answers whether a side was held.
inline bool dash_direction(uint8_t* player, const Pad& p, int16_t speed) {
    int16_t vx;
    if (any(p.held, g_PadMaskLeft)) {
        face_left(player);
        vx = static_cast<int16_t>(-speed);
    } else if (any(p.held, g_PadMaskRight)) {
        face_right(player);
        vx = speed;
    } else {
        return false;
    }
    put16(player + kObjMaxSpeedX, speed);
    put16(player + kObjSpeedX, vx);
    zn::store16(player + kObjAccelX, 0);
    return true;
}
inline bool dash_direction(uint8_t* player, int16_t speed) { return dash_direction(player, pad(player), speed); }

// --- Facing from the pad ----------------------------------------------------------------------
//
// The player turns to the side held; with neither held the facing stays.
// The routines test the sides in two orders, which matters when both are
// held: the ground attacks and the crouches of the player control and of
// the climbing characters test Right first, the characters' own aims and
// the combo's finisher Left first.
inline void face_held_side_right_first(uint8_t* player) {
    if (held(player, g_PadMaskRight))
        face_right(player);
    else if (held(player, g_PadMaskLeft))
        face_left(player);
}
inline void face_held_side_left_first(uint8_t* player) {
    if (held(player, g_PadMaskLeft))
        face_left(player);
    else if (held(player, g_PadMaskRight))
        face_right(player);
}

}  // namespace ck
