// The player control: the pad dispatcher of the ready states, the hurt,
// strike, health and death routines, and the attack, knock-back and
// movement states that all seven characters share.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies by group: pad_dispatch.cpp,
// player_hurt.cpp, player_attacks.cpp, player_movement.cpp; the table and
// the taken addresses player_control_table.cpp; the places they read
// player_control_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each X line gives a routine's name, a number, its form and its signature. The backslashes make
// the whole list one macro, so an added line needs a trailing backslash unless it is the last one.
// Each signature matches the body defined as Name_body in the cpp files; for example,
// Player_ChooseAction returns uint16_t and Player_Noop takes no arguments. Elsewhere, code calls a
// routine by its plain name or passes it to zn::fn_value as a state.
#define PLAYER_CONTROL_ROUTINES(X)                                                                   \
    /* The pad dispatcher and its companions (pad_dispatch.cpp) */                                 \
    X(Player_ChooseAction, 0x1F0A94, common, uint16_t(uint8_t*))                                     \
    X(Player_LeftGround, 0x1F0188, common, void(uint8_t*))                                           \
    X(Player_ReposeKeepEdge, 0x1F00F6, common, void(uint8_t*))                                       \
    X(Player_AnyActionPressed, 0x1F005C, common, uint8_t(uint8_t*))                                  \
    X(Player_ChargeMeter, 0x1F2126, common, void(uint8_t*))                                          \
    /* Hurt, strike, health, death and freeze (player_hurt.cpp) */                                 \
    X(Player_Hurt, 0x1F1DEC, common, void(uint8_t*, uint8_t*, int8_t, int8_t))                       \
    X(Player_StrikeTarget, 0x1F1FEE, common, void(uint8_t*, uint8_t*, uint8_t, uint8_t, int16_t, int16_t)) \
    X(Player_AddHealth, 0x1F1D88, common, void(uint8_t*, uint32_t, int8_t))                          \
    X(Player_StartDying, 0x1F0334, common, void(uint8_t*))                                           \
    X(Player_StateDying, 0x1F039A, common, void(uint8_t*))                                           \
    X(Player_DeathDone, 0x1F0430, common, void(uint8_t*))                                            \
    X(Player_Freeze, 0x1F20EA, common, void(uint8_t*))                                               \
    X(Player_StateFrozen, 0x1F20D8, common, void(uint8_t*))                                          \
    /* Attacks, hold pose and knock-back (player_attacks.cpp) */                                   \
    X(Player_Noop, 0x1F272E, common, void())                                                         \
    X(Player_StateAirAttack, 0x1F2736, common, void(uint8_t*))                                       \
    X(Player_AirAttack1, 0x1F27EA, common, void(uint8_t*))                                           \
    X(Player_AirAttack2, 0x1F285A, common, void(uint8_t*))                                           \
    X(Player_AirAttack3, 0x1F28CA, common, void(uint8_t*))                                           \
    X(Player_AttackDone, 0x1F2B8E, common, void(uint8_t*))                                           \
    X(Player_LowAttackDone, 0x1F2C6E, common, void(uint8_t*))                                        \
    X(Player_ComboFinish, 0x1F2D74, common, void(uint8_t*))                                          \
    X(Player_StateCombo, 0x1F2E56, common, void(uint8_t*))                                           \
    X(Player_ComboStart, 0x1F2F0C, common, void(uint8_t*))                                           \
    X(Player_GroundAttack, 0x1F2FAC, common, void(uint8_t*))                                         \
    X(Player_LowAttack, 0x1F3044, common, void(uint8_t*))                                            \
    X(Player_StateHoldPose, 0x1F31F0, common, void(uint8_t*))                                        \
    X(Player_HoldPose, 0x1F3226, common, void(uint8_t*))                                             \
    X(Player_StateKnockBack, 0x1F3ADE, common, void(uint8_t*))                                       \
    X(Player_KnockBack, 0x1F3C7C, common, void(uint8_t*))                                            \
    /* Walking, standing, crouching, jumping, air control, landing (player_movement.cpp) */        \
    X(Player_Jump, 0x1F2306, common, void(uint8_t*))                                                 \
    X(Player_DropThrough, 0x1F2376, common, void(uint8_t*))                                          \
    X(Player_AirStep, 0x1F241C, common, void(uint8_t*))                                              \
    X(Player_SetRunAccelNoTurn, 0x1F2520, common, void(uint8_t*, int16_t, int16_t, uint8_t))         \
    X(Player_StateFloatFall, 0x1F2572, common, void(uint8_t*))                                       \
    X(Player_EnterFloatFall, 0x1F26F2, common, void(uint8_t*))                                       \
    X(Player_CanDoubleJump, 0x1F293A, common, uint8_t(uint8_t*))                                     \
    X(Player_StateDoubleJump, 0x1F2972, common, void(uint8_t*))                                      \
    X(Player_DoubleJump, 0x1F2AEA, common, void(uint8_t*))                                           \
    X(Player_Land, 0x1F30DC, common, uint8_t(uint8_t*))                                              \
    X(Player_SetRunAccelFaceSpeed, 0x1F3282, common, void(uint8_t*, int16_t, int16_t, uint8_t))      \
    X(Player_SetWalkAnim, 0x1F32D0, common, void(uint8_t*, uint8_t*, uint8_t*))                      \
    X(Player_WalkStart, 0x1F3342, common, void(uint8_t*))                                            \
    X(Player_StateWalk, 0x1F33D0, common, void(uint8_t*))                                            \
    X(Player_StateLookDown, 0x1F35DC, common, void(uint8_t*))                                        \
    X(Player_StateCrouch, 0x1F364E, common, void(uint8_t*))                                          \
    X(Player_Crouch, 0x1F37F2, common, void(uint8_t*))                                               \
    X(Player_StateStand, 0x1F383A, common, void(uint8_t*))                                           \
    X(Player_Stop, 0x1F39C4, common, void(uint8_t*))
// The list is expanded once here with the runtime's X, so a routine is only usable by name after
// its line has been added above.
ZN_DECLARE_ROUTINES(PLAYER_CONTROL_ROUTINES)
