// The engine's objects: the object table and the root class every class
// chains to, the hit lists and the per-frame hit pass, sprite definitions,
// frames, boxes and the object drawers, animation scripts, parent and child
// links, the nearest-player queries with the camera's vertical shift, the
// draw list and the engine timers.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is object_table.cpp, the records and
// cartridge places object_data.h.
//
// Calls through class records follow one convention (object_calls.h): the
// spawn slot +14 and Obj_Spawn take five arguments, a first one that is not
// read, then class, x, y and parent; every routine called through a stored
// address answers true when the low byte of its result is nonzero.
#pragma once

#include "runtime/routine_list.h"

#define OBJECT_ROUTINES(X)                                                                           \
    /* Object table and the root class (objects.cpp) */                                             \
    X(ObjBase_Size, 0x15D92C, common, uint32_t())                                                    \
    X(ObjBase_EmptyA, 0x15D970, common, void())                                                      \
    X(ObjBase_EmptyB, 0x15D978, common, void())                                                      \
    X(ObjBase_EmptyC, 0x15D980, common, void())                                                      \
    X(ObjBase_EmptyD, 0x15EAC8, common, void())                                                      \
    X(ObjBase_EmptyE, 0x15EAD0, common, void())                                                      \
    X(Obj_InitTable, 0x15D988, common, void(uint16_t))                                               \
    X(Obj_FindFree, 0x1F4A1A, common, uint8_t*())                                                    \
    X(Obj_Spawn, 0x15DA38, common, uint8_t*(uint32_t, uint8_t*, int32_t, int32_t, uint32_t))         \
    X(ObjBase_Create, 0x15DCC4, common, void(uint8_t*, int32_t, int32_t, uint32_t))                  \
    X(ObjBase_CheckHealth, 0x15DAD8, common, uint16_t(uint8_t*))                                     \
    X(ObjBase_Fall, 0x15DA90, common, uint16_t(uint8_t*))                                            \
    X(Obj_Delete, 0x1F66F0, common, void(uint8_t*))                                                  \
    X(Obj_Remove, 0x15E6B2, common, void(uint8_t*))                                                  \
    X(Obj_CountOfClass, 0x15EA78, common, uint16_t(uint8_t*))                                        \
    /* Hit lists and damage (hit_lists.cpp) */                                                      \
    X(Coll_InitHitLists, 0x15DEAE, common, void())                                                   \
    X(Coll_HitNodeAlloc, 0x15DEEE, common, uint8_t*())                                               \
    X(Coll_HitListAdd, 0x15DF2A, common, uint8_t*(uint8_t*, uint8_t*))                               \
    X(Coll_HitListRemove, 0x15DF66, common, void(uint8_t*, uint8_t*))                                \
    X(Obj_PointInBoxA, 0x15E3D4, common, uint8_t(uint8_t*, int16_t, int16_t))                        \
    X(Obj_HitOther, 0x15E630, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t))    \
    X(Obj_TakeDamage, 0x15E680, common, void(uint8_t*, uint8_t*, int8_t, int8_t))                    \
    /* The hit pass and hit tests (hit_pass.cpp) */                                                 \
    X(Coll_RunHitPass, 0x1FA05A, common, void())                                                     \
    X(Coll_TestAttacker, 0x1F9F0E, common, void(uint8_t*, uint8_t*))                                 \
    X(Coll_FrameHitTest, 0x1F94C4, common,                                                           \
      uint8_t(uint8_t*, uint8_t*, uint8_t*, int16_t, int16_t, int16_t*, int16_t*))                   \
    X(Coll_PointInList, 0x1FA0AE, common,                                                            \
      uint8_t(int16_t, int16_t, uint8_t*, zn::RoutineCell*, uint8_t, uint32_t))                      \
    /* Sprite definitions, frames, boxes and drawing (object_frames.cpp) */                         \
    X(Obj_SetAnim, 0x1F626A, common, void(uint8_t*, uint8_t*))                                       \
    X(Obj_SetAnimIfNew, 0x1F6296, common, void(uint8_t*, uint8_t*))                                  \
    X(Obj_SetFrame, 0x15E410, common, void(uint8_t*, uint8_t))                                       \
    X(Obj_StartScript, 0x15A6DE, common, void(uint8_t*, uint8_t*))                                   \
    X(Spr_LoadDef, 0x1F62C0, common, uint16_t(uint8_t*, uint16_t))                                   \
    X(Obj_SetSpriteDef, 0x1F6334, common, void(uint8_t*, uint8_t))                                   \
    X(Spr_CopyDef, 0x15B18A, common, void(uint8_t*, uint8_t))                                        \
    X(Spr_ReloadDefs, 0x15B0E6, common, void(zn::LoaderFn, uint8_t))                                 \
    X(Obj_UpdateBoxes, 0x1F4A40, common, void(uint8_t*))                                             \
    X(Obj_UpdateBoxA, 0x1F4BA2, common, void(uint8_t*))                                              \
    X(Obj_DrawDefault, 0x15E452, common, void(uint8_t*))                                             \
    X(Obj_DrawPlain, 0x15E55A, common, void(uint8_t*))                                               \
    X(Spr_DrawObjectPieces, 0x15AE48, common,                                                        \
      void(uint8_t*, uint8_t*, uint8_t*, uint8_t, uint8_t, uint16_t, uint8_t, uint8_t))              \
    X(Timer_InstallVBlankHook, 0x15B0D0, common, void(zn::RoutineCell*, uint8_t*))                   \
    /* Animation scripts (animation.cpp) */                                                         \
    X(Anim_NextFrame, 0x15F740, common, void(uint8_t*))                                              \
    X(Anim_ApplyFrame, 0x15F78E, common, uint8_t(uint8_t*, uint8_t))                                 \
    X(Obj_StepAnimSpeed, 0x15F8B6, common, uint8_t(uint8_t*, int16_t, int16_t, int16_t))             \
    /* Parent and child objects (object_links.cpp) */                                               \
    X(Obj_AttachTo, 0x1F64B4, common, void(uint8_t*, uint8_t*))                                      \
    X(Obj_Detach, 0x1F6530, common, void(uint8_t*))                                                  \
    X(Obj_ForEachChild, 0x1F669A, common, void(uint8_t*, zn::RoutineCell*))                          \
    X(Obj_ForEachChildCall, 0x1F6774, common, void(uint8_t*, zn::RoutineCell*))                      \
    X(Obj_CarryChild, 0x15E76C, common, void(uint8_t*, uint8_t*))                                    \
    /* Player queries and the camera's vertical shift (player_queries.cpp) */                       \
    X(Player_Nearest, 0x1F694A, common, uint8_t*(uint8_t*))                                          \
    X(Player_NearestActive, 0x1F6A32, common, uint8_t*(uint8_t*))                                    \
    X(Cam_ClampShiftY, 0x159ECC, common, void(uint8_t*))                                             \
    X(Cam_ApplyShiftY, 0x159FB8, common, void(uint8_t*))                                             \
    X(Math_MulFrac8, 0x1F6258, common, uint16_t(uint16_t, uint16_t))                                 \
    /* Draw list (draw_list.cpp) */                                                                 \
    X(Draw_InitList, 0x1F8EF6, common, void())                                                       \
    X(Draw_AllocNode, 0x1F8F4C, common, uint8_t*())                                                  \
    X(Draw_AddNode, 0x1F8FA2, common,                                                                \
      int16_t(zn::RoutineCell*, uint8_t*, uint16_t, uint8_t, uint16_t, uint8_t))                     \
    X(Draw_RemoveNode, 0x1F9122, common, void(uint16_t))                                             \
    X(Draw_SetLayer, 0x1F91E8, common, void(uint16_t, uint16_t, uint8_t, uint16_t))                  \
    X(Draw_RunList, 0x1F9422, common, void())                                                        \
    /* Engine timers (timers.cpp) */                                                                \
    X(Timer_InitAll, 0x1F9C60, common, void())                                                       \
    X(Timer_Add, 0x1F9C92, common, uint8_t*(zn::RoutineCell*, uint16_t, uint8_t*, uint8_t))          \
    X(Timer_Start, 0x1F9D04, common, void(uint8_t*))                                                 \
    X(Timer_Hold, 0x1F9D1E, common, void(uint8_t*))                                                  \
    X(Timer_Remove, 0x1F9D38, common, void(uint8_t*))                                                \
    X(Timer_RunAll, 0x1F9D52, common, void())
ZN_DECLARE_ROUTINES(OBJECT_ROUTINES)
