// The Thornwild bubbles module and the addresses its routines take: the
// emitter's, the bubble's and the pop's states.
#include "game/thornwild/thornwild_bubbles_routines.h"

// Each pair names a routine and a state routine whose address it stores, so the pairs trace the
// state chains: the emitter goes from start to bursts or a burst wait, and bursts and pause
// alternate. A bubble starts at the surface, rising or popping. Surface bubbles grow through six
// steps to a release and then loop through three float states. Pops run three steps to expiry, and
// a hurt or a hit leads to a burst.
#define THORNWILD_BUBBLES_TAKES(X)                              \
    X(BubbleEmitter_Init, BubbleEmitter_Start)                  \
    X(BubbleEmitter_ReadPlacement, BubbleEmitter_SurfaceStart)  \
    X(BubbleEmitter_Start, BubbleEmitter_PhaseBursts)           \
    X(BubbleEmitter_Start, BubbleEmitter_BurstWait)             \
    X(BubbleEmitter_SurfaceStart, BubbleEmitter_SurfaceWait)    \
    X(BubbleEmitter_PhaseBursts, BubbleEmitter_Pause)           \
    X(BubbleEmitter_Pause, BubbleEmitter_PhaseBursts)           \
    X(FloatBubble_Init, FloatBubble_SurfaceStart)               \
    X(FloatBubble_Init, FloatBubble_Start)                      \
    X(FloatBubble_Init, FloatBubble_Pop15)                      \
    X(FloatBubble_SurfaceStart, FloatBubble_Grow0)              \
    X(FloatBubble_Grow0, FloatBubble_Grow1)                     \
    X(FloatBubble_Grow1, FloatBubble_Grow2)                     \
    X(FloatBubble_Grow2, FloatBubble_Grow3)                     \
    X(FloatBubble_Grow3, FloatBubble_Grow4)                     \
    X(FloatBubble_Grow4, FloatBubble_Grow5)                     \
    X(FloatBubble_Grow5, FloatBubble_Release)                   \
    X(FloatBubble_Release, FloatBubble_Float6)                  \
    X(FloatBubble_Start, FloatBubble_Float6)                    \
    X(FloatBubble_Float6, FloatBubble_Float7)                   \
    X(FloatBubble_Float7, FloatBubble_Float8)                   \
    X(FloatBubble_Float8, FloatBubble_Float6)                   \
    X(FloatBubble_Pop15, FloatBubble_Pop16)                     \
    X(FloatBubble_Pop16, FloatBubble_Pop17)                     \
    X(FloatBubble_Pop17, FloatBubble_Expire)                    \
    X(FloatBubble_Hurt, FloatBubble_Burst)                      \
    X(FloatBubble_Hit, FloatBubble_Burst)                       \
    X(BubblePop_Init, BubblePop_Play)                           \
    X(BubblePop_Play, BubblePop_Expire)

// Registers the bubbles module under its name, pairing the routine list from
// thornwild_bubbles_routines.h with the state pairs above.
ZN_DEFINE_ROUTINE_MODULE(thornwild_bubbles, THORNWILD_BUBBLES_ROUTINES, THORNWILD_BUBBLES_TAKES)
