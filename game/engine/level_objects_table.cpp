// The level-objects module's routine table and the routine addresses its
// routines store: the empty spawn pass of a level without records, the
// segment removal handed to the owned-segment walk, and the camera's mode,
// settle, shake, shift and apply routines that its set-up and mode
// switches install.
#include "game/engine/level_objects_routines.h"

#define LEVEL_OBJECTS_TAKES(X)                     \
    X(Obj_BuildSpawnRecords, Obj_NoSpawnPass)      \
    X(Obj_Deactivate, Seg_RemoveHook)              \
    X(Cam_Init, Cam_Update)                        \
    X(Cam_Init, Cam_Apply)                         \
    X(Cam_Init, Cam_Settle)                        \
    X(Cam_Init, Cam_Shake)                         \
    X(Cam_SetTwoPlayerMode, Cam_FollowTwo)         \
    X(Cam_SetTwoPlayerMode, Cam_Settle)            \
    X(Cam_SetOnePlayerMode, Cam_FollowOne)         \
    X(Cam_SetOnePlayerMode, Cam_Settle)            \
    X(Cam_SetObjectMode, Cam_FollowObject)         \
    X(Cam_StartShiftDown, Cam_ShiftDownStep)       \
    X(Cam_StartShiftUp, Cam_ShiftUpStep)           \
    X(Cam_StartPan, Cam_PanStep)                   \
    X(Cam_PanStep, Cam_Settle)                     \
    X(Cam_IsPanning, Cam_PanStep)

ZN_DEFINE_ROUTINE_MODULE(level_objects, LEVEL_OBJECTS_ROUTINES, LEVEL_OBJECTS_TAKES)
