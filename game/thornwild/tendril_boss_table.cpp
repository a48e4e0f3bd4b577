// The tendril boss's module and the addresses its routines store: the death
// state a fatal hit installs, and the states each state routine hands on to.
#include "game/thornwild/tendril_boss_routines.h"
#include "game/thornwild/thornwild_later_standin.h"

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
    X(TendrilBoss_ExtendToTen, TendrilBoss_ExtendToTen)

ZN_DEFINE_ROUTINE_MODULE(tendril_boss, TENDRIL_BOSS_ROUTINES, TENDRIL_BOSS_TAKES)
