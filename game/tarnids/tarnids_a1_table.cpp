// The Tarnids A1 module and the address its routines take: the main set-up
// installs the frame hook.
#include "game/tarnids/tarnids_a1_routines.h"

#define TARNIDS_A1_TAKES(X) X(TarnidsA1_Main, TarnidsA1_FrameHook)

ZN_DEFINE_ROUTINE_MODULE(tarnids_a1, TARNIDS_A1_ROUTINES, TARNIDS_A1_TAKES)
