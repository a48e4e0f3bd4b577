// The Umbrasi A1 objects' module and the addresses its routines take: the
// door's segment hook and its chain of states, and the disc's idle state.
#include "game/umbrasi/umbrasi_objects_routines.h"

#define UMBRASI_OBJECTS_TAKES(X)                                  \
    X(UmbrasiDoor_LevelInit, UmbrasiDoor_SegHook)                 \
    X(UmbrasiDoor_Init, UmbrasiDoor_StateReset)                   \
    X(UmbrasiDoor_StateReset, UmbrasiDoor_StateWait)              \
    X(UmbrasiDoor_StateWait, UmbrasiDoor_StateStartDrop)          \
    X(UmbrasiDoor_StateStartDrop, UmbrasiDoor_StateDrop)          \
    X(UmbrasiDoor_StateDrop, UmbrasiDoor_StateClosed)             \
    X(UmbrasiDoor_Hurt, UmbrasiDoor_StateBreak)                   \
    X(UmbrasiDoor_StateBreak, UmbrasiDoor_StateBroken)            \
    X(UmbrasiDoor_StateBroken, UmbrasiDoor_StateRearm)            \
    X(UmbrasiDoor_StateRearm, UmbrasiDoor_StateReset)             \
    X(RollingDisc_Init, RollingDisc_StateIdle)

ZN_DEFINE_ROUTINE_MODULE(umbrasi_objects, UMBRASI_OBJECTS_ROUTINES, UMBRASI_OBJECTS_TAKES)
