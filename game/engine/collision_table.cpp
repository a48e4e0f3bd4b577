// The collision module's routine table and the routine addresses its
// routines take: the layer spread hands itself on to the children and the
// layer copy to the owned segments, as the collision move does for an
// airborne object's segments.
#include "game/engine/collision_routines.h"

#define COLLISION_TAKES(X)                      \
    X(Obj_SpreadLayer, Obj_SpreadLayer)         \
    X(Obj_SpreadLayer, Seg_CopyOwnerLayer)      \
    X(Coll_MoveObject, Seg_CopyOwnerLayer)

ZN_DEFINE_ROUTINE_MODULE(collision, COLLISION_ROUTINES, COLLISION_TAKES)
