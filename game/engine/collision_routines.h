// The engine's collision segments: the pool of 255 line segments that make
// a level's solid geometry with its spatial grid and type hooks, riding a
// segment and moving along chains of them, the collision move that pushes an
// object's box out of what it overlaps and lets it land, and the searches
// for the segment below, beside or nearest to a point.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is collision_table.cpp, the records
// collision_data.h.  Segment and object arguments are the records' game
// addresses; coordinates are signed pixels.
#pragma once

#include "runtime/routine_list.h"

#define COLLISION_ROUTINES(X)                                                                        \
    /* Records, pool, level lists, grid, owners and the hurting hooks (segments.cpp) */             \
    X(Seg_Define, 0x1F7BB6, common,                                                                  \
      void(uint8_t*, uint16_t, int16_t, int16_t, int16_t, int16_t, int16_t))                         \
    X(Seg_InitRecord, 0x1F7A9E, common, void(uint8_t*, uint16_t, int16_t))                           \
    X(Seg_SetEnds, 0x1F8494, common, void(uint8_t*, int16_t, int16_t, int16_t, int16_t))             \
    X(Seg_UpdateEnds, 0x1F79A2, common, uint16_t(uint8_t*))                                          \
    X(Seg_UpdateSlope, 0x1F7AF8, common, void(uint8_t*))                                             \
    X(Seg_Alloc, 0x1F7C0A, common, uint16_t())                                                       \
    X(Seg_Add, 0x1F7C6A, common, uint8_t*(uint16_t, int16_t, int16_t, int16_t, int16_t, int16_t))    \
    X(Seg_Remove, 0x1F7CFE, common, void(uint8_t*))                                                  \
    X(Seg_ClearAll, 0x1F6BD2, common, void())                                                        \
    X(Seg_LoadList, 0x1F6C04, common, void(uint8_t*, uint8_t))                                       \
    X(Seg_BuildGrid, 0x1F84BE, common, void())                                                       \
    X(Seg_GridCell, 0x15A7C8, common, uint16_t(int16_t, int16_t))                                    \
    X(Seg_ForEachOwned, 0x1F7D5E, common, uint8_t(uint8_t*, zn::RoutineCell*))                       \
    X(Seg_CopyOwnerLayer, 0x1F7940, common, void(uint8_t*, uint8_t*))                                \
    X(Obj_SpreadLayer, 0x1F7956, common, void(uint8_t*, uint8_t*))                                   \
    X(Seg_HookHurtPlayer, 0x15AD8A, common, uint16_t(uint16_t, uint8_t*, uint8_t*, uint8_t*))        \
    X(Seg_HookHurtPlayerStop, 0x15ADEC, common, uint16_t(uint16_t, uint8_t*, uint8_t*, uint8_t*))    \
    /* Riding segments (riding.cpp) */                                                              \
    X(Seg_Attach, 0x1F6B56, common, void(uint8_t*, uint8_t*))                                        \
    X(Seg_SetRiderPos, 0x1F6FF4, common, void(uint8_t*, uint8_t*))                                   \
    X(Seg_NotifyHook, 0x1F71F2, common, void(uint8_t*, uint8_t*))                                    \
    X(Seg_PlaceRider, 0x1F6D76, common, void(uint8_t*))                                              \
    X(Seg_Leave, 0x1F6EC4, common, void(uint8_t*))                                                   \
    X(Seg_MoveAlong, 0x15A0AC, common, void(uint8_t*, int16_t))                                      \
    X(Seg_RideSteps, 0x15A168, common, void(uint8_t*, uint16_t))                                     \
    X(Seg_StepRider, 0x15A19C, common, void(uint8_t*, int16_t))                                      \
    /* The collision move (collision_move.cpp) */                                                   \
    X(Coll_MoveObject, 0x1F8B42, common, void(uint8_t*))                                             \
    X(Coll_Gather, 0x1F85B6, common, void(uint8_t*, uint8_t*))                                       \
    X(Coll_TestSegment, 0x1F87B2, common, uint16_t(uint8_t*, uint8_t*, uint8_t*))                    \
    X(Coll_TestBlock, 0x1F7300, common, uint16_t(uint8_t*, uint8_t*, uint8_t*))                      \
    X(Coll_ResolveDefault, 0x1F7628, common, void(uint8_t*, uint8_t*, uint8_t*))                     \
    /* Segment searches (segment_search.cpp) */                                                     \
    X(Seg_FindAt, 0x15A82A, common, uint8_t*(int16_t, int16_t, int16_t, int16_t))                    \
    X(Seg_FindBelow, 0x15A8FE, common, uint8_t*(int16_t, int16_t, int16_t))                          \
    X(Seg_FindAbove, 0x15AA20, common, uint8_t*(int16_t, int16_t, int16_t))                          \
    X(Seg_FindLeft, 0x15AB44, common, uint8_t*(int16_t, int16_t, uint16_t))                          \
    X(Seg_FindRight, 0x15AC68, common, uint8_t*(int16_t, int16_t, uint16_t))                         \
    X(Seg_FindNearestOfType, 0x1F80CA, common, uint8_t*(int16_t, int16_t, uint16_t))                 \
    X(Seg_FindAtPoint, 0x1F82CC, common, uint8_t*(int16_t, int16_t, uint16_t))                       \
    X(Seg_FindInBlock, 0x1F8454, common, uint8_t*(uint16_t, int16_t, int16_t))                       \
    X(Obj_SnapToSegment, 0x1F6B9C, common, void(uint8_t*))                                           \
    X(Seg_AttachNearestX, 0x1F7DAE, common, void(uint8_t*, uint16_t, int16_t))                       \
    X(Seg_AttachNearestY, 0x1F7F38, common, void(uint8_t*, uint16_t, int16_t))
ZN_DECLARE_ROUTINES(COLLISION_ROUTINES)
