// Brunok, playable character 0: a climbing character who clings to walls
// and slashes or kicks off them, dives with a bounce, spins in the air,
// slams the ground with two shockwave fronts when charged above full
// health, crouches, pounces in a long low leap and tosses an airborne
// partner higher.  Most routines are states run by the player's frame
// routine from +92; the rest are class operations of his record.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: brunok.cpp (create, poses, wall
// moves, dive, air spin), brunok_slam.cpp (the slam and the shockwave),
// brunok_crouch.cpp (crouch, pounce, toss); the table brunok_table.cpp;
// the places they read brunok_data.h.
#pragma once

#include "runtime/routine_list.h"

#define BRUNOK_ROUTINES(X)                                                                           \
    /* Create, poses, wall moves, dive and air spin (brunok.cpp) */                                 \
    X(Brunok_Size, 0x182AE6, common, uint32_t())                                                     \
    X(Brunok_Jump, 0x182AF4, common, void(uint8_t*))                                                 \
    X(Brunok_AirPose, 0x182B3C, common, void(uint8_t*))                                              \
    X(Brunok_WallKick, 0x182BDE, common, uint16_t(uint8_t*))                                         \
    X(Brunok_WallGrab, 0x182C74, common, uint16_t(uint8_t*))                                         \
    X(Brunok_WallHang, 0x182DC2, common, uint16_t(uint8_t*))                                         \
    X(Brunok_DiveBounce, 0x182F0C, common, uint16_t(uint8_t*))                                       \
    X(Brunok_DiveRelease, 0x182FFA, common, uint16_t(uint8_t*))                                      \
    X(Brunok_Dive, 0x1830BE, common, uint16_t(uint8_t*))                                             \
    X(Brunok_DiveStart, 0x183136, common, uint16_t(uint8_t*))                                        \
    X(Brunok_AirSpin, 0x1831D0, common, uint16_t(uint8_t*))                                          \
    /* The slam and the shockwave fronts (brunok_slam.cpp) */                                       \
    X(Brunok_ShockwaveStart, 0x18323E, common, void(int16_t, uint8_t*, uint8_t*, uint8_t*, uint8_t)) \
    X(Brunok_ShockwaveHit, 0x1832B6, common, uint8_t(uint8_t*, int16_t, int16_t, uint16_t))          \
    X(Brunok_ShockwaveStep, 0x183320, common,                                                        \
      uint8_t(uint8_t*, uint8_t*, uint8_t*, uint8_t, uint8_t, uint8_t))                              \
    X(Brunok_FrameExtras, 0x183512, common, void(uint8_t*))                                          \
    X(Brunok_SlamRise, 0x1835C2, common, uint16_t(uint8_t*))                                         \
    X(Brunok_SlamImpact, 0x183630, common, uint16_t(uint8_t*))                                       \
    X(Brunok_SlamStart, 0x1836C0, common, uint16_t(uint8_t*))                                        \
    /* Crouch, pounce and toss (brunok_crouch.cpp) */                                               \
    X(Brunok_SetPoseCentred, 0x183724, common, void(uint8_t*, uint16_t))                             \
    X(Brunok_SetPoseCentredX, 0x1837B0, common, void(uint8_t*, uint16_t))                            \
    X(Brunok_PounceLand, 0x183810, common, uint16_t(uint8_t*))                                       \
    X(Brunok_PounceTail, 0x183870, common, uint16_t(uint8_t*))                                       \
    X(Brunok_PounceEnd, 0x1838B8, common, uint16_t(uint8_t*))                                        \
    X(Brunok_Pounce, 0x18393C, common, uint16_t(uint8_t*))                                           \
    X(Brunok_ProbeHook, 0x183A24, common, void(uint8_t*, uint8_t*, uint8_t*))                        \
    X(Brunok_CanPounce, 0x183A3E, common, uint8_t(uint8_t*))                                         \
    X(Brunok_PounceStart, 0x183AB6, common, uint16_t(uint8_t*))                                      \
    X(Brunok_Crouch, 0x183BAE, common, uint16_t(uint8_t*))                                           \
    X(Brunok_CrouchStart, 0x183E1A, common, uint16_t(uint8_t*))                                      \
    X(Brunok_Toss, 0x183EB2, common, uint16_t(uint8_t*))                                             \
    X(Brunok_TossStart, 0x183F70, common, uint16_t(uint8_t*))                                        \
    /* Create, attack landed, pose and the select portrait (brunok.cpp) */                          \
    X(Brunok_Create, 0x183FFE, common, void(uint8_t*, int32_t, int32_t, uint32_t))                   \
    X(Brunok_AttackHit, 0x1840EC, common, void(uint8_t*, uint8_t*, uint8_t, uint8_t, int16_t, int16_t)) \
    X(Brunok_SetPose, 0x184158, common, void(uint8_t*, uint16_t))                                    \
    X(Brunok_FrameTable, 0x1841E4, common, uint32_t())                                               \
    X(Brunok_SelectFrame, 0x1841F4, common, uint16_t())
ZN_DECLARE_ROUTINES(BRUNOK_ROUTINES)
