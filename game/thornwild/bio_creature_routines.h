// The bio creatures' base class: the last forms of the Thornwild A4 boss
// (the tendril boss, the bio gunner) derive from it.  It gives them their
// record, an arena their movement never leaves, a per-frame routine that
// runs movement, animation, timers and the state routine, the frame
// selector over the four bio frame tables, and registers each as the A4
// camera's focus creature.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: bio_creature.cpp; the table is
// bio_creature_table.cpp, the cartridge places bio_creature_data.h.
#pragma once

#include "runtime/routine_list.h"

#define BIO_CREATURE_ROUTINES(X)                                                                     \
    X(BioCreature_Size, 0x0BA19E, common, uint32_t())                                                \
    X(BioCreature_Stub, 0x0BA1AC, common, void())                                                    \
    X(BioCreature_Init, 0x0BA1B8, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(BioCreature_Move, 0x0BA258, common, void(uint8_t*, int16_t))                                   \
    X(BioCreature_Update, 0x0BA35E, common, void(uint8_t*))                                          \
    X(BioCreature_SetFrame, 0x0BA4A2, common, void(uint8_t*, int16_t))                               \
    X(BioCreature_Nop, 0x0BD274, common, void())
ZN_DECLARE_ROUTINES(BIO_CREATURE_ROUTINES)
