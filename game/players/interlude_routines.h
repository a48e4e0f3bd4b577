// The interlude runner and the front-end scene entries: every scene that
// is not a stage (briefings, player select, logo and attract demo, closing
// text, credits, game over) sets three scene variables and runs
// Interlude_Run, which builds the interlude screen and plays the intro,
// the text script and the player select the variables ask for; and the
// intro sequence with its V-blank hook.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies in interlude.cpp and intro.cpp,
// the table in interlude_table.cpp.
#pragma once

#include "runtime/routine_list.h"

#define INTERLUDE_ROUTINES(X)                                                                        \
    X(Intro_FrameHook, 0x065DB6, common, void())                                                     \
    X(Intro_Run, 0x065E6C, common, void())                                                           \
    X(Interlude_Run, 0x066B26, common, void())                                                       \
    X(Scene_CognaraTarnids, 0x066E80, common, void())                                                \
    X(Scene_CognaraHalcyra, 0x066EA8, common, void())                                                \
    X(Scene_CognaraUmbrasi, 0x066EC8, common, void())                                                \
    X(Scene_CognaraThornwild, 0x066EE8, common, void())                                              \
    X(Scene_CognaraSpace, 0x066F08, common, void())                                                  \
    X(Scene_CognaraMirrane, 0x066F28, common, void())                                                \
    X(Scene_PlayerSelect, 0x066F44, common, void())                                                  \
    X(Scene_LogoAndDemo, 0x066F7E, common, void())                                                   \
    X(Scene_FinalText, 0x066FBA, common, void())                                                     \
    X(Scene_Credits, 0x066FDE, common, void())                                                       \
    X(Scene_Failure, 0x067020, common, void())
ZN_DECLARE_ROUTINES(INTERLUDE_ROUTINES)

// The addresses the module's routines store: the interlude's scene frame
// hook and the intro's V-blank hook.
#define INTERLUDE_TAKES(X)                                                                           \
    X(Interlude_Run, Interlude_FrameHook)                                                            \
    X(Intro_Run, Intro_FrameHook)

// The start-character shortcut (native): player 1 takes the character of
// the option `start_char` without a select screen.
void PlayerSelect_StartChar();
