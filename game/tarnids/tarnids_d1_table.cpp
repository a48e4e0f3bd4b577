// The Tarnids D1 module and the addresses its routines take: the main
// set-up installs the frame hook, and the runner's and the panels' states
// and the door's and the lift's hand over to one another (the creates store the first
// and hit states).
#include "game/tarnids/tarnids_d1_routines.h"

// Each X(from, to) pair names a routine and one routine whose address it stores. A routine appears
// as "from" once for each address it stores, so ControlPanel_Init has five pairs. A pair with the
// same name twice, such as BarrierGate_Watch or BarrierGate_Closed, lets that state store itself
// again. The door's pairs form a ring of twelve states: Closed, Opening1 to Opening5, Open,
// Closing1 to Closing5, and back to Closed. The lift's GoUp, Rise, GoDown and Sink form a ring of
// four. Rise and Sink can leave it for Wait, and both Wait and StartTimed re-enter it at GoUp.
#define TARNIDS_D1_TAKES(X)                                \
    X(TarnidsD1_Main, TarnidsD1_FrameHook)                 \
    X(BarrierGate_Init, BarrierGate_Start)                 \
    X(BarrierGate_Start, BarrierGate_Watch)                \
    X(BarrierGate_Start, BarrierGate_Closed)               \
    X(BarrierGate_Watch, BarrierGate_Watch)                \
    X(BarrierGate_Watch, BarrierGate_Closed)               \
    X(BarrierGate_Closed, BarrierGate_Closed)              \
    X(LinkRunner_Init, LinkRunner_Start)                   \
    X(LinkRunner_Start, LinkRunner_Launch)                 \
    X(LinkRunner_Launch, LinkRunner_Ride)                  \
    X(LinkRunner_Ride, LinkRunner_Post)                    \
    X(LinkRunner_Ride, LinkRunner_Expire)                  \
    X(LinkRunner_Post, LinkRunner_Unpost)                  \
    X(LinkRunner_Unpost, LinkRunner_Expire)                \
    X(LinkRunner_Touch, LinkRunner_Grab)                   \
    X(LinkRunner_Grab, LinkRunner_Shock)                   \
    X(LinkRunner_Shock, LinkRunner_Expire)                 \
    X(LinkedPanel_Init, LinkedPanel_Wrecked)               \
    X(LinkedPanel_Init, LinkedPanel_Wait)                  \
    X(LinkedPanel_Wait, LinkedPanel_Burst)                 \
    X(LinkedPanel_Burst, LinkedPanel_Wrecked)              \
    X(LinkedPanel_Wrecked, LinkedPanel_WreckLoop)          \
    X(ControlPanel_Init, ControlPanel_Hit)                 \
    X(ControlPanel_Init, ControlPanel_Wrecked)             \
    X(ControlPanel_Init, ControlPanel_Critical)            \
    X(ControlPanel_Init, ControlPanel_Damaged)             \
    X(ControlPanel_Init, ControlPanel_Intact)              \
    X(ControlPanel_Hit, ControlPanel_Damaged)              \
    X(ControlPanel_Hit, ControlPanel_Critical)             \
    X(ControlPanel_Hit, ControlPanel_Destroy)              \
    X(ControlPanel_Destroy, ControlPanel_Wrecked)          \
    X(ControlPanel_Wrecked, ControlPanel_WreckLoop)        \
    X(LinkDoor_Init, LinkDoor_Start)                       \
    X(LinkDoor_Start, LinkDoor_Closed)                     \
    X(LinkDoor_Closed, LinkDoor_Opening1)                  \
    X(LinkDoor_Opening1, LinkDoor_Opening2)                \
    X(LinkDoor_Opening2, LinkDoor_Opening3)                \
    X(LinkDoor_Opening3, LinkDoor_Opening4)                \
    X(LinkDoor_Opening4, LinkDoor_Opening5)                \
    X(LinkDoor_Opening5, LinkDoor_Open)                    \
    X(LinkDoor_Open, LinkDoor_Closing1)                    \
    X(LinkDoor_Closing1, LinkDoor_Closing2)                \
    X(LinkDoor_Closing2, LinkDoor_Closing3)                \
    X(LinkDoor_Closing3, LinkDoor_Closing4)                \
    X(LinkDoor_Closing4, LinkDoor_Closing5)                \
    X(LinkDoor_Closing5, LinkDoor_Closed)                  \
    X(LinkLift_Init, LinkLift_Start)                       \
    X(LinkLift_Init, LinkLift_StartTimed)                  \
    X(LinkLift_Start, LinkLift_Wait)                       \
    X(LinkLift_StartTimed, LinkLift_GoUp)                  \
    X(LinkLift_Wait, LinkLift_GoUp)                        \
    X(LinkLift_GoUp, LinkLift_Rise)                        \
    X(LinkLift_Rise, LinkLift_GoDown)                      \
    X(LinkLift_Rise, LinkLift_Wait)                        \
    X(LinkLift_GoDown, LinkLift_Sink)                      \
    X(LinkLift_Sink, LinkLift_GoUp)                        \
    X(LinkLift_Sink, LinkLift_Wait)

// Builds the tarnids_d1 module from TARNIDS_D1_ROUTINES, brought in by tarnids_d1_routines.h, and
// the pair list above. a4_forms_table.cpp builds its module the same way from A4_FORMS_ROUTINES
// and A4_FORMS_TAKES.
ZN_DEFINE_ROUTINE_MODULE(tarnids_d1, TARNIDS_D1_ROUTINES, TARNIDS_D1_TAKES)
