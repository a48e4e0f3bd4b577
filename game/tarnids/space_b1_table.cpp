// The Space B1 module and the addresses its routines take: the set-up
// installs the frame hook, the camera's set-up and the hurting segments,
// the level load the climbers' segment hook, the tile-hook installer the
// switch search, which hands its timer over to the cool-down; the platform
// starts in its first state and moves into the state of its mode.
#include "game/engine/collision_routines.h"
#include "game/tarnids/space_b1_routines.h"

#define SPACE_B1_TAKES(X)                                         \
    X(SpaceB1_Setup, SpaceB1_FrameHook)                           \
    X(SpaceB1_Setup, SpaceB1_CameraHook)                          \
    X(SpaceB1_Setup, Seg_HookHurtPlayer)                          \
    X(SpaceB1_LoadLevel, SpaceB1_SegHookClimber)                  \
    X(SpaceB1_InstallTileHooks, SwitchSearch_TileHook)            \
    X(SwitchSearch_TileHook, SwitchSearch_Scan)                   \
    X(SwitchSearch_Scan, SwitchSearch_Cooldown)                   \
    X(RidePlatform_Init, RidePlatform_Start)                      \
    X(RidePlatform_Start, RidePlatform_StateShuttle)              \
    X(RidePlatform_Start, RidePlatform_StateRidden)               \
    X(RidePlatform_Start, RidePlatform_StatePowered)

ZN_DEFINE_ROUTINE_MODULE(space_b1, SPACE_B1_ROUTINES, SPACE_B1_TAKES)
