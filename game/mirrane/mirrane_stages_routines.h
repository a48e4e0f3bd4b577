// The Mirrane stages: the scene entries of A1 (scene 39), A2 (41) and A5
// (43) with their level set-up, the players' start, their cameras and the
// per-frame work around their objects: the V-blank tile uploads with a VDP
// DMA fill and the palette cycle of A1; the camera regions, quake triggers,
// fall camera and height palette of A2; the held camera of A5 with its
// shake script, 960-pixel foreground wrap, player shift, segment-type hooks
// and health-paced palette cycle.  The stages' object classes are modules
// of their own in this folder.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: mirrane_a1.cpp, mirrane_a2.cpp,
// mirrane_a5.cpp, mirrane_a5_camera.cpp; the table is
// mirrane_stages_table.cpp, the cartridge places mirrane_stages_data.h.
#pragma once

#include "runtime/routine_list.h"

#define MIRRANE_STAGES_ROUTINES(X)                                                                   \
    /* Mirrane A1 (mirrane_a1.cpp) */                                                               \
    X(MirraneA1_VBlankDmaFill, 0x077256, common, void())                                             \
    X(MirraneA1_ResetPalCycle, 0x077402, common, void())                                             \
    X(MirraneA1_PalCycle, 0x077422, common, void())                                                  \
    X(MirraneA1_Nop, 0x077462, common, void())                                                       \
    X(MirraneA1_InitSceneSprites, 0x07746A, common, void())                                          \
    X(MirraneA1_FrameHook, 0x07754A, common, void())                                                 \
    X(MirraneA1_LoadSprites, 0x07757C, common, void())                                               \
    X(MirraneA1_LoadLevel, 0x0775AC, common, void())                                                 \
    X(MirraneA1_Main, 0x077624, common, void())                                                      \
    X(MirraneA1_Nop2, 0x0776DA, common, void())                                                      \
    X(Scene_MirraneA1, 0x0776E2, common, void())                                                     \
    /* Mirrane A2 (mirrane_a2.cpp) */                                                               \
    X(MirraneA2_Nop, 0x081BBA, common, void())                                                       \
    X(MirraneA2_ResetPalAnim, 0x081BC2, common, void())                                              \
    X(MirraneA2_PalAnimate, 0x081BE6, common, void())                                                \
    X(MirraneA2_Quake, 0x081CE0, common, void())                                                     \
    X(MirraneA2_FrameHook, 0x081D08, common, void())                                                 \
    X(MirraneA2_LoadSprites, 0x081DD2, common, void())                                               \
    X(MirraneA2_LoadLevel, 0x081E02, common, void())                                                 \
    X(MirraneA2_Main, 0x081EA6, common, void())                                                      \
    X(MirraneA2_Nop2, 0x081ED4, common, void())                                                      \
    X(MirraneA2_CamModeNormal, 0x081EDC, common, void(uint8_t*))                                     \
    X(MirraneA2_CamModeFall, 0x081F02, common, void(uint8_t*))                                       \
    X(MirraneA2_CreateCamera, 0x081F28, common, void())                                              \
    X(MirraneA2_Nop3, 0x081F5A, common, void())                                                      \
    X(MirraneA2_PalByHeight, 0x081F62, common, void(uint8_t*))                                       \
    X(MirraneA2_StartPalByHeight, 0x081FFE, common, void())                                          \
    X(MirraneA2_WaitLanding, 0x082038, common, void(uint8_t*))                                       \
    X(MirraneA2_StartFallCam, 0x08206A, common, void())                                              \
    X(MirraneA2_SetRegion, 0x0820AE, common, void(uint16_t))                                         \
    X(MirraneA2_CamWholeMap, 0x082176, common, void())                                               \
    X(MirraneA2_Prologue, 0x0821D4, common, void())                                                  \
    X(MirraneA2_PlaceCamera, 0x0821E8, common, void())                                               \
    X(Scene_MirraneA2, 0x082244, common, void())                                                     \
    /* Mirrane A5 (mirrane_a5.cpp; the camera and the segment hooks in mirrane_a5_camera.cpp) */   \
    X(MirraneA5_SegHookPass, 0x08803A, common, uint16_t())                                           \
    X(MirraneA5_SegHookGate, 0x088044, common, uint16_t(uint16_t))                                   \
    X(MirraneA5_SegHookHurt, 0x088064, common, uint16_t(uint16_t, uint8_t*, uint8_t*))               \
    X(MirraneA5_CamApply, 0x088112, common, void(uint8_t*))                                          \
    X(MirraneA5_CamUpdate, 0x08827A, common, void(uint8_t*))                                         \
    X(MirraneA5_InstallTileHooks, 0x0883AE, common, uint8_t())                                       \
    X(MirraneA5_InitSceneSprites, 0x0883C2, common, void())                                          \
    X(MirraneA5_AnimSceneSprites, 0x088422, common, void())                                          \
    X(MirraneA5_ResetPalCycle, 0x0884D2, common, void())                                             \
    X(MirraneA5_FrameHook, 0x0884E6, common, void())                                                 \
    X(MirraneA5_LoadSprites, 0x088588, common, void())                                               \
    X(MirraneA5_SpawnBoss, 0x088600, common, void())                                                 \
    X(MirraneA5_CamInit, 0x08867C, common, void(uint8_t*))                                           \
    X(MirraneA5_CreateCamera, 0x08869E, common, void())                                              \
    X(Scene_MirraneA5, 0x088730, common, void())
ZN_DECLARE_ROUTINES(MIRRANE_STAGES_ROUTINES)
