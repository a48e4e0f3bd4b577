// The shared effect pools of the enemies and the stages: the explosion
// pool, the eye-candy particles, the gauss bullets, the pickups, the heap
// objects and word arrays, the synchronised groups of placed objects and the
// signal board with its channel objects.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is effects_table.cpp, the records and
// cartridge places effects_data.h.
#pragma once

#include "runtime/routine_list.h"

// One X entry per routine, giving its name, 68000 address, form and signature; the groups need not
// run in address order (PickupItem_Spawn at 0x117802 comes before PickupItem1_Size at 0x1177B8).
// Each body in the .cpp files is written as Name_body with exactly the signature given here, for
// example Explosion_Start_body(int32_t, int32_t, uint8_t, uint16_t) returning uint8_t*. The same
// list feeds ZN_DEFINE_ROUTINE_MODULE in effects_table.cpp, whose EFFECTS_TAKES pairs name these
// routines, so renaming or removing an entry means changing those pairs too.
#define EFFECTS_ROUTINES(X)                                                                          \
    /* The explosion pool (explosions.cpp) */                                                       \
    X(Explosion_ResetPool, 0x118042, common, void())                                                 \
    X(Explosion_Start, 0x118074, common, uint8_t*(int32_t, int32_t, uint8_t, uint16_t))              \
    X(Explosion_Spawn, 0x118136, common, uint8_t(int32_t, int32_t, uint8_t))                         \
    X(Explosion_SpawnDelayed, 0x118166, common, uint8_t*(int32_t, int32_t, uint8_t, uint16_t))       \
    X(Explosion_SpawnKindDelayed, 0x1181AC, common,                                                  \
      uint8_t*(int32_t, int32_t, uint8_t, uint16_t, uint16_t))                                       \
    X(Explosion_Free, 0x1181F6, common, void(uint8_t*))                                              \
    X(Explosion_HurtObject, 0x11821E, common, uint32_t(uint8_t*, int16_t, int16_t))                  \
    X(Explosion_BoxInList, 0x118254, common,                                                         \
      uint8_t(int16_t, int16_t, int16_t, int16_t, uint8_t*, zn::RoutineCell*, uint8_t))              \
    X(Explosion_Step, 0x1182D4, common, void(uint8_t*))                                              \
    /* The eye-candy particles (eye_candy.cpp) */                                                   \
    X(ICandy_Size, 0x118426, common, uint32_t())                                                     \
    X(ICandy_Spawn, 0x118430, common, uint8_t*(uint32_t, uint8_t*, int32_t, int32_t))                \
    X(ICandy_Create, 0x1184AC, common, void(uint8_t*, int32_t, int32_t))                             \
    X(ICandy_Update, 0x118550, common, void(uint8_t*))                                               \
    X(ICandy_Remove, 0x1186A8, common, void(uint8_t*))                                               \
    X(ICandy_Draw, 0x11870A, common, void(uint8_t*))                                                 \
    X(ICandy_EmptyA, 0x118750, common, void())                                                       \
    X(ICandy_EmptyB, 0x118758, common, void())                                                       \
    X(ICandy_InitPool, 0x118760, common, void(uint8_t*, uint16_t, uint16_t))                         \
    X(ICandy_Alloc, 0x1187C2, common, uint8_t*())                                                    \
    X(ICandy_Release, 0x118814, common, void(uint8_t*))                                              \
    X(ICandy_SetSprDef, 0x118826, common, void(uint8_t*, uint8_t))                                   \
    X(ICandy_SetAnim, 0x118874, common, void(uint8_t*, uint8_t*))                                    \
    /* The gauss bullets (gauss.cpp) */                                                             \
    X(Gauss_BulletSize, 0x118D4C, common, uint32_t())                                                \
    X(Gauss_BulletEmpty, 0x118D56, common, void(uint8_t*))                                           \
    X(Gauss_StepBullet, 0x118D6C, common, void(uint8_t*, uint16_t))                                  \
    X(Gauss_UpdatePool, 0x119086, common, void())                                                    \
    X(Gauss_InitPool, 0x1190D6, common, void())                                                      \
    X(Gauss_Fire, 0x119190, common, void(int32_t, int32_t, uint8_t*, int16_t, int16_t, uint16_t))   \
    /* The pickups (pickups.cpp) */                                                                 \
    X(PickupBase_Size, 0x11753C, common, uint32_t())                                                 \
    X(PickupBase_Create, 0x11754A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(PickupBase_Update, 0x117608, common, void(uint8_t*))                                           \
    X(PickupBase_Collect, 0x1177AA, common, void(uint8_t*, uint8_t*))                                \
    X(PickupItem_Spawn, 0x117802, common, uint8_t*(int32_t, int32_t, uint16_t))                      \
    X(PickupItem1_Size, 0x1177B8, common, uint32_t())                                                \
    X(PickupItem1_Create, 0x1177C6, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PickupItem1_Collect, 0x117860, common, void(uint8_t*, uint8_t*))                               \
    X(PickupItem2_Size, 0x11789C, common, uint32_t())                                                \
    X(PickupItem2_Create, 0x1178AA, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PickupItem2_Collect, 0x1178FC, common, void(uint8_t*, uint8_t*))                               \
    X(PickupItem3_Size, 0x117938, common, uint32_t())                                                \
    X(PickupItem3_Create, 0x117946, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PickupItem3_Collect, 0x11798A, common, void(uint8_t*, uint8_t*))                               \
    X(PickupItem4_Size, 0x1179C6, common, uint32_t())                                                \
    X(PickupItem4_Create, 0x1179D4, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PickupItem4_Collect, 0x117A26, common, void(uint8_t*, uint8_t*))                               \
    X(PickupItem5_Size, 0x117A62, common, uint32_t())                                                \
    X(PickupItem5_Create, 0x117A70, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PickupItem5_Collect, 0x117AB4, common, void(uint8_t*, uint8_t*))                               \
    X(PickupItem6_Size, 0x117AE4, common, uint32_t())                                                \
    X(PickupItem6_Create, 0x117AF2, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PickupItem6_Collect, 0x117B44, common, void(uint8_t*, uint8_t*))                               \
    X(PickupItem7_Size, 0x117B82, common, uint32_t())                                                \
    X(PickupItem7_Create, 0x117B90, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PickupItem7_Collect, 0x117BD4, common, void(uint8_t*, uint8_t*))                               \
    /* Heap objects and word arrays (board.cpp) */                                                  \
    X(HeapObj_Size, 0x11972E, common, uint32_t())                                                    \
    X(HeapObj_New, 0x119738, common, uint8_t*(uint8_t*, int16_t))                                    \
    X(WordArray_Size, 0x119784, common, uint16_t(uint8_t*, int16_t))                                 \
    X(WordArray_Init, 0x119796, common, void(uint8_t*, int16_t))                                     \
    /* Synchronised object groups (sync_groups.cpp) */                                              \
    X(SyncGroup_Size, 0x1197E8, common, uint32_t())                                                  \
    X(SyncGroup_New, 0x1197F2, common, uint8_t*(uint8_t*, uint8_t*, uint8_t))                        \
    X(SyncGroup_Init, 0x119894, common, void(uint8_t*, uint8_t*, uint8_t))                           \
    X(SyncGroup_SetChannelBit, 0x119914, common, void(uint8_t*))                                     \
    X(SyncGroup_ClearChannelBit, 0x11993A, common, void(uint8_t*))                                   \
    X(SyncGroup_Tick, 0x119960, common, void(uint8_t*))                                              \
    X(SyncGroup_Free, 0x11997A, common, void(uint8_t*))                                              \
    X(SyncGroup_Finish, 0x11998A, common, void(uint8_t*))                                            \
    X(SyncGroup_StateResetAll, 0x1199B8, common, void(uint8_t*))                                     \
    X(SyncGroup_StateStartAll, 0x119A46, common, void(uint8_t*))                                     \
    X(SyncGroup_StatePoll, 0x119A8C, common, void(uint8_t*))                                         \
    X(SyncGroup_StateReleaseAll, 0x119B20, common, void(uint8_t*))                                   \
    X(SyncGroup_StateAwaitReady, 0x119B66, common, void(uint8_t*))                                   \
    X(SyncGroup_StateGather, 0x119BCA, common, void(uint8_t*))                                       \
    X(SyncGroup_Nop, 0x119CEC, common, void(uint8_t*))                                               \
    /* The signal board and its channel objects (board.cpp) */                                      \
    X(Board_Size, 0x119D36, common, uint32_t())                                                      \
    X(Board_InitChannels, 0x119D44, common, void())                                                  \
    X(Board_Create, 0x119D72, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                    \
    X(Board_Trigger, 0x119DC4, common, uint32_t(uint8_t*))                                           \
    X(Board_MayStart, 0x119E20, common, uint32_t(uint8_t*))                                          \
    X(Board_False1, 0x119E3E, common, uint32_t())                                                    \
    X(Board_ParentOutOfView, 0x119E48, common, uint32_t(uint8_t*))                                   \
    X(Board_False2, 0x119E66, common, uint32_t())                                                    \
    X(Board_ParentRoutine50, 0x119E70, common, uint32_t(uint8_t*, uint8_t*))                         \
    X(Board_ChannelBusy, 0x119E92, common, uint16_t(uint8_t*))                                       \
    X(Board_Nop, 0x119EB4, common, void(uint8_t*))
// Declares every listed routine, which lets the .cpp files call them by bare name
// (Explosion_Start, ICandy_Alloc, Timer-started steps) and take their values with zn::fn_value, as
// Explosion_Start does for Explosion_Step.
ZN_DECLARE_ROUTINES(EFFECTS_ROUTINES)
