// The bio creatures: the BabyBio class with its behaviour steps and its six
// variants, the BioFlame it breathes, and the BioBalls chain owners with
// their arrangements of the shared ball list.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies are in the .cpp files named in
// the group comments; the table is bio_table.cpp, the records and cartridge
// places bio_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each X line gives a routine's name, its 68000 entry address, its form (common on every line
// here) and its C++ signature. The body that implements it is the name with _body added, as the
// BioFlame bodies show, and its parameters must match the signature written here. Entries rise by
// address within each group, but not across the whole list: BioBalls_Nop at 0x1203A4 closes its
// group ahead of the arrangements that start at 0x11F588. Every line but the last ends in a
// backslash, so an added line must keep that continuation.
#define BIO_ROUTINES(X)                                                                              \
    /* The flame a BabyBio breathes (bio_flame.cpp) */                                              \
    X(BioFlame_Size, 0x11BB30, common, uint32_t())                                                   \
    X(BioFlame_Nop, 0x11BB3E, common, void(uint8_t*))                                                \
    X(BioFlame_Create, 0x11BB54, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(BioFlame_Update, 0x11BC88, common, void(uint8_t*))                                             \
    X(BioFlame_Draw, 0x11BE72, common, void(uint8_t*))                                               \
    /* The BabyBio class (baby_bio.cpp) */                                                          \
    X(BabyBio_Size, 0x11C146, common, uint32_t())                                                    \
    X(BabyBio_Nop1, 0x11C154, common, void(uint8_t*))                                                \
    X(BabyBio_Nop2, 0x11C16A, common, void(uint8_t*))                                                \
    X(BabyBio_CallNop2, 0x11C172, common, void(uint8_t*))                                            \
    X(BabyBio_ClearSpareFlag, 0x11C184, common, void())                                              \
    X(BabyBio_Create, 0x11C190, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                  \
    X(BabyBio_Move, 0x11C3C2, common, void(uint8_t*, uint16_t))                                      \
    X(BabyBio_LeavePlay, 0x11C576, common, void(uint8_t*))                                           \
    X(BabyBio_Hurt, 0x11C5BA, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t))    \
    X(BabyBio_Place, 0x11C630, common, void(uint8_t*))                                               \
    X(BabyBio_GetBound, 0x11C662, common, uint16_t(uint8_t*, uint8_t, uint8_t*))                     \
    X(BabyBio_StateStart, 0x11C6CE, common, void(uint8_t*))                                          \
    X(BabyBio_StepBlank, 0x11C71C, common, void(uint8_t*))                                           \
    X(BabyBio_StateFallEnd, 0x11C782, common, void(uint8_t*))                                        \
    X(BabyBio_StartFall, 0x11C79E, common, void(uint8_t*))                                           \
    /* Its behaviour steps (baby_bio_steps.cpp) */                                                  \
    X(BabyBio_StepFacePlayer, 0x11C7E6, common, void(uint8_t*))                                      \
    X(BabyBio_StepRecoil, 0x11C88C, common, void(uint8_t*))                                          \
    X(BabyBio_StepWait, 0x11C918, common, void(uint8_t*))                                            \
    X(BabyBio_StepStopWait, 0x11C974, common, void(uint8_t*))                                        \
    X(BabyBio_StepStop60, 0x11C9DC, common, void(uint8_t*))                                          \
    X(BabyBio_StepStop30, 0x11CA3C, common, void(uint8_t*))                                          \
    X(BabyBio_StepAnimA, 0x11CA9C, common, void(uint8_t*))                                           \
    X(BabyBio_StepAnimB, 0x11CAFC, common, void(uint8_t*))                                           \
    X(BabyBio_StepAnimC, 0x11CB5C, common, void(uint8_t*))                                           \
    X(BabyBio_StateAwaitPlayer, 0x11CBBC, common, void(uint8_t*))                                    \
    X(BabyBio_StateAwaitNearHome, 0x11CC7E, common, void(uint8_t*))                                  \
    X(BabyBio_StateVertLegWait, 0x11CD42, common, void(uint8_t*))                                    \
    X(BabyBio_StepVertLeg, 0x11CDA8, common, void(uint8_t*))                                         \
    X(BabyBio_StateHorizLegWait, 0x11CE34, common, void(uint8_t*))                                   \
    X(BabyBio_StepHorizLeg, 0x11CE9A, common, void(uint8_t*))                                        \
    X(BabyBio_StateWatchLeg, 0x11CFE8, common, void(uint8_t*))                                       \
    X(BabyBio_StepWatchLeg, 0x11D0D4, common, void(uint8_t*))                                        \
    X(BabyBio_StateWalk, 0x11D184, common, void(uint8_t*))                                           \
    X(BabyBio_StepWalk, 0x11D210, common, void(uint8_t*))                                            \
    X(BabyBio_StateShoot, 0x11D2C6, common, void(uint8_t*))                                          \
    X(BabyBio_StepShoot, 0x11D3F2, common, void(uint8_t*))                                           \
    X(BabyBio_StepBreathe, 0x11D422, common, void(uint8_t*))                                         \
    X(BabyBio_StepFlameOff, 0x11D4F0, common, void(uint8_t*))                                        \
    X(BabyBio_StepHopLeg, 0x11D55C, common, void(uint8_t*))                                          \
    X(BabyBio_StateHopWait, 0x11D646, common, void(uint8_t*))                                        \
    /* The six variants (baby_bio_variants.cpp) */                                                  \
    X(BabyBioA_Size, 0x11D6C0, common, uint32_t())                                                   \
    X(BabyBioA_Nop, 0x11D6CE, common, void(uint8_t*))                                                \
    X(BabyBioA_Create, 0x11D6E4, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(BabyBioB_Size, 0x11D74A, common, uint32_t())                                                   \
    X(BabyBioB_Nop, 0x11D758, common, void(uint8_t*))                                                \
    X(BabyBioB_Create, 0x11D76E, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(BabyBioC_Size, 0x11D836, common, uint32_t())                                                   \
    X(BabyBioC_Nop, 0x11D844, common, void(uint8_t*))                                                \
    X(BabyBioC_Create, 0x11D85A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(BabyBioD_Size, 0x11D922, common, uint32_t())                                                   \
    X(BabyBioD_Nop, 0x11D930, common, void(uint8_t*))                                                \
    X(BabyBioD_Create, 0x11D946, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(BabyBioE_Size, 0x11DA54, common, uint32_t())                                                   \
    X(BabyBioE_StepDelay, 0x11DA62, common, void(uint8_t*))                                          \
    X(BabyBioE_Nop, 0x11DAB6, common, void(uint8_t*))                                                \
    X(BabyBioE_Create, 0x11DACC, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(BabyBioCrawler_Size, 0x11DC32, common, uint32_t())                                             \
    X(BabyBioCrawler_StepFrame0, 0x11DC40, common, void(uint8_t*))                                   \
    X(BabyBioCrawler_StepFrame11, 0x11DCB6, common, void(uint8_t*))                                  \
    X(BabyBioCrawler_StateVertWait, 0x11DD2C, common, void(uint8_t*))                                \
    X(BabyBioCrawler_StepVertLeg, 0x11DD92, common, void(uint8_t*))                                  \
    X(BabyBioCrawler_StateHorizWait, 0x11DE38, common, void(uint8_t*))                               \
    X(BabyBioCrawler_StepHorizLeg, 0x11DE9E, common, void(uint8_t*))                                 \
    X(BabyBioCrawler_Nop, 0x11DF44, common, void(uint8_t*))                                          \
    X(BabyBioCrawler_Create, 0x11DF5A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))           \
    X(BabyBioCrawler_Move, 0x11E176, common, void(uint8_t*, uint16_t))                               \
    /* The BioBalls chain owner (bio_balls.cpp) */                                                  \
    X(BioBalls_Size, 0x11E7AA, common, uint32_t())                                                   \
    X(BioBalls_ClassHook, 0x11E7B8, common, void())                                                  \
    X(BioBalls_Create, 0x11E7C4, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(BioBalls_Update, 0x11E8F2, common, void(uint8_t*))                                             \
    X(BioBalls_Draw, 0x11E9CC, common, void(uint8_t*))                                               \
    X(BioBalls_Move, 0x11ED04, common, void(uint8_t*, uint16_t))                                     \
    X(BioBalls_StateStart, 0x11EEA8, common, void(uint8_t*))                                         \
    X(BioBalls_Hold, 0x11EF1E, common, uint16_t(uint8_t*))                                           \
    X(BioBalls_NextClear, 0x11EF42, common, void(uint8_t*))                                          \
    X(BioBalls_NextSet, 0x11EF96, common, void(uint8_t*))                                            \
    X(BioBalls_WaitPath, 0x11EFF2, common, uint16_t(uint8_t*))                                       \
    X(BioBalls_WaitGather, 0x11F05C, common, uint16_t(uint8_t*))                                     \
    X(BioBalls_Next, 0x11F0C6, common, void(uint8_t*))                                               \
    X(BioBalls_PlayAnimA, 0x11F11C, common, uint16_t(uint8_t*))                                      \
    X(BioBalls_PlayAnimB, 0x11F152, common, uint16_t(uint8_t*))                                      \
    X(BioBalls_IsFlagSet, 0x11F188, common, uint8_t(uint8_t*))                                       \
    X(BioBalls_InitList, 0x11F1A6, common, uint8_t*(uint16_t))                                       \
    X(BioBalls_UpdateBounds, 0x11F22C, common, void(uint8_t*))                                       \
    X(BioBalls_Layout, 0x11F2F2, common, void(uint8_t*, uint8_t*))                                   \
    X(BioBalls_StartPath, 0x11F3E2, common, void(uint8_t*, uint8_t*, uint16_t, int16_t, int16_t))    \
    X(BioBalls_ResetToOwner, 0x11F42C, common, void(uint8_t*, uint8_t*))                             \
    X(BioBalls_CollapseUnset, 0x11F4C0, common, void(uint8_t*))                                      \
    X(BioBalls_SetHead, 0x11F538, common, void(uint8_t*))                                            \
    X(BioBalls_Nop, 0x1203A4, common, void())                                                        \
    /* Its arrangements (bio_balls_arrangements.cpp) */                                             \
    X(BioBalls_Gather, 0x11F588, common, uint8_t(uint8_t*, uint16_t))                                \
    X(BioBalls_Orbit, 0x11F67C, common, uint8_t(uint8_t*, uint16_t))                                 \
    X(BioBalls_Wave, 0x11FAA2, common, uint8_t(uint8_t*, uint16_t))                                  \
    X(BioBalls_Split, 0x11FCB8, common, uint8_t(uint8_t*, uint16_t))                                 \
    X(BioBalls_FollowPath, 0x11FEE4, common, uint8_t(uint8_t*, uint16_t))                            \
    X(BioBalls_SlamBurst, 0x1200AE, common, void(int16_t, int16_t, uint8_t))                         \
    X(BioBalls_Rotate, 0x120124, common, uint8_t(uint8_t*, uint16_t))
// Hands the whole list to the runtime's declaration macro in one expansion, so each X line above
// is declared here. A signature changed in a line must also change in its _body definition in the
// .cpp file its group names.
ZN_DECLARE_ROUTINES(BIO_ROUTINES)
