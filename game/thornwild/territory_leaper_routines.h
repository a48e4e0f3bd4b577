// The territory leaper, a Thornwild creature that guards the floors inside
// a rectangle (a type-26 marker segment): it watches for a player standing
// on one of them, walks to a player on its own floor, leaps from floor to
// floor toward one elsewhere and attacks at close range with five attacks
// in turn.  The trapdoor floors tell it when they open under it.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: territory_leaper.cpp (the class
// routines, the floors, the tests and the leap) and territory_leaper_hunt.cpp
// (the states); the table is territory_leaper_table.cpp, the cartridge
// places territory_leaper_data.h.
#pragma once

#include "runtime/routine_list.h"

// One X entry per routine, each giving the name the code calls, its 68000 address, its form and
// its C++ signature; each name has a matching Name_body definition in territory_leaper.cpp or
// territory_leaper_hunt.cpp, and that body's parameter and return types must match the signature
// here, as with Hurt's uint8_t kind and amount or Create's int32_t x and y. Entries are grouped by
// file, not sorted by address: the states (0x0BDA66 on) lie between MarkSegmentRiders and Nop1.
// Every state entry has the form uint16_t(uint8_t*), the shape that set_state and next_state take,
// so a new state must keep it.
#define TERRITORY_LEAPER_ROUTINES(X)                                                                 \
    /* The class routines, floors and tests (territory_leaper.cpp) */                               \
    X(TerritoryLeaper_Size, 0x0BD51E, common, uint32_t())                                            \
    X(TerritoryLeaper_MarkerSegHook, 0x0BD52C, common, uint16_t(uint16_t))                           \
    X(TerritoryLeaper_CollectFloors, 0x0BD54A, common, void(uint8_t*, uint8_t*))                     \
    X(TerritoryLeaper_StandOn, 0x0BD6E2, common, void(uint8_t*, uint8_t*))                           \
    X(TerritoryLeaper_TargetInReach, 0x0BD75C, common, uint8_t(uint8_t*))                            \
    X(TerritoryLeaper_AimAlongFloor, 0x0BD79A, common, void(uint8_t*, uint8_t*, int16_t))            \
    X(TerritoryLeaper_CheckPlayer, 0x0BD7EA, common, uint8_t(uint8_t*, uint8_t*))                    \
    X(TerritoryLeaper_StartLeap, 0x0BD894, common, uint8_t(uint8_t*))                                \
    X(TerritoryLeaper_MarkSegmentRiders, 0x0BD9F0, common, void(uint8_t*))                           \
    X(TerritoryLeaper_Nop1, 0x0BE55C, common, void(uint16_t))                                        \
    X(TerritoryLeaper_LevelInit, 0x0BE564, common, void(uint16_t))                                   \
    X(TerritoryLeaper_Nop2, 0x0BE57E, common, void(uint8_t*))                                        \
    X(TerritoryLeaper_Move, 0x0BE594, common, void(uint8_t*, uint16_t))                              \
    X(TerritoryLeaper_Draw, 0x0BE5D6, common, uint32_t(uint8_t*))                                    \
    X(TerritoryLeaper_Hurt, 0x0BE602, common, uint32_t(uint8_t*, uint8_t*, uint8_t, uint8_t, int16_t, int16_t)) \
    X(TerritoryLeaper_Resume, 0x0BE656, common, void(uint8_t*))                                      \
    X(TerritoryLeaper_Create, 0x0BE6A4, common, void(uint8_t*, int32_t, int32_t, uint8_t*))          \
    /* The states (territory_leaper_hunt.cpp) */                                                    \
    X(TerritoryLeaper_Settle, 0x0BDA66, common, uint16_t(uint8_t*))                                  \
    X(TerritoryLeaper_Idle, 0x0BDAC4, common, uint16_t(uint8_t*))                                    \
    X(TerritoryLeaper_WatchPlayer1, 0x0BDB04, common, uint16_t(uint8_t*))                            \
    X(TerritoryLeaper_WatchOthers, 0x0BDB4C, common, uint16_t(uint8_t*))                             \
    X(TerritoryLeaper_WatchTimer, 0x0BDB94, common, uint16_t(uint8_t*))                              \
    X(TerritoryLeaper_RestAnim, 0x0BDBE2, common, uint16_t(uint8_t*))                                \
    X(TerritoryLeaper_Engage, 0x0BDC9A, common, uint16_t(uint8_t*))                                  \
    X(TerritoryLeaper_ApproachSame, 0x0BDCFE, common, uint16_t(uint8_t*))                            \
    X(TerritoryLeaper_StartWalk, 0x0BDD52, common, uint16_t(uint8_t*))                               \
    X(TerritoryLeaper_WalkRight, 0x0BDDC2, common, uint16_t(uint8_t*))                               \
    X(TerritoryLeaper_WalkLeft, 0x0BDE22, common, uint16_t(uint8_t*))                                \
    X(TerritoryLeaper_WalkBlocked, 0x0BDE82, common, uint16_t(uint8_t*))                             \
    X(TerritoryLeaper_WalkArrived, 0x0BDEF4, common, uint16_t(uint8_t*))                             \
    X(TerritoryLeaper_TryLeap, 0x0BDF50, common, uint16_t(uint8_t*))                                 \
    X(TerritoryLeaper_LeapOff, 0x0BDF9C, common, uint16_t(uint8_t*))                                 \
    X(TerritoryLeaper_LeapRise, 0x0BDFD8, common, uint16_t(uint8_t*))                                \
    X(TerritoryLeaper_LeapApex, 0x0BE014, common, uint16_t(uint8_t*))                                \
    X(TerritoryLeaper_LeapFall, 0x0BE04E, common, uint16_t(uint8_t*))                                \
    X(TerritoryLeaper_LeapNear, 0x0BE08A, common, uint16_t(uint8_t*))                                \
    X(TerritoryLeaper_LeapLand, 0x0BE0C2, common, uint16_t(uint8_t*))                                \
    X(TerritoryLeaper_LandCrouch, 0x0BE10C, common, uint16_t(uint8_t*))                              \
    X(TerritoryLeaper_LandSettle, 0x0BE15C, common, uint16_t(uint8_t*))                              \
    X(TerritoryLeaper_WalkToEdge, 0x0BE190, common, uint16_t(uint8_t*))                              \
    X(TerritoryLeaper_EdgeLeap, 0x0BE1BA, common, uint16_t(uint8_t*))                                \
    X(TerritoryLeaper_EdgeWait, 0x0BE206, common, uint16_t(uint8_t*))                                \
    X(TerritoryLeaper_LeapToFloorEnd, 0x0BE22A, common, uint16_t(uint8_t*))                          \
    X(TerritoryLeaper_GiveUp, 0x0BE29A, common, uint16_t(uint8_t*))                                  \
    X(TerritoryLeaper_Attack, 0x0BE2CE, common, uint16_t(uint8_t*))                                  \
    X(TerritoryLeaper_AttackPattern0, 0x0BE37E, common, uint16_t(uint8_t*))                          \
    X(TerritoryLeaper_AttackPattern1, 0x0BE3B4, common, uint16_t(uint8_t*))                          \
    X(TerritoryLeaper_AttackPattern2, 0x0BE3EA, common, uint16_t(uint8_t*))                          \
    X(TerritoryLeaper_AttackPattern3, 0x0BE420, common, uint16_t(uint8_t*))                          \
    X(TerritoryLeaper_AttackPattern4, 0x0BE456, common, uint16_t(uint8_t*))                          \
    X(TerritoryLeaper_AttackDone, 0x0BE48C, common, uint16_t(uint8_t*))                              \
    X(TerritoryLeaper_ShiftMapRows, 0x0BE4C0, common, uint16_t(uint8_t*))
// The list is expanded here once, declaring every routine named above. The bodies call these
// names: TerritoryLeaper_StandOn, the states passed to set_state and next_state, and the hook
// stored by LevelInit. A routine with a body but no entry in the list therefore has no declared
// name for that code to use.
ZN_DECLARE_ROUTINES(TERRITORY_LEAPER_ROUTINES)
