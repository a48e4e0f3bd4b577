// The engine's sprites: the per-frame hardware sprite list, the sprite
// records that tie a frame table to VRAM tiles (uploaded per frame or made
// resident in the game heap), the drawers that turn a record at a screen
// position into list entries, the chain drawers that glue carried child
// objects to marker pieces, and the sprite scaler that draws a scaled image
// over several frames and shows it as a grid of sprites.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is sprite_table.cpp.  Native code appends
// to the list through sprite_list.h.
#pragma once

#include "runtime/routine_list.h"

#define SPRITE_ROUTINES(X)                                                                           \
    /* Hardware sprite list (sprite_list.cpp) */                                                    \
    X(Spr_InitTable, 0x1FA956, common, void())                                                       \
    X(Spr_BeginFrame, 0x1FA99C, common, void())                                                      \
    X(Spr_EndFrame, 0x1FA9D2, common, void())                                                        \
    /* Sprite records, frame tables and frame upload (sprite_records.cpp) */                        \
    X(Spr_MakeResident, 0x1FAA08, common, uint16_t(uint8_t*, uint16_t))                             \
    X(Spr_UploadDefTiles, 0x1FAD08, common, uint16_t(uint8_t*, uint16_t))                            \
    X(Spr_UploadFrame, 0x1FAD44, common, void(uint8_t*, uint8_t))                                    \
    X(Spr_InitRecord, 0x1FB026, common,                                                              \
      uint16_t(uint8_t*, uint8_t, uint8_t*, int16_t, uint16_t, uint16_t, uint8_t))                   \
    X(Spr_InvalidateFrame, 0x1FB126, common, void(uint8_t*))                                         \
    X(Spr_SetFrame, 0x1FB142, common, void(uint8_t*, uint16_t))                                      \
    X(Vdp_LoadArtRecoloured, 0x1FBE96, common, void(uint8_t*, uint16_t, uint16_t, uint16_t, uint16_t)) \
    /* Sprite drawers (sprite_draw.cpp) */                                                          \
    X(Spr_Draw, 0x1FB346, common, void(uint8_t*, int16_t, int16_t))                                  \
    X(Spr_DrawType32, 0x1FB75A, common, void(uint8_t*, int16_t, int16_t, uint16_t))                  \
    X(Spr_DrawType32Clipped, 0x1FB8A2, common, void(uint8_t*, int16_t, int16_t, uint16_t))           \
    X(Spr_DrawType24, 0x1FBA0C, common, void(uint8_t*, int16_t, int16_t, uint16_t))                  \
    X(Spr_DrawType24Clipped, 0x1FBB5E, common, void(uint8_t*, int16_t, int16_t, uint16_t))           \
    /* Linked objects in sprite frames (sprite_chain.cpp) */                                       \
    X(Spr_DrawType32Chain, 0x1FB592, common, uint8_t(uint8_t*, int16_t, int16_t, uint16_t))          \
    X(Spr_DrawType24Chain, 0x1FBCCE, common, uint8_t(uint8_t*, int16_t, int16_t, uint16_t))          \
    X(Spr_DrawChildren, 0x1FB1C2, common, void(uint8_t*, int16_t, int16_t))                          \
    X(Obj_ShiftTree, 0x1FB178, common, void(uint32_t, uint8_t*))                                     \
    /* Sprite scaler (scaler.cpp), frame images and the sprite grid (scaler_image.cpp) */           \
    X(Scaler_StartJob, 0x1FC5FE, common, uint8_t*(uint8_t*, uint8_t*, uint8_t*, uint8_t*, uint16_t)) \
    X(Scaler_ResetParams, 0x1FC2E8, common, void())                                                  \
    X(Scaler_Step, 0x1FC6CA, common, void())                                                         \
    X(Scaler_BeginPass, 0x1FC708, no_stack, uint8_t())                                               \
    X(Scaler_Resume, 0x1FC6F6, no_stack, uint8_t())                                                  \
    X(Scaler_RowBlocks, 0x1FC8FE, no_stack, uint8_t(uint8_t*, int16_t))                              \
    X(Scaler_BuildStepTables, 0x1FC1FA, no_stack, void())                                            \
    X(Scaler_ClearRows, 0x1FC2A6, no_stack, void(uint16_t*, uint32_t*))                              \
    X(Scaler_UnpackSource, 0x1FC1CC, common, void())                                                 \
    X(Scaler_FrameParams, 0x1FC35C, common, void(uint8_t*, uint16_t, uint8_t*))                      \
    X(Scaler_EmitSprites, 0x1FD520, common, uint16_t(int16_t, int16_t, uint16_t, uint8_t))
ZN_DECLARE_ROUTINES(SPRITE_ROUTINES)
