// The first three A4 forms' module and the addresses their routines store:
// each form's first state, the hulk's knockback and collapse chain, the
// leaper's leap and its aim, and the core's start.
#include "game/thornwild/a4_forms_routines.h"

#define A4_FORMS_TAKES(X)                                   \
    X(BossHulk_Init, BossHulk_Enter)                       \
    X(BossHulk_Hurt, BossHulk_Collapse)                    \
    X(BossHulk_HitReact, BossHulk_KnockStart)              \
    X(BossHulk_KnockStart, BossHulk_KnockSlide)            \
    X(BossHulk_KnockSlide, BossHulk_ReturnHeight)          \
    X(BossHulk_Collapse, BossHulk_Land1)                   \
    X(BossHulk_Land1, BossHulk_Land2)                      \
    X(BossHulk_Land2, BossHulk_Land3)                      \
    X(BossHulk_Land3, BossHulk_Release)                    \
    X(BossHulk_Release, BossHulk_Burst)                    \
    X(BossLeaper_Init, BossLeaper_Start)                   \
    X(BossLeaper_Start, BossLeaper_Leap)                   \
    X(BossLeaper_Leap, BossLeaper_Airborne1)               \
    X(BossLeaper_Airborne1, BossLeaper_Airborne2)          \
    X(BossLeaper_Airborne2, BossLeaper_Airborne3)          \
    X(BossLeaper_Airborne3, BossLeaper_Airborne4)          \
    X(BossLeaper_Airborne4, BossLeaper_Descend)            \
    X(BossLeaper_Descend, BossLeaper_Land)                 \
    X(BossLeaper_AimBegin, BossLeaper_Fire)                \
    X(BossCore_Init, BossCore_Start)

ZN_DEFINE_ROUTINE_MODULE(a4_forms, A4_FORMS_ROUTINES, A4_FORMS_TAKES)
