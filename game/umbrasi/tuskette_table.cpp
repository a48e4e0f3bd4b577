// The Tuskette module and the addresses its routines take: the first state
// of each kind and the state each state routine hands over to.
#include "game/umbrasi/tuskette_routines.h"

// Each X(from, to) pair records that routine from takes the address of routine to. Tuskette_Init
// takes six first states: one each for the walker, hopper, pair and pacer, and two for the
// runners, which start as RunLeft or RunRight. The walker loops between SetOff and Walk, and the
// hopper loops from HopHome back to HopRest. PairClose branches to Pass, Alone or Crash, and Halt
// hands the pair on to PaceRest, so the pair ends in the pacer's cycle. PaceWatch chooses Left or
// Right, and each side turns into the other. The runner path ends in Gone, which takes its own
// address.
#define TUSKETTE_TAKES(X)                                          \
    X(Tuskette_Init, Tuskette_StateRest)                           \
    X(Tuskette_Init, Tuskette_StateHopStart)                       \
    X(Tuskette_Init, Tuskette_StateRunLeft)                        \
    X(Tuskette_Init, Tuskette_StateRunRight)                       \
    X(Tuskette_Init, Tuskette_StatePairWait)                       \
    X(Tuskette_Init, Tuskette_StatePaceRest)                       \
    X(Tuskette_StateRest, Tuskette_StateWatch)                     \
    X(Tuskette_StateWatch, Tuskette_StateSetOff)                   \
    X(Tuskette_StateSetOff, Tuskette_StateWalk)                    \
    X(Tuskette_StateWalk, Tuskette_StateSetOff)                    \
    X(Tuskette_StateHopStart, Tuskette_StateHopRest)               \
    X(Tuskette_StateHopRest, Tuskette_StateHopWatch)               \
    X(Tuskette_StateHopWatch, Tuskette_StateHopLeap)               \
    X(Tuskette_StateHopLeap, Tuskette_StateHopRise)                \
    X(Tuskette_StateHopRise, Tuskette_StateHopFall)                \
    X(Tuskette_StateHopFall, Tuskette_StateHopLanded)              \
    X(Tuskette_StateHopLanded, Tuskette_StateHopLeapBack)          \
    X(Tuskette_StateHopLeapBack, Tuskette_StateHopRiseBack)        \
    X(Tuskette_StateHopRiseBack, Tuskette_StateHopFallBack)        \
    X(Tuskette_StateHopFallBack, Tuskette_StateHopHome)            \
    X(Tuskette_StateHopHome, Tuskette_StateHopRest)                \
    X(Tuskette_StatePairWait, Tuskette_StatePairCharge)            \
    X(Tuskette_StatePairCharge, Tuskette_StatePairClose)           \
    X(Tuskette_StatePairClose, Tuskette_StatePairPass)             \
    X(Tuskette_StatePairClose, Tuskette_StatePairAlone)            \
    X(Tuskette_StatePairClose, Tuskette_StatePairCrash)            \
    X(Tuskette_StatePairAlone, Tuskette_StatePairPass)             \
    X(Tuskette_StatePairPass, Tuskette_StatePairHalt)              \
    X(Tuskette_StatePairHalt, Tuskette_StatePaceRest)              \
    X(Tuskette_StatePaceRest, Tuskette_StatePaceWatch)             \
    X(Tuskette_StatePaceWatch, Tuskette_StatePaceLeft)             \
    X(Tuskette_StatePaceWatch, Tuskette_StatePaceRight)            \
    X(Tuskette_StatePaceRight, Tuskette_StatePaceToRight)          \
    X(Tuskette_StatePaceToRight, Tuskette_StatePaceTurnLeft)       \
    X(Tuskette_StatePaceTurnLeft, Tuskette_StatePaceLeft)          \
    X(Tuskette_StatePaceLeft, Tuskette_StatePaceToLeft)            \
    X(Tuskette_StatePaceToLeft, Tuskette_StatePaceTurnRight)       \
    X(Tuskette_StatePaceTurnRight, Tuskette_StatePaceRight)        \
    X(Tuskette_StateRunLeft, Tuskette_StateRunOut)                 \
    X(Tuskette_StateRunRight, Tuskette_StateRunOut)                \
    X(Tuskette_StateRunOut, Tuskette_StateDrop)                    \
    X(Tuskette_StateDrop, Tuskette_StateDropping)                  \
    X(Tuskette_StateDropping, Tuskette_StateRunBack)               \
    X(Tuskette_StateRunBack, Tuskette_StateRunHome)                \
    X(Tuskette_StateRunHome, Tuskette_StateRunAway)                \
    X(Tuskette_StateRunAway, Tuskette_StateFallOff)                \
    X(Tuskette_StateFallOff, Tuskette_StateFallingOff)             \
    X(Tuskette_StateFallingOff, Tuskette_StateGone)                \
    X(Tuskette_StateGone, Tuskette_StateGone)

// Both lists are passed whole to build the tuskette module. A hand-over added to a state's body
// therefore needs its pair added to TUSKETTE_TAKES above, and its routine listed in the header.
ZN_DEFINE_ROUTINE_MODULE(tuskette, TUSKETTE_ROUTINES, TUSKETTE_TAKES)
