// The perimeter door, the exit of Thornwild A2 and A3: a 3 x 3 piece of the
// foreground map that the players break block by block (hits reach it
// through the stage's door tile hook), then hit twice more to open it in
// four stages; a player at the open door ends the stage.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: perimeter_door.cpp; the table is
// perimeter_door_table.cpp, the cartridge places perimeter_door_data.h.
#pragma once

#include "runtime/routine_list.h"

#define PERIMETER_DOOR_ROUTINES(X)                                                                   \
    X(PerimeterDoor_Size, 0x0AC432, common, uint32_t())                                              \
    X(PerimeterDoor_Empty1, 0x0AC440, common, void())                                                \
    X(PerimeterDoor_Empty2, 0x0AC448, common, void(uint8_t*))                                        \
    X(PerimeterDoor_LevelInit, 0x0AC45E, common, void())                                             \
    X(PerimeterDoor_Init, 0x0AC46E, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PerimeterDoor_Touch, 0x0AC4E8, common, void(uint8_t*, int16_t, int16_t, uint8_t*))             \
    X(PerimeterDoor_Start, 0x0AC91C, common, uint16_t(uint8_t*))                                     \
    X(PerimeterDoor_WaitHits, 0x0AC956, common, uint16_t(uint8_t*))                                  \
    X(PerimeterDoor_Open, 0x0AC982, common, uint16_t(uint8_t*))                                      \
    X(PerimeterDoor_WaitPlayers, 0x0AD060, common, uint16_t(uint8_t*))                               \
    X(PerimeterDoor_Done, 0x0AD166, common, void())
ZN_DECLARE_ROUTINES(PERIMETER_DOOR_ROUTINES)
