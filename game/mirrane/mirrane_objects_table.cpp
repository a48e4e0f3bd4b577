// The Mirrane A1 and A2 objects' module and the addresses its routines
// take: each class's chain of states, the warp's pause handlers (the
// crawler's empty routine during a warp, the level's pause routine through
// its low-ROM jump stub after it).
#include "game/engine/levels_routines.h"
#include "game/mirrane/mirrane_objects_routines.h"

// Each line names a routine and a routine whose address it takes; this is how one state hands on
// the next, as PatrolTrooper_Hurt takes StateReact so a hit leads into the reaction. A taker with
// several lines takes each of those addresses: PatrolTrooper_StateReact takes the cornered,
// knock-back and seek states, the crawler's Init takes both StateStart and StateDormant, and
// StateBlink takes itself as well as StateExplode. Level_Pause is the only one taken at a given
// address, 0x0041B2, and is declared in levels_routines.h. StageWarp_StateResume takes it and
// StageWarp_StateWait.
#define MIRRANE_OBJECTS_TAKES(X)                                            \
    X(PatrolTrooper_Init, PatrolTrooper_StateStart)                         \
    X(PatrolTrooper_Hurt, PatrolTrooper_StateReact)                         \
    X(PatrolTrooper_StateStart, PatrolTrooper_StateSettle)                  \
    X(PatrolTrooper_StateApproach, PatrolTrooper_StateApproachWalk)         \
    X(PatrolTrooper_StateAim, PatrolTrooper_StateFire)                      \
    X(PatrolTrooper_StateFire, PatrolTrooper_StateAfterFire)                \
    X(PatrolTrooper_StateReact, PatrolTrooper_StateCornered)                \
    X(PatrolTrooper_StateReact, PatrolTrooper_StateKnockBack)               \
    X(PatrolTrooper_StateReact, PatrolTrooper_StateSeek)                    \
    X(PatrolTrooper_StateSeek, PatrolTrooper_StateSeekPause)                \
    X(PatrolTrooper_StateSeekPause, PatrolTrooper_StateReact)               \
    X(PatrolTrooper_StateKnockBack, PatrolTrooper_StateKnockBackEnd)        \
    X(PatrolTrooper_StateCornered, PatrolTrooper_StateFlash)                \
    X(PatrolTrooper_StateFlash, PatrolTrooper_StateCharge)                  \
    X(PatrolTrooper_StateCharge, PatrolTrooper_StateChargeEnd)              \
    X(ParallaxBandSprites_Init, ParallaxBandSprites_StateIdle)              \
    X(MirraneCrawler_Init, MirraneCrawler_StateStart)                       \
    X(MirraneCrawler_Init, MirraneCrawler_StateDormant)                     \
    X(MirraneCrawler_StateStart, MirraneCrawler_StateSettle)                \
    X(MirraneCrawler_StateKeepDistance, MirraneCrawler_StatePatrol)         \
    X(MirraneCrawler_StateKeepDistance, MirraneCrawler_StateIdle)           \
    X(MirraneCrawler_StateWalk, MirraneCrawler_StatePatrol)                 \
    X(MirraneCrawler_StateSeek, MirraneCrawler_StateSeekWalk)               \
    X(MirraneCrawler_StateAim, MirraneCrawler_StateShoot)                   \
    X(MirraneCrawler_StateShoot, MirraneCrawler_StateNext)                  \
    X(MirraneCrawler_StateLeap, MirraneCrawler_StateMirror)                 \
    X(MirraneCrawler_StateMirror, MirraneCrawler_StateLand)                 \
    X(MirraneCrawler_StateLand, MirraneCrawler_StateLanded)                 \
    X(MirraneCrawler_StateCharge, MirraneCrawler_StateArm)                  \
    X(MirraneCrawler_StateArm, MirraneCrawler_StateBlink)                   \
    X(MirraneCrawler_StateBlink, MirraneCrawler_StateBlink)                 \
    X(MirraneCrawler_StateBlink, MirraneCrawler_StateExplode)               \
    X(StageWarp_Init, StageWarp_StateStart)                                 \
    X(StageWarp_StateStart, StageWarp_StateWait)                            \
    X(StageWarp_StateWait, StageWarp_StateWarp)                             \
    X(StageWarp_StateWarp, StageWarp_StateHold)                             \
    X(StageWarp_StateWarp, MirraneCrawler_Nop4)                             \
    X(StageWarp_StateHold, StageWarp_StateArrive)                           \
    X(StageWarp_StateArrive, StageWarp_StateResume)                         \
    X(StageWarp_StateResume, Level_Pause, 0x0041B2)                         \
    X(StageWarp_StateResume, StageWarp_StateWait)

// The module is built from the same routine list that mirrane_objects_routines.h declares,
// together with the takes above. Every routine named in those takes is declared in that list,
// except Level_Pause, which comes from levels_routines.h.
ZN_DEFINE_ROUTINE_MODULE(mirrane_objects, MIRRANE_OBJECTS_ROUTINES, MIRRANE_OBJECTS_TAKES)
