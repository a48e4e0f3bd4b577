// The Umbrasi stages: the scene entries of B2 (scene 19), A1 (21) and A2
// (23) with their level set-up, the players' start, their cameras and the
// per-frame effects around their objects: the cracking blocks of B2; the
// levers, the rolling disc texture and the colour pulse of A1; the palette
// effects, count display, V-blank tile animation and player shadows of A2.
// The stages' object classes are modules of their own in this folder.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: umbrasi_b2.cpp, umbrasi_a1.cpp,
// umbrasi_a2.cpp; the table is umbrasi_stages_table.cpp, the cartridge
// places umbrasi_stages_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each X entry gives a routine's name, its 68000 address, its form and its C++ signature; the same
// list feeds ZN_DECLARE_ROUTINES below and ZN_DEFINE_ROUTINE_MODULE in umbrasi_stages_table.cpp,
// so an entry added or removed here changes both. Within each stage the entries run in ascending
// address order, A1 from 0x0383D4 to 0x038BFA, A2 from 0x0472CC to 0x04791A and B2 from 0x05A8E4
// to 0x05ACEC. UmbrasiA1_SwitchHook and UmbrasiB2_CrackHook share the shape uint16_t(int16_t,
// int16_t), and each is taken by its stage's InstallTileHooks in the table. Every CamSetup takes a
// uint8_t* and is taken by its stage's CreateCamera.
#define UMBRASI_STAGES_ROUTINES(X)                                                                   \
    /* Umbrasi A1 (umbrasi_a1.cpp) */                                                               \
    X(UmbrasiA1_Nop, 0x0383D4, common, void())                                                       \
    X(UmbrasiA1_LoadLevel, 0x0383DC, common, void())                                                 \
    X(UmbrasiA1_InitDiscArt, 0x03845C, common, void())                                               \
    X(UmbrasiA1_SwitchHook, 0x038742, common, uint16_t(int16_t, int16_t))                            \
    X(UmbrasiA1_InstallTileHooks, 0x0387D0, common, void())                                          \
    X(UmbrasiA1_SetColourSeqs, 0x038808, common, void())                                             \
    X(UmbrasiA1_UploadDiscFrame, 0x038838, common, void(uint8_t*, uint16_t))                         \
    X(UmbrasiA1_AnimateDiscs, 0x0388D4, common, void())                                              \
    X(UmbrasiA1_FrameHook, 0x0389B6, common, void())                                                 \
    X(UmbrasiA1_CamSetup, 0x038A6C, common, void(uint8_t*))                                          \
    X(UmbrasiA1_CreateCamera, 0x038A7E, common, void())                                              \
    X(UmbrasiA1_SetPalette, 0x038AA4, common, void())                                                \
    X(UmbrasiA1_InstallFrameHook, 0x038AEE, common, void())                                          \
    X(UmbrasiA1_StartPlayers, 0x038AFE, common, void())                                              \
    X(UmbrasiA1_InstallScrollHook, 0x038BAC, common, void())                                         \
    X(Scene_UmbrasiA1, 0x038BFA, common, void())                                                     \
    /* Umbrasi A2 (umbrasi_a2.cpp) */                                                               \
    X(UmbrasiA2_SetParticleBuffer, 0x0472CC, common, void(uint8_t*))                                 \
    X(UmbrasiA2_RunParticles, 0x0472E0, common, void(uint8_t*))                                      \
    X(UmbrasiA2_RunAllParticles, 0x0473D4, common, void())                                           \
    X(UmbrasiA2_Nop, 0x047402, common, void())                                                       \
    X(UmbrasiA2_InitSceneVars, 0x04740A, common, void())                                             \
    X(UmbrasiA2_CyclePalette, 0x04744E, common, void())                                              \
    X(UmbrasiA2_InitSceneSprite, 0x0475B4, common, void())                                           \
    X(UmbrasiA2_VBlankHook, 0x0475E0, common, void())                                                \
    X(UmbrasiA2_CountStep, 0x04760A, common, void())                                                 \
    X(UmbrasiA2_CountDone, 0x04766A, common, void())                                                 \
    X(UmbrasiA2_StartPlayers, 0x047712, common, void())                                              \
    X(UmbrasiA2_FrameHook, 0x0477B4, common, void())                                                 \
    X(UmbrasiA2_DrawHook, 0x0477E4, common, void())                                                  \
    X(UmbrasiA2_CamSetup, 0x047834, common, void(uint8_t*))                                          \
    X(UmbrasiA2_CreateCamera, 0x047858, common, void())                                              \
    X(UmbrasiA2_Nop2, 0x047886, common, void())                                                      \
    X(UmbrasiA2_LoadLevel, 0x047892, common, void())                                                 \
    X(Scene_UmbrasiA2, 0x04791A, common, void())                                                     \
    /* Umbrasi B2 (umbrasi_b2.cpp) */                                                               \
    X(UmbrasiB2_InitHScroll, 0x05A8E4, common, void())                                               \
    X(UmbrasiB2_ListStep, 0x05A8F8, common, uint16_t(uint8_t*, uint8_t*, uint8_t*))                  \
    X(UmbrasiB2_Nop, 0x05A938, common, void(uint8_t*))                                               \
    X(UmbrasiB2_CrackHook, 0x05A940, common, uint16_t(int16_t, int16_t))                             \
    X(UmbrasiB2_InstallTileHooks, 0x05AB58, common, void())                                          \
    X(UmbrasiB2_FrameHook, 0x05AB8C, common, void())                                                 \
    X(UmbrasiB2_LoadLevel, 0x05ABAA, common, void())                                                 \
    X(UmbrasiB2_StartPlayers, 0x05AC24, common, void())                                              \
    X(UmbrasiB2_CamSetup, 0x05AC76, common, void(uint8_t*))                                          \
    X(UmbrasiB2_CreateCamera, 0x05AC88, common, void())                                              \
    X(UmbrasiB2_SetPalette, 0x05ACAE, common, void())                                                \
    X(UmbrasiB2_InstallFrameHook, 0x05ACDC, common, void())                                          \
    X(Scene_UmbrasiB2, 0x05ACEC, common, void())
// Expands the list above once, so each entry's name and signature are declared under that name for
// the three stage sources and the table; a name used in the table's takes list must be one of
// these entries or another module's.
ZN_DECLARE_ROUTINES(UMBRASI_STAGES_ROUTINES)
