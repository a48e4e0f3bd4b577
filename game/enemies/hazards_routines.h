// The spark, the burn block and its lit variant, the tank and the walker
// built on it, and the tech-wall gun with its shot pool, aiming and bursts:
// classes that stages of several worlds place.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is hazards_table.cpp, the records and
// cartridge places hazards_data.h.
#pragma once

#include "runtime/routine_list.h"

// Every entry is one macro-argument list, and the signature's own commas stay inside its
// parentheses, so each entry still gives X four arguments. Each line ends with a backslash
// continuation, so an entry added inside the list needs one too, while the last entry must have
// none. Group labels have to be block comments: a line comment would swallow the spliced lines
// after it. The addresses rise through the whole list, from 0x13FA88 to 0x144D88. The behaviour
// steps (Spark_Start, Tank_Throw, Walker_Rest, the gun's Aim and Burst routines) all take the
// object and return a uint16_t.
#define HAZARDS_ROUTINES(X)                                                                            \
    /* The spark (spark.cpp) */                                                                       \
    X(Spark_Size, 0x13FA88, common, uint32_t())                                                        \
    X(Spark_Empty, 0x13FA96, common, void())                                                           \
    X(Spark_Create, 0x13FAA2, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                      \
    X(Spark_Update, 0x13FBA4, common, void(uint8_t*))                                                  \
    X(Spark_Draw, 0x13FCC2, common, void(uint8_t*))                                                    \
    X(Spark_Move, 0x13FDA2, common, void(uint8_t*, int16_t))                                           \
    X(Spark_Strike, 0x13FE36, common, void(uint8_t*, uint8_t*, uint8_t, uint8_t, int16_t, int16_t))    \
    X(Spark_Start, 0x13FEB6, common, uint16_t(uint8_t*))                                               \
    X(Spark_Pause, 0x13FF2C, common, uint16_t(uint8_t*))                                               \
    X(Spark_Dash, 0x13FF5E, common, uint16_t(uint8_t*))                                                \
    X(Spark_Ride, 0x14004A, common, uint16_t(uint8_t*))                                                \
    X(Spark_Explode, 0x1400AA, common, uint16_t(uint8_t*))                                             \
    X(Spark_Nothing, 0x1400D6, common, void())                                                         \
    /* The tank (tank.cpp) */                                                                         \
    X(Tank_Size, 0x1416C0, common, uint32_t())                                                         \
    X(Tank_LoadArt, 0x1416CE, common, void())                                                          \
    X(Tank_Create, 0x1416EA, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                       \
    X(Tank_SetLimits, 0x1418A4, common, void(uint8_t*, int16_t, uint8_t*, uint8_t*))                   \
    X(Tank_Move, 0x1418FA, common, void(uint8_t*, int16_t))                                            \
    X(Tank_Deactivate, 0x14199C, common, void(uint8_t*))                                               \
    X(Tank_Throw, 0x1419E0, common, uint16_t(uint8_t*))                                                \
    X(Tank_Pause, 0x141ADC, common, uint16_t(uint8_t*))                                                \
    X(Tank_Wreck, 0x141B3C, common, uint16_t(uint8_t*))                                                \
    X(Tank_Destroy, 0x141B72, common, void(uint8_t*))                                                  \
    /* The walker (walker.cpp) */                                                                     \
    X(Walker_Size, 0x141CBC, common, uint32_t())                                                       \
    X(Walker_Create, 0x141CCA, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                     \
    X(Walker_Move, 0x141D46, common, void(uint8_t*, int16_t))                                          \
    X(Walker_Deactivate, 0x141DA8, common, void(uint8_t*))                                             \
    X(Walker_WaitInView, 0x141DE8, common, uint16_t(uint8_t*))                                         \
    X(Walker_Rest, 0x141EEE, common, uint16_t(uint8_t*))                                               \
    X(Walker_WaitNear, 0x141F18, common, uint16_t(uint8_t*))                                           \
    X(Walker_WalkRest, 0x142008, common, uint16_t(uint8_t*))                                           \
    X(Walker_WalkStep, 0x14205E, common, uint16_t(uint8_t*))                                           \
    /* The tech-wall gun and its shots (tech_wall_gun.cpp) */                                         \
    X(TechWallGun_Size, 0x14224E, common, uint32_t())                                                  \
    X(TechWallGun_FindFreeShot, 0x14225C, common, uint8_t*(uint32_t))                                  \
    X(TechWallGun_Nop, 0x1422A0, common, void())                                                       \
    X(TechWallGun_Explode, 0x1422A8, common, void(uint8_t*))                                           \
    X(TechWallGun_HitReaction, 0x142322, common, uint16_t(uint8_t*))                                   \
    /* Its aiming and bursts (tech_wall_gun_aim.cpp) */                                               \
    X(TechWallGun_BurstStep, 0x1423D6, common, uint16_t(uint8_t*))                                     \
    X(TechWallGun_StartBurst, 0x14241C, common, void(uint8_t*, uint32_t, zn::RoutineCell*, uint16_t))  \
    X(TechWallGun_BurstUp, 0x142446, common, uint16_t(uint8_t*))                                       \
    X(TechWallGun_BurstLevel, 0x142490, common, uint16_t(uint8_t*))                                    \
    X(TechWallGun_BurstDown, 0x1424DA, common, uint16_t(uint8_t*))                                     \
    X(TechWallGun_CeilBurstLeft, 0x142524, common, uint16_t(uint8_t*))                                 \
    X(TechWallGun_CeilBurstDown, 0x142562, common, uint16_t(uint8_t*))                                 \
    X(TechWallGun_CeilBurstRight, 0x1425A0, common, uint16_t(uint8_t*))                                \
    X(TechWallGun_SectorAngle, 0x1425DE, common, int16_t(int16_t, int16_t))                            \
    X(TechWallGun_WallTarget, 0x1426FE, common, uint8_t(uint8_t*, uint8_t*))                           \
    X(TechWallGun_CeilTarget, 0x14278E, common, uint8_t(uint8_t*, uint8_t*))                           \
    X(TechWallGun_AimUp, 0x14280A, common, uint16_t(uint8_t*))                                         \
    X(TechWallGun_AimLevel, 0x14286A, common, uint16_t(uint8_t*))                                      \
    X(TechWallGun_AimDown, 0x1428E6, common, uint16_t(uint8_t*))                                       \
    X(TechWallGun_CeilAimLeft, 0x142946, common, uint16_t(uint8_t*))                                   \
    X(TechWallGun_CeilAimDown, 0x1429A6, common, uint16_t(uint8_t*))                                   \
    X(TechWallGun_CeilAimRight, 0x142A22, common, uint16_t(uint8_t*))                                  \
    /* The gun's class, pool and shots (tech_wall_gun.cpp) */                                         \
    X(TechWallGun_StartWall, 0x142A82, common, uint16_t(uint8_t*))                                     \
    X(TechWallGun_StartCeil, 0x142AA6, common, uint16_t(uint8_t*))                                     \
    X(TechWallGun_Nop1, 0x142ACA, common, void(uint32_t))                                              \
    X(TechWallGun_InitPool, 0x142AE0, common, void())                                                  \
    X(TechWallGun_Create, 0x142B54, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(TechWallGun_UpdateShot, 0x142CD6, common, void(uint8_t*))                                        \
    X(TechWallGun_ShotTimer, 0x14304E, common, void(uint8_t*))                                         \
    X(TechWallGun_Fire, 0x143082, common, void(uint8_t*, uint16_t))                                    \
    /* The burn block (burn_block.cpp) */                                                             \
    X(BurnBlock_DrawFlames, 0x144774, common, void(int16_t, int16_t, uint8_t*, uint8_t*))              \
    X(BurnBlock_Size, 0x1449CC, common, uint32_t())                                                    \
    X(BurnBlock_Idle, 0x1449DA, common, void())                                                        \
    X(BurnBlock_Create, 0x1449E6, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                  \
    X(BurnBlock_Update, 0x144AE2, common, void(uint8_t*))                                              \
    X(BurnBlock_Activate, 0x144C76, common, void(uint8_t*))                                            \
    X(BurnBlock_Deactivate, 0x144CAA, common, void(uint8_t*))                                          \
    X(BurnBlockLit_Size, 0x144CE2, common, uint32_t())                                                 \
    X(BurnBlock_Despawn, 0x144CF0, common, void(uint8_t*, uint8_t*))                                   \
    X(BurnBlockLit_Create, 0x144D50, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(BurnBlock_Nop, 0x144D88, common, void())

// HAZARDS_ROUTINES is handed over as a bare name, not followed by parentheses, so it is not
// expanded here. ZN_DECLARE_ROUTINES then applies it to its own X and produces one declaration per
// entry. An entry added to or dropped from the list above is therefore declared or dropped here
// with no other edit to this header.
ZN_DECLARE_ROUTINES(HAZARDS_ROUTINES)
