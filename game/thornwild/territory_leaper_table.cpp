// The territory leaper module and the addresses its routines take: the
// marker hook and every state the states and the class routines store.
#include "game/thornwild/territory_leaper_routines.h"

// Each X(a, b) pair says that routine a takes the address of routine b: a next state, or, for
// LevelInit, the marker hook. Read across the pairs, they trace the leaper's cycle. Settle leads
// to Idle, and the watch states loop until Engage or RestAnim. Engage goes to ApproachSame or
// TryLeap, and walks end blocked or arrived. A leap runs Off, Rise, Apex, Fall, Near, Land, Crouch
// and Settle back to Idle. Attack picks one of five patterns, each ending in AttackDone. A routine
// listed in several pairs can store any of their addresses, and ShiftMapRows takes its own.
#define TERRITORY_LEAPER_TAKES(X)                                            \
    X(TerritoryLeaper_LevelInit, TerritoryLeaper_MarkerSegHook)             \
    X(TerritoryLeaper_Create, TerritoryLeaper_Settle)                       \
    X(TerritoryLeaper_Resume, TerritoryLeaper_Engage)                       \
    X(TerritoryLeaper_Settle, TerritoryLeaper_Idle)                         \
    X(TerritoryLeaper_Idle, TerritoryLeaper_WatchPlayer1)                   \
    X(TerritoryLeaper_WatchPlayer1, TerritoryLeaper_Engage)                 \
    X(TerritoryLeaper_WatchPlayer1, TerritoryLeaper_WatchOthers)            \
    X(TerritoryLeaper_WatchOthers, TerritoryLeaper_Engage)                  \
    X(TerritoryLeaper_WatchOthers, TerritoryLeaper_WatchTimer)              \
    X(TerritoryLeaper_WatchTimer, TerritoryLeaper_WatchPlayer1)             \
    X(TerritoryLeaper_WatchTimer, TerritoryLeaper_RestAnim)                 \
    X(TerritoryLeaper_RestAnim, TerritoryLeaper_Idle)                       \
    X(TerritoryLeaper_Engage, TerritoryLeaper_ApproachSame)                 \
    X(TerritoryLeaper_Engage, TerritoryLeaper_TryLeap)                      \
    X(TerritoryLeaper_ApproachSame, TerritoryLeaper_Attack)                 \
    X(TerritoryLeaper_ApproachSame, TerritoryLeaper_StartWalk)              \
    X(TerritoryLeaper_StartWalk, TerritoryLeaper_WalkRight)                 \
    X(TerritoryLeaper_StartWalk, TerritoryLeaper_WalkLeft)                  \
    X(TerritoryLeaper_WalkRight, TerritoryLeaper_WalkBlocked)               \
    X(TerritoryLeaper_WalkRight, TerritoryLeaper_WalkArrived)               \
    X(TerritoryLeaper_WalkLeft, TerritoryLeaper_WalkBlocked)                \
    X(TerritoryLeaper_WalkLeft, TerritoryLeaper_WalkArrived)                \
    X(TerritoryLeaper_WalkBlocked, TerritoryLeaper_EdgeLeap)                \
    X(TerritoryLeaper_WalkBlocked, TerritoryLeaper_Idle)                    \
    X(TerritoryLeaper_WalkArrived, TerritoryLeaper_Engage)                  \
    X(TerritoryLeaper_WalkArrived, TerritoryLeaper_EdgeLeap)                \
    X(TerritoryLeaper_WalkArrived, TerritoryLeaper_Idle)                    \
    X(TerritoryLeaper_TryLeap, TerritoryLeaper_LeapOff)                     \
    X(TerritoryLeaper_TryLeap, TerritoryLeaper_WalkToEdge)                  \
    X(TerritoryLeaper_WalkToEdge, TerritoryLeaper_StartWalk)                \
    X(TerritoryLeaper_EdgeLeap, TerritoryLeaper_LeapOff)                    \
    X(TerritoryLeaper_EdgeLeap, TerritoryLeaper_EdgeWait)                   \
    X(TerritoryLeaper_EdgeWait, TerritoryLeaper_LeapToFloorEnd)             \
    X(TerritoryLeaper_LeapToFloorEnd, TerritoryLeaper_LeapOff)              \
    X(TerritoryLeaper_LeapToFloorEnd, TerritoryLeaper_GiveUp)               \
    X(TerritoryLeaper_GiveUp, TerritoryLeaper_Idle)                         \
    X(TerritoryLeaper_LeapOff, TerritoryLeaper_LeapRise)                    \
    X(TerritoryLeaper_LeapRise, TerritoryLeaper_LeapApex)                   \
    X(TerritoryLeaper_LeapApex, TerritoryLeaper_LeapFall)                   \
    X(TerritoryLeaper_LeapFall, TerritoryLeaper_LeapNear)                   \
    X(TerritoryLeaper_LeapNear, TerritoryLeaper_LeapLand)                   \
    X(TerritoryLeaper_LeapLand, TerritoryLeaper_LandCrouch)                 \
    X(TerritoryLeaper_LandCrouch, TerritoryLeaper_LandSettle)               \
    X(TerritoryLeaper_LandSettle, TerritoryLeaper_Idle)                     \
    X(TerritoryLeaper_Attack, TerritoryLeaper_AttackPattern0)               \
    X(TerritoryLeaper_Attack, TerritoryLeaper_AttackPattern1)               \
    X(TerritoryLeaper_Attack, TerritoryLeaper_AttackPattern2)               \
    X(TerritoryLeaper_Attack, TerritoryLeaper_AttackPattern3)               \
    X(TerritoryLeaper_Attack, TerritoryLeaper_AttackPattern4)               \
    X(TerritoryLeaper_AttackPattern0, TerritoryLeaper_AttackDone)           \
    X(TerritoryLeaper_AttackPattern1, TerritoryLeaper_AttackDone)           \
    X(TerritoryLeaper_AttackPattern2, TerritoryLeaper_AttackDone)           \
    X(TerritoryLeaper_AttackPattern3, TerritoryLeaper_AttackDone)           \
    X(TerritoryLeaper_AttackPattern4, TerritoryLeaper_AttackDone)           \
    X(TerritoryLeaper_AttackDone, TerritoryLeaper_Idle)                     \
    X(TerritoryLeaper_ShiftMapRows, TerritoryLeaper_ShiftMapRows)

ZN_DEFINE_ROUTINE_MODULE(territory_leaper, TERRITORY_LEAPER_ROUTINES, TERRITORY_LEAPER_TAKES)
