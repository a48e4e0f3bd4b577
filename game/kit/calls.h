// The module kit: the calls every game module makes around its objects.
//
//   class slots      call_slot, parent_routine, show_frame, store_frame,
//                    object_at
//   spawning         spawn_object (the class's spawn slot +14)
//   animations      set_anim, set_anim_if_new (a script by its address)
//   state hand-overs set_state, next_state, keep_state, run_state,
//                    frame_changed, list_entry, next_listed_state,
//                    first_listed_state
//   routine cells    routine_cell
//   players          copy_player_priority, add_player_priority
//   console          sound, wait_dma
//
// The calls through stored routine addresses themselves (call_routine,
// class_routine, answered) are the engine's, game/engine/object_calls.h.
// Every module uses these (with `using namespace kit;`) and never writes its
// own copy; what two modules need and the kit lacks goes into the kit.
#pragma once

#include <concepts>
#include <cstdint>

#include "game/engine/object_calls.h"
#include "game/engine/object_data.h"
#include "game/engine/object_routines.h"
#include "runtime/mem_helpers.h"
#include "runtime/zarn2_globals.h"

namespace kit {

// --- Class slots ------------------------------------------------------------------------------

// Calls the routine in a slot of an object's class with the object alone.
inline uint32_t call_slot(uint8_t* obj, uint32_t slot) { return call_routine(class_routine(obj, slot), obj); }

// The routine in a slot of the parent of a cartridge class record (the
// record whose address the class record holds at +2).  A class names its
// own record here, not its object's class, so that classes derived from it
// still reach this class's parent.
inline uint32_t parent_routine(uint32_t class_record, uint32_t slot) {
    return zn::load32(zn::load_ptr(zn::host(class_record) + kClassParent) + slot);
}

// Shows an animation frame through the object's own class (slot +86);
// frame 255 shows none.
inline void show_frame(uint8_t* obj, uint8_t frame) {
    call_routine(class_routine(obj, kClassFrame), obj, uint32_t{frame});
}

// Stores the frame an object shows (+47), the frame half of every
// set-frame routine: frame 255 (none) or a frame other than the one whose
// tiles are in VRAM (+56) clears the tiles-loaded bit (+46 bit 5) and asks
// for the boxes to be redone (state word bit 3); the frame already in VRAM
// only sets the bit, so its tiles are not sent again.
inline void store_frame(uint8_t* obj, uint8_t frame) {
    zn::store8(obj + kObjFrame, frame);
    if (frame == kNoIndex || frame != zn::load8(obj + kObjLoadedFrame)) {
        zn::and8(obj + kObjSpriteFlags, static_cast<uint8_t>(~kSpriteTilesLoaded));
        zn::or16(obj + kObjStateWord, kStateRedoBoxes);
    } else {
        zn::or8(obj + kObjSpriteFlags, kSpriteTilesLoaded);
    }
}

// The object in entry `index` of the object table (`g_ObjTable`).
inline uint8_t* object_at(uint32_t index) { return zn::load_ptr(zn::load_ptr(g_ObjTable) + 4 * index); }

// --- Animations -------------------------------------------------------------------------------

// Starts the cartridge animation script at `script` (Obj_SetAnim); 0 is
// no script (a null script stops the animation).  set_anim_if_new leaves
// a script that already runs as it is (Obj_SetAnimIfNew).
inline void set_anim(uint8_t* obj, uint32_t script) { Obj_SetAnim(obj, zn::host(script)); }
inline void set_anim_if_new(uint8_t* obj, uint32_t script) { Obj_SetAnimIfNew(obj, zn::host(script)); }

// --- Spawning ---------------------------------------------------------------------------------

// Makes an object of a class through the class's spawn slot +14 with the
// spawn convention's five arguments: 0 (not read), the class record, x and y
// (pixels x 256) and the parent (an object, a placement record or its game
// address; 0 for none).  The slot is read before the call.  Returns the new
// object, or null when the class made none.
template <class Parent = uint32_t>
uint8_t* spawn_object(uint32_t class_record, int32_t x, int32_t y, Parent parent = 0) {
    const uint32_t spawn = zn::load32(zn::host(class_record) + kClassSpawn);
    return zn::host(call_routine(spawn, uint32_t{0}, class_record, x, y, parent));
}

// --- State hand-overs -------------------------------------------------------------------------
//
// An object's state routine (+92) is run by its update once the state delay
// (+108) has run out.  A routine is given as its routine function (stored
// as the value the cartridge stored for it) or as a stored value (a table
// entry, a class slot's routine, a list entry).

namespace detail {
template <class Routine>
uint32_t routine_value(Routine routine) {
    if constexpr (std::integral<Routine>)
        return static_cast<uint32_t>(routine);
    else
        return zn::fn_value(routine);
}
}  // namespace detail

// A routine cell (4 bytes holding a routine value) for the routines that
// take one: timers, draw nodes, the hit-list and child walks.
template <class Routine>
zn::RoutineCell routine_cell(Routine routine) {
    zn::RoutineCell cell;
    zn::store32(cell.bytes, detail::routine_value(routine));
    return cell;
}

// The state routine is replaced; the delay stays as it is.
template <class Routine>
void set_state(uint8_t* obj, Routine routine) {
    zn::store32(obj + kObjStateRoutine, detail::routine_value(routine));
}

// Bit 3 of the state word, set when the frame changed (the boxes are
// redone): what a state routine answers when the next state runs on a
// later frame.
inline uint16_t frame_changed(const uint8_t* obj) { return zn::load16(obj + kObjStateWord) & kStateRedoBoxes; }

// The state routine runs from the next frame on (after `delay` frames).
// Returns frame_changed, the state routine's answer.
template <class Routine>
uint16_t next_state(uint8_t* obj, Routine routine, uint16_t delay = 0) {
    zn::store32(obj + kObjStateRoutine, detail::routine_value(routine));
    zn::store16(obj + kObjStateDelay, delay);
    return frame_changed(obj);
}

// The running state runs again from the next frame on (the delay 0).
// Returns frame_changed, the state routine's answer.
inline uint16_t keep_state(uint8_t* obj) {
    zn::store16(obj + kObjStateDelay, 0);
    return frame_changed(obj);
}

// The state routine is stored and run at once with the object (a routine
// function through its wrapper, a stored value through call_routine).
// Returns 0, what a state routine answers when it handed over at once.
template <class Routine>
uint16_t run_state(uint8_t* obj, Routine routine) {
    if constexpr (std::integral<Routine>) {
        zn::store32(obj + kObjStateRoutine, static_cast<uint32_t>(routine));
        call_routine(static_cast<uint32_t>(routine), obj);
    } else {
        zn::store_fn32(obj + kObjStateRoutine, routine);
        routine(obj);
    }
    return 0;
}

// State lists: cartridge lists of a count word and 4-byte entries (entry i
// at list + 2 + 4i, each a jump that call_native follows).  An object walks
// its list with a cursor word at `cursor` and the list's address in the
// long right after it (0: no list).  The state becomes the next entry (the
// first again after the last, or whenever the count is 0 or less), or the
// object's default state (+100) without a list; then the delay.  Both
// answer as next_state does (frame_changed), so that a state whose list
// goes on ends with `return next_listed_state(obj, cursor, delay);`.
// `list_entry` is the address of entry `index` of a list.
inline uint32_t list_entry(uint32_t list, uint32_t index) { return list + 2 + 4 * index; }
uint16_t next_listed_state(uint8_t* obj, uint32_t cursor, uint16_t delay = 0);
// The same from the list's first entry.
uint16_t first_listed_state(uint8_t* obj, uint32_t cursor, uint16_t delay = 0);

// --- Players ----------------------------------------------------------------------------------

// The priority bit (bit 2, drawn in front) of a sprite-flag byte taken from
// the first player in play: player 1, else player 2, else the first extra
// player in play (`P34_InheritPlayerBit`), else player 1 all the same.
// copy_player_priority makes the bit the player's (set or cleared);
// add_player_priority only sets it when the player has it.
void copy_player_priority(uint8_t* flags);
void add_player_priority(uint8_t* flags);

// --- Console ----------------------------------------------------------------------------------

// A sound request: song or effect n stopped, then played from its start.
void sound(uint8_t song);

// Waits while the VDP reports a DMA in progress (status bit 1).
void wait_dma();

}  // namespace kit
