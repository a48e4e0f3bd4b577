// The interlude's text, scripts, fonts and portraits: the text printer with
// its eight print modes, the window and screen clears, the 4-byte script
// interpreter, the five recoloured fonts and the icon art, the interlude's
// frame hook and palette pulse, and the portraits that the sprite scaler
// draws from a character's select frame.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies in interlude_text.cpp and
// portraits.cpp, the table in interlude_text_table.cpp.
#pragma once

#include "runtime/routine_list.h"

#define INTERLUDE_TEXT_ROUTINES(X)                                                                   \
    X(Portrait_StartScale, 0x0644D4, common, void(uint8_t*))                                         \
    X(Portrait_Draw, 0x06451E, common, void(uint8_t*))                                               \
    X(Portrait_SetImage, 0x064588, common, void(uint8_t*, uint8_t*))                                 \
    X(Portrait_AllocBuffers, 0x064638, common, uint16_t())                                           \
    X(Portrait_LoadCharacter, 0x0647D0, common, void(uint8_t*))                                      \
    X(SelectCursor_CharFrames, 0x06489A, common, uint32_t(uint8_t*))                                 \
    X(SelectCursor_CharFrameIndex, 0x064912, common, uint16_t(uint8_t*))                             \
    X(Interlude_PalettePulse, 0x064CA2, common, void())                                              \
    X(Interlude_FrameHook, 0x064E9C, common, void())                                                 \
    X(Interlude_LoadFonts, 0x064EDE, common, void())                                                 \
    X(Text_Print, 0x064F70, common, void(uint8_t*, uint16_t))                                        \
    X(Text_ClearWindow, 0x065400, common, void())                                                    \
    X(Interlude_ClearScreen, 0x065494, common, void())                                               \
    X(Interlude_LoadIcons, 0x0654F4, common, void())                                                 \
    X(Script_Run, 0x065532, common, void())
ZN_DECLARE_ROUTINES(INTERLUDE_TEXT_ROUTINES)
