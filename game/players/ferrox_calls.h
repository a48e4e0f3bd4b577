// What Ferrox's two files share beyond the character kit: his parameters, aim steps by facing and the scripts by address (internal to
// game/players).
#pragma once

#include <cstdint>

#include "game/engine/object_routines.h"
#include "game/players/ferrox_data.h"
#include "game/players/character_kit.h"
#include "game/players/player_control_util.h"

namespace fxr {

using namespace kit;
using namespace ck;
// Step a when facing right, b when facing left.
inline uint16_t aim_by_facing(const uint8_t* f, uint16_t a, uint16_t b) { return facing_left(f) ? b : a; }

inline bool hovering(const uint8_t* f) { return zn::load32(f + kObjScript) == kRomFerroxHover; }

// A script of the cartridge by its address (0: none).
inline uint8_t* script(uint32_t address) { return address ? zn::host(address) : nullptr; }

// The front bit (+46 bit 2) as the shots hand it on.
inline uint8_t front(const uint8_t* f) { return (zn::load8(f + kObjSpriteFlags) & kSpriteDrawKey) ? 1 : 0; }

}  // namespace fxr
