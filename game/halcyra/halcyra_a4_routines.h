// The Halcyra world's stage A4 (scene 17), the stage of the Ferrox boss:
// the stage entry with its installers, the palette pulses, the four tile
// hooks through which globs and players wear blocks down, the six zones
// the boss's battle sets and clears with camera pans, and the throne phone
// whose beam captures and seats the boss and ends the world.  The boss
// itself is ferrox_boss_routines.h.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: halcyra_a4.cpp, throne_phone.cpp;
// the table is halcyra_a4_table.cpp, the cartridge places halcyra_a4_data.h.
#pragma once

#include "runtime/routine_list.h"

#define HALCYRA_A4_ROUTINES(X)                                                                         \
    /* Halcyra A4 (halcyra_a4.cpp) */                                                                  \
    X(HalcyraA4_EmptyInit1, 0x034D4E, common, void())                                                   \
    X(HalcyraA4_InitPalette, 0x034D56, common, void())                                                  \
    X(HalcyraA4_PaletteStep, 0x034D7A, common, void())                                                  \
    X(HalcyraA4_TileHook1, 0x03518C, common, uint16_t(int16_t, int16_t))                                \
    X(HalcyraA4_TileHook2, 0x0351F8, common, uint16_t(int16_t, int16_t, uint8_t*))                      \
    X(HalcyraA4_TileHook3, 0x035322, common, uint16_t(int16_t, int16_t, uint8_t*))                      \
    X(HalcyraA4_TileHook4, 0x0355A6, common, uint16_t(int16_t, int16_t, uint8_t*))                      \
    X(HalcyraA4_InstallTileHooks, 0x035710, common, void())                                             \
    X(HalcyraA4_FrameHook, 0x035750, common, void())                                                    \
    X(HalcyraA4_LoadLevel, 0x035782, common, void())                                                    \
    X(HalcyraA4_SetUpCamera, 0x035802, common, void(uint8_t*))                                          \
    X(HalcyraA4_CreateCamera, 0x03582E, common, void())                                                 \
    X(HalcyraA4_StartPlayers, 0x03585C, common, void())                                                 \
    X(HalcyraA4_ClearZone, 0x035872, common, void(uint16_t))                                            \
    X(HalcyraA4_SetZone, 0x0358D8, common, void(uint16_t, int16_t, int16_t, int16_t, int16_t))          \
    X(HalcyraA4_SegHookZone0, 0x03597A, common, uint16_t(uint16_t))                                     \
    X(HalcyraA4_SegHookZone1, 0x03599A, common, uint16_t(uint16_t))                                     \
    X(HalcyraA4_SegHookZone2, 0x0359BA, common, uint16_t(uint16_t))                                     \
    X(HalcyraA4_SegHookZone3, 0x0359DA, common, uint16_t(uint16_t))                                     \
    X(HalcyraA4_SegHookZone4, 0x0359FA, common, uint16_t(uint16_t))                                     \
    X(HalcyraA4_SegHookZone5, 0x035A1A, common, uint16_t(uint16_t))                                     \
    X(HalcyraA4_InstallSegHooks, 0x035A3A, common, void())                                              \
    X(HalcyraA4_EmptyInit2, 0x035A76, common, void())                                                   \
    X(HalcyraA4_EmptyInit3, 0x035A7E, common, void())                                                   \
    X(HalcyraA4_InstallHooks, 0x035A86, common, void())                                                 \
    X(Scene_HalcyraA4, 0x035A9E, common, void())                                                        \
    /* The throne phone (throne_phone.cpp) */                                                          \
    X(ThronePhone_Size, 0x037A96, common, uint32_t())                                                   \
    X(ThronePhone_Nop1, 0x037AA4, common, void(uint8_t*))                                               \
    X(ThronePhone_Nop2, 0x037ABA, common, void(uint8_t*))                                               \
    X(ThronePhone_LoadArt, 0x037AC2, common, void(uint32_t))                                            \
    X(ThronePhone_Create, 0x037AE0, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(ThronePhone_SetBeam, 0x037B74, common, void(uint8_t*, uint16_t))                                  \
    X(ThronePhone_DrawBeam, 0x037BFE, common, void(uint8_t*))                                           \
    X(ThronePhone_Start, 0x037E58, common, uint16_t(uint8_t*))                                          \
    X(ThronePhone_WaitTarget, 0x037E82, common, uint16_t(uint8_t*))                                     \
    X(ThronePhone_Capture, 0x037F26, common, uint16_t(uint8_t*))                                        \
    X(ThronePhone_PullIn, 0x037F7E, common, uint16_t(uint8_t*))                                         \
    X(ThronePhone_Done, 0x038036, common, uint16_t(uint8_t*))
ZN_DECLARE_ROUTINES(HALCYRA_A4_ROUTINES)
