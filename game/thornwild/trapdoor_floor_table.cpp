// The trapdoor floor module and the addresses its routines take: its
// states.
#include "game/thornwild/trapdoor_floor_routines.h"

// Each pair names a routine and a routine whose address it stores. Init stores Start, and each
// state stores the next, from Start through Close. Close stores Arm, so the pairs trace the
// floor's endless state cycle.
#define TRAPDOOR_FLOOR_TAKES(X)                                  \
    X(TrapdoorFloor_Init, TrapdoorFloor_Start)                   \
    X(TrapdoorFloor_Start, TrapdoorFloor_Arm)                    \
    X(TrapdoorFloor_Arm, TrapdoorFloor_WaitRider)                \
    X(TrapdoorFloor_WaitRider, TrapdoorFloor_Dip)                \
    X(TrapdoorFloor_Dip, TrapdoorFloor_Rise)                     \
    X(TrapdoorFloor_Rise, TrapdoorFloor_Open)                    \
    X(TrapdoorFloor_Open, TrapdoorFloor_Gape)                    \
    X(TrapdoorFloor_Gape, TrapdoorFloor_Closing)                 \
    X(TrapdoorFloor_Closing, TrapdoorFloor_Close)                \
    X(TrapdoorFloor_Close, TrapdoorFloor_Arm)

// Binds the declared routines and these stored addresses under the module name trapdoor_floor.
ZN_DEFINE_ROUTINE_MODULE(trapdoor_floor, TRAPDOOR_FLOOR_ROUTINES, TRAPDOOR_FLOOR_TAKES)
