// Porvine's routine table and the routine addresses his routines store in
// +92 and +96: his own states by their own addresses, the shared
// wait-for-the-animation and landing states through the cartridge's
// jump-table entries.
#include "game/players/player_control_routines.h"
#include "game/players/porvine_routines.h"

// Each pair names one of his routines and a routine whose address it stores as a state. A routine
// that can store several, such as Porvine_WallToBar or Porvine_TeleportStart, gets one line per
// target. Porvine_TeleportStart, for example, stores Porvine_TeleportArrive when no direction is
// held, Porvine_TeleportDown over a platform, and Porvine_TeleportVanish otherwise. The shared
// states Player_StateAirAttack and Player_KnockBack carry a third value: the cartridge jump-table
// entry they are reached through. Adding a state store to a body needs a matching line here.
#define PORVINE_TAKES(X)                                                 \
    X(Porvine_WallSlashEnd, Porvine_WallHang)                            \
    X(Porvine_WallFlip, Porvine_WallHang)                                \
    X(Porvine_WallHoldUp, Porvine_WallHang)                              \
    X(Porvine_BarHoldLeft, Porvine_BarHang)                              \
    X(Porvine_BarHoldRight, Porvine_BarHang)                             \
    X(Porvine_WallToBar, Porvine_BarHoldRight)                           \
    X(Porvine_WallToBar, Porvine_BarHoldLeft)                            \
    X(Porvine_WallToBar, Porvine_BarHang)                                \
    X(Porvine_WallHang, Porvine_WallToBar)                               \
    X(Porvine_WallHang, Porvine_WallFlip)                                \
    X(Porvine_WallHang, Porvine_WallSlashEnd)                            \
    X(Porvine_BarTurn, Porvine_BarHang)                                  \
    X(Porvine_BarToWall, Porvine_WallHoldUp)                             \
    X(Porvine_BarToWall, Porvine_WallHang)                               \
    X(Porvine_BarHang, Porvine_BarToWall)                                \
    X(Porvine_BarHang, Porvine_BarTurn)                                  \
    X(Porvine_Grab, Porvine_BarHang)                                     \
    X(Porvine_Grab, Porvine_WallHang)                                    \
    X(Porvine_Dive, Porvine_DiveEnd)                                     \
    X(Porvine_DiveStart, Porvine_Dive)                                   \
    X(Porvine_AirDash, Player_StateAirAttack, 0x004E9A)                  \
    X(Porvine_TeleportStart, Porvine_TeleportDown)                       \
    X(Porvine_TeleportStart, Porvine_TeleportVanish)                     \
    X(Porvine_TeleportStart, Porvine_TeleportArrive)                     \
    X(Porvine_TeleportDown, Porvine_TeleportVanish)                      \
    X(Porvine_TeleportVanish, Porvine_TeleportTravel)                    \
    X(Porvine_TeleportTravel, Porvine_TeleportArrive)                    \
    X(Porvine_TeleportFlash, Porvine_TeleportEnd)                        \
    X(Porvine_TeleportArrive, Porvine_TeleportEnd)                       \
    X(Porvine_TeleportArrive, Porvine_TeleportFlash)                     \
    X(Porvine_TeleportEnterA, Porvine_TeleportStart)                     \
    X(Porvine_TeleportEnterB, Porvine_TeleportStart)                     \
    X(Porvine_Create, Player_KnockBack, 0x004F22)

// Builds the porvine module from the routine list in porvine_routines.h and the pairs above.
ZN_DEFINE_ROUTINE_MODULE(porvine, PORVINE_ROUTINES, PORVINE_TAKES)
