// The core room's module and the addresses its routines take: each class's
// first state and the states its states hand over to, the hologram's
// flicker installer (a timer routine, through the low-ROM stub the
// cartridge stored) with the hook it installs, and the script change the
// shields' end asks for.
#include "game/engine/object_routines.h"
#include "game/tarnids/tarnids_core_routines.h"

// Each entry names a routine and one routine address it stores. A class's Init takes its first
// state, and each state takes the state it hands over to. Some chains loop. CoreShields_Guard
// takes itself as well as CoreShields_Destroyed. Hologram_WatchUpper and Hologram_RaiseUpper take
// each other. The elevator runs StartDown, MoveDown, AtBottom, StartUp, MoveUp, AtTop and then
// StartDown again, and SendDown and SendUp enter that ring from outside. The one three-part entry
// gives Hologram_Init's timer routine its fixed low address, 0x004132, beside the flicker hook it
// installs.
#define TARNIDS_CORE_TAKES(X)                                         \
    X(HoloBolt_Init, HoloBolt_Appear)                                 \
    X(HoloBolt_Appear, HoloBolt_Launch)                               \
    X(HoloBolt_Launch, HoloBolt_Cruise)                               \
    X(HoloBolt_Cruise, HoloBolt_Idle)                                 \
    X(Hologram_Init, Hologram_Start)                                  \
    X(Hologram_Init, Timer_InstallVBlankHook, 0x004132)               \
    X(Hologram_Init, Hologram_FlickerHook)                            \
    X(Hologram_OnShieldsDown, Hologram_StartScriptB)                  \
    X(Hologram_Start, Hologram_Setup)                                 \
    X(Hologram_Setup, Hologram_WaitDescent)                           \
    X(Hologram_WaitDescent, Hologram_WaitLanding)                     \
    X(Hologram_WaitLanding, Hologram_WaitPlayersIn)                   \
    X(Hologram_Defeat, Hologram_Opened)                               \
    X(Hologram_Opened, Hologram_RaiseLower)                           \
    X(Hologram_RaiseLower, Hologram_WaitLowerTop)                     \
    X(Hologram_WaitLowerTop, Hologram_RaiseUpper)                     \
    X(Hologram_RaiseUpper, Hologram_WatchUpper)                       \
    X(Hologram_WatchUpper, Hologram_RaiseUpper)                       \
    X(Hologram_WatchUpper, Hologram_Idle)                             \
    X(Hologram_SeqA1, Hologram_SeqA2)                                 \
    X(Hologram_SeqA2, Hologram_SeqA3)                                 \
    X(Hologram_SeqA3, Hologram_SeqA4)                                 \
    X(Hologram_SeqB1, Hologram_SeqB2)                                 \
    X(Hologram_SeqB2, Hologram_SeqB3)                                 \
    X(Hologram_SeqB3, Hologram_SeqB4)                                 \
    X(Hologram_SeqC1, Hologram_SeqC2)                                 \
    X(Hologram_SeqD1, Hologram_SeqD2)                                 \
    X(Hologram_VolleyA, Hologram_VolleyAFire)                         \
    X(Hologram_VolleyB, Hologram_VolleyBFire)                         \
    X(Hologram_VolleyC, Hologram_VolleyCFire)                         \
    X(Hologram_VolleyD, Hologram_VolleyDFire)                         \
    X(CoreShields_Init, CoreShields_Start)                            \
    X(CoreShields_Start, CoreShields_Guard)                           \
    X(CoreShields_Guard, CoreShields_Guard)                           \
    X(CoreShields_Guard, CoreShields_Destroyed)                       \
    X(CoreElevator_Init, CoreElevator_Park)                           \
    X(CoreElevator_StartDown, CoreElevator_MoveDown)                  \
    X(CoreElevator_MoveDown, CoreElevator_AtBottom)                   \
    X(CoreElevator_AtBottom, CoreElevator_StartUp)                    \
    X(CoreElevator_StartUp, CoreElevator_MoveUp)                      \
    X(CoreElevator_MoveUp, CoreElevator_AtTop)                        \
    X(CoreElevator_AtTop, CoreElevator_StartDown)                     \
    X(CoreElevator_SendDown, CoreElevator_StartDown)                  \
    X(CoreElevator_SendUp, CoreElevator_StartUp)

// Binds the routine list and the take pairs together under the name tarnids_core, the same way
// tarnids_b_table.cpp binds the B stages' two lists.
ZN_DEFINE_ROUTINE_MODULE(tarnids_core, TARNIDS_CORE_ROUTINES, TARNIDS_CORE_TAKES)
