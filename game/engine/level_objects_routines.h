// A level's objects and its camera: the spawn records built from the
// level's placements and the four windows around the camera that spawn,
// bring into play, take out of play and despawn objects; the root class's
// per-frame update and motion; the camera object with its modes and the
// routine that applies a camera position.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: spawn_windows.cpp, object_update.cpp,
// camera.cpp; records and cartridge places in level_objects_data.h; the
// level frame's spawn and activation passes in level_objects.h.
#pragma once

#include "runtime/routine_list.h"

// The same list feeds the declarations below and, through ZN_DEFINE_ROUTINE_MODULE in
// level_objects_table.cpp, this module's routine table. Each name here needs a matching Name_body
// definition, following the pattern of the _body functions elsewhere in the engine. Any name used
// as a taker or as a taken routine in LEVEL_OBJECTS_TAKES must stay in this list. Examples are
// Obj_BuildSpawnRecords storing Obj_NoSpawnPass, and Cam_Init storing Cam_Update, Cam_Apply,
// Cam_Settle and Cam_Shake. Objects, records and the camera travel as uint8_t* into emulated
// memory, and positions and limits travel as int16_t. A changed signature therefore changes every
// caller, such as Level_Load calling Obj_BuildSpawnRecords with no arguments.
#define LEVEL_OBJECTS_ROUTINES(X)                                                                    \
    /* Spawn records and the activation windows (spawn_windows.cpp) */                             \
    X(ObjBase_SetupRecord, 0x15D93A, common, void(uint8_t*, uint8_t*))                               \
    X(Obj_InSpawnWindow, 0x15DB26, common, uint8_t(uint8_t*))                                        \
    X(Obj_SpawnFromRecord, 0x15DB8E, common, uint8_t*(uint8_t*))                                     \
    X(Obj_DespawnTest, 0x15DBF2, common, uint8_t(uint8_t*, uint8_t*))                                \
    X(Obj_Despawn, 0x15DC78, common, void(uint8_t*, uint8_t*))                                       \
    X(Obj_ActivateTest, 0x15DE1E, common, uint8_t(uint8_t*))                                         \
    X(Obj_Activate, 0x15DFA8, common, void(uint8_t*))                                                \
    X(Obj_DeactivateTest, 0x15E18C, common, uint8_t(uint8_t*))                                       \
    X(Obj_Deactivate, 0x15E222, common, void(uint8_t*))                                              \
    X(Obj_ActivateTestBox, 0x15A6FC, common, uint8_t(uint8_t*))                                      \
    X(Obj_NotActivateTest, 0x15A79C, common, uint8_t(uint8_t*))                                      \
    X(Obj_BuildSpawnRecords, 0x15F95C, common, void())                                               \
    X(Obj_NoSpawnPass, 0x15F954, common, void())                                                     \
    X(Seg_RemoveHook, 0x15E7EA, common, void(uint8_t*, uint8_t*))                                    \
    /* The object's frame update and motion (object_update.cpp) */                                  \
    X(Obj_Update, 0x15E7FA, common, void(uint8_t*))                                                  \
    X(Obj_MoveStep, 0x1F4C56, common, void(uint8_t*, uint16_t))                                      \
    X(Seg_AtEndAhead, 0x1F638A, common, uint8_t(uint8_t*, int16_t))                                  \
    X(Seg_AtEndMoving, 0x1F6420, common, uint8_t(uint8_t*, int16_t))                                 \
    /* The camera (camera.cpp) */                                                                   \
    X(Cam_Size, 0x1607A0, common, uint32_t())                                                        \
    X(Cam_Create, 0x1607AA, common, uint8_t*(uint8_t*, zn::RoutineCell*))                            \
    X(Cam_Init, 0x1607E8, common, void(uint8_t*))                                                    \
    X(Cam_Nothing, 0x160996, common, void(uint8_t*))                                                 \
    X(Cam_Run, 0x1609A8, common, void(uint8_t*))                                                     \
    X(Cam_SetTwoPlayerMode, 0x1609CC, common, void(uint8_t*, int16_t, int16_t, int16_t, int16_t))    \
    X(Cam_SetOnePlayerMode, 0x160A18, common, void(uint8_t*, int16_t, int16_t, int16_t, int16_t))    \
    X(Cam_SetObjectMode, 0x160ACA, common,                                                           \
      void(uint8_t*, uint8_t*, int16_t, int16_t, int16_t, int16_t))                                  \
    X(Cam_Settle, 0x160B0E, common, void(uint8_t*))                                                  \
    X(Cam_Shake, 0x160BB0, common, void(uint8_t*))                                                   \
    X(Cam_ShiftDownStep, 0x160C3E, common, void(uint8_t*))                                           \
    X(Cam_ShiftUpStep, 0x160D06, common, void(uint8_t*))                                             \
    X(Cam_StartShiftUp, 0x160DCE, common, uint8_t(uint8_t*))                                         \
    X(Cam_StartShiftDown, 0x160E0E, common, uint8_t(uint8_t*))                                       \
    X(Cam_StopShiftUp, 0x160E4E, common, void(uint8_t*))                                             \
    X(Cam_StopShiftDown, 0x160E60, common, void(uint8_t*))                                           \
    X(Cam_PanStep, 0x160E72, common, void(uint8_t*))                                                 \
    X(Cam_StartPan, 0x160F36, common,                                                                \
      void(uint8_t*, int16_t, int16_t, int16_t, int16_t, uint8_t, uint8_t))                          \
    X(Cam_Unlock, 0x160FCC, common, void(uint8_t*))                                                  \
    X(Cam_IsPanning, 0x160FDE, common, uint8_t(uint8_t*))                                            \
    X(Cam_Apply, 0x160FFE, common, void(uint8_t*))                                                   \
    X(Cam_FollowTwo, 0x16103C, common, void(uint8_t*))                                               \
    X(Cam_StepToward, 0x16118E, common, int16_t(int16_t, int16_t, int16_t, int16_t, int16_t))        \
    X(Cam_Accelerate, 0x161222, common,                                                              \
      void(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, uint8_t*, uint8_t*, uint8_t*,       \
           uint8_t*))                                                                                \
    X(Cam_FollowOne, 0x16136E, common, void(uint8_t*))                                               \
    X(Cam_FollowObject, 0x161744, common, void(uint8_t*))                                            \
    X(Cam_Update, 0x161816, common, void(uint8_t*))                                                  \
    X(Player_CarrierForCamera, 0x1606F4, common, uint8_t*(uint8_t*))                                 \
    X(Cam_SetMinX, 0x1F5F40, common, void(int16_t))                                                  \
    X(Cam_SetMaxX, 0x1F5F5A, common, void(int16_t))                                                  \
    X(Cam_MoveTo, 0x1F5F78, common, void(int16_t, int16_t))                                          \
    X(Cam_MoveToScaled, 0x1F60E4, common, void(int16_t, int16_t))
// Declares one callable per entry above, so other modules can call these routines by name. For
// example, level_load.cpp calls Obj_BuildSpawnRecords() right after it stores g_SpawnRecCount and
// g_PlacementList, because that routine works from those two values.
ZN_DECLARE_ROUTINES(LEVEL_OBJECTS_ROUTINES)
