// The Tarnids B1 and B2 module and the addresses its routines take: the
// main set-ups install the frame hooks, the installers the segment hooks.
#include "game/tarnids/tarnids_b_routines.h"

#define TARNIDS_B_TAKES(X)                                 \
    X(TarnidsB1_Main, TarnidsB1_FrameHook)                 \
    X(TarnidsB1_InstallSegHooks, TarnidsB_PassSegHook)     \
    X(TarnidsB1_InstallSegHooks, TarnidsB_ExitSegHook)     \
    X(TarnidsB2_Main, TarnidsB2_FrameHook)                 \
    X(TarnidsB2_InstallSegHooks, TarnidsB2_HurtSegHook)    \
    X(TarnidsB2_InstallSegHooks, TarnidsB_PassSegHook)     \
    X(TarnidsB2_InstallSegHooks, TarnidsB_ExitSegHook)

ZN_DEFINE_ROUTINE_MODULE(tarnids_b, TARNIDS_B_ROUTINES, TARNIDS_B_TAKES)
