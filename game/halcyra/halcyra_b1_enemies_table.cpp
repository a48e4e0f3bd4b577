// The Halcyra B1 enemies' module and the addresses its routines take: the
// HoverGunner's, the YoyoZealant's, the FarZealant's and the patrol gunner's states and the stage prop's one
// state.
#include "game/halcyra/halcyra_b1_enemies_routines.h"

// Each X(A, B) names a routine A and a routine whose address A takes. So one taker can appear on
// several lines (YoyoZealant_Create takes both YoyoZealant_Start and YoyoZealant_Destroyed), and
// several takers can share one target (all three YoyoZealant releases take YoyoZealant_Catch). A
// pair with the same name twice, as StageProp_Idle's, is a routine that takes its own address.
// Read as chains, the FarZealant's pairs lead from Watch through Chase, Throw, ThrowEnd and
// BombFly back to Watch, and the PatrolGunner's run Aim, Fire, AfterShot and back to Aim.
#define HALCYRA_B1_ENEMIES_TAKES(X)               \
    X(HoverGunner_Knock, HoverGunner_KnockStart)  \
    X(HoverGunner_KnockStart, HoverGunner_KnockSlide) \
    X(HoverGunner_KnockSlide, HoverGunner_Return) \
    X(HoverGunner_ShootStart, HoverGunner_Fire)   \
    X(HoverGunner_HoverStart, HoverGunner_Hover)  \
    X(YoyoZealant_Create, YoyoZealant_Start)      \
    X(YoyoZealant_Create, YoyoZealant_Destroyed)  \
    X(YoyoZealant_Start, YoyoZealant_Watch)       \
    X(YoyoZealant_PauseStart, YoyoZealant_Pause)  \
    X(YoyoZealant_WindUp0, YoyoZealant_Release0)  \
    X(YoyoZealant_WindUp1, YoyoZealant_Release1)  \
    X(YoyoZealant_WindUp2, YoyoZealant_Release2)  \
    X(YoyoZealant_Release0, YoyoZealant_Catch)    \
    X(YoyoZealant_Release1, YoyoZealant_Catch)    \
    X(YoyoZealant_Release2, YoyoZealant_Catch)    \
    X(FarZealant_Create, FarZealant_Wait)         \
    X(FarZealant_Create, FarZealant_Destroyed)    \
    X(FarZealant_Wait, FarZealant_Appear)         \
    X(FarZealant_Appear, FarZealant_Watch)        \
    X(FarZealant_Watch, FarZealant_Chase)         \
    X(FarZealant_Chase, FarZealant_Throw)         \
    X(FarZealant_Chase, FarZealant_Watch)         \
    X(FarZealant_Throw, FarZealant_ThrowEnd)      \
    X(FarZealant_ThrowEnd, FarZealant_BombFly)    \
    X(FarZealant_BombFly, FarZealant_Watch)       \
    X(PatrolGunner_Create, PatrolGunner_ListStart) \
    X(PatrolGunner_WalkStart, PatrolGunner_Walk)   \
    X(PatrolGunner_ShootStart, PatrolGunner_Aim)   \
    X(PatrolGunner_Aim, PatrolGunner_Fire)         \
    X(PatrolGunner_Fire, PatrolGunner_AfterShot)   \
    X(PatrolGunner_AfterShot, PatrolGunner_Aim)    \
    X(StageProp_Create, StageProp_Idle)           \
    X(StageProp_Idle, StageProp_Idle)

// Joins the included header's routine list with the address list above under the module name
// halcyra_b1_enemies.
ZN_DEFINE_ROUTINE_MODULE(halcyra_b1_enemies, HALCYRA_B1_ENEMIES_ROUTINES, HALCYRA_B1_ENEMIES_TAKES)
