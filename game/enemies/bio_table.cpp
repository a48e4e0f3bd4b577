// The bio creatures' routine module and the addresses its routines take:
// the states the steps and the owners move to, and the states that stay.
#include "game/enemies/bio_routines.h"

// Each entry is X(routine, taken): the first routine takes the address of the second. Where both
// names match, the state takes its own address and so stays in that state. A step routine names
// the wait state it returns to, as BabyBio_StepVertLeg names BabyBio_StateVertLegWait. The
// crawler's two leg steps take their own wait states, yet BabyBioCrawler_Move shares
// BabyBio_StartFall with BabyBio_Move, and both BioBalls animations lead on to BioBalls_Next.
#define BIO_TAKES(X)                                               \
    X(BabyBio_Create, BabyBio_StateStart)                          \
    X(BabyBio_Move, BabyBio_StartFall)                             \
    X(BabyBio_StartFall, BabyBio_StateFallEnd)                     \
    X(BabyBio_StateAwaitPlayer, BabyBio_StateAwaitPlayer)          \
    X(BabyBio_StateAwaitNearHome, BabyBio_StateAwaitNearHome)      \
    X(BabyBio_StateVertLegWait, BabyBio_StateVertLegWait)          \
    X(BabyBio_StepVertLeg, BabyBio_StateVertLegWait)               \
    X(BabyBio_StateHorizLegWait, BabyBio_StateHorizLegWait)        \
    X(BabyBio_StepHorizLeg, BabyBio_StateHorizLegWait)             \
    X(BabyBio_StateWatchLeg, BabyBio_StateWatchLeg)                \
    X(BabyBio_StepWatchLeg, BabyBio_StateWatchLeg)                 \
    X(BabyBio_StateWalk, BabyBio_StateWalk)                        \
    X(BabyBio_StateShoot, BabyBio_StateShoot)                      \
    X(BabyBio_StepShoot, BabyBio_StateShoot)                       \
    X(BabyBio_StepHopLeg, BabyBio_StateHopWait)                    \
    X(BabyBio_StateHopWait, BabyBio_StateHopWait)                  \
    X(BabyBioCrawler_StepVertLeg, BabyBioCrawler_StateVertWait)    \
    X(BabyBioCrawler_StepHorizLeg, BabyBioCrawler_StateHorizWait)  \
    X(BabyBioCrawler_Move, BabyBio_StartFall)                      \
    X(BioBalls_Create, BioBalls_StateStart)                        \
    X(BioBalls_Hold, BioBalls_Hold)                                \
    X(BioBalls_WaitPath, BioBalls_WaitPath)                        \
    X(BioBalls_WaitGather, BioBalls_WaitGather)                    \
    X(BioBalls_PlayAnimA, BioBalls_Next)                           \
    X(BioBalls_PlayAnimB, BioBalls_Next)                           \
    X(BioBalls_Layout, BioBalls_NextSet)                           \
    X(BioBalls_StartPath, BioBalls_WaitPath)

// The module takes the name bio, its routines from BIO_ROUTINES in the included header and its
// address pairs from the list above, so a new take is one more X line there.
ZN_DEFINE_ROUTINE_MODULE(bio, BIO_ROUTINES, BIO_TAKES)
