// Ferrox, playable character 6: his class operations (create, hurt, the
// airborne control with the hover, the airborne pose), the states of his
// shots and bomb throw, the portrait getters of the player select, and the
// pose-script tables and pose setter that lie beside the glob and bomb
// module in the cartridge.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: ferrox.cpp (class operations,
// poses) and ferrox_shots.cpp (the shot and throw states); the table and
// the taken addresses ferrox_table.cpp; the places ferrox_data.h.
#pragma once

#include "runtime/routine_list.h"

#define FERROX_ROUTINES(X)                                                                           \
    /* Class operations (ferrox.cpp) */                                                             \
    X(Ferrox_Size, 0x1CDA3A, common, uint32_t())                                                     \
    X(Ferrox_Damp, 0x1CDA48, common, void(uint8_t*, uint8_t, uint8_t))                               \
    X(Ferrox_AirControl, 0x1CDB32, common, void(uint8_t*))                                           \
    X(Ferrox_AirPose, 0x1CDCE8, common, void(uint8_t*))                                              \
    /* Airborne shot (ferrox_shots.cpp) */                                                          \
    X(Ferrox_AirShotEnd, 0x1CDDA4, common, uint16_t(uint8_t*))                                       \
    X(Ferrox_AirShot, 0x1CDEB2, common, uint16_t(uint8_t*))                                          \
    X(Ferrox_AirAim, 0x1CDFD2, common, uint16_t(uint8_t*))                                           \
    X(Ferrox_AirFireUp, 0x1CE05E, common, uint16_t(uint8_t*))                                        \
    X(Ferrox_AirFire, 0x1CE0F2, common, uint16_t(uint8_t*))                                          \
    X(Ferrox_AirFireDown, 0x1CE19A, common, uint16_t(uint8_t*))                                      \
    /* Ground and low shot (ferrox_shots.cpp) */                                                    \
    X(Ferrox_GroundShot, 0x1CE22C, common, uint16_t(uint8_t*))                                       \
    X(Ferrox_GroundAim, 0x1CE2CE, common, uint16_t(uint8_t*))                                        \
    X(Ferrox_GroundAimHold, 0x1CE34E, common, uint16_t(uint8_t*))                                    \
    X(Ferrox_GroundFire1, 0x1CE618, common, uint16_t(uint8_t*))                                      \
    X(Ferrox_GroundFire2, 0x1CE646, common, uint16_t(uint8_t*))                                      \
    X(Ferrox_CrouchAimHold, 0x1CE674, common, uint16_t(uint8_t*))                                    \
    X(Ferrox_CrouchFire, 0x1CE73E, common, uint16_t(uint8_t*))                                       \
    /* Bomb throw (ferrox_shots.cpp) */                                                             \
    X(Ferrox_BombHold, 0x1CE778, common, uint16_t(uint8_t*))                                         \
    X(Ferrox_BombThrow, 0x1CE826, common, uint16_t(uint8_t*))                                        \
    X(Ferrox_BombAim, 0x1CE902, common, uint16_t(uint8_t*))                                          \
    X(Ferrox_BombFire, 0x1CE982, common, uint16_t(uint8_t*))                                         \
    X(Ferrox_BombFireUp, 0x1CEA2E, common, uint16_t(uint8_t*))                                       \
    X(Ferrox_BombFireLow, 0x1CEADA, common, uint16_t(uint8_t*))                                      \
    /* Create, hurt, portrait getters (ferrox.cpp) */                                               \
    X(Ferrox_Create, 0x1CEB18, common, void(uint8_t*, int32_t, int32_t, uint32_t))                   \
    X(Ferrox_Hurt, 0x1CEBCC, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t))     \
    X(Ferrox_FrameTable, 0x1CEC28, common, uint32_t())                                               \
    X(Ferrox_SelectFrame, 0x1CEC38, common, uint16_t())                                              \
    X(Ferrox_NoOp, 0x1CEC42, common, void(uint8_t*))                                                 \
    /* Pose-script tables and the pose setter (ferrox.cpp) */                                       \
    X(Ferrox_AimPoseAnim, 0x159092, common, uint32_t(uint16_t))                                      \
    X(Ferrox_ShotPoseAnim, 0x159138, common, uint32_t(uint16_t))                                     \
    X(Ferrox_AimPoseAnimB, 0x1591DE, common, uint32_t(uint16_t))                                     \
    X(Ferrox_ShotPoseAnimB, 0x15926A, common, uint32_t(uint16_t))                                    \
    X(Ferrox_PoseTable, 0x1599CC, common, uint32_t(uint16_t))                                        \
    X(Ferrox_PoseFrame, 0x159A06, common, uint16_t(uint16_t))                                        \
    X(Ferrox_SetPose, 0x159A46, common, void(uint8_t*, uint16_t))
ZN_DECLARE_ROUTINES(FERROX_ROUTINES)
