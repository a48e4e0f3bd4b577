// The levels: the scene table and the game's set-up after power-on, the
// level loader with its default hooks, the level loop that runs a stage
// frame after frame, the new game with its players, lives, joins, level
// start and HUD, and the default pause handler with its button codes.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: level_load.cpp, level_loop.cpp,
// new_game.cpp, hud.cpp, level_pause.cpp; cartridge data in levels_data.h;
// the native flag of a direct start in levels.h.
#pragma once

#include "runtime/routine_list.h"

#define LEVELS_ROUTINES(X)                                                                           \
    /* Scene table, game set-up and level loader (level_load.cpp) */                                \
    X(Scene_Add, 0x1F9464, common, uint8_t(uint32_t, zn::RoutineCell*))                              \
    X(Game_Init, 0x1F9850, common, void())                                                           \
    X(Level_Load, 0x1F98A8, common,                                                                  \
      void(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t, uint8_t, uint8_t,    \
           uint8_t, uint16_t, uint16_t, uint16_t, uint16_t, uint8_t, uint32_t))                      \
    X(Level_NoHook, 0x1F949E, common, void())                                                        \
    X(Level_CountFrame, 0x1F94A6, common, uint32_t())                                                \
    X(Level_ClearActivateHook, 0x1F94B6, common, void())                                             \
    X(Level_PlayMusic, 0x1F97A4, common, void(uint16_t))                                             \
    /* The level loop (level_loop.cpp) */                                                           \
    X(Level_Run, 0x1FA6FE, common, void())                                                           \
    X(Level_Frame, 0x1FA124, common, void())                                                         \
    X(Level_SetExitTimer, 0x1F944E, common, void(uint16_t))                                          \
    X(Level_Stub, 0x1F945C, common, void(uint32_t, uint32_t))                                        \
    /* New game, players and level start (new_game.cpp) */                                          \
    X(Game_NewGame, 0x005C7C, common, void())                                                        \
    X(Player_Spawn, 0x005FA2, common, void(uint32_t, uint8_t*))                                      \
    X(Player_SpawnP1Brunok, 0x0060B0, common, void())                                                \
    X(Player_SpawnP1Varko, 0x0060C8, common, void())                                                 \
    X(Player_SpawnP1Mindra, 0x0060E0, common, void())                                                \
    X(Player_SpawnP1Porvine, 0x0060F8, common, void())                                               \
    X(Player_SpawnP1Tessan, 0x006110, common, void())                                                \
    X(Player_SpawnP1Optrel, 0x006128, common, void())                                                \
    X(Player_SpawnP2Brunok, 0x006140, common, void())                                                \
    X(Player_SpawnP2Varko, 0x006158, common, void())                                                 \
    X(Player_SpawnP2Mindra, 0x006170, common, void())                                                \
    X(Player_SpawnP2Porvine, 0x006188, common, void())                                               \
    X(Player_SpawnP2Tessan, 0x0061A0, common, void())                                                \
    X(Player_SpawnP2Optrel, 0x0061B8, common, void())                                                \
    X(Player_CharIndexOfRecord, 0x0061D0, common, int32_t(uint32_t))                                 \
    X(Player_JoinP1, 0x006242, common, uint8_t())                                                    \
    X(Player_JoinP2, 0x0062E4, common, uint8_t())                                                    \
    X(Player_P2AsEnemy, 0x005F18, common, void())                                                    \
    X(Player_MaxTileCount, 0x006672, common, uint16_t())                                             \
    X(Level_StartPlayers, 0x006BD0, common, void(int16_t, int16_t))                                  \
    /* The HUD's panels (hud.cpp) */                                                                \
    X(Hud_Update, 0x006386, common, void())                                                          \
    X(Hud_Redraw, 0x006584, common, void())                                                          \
    /* The pause (level_pause.cpp) */                                                               \
    X(Level_Pause, 0x15CAA4, common, void(uint32_t))                                                 \
    X(Pause_LoadSign, 0x15C306, common, void())                                                      \
    X(Pause_ShowSign, 0x15C32E, common, void())                                                      \
    X(Pause_LinkSign, 0x15C39A, common, void())                                                      \
    X(Pause_RestoreLink, 0x15C41C, common, void())                                                   \
    X(Pause_Frame, 0x15C42A, common, void())                                                         \
    X(Pause_Loop, 0x15CA6C, common, void())
ZN_DECLARE_ROUTINES(LEVELS_ROUTINES)
