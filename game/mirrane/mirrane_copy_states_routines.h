// What a Mirrane copy does once it exists: the duel opening (the wait for
// the players, the ball chain that drops, bounces and gathers into the
// copy), the steps on foot, the ball forms with the companion, and the
// states the brunok, ferrox, porvine, tessan, mindra and varko copies bring
// (with the brunok copy's shockwave fronts and its wave record).
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: mirrane_copy_opening.cpp,
// mirrane_copy_foot.cpp, mirrane_copy_balls.cpp,
// mirrane_copy_characters.cpp; the table is mirrane_copy_states_table.cpp,
// the cartridge places mirrane_copy_states_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each entry is X(Name, address, form, signature), and the entries run in ascending address order,
// so the groups interleave: ball forms sit between steps on foot. Most states take the copy record
// and return a uint16_t. MirraneCopy_WalkStep returns a byte instead, which walk_to reads as 1 for
// a step taken and 0 at the arena edge the copy faces. MirraneCopy_SlamImpact takes two int16_t
// values and returns nothing. The bodies in the .cpp files carry these names plus _body, and they
// pass the plain names to next_state, as MirraneCopy_StateApproach does to run again, so each
// signature here must match its body.
#define MIRRANE_COPY_STATES_ROUTINES(X)                                                              \
    /* Ball forms (mirrane_copy_balls.cpp) */                                                        \
    X(MirraneCopy_StateWaitCompanion, 0x095968, common, uint16_t(uint8_t*))                          \
    /* Steps on foot (mirrane_copy_foot.cpp) */                                                      \
    X(MirraneCopy_StateSound239, 0x095A5A, common, uint16_t(uint8_t*))                               \
    X(MirraneCopy_StateSound250, 0x095ABC, common, uint16_t(uint8_t*))                               \
    /* Ball forms */                                                                                 \
    X(MirraneCopy_StateBallBurst, 0x095B1E, common, uint16_t(uint8_t*))                              \
    X(MirraneCopy_StateBallsAway, 0x095C22, common, uint16_t(uint8_t*))                              \
    /* The duel opening (mirrane_copy_opening.cpp) */                                                \
    X(MirraneCopy_StateAwaitPlayers, 0x095CB2, common, uint16_t(uint8_t*))                           \
    X(MirraneCopy_StateDropBalls, 0x095DDC, common, uint16_t(uint8_t*))                              \
    X(MirraneCopy_StateBallsFall, 0x095ECA, common, uint16_t(uint8_t*))                              \
    X(MirraneCopy_StateBallsBounce, 0x095FA6, common, uint16_t(uint8_t*))                            \
    X(MirraneCopy_StateBallsSettle, 0x096082, common, uint16_t(uint8_t*))                            \
    X(MirraneCopy_StateBallsForm, 0x09615C, common, uint16_t(uint8_t*))                              \
    X(MirraneCopy_StateBallsFormWait, 0x0961F0, common, uint16_t(uint8_t*))                          \
    X(MirraneCopy_StateAppear, 0x096270, common, uint16_t(uint8_t*))                                 \
    /* Steps on foot */                                                                              \
    X(MirraneCopy_StateSilence, 0x096330, common, uint16_t(uint8_t*))                                \
    X(MirraneCopy_StateCheckHealth, 0x096396, common, uint16_t(uint8_t*))                            \
    X(MirraneCopy_StateHalt, 0x096434, common, uint16_t(uint8_t*))                                   \
    X(MirraneCopy_StateIdleAnim, 0x096490, common, uint16_t(uint8_t*))                               \
    X(MirraneCopy_StateIdle60, 0x0964F4, common, uint16_t(uint8_t*))                                 \
    X(MirraneCopy_StateIdle30, 0x096568, common, uint16_t(uint8_t*))                                 \
    X(MirraneCopy_StateIdle10, 0x0965DC, common, uint16_t(uint8_t*))                                 \
    X(MirraneCopy_StateIdle60b, 0x096650, common, uint16_t(uint8_t*))                                \
    X(MirraneCopy_StateWait60, 0x0966C4, common, uint16_t(uint8_t*))                                 \
    X(MirraneCopy_StateWait30, 0x096718, common, uint16_t(uint8_t*))                                 \
    X(MirraneCopy_StateWait10, 0x09676C, common, uint16_t(uint8_t*))                                 \
    /* Ball forms */                                                                                 \
    X(MirraneCopy_StateReform, 0x0967C0, common, uint16_t(uint8_t*))                                 \
    X(MirraneCopy_StateDissolve, 0x09687C, common, uint16_t(uint8_t*))                               \
    X(MirraneCopy_StateBallsRoll, 0x096998, common, uint16_t(uint8_t*))                              \
    X(MirraneCopy_StateArrangeOff, 0x096A36, common, uint16_t(uint8_t*))                             \
    X(MirraneCopy_StateRampUp, 0x096AA2, common, uint16_t(uint8_t*))                                 \
    X(MirraneCopy_StateWaitRamp, 0x096B16, common, uint16_t(uint8_t*))                               \
    X(MirraneCopy_StateAimHoming, 0x096B90, common, uint16_t(uint8_t*))                              \
    X(MirraneCopy_StateHomingStart, 0x096C30, common, uint16_t(uint8_t*))                            \
    X(MirraneCopy_StateHoming, 0x096C9A, common, uint16_t(uint8_t*))                                 \
    X(MirraneCopy_StateShootStart, 0x096D82, common, uint16_t(uint8_t*))                             \
    X(MirraneCopy_StateShoot, 0x096DF2, common, uint16_t(uint8_t*))                                  \
    X(MirraneCopy_StateSlamStart, 0x096F3E, common, uint16_t(uint8_t*))                              \
    X(MirraneCopy_SlamImpact, 0x097016, common, void(int16_t, int16_t))                              \
    X(MirraneCopy_StateSlamFall, 0x09708A, common, uint16_t(uint8_t*))                               \
    X(MirraneCopy_StateSlamReturn, 0x09715A, common, uint16_t(uint8_t*))                             \
    X(MirraneCopy_StateOrbit, 0x09722C, common, uint16_t(uint8_t*))                                  \
    X(MirraneCopy_StateWave, 0x0972B2, common, uint16_t(uint8_t*))                                   \
    X(MirraneCopy_StateSplit, 0x097338, common, uint16_t(uint8_t*))                                  \
    X(MirraneCopy_StateGather, 0x0973B4, common, uint16_t(uint8_t*))                                 \
    X(MirraneCopy_StateWaitBalls, 0x097426, common, uint16_t(uint8_t*))                              \
    X(MirraneCopy_StateSpinReverse, 0x09749E, common, uint16_t(uint8_t*))                            \
    X(MirraneCopy_StateSpin, 0x097514, common, uint16_t(uint8_t*))                                   \
    X(MirraneCopy_StateBallsSweep, 0x0975B8, common, uint16_t(uint8_t*))                             \
    /* Steps on foot */                                                                              \
    X(MirraneCopy_StateTurn, 0x097642, common, uint16_t(uint8_t*))                                   \
    X(MirraneCopy_StateFaceNearest, 0x097698, common, uint16_t(uint8_t*))                            \
    X(MirraneCopy_StateHaltPose, 0x097712, common, uint16_t(uint8_t*))                               \
    X(MirraneCopy_StateExtraAnim, 0x097786, common, uint16_t(uint8_t*))                              \
    X(MirraneCopy_StateAttackAnim, 0x097834, common, uint16_t(uint8_t*))                             \
    X(MirraneCopy_WalkStep, 0x097904, common, uint8_t(uint8_t*))                                     \
    X(MirraneCopy_StateApproach, 0x097974, common, uint16_t(uint8_t*))                               \
    X(MirraneCopy_StateKeepDistance, 0x097AA2, common, uint16_t(uint8_t*))                           \
    X(MirraneCopy_StateWaitStopped, 0x097C7A, common, uint16_t(uint8_t*))                            \
    X(MirraneCopy_StateWalk, 0x097D08, common, uint16_t(uint8_t*))                                   \
    X(MirraneCopy_StateRestart, 0x097D60, common, uint16_t(uint8_t*))                                \
    /* The brunok copy (mirrane_copy_characters.cpp) */                                              \
    X(EvilBrunok_StepWaves, 0x097E32, common, void(uint8_t*))                                        \
    X(EvilBrunok_StateSlam, 0x097EE0, common, uint16_t(uint8_t*))                                    \
    X(EvilBrunok_StateSlamEnd, 0x097F60, common, uint16_t(uint8_t*))                                 \
    X(EvilBrunokWave_Size, 0x097FD0, common, uint32_t())                                             \
    X(EvilBrunokWave_Init, 0x097FDA, common, uint8_t*(uint8_t*, int16_t, int16_t, uint32_t, uint8_t)) \
    X(EvilBrunokWave_Tick, 0x09806C, common, void(uint8_t*))                                         \
    X(EvilBrunokWave_Draw, 0x0981FC, common, void(uint8_t*))                                         \
    X(EvilBrunokWave_Free, 0x098236, common, void(uint8_t*))                                         \
    /* The tessan copy */                                                                            \
    X(EvilTessan_StateOrbPath, 0x098376, common, uint16_t(uint8_t*))                                 \
    /* The ferrox copy */                                                                            \
    X(EvilFerrox_StateFire, 0x098468, common, uint16_t(uint8_t*))                                    \
    X(EvilFerrox_StateAim, 0x098568, common, uint16_t(uint8_t*))                                     \
    /* The porvine copy */                                                                           \
    X(EvilPorvine_StateLand, 0x098680, common, uint16_t(uint8_t*))                                   \
    X(EvilPorvine_StateFall, 0x0986E8, common, uint16_t(uint8_t*))                                   \
    X(EvilPorvine_StateDrop, 0x09874E, common, uint16_t(uint8_t*))                                   \
    X(EvilPorvine_StateAppear, 0x0987E2, common, uint16_t(uint8_t*))                                 \
    X(EvilPorvine_StateVanish, 0x098830, common, uint16_t(uint8_t*))                                 \
    X(EvilPorvine_StateChooseTarget, 0x0988F6, common, uint16_t(uint8_t*))                           \
    /* The mindra copy */                                                                            \
    X(EvilMindra_StateHalt, 0x098A0A, common, uint16_t(uint8_t*))                                    \
    X(EvilMindra_StateLeap, 0x098A66, common, uint16_t(uint8_t*))                                    \
    X(EvilMindra_StateOrbPath, 0x098AD2, common, uint16_t(uint8_t*))                                 \
    /* The varko copy */                                                                             \
    X(EvilVarko_StateFall, 0x098BBE, common, uint16_t(uint8_t*))                                     \
    X(EvilVarko_StateLeap, 0x098C4E, common, uint16_t(uint8_t*))
// Hands the whole list to ZN_DECLARE_ROUTINES from runtime/routine_list.h, so every name above,
// including the brunok wave record's size, init, tick, draw and free routines, is declared with
// the signature given in its entry.
ZN_DECLARE_ROUTINES(MIRRANE_COPY_STATES_ROUTINES)
