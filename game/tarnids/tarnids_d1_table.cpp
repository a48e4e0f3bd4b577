// The Tarnids D1 module and the addresses its routines take: the main
// set-up installs the frame hook, and the runner's and the panels' states
// hand over to one another (the creates store the first and hit states).
#include "game/tarnids/tarnids_d1_routines.h"

#define TARNIDS_D1_TAKES(X)                                \
    X(TarnidsD1_Main, TarnidsD1_FrameHook)                 \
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
    X(ControlPanel_Wrecked, ControlPanel_WreckLoop)

ZN_DEFINE_ROUTINE_MODULE(tarnids_d1, TARNIDS_D1_ROUTINES, TARNIDS_D1_TAKES)
