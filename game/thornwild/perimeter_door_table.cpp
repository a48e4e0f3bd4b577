// The perimeter door module and the addresses its routines take: its
// states (the opening stores itself for its next stage).
#include "game/thornwild/perimeter_door_routines.h"

#define PERIMETER_DOOR_TAKES(X)                                  \
    X(PerimeterDoor_Init, PerimeterDoor_Start)                   \
    X(PerimeterDoor_Start, PerimeterDoor_WaitHits)               \
    X(PerimeterDoor_WaitHits, PerimeterDoor_Open)                \
    X(PerimeterDoor_Open, PerimeterDoor_Open)                    \
    X(PerimeterDoor_Open, PerimeterDoor_WaitPlayers)             \
    X(PerimeterDoor_WaitPlayers, PerimeterDoor_Done)

ZN_DEFINE_ROUTINE_MODULE(perimeter_door, PERIMETER_DOOR_ROUTINES, PERIMETER_DOOR_TAKES)
