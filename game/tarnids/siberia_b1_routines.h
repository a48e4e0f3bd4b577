// Siberia B1, scene 0 and the first stage of every new game: the stage
// plays on its background map while the foreground plane is an overlay that
// drifts along a looped script of speeds and directions, with art frames
// and two looping sounds that follow the drift; a palette cycle, the intro
// in which players join, the attract timeout back to the logo scene, and
// the background blocks that crack and break into a pool of shards.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is siberia_b1_table.cpp, the cartridge
// places and the stage's variables siberia_b1_data.h.
#pragma once

#include "runtime/routine_list.h"

#define SIBERIA_B1_ROUTINES(X)                                                                       \
    /* The stage (siberia_b1.cpp) */                                                                \
    X(SiberiaB1_ResetPalCycle, 0x0FC71A, common, void())                                             \
    X(SiberiaB1_StepPalCycles, 0x0FC72E, common, void())                                             \
    X(SiberiaB1_CamScroll, 0x0FC78A, common, void(uint8_t*))                                         \
    X(SiberiaB1_CamSetup, 0x0FC890, common, void(uint8_t*))                                          \
    X(SiberiaB1_InitDriftAndCamera, 0x0FC8A4, common, void())                                        \
    X(SiberiaB1_StepDrift, 0x0FC954, common, void())                                                 \
    X(SiberiaB1_InitDriftTiles, 0x0FCB8E, common, void())                                            \
    X(SiberiaB1_UpdateDriftTiles, 0x0FCBDA, common, void())                                          \
    X(SiberiaB1_EmptyStep, 0x0FCC62, common, void())                                                 \
    X(SiberiaB1_PreLoad, 0x0FCC6A, common, void())                                                   \
    X(SiberiaB1_PostLoad, 0x0FCC86, common, void())                                                  \
    X(SiberiaB1_FrameHook, 0x0FCCAE, common, void())                                                 \
    X(SiberiaB1_LoadSprDefs, 0x0FCDEE, common, void())                                               \
    X(SiberiaB1_LoadLevel, 0x0FD576, common, void())                                                 \
    X(SiberiaB1_Main, 0x0FD614, common, void())                                                      \
    X(SiberiaB1_EmptyHook, 0x0FD69C, common, void())                                                 \
    X(Scene_SiberiaB1, 0x0FD6A8, common, void())                                                     \
    /* The breakable blocks and the shards (siberia_b1_shards.cpp) */                               \
    X(SiberiaB1_InitShards, 0x0FCE32, common, void(uint8_t*))                                        \
    X(SiberiaB1_AllocShard, 0x0FCE74, common, uint8_t*())                                            \
    X(SiberiaB1_FreeShard, 0x0FCEAA, common, void(uint8_t*))                                         \
    X(SiberiaB1_UpdateShards, 0x0FCEDE, common, void())                                              \
    X(SiberiaB1_SpawnShards, 0x0FD0E0, common, void(int16_t, int16_t))                               \
    X(SiberiaB1_CrackBlockHook, 0x0FD24C, common, uint16_t(int16_t, int16_t))                        \
    X(SiberiaB1_InstallTileHooks, 0x0FD50A, common, void())
ZN_DECLARE_ROUTINES(SIBERIA_B1_ROUTINES)
