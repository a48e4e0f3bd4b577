// The Halcyra A3 module and the addresses its routines take: the stage's
// frame hook and camera set-up, the Quellan boss's states (the ones the
// hurt routine and the out-of-arena reset put in place included) and the
// blast's.
#include "game/halcyra/halcyra_a3_routines.h"

// Each pair names a routine and a routine whose address it takes. For example,
// HalcyraA3_InstallFrameHook stores HalcyraA3_FrameHook in g_SceneFrameHook, and
// HalcyraA3_CreateCamera hands HalcyraA3_SetUpCamera to create_stage_camera. The boss's pairs
// chain Start, Descend, WaitLanded and ChooseAttack. Attacks 1 to 4 lead to Expose, Recover,
// WaitSettled and back to ChooseAttack. Attacks 5 and 6, also taken by Hurt, lead through Dive,
// DiveWait, DiveFire, RiseAim, Rise, RiseWait and RiseDone to Descend. The blast goes Start,
// Launch, one of seven kinds, a flight right (kind 1), left (kind 7) or down (2 to 6), then End.
#define HALCYRA_A3_TAKES(X)                                  \
    X(HalcyraA3_InstallFrameHook, HalcyraA3_FrameHook)       \
    X(HalcyraA3_CreateCamera, HalcyraA3_SetUpCamera)         \
    X(QuellanBoss_Create, QuellanBoss_Start)                 \
    X(QuellanBoss_Frame, QuellanBoss_Descend)                \
    X(QuellanBoss_Hurt, QuellanBoss_Attack5)                 \
    X(QuellanBoss_Hurt, QuellanBoss_Attack6)                 \
    X(QuellanBoss_Start, QuellanBoss_Descend)                \
    X(QuellanBoss_Descend, QuellanBoss_WaitLanded)           \
    X(QuellanBoss_WaitLanded, QuellanBoss_ChooseAttack)      \
    X(QuellanBoss_ChooseAttack, QuellanBoss_Attack1)         \
    X(QuellanBoss_ChooseAttack, QuellanBoss_Attack2)         \
    X(QuellanBoss_ChooseAttack, QuellanBoss_Attack3)         \
    X(QuellanBoss_ChooseAttack, QuellanBoss_Attack4)         \
    X(QuellanBoss_ChooseAttack, QuellanBoss_Attack5)         \
    X(QuellanBoss_ChooseAttack, QuellanBoss_Attack6)         \
    X(QuellanBoss_Attack1, QuellanBoss_Expose)               \
    X(QuellanBoss_Attack2, QuellanBoss_Expose)               \
    X(QuellanBoss_Attack3, QuellanBoss_Expose)               \
    X(QuellanBoss_Attack4, QuellanBoss_Expose)               \
    X(QuellanBoss_Attack5, QuellanBoss_Dive)                 \
    X(QuellanBoss_Attack6, QuellanBoss_Dive)                 \
    X(QuellanBoss_Dive, QuellanBoss_DiveWait)                \
    X(QuellanBoss_DiveWait, QuellanBoss_DiveFire)            \
    X(QuellanBoss_DiveFire, QuellanBoss_RiseAim)             \
    X(QuellanBoss_RiseAim, QuellanBoss_Rise)                 \
    X(QuellanBoss_Rise, QuellanBoss_RiseWait)                \
    X(QuellanBoss_RiseWait, QuellanBoss_RiseDone)            \
    X(QuellanBoss_RiseDone, QuellanBoss_Descend)             \
    X(QuellanBoss_Expose, QuellanBoss_Recover)               \
    X(QuellanBoss_Recover, QuellanBoss_WaitSettled)          \
    X(QuellanBoss_WaitSettled, QuellanBoss_ChooseAttack)     \
    X(QuellanBlast_Create, QuellanBlast_Start)               \
    X(QuellanBlast_Start, QuellanBlast_Launch)               \
    X(QuellanBlast_Launch, QuellanBlast_Kind1)               \
    X(QuellanBlast_Launch, QuellanBlast_Kind2)               \
    X(QuellanBlast_Launch, QuellanBlast_Kind3)               \
    X(QuellanBlast_Launch, QuellanBlast_Kind4)               \
    X(QuellanBlast_Launch, QuellanBlast_Kind5)               \
    X(QuellanBlast_Launch, QuellanBlast_Kind6)               \
    X(QuellanBlast_Launch, QuellanBlast_Kind7)               \
    X(QuellanBlast_Kind1, QuellanBlast_FlyRight)             \
    X(QuellanBlast_Kind7, QuellanBlast_FlyLeft)              \
    X(QuellanBlast_Kind2, QuellanBlast_FlyDown)              \
    X(QuellanBlast_Kind3, QuellanBlast_FlyDown)              \
    X(QuellanBlast_Kind4, QuellanBlast_FlyDown)              \
    X(QuellanBlast_Kind5, QuellanBlast_FlyDown)              \
    X(QuellanBlast_Kind6, QuellanBlast_FlyDown)              \
    X(QuellanBlast_FlyRight, QuellanBlast_End)               \
    X(QuellanBlast_FlyLeft, QuellanBlast_End)                \
    X(QuellanBlast_FlyDown, QuellanBlast_End)

// Uses the same HALCYRA_A3_ROUTINES list the header declares, so the module holds exactly the
// declared routines. Every name in the HALCYRA_A3_TAKES pairs is an entry of that list. A body
// that comes to take another routine's address is matched by a new pair in HALCYRA_A3_TAKES.
ZN_DEFINE_ROUTINE_MODULE(halcyra_a3, HALCYRA_A3_ROUTINES, HALCYRA_A3_TAKES)
