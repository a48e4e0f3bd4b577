// The BigBio boss: the arena it closes and its walk in, the attack list it
// cycles, its hits, drawing and death; the pool of spit globs one timer
// moves; the sixteen orbs with their formations and shrinking ring; and the
// attacks that use the orbs (teleport, ring, regroup, swoop, chase).
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is bigbio_table.cpp, the records and
// cartridge places bigbio_data.h.  State routines answer bit 3 of the
// boss's state word while they keep it in the attack, 0 when they step on.
#pragma once

#include "runtime/routine_list.h"

#define BIGBIO_ROUTINES(X)                                                                           \
    /* The boss's class, set-up, intro, hits, drawing and death (bigbio.cpp) */                     \
    X(BigBio_Size, 0x121598, common, uint32_t())                                                     \
    X(BigBio_Create, 0x1218F0, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                   \
    X(BigBio_NoPlayerBelow, 0x121992, common, uint8_t(uint8_t*))                                     \
    X(BigBio_Draw, 0x1219FE, common, void(uint8_t*))                                                 \
    X(BigBio_StateNextAttack, 0x122024, common, uint16_t(uint8_t*))                                  \
    X(BigBio_AttackFace, 0x1223D4, common, uint16_t(uint8_t*))                                       \
    X(BigBio_AttackFaceIdle, 0x122438, common, uint16_t(uint8_t*))                                   \
    X(BigBio_StateIntro, 0x122EDA, common, uint16_t(uint8_t*))                                       \
    X(BigBio_StateCloseArena, 0x122F64, common, uint16_t(uint8_t*))                                  \
    X(BigBio_StateWalkIn, 0x12314C, common, uint16_t(uint8_t*))                                      \
    X(BigBio_StateBeginFight, 0x1231E0, common, uint16_t(uint8_t*))                                  \
    X(BigBio_StateHurtRecover, 0x123242, common, uint16_t(uint8_t*))                                 \
    X(BigBio_StateDeathScatter, 0x123272, common, uint16_t(uint8_t*))                                \
    X(BigBio_StateDeathOrbs, 0x1232F0, common, uint16_t(uint8_t*))                                   \
    X(BigBio_StateDeath, 0x123346, common, uint16_t(uint8_t*))                                       \
    X(BigBio_Hurt, 0x12340E, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t))     \
    X(BigBio_Empty, 0x1234F4, common, void())                                                        \
    X(BigBio_LevelSetup, 0x1234FC, common, void())                                                   \
    /* The spit pool and the spit attack (bigbio_spit.cpp) */                                       \
    X(BigBio_SpitAdd, 0x1215A6, common, void(uint8_t*, uint8_t))                                     \
    X(BigBio_SpitRemove, 0x121634, common, void(uint8_t*))                                           \
    X(BigBio_SpitUpdate, 0x121662, common, void())                                                   \
    X(BigBio_StateSpitFire, 0x1222A0, common, uint16_t(uint8_t*))                                    \
    X(BigBio_StateSpitOpen, 0x12232C, common, uint16_t(uint8_t*))                                    \
    X(BigBio_StateSpitSound, 0x122362, common, uint16_t(uint8_t*))                                   \
    X(BigBio_AttackSpit, 0x122398, common, uint16_t(uint8_t*))                                       \
    /* The orbs (bigbio_orbs.cpp) */                                                                \
    X(BigBio_PlaceOrbs, 0x121CD6, common, void(uint8_t*, uint8_t*))                                  \
    X(BigBio_SetFormation, 0x121D94, common, void(uint8_t*, uint8_t*))                               \
    X(BigBio_OrbRingStep, 0x121DB6, common, uint8_t(uint8_t*))                                       \
    /* The orb attacks (bigbio_attacks.cpp) */                                                      \
    X(BigBio_StateTeleportGather, 0x122088, common, uint16_t(uint8_t*))                              \
    X(BigBio_StateTeleportJump, 0x1221D0, common, uint16_t(uint8_t*))                                \
    X(BigBio_AttackTeleport, 0x122244, common, uint16_t(uint8_t*))                                   \
    X(BigBio_StateRegroup, 0x1224B0, common, uint16_t(uint8_t*))                                     \
    X(BigBio_AttackRegroup, 0x122660, common, uint16_t(uint8_t*))                                    \
    X(BigBio_StateChaseReturn, 0x1226C4, common, uint16_t(uint8_t*))                                 \
    X(BigBio_StateSwoop, 0x1227B4, common, uint16_t(uint8_t*))                                       \
    X(BigBio_AttackSwoop, 0x12287A, common, uint16_t(uint8_t*))                                      \
    X(BigBio_StateChaseTurn, 0x1228F2, common, uint16_t(uint8_t*))                                   \
    X(BigBio_StateChaseBrake, 0x1229AC, common, uint16_t(uint8_t*))                                  \
    X(BigBio_AttackChase, 0x122A14, common, uint16_t(uint8_t*))                                      \
    X(BigBio_StateRingSpin, 0x122AFA, common, uint16_t(uint8_t*))                                    \
    X(BigBio_StateRingForm, 0x122B96, common, uint16_t(uint8_t*))                                    \
    X(BigBio_RingLaunch, 0x122DBE, common, void(uint8_t*, uint8_t*))                                 \
    X(BigBio_StateRingStart, 0x122E18, common, uint16_t(uint8_t*))                                   \
    X(BigBio_AttackRing, 0x122E92, common, uint16_t(uint8_t*))
ZN_DECLARE_ROUTINES(BIGBIO_ROUTINES)
