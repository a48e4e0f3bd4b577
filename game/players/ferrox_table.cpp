// Ferrox's routine table and the state routines his routines store: his own
// by their addresses, the shared end-of-action and landing states through
// the cartridge's jump-table entries.
#include "game/players/ferrox_routines.h"
#include "game/players/player_control_routines.h"

// Each entry pairs a routine with a state routine it stores: the first name is the storing routine
// and the second is the state. A third value is the cartridge jump-table entry of a shared state,
// such as Player_AttackDone at 0x004ECA; without one, the state is Ferrox's own routine, known by
// its address. Ferrox_GroundShot and Ferrox_BombHold each list both end states because low_shot
// picks one at run time. Apart from Ferrox_Create's entry, every pair here matches a zn::fn_value
// call in ferrox_shots.cpp, for example AirAim storing AirShot.
#define FERROX_TAKES(X)                                                                              \
    X(Ferrox_AirFireUp, Ferrox_AirAim)                                                               \
    X(Ferrox_AirFire, Ferrox_AirAim)                                                                 \
    X(Ferrox_AirFireDown, Ferrox_AirAim)                                                             \
    X(Ferrox_AirAim, Ferrox_AirShot)                                                                 \
    X(Ferrox_AirShot, Ferrox_AirShotEnd)                                                             \
    X(Ferrox_GroundFire1, Ferrox_GroundAimHold)                                                      \
    X(Ferrox_GroundFire2, Ferrox_GroundAimHold)                                                      \
    X(Ferrox_GroundAimHold, Ferrox_GroundAim)                                                        \
    X(Ferrox_GroundAim, Ferrox_GroundShot)                                                           \
    X(Ferrox_GroundShot, Player_AttackDone, 0x004ECA)                                                \
    X(Ferrox_GroundShot, Player_LowAttackDone, 0x004ED2)                                             \
    X(Ferrox_CrouchFire, Ferrox_CrouchAimHold)                                                       \
    X(Ferrox_CrouchAimHold, Ferrox_GroundAim)                                                        \
    X(Ferrox_BombFire, Ferrox_BombAim)                                                               \
    X(Ferrox_BombFireUp, Ferrox_BombAim)                                                             \
    X(Ferrox_BombFireLow, Ferrox_BombAim)                                                            \
    X(Ferrox_BombAim, Ferrox_BombThrow)                                                              \
    X(Ferrox_BombThrow, Ferrox_BombHold)                                                             \
    X(Ferrox_BombHold, Player_AttackDone, 0x004ECA)                                                  \
    X(Ferrox_BombHold, Player_LowAttackDone, 0x004ED2)                                               \
    X(Ferrox_Create, Player_KnockBack, 0x004F22)

// Builds the module named ferrox from two lists: FERROX_ROUTINES, the routines with their
// addresses, and FERROX_TAKES, the states they store.
ZN_DEFINE_ROUTINE_MODULE(ferrox, FERROX_ROUTINES, FERROX_TAKES)
