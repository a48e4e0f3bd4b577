// The stage music and the players' sound parameters: before a stage's song
// starts, the sound driver is told how many players are in play and which
// character players 1 and 2 are (settings 10, 11 and 12); the song goes
// into setting 0.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies in stage_music.cpp, the table in
// stage_music_table.cpp.
#pragma once

#include "runtime/routine_list.h"

#define STAGE_MUSIC_ROUTINES(X)                                                                      \
    X(Player_SoundCharId, 0x0C1372, common, uint16_t(uint8_t*))                                      \
    X(Music_PlayerParams, 0x0C1412, common, void())                                                  \
    X(Music_StartStage, 0x0C1478, common, void(uint16_t))                                            \
    X(Music_StopStage, 0x0C14B4, common, void())
ZN_DECLARE_ROUTINES(STAGE_MUSIC_ROUTINES)
