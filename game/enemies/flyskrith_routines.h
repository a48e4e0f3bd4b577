// The FlySkrith, a flying Skrith that hovers near its placement, watches a
// side and swoops or waves past the players, with its states; and the
// turret, a stationary gun that opens and fires gauss bullets at a player
// in front of it.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is flyskrith_table.cpp, the records and
// cartridge places flyskrith_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each routine's address is fixed by its line, and every line uses the common form. The signatures
// split the routines into groups. States, Draw, Task, Deactivate and the Empty routines take only
// the object record. The FlySkrith movers also take a word, and MoveApproach alone returns a long.
// Turret_StatePick, StateWatch and StateHold return a word. The state file defines each routine as
// Name_body with the listed signature. The same names also serve as values: start_hover stores
// FlySkrith_MovePath into the mover long at +158, and next_state and zn::fn_value take a state's
// name, so these entries are what those stores point at.
#define FLYSKRITH_ROUTINES(X)                                                                          \
    /* The FlySkrith class, its movers and its drawing (flyskrith.cpp) */                             \
    X(FlySkrith_Size, 0x134590, common, uint32_t())                                                    \
    X(FlySkrith_Nop, 0x13459E, common, void())                                                         \
    X(FlySkrith_EnterSide, 0x1345A6, common, void(uint8_t*, uint8_t))                                  \
    X(FlySkrith_MoveApproach, 0x13463C, common, uint32_t(uint8_t*, uint16_t))                          \
    X(FlySkrith_MovePath, 0x13478C, common, void(uint8_t*, uint16_t))                                  \
    X(FlySkrith_MoveSwoop, 0x1347F8, common, void(uint8_t*, uint16_t))                                 \
    X(FlySkrith_MoveWave, 0x13486A, common, void(uint8_t*, uint16_t))                                  \
    X(FlySkrith_Empty, 0x1348E8, common, void(uint8_t*))                                               \
    X(FlySkrith_EmptyB, 0x1348F0, common, void(uint8_t*))                                              \
    X(FlySkrith_LevelInit, 0x134906, common, void())                                                   \
    X(FlySkrith_Create, 0x134934, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                  \
    X(FlySkrith_Deactivate, 0x134C3A, common, void(uint8_t*))                                          \
    X(FlySkrith_Draw, 0x134C60, common, void(uint8_t*))                                                \
    X(FlySkrith_Task, 0x134D64, common, void(uint8_t*))                                                \
    /* Its states (flyskrith_states.cpp) */                                                           \
    X(FlySkrith_StateFirst, 0x134E2A, common, void(uint8_t*))                                          \
    X(FlySkrith_StateEnter, 0x134E6A, common, void(uint8_t*))                                          \
    X(FlySkrith_StateHoverTimed, 0x134EC4, common, void(uint8_t*))                                     \
    X(FlySkrith_StateHoverWait, 0x134F20, common, void(uint8_t*))                                      \
    X(FlySkrith_StateHoverWatch, 0x134F9C, common, void(uint8_t*))                                     \
    X(FlySkrith_StateWatch, 0x134FF2, common, void(uint8_t*))                                          \
    X(FlySkrith_StateFace, 0x1350FE, common, void(uint8_t*))                                           \
    X(FlySkrith_StateHoverFace, 0x135134, common, void(uint8_t*))                                      \
    X(FlySkrith_StateExit, 0x13518A, common, void(uint8_t*))                                           \
    X(FlySkrith_StateSwoopA, 0x1351EA, common, void(uint8_t*))                                         \
    X(FlySkrith_StateAwaitSwoopA, 0x1352D4, common, void(uint8_t*))                                    \
    X(FlySkrith_StateSwoopB, 0x13536A, common, void(uint8_t*))                                         \
    X(FlySkrith_StateAwaitSwoopB, 0x135452, common, void(uint8_t*))                                    \
    X(FlySkrith_StateWave, 0x1354E8, common, void(uint8_t*))                                           \
    X(FlySkrith_StateAwaitWave, 0x13557A, common, void(uint8_t*))                                      \
    X(FlySkrith_StateCheckSide, 0x135610, common, void(uint8_t*))                                      \
    X(FlySkrith_StateCross, 0x13570A, common, void(uint8_t*))                                          \
    X(FlySkrith_Burst, 0x135794, common, void(uint8_t*))                                               \
    /* The turret (turret.cpp) */                                                                     \
    X(Turret_Size, 0x13814A, common, uint32_t())                                                       \
    X(Turret_Empty, 0x138158, common, void(uint8_t*))                                                  \
    X(Turret_EmptyA, 0x13816E, common, void())                                                         \
    X(Turret_EmptyB, 0x138176, common, void())                                                         \
    X(Turret_Create, 0x13817E, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                     \
    X(Turret_Burst, 0x138284, common, void(uint8_t*, uint32_t, uint32_t))                              \
    X(Turret_StateStart, 0x1382BA, common, void(uint8_t*))                                             \
    X(Turret_StateIdle, 0x1382E4, common, void(uint8_t*))                                              \
    X(Turret_StatePick, 0x138318, common, uint16_t(uint8_t*))                                          \
    X(Turret_StateWatch, 0x138358, common, uint16_t(uint8_t*))                                         \
    X(Turret_StateOpen, 0x13846E, common, void(uint8_t*))                                              \
    X(Turret_StateRest, 0x1384A4, common, void(uint8_t*))                                              \
    X(Turret_StateShut, 0x1384F4, common, void(uint8_t*))                                              \
    X(Turret_StateArm, 0x13852A, common, void(uint8_t*))                                               \
    X(Turret_StateHold, 0x138556, common, uint16_t(uint8_t*))                                          \
    X(Turret_StateAimPose, 0x138582, common, void(uint8_t*))                                           \
    X(Turret_StateFire, 0x1385B8, common, void(uint8_t*))

// Expands the list above into one declaration per routine. Any file that defines a _body or stores
// a routine as a value needs this header, as the state file does for FlySkrith_MovePath,
// FlySkrith_StateExit and the other states it moves to.
ZN_DECLARE_ROUTINES(FLYSKRITH_ROUTINES)
