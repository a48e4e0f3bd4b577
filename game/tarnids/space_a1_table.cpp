// The Space A1 module and the addresses its routines take: the set-up
// installs the frame hook and gives the camera its set-up, which installs
// the stage's camera frame and apply routines; the installer puts the
// lever's tile hook; the Skarrow boss's create installs its first state,
// its hurt state and its feather timer, and every state the next.
#include "game/tarnids/space_a1_routines.h"

#define SPACE_A1_TAKES(X)                                  \
    X(SpaceA1_Setup, SpaceA1_FrameHook)                    \
    X(SpaceA1_Setup, SpaceA1_CameraHook)                   \
    X(SpaceA1_InstallTileHooks, SpaceA1_LeverHook)         \
    X(SpaceA1_CameraHook, SpaceA1_CamFrame)                \
    X(SpaceA1_CameraHook, SpaceA1_CamApply)               \
    X(SkarrowBoss_Init, SkarrowBoss_Start)                 \
    X(SkarrowBoss_Init, SkarrowBoss_Hurt)                  \
    X(SkarrowBoss_Init, SkarrowBoss_FeatherTimer)          \
    X(SkarrowBoss_Start, SkarrowBoss_HornetWaves)          \
    X(SkarrowBoss_HornetWaves, SkarrowBoss_HornetWaves)    \
    X(SkarrowBoss_HornetWaves, SkarrowBoss_Decide)         \
    X(SkarrowBoss_Decide, SkarrowBoss_Decide)              \
    X(SkarrowBoss_Decide, SkarrowBoss_LeverRun)            \
    X(SkarrowBoss_Decide, SkarrowBoss_DiveIn)              \
    X(SkarrowBoss_Decide, SkarrowBoss_RiseThrow)           \
    X(SkarrowBoss_Decide, SkarrowBoss_FlyOff)              \
    X(SkarrowBoss_DiveIn, SkarrowBoss_DiveIn)              \
    X(SkarrowBoss_DiveIn, SkarrowBoss_Pause)               \
    X(SkarrowBoss_Pause, SkarrowBoss_Pause)                \
    X(SkarrowBoss_Pause, SkarrowBoss_SwoopThrow)           \
    X(SkarrowBoss_SwoopThrow, SkarrowBoss_SwoopThrow)      \
    X(SkarrowBoss_SwoopThrow, SkarrowBoss_AfterThrow)      \
    X(SkarrowBoss_AfterThrow, SkarrowBoss_AfterThrow)      \
    X(SkarrowBoss_AfterThrow, SkarrowBoss_FlyOff)          \
    X(SkarrowBoss_FlyOff, SkarrowBoss_FlyOff)              \
    X(SkarrowBoss_FlyOff, SkarrowBoss_Decide)              \
    X(SkarrowBoss_RiseThrow, SkarrowBoss_RiseThrow)        \
    X(SkarrowBoss_RiseThrow, SkarrowBoss_FlyOff)           \
    X(SkarrowBoss_LeverRun, SkarrowBoss_LeverRun)          \
    X(SkarrowBoss_LeverRun, SkarrowBoss_LeverLand)         \
    X(SkarrowBoss_LeverRun, SkarrowBoss_FlyOff)            \
    X(SkarrowBoss_LeverLand, SkarrowBoss_LeverReach)       \
    X(SkarrowBoss_LeverReach, SkarrowBoss_LeverPull)       \
    X(SkarrowBoss_LeverPull, SkarrowBoss_FlyOff)           \
    X(SkarrowBoss_Hurt, SkarrowBoss_Blink)                 \
    X(SkarrowBoss_Blink, SkarrowBoss_Blink)                \
    X(SkarrowBoss_Blink, SkarrowBoss_FlyOff)               \
    X(SkarrowBoss_Blink, SkarrowBoss_Dying)                \
    X(SkarrowBoss_Dying, SkarrowBoss_Dying)                \
    X(SkarrowBoss_Dying, SkarrowBoss_Dead)                 \
    X(SkarrowBoss_Dead, SkarrowBoss_Dead)

ZN_DEFINE_ROUTINE_MODULE(space_a1, SPACE_A1_ROUTINES, SPACE_A1_TAKES)
