// The BigBio part's routine module and the addresses its routines take.
#include "game/enemies/bigbio_part_routines.h"

// The states each state moves to, and the shot's per-hit routine.
#define BIGBIO_PART_TAKES(X)                                             \
    X(BioShot_Update, BioShot_HitPlayer)                                 \
    X(BigBioPart_Create, BigBioPart_StateStart)                          \
    X(BigBioPart_Create, BigBioPart_StateDamaged)                        \
    X(BigBioPart_Hurt, BigBioPart_StateDamaged)                          \
    X(BigBioPart_StateStart, BigBioPart_StateCrawl)                      \
    X(BigBioPart_StateStart, BigBioPart_StateThink)                      \
    X(BigBioPart_StateCrawl, BigBioPart_StateCrawl)                      \
    X(BigBioPart_StateCrawl, BigBioPart_StateTurnUpright)                \
    X(BigBioPart_StateTurnUpright, BigBioPart_StateFall)                 \
    X(BigBioPart_StateFall, BigBioPart_StateFall)                        \
    X(BigBioPart_StateFall, BigBioPart_StateThink)                       \
    X(BigBioPart_StateThink, BigBioPart_StateThink)                      \
    X(BigBioPart_StateThink, BigBioPart_StateWalk)                       \
    X(BigBioPart_StateThink, BigBioPart_StatePause)                      \
    X(BigBioPart_StateThink, BigBioPart_StateAimLevel)                   \
    X(BigBioPart_StateThink, BigBioPart_StateAimUp)                      \
    X(BigBioPart_StateThink, BigBioPart_StateAimDown)                    \
    X(BigBioPart_StateWalk, BigBioPart_StateWalk)                        \
    X(BigBioPart_StateWalk, BigBioPart_StateThink)                       \
    X(BigBioPart_StateWalk, BigBioPart_StatePause)                       \
    X(BigBioPart_StatePause, BigBioPart_StateThink)                      \
    X(BigBioPart_StateAimLevel, BigBioPart_StateFireLevel)               \
    X(BigBioPart_StateAimUp, BigBioPart_StateFireUp)                     \
    X(BigBioPart_StateAimDown, BigBioPart_StateFireDown)                 \
    X(BigBioPart_StateFireLevel, BigBioPart_StateThink)                  \
    X(BigBioPart_StateFireLevel, BigBioPart_StateAimLevel)               \
    X(BigBioPart_StateFireUp, BigBioPart_StateThink)                     \
    X(BigBioPart_StateFireUp, BigBioPart_StateAimUp)                     \
    X(BigBioPart_StateFireDown, BigBioPart_StateThink)                   \
    X(BigBioPart_StateFireDown, BigBioPart_StateAimDown)                 \
    X(BigBioPart_StateDamaged, BigBioPart_StateThink)                    \
    X(BigBioPart_StateDamaged, BigBioPart_StateDamaged)

// Builds the bigbio_part module from the routine list and the pairs above. Each pair is a routine
// and one it takes: a next state, or for BioShot_Update its per-hit routine. Every name in the
// pairs is in BIGBIO_PART_ROUTINES. Read as a graph, a crawler goes Start, Crawl, TurnUpright,
// Fall, Think, and a walker goes from Start to Think. Think branches to Walk, Pause or one of the
// three Aim states. Each Aim leads to its Fire state, which returns to Think or to the same Aim.
// Self pairs such as Crawl to Crawl let a state name itself again.
ZN_DEFINE_ROUTINE_MODULE(bigbio_part, BIGBIO_PART_ROUTINES, BIGBIO_PART_TAKES)
