// The engine's tile maps: a level's foreground and background block maps,
// loaded from the cartridge into the heap and VRAM, streamed into planes A
// and B as the camera moves, edited block by block by stage code, asked what
// lies under a point or an object; with the V-blank scroll upload and the
// VRAM rectangle writer of the front-end scenes.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is tilemap_table.cpp, the cartridge layouts
// are in tilemap_data.h.
#pragma once

#include "runtime/routine_list.h"

#define TILEMAP_ROUTINES(X)                                                                          \
    /* Row and column writers, streaming and block redraw (map_streaming.cpp) */                   \
    X(Map_PutRowBlockA, 0x15EAE2, no_stack, void(uint8_t*, uint16_t, int16_t, int16_t, int16_t*))     \
    X(Map_PutRowBlockB, 0x15EB78, no_stack, void(uint8_t*, uint16_t, int16_t, int16_t, int16_t*))     \
    X(Map_PutRowPartA, 0x15EC0E, no_stack,                                                           \
      void(uint8_t*, uint16_t, int16_t, int16_t, int16_t, int16_t, int16_t*))                        \
    X(Map_PutRowPartB, 0x15ECB2, no_stack,                                                           \
      void(uint8_t*, uint16_t, int16_t, int16_t, int16_t, int16_t, int16_t*))                        \
    X(Map_DrawRowA, 0x15ED56, no_stack, void(uint8_t*, uint8_t*, int16_t, int16_t, int16_t, int16_t)) \
    X(Map_DrawRowB, 0x15EDCC, no_stack, void(uint8_t*, uint8_t*, int16_t, int16_t, int16_t, int16_t)) \
    X(Map_PutColBlockA, 0x15EF90, no_stack,                                                          \
      void(uint8_t*, uint16_t, int16_t, int16_t, int16_t, int16_t*, int16_t))                        \
    X(Map_PutColBlockB, 0x15F036, no_stack,                                                          \
      void(uint8_t*, uint16_t, int16_t, int16_t, int16_t, int16_t*, int16_t))                        \
    X(Map_DrawColumnA, 0x15F0DC, no_stack,                                                           \
      void(uint8_t*, uint8_t*, int16_t, int16_t, int16_t, int16_t))                                  \
    X(Map_DrawColumnB, 0x15F16A, no_stack,                                                           \
      void(uint8_t*, uint8_t*, int16_t, int16_t, int16_t, int16_t))                                  \
    X(Map_StreamRows, 0x15EE48, common, void())                                                      \
    X(Map_StreamColumns, 0x15F1F8, common, void())                                                   \
    X(Map_RedrawBlock, 0x15D00E, common, void(int16_t, int16_t, uint16_t))                           \
    /* Map loading and scroll state (map_loading.cpp) */                                           \
    X(Map_Setup, 0x1F5788, common,                                                                   \
      void(uint8_t*, uint8_t*, uint8_t*, uint8_t*, int16_t, int16_t, uint8_t, uint8_t, uint8_t, uint8_t)) \
    X(Map_ResetState, 0x1F5254, common, void())                                                      \
    X(Map_LoadTiles, 0x1F5612, common, uint16_t(uint8_t*, uint8_t*, uint16_t, uint8_t*, uint8_t*, uint8_t)) \
    X(Map_CompactUsed, 0x1F5594, common, uint16_t(uint8_t*, uint16_t, uint8_t*, uint8_t, uint8_t*, uint16_t)) \
    X(Map_PlaceOwnBlocks, 0x1F53CC, common, uint16_t(uint8_t*, uint8_t*, uint8_t*, uint16_t))         \
    X(Map_BuildSeqBlock, 0x1F5340, common, void(uint8_t*, uint16_t, uint16_t, uint16_t, uint8_t))      \
    X(Map_ClearScrollDirty, 0x1F5228, common, void())                                                \
    X(Map_ClearScrollDirtyCol, 0x1F523E, common, void())                                             \
    /* Block edits, VRAM rectangles and the scroll upload (map_edits.cpp) */                       \
    X(Map_RedrawFgBlock, 0x15D7D8, common, void(int16_t, int16_t))                                   \
    X(Map_SetFgBlock, 0x15D7F8, common, void(int16_t, int16_t, uint16_t, uint8_t))                   \
    X(Map_SetFgBlockFlip, 0x15D858, common, void(int16_t, int16_t, uint16_t, uint8_t, uint8_t, uint8_t)) \
    X(Map_SetBgBlock, 0x15D8CC, common, void(int16_t, int16_t, uint16_t, uint8_t))                   \
    X(Vdp_WriteRect, 0x15FA2C, common, void(uint16_t, uint8_t*, uint16_t, uint16_t, uint16_t))        \
    X(Scroll_FrameUpload, 0x1F4EFC, common, void())                                                  \
    /* Block queries and tile hooks (map_queries.cpp) */                                           \
    X(Map_TestBlockAt, 0x15CECC, common, uint8_t(uint8_t*, int16_t, int16_t, uint8_t, uint16_t, uint8_t)) \
    X(Map_ObjectTileHooks, 0x15CB34, common, uint8_t(uint8_t*, uint8_t*, int16_t, int16_t))           \
    X(Map_SetRowPriority, 0x1F5500, common, void(uint8_t*, uint16_t, uint16_t))                      \
    X(Map_SetRowPalette, 0x1F553C, common, void(uint8_t*, uint16_t, uint16_t, uint16_t))
ZN_DECLARE_ROUTINES(TILEMAP_ROUTINES)

