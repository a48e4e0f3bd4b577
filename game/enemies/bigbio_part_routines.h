// The bio frame selector that the BigBio boss and its part show their
// frames with, the BigBio part (a ceiling crawler that drops, and a walker
// that fires volleys), and the BioShot it fires.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is bigbio_part_table.cpp, the records and
// cartridge places bigbio_part_data.h.
#pragma once

#include "runtime/routine_list.h"

#define BIGBIO_PART_ROUTINES(X)                                                                      \
    /* The frame selector over the four bio frame tables (bio_sprite.cpp) */                        \
    X(BioSprite_Size, 0x120868, common, uint32_t())                                                  \
    X(BioSprite_SetFrame, 0x120876, common, void(uint8_t*, int16_t))                                 \
    /* The shot the part fires (bio_shot.cpp) */                                                    \
    X(BioShot_Size, 0x11E360, common, uint32_t())                                                    \
    X(BioShot_Create, 0x11E36E, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                  \
    X(BioShot_HitPlayer, 0x11E3E6, common, uint8_t(uint8_t*, int16_t, int16_t))                      \
    X(BioShot_OutOfView, 0x11E420, common, uint8_t(uint8_t*))                                        \
    X(BioShot_Update, 0x11E480, common, void(uint8_t*))                                              \
    X(BioShot_SetMotion, 0x11E5E6, common, void(uint8_t*, int16_t, int16_t, uint8_t))                \
    X(BioShot_Draw, 0x11E618, common, void(uint8_t*))                                                \
    /* The BigBio part: class routines, the crawler and the walker (bigbio_part.cpp) */             \
    X(BigBioPart_Size, 0x120936, common, uint32_t())                                                 \
    X(BigBioPart_OnDeactivate, 0x120944, common, void(uint8_t*))                                     \
    X(BigBioPart_Create, 0x1209D8, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(BigBioPart_StateStart, 0x120B4A, common, void(uint8_t*))                                       \
    X(BigBioPart_StateCrawl, 0x120C02, common, void(uint8_t*))                                       \
    X(BigBioPart_StateTurnUpright, 0x120D32, common, void(uint8_t*))                                 \
    X(BigBioPart_StateFall, 0x120DA2, common, void(uint8_t*))                                        \
    X(BigBioPart_FireShot, 0x120E2C, common, void(uint8_t*, uint8_t))                                \
    X(BigBioPart_StateFireUp, 0x120F00, common, void(uint8_t*))                                      \
    X(BigBioPart_StateFireDown, 0x120F64, common, void(uint8_t*))                                    \
    X(BigBioPart_StateFireLevel, 0x120FC8, common, void(uint8_t*))                                   \
    X(BigBioPart_StateAimLevel, 0x12102C, common, void(uint8_t*))                                    \
    X(BigBioPart_StateAimUp, 0x121062, common, void(uint8_t*))                                       \
    X(BigBioPart_StateAimDown, 0x121098, common, void(uint8_t*))                                     \
    X(BigBioPart_StatePause, 0x1210CE, common, void(uint8_t*))                                       \
    X(BigBioPart_StateWalk, 0x12110E, common, void(uint8_t*))                                        \
    X(BigBioPart_StateThink, 0x12123E, common, void(uint8_t*))                                       \
    X(BigBioPart_StateDamaged, 0x121408, common, void(uint8_t*))                                     \
    X(BigBioPart_Hurt, 0x1214B2, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(BigBioPart_Empty0, 0x121566, common, void())                                                   \
    X(BigBioPart_CallEmpty0, 0x12156E, common, void())                                               \
    X(BigBioPart_Empty1, 0x12157A, common, void(uint8_t*))                                           \
    X(BigBioPart_Empty2, 0x121582, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(BIGBIO_PART_ROUTINES)
