// The game engine's first module: power-on and system set-up, the scene
// table and scene runner, the pad masks, random numbers, the intro palette
// effect, bit sets, the parallax band writer, the Nemesis and Enigma
// unpackers and the long multiply and divide routines.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files of this
// folder, one file per group of routines; the table is engine_table.cpp.
#pragma once

#include "runtime/routine_list.h"

// Each X entry gives a routine's name, its 68000 address, its form and its C++ signature. The same
// list is expanded twice: into declarations by this header, and into the module table together
// with ENGINE_TAKES in engine_table.cpp. A routine added or removed therefore changes only here.
// Bodies are written as Name_body, and callers use the plain name, as Eni_Decode_body calls
// Eni_Ops. The Enigma entries take the stream cursor, bit buffer and bit count by pointer, so each
// routine advances the same stream. Eni_Decode reads the header and the first opcode, then Eni_Ops
// runs until opcode 111 with count 15.
#define ENGINE_ROUTINES(X)                                                                           \
    /* Power-on and system set-up (power_on.cpp) */                                                 \
    X(EntryPoint, 0x1F43AE, no_stack, void())                                                        \
    X(Game_Main, 0x005466, no_stack, void())                                                         \
    X(Sys_ClearRam, 0x160550, common, void())                                                        \
    X(Sys_Init, 0x160642, common, void())                                                            \
    X(Sys_InitVdpRegs, 0x160594, common, void())                                                     \
    X(Sys_IntsOn, 0x1F4854, common, uint16_t())                                                      \
    X(Sys_IntsOff, 0x1F485A, common, uint16_t())                                                     \
    X(Irq_VBlankVector, 0x1F4860, no_stack, uint32_t())                                              \
    X(Irq_HBlankVector, 0x1F4870, no_stack, uint32_t())                                              \
    X(unk_Sys_1F4890, 0x1F4890, no_stack, uint32_t())                                                \
    X(Sys_CopyBytes, 0x1F48AA, common, void(uint8_t*, uint8_t*, int32_t))                            \
    X(Sys_FillBytes, 0x1F4900, common, void(uint8_t*, uint8_t, int32_t))                             \
    X(Sys_StackPointer, 0x1600A0, common, uint32_t())                                                \
    /* Scene registration and scene runner (scenes.cpp) */                                          \
    X(Game_RegisterScenes, 0x0054C6, common, void())                                                 \
    X(Game_RunScene, 0x005CC6, common, void())                                                       \
    X(Game_ScenePreLoad, 0x006B2C, common, void())                                                   \
    X(Game_ScenePostLoad, 0x006B64, common, void())                                                  \
    X(Fx_LoadArt, 0x006A20, common, void())                                                          \
    X(Game_PowerOnState, 0x006636, common, void())                                                   \
    /* Pads (pads.cpp) */                                                                           \
    X(Pad_SetLayout, 0x005458, common, void())                                                       \
    X(Pad_InitMasks, 0x006ABA, common, void())                                                       \
    /* Random numbers and the intro palette effect (random_fade.cpp) */                            \
    X(Rand_Next, 0x1600AA, common, uint16_t())                                                       \
    X(Rand_Seed, 0x160512, common, void(uint16_t))                                                   \
    X(Intro_WaitFrame, 0x15FBAE, no_stack, void(zn::RoutineCell*))                                   \
    X(Intro_FadePaletteLine, 0x15FA7A, common, void(uint8_t*, uint16_t))                             \
    /* Bit sets, word tables and parallax bands (bits_parallax.cpp) */                             \
    X(Bits_Set, 0x15FC70, common, void(uint8_t*, uint16_t))                                          \
    X(Bits_Test, 0x15FC84, common, uint8_t(uint8_t*, uint16_t))                                      \
    X(Bits_FromWords, 0x15FC9A, common, void(uint8_t*, uint8_t*, uint16_t, uint16_t))                \
    X(Words_Remap, 0x15FCD8, common, void(uint8_t*, uint8_t*, uint16_t, uint16_t))                   \
    X(Parallax_WriteBands, 0x15FD0E, common, void())                                                 \
    /* Nemesis and Enigma unpacking (nemesis.cpp, enigma.cpp) */                                   \
    X(Nem_BuildTable, 0x15F5CA, common, uint8_t*(uint8_t*, uint8_t*))                                \
    X(Nem_Decode, 0x15F37C, common, void(uint8_t*, uint8_t*, uint16_t, uint16_t, uint32_t, uint8_t*)) \
    X(Nem_DecodeLoop, 0x15F3F0, no_stack,                                                            \
      void(uint8_t*, uint8_t*, uint32_t, uint16_t, uint16_t, uint32_t, uint16_t, uint16_t*, uint32_t*, \
           uint16_t*, uint8_t*))                                                                     \
    X(Nem_PutRowVdp, 0x15F566, no_stack, uint8_t(uint32_t, uint16_t*))                               \
    X(Nem_PutRowRam, 0x15F572, no_stack, uint8_t(uint32_t, uint16_t*, uint32_t*))                    \
    X(Nem_PutRowMasked, 0x15F57E, no_stack, uint8_t(uint32_t, uint16_t*, uint16_t*, uint8_t*))       \
    X(Eni_Decode, 0x15F5FC, common, void(uint8_t*, uint8_t*, uint16_t))                              \
    X(Eni_Ops, 0x15F65C, no_stack,                                                                   \
      void(uint32_t*, uint32_t*, uint16_t*, uint8_t, uint16_t, uint16_t, uint16_t, uint8_t, uint8_t,   \
           uint8_t*, uint16_t*))                                                                     \
    X(Eni_ReadInline, 0x15F6F0, no_stack,                                                            \
      uint16_t(uint32_t*, uint32_t*, uint16_t*, uint8_t, uint16_t, uint16_t, uint16_t*))             \
    /* Long multiply, divide and modulo (math.cpp) */                                              \
    X(Math_LMul, 0x15C1FC, no_stack, uint32_t(uint32_t, uint32_t))                                   \
    X(Math_LDivS, 0x15C222, no_stack, int32_t(int32_t, int32_t))                                     \
    X(Math_LDivS_Sel, 0x15C22E, no_stack, int32_t(int32_t, int32_t))                                 \
    X(Math_LModS, 0x15C246, no_stack, int32_t(int32_t, int32_t))                                     \
    X(Math_LModS_68000, 0x15C252, no_stack, int32_t(int32_t, int32_t))                               \
    X(Math_DivModS, 0x15C25C, no_stack, int32_t(int32_t, int32_t, int32_t*))                         \
    X(Math_DivModU, 0x15C2AC, no_stack, uint32_t(uint32_t, uint32_t, uint32_t*))
// This must expand the same ENGINE_ROUTINES list that engine_table.cpp passes to
// ZN_DEFINE_ROUTINE_MODULE; that file includes this header, so the declarations and the table
// entries stay in step.
ZN_DECLARE_ROUTINES(ENGINE_ROUTINES)
