// The bio gunner, the form of the Thornwild A4 boss that the third form
// releases (a bio creature with four points of health): it emerges, joins
// the enemy hit lists, then walks, turns to the nearest player and fires
// gauss bullets from its mouth on its list.  Its hits are the grip
// target's record's hurt routine's; its defeat bursts it into a ball
// formation that runs its own list (the formation states are the tendril
// boss module's, among them the one that makes a new tendril boss).
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: bio_gunner.cpp; the table is
// bio_gunner_table.cpp, the cartridge places bio_gunner_data.h.
#pragma once

#include "runtime/routine_list.h"

#define BIO_GUNNER_ROUTINES(X)                                                                       \
    X(BioGunner_Size, 0x0BCC6A, common, uint32_t())                                                  \
    X(BioGunner_LevelInit, 0x0BCC78, common, uint32_t(uint32_t))                                     \
    X(BioGunner_Init, 0x0BCC96, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                  \
    X(BioGunner_Hurt, 0x0BCD4E, common, uint32_t(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(BioGunner_Defeat, 0x0BCD90, common, void(uint8_t*))                                            \
    X(BioGunner_SetHome, 0x0BCDF0, common, void(uint8_t*, int16_t, int16_t))                         \
    X(BioGunner_Emerge, 0x0BCE0E, common, uint16_t(uint8_t*))                                        \
    X(BioGunner_Arm, 0x0BCE56, common, uint16_t(uint8_t*))                                           \
    X(BioGunner_WalkBegin, 0x0BCED6, common, uint16_t(uint8_t*))                                     \
    X(BioGunner_Walk, 0x0BCF2A, common, uint16_t(uint8_t*))                                          \
    X(BioGunner_FaceNearest, 0x0BCF94, common, uint16_t(uint8_t*))                                   \
    X(BioGunner_AimBegin, 0x0BD00A, common, uint16_t(uint8_t*))                                      \
    X(BioGunner_Fire, 0x0BD04C, common, uint16_t(uint8_t*))                                          \
    X(BioGunner_Burst, 0x0BD128, common, uint16_t(uint8_t*))
ZN_DECLARE_ROUTINES(BIO_GUNNER_ROUTINES)
