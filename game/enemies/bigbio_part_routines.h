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
    X(BioSprite_SetFrame, 0x120876, common, void(uint8_t*, int16_t))
ZN_DECLARE_ROUTINES(BIGBIO_PART_ROUTINES)
