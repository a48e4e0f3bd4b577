// The frame services' routine table.  None of them stores a routine's
// address.
#include "game/engine/frame_routines.h"

ZN_DEFINE_ROUTINE_MODULE(frame, FRAME_ROUTINES, ZN_NO_TAKES)
