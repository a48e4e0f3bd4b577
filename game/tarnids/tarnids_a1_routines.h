// Tarnids A1 (scene 6), the core room: its level and the sprite
// definitions of its classes, five palette cycles, the sixteen-table exit
// cycle once the exit is open and the wave of five animated map blocks
// that each core shot starts.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in tarnids_a1.cpp; the
// table is tarnids_a1_table.cpp, the cartridge places and the stage's
// variables tarnids_a1_data.h.
#pragma once

#include "runtime/routine_list.h"

#define TARNIDS_A1_ROUTINES(X)                                                                       \
    X(TarnidsA1_ResetPalCycles, 0x0E72B6, common, void())                                            \
    X(TarnidsA1_StepPalCycles, 0x0E7306, common, void())                                             \
    X(TarnidsA1_InitBlockWave, 0x0E7582, common, void())                                             \
    X(TarnidsA1_StepBlockWave, 0x0E76DA, common, void())                                             \
    X(TarnidsA1_FrameHook, 0x0E785E, common, void())                                                 \
    X(TarnidsA1_LoadSprDefs, 0x0E789A, common, void())                                               \
    X(TarnidsA1_LoadLevel, 0x0E78F2, common, void())                                                 \
    X(TarnidsA1_Main, 0x0E79A0, common, void())                                                      \
    X(TarnidsA1_EmptyHook, 0x0E7A5E, common, void())                                                 \
    X(Scene_TarnidsA1, 0x0E7A6A, common, void())                                                     \
    X(TarnidsA1_EmptyStep, 0x0E7A8C, common, void())
ZN_DECLARE_ROUTINES(TARNIDS_A1_ROUTINES)
