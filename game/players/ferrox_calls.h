// What Ferrox's two files share: his pad words and parameters, facing,
// aim steps by facing, the state hand-overs and the scripts by address
// (internal to game/players).
#pragma once

#include <cstdint>

#include "game/engine/object_routines.h"
#include "game/players/ferrox_data.h"
#include "game/players/player_control_util.h"

namespace fxr {

using namespace kit;
using pctl::any;
using pctl::clear;
using pctl::Pad;
using pctl::pad;
using pctl::par16;
// Left held faces left, else Right held faces right.
inline void turn_by_pad(uint8_t* f, const Pad& p) {
    if (any(p.held, g_PadMaskLeft))
        face_left(f);
    else if (any(p.held, g_PadMaskRight))
        face_right(f);
}
// Step a when facing right, b when facing left.
inline uint16_t aim_by_facing(const uint8_t* f, uint16_t a, uint16_t b) { return facing_left(f) ? b : a; }

inline bool script_running(const uint8_t* f) { return zn::load32(f + kObjScript) != 0; }
inline bool hovering(const uint8_t* f) { return zn::load32(f + kObjScript) == kRomFerroxHover; }

// A script of the cartridge by its address (0: none).
inline uint8_t* script(uint32_t address) { return address ? zn::host(address) : nullptr; }
inline void set_anim(uint8_t* f, uint32_t address) { Obj_SetAnim(f, script(address)); }

// Switch to a state: stored, run on a later frame.  Run it now: stored and
// called at once.
inline void switch_to(uint8_t* f, uint32_t routine) { zn::store32(f + kObjStateRoutine, routine); }
inline uint16_t run_now(uint8_t* f, uint32_t routine) {
    pctl::switch_to(f, routine);
    return 0;
}
inline uint32_t default_state(const uint8_t* f) { return class_routine(f, kClassReady); }

// The front bit (+46 bit 2) as the shots hand it on.
inline uint8_t front(const uint8_t* f) { return (zn::load8(f + kObjSpriteFlags) & kSpriteDrawKey) ? 1 : 0; }

}  // namespace fxr
