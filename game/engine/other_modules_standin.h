// Stand-ins: the game's stage scenes (the stages of the worlds) that the
// engine's scene runner calls, with the least behaviour it relies on.  Each
// line goes when the routine's own module lands (delete the line here, its
// body in other_modules_standin.cpp, and the module's name in
// game/routine_modules.cpp when the lists are empty).
#pragma once

#include "runtime/routine_list.h"

#define OTHER_MODULES_STANDIN_ROUTINES(X)                                                            \
    /* Stages */                                                                                    \
    X(Scene_ThornwildA3, 0x0B0538, common, void())                                                   \
    X(Scene_ThornwildA4, 0x0B65C6, common, void())
ZN_DECLARE_ROUTINES(OTHER_MODULES_STANDIN_ROUTINES)
