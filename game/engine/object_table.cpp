// The objects module's routine table and the routine addresses its
// routines store: the root class's health routine and fall as state
// routines, the detach handed to the child walk by the removal, and the
// carry that hands itself on to a child's children.
#include "game/engine/object_routines.h"

#define OBJECT_TAKES(X)                          \
    X(ObjBase_Create, ObjBase_CheckHealth)       \
    X(ObjBase_CheckHealth, ObjBase_Fall)         \
    X(ObjBase_Fall, ObjBase_Fall)                \
    X(Obj_Remove, Obj_Detach)                    \
    X(Obj_CarryChild, Obj_CarryChild)

ZN_DEFINE_ROUTINE_MODULE(object, OBJECT_ROUTINES, OBJECT_TAKES)
