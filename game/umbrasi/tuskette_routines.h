// The Tuskette, the small ground creature of the Umbrasi stages: a walker,
// a hopper, a pacer, a pair that charge at each other and the runners the
// B2 boss releases, chosen by the kind byte of its placement.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: tuskette.cpp; the table is
// tuskette_table.cpp, the cartridge places tuskette_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each line hands X one recompiled routine as its name, its 68000 address, its form and its C++
// signature, and every line uses the form common. The 48 entries rise in address from 0x05D0AE to
// 0x05DDBE. Every Tuskette_State routine, 41 of them, shares the signature uint16_t(uint8_t*), so
// the table can treat any state as interchangeable with any other. Tuskette_Init takes a uint8_t*,
// two int32_t values and a second uint8_t*, and Tuskette_Move takes a uint8_t* and a uint16_t. A
// routine added here must also be added to the take list in tuskette_table.cpp if another routine
// hands over to it.
#define TUSKETTE_ROUTINES(X)                                                        \
    X(Tuskette_Size, 0x05D0AE, common, uint32_t())                                  \
    X(Tuskette_Spawn, 0x05D0BC, common, uint8_t*(int32_t, int32_t, int16_t))        \
    X(Tuskette_StateRest, 0x05D11C, common, uint16_t(uint8_t*))                     \
    X(Tuskette_StateWatch, 0x05D150, common, uint16_t(uint8_t*))                    \
    X(Tuskette_StateSetOff, 0x05D1DA, common, uint16_t(uint8_t*))                   \
    X(Tuskette_StateWalk, 0x05D26E, common, uint16_t(uint8_t*))                     \
    X(Tuskette_StateHopStart, 0x05D2F6, common, uint16_t(uint8_t*))                 \
    X(Tuskette_StateHopRest, 0x05D31A, common, uint16_t(uint8_t*))                  \
    X(Tuskette_StateHopWatch, 0x05D34E, common, uint16_t(uint8_t*))                 \
    X(Tuskette_StateHopLeap, 0x05D3C8, common, uint16_t(uint8_t*))                  \
    X(Tuskette_StateHopRise, 0x05D430, common, uint16_t(uint8_t*))                  \
    X(Tuskette_StateHopFall, 0x05D45A, common, uint16_t(uint8_t*))                  \
    X(Tuskette_StateHopLanded, 0x05D49C, common, uint16_t(uint8_t*))                \
    X(Tuskette_StateHopLeapBack, 0x05D4D2, common, uint16_t(uint8_t*))              \
    X(Tuskette_StateHopRiseBack, 0x05D556, common, uint16_t(uint8_t*))              \
    X(Tuskette_StateHopFallBack, 0x05D580, common, uint16_t(uint8_t*))              \
    X(Tuskette_StateHopHome, 0x05D5C2, common, uint16_t(uint8_t*))                  \
    X(Tuskette_StatePairWait, 0x05D5FC, common, uint16_t(uint8_t*))                 \
    X(Tuskette_StatePairCharge, 0x05D63A, common, uint16_t(uint8_t*))               \
    X(Tuskette_StatePairClose, 0x05D67C, common, uint16_t(uint8_t*))                \
    X(Tuskette_StatePairCrash, 0x05D704, common, uint16_t(uint8_t*))                \
    X(Tuskette_StatePairAlone, 0x05D714, common, uint16_t(uint8_t*))                \
    X(Tuskette_StatePairPass, 0x05D738, common, uint16_t(uint8_t*))                 \
    X(Tuskette_StatePairHalt, 0x05D786, common, uint16_t(uint8_t*))                 \
    X(Tuskette_StatePaceRest, 0x05D7C2, common, uint16_t(uint8_t*))                 \
    X(Tuskette_StatePaceWatch, 0x05D7F6, common, uint16_t(uint8_t*))                \
    X(Tuskette_StatePaceRight, 0x05D898, common, uint16_t(uint8_t*))                \
    X(Tuskette_StatePaceToRight, 0x05D8E8, common, uint16_t(uint8_t*))              \
    X(Tuskette_StatePaceTurnLeft, 0x05D91A, common, uint16_t(uint8_t*))             \
    X(Tuskette_StatePaceLeft, 0x05D956, common, uint16_t(uint8_t*))                 \
    X(Tuskette_StatePaceToLeft, 0x05D9AA, common, uint16_t(uint8_t*))               \
    X(Tuskette_StatePaceTurnRight, 0x05D9DC, common, uint16_t(uint8_t*))            \
    X(Tuskette_StateRunLeft, 0x05DA18, common, uint16_t(uint8_t*))                  \
    X(Tuskette_StateRunRight, 0x05DA58, common, uint16_t(uint8_t*))                 \
    X(Tuskette_StateRunOut, 0x05DA98, common, uint16_t(uint8_t*))                   \
    X(Tuskette_StateDrop, 0x05DAEE, common, uint16_t(uint8_t*))                     \
    X(Tuskette_StateDropping, 0x05DB4C, common, uint16_t(uint8_t*))                 \
    X(Tuskette_StateRunBack, 0x05DBA2, common, uint16_t(uint8_t*))                  \
    X(Tuskette_StateRunHome, 0x05DBE6, common, uint16_t(uint8_t*))                  \
    X(Tuskette_StateRunAway, 0x05DC4A, common, uint16_t(uint8_t*))                  \
    X(Tuskette_StateFallOff, 0x05DCA0, common, uint16_t(uint8_t*))                  \
    X(Tuskette_StateFallingOff, 0x05DCD0, common, uint16_t(uint8_t*))               \
    X(Tuskette_StateGone, 0x05DD0E, common, uint16_t(uint8_t*))                     \
    X(Tuskette_Nop, 0x05DD40, common, void(uint32_t))                               \
    X(Tuskette_LoadSprites, 0x05DD48, common, void())                               \
    X(Tuskette_Nop2, 0x05DD66, common, void(uint32_t))                              \
    X(Tuskette_Move, 0x05DD7C, common, void(uint8_t*, uint16_t))                    \
    X(Tuskette_Init, 0x05DDBE, common, void(uint8_t*, int32_t, int32_t, uint8_t*))
// The list macro itself, not a copy of it, is passed in, so the declarations always follow the
// entries above. Editing, adding or removing a line changes what is declared, with nothing else to
// update in this header.
ZN_DECLARE_ROUTINES(TUSKETTE_ROUTINES)
