// The sprite module's routine table and the one address it takes:
// Obj_ShiftTree hands itself to Obj_ForEachChild for an object's children.
#include "game/engine/sprite_routines.h"

#define SPRITE_TAKES(X) X(Obj_ShiftTree, Obj_ShiftTree)

ZN_DEFINE_ROUTINE_MODULE(sprite, SPRITE_ROUTINES, SPRITE_TAKES)
