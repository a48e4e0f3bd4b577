// Tarnids B1 (scene 4) and B2 (scene 7), two stages on the D1 background
// map: B1 built like D1 with an exit segment, B2 the timed escape with its
// countdown in sprite digits, the alarm palette, the hurting segments and
// the time-out that fades to white and empties every player's health.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is tarnids_b_table.cpp, the cartridge
// places and the stages' variables tarnids_b_data.h.
#pragma once

#include "runtime/routine_list.h"

#define TARNIDS_B_ROUTINES(X)                                                                        \
    /* B1 (tarnids_b1.cpp) */                                                                       \
    X(TarnidsB1_InstallSegHooks, 0x0F42FC, common, void())                                           \
    X(TarnidsB1_FrameHook, 0x0F4314, common, void())                                                 \
    X(TarnidsB1_EmptyStep, 0x0F4350, common, void())                                                 \
    X(TarnidsB1_LoadLevel, 0x0F4358, common, void())                                                 \
    X(TarnidsB1_Main, 0x0F43F6, common, void())                                                      \
    X(Scene_TarnidsB1, 0x0F4428, common, void())                                                     \
    /* The segment hooks of both stages and B2 (tarnids_b2.cpp) */                                  \
    X(TarnidsB2_HurtSegHook, 0x0F4440, common, uint16_t(uint16_t, uint8_t*, uint8_t*))               \
    X(TarnidsB_ExitSegHook, 0x0F44E8, common, uint16_t(uint16_t))                                    \
    X(TarnidsB_PassSegHook, 0x0F4524, common, uint16_t(uint16_t))                                    \
    X(TarnidsB2_InstallSegHooks, 0x0F4542, common, void())                                           \
    X(TarnidsB2_ResetAlarm, 0x0F4562, common, void())                                                \
    X(TarnidsB2_StepAlarmPalette, 0x0F4576, common, void())                                          \
    X(TarnidsB2_FrameHook, 0x0F47AE, common, void())                                                 \
    X(TarnidsB2_LoadDigits, 0x0F4AEE, common, void())                                                \
    X(TarnidsB2_LoadLevel, 0x0F4B2C, common, void())                                                 \
    X(TarnidsB2_Main, 0x0F4C72, common, void())                                                      \
    X(TarnidsB2_EmptyHooks, 0x0F4CBC, common, void())                                                \
    X(TarnidsB2_EmptyStep, 0x0F4CD0, common, void())                                                 \
    X(Scene_TarnidsB2, 0x0F4CD8, common, void())
ZN_DECLARE_ROUTINES(TARNIDS_B_ROUTINES)
