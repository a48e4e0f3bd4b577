// The Space A1 module and the addresses its routines take: the set-up
// installs the frame hook and gives the camera its set-up, which installs
// the stage's camera frame and apply routines; the installer puts the
// lever's tile hook.
#include "game/tarnids/space_a1_routines.h"

#define SPACE_A1_TAKES(X)                                  \
    X(SpaceA1_Setup, SpaceA1_FrameHook)                    \
    X(SpaceA1_Setup, SpaceA1_CameraHook)                   \
    X(SpaceA1_InstallTileHooks, SpaceA1_LeverHook)         \
    X(SpaceA1_CameraHook, SpaceA1_CamFrame)                \
    X(SpaceA1_CameraHook, SpaceA1_CamApply)

ZN_DEFINE_ROUTINE_MODULE(space_a1, SPACE_A1_ROUTINES, SPACE_A1_TAKES)
