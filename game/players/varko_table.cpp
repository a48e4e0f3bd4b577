// Varko's routine table and the routine addresses his routines store in
// +92 and +96: his own states by their own addresses, the shared action
// end and landing states through the cartridge's jump-table entries.
#include "game/players/player_control_routines.h"
#include "game/players/varko_routines.h"

// Each X pairs a routine with a state it moves to, and the pairs follow the climbing bodies'
// next_state and run_state calls: Varko_Grab goes to both Varko_BarHang and Varko_WallHang, and
// Varko_ClimbStep goes to Varko_WallHang or Varko_WallToBar. A routine that takes two states needs
// two lines. A third argument goes with a routine from outside this module, Player_AttackDone and
// Player_KnockBack, giving the cartridge address to store for it.
#define VARKO_TAKES(X)                                             \
    X(Varko_WallToBar, Varko_BarTurn)                              \
    X(Varko_BarToWall, Varko_WallSettle)                           \
    X(Varko_ClimbStep, Varko_WallHang)                             \
    X(Varko_ClimbStep, Varko_WallToBar)                            \
    X(Varko_BarTurn, Varko_BarMove)                                \
    X(Varko_WallHang, Varko_ClimbStep)                             \
    X(Varko_BarMove, Varko_BarHang)                                \
    X(Varko_BarMove, Varko_BarToWall)                              \
    X(Varko_WallSettle, Varko_ClimbStep)                           \
    X(Varko_BarHang, Varko_BarMove)                                \
    X(Varko_Grab, Varko_BarHang)                                   \
    X(Varko_Grab, Varko_WallHang)                                  \
    X(Varko_Dive, Varko_DiveEnd)                                   \
    X(Varko_DiveStart, Varko_Dive)                                 \
    X(Varko_Lunge, Varko_Leap)                                     \
    X(Varko_Lunge, Varko_LungeEnd)                                 \
    X(Varko_LungeStart, Varko_Lunge)                               \
    X(Varko_Leap, Player_AttackDone, 0x004ECA)                     \
    X(Varko_LeapStart, Varko_Leap)                                 \
    X(Varko_CrouchStart, Varko_Crouch)                             \
    X(Varko_Create, Player_KnockBack, 0x004F22)

// The module name varko is the token that routine_modules.cpp declares and lists. It joins the
// routines declared by VARKO_ROUTINES with the state pairs above into one module.
ZN_DEFINE_ROUTINE_MODULE(varko, VARKO_ROUTINES, VARKO_TAKES)
