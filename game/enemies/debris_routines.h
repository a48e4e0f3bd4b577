// Shared debris: how every world breaks things.  An object that breaks
// hands its slot to a debris cluster of one of four kinds (pieces flung
// under gravity, a trail behind a moving head, bouncing shards, or a
// scripted row of pieces that may hurt), moved by an engine timer of its
// own, drawn straight into the frame's sprite list and freed when nothing
// of it is left.  The burst entries take the object apart into a cluster;
// beside them the particle pools (a heap block of bouncing sparks) and the
// placed object that bursts after a delay.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is debris_table.cpp, the records and
// cartridge places debris_data.h.
#pragma once

#include "runtime/routine_list.h"

#define DEBRIS_ROUTINES(X)                                                                           \
    /* The clusters (debris_clusters.cpp) */                                                        \
    X(Debris_Finish, 0x13D8F6, common, void(uint8_t*))                                               \
    X(Debris_CreateA, 0x13D954, common, void(uint8_t*, uint8_t, uint8_t, uint8_t, uint8_t))          \
    X(Debris_AimPieceA, 0x13DA0C, common, void(uint8_t*, int32_t, int32_t))                          \
    X(Debris_PlacePieceA, 0x13DA50, common, void(uint8_t*, int32_t, int32_t))                        \
    X(Debris_UpdateA, 0x13DA80, common, void(uint8_t*))                                              \
    X(Debris_DrawA, 0x13DBD8, common, void(uint8_t*))                                                \
    X(Debris_CreateB, 0x13DE5E, common, void(uint8_t*, uint8_t, uint8_t, uint8_t, uint8_t))          \
    X(Debris_SetHeadB, 0x13DF16, common, void(uint8_t*, int32_t, int32_t, int16_t, int16_t, int16_t, int16_t)) \
    X(Debris_PlacePieceB, 0x13DF44, common, void(uint8_t*, int32_t, int32_t))                        \
    X(Debris_UpdateB, 0x13DF74, common, void(uint8_t*))                                              \
    X(Debris_DrawB, 0x13E14A, common, void(uint8_t*))                                                \
    X(Debris_CreateC, 0x13E36E, common, void(uint8_t*, uint8_t, uint8_t, uint8_t, uint8_t))          \
    X(Debris_AimPieceC, 0x13E426, common, void(uint8_t*, int32_t, int32_t))                          \
    X(Debris_PlacePieceC, 0x13E490, common, void(uint8_t*, int32_t, int32_t))                        \
    X(Debris_UpdateC, 0x13E4EA, common, void(uint8_t*))                                              \
    X(Debris_DrawC, 0x13E6EE, common, void(uint8_t*))                                                \
    X(Debris_CreateD, 0x13E928, common,                                                              \
      void(uint8_t*, uint8_t, uint8_t, uint8_t, uint8_t, int16_t, int16_t, uint8_t, uint32_t, uint16_t)) \
    X(Debris_EmitD, 0x13EA46, common, void(uint8_t*))                                                \
    X(Debris_HitD, 0x13EBB6, common, uint32_t(uint8_t*, int16_t, int16_t))                           \
    X(Debris_UpdateD, 0x13EC26, common, void(uint8_t*))                                              \
    X(Debris_DrawD, 0x13EE20, common, void(uint8_t*))                                                \
    /* The burst entries (debris_bursts.cpp) */                                                     \
    X(Debris_BurstPattern, 0x13DCB8, common, void(uint8_t*, uint16_t))                               \
    X(Debris_Burst1, 0x13DE36, common, void(uint8_t*))                                               \
    X(Debris_Burst2, 0x13DE4A, common, void(uint8_t*))                                               \
    X(Debris_BurstB, 0x13E23E, common, void(uint8_t*, int16_t, int16_t, int16_t, int16_t))           \
    X(Debris_BurstToCentre, 0x13E30E, common, void(uint8_t*))                                        \
    X(Debris_BurstC, 0x13E808, common, void(uint8_t*))                                               \
    X(Debris_BurstHurt, 0x13EEFA, common, void(uint8_t*, uint32_t, uint8_t, int16_t, int16_t))      \
    X(Debris_BurstHurtEx, 0x13EFA0, common, void(uint8_t*, uint32_t, uint8_t, int16_t, int16_t, uint16_t)) \
    /* The timed burst object (timed_burst.cpp) */                                                  \
    X(TimedBurst_Size, 0x13F04A, common, uint32_t())                                                 \
    X(TimedBurst_Empty1, 0x13F058, common, void())                                                   \
    X(TimedBurst_Empty2, 0x13F064, common, void(uint8_t*))                                           \
    X(TimedBurst_Create, 0x13F070, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(TimedBurst_Start, 0x13F0F0, common, uint16_t(uint8_t*))                                        \
    X(TimedBurst_Wait, 0x13F114, common, uint16_t(uint8_t*))                                         \
    X(TimedBurst_Burst1, 0x13F1DC, common, uint16_t(uint8_t*))                                       \
    X(TimedBurst_Burst2, 0x13F1EC, common, uint16_t(uint8_t*))                                       \
    X(TimedBurst_BurstC, 0x13F1FC, common, uint16_t(uint8_t*))                                       \
    X(TimedBurst_BurstToCentre, 0x13F20C, common, uint16_t(uint8_t*))                                \
    X(TimedBurst_BurstScriptA, 0x13F21C, common, uint16_t(uint8_t*))                                 \
    X(TimedBurst_BurstScriptB, 0x13F24C, common, uint16_t(uint8_t*))                                 \
    X(TimedBurst_Nothing, 0x13F282, common, void())                                                  \
    /* The particle pools (particles.cpp) */                                                        \
    X(Particles_SetFloorY, 0x13F474, common, void(uint8_t*, int16_t))                                \
    X(Particles_SetSprDef, 0x13F486, common, void(uint8_t*, int16_t))                                \
    X(Particles_SetBounces, 0x13F498, common, void(uint8_t*, int16_t))                               \
    X(Particles_CreatePool, 0x13F4D4, common, uint8_t*(int16_t, uint8_t*, uint16_t))                 \
    X(Particles_Emit, 0x13F58A, common, void(int16_t, int16_t, uint8_t*, int16_t))                   \
    X(Particles_Update, 0x13F728, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(DEBRIS_ROUTINES)
