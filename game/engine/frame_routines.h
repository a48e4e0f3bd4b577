// The engine's frame services: the frame wait and the V-blank work that
// uploads a finished game frame, the DMA queue, the palettes and their fades
// and cycles, the sound driver's mailbox, the two-stage pad reading with the
// attract-demo input, the small VDP and math routines, the class list and
// the game heap.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is frame_table.cpp.
#pragma once

#include "runtime/routine_list.h"

// An X-macro list: the caller passes its own X, and the list expands to one X(Name, address, form,
// signature) per routine, so one edit here reaches every expansion at once. The bodies are defined
// as Name_body, for example Sys_WaitFrame_body and Pad_ActionMask_body in frame_upload.cpp, while
// other code calls the plain Name. Sys_WaitFrame is the only entry with the frame_wait form; its
// wrapper yields the fiber and runs the V-blank before the body. Pad_ReadPort, Z80_BusAcquire,
// Z80_BusRelease, Snd_PutCmd and Snd_PutByte use the no_stack form. The entries are grouped by the
// .cpp file that holds their bodies, not sorted by address. A routine is reached by its name from
// this list, so a body that no entry names is never called through it. Game_Init_body stores
// Sys_FrameUpload in g_VBlankHook, and Irq_VBlankHandler_body calls it from there.
#define FRAME_ROUTINES(X)                                                                            \
    /* Class list and game heap (class_heap.cpp) */                                                 \
    X(Class_LoadAll, 0x1F9804, common, void())                                                       \
    X(Class_InitAll, 0x1FA7E8, common, void())                                                       \
    X(Class_ShutdownAll, 0x1FA878, common, void())                                                   \
    X(Heap_Alloc, 0x1FA8DC, common, uint8_t*(uint32_t, uint32_t))                                    \
    X(Heap_Free, 0x1FA924, common, void(uint8_t*))                                                   \
    X(Coll_NoteA, 0x1FA8C4, common, void())                                                          \
    X(Coll_NoteB, 0x1FA8CC, common, void())                                                          \
    X(Coll_NoteC, 0x1FA8D4, common, void())                                                          \
    /* Pads and demo input (pad_input.cpp) */                                                       \
    X(Pad_ReadPort, 0x1FD61E, no_stack, uint16_t(int16_t))                                           \
    X(Pad_ReadRaw, 0x1FE03C, common, void())                                                         \
    X(Pad_GetRaw1, 0x1FE018, common, uint16_t())                                                     \
    X(Pad_GetRaw2, 0x1FE01E, common, uint16_t())                                                     \
    X(Pad_Read, 0x1FD9E8, common, uint16_t(uint8_t))                                                 \
    X(Pad_Update, 0x1FDA56, common, void())                                                          \
    X(Pad_HasPad2, 0x1FE052, common, uint8_t())                                                      \
    X(Pad_StartHeld, 0x1F97DE, common, uint16_t())                                                   \
    X(Z80_RequestBus, 0x1FE3D8, common, void())                                                      \
    X(Z80_ReleaseBus, 0x1FE3EC, common, void())                                                      \
    X(Demo_Step, 0x1F9DE8, common, void())                                                           \
    /* Frame wait, V-blank and frame upload (frame_upload.cpp) */                                  \
    X(Sys_WaitFrame, 0x1FDC5C, frame_wait, void())                                                   \
    X(Irq_VBlankHandler, 0x1FDCCA, common, void())                                                   \
    X(Sys_FrameUpload, 0x1FDC90, common, void())                                                     \
    X(Irq_HBlankHandler, 0x1FDD0C, common, void())                                                   \
    X(Pad_ActionMask, 0x1FDD26, common, int8_t(uint16_t))                                            \
    X(Sys_ReturnOne, 0x1FDD4C, common, uint32_t())                                                   \
    /* DMA queue (dma_queue.cpp) */                                                                 \
    X(Dma_Queue, 0x1FE17A, common, void(uint32_t, uint16_t, uint16_t))                               \
    X(Dma_TransferNow, 0x1FE0EC, common, void(uint32_t, uint16_t, uint16_t))                         \
    X(Dma_Flush, 0x1FE28C, common, void())                                                           \
    X(Dma_ClearQueue, 0x1FD720, common, void())                                                      \
    /* Palettes, fades and colour cycles (palettes.cpp) */                                          \
    X(Pal_StartFade, 0x1FD998, common, void(uint16_t, uint16_t, uint8_t*))                           \
    X(Pal_ApplyFade, 0x1FD77E, common, void(uint16_t, uint8_t*))                                     \
    X(Pal_Upload, 0x1FD8D2, common, void())                                                          \
    X(Pal_DmaToCram, 0x1FE316, common, void(uint8_t*))                                               \
    X(Pal_RunCycleScript, 0x1F9E46, common, void())                                                  \
    X(Pal_CycleStep, 0x159FD6, common, void(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint8_t))        \
    X(Pal_SetupFade, 0x1F67C8, common, void(uint16_t, uint16_t, uint16_t, uint8_t*))                 \
    X(Pal_FadeOutWait, 0x1F68CE, common, void(uint16_t))                                             \
    X(Pal_FadeInWait, 0x1F690E, common, void(uint16_t))                                              \
    X(Pal_SaveBase, 0x1F6816, common, void())                                                        \
    X(Pal_RestoreBase, 0x1F684E, common, void())                                                     \
    X(Pal_ClearBase, 0x1F6886, common, void())                                                       \
    X(Pal_SaveCycle, 0x1F68B2, common, void())                                                       \
    X(Pal_RestoreCycle, 0x1F68C0, common, void())                                                    \
    /* Sound mailbox (sound_mailbox.cpp) */                                                         \
    X(Snd_LoadDriver, 0x1FE44E, common, void())                                                      \
    X(Snd_ResetDriver, 0x1FE48E, common, void())                                                     \
    X(Snd_Init, 0x1FE544, common, void(uint32_t, uint32_t, uint32_t, uint32_t))                      \
    X(Z80_BusAcquire, 0x1FE4B6, no_stack, uint16_t(uint16_t*))                                       \
    X(Z80_BusRelease, 0x1FE4EC, no_stack, void(uint16_t))                                            \
    X(Snd_PutCmd, 0x1FE4FE, no_stack, uint16_t(uint8_t, uint16_t))                                   \
    X(Snd_PutByte, 0x1FE50A, no_stack, uint16_t(uint8_t, uint16_t))                                  \
    X(Snd_SendByte, 0x1FE518, common, void(uint8_t))                                                 \
    X(Snd_SendAddr24, 0x1FE528, common, void(uint32_t))                                              \
    X(Snd_PlaySong, 0x1FE584, common, void(uint8_t))                                                 \
    X(Snd_StopSong, 0x1FE5A2, common, void(uint8_t))                                                 \
    X(Snd_SendCmd32, 0x1FE5B4, common, void(uint8_t))                                                \
    X(Snd_Pause, 0x1FE5C6, common, void())                                                           \
    X(Snd_Resume, 0x1FE5DC, common, void())                                                          \
    X(Snd_StopAll, 0x1FE5F2, common, void())                                                         \
    X(Snd_SetChannelParam, 0x1FE630, common, void(uint8_t, uint8_t))                                 \
    X(Snd_ReadDriverByte, 0x1FE644, common, uint8_t(uint8_t))                                        \
    X(Snd_DmaBegin, 0x1FE3F6, common, void())                                                        \
    X(Snd_DmaEnd, 0x1FE434, common, void())                                                          \
    /* VDP, math and scroll routines (vdp_math.cpp) */                                              \
    X(Vdp_ClearVram, 0x1FDF6C, common, void())                                                       \
    X(Vdp_ClearVsram, 0x1FDFCE, common, void())                                                      \
    X(Vdp_ClearCram, 0x1FDFE8, common, void())                                                       \
    X(Vdp_CopyWords, 0x1FE002, common, void(uint8_t*, uint16_t))                                     \
    X(Vdp_DmaProbe, 0x1FE05C, common, void())                                                        \
    X(Vdp_LoadArtEntry, 0x1FD72C, common, void(uint8_t*, uint16_t))                                  \
    X(Math_SinDeg, 0x1FDEF8, common, int32_t(int16_t))                                               \
    X(Math_CosDeg, 0x1FDEEA, common, int32_t(int16_t))                                               \
    X(Map_InitHScroll, 0x1FDAEC, common, void(uint8_t*))                                             \
    X(Map_HScrollFrame, 0x1FDC18, common, void())
// Expands the list into the routines' declarations. frame_table.cpp expands the same list with
// ZN_DEFINE_ROUTINE_MODULE to build the frame module's table. Because both use one list, the
// declarations and the table cannot drift apart. That table passes ZN_NO_TAKES, since no routine
// here has its address stored, so adding a routine that does would need that argument changed
// there too.
ZN_DECLARE_ROUTINES(FRAME_ROUTINES)
