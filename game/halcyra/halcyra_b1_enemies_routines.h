// The enemies placed in Halcyra B1: the HoverGunner, which hovers beside
// the player, fires gauss volleys and is knocked away by hits; the
// FarZealant, which glides in,
// sends a targeting marker after the nearest player and throws a bomb at
// it; the YoyoZealant, which throws a yoyo along three curves and tests it
// against every player itself; the patrol gunner, which walks its range and fires gauss series;
// and the stage prop, scenery that only animates.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: hovergunner.cpp, yoyozealant.cpp,
// farzealant.cpp, patrol_gunner.cpp,
// stage_prop.cpp; the table is
// halcyra_b1_enemies_table.cpp, the cartridge places
// halcyra_b1_enemies_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each entry gives a routine's name, its 68000 address, its form and its C++ signature, and X is a
// parameter so the same list can be expanded more than once with different meanings of X. Within
// each enemy's group the entries run in rising address order. Each class record in
// halcyra_b1_enemies_data.h lies just past its group's last routine, for example the HoverGunner's
// record at 0x013E10 after HoverGunner_AimSlant at 0x013DB0. The state routines take the object
// and return a uint16_t, and each Create takes an object, two longs and a pointer. The Nop entries
// do not all share a signature: some take the object and some take nothing.
#define HALCYRA_B1_ENEMIES_ROUTINES(X)                                                              \
    /* HoverGunner (hovergunner.cpp) */                                                             \
    X(HoverGunner_Size, 0x013342, common, uint32_t())                                                \
    X(HoverGunner_Nop1, 0x013350, common, void(uint8_t*))                                            \
    X(HoverGunner_Nop2, 0x013358, common, void())                                                    \
    X(HoverGunner_Create, 0x013360, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(HoverGunner_Move, 0x013596, common, void(uint8_t*, int16_t))                                   \
    X(HoverGunner_Struck, 0x013698, common, void(uint8_t*, uint8_t, uint8_t))                        \
    X(HoverGunner_Rehome, 0x0136F0, common, void(uint8_t*))                                          \
    X(HoverGunner_Knock, 0x013722, common, void(uint8_t*, uint8_t, uint8_t))                         \
    X(HoverGunner_KnockStart, 0x0137C4, common, uint16_t(uint8_t*))                                  \
    X(HoverGunner_KnockSlide, 0x0137EE, common, uint16_t(uint8_t*))                                  \
    X(HoverGunner_Return, 0x0138D4, common, uint16_t(uint8_t*))                                      \
    X(HoverGunner_StartLoop, 0x01396E, common, uint16_t(uint8_t*))                                   \
    X(HoverGunner_FaceNext, 0x0139BE, common, uint16_t(uint8_t*))                                    \
    X(HoverGunner_ShootStart, 0x013A5C, common, uint16_t(uint8_t*))                                  \
    X(HoverGunner_Fire, 0x013A86, common, uint16_t(uint8_t*))                                        \
    X(HoverGunner_Hover, 0x013BAE, common, uint16_t(uint8_t*))                                       \
    X(HoverGunner_HoverStart, 0x013D26, common, uint16_t(uint8_t*))                                  \
    X(HoverGunner_AimLevel, 0x013D50, common, uint16_t(uint8_t*))                                    \
    X(HoverGunner_AimSlant, 0x013DB0, common, uint16_t(uint8_t*))                                    \
    /* YoyoZealant (yoyozealant.cpp) */                                                             \
    X(YoyoZealant_Size, 0x01BFF8, common, uint32_t())                                                \
    X(YoyoZealant_Nop1, 0x01C006, common, void(uint8_t*))                                            \
    X(YoyoZealant_Nop2, 0x01C01C, common, void(uint8_t*))                                            \
    X(YoyoZealant_LoadArt, 0x01C024, common, void())                                                 \
    X(YoyoZealant_Create, 0x01C042, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(YoyoZealant_Update, 0x01C1DA, common, void(uint8_t*))                                          \
    X(YoyoZealant_OutOfWindow, 0x01C24C, common, uint8_t(uint8_t*))                                  \
    X(YoyoZealant_Draw, 0x01C282, common, void(uint8_t*))                                            \
    X(YoyoZealant_Throw, 0x01C552, common, void(uint8_t*, uint16_t))                                 \
    X(YoyoZealant_Start, 0x01C612, common, uint16_t(uint8_t*))                                       \
    X(YoyoZealant_Watch, 0x01C64C, common, uint16_t(uint8_t*))                                       \
    X(YoyoZealant_PauseStart, 0x01C6BE, common, uint16_t(uint8_t*))                                  \
    X(YoyoZealant_Pause, 0x01C6E8, common, uint16_t(uint8_t*))                                       \
    X(YoyoZealant_WindUp0, 0x01C77C, common, uint16_t(uint8_t*))                                     \
    X(YoyoZealant_Release0, 0x01C7B2, common, uint16_t(uint8_t*))                                    \
    X(YoyoZealant_WindUp1, 0x01C7E6, common, uint16_t(uint8_t*))                                     \
    X(YoyoZealant_Release1, 0x01C81C, common, uint16_t(uint8_t*))                                    \
    X(YoyoZealant_WindUp2, 0x01C850, common, uint16_t(uint8_t*))                                     \
    X(YoyoZealant_Release2, 0x01C886, common, uint16_t(uint8_t*))                                    \
    X(YoyoZealant_Catch, 0x01C8BA, common, uint16_t(uint8_t*))                                       \
    X(YoyoZealant_Destroyed, 0x01C94A, common, uint16_t(uint8_t*))                                   \
    /* FarZealant (farzealant.cpp) */                                                               \
    X(FarZealant_Size, 0x017218, common, uint32_t())                                                 \
    X(FarZealant_Nop1, 0x017226, common, void(uint8_t*))                                             \
    X(FarZealant_Nop2, 0x01723C, common, void(uint8_t*))                                             \
    X(FarZealant_LoadArt, 0x017244, common, void())                                                  \
    X(FarZealant_Create, 0x017274, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(FarZealant_OutOfWindow, 0x01738E, common, uint8_t(uint8_t*))                                   \
    X(FarZealant_Draw, 0x017506, common, void(uint8_t*))                                             \
    X(FarZealant_Move, 0x017706, common, void(uint8_t*, int16_t))                                    \
    X(FarZealant_MarkerStart, 0x0178C6, common, void(uint8_t*))                                      \
    X(FarZealant_MarkerHome, 0x01790E, common, uint8_t(uint8_t*))                                    \
    X(FarZealant_BombStart, 0x0179F8, common, void(uint8_t*))                                        \
    X(FarZealant_BombStep, 0x017A72, common, uint8_t(uint8_t*))                                      \
    X(FarZealant_Wait, 0x017AF4, common, uint16_t(uint8_t*))                                         \
    X(FarZealant_Appear, 0x017BB6, common, uint16_t(uint8_t*))                                       \
    X(FarZealant_Watch, 0x017BEC, common, uint16_t(uint8_t*))                                        \
    X(FarZealant_Chase, 0x017C60, common, uint16_t(uint8_t*))                                        \
    X(FarZealant_Throw, 0x017CEA, common, uint16_t(uint8_t*))                                        \
    X(FarZealant_ThrowEnd, 0x017D2C, common, uint16_t(uint8_t*))                                     \
    X(FarZealant_BombFly, 0x017D60, common, uint16_t(uint8_t*))                                      \
    X(FarZealant_Destroyed, 0x017DDC, common, uint16_t(uint8_t*))                                    \
    /* Patrol gunner (patrol_gunner.cpp) */                                                         \
    X(PatrolGunner_Size, 0x017FD6, common, uint32_t())                                               \
    X(PatrolGunner_Nop1, 0x017FE4, common, void(uint8_t*))                                           \
    X(PatrolGunner_Nop2, 0x017FFA, common, void(uint8_t*))                                           \
    X(PatrolGunner_Nop3, 0x018002, common, void())                                                   \
    X(PatrolGunner_Create, 0x01800A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))             \
    X(PatrolGunner_Move, 0x01818A, common, void(uint8_t*, int16_t))                                  \
    X(PatrolGunner_ListStart, 0x0181F8, common, uint16_t(uint8_t*))                                  \
    X(PatrolGunner_ListNext, 0x01823C, common, uint16_t(uint8_t*))                                   \
    X(PatrolGunner_FaceNext, 0x018290, common, uint16_t(uint8_t*))                                   \
    X(PatrolGunner_WalkStart, 0x01830A, common, uint16_t(uint8_t*))                                  \
    X(PatrolGunner_Walk, 0x018344, common, uint16_t(uint8_t*))                                       \
    X(PatrolGunner_ShootStart, 0x0184A4, common, uint16_t(uint8_t*))                                 \
    X(PatrolGunner_Aim, 0x0184CE, common, uint16_t(uint8_t*))                                        \
    X(PatrolGunner_Fire, 0x018504, common, uint16_t(uint8_t*))                                       \
    X(PatrolGunner_AfterShot, 0x0185BE, common, uint16_t(uint8_t*))                                  \
    /* Stage prop (stage_prop.cpp) */                                                               \
    X(StageProp_Size, 0x01AAA2, common, uint32_t())                                                  \
    X(StageProp_Prepare, 0x01AAB0, common, void())                                                   \
    X(StageProp_Create, 0x01AABC, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(StageProp_Idle, 0x01AB96, common, uint16_t(uint8_t*))                                          \
    X(StageProp_Nop, 0x01ABBC, common, void())
// The whole list goes to ZN_DECLARE_ROUTINES from runtime/routine_list.h. Any entry added, renamed
// or given a new signature above therefore changes what this expansion produces, and each body and
// caller must agree with the new entry.
ZN_DECLARE_ROUTINES(HALCYRA_B1_ENEMIES_ROUTINES)

namespace halcyra {
// A forward declaration is enough here, because YoyoZealant_HitExtraPlayers only takes the box by
// const reference. The full struct, with left, top, right and bottom edges that count as inside
// the box, and cx and cy as its centre, is defined in halcyra_b1_enemies_data.h. The declaration
// must stay in namespace halcyra so that it names that same type.
struct YoyoBox;
}

// The YoyoZealant's native helpers (no cartridge routine of their own):
// the yoyo's hit test on players 3 and 4, each in its own context, and the
// hurt call on a player's class routine +38 with the two objects handed
// on as their game addresses.
void YoyoZealant_HitExtraPlayers(uint8_t* zealant, const halcyra::YoyoBox& box);
// The hit box passed to YoyoZealant_HitExtraPlayers is in level pixels, and so are the int16_t
// coordinates x and y here, which keeps them the same width as YoyoBox's fields. The routine
// argument is a long address rather than a host pointer, so it has to be read from the player's
// class record before the call. The kind and damage bytes are passed on through the call as they
// are. The data header's yoyo constants include kHurtFromLeft (9) and kHurtFromRight (10) as byte
// values.
void YoyoZealant_HurtPlayer(uint32_t routine, uint8_t* player, uint8_t* zealant, uint8_t kind, uint8_t damage,
                            int16_t x, int16_t y);
