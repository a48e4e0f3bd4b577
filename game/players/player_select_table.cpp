// The player select's routine table and the state routines its classes
// store: each state hands over to the next by its own address.
#include "game/players/player_select_routines.h"

// Each pair names a routine and a state it hands over to; a routine listed twice can go to either.
// The chooser loops: Create enters, Enter stands, and Standing goes to FirstPick or to the fly-out
// (FlyOutStart, FlyOut, Landed, Waiting). FirstPick and Waiting both start the fly-in, which ends
// in Arrived and goes back to Standing. The panel's Input hands over to Start, Left or Right, and
// each of these returns to Input.
#define PLAYER_SELECT_TAKES(X)                                                                       \
    X(CharChooser_Create, CharChooser_Enter)                                                         \
    X(CharChooser_Enter, CharChooser_Standing)                                                       \
    X(CharChooser_Standing, CharChooser_FirstPick)                                                   \
    X(CharChooser_Standing, CharChooser_FlyOutStart)                                                 \
    X(CharChooser_FlyOutStart, CharChooser_FlyOut)                                                   \
    X(CharChooser_FlyOut, CharChooser_Landed)                                                        \
    X(CharChooser_Landed, CharChooser_Waiting)                                                       \
    X(CharChooser_Waiting, CharChooser_FlyInStart)                                                   \
    X(CharChooser_FirstPick, CharChooser_FlyInStart)                                                 \
    X(CharChooser_FlyInStart, CharChooser_FlyIn)                                                     \
    X(CharChooser_FlyIn, CharChooser_Arrived)                                                        \
    X(CharChooser_Arrived, CharChooser_Standing)                                                     \
    X(PlayerPanel_Create, PlayerPanel_Input)                                                         \
    X(PlayerPanel_Input, PlayerPanel_Start)                                                          \
    X(PlayerPanel_Input, PlayerPanel_Left)                                                           \
    X(PlayerPanel_Input, PlayerPanel_Right)                                                          \
    X(PlayerPanel_Left, PlayerPanel_Input)                                                           \
    X(PlayerPanel_Right, PlayerPanel_Input)                                                          \
    X(PlayerPanel_Start, PlayerPanel_Input)

// The module named player_select joins the routine lines of PLAYER_SELECT_ROUTINES with the
// handovers listed above.
ZN_DEFINE_ROUTINE_MODULE(player_select, PLAYER_SELECT_ROUTINES, PLAYER_SELECT_TAKES)
