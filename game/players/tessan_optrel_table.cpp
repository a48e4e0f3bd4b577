// The two characters' routine table and the state routines they store: by
// their own addresses, except the four shared player states, which they
// store through the cartridge's jump-table entries ($004E9A
// Player_StateAirAttack, $004ECA Player_AttackDone, $004ED2
// Player_LowAttackDone, $004F22 Player_KnockBack).
#include "game/players/player_control_routines.h"
#include "game/players/tessan_optrel_routines.h"

// Each entry records that its first routine stores the second as a routine to run later.
// Two-argument entries name routines of this module. Three-argument entries name a shared player
// state from player_control_routines.h along with its jump-table address, and that address is the
// same on every line that takes the state: 0x004F22 for both Create routines, 0x004ECA for
// Tessan_StateGroundThrow and Optrel_StateBeamGround. A taker appears once for each routine it
// stores, so Tessan_StateThrow has one line for Tessan_StateAirThrow and another for
// Tessan_StateGroundThrow.
#define TESSAN_OPTREL_TAKES(X)                                                                       \
    X(Tessan_Create, Player_KnockBack, 0x004F22)                                                     \
    X(Tessan_StateGroundThrow, Player_AttackDone, 0x004ECA)                                          \
    X(Tessan_StateGroundThrow, Player_LowAttackDone, 0x004ED2)                                       \
    X(Tessan_StateThrow, Tessan_StateAirThrow)                                                       \
    X(Tessan_StateThrow, Tessan_StateGroundThrow)                                                    \
    X(Tessan_StateAirThrow, Tessan_StateAirThrowEnd)                                                 \
    X(Tessan_StateAirThrow, Tessan_EnterAim)                                                         \
    X(Tessan_StateAim, Tessan_StateThrow)                                                            \
    X(Tessan_StateCrouchAim, Tessan_StateThrow)                                                      \
    X(Tessan_StateLandingHold, Tessan_StateThrow)                                                    \
    X(Tessan_AirAimDirection, Tessan_StateThrow)                                                     \
    X(Tessan_StateAirBrake, Tessan_EnterAim)                                                         \
    X(Tessan_StateAirBrake, Tessan_AirAimDirection)                                                  \
    X(Tessan_StateAirCharge, Tessan_StateAirBrake)                                                   \
    X(Tessan_EnterAim, Tessan_StateAim)                                                              \
    X(Tessan_EnterCrouchAim, Tessan_StateCrouchAim)                                                  \
    X(Tessan_EnterAirCharge, Tessan_StateAirCharge)                                                  \
    X(Tessan_AttackAimA, Tessan_EnterAim)                                                            \
    X(Tessan_AttackAimB, Tessan_EnterAim)                                                            \
    X(Tessan_AttackCrouchAim, Tessan_EnterCrouchAim)                                                 \
    X(Tessan_AttackAirA, Tessan_EnterAirCharge)                                                      \
    X(Tessan_AttackAirB, Tessan_EnterAirCharge)                                                      \
    X(Tessan_AttackAirC, Tessan_EnterAirCharge)                                                      \
    X(Tessan_HeavyLanding, Tessan_StateLandingHold)                                                  \
    X(Tessan_AttackAirDash, Tessan_StartAirDash)                                                     \
    X(Tessan_StartAirDash, Tessan_StateAirDash)                                                      \
    X(Tessan_CardCollide, Tessan_CardHitEnemy)                                                       \
    X(Optrel_Create, Player_KnockBack, 0x004F22)                                                     \
    X(Optrel_StartAirDash, Player_StateAirAttack, 0x004E9A)                                          \
    X(Optrel_StateBeamGround, Player_AttackDone, 0x004ECA)                                           \
    X(Optrel_StateBeamCrouch, Player_LowAttackDone, 0x004ED2)                                        \
    X(Optrel_StateBeamAir, Optrel_EnterAim)                                                          \
    X(Optrel_StateLandingHold, Optrel_StateBeamCrouch)                                               \
    X(Optrel_HeavyLanding, Optrel_StateLandingHold)                                                  \
    X(Optrel_AirAimDirection, Optrel_StateBeamAir)                                                   \
    X(Optrel_StateAirBrake, Optrel_EnterAim)                                                         \
    X(Optrel_StateAirBrake, Optrel_AirAimDirection)                                                  \
    X(Optrel_StateAirCharge, Optrel_StateAirBrake)                                                   \
    X(Optrel_StateAim, Optrel_StateBeamGround)                                                       \
    X(Optrel_StateCrouchAim, Optrel_StateBeamCrouch)                                                 \
    X(Optrel_EnterAirCharge, Optrel_StateAirCharge)                                                  \
    X(Optrel_EnterAim, Optrel_StateAim)                                                              \
    X(Optrel_EnterCrouchAim, Optrel_StateCrouchAim)                                                  \
    X(Optrel_AttackAimA, Optrel_EnterAim)                                                            \
    X(Optrel_AttackAimB, Optrel_EnterAim)                                                            \
    X(Optrel_AttackCrouchAim, Optrel_EnterCrouchAim)                                                 \
    X(Optrel_AttackAirA, Optrel_EnterAirCharge)                                                      \
    X(Optrel_AttackAirB, Optrel_EnterAirCharge)                                                      \
    X(Optrel_AttackAirC, Optrel_EnterAirCharge)

// Builds the tessan_optrel module from the routine list and the take list. Read together, the
// takes give the state chains. Optrel_AttackAirA stores Optrel_EnterAirCharge, which stores
// Optrel_StateAirCharge, then Optrel_StateAirBrake, Optrel_AirAimDirection and
// Optrel_StateBeamAir, and that last one stores Optrel_EnterAim. On Tessan's side,
// Tessan_AttackAimA leads through Tessan_EnterAim and Tessan_StateAim to Tessan_StateThrow. The
// list holds one line for each such store.
ZN_DEFINE_ROUTINE_MODULE(tessan_optrel, TESSAN_OPTREL_ROUTINES, TESSAN_OPTREL_TAKES)
