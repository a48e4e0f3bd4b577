// The steps Brunok and Mindra share beyond the character kit: the wall
// grab, hang and kick, and the crouch with its camera look.  Each
// character's routines call these from their own bodies (internal to
// game/players).
#pragma once

#include <cstdint>

#include "game/kit/calls.h"
#include "game/kit/fields.h"
#include "game/players/character_kit.h"
#include "game/players/player_control_data.h"
#include "game/players/player_data.h"
#include "runtime/mem_helpers.h"

namespace climb {

using namespace kit;
using namespace ck;

// Numbers both characters use.
inline constexpr int16_t kWallJumpSpeed = -2100;   // y speed on jumping off a wall
inline constexpr int16_t kWallKickPush = 256;      // x acceleration away from the wall
inline constexpr int16_t kWallKickWait = 16;
inline constexpr int16_t kCrouchLookWait = 60;     // frames of crouching before the camera looks down
inline constexpr int8_t kNoSegmentLayer = -59;     // the layer read when riding nothing
inline constexpr uint16_t kClimbAbility = 0x0100;  // the climb word's kick-off bit, set at create
inline constexpr uint8_t kSndWallHang = 129;

// The wall grab: dive and spin available again, the camera told, the
// counts, speeds and animation cleared and B consumed.
void let_go_for_grab(uint8_t* object);
// The held segment's side for climb modes 2 and 3 (false for any other
// mode): facing away, pose p, box A's edge snapped to the segment's edge.
bool snap_to_wall(uint8_t* object, uint16_t p);
// Jumping off a wall with C: pose p and the jump speed (none with +144 bit 16).
void jump_off_wall(uint8_t* object, uint16_t p);
// Kicking off a wall: jump speed, gravity, a push away and pose p; the
// default state after 16 frames.
uint16_t kick_off_wall(uint8_t* object, uint16_t p);

// The crouch: still (vertical speed and gravity too when told), the crouch
// animation, turned by Left or Right held, the look countdown.
void crouch_down(uint8_t* object, bool stop_vertical, uint32_t crouch_state);
// The camera's look down once the look countdown has run out.
void crouch_look(uint8_t* object);
// The crouch's pads.  Leave: not crouching any more (airborne, Down let go,
// B or A latched).  Direction: C latched with Left or Right held (the
// caller's move).  Dropped: C without a direction dropped through the
// segment ridden (the default state is stored).  Stay: turned by a latched
// side (as the character's own turn says), the crouch animation kept.
enum class Crouch { leave, direction, dropped, stay };
// How a crouching character is turned by a latched side.  Mindra turns one
// way (Right before Left), also after a C that dropped nothing; Brunok
// takes both sides in turn (Right, then Left: Left wins), and only when C
// is not latched.
enum class CrouchTurn { one_side_after_c_too, both_sides_without_c };
Crouch crouch_pads(uint8_t* object, CrouchTurn turn);
// Leaving the crouch: +144 bit 21 cleared, the default state run now.
uint16_t leave_crouch(uint8_t* object);

}  // namespace climb
