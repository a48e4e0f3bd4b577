// The player control's routine table and the state routines its routines
// store (by their own addresses; the character modules store four of them
// through the cartridge's jump-table entries $004E9A, $004ECA, $004ED2 and
// $004F22 instead).
#include "game/players/player_control_routines.h"
#include "game/players/player_routines.h"

#define PLAYER_CONTROL_TAKES(X)                                                                      \
    X(Player_ChooseAction, Player_EnterFloatFall)                                                    \
    X(Player_Hurt, Player_StartDying)                                                                \
    X(Player_StartDying, Player_StateDying)                                                          \
    X(Player_StateDying, Player_DeathDone)                                                           \
    X(Player_Freeze, Player_StateFrozen)                                                             \
    X(Player_AirAttack1, Player_StateAirAttack)                                                      \
    X(Player_AirAttack2, Player_StateAirAttack)                                                      \
    X(Player_AirAttack3, Player_StateAirAttack)                                                      \
    X(Player_StateAirAttack, Player_StateAirAttack)                                                  \
    X(Player_ComboFinish, Player_AttackDone)                                                         \
    X(Player_StateCombo, Player_AttackDone)                                                          \
    X(Player_StateCombo, Player_ComboFinish)                                                         \
    X(Player_StateCombo, Player_StateCombo)                                                          \
    X(Player_ComboStart, Player_StateCombo)                                                          \
    X(Player_GroundAttack, Player_AttackDone)                                                        \
    X(Player_LowAttack, Player_LowAttackDone)                                                        \
    X(Player_HoldPose, Player_StateHoldPose)                                                         \
    X(Player_StateKnockBack, Player_StateKnockBack)                                                  \
    X(Player_KnockBack, Player_StateKnockBack)                                                       \
    X(Player_WalkStart, Player_StateWalk)                                                            \
    X(Player_StateWalk, Player_StateWalk)                                                            \
    X(Player_Stop, Player_StateStand)                                                                \
    X(Player_StateStand, Player_StateStand)                                                          \
    X(Player_StateStand, Player_LookUp)                                                              \
    X(Player_Crouch, Player_StateCrouch)                                                             \
    X(Player_StateCrouch, Player_StateLookDown)                                                      \
    X(Player_DoubleJump, Player_StateDoubleJump)                                                     \
    X(Player_EnterFloatFall, Player_StateFloatFall)

ZN_DEFINE_ROUTINE_MODULE(player_control, PLAYER_CONTROL_ROUTINES, PLAYER_CONTROL_TAKES)
