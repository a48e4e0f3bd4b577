// Two of the playable characters, each a direct subclass of the Player
// class: Tessan, who aims and throws up to three cards, and Optrel, who aims
// and fires a beam drawn as two piece lists that the V-blank flicker shows
// on alternate V-blanks.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: tessan.cpp (the class, its states
// and poses), tessan_cards.cpp (the cards), optrel.cpp (the class, its
// states and poses), optrel_beam.cpp (the beam and its flicker); the table
// and the taken addresses tessan_optrel_table.cpp; the places they read
// tessan_optrel_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each X entry names a routine, gives its 68000 address and its form, and states its C++
// signature. Entries are grouped by the file that holds the body, not by address, so Tessan's card
// routines (0x1CF070 to 0x1CF84A, and Tessan_ClearCards at 0x1D0270) sit among Tessan's own by
// address. Every entry uses the common form. Most routines take only the object pointer; the two
// Create routines take the object and three more values. The two Nothing routines differ, Tessan's
// taking no argument and Optrel's the object pointer, so neither can stand in for the other.
#define TESSAN_OPTREL_ROUTINES(X)                                                                    \
    /* Tessan (tessan.cpp) */                                                                       \
    X(Tessan_Size, 0x1CEF6E, common, uint32_t())                                                     \
    X(Tessan_AirPose, 0x1CEF7C, common, void(uint8_t*))                                              \
    X(Tessan_FrameExtra, 0x1CF7FA, common, void(uint8_t*))                                           \
    X(Tessan_StateAirThrowEnd, 0x1CFA48, common, void(uint8_t*))                                     \
    X(Tessan_StateAirThrow, 0x1CFA90, common, void(uint8_t*))                                        \
    X(Tessan_StateGroundThrow, 0x1CFAD8, common, void(uint8_t*))                                     \
    X(Tessan_StateThrow, 0x1CFB14, common, void(uint8_t*))                                           \
    X(Tessan_StateAim, 0x1CFB56, common, void(uint8_t*))                                             \
    X(Tessan_AirAimDirection, 0x1CFE26, common, void(uint8_t*))                                      \
    X(Tessan_StateAirBrake, 0x1CFF7E, common, void(uint8_t*))                                        \
    X(Tessan_StateAirCharge, 0x1CFFEA, common, void(uint8_t*))                                       \
    X(Tessan_StateCrouchAim, 0x1D0058, common, void(uint8_t*))                                       \
    X(Tessan_EnterAim, 0x1D011E, common, void(uint8_t*))                                             \
    X(Tessan_EnterCrouchAim, 0x1D0148, common, void(uint8_t*))                                       \
    X(Tessan_EnterAirCharge, 0x1D0182, common, void(uint8_t*))                                       \
    X(Tessan_AttackAimA, 0x1D01A4, common, void(uint8_t*))                                           \
    X(Tessan_AttackAimB, 0x1D01C6, common, void(uint8_t*))                                           \
    X(Tessan_AttackCrouchAim, 0x1D01E8, common, void(uint8_t*))                                      \
    X(Tessan_AttackAirA, 0x1D020A, common, void(uint8_t*))                                           \
    X(Tessan_AttackAirB, 0x1D022C, common, void(uint8_t*))                                           \
    X(Tessan_AttackAirC, 0x1D024E, common, void(uint8_t*))                                           \
    X(Tessan_Create, 0x1D029E, common, void(uint8_t*, int32_t, int32_t, uint32_t))                   \
    X(Tessan_SetFrame, 0x1D041E, common, void(uint8_t*, int16_t))                                    \
    X(Tessan_StateLandingHold, 0x1D04C4, common, void(uint8_t*))                                     \
    X(Tessan_HeavyLanding, 0x1D052A, common, void(uint8_t*))                                         \
    X(Tessan_StateAirDash, 0x1D0560, common, void(uint8_t*))                                         \
    X(Tessan_StartAirDash, 0x1D059C, common, void(uint8_t*))                                         \
    X(Tessan_AttackAirDash, 0x1D06AE, common, void(uint8_t*))                                        \
    X(Tessan_Nothing, 0x1D073C, common, void())                                                      \
    X(Tessan_PortraitFrames, 0x1D0744, common, uint32_t())                                           \
    X(Tessan_PortraitFrame, 0x1D0754, common, uint32_t())                                            \
    /* Tessan's cards (tessan_cards.cpp) */                                                         \
    X(Tessan_CardHitEnemy, 0x1CF070, common, uint32_t(uint8_t*, int16_t, int16_t, uint8_t*))         \
    X(Tessan_CardCollide, 0x1CF0E2, common, uint8_t(uint8_t*))                                       \
    X(Tessan_FindFreeCard, 0x1CF1B6, common, uint8_t*(uint8_t*))                                     \
    X(Tessan_SpawnCard, 0x1CF1EC, common,                                                            \
      uint8_t*(uint8_t*, uint8_t, uint8_t, int16_t, int16_t, int16_t, int16_t, uint8_t))            \
    X(Tessan_PointNearPlayer, 0x1CF36E, common, uint8_t(uint8_t*, uint8_t*, int16_t, int16_t))      \
    X(Tessan_UpdateCard, 0x1CF432, common, void(uint8_t*, uint8_t*))                                 \
    X(Tessan_ThrowCards, 0x1CF84A, common, void(uint8_t*))                                           \
    X(Tessan_ClearCards, 0x1D0270, common, void(uint8_t*))                                           \
    /* Optrel (optrel.cpp) */                                                                       \
    X(Optrel_Size, 0x1E2AB0, common, uint32_t())                                                     \
    X(Optrel_AirPose, 0x1E2ABE, common, void(uint8_t*))                                              \
    X(Optrel_StartAirDash, 0x1E2B48, common, void(uint8_t*))                                         \
    X(Optrel_AttackRedirect, 0x1E2C1A, common, void(uint8_t*))                                       \
    X(Optrel_StateBeamAir, 0x1E31BA, common, void(uint8_t*))                                         \
    X(Optrel_StateBeamGround, 0x1E3214, common, void(uint8_t*))                                      \
    X(Optrel_StateBeamCrouch, 0x1E3246, common, void(uint8_t*))                                      \
    X(Optrel_StateLandingHold, 0x1E3278, common, void(uint8_t*))                                     \
    X(Optrel_HeavyLanding, 0x1E32EC, common, void(uint8_t*))                                         \
    X(Optrel_AirAimDirection, 0x1E3322, common, void(uint8_t*))                                      \
    X(Optrel_StateAirBrake, 0x1E34BA, common, void(uint8_t*))                                        \
    X(Optrel_StateAirCharge, 0x1E3526, common, void(uint8_t*))                                       \
    X(Optrel_StateAim, 0x1E3594, common, void(uint8_t*))                                             \
    X(Optrel_StateCrouchAim, 0x1E3892, common, void(uint8_t*))                                       \
    X(Optrel_EnterAirCharge, 0x1E3966, common, void(uint8_t*))                                       \
    X(Optrel_EnterAim, 0x1E3988, common, void(uint8_t*))                                             \
    X(Optrel_EnterCrouchAim, 0x1E39B8, common, void(uint8_t*))                                       \
    X(Optrel_AttackAimA, 0x1E39F2, common, void(uint8_t*))                                           \
    X(Optrel_AttackAimB, 0x1E3A14, common, void(uint8_t*))                                           \
    X(Optrel_AttackCrouchAim, 0x1E3A36, common, void(uint8_t*))                                      \
    X(Optrel_AttackAirA, 0x1E3A58, common, void(uint8_t*))                                           \
    X(Optrel_AttackAirB, 0x1E3A7A, common, void(uint8_t*))                                           \
    X(Optrel_AttackAirC, 0x1E3A9C, common, void(uint8_t*))                                           \
    X(Optrel_Create, 0x1E3ABE, common, void(uint8_t*, int32_t, int32_t, uint32_t))                   \
    X(Optrel_Draw, 0x1E3BB0, common, void(uint8_t*))                                                 \
    X(Optrel_Hurt, 0x1E3BF2, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t))     \
    X(Optrel_Nothing, 0x1E3C52, common, void(uint8_t*))                                              \
    X(Optrel_PortraitFrames, 0x1E3C5A, common, uint32_t())                                           \
    X(Optrel_PortraitFrame, 0x1E3C6A, common, uint32_t())                                            \
    /* Optrel's beam and its flicker (optrel_beam.cpp) */                                           \
    X(Optrel_ResetBeamFlicker, 0x1E15F4, common, void())                                             \
    X(Optrel_DrawBeam, 0x1E1604, common, void(uint8_t*, uint8_t*))                                   \
    X(Optrel_BeamFlicker, 0x1E1928, common, void())                                                  \
    X(Optrel_CancelBeam, 0x1E2C3E, common, void())                                                   \
    X(Optrel_ClearBeam, 0x1E2CBC, common, void(uint8_t*))                                            \
    X(Optrel_FireBeam, 0x1E2CFC, common, void(uint8_t*, uint32_t, uint8_t))                          \
    X(Optrel_BeamTimeUp, 0x1E2F24, common, uint8_t(uint8_t*))                                        \
    X(Optrel_BeamHitEnemies, 0x1E2F46, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(TESSAN_OPTREL_ROUTINES)
