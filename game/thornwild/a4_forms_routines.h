// The first three forms of the Thornwild A4 boss, each releasing the next
// at its own place and registering itself as the camera's focus creature:
// BossHulk walks in, walks, throws and pauses on its list while it bobs,
// is knocked back by each hit, collapses in a stream of explosions and
// bounces twice with camera shakes before it releases BossLeaper and
// bursts; the leaper leaps harmless, lands into the hit lists, faces,
// fires gauss shots and rests, and its defeat releases BossCore, which
// only sets itself up and runs its list until its defeat releases the bio
// gunner (bio_gunner_routines.h).
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: boss_hulk.cpp and
// boss_leaper.cpp (the leaper and the core); the table is
// a4_forms_table.cpp, the cartridge places a4_forms_data.h.
#pragma once

#include "runtime/routine_list.h"

#define A4_FORMS_ROUTINES(X)                                                                         \
    /* The third form (boss_leaper.cpp) */                                                          \
    X(BossCore_Size, 0x0B6740, common, uint32_t())                                                   \
    X(BossCore_Init, 0x0B674E, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                   \
    X(BossCore_Defeat, 0x0B6824, common, uint32_t(uint8_t*))                                         \
    X(BossCore_SetHome, 0x0B689A, common, void(uint8_t*, int16_t, int16_t))                          \
    X(BossCore_Start, 0x0B68B8, common, void(uint8_t*))                                              \
    /* The second form (boss_leaper.cpp) */                                                         \
    X(BossLeaper_Size, 0x0B68FC, common, uint32_t())                                                 \
    X(BossLeaper_Stub, 0x0B690A, common, void())                                                     \
    X(BossLeaper_Init, 0x0B6916, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(BossLeaper_Move, 0x0B6A00, common, void(uint8_t*, int16_t))                                    \
    X(BossLeaper_Defeat, 0x0B6B2A, common, uint32_t(uint8_t*))                                       \
    X(BossLeaper_Start, 0x0B6BB2, common, uint16_t(uint8_t*))                                        \
    X(BossLeaper_Leap, 0x0B6BD6, common, uint16_t(uint8_t*))                                         \
    X(BossLeaper_Airborne1, 0x0B6C3E, common, uint16_t(uint8_t*))                                    \
    X(BossLeaper_Airborne2, 0x0B6C8E, common, uint16_t(uint8_t*))                                    \
    X(BossLeaper_Airborne3, 0x0B6CDE, common, uint16_t(uint8_t*))                                    \
    X(BossLeaper_Airborne4, 0x0B6D2E, common, uint16_t(uint8_t*))                                    \
    X(BossLeaper_Descend, 0x0B6D7E, common, uint16_t(uint8_t*))                                      \
    X(BossLeaper_Land, 0x0B6DD4, common, void(uint8_t*))                                             \
    X(BossLeaper_FaceNearest, 0x0B6EA6, common, void(uint8_t*))                                      \
    X(BossLeaper_AimBegin, 0x0B6F28, common, uint16_t(uint8_t*))                                     \
    X(BossLeaper_Fire, 0x0B6F5E, common, void(uint8_t*))                                             \
    X(BossLeaper_Rest30, 0x0B703E, common, void(uint8_t*))                                           \
    /* The first form (boss_hulk.cpp) */                                                            \
    X(BossHulk_Size, 0x0B70A2, common, uint32_t())                                                   \
    X(BossHulk_Init, 0x0B70B0, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                   \
    X(BossHulk_Update, 0x0B71F4, common, void(uint8_t*))                                             \
    X(BossHulk_Move, 0x0B7298, common, void(uint8_t*, int16_t))                                      \
    X(BossHulk_Hurt, 0x0B7394, common, void(uint8_t*, uint8_t*, int8_t, int8_t))                     \
    X(BossHulk_HitReact, 0x0B7436, common, void(uint8_t*, int8_t, int8_t))                           \
    X(BossHulk_KnockStart, 0x0B74CC, common, uint16_t(uint8_t*))                                     \
    X(BossHulk_KnockSlide, 0x0B74F6, common, uint16_t(uint8_t*))                                     \
    X(BossHulk_ReturnHeight, 0x0B757C, common, void(uint8_t*))                                       \
    X(BossHulk_Collapse, 0x0B7622, common, uint16_t(uint8_t*))                                       \
    X(BossHulk_Land1, 0x0B765C, common, uint16_t(uint8_t*))                                          \
    X(BossHulk_Land2, 0x0B76BC, common, uint16_t(uint8_t*))                                          \
    X(BossHulk_Land3, 0x0B771C, common, uint16_t(uint8_t*))                                          \
    X(BossHulk_Release, 0x0B777C, common, uint16_t(uint8_t*))                                        \
    X(BossHulk_Burst, 0x0B77E8, common, void(uint8_t*))                                              \
    X(BossHulk_Enter, 0x0B77FC, common, uint16_t(uint8_t*))                                          \
    X(BossHulk_Throw, 0x0B78B8, common, void(uint8_t*))                                              \
    X(BossHulk_Pause60, 0x0B7986, common, void(uint8_t*))                                            \
    X(BossHulk_Pause20, 0x0B79DA, common, void(uint8_t*))                                            \
    X(BossHulk_WalkToPlayer, 0x0B7A2E, common, uint16_t(uint8_t*))                                   \
    X(BossHulk_Nop, 0x0B7B14, common, void())
ZN_DECLARE_ROUTINES(A4_FORMS_ROUTINES)
