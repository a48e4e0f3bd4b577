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
// then the frame (+47).  A frame of 255 or one other than the loaded frame
// clears the tiles-loaded bit and sets the frame-changed status bit;
// otherwise the tiles are already in VRAM and the bit is set.
inline void show_pose(uint8_t* object, uint32_t table, uint8_t frame) {
    if (zn::load32(object + kObjFrameTable) != table) {
        zn::store32(object + kObjFrameTable, table);
        zn::and8(object + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteTilesLoaded));
        zn::store8(object + kObjLoadedFrame, kNoIndex);
    }
    zn::store8(object + kObjFrame, frame);
    if (frame == kNoIndex || frame != zn::load8(object + kObjLoadedFrame)) {
        zn::and8(object + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteTilesLoaded));
        zn::or16(object + kObjStateWord, kStateRedoBoxes);
    } else {
        zn::or8(object + kObjSpriteFlags, kSpriteTilesLoaded);
    }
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
