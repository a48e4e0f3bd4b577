// The tendril boss's module and the addresses its routines store: the death
// state a fatal hit installs, the states each state routine hands on to,
// and what its formation states store in a ball formation (the path wait
// and the wave arrangement are the formation's own routines).
#include "game/enemies/bio_routines.h"
#include "game/thornwild/tendril_boss_routines.h"

#define TENDRIL_BOSS_TAKES(X)                                          \
    X(TendrilBoss_Hurt, TendrilBoss_StartDeath)                       \
    X(TendrilBoss_ThrowBegin, TendrilBoss_ThrowForward)               \
    X(TendrilBoss_ThrowBegin, TendrilBoss_ThrowFromHead)              \
    X(TendrilBoss_ThrowUpBegin, TendrilBoss_ThrowUp)                  \
    X(TendrilBoss_RetractHeadA, TendrilBoss_LoadHeadA)                \
    X(TendrilBoss_RetractHeadB, TendrilBoss_LoadHeadB)                \
    X(TendrilBoss_GrowTendrilA, TendrilBoss_ExtendToEnd)              \
    X(TendrilBoss_GrowTendrilB, TendrilBoss_ExtendToEnd)              \
    X(TendrilBoss_ExtendToEnd, TendrilBoss_ExtendToEnd)               \
    X(TendrilBoss_ExtendToEnd, TendrilBoss_RetractBegin)              \
    X(TendrilBoss_RetractBegin, TendrilBoss_Retract)                  \
    X(TendrilBoss_Retract, TendrilBoss_Retract)                       \
    X(TendrilBoss_Retract, TendrilBoss_Next)                          \
    X(TendrilBoss_GrowTendrilC, TendrilBoss_ExtendToTen)              \
    X(TendrilBoss_ExtendToTen, TendrilBoss_ExtendToTen)               \
    X(TendrilBoss_DashToEdge, TendrilBoss_WaitEdge)                   \
    X(TendrilBoss_DashChase, TendrilBoss_Chase)                       \
    X(TendrilBoss_DashPastPlayer, TendrilBoss_Approach)               \
    X(TendrilBoss_DashHalfway, TendrilBoss_Approach)                  \
    X(TendrilBoss_DashHalfway, TendrilBoss_StopAndFace)               \
    X(TendrilBoss_Approach, TendrilBoss_Brake)                        \
    X(TendrilBoss_ReturnToFloor, TendrilBoss_Dissolve)                \
    X(TendrilBoss_Dissolve, TendrilBoss_WaitTransfer)                 \
    X(TendrilBoss_WalkCentreBegin, TendrilBoss_WalkToCentre)          \
    X(TendrilBoss_Die, TendrilBoss_WaitBallsDone)                     \
    X(TendrilBoss_WaitBallsDone, TendrilBoss_BurstBalls)              \
    X(TendrilBalls_StartCarry, BioBalls_WaitPath)                     \
    X(TendrilBalls_StartWave, BioBalls_Wave)                          \
    X(TendrilBalls_StartWave, TendrilBalls_WaitWave)                  \
    X(TendrilBalls_StartGather, BioBalls_WaitPath)

ZN_DEFINE_ROUTINE_MODULE(tendril_boss, TENDRIL_BOSS_ROUTINES, TENDRIL_BOSS_TAKES)
