// Brunok's routine table and the routine addresses his routines store:
// his own states by their addresses, the shared states through the
// cartridge's jump-table entries ($004E9A wait for the animation, $004ECA
// end of an action, $004F22 the landing state).
#include "game/players/brunok_routines.h"
#include "game/players/player_control_routines.h"

// Each entry names a routine first and then a routine whose address it stores. For example,
// Brunok_SlamStart hands Brunok_SlamImpact to set_state, and Brunok_ShockwaveStep builds a routine
// cell for Brunok_ShockwaveHit. A routine that stores several addresses gets one entry per target,
// as Brunok_WallGrab and Brunok_Pounce do. Brunok_Crouch and Brunok_PounceStart each store the
// other. A third value appears only when the stored routine is a shared player state; it is the
// cartridge address that state is stored as. Keep these entries in step with the set_state,
// fn_value and routine_cell calls in the bodies.
#define BRUNOK_TAKES(X)                                                                              \
    X(Brunok_WallGrab, Brunok_WallKick)                                                              \
    X(Brunok_WallGrab, Brunok_WallHang)                                                              \
    X(Brunok_DiveStart, Brunok_Dive)                                                                 \
    X(Brunok_Dive, Brunok_DiveRelease)                                                               \
    X(Brunok_AirSpin, Player_StateAirAttack, 0x004E9A)                                               \
    X(Brunok_ShockwaveStep, Brunok_ShockwaveHit)                                                     \
    X(Brunok_SlamStart, Brunok_SlamImpact)                                                           \
    X(Brunok_SlamImpact, Brunok_SlamRise)                                                            \
    X(Brunok_SlamRise, Player_AttackDone, 0x004ECA)                                                  \
    X(Brunok_Pounce, Brunok_PounceLand)                                                              \
    X(Brunok_Pounce, Brunok_PounceEnd)                                                               \
    X(Brunok_PounceEnd, Brunok_PounceTail)                                                           \
    X(Brunok_CanPounce, Brunok_ProbeHook)                                                            \
    X(Brunok_PounceStart, Brunok_Pounce)                                                             \
    X(Brunok_PounceStart, Brunok_Crouch)                                                             \
    X(Brunok_Crouch, Brunok_PounceStart)                                                             \
    X(Brunok_CrouchStart, Brunok_Crouch)                                                             \
    X(Brunok_Toss, Player_AttackDone, 0x004ECA)                                                      \
    X(Brunok_TossStart, Brunok_Toss)                                                                 \
    X(Brunok_Create, Player_KnockBack, 0x004F22)

// Builds the brunok module from two lists: the routine lines of BRUNOK_ROUTINES and the
// stored-address pairs of BRUNOK_TAKES just above. A routine added to or removed from either list
// changes this module's table.
ZN_DEFINE_ROUTINE_MODULE(brunok, BRUNOK_ROUTINES, BRUNOK_TAKES)
