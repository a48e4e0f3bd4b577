// The bubbles of the Thornwild water stages: the bubble emitter (an
// invisible object that releases bubbles in bursts or one by one on the
// water line), the float bubble (grows on the water line or drifts at
// once with a two-axis wobble, draws its drifting frames as its own
// hardware sprite, bursts when hit) and the bubble pop it leaves.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: bubble_emitter.cpp,
// float_bubble.cpp, bubble_pop.cpp; the table is thornwild_bubbles_table.cpp,
// the cartridge places thornwild_bubbles_data.h.
#pragma once

#include "runtime/routine_list.h"

// Entries run in rising 68000 address order, so each class's routines stay together: the emitter
// up to 0x0AB46C, the float bubble from 0x0AB510 to 0x0AC01E, and the pop from 0x0AC23A. Each
// class has a Size, an Init and empty and forwarding entries. The signature column is the C++ type
// that the body and every caller must match, so changing it changes all of them. Hurt and Hit
// share one signature, and the three Init entries share another.
#define THORNWILD_BUBBLES_ROUTINES(X)                                                                \
    X(BubbleEmitter_Size, 0x0AB038, common, uint32_t())                                              \
    X(BubbleEmitter_Empty1, 0x0AB046, common, void())                                                \
    X(BubbleEmitter_Fwd1, 0x0AB04E, common, void(uint32_t))                                          \
    X(BubbleEmitter_Empty2, 0x0AB05A, common, void(uint32_t))                                        \
    X(BubbleEmitter_Fwd2, 0x0AB070, common, void(uint32_t))                                          \
    X(BubbleEmitter_ReadPlacement, 0x0AB080, common, void(uint8_t*, uint8_t*))                       \
    X(BubbleEmitter_ReadPlacementB1, 0x0AB0E6, common, void(uint8_t*, uint8_t*))                     \
    X(BubbleEmitter_Init, 0x0AB128, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(BubbleEmitter_SurfaceStart, 0x0AB1CA, common, uint16_t(uint8_t*))                              \
    X(BubbleEmitter_EmitSurface, 0x0AB1EE, common, void(uint8_t*))                                   \
    X(BubbleEmitter_EmitBurst, 0x0AB24E, common, void(uint8_t*))                                     \
    X(BubbleEmitter_SurfaceWait, 0x0AB2CC, common, void(uint8_t*))                                   \
    X(BubbleEmitter_Start, 0x0AB30C, common, uint16_t(uint8_t*))                                     \
    X(BubbleEmitter_BurstWait, 0x0AB350, common, void(uint8_t*))                                     \
    X(BubbleEmitter_PhaseParams, 0x0AB370, common, void(uint8_t*))                                   \
    X(BubbleEmitter_PhaseBursts, 0x0AB41E, common, uint16_t(uint8_t*))                               \
    X(BubbleEmitter_Pause, 0x0AB46C, common, uint16_t(uint8_t*))                                     \
    X(FloatBubble_Size, 0x0AB510, common, uint32_t())                                                \
    X(FloatBubble_Empty1, 0x0AB51E, common, void())                                                  \
    X(FloatBubble_SetDirection, 0x0AB526, common, void(uint8_t*))                                    \
    X(FloatBubble_Spawn, 0x0AB75A, common, uint8_t*(int32_t, int32_t, int16_t, int16_t, int16_t))    \
    X(FloatBubble_SurfaceStart, 0x0AB7A8, common, uint16_t(uint8_t*))                                \
    X(FloatBubble_Grow0, 0x0AB7EC, common, uint16_t(uint8_t*))                                       \
    X(FloatBubble_Grow1, 0x0AB822, common, uint16_t(uint8_t*))                                       \
    X(FloatBubble_Grow2, 0x0AB858, common, uint16_t(uint8_t*))                                       \
    X(FloatBubble_Grow3, 0x0AB88E, common, uint16_t(uint8_t*))                                       \
    X(FloatBubble_Grow4, 0x0AB8C4, common, uint16_t(uint8_t*))                                       \
    X(FloatBubble_Grow5, 0x0AB8FA, common, uint16_t(uint8_t*))                                       \
    X(FloatBubble_Release, 0x0AB930, common, uint16_t(uint8_t*))                                     \
    X(FloatBubble_Start, 0x0AB97C, common, uint16_t(uint8_t*))                                       \
    X(FloatBubble_Float6, 0x0AB9A8, common, uint16_t(uint8_t*))                                      \
    X(FloatBubble_Float7, 0x0AB9DE, common, uint16_t(uint8_t*))                                      \
    X(FloatBubble_Float8, 0x0ABA14, common, uint16_t(uint8_t*))                                      \
    X(FloatBubble_Pop15, 0x0ABA4A, common, uint16_t(uint8_t*))                                       \
    X(FloatBubble_Pop16, 0x0ABA92, common, uint16_t(uint8_t*))                                       \
    X(FloatBubble_Pop17, 0x0ABAC8, common, uint16_t(uint8_t*))                                       \
    X(FloatBubble_Expire, 0x0ABAFE, common, uint32_t(uint8_t*))                                      \
    X(FloatBubble_Burst, 0x0ABB1A, common, uint32_t(uint8_t*))                                       \
    X(FloatBubble_Fwd1, 0x0ABB42, common, void(uint32_t))                                            \
    X(FloatBubble_Empty2, 0x0ABB4E, common, void(uint32_t))                                          \
    X(FloatBubble_LevelInit, 0x0ABB64, common, void(uint32_t))                                       \
    X(FloatBubble_OutOfView, 0x0ABBBE, common, uint8_t(uint8_t*))                                    \
    X(FloatBubble_Leave, 0x0ABC26, common, void(uint8_t*))                                           \
    X(FloatBubble_Move, 0x0ABC56, common, void(uint8_t*, int16_t))                                   \
    X(FloatBubble_Hurt, 0x0ABE7A, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(FloatBubble_Hit, 0x0ABEDA, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t))  \
    X(FloatBubble_Draw, 0x0ABF3A, common, void(uint8_t*))                                            \
    X(FloatBubble_Init, 0x0AC01E, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(BubblePop_Size, 0x0AC23A, common, uint32_t())                                                  \
    X(BubblePop_Empty1, 0x0AC248, common, void())                                                    \
    X(BubblePop_Spawn, 0x0AC250, common, uint8_t*(int32_t, int32_t))                                 \
    X(BubblePop_Play, 0x0AC27C, common, uint16_t(uint8_t*))                                          \
    X(BubblePop_Expire, 0x0AC2B2, common, uint32_t(uint8_t*))                                        \
    X(BubblePop_Fwd1, 0x0AC2CE, common, void(uint32_t))                                              \
    X(BubblePop_Empty2, 0x0AC2DA, common, void(uint32_t))                                            \
    X(BubblePop_Fwd2, 0x0AC2F0, common, void(uint32_t))                                              \
    X(BubblePop_Init, 0x0AC308, common, void(uint8_t*, int32_t, int32_t, uint8_t*))
// Expands the list above into one declaration per entry, so it must follow the #define.
ZN_DECLARE_ROUTINES(THORNWILD_BUBBLES_ROUTINES)
