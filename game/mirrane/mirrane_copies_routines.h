// The Mirrane copies and the wave phase of Mirrane A5: the copy base class
// (create, arena, move, hurt, flinch, expire and the fixed lists), the seven
// copy classes with the character identity and the copy maker by character,
// the wave phase (start, duels with the arena camera, kill counts, the end
// and the collapse), the stage's summon and gate tile hooks, the maker that
// drops pods and the pod that hatches a copy.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: mirrane_maker.cpp, mirrane_pod.cpp,
// mirrane_copy.cpp, mirrane_copy_classes.cpp, mirrane_wave.cpp,
// mirrane_gate.cpp; the table is mirrane_copies_table.cpp, the cartridge
// places mirrane_copies_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each X line gives a routine's name, its 68000 address, its form and its C++ signature, and the
// whole list is expanded twice: by ZN_DECLARE_ROUTINES below and by ZN_DEFINE_ROUTINE_MODULE in
// the table file, so one entry feeds both. The entries are grouped by body file and their
// addresses rise down the list. Every line but the last ends in a backslash and the group labels
// are block comments, because a line comment would swallow the continuation and end the macro
// early. State routines share one form: object pointer in, uint16_t out. The create routines take
// the object, x, y and the placement record.
#define MIRRANE_COPIES_ROUTINES(X)                                                                   \
    /* The maker (mirrane_maker.cpp) */                                                             \
    X(MirraneMaker_Size, 0x0945C6, common, uint32_t())                                               \
    X(MirraneMaker_Nop, 0x0945D4, common, void(uint8_t*))                                            \
    X(MirraneMaker_Init, 0x0945E0, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(MirraneMaker_StateWaitKills, 0x0946BA, common, uint16_t(uint8_t*))                             \
    X(MirraneMaker_StateHold, 0x09472E, common, uint16_t(uint8_t*))                                  \
    X(MirraneMaker_StatePause, 0x094752, common, uint16_t(uint8_t*))                                 \
    X(MirraneMaker_DropBrunok, 0x0947A6, common, uint16_t(uint8_t*))                                 \
    X(MirraneMaker_StateRemove, 0x094834, common, uint16_t(uint8_t*))                                \
    X(MirraneMaker_DropOptrel, 0x094850, common, uint16_t(uint8_t*))                                 \
    X(MirraneMaker_DropTessan, 0x0948DE, common, uint16_t(uint8_t*))                                 \
    X(MirraneMaker_DropFerrox, 0x09496C, common, uint16_t(uint8_t*))                                 \
    X(MirraneMaker_DropPorvine, 0x0949FA, common, uint16_t(uint8_t*))                                \
    X(MirraneMaker_DropMindra, 0x094A88, common, uint16_t(uint8_t*))                                 \
    X(MirraneMaker_DropVarko, 0x094B16, common, uint16_t(uint8_t*))                                  \
    X(MirraneMaker_Nop2, 0x094BA4, common, void())                                                   \
    /* The pod (mirrane_pod.cpp) */                                                                 \
    X(MirranePod_Size, 0x094C82, common, uint32_t())                                                 \
    X(MirranePod_Spawn, 0x094C90, common, uint8_t*(uint8_t*, uint32_t))                              \
    X(MirranePod_Nop, 0x094CDA, common, void(uint8_t*))                                              \
    X(MirranePod_Nop2, 0x094CE6, common, void())                                                     \
    X(MirranePod_Init, 0x094CF2, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(MirranePod_Step, 0x094E7A, common, void(uint8_t*, int16_t))                                    \
    X(MirranePod_StateStart, 0x094EFC, common, uint16_t(uint8_t*))                                   \
    X(MirranePod_StateDrop, 0x094F20, common, uint16_t(uint8_t*))                                    \
    X(MirranePod_StateFall, 0x094F50, common, uint16_t(uint8_t*))                                    \
    X(MirranePod_StateBounce, 0x094FB2, common, uint16_t(uint8_t*))                                  \
    X(MirranePod_StateLand, 0x095014, common, uint16_t(uint8_t*))                                    \
    X(MirranePod_StateBalls, 0x095094, common, uint16_t(uint8_t*))                                   \
    X(MirranePod_StateHatch, 0x0950D6, common, uint16_t(uint8_t*))                                   \
    X(MirranePod_Nop3, 0x09511E, common, void())                                                     \
    /* The copy base class (mirrane_copy.cpp) */                                                    \
    X(MirraneCopy_Size, 0x095208, common, uint32_t())                                                \
    X(MirraneCopy_Nop, 0x095216, common, void(uint8_t*))                                             \
    X(MirraneCopy_Nop2, 0x09522C, common, void())                                                    \
    X(MirraneCopy_ResetKills, 0x095238, common, void())                                              \
    X(MirraneCopy_Init, 0x095250, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(MirraneCopy_Leave, 0x0954C8, common, void(uint8_t*))                                           \
    X(MirraneCopy_Expire, 0x09550C, common, void(uint8_t*))                                          \
    X(MirraneCopy_Nop3, 0x095586, common, void())                                                    \
    X(MirraneCopy_Update, 0x09558E, common, void(uint8_t*))                                          \
    X(MirraneCopy_Move, 0x095618, common, void(uint8_t*, int16_t))                                   \
    X(MirraneCopy_Withdraw, 0x0956D2, common, uint16_t(uint8_t*))                                    \
    X(MirraneCopy_Hurt, 0x095758, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(MirraneCopy_StateDrop, 0x095876, common, uint16_t(uint8_t*))                                   \
    X(MirraneCopy_Flinch, 0x0958F6, common, uint16_t(uint8_t*))                                      \
    X(MirraneCopy_StartHidden, 0x0959E0, common, void(uint8_t*))                                     \
    X(MirraneCopy_StateBurst, 0x096318, common, uint16_t(uint8_t*))                                  \
    /* The seven copy classes and the identity (mirrane_copy_classes.cpp) */                        \
    X(EvilBrunok_Size, 0x097DB4, common, uint32_t())                                                 \
    X(EvilBrunok_Init, 0x097DC2, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(EvilOptrel_Size, 0x098282, common, uint32_t())                                                 \
    X(EvilOptrel_Init, 0x098290, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(EvilTessan_Size, 0x0982FC, common, uint32_t())                                                 \
    X(EvilTessan_Init, 0x09830A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(EvilFerrox_Size, 0x0983E8, common, uint32_t())                                                 \
    X(EvilFerrox_Init, 0x0983F6, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(EvilPorvine_Size, 0x098606, common, uint32_t())                                                \
    X(EvilPorvine_Init, 0x098614, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(EvilMindra_Size, 0x098990, common, uint32_t())                                                 \
    X(EvilMindra_Init, 0x09899E, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(EvilVarko_Size, 0x098B44, common, uint32_t())                                                  \
    X(EvilVarko_Init, 0x098B52, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                  \
    X(Mirrane_CharacterOf, 0x098CC8, common, uint16_t(uint8_t*))                                     \
    X(Mirrane_SpawnCopy, 0x098DA8, common, uint8_t*(uint8_t*, uint8_t*))                             \
    /* The wave phase (mirrane_wave.cpp) */                                                         \
    X(MirraneWave_CountMakerKill, 0x098F92, common, void(uint8_t*))                                  \
    X(MirraneWave_LoadSprites, 0x098FB6, common, void())                                             \
    X(MirraneWave_Start, 0x099016, common, void())                                                   \
    X(MirraneWave_DuelStart, 0x09907A, common, void(uint8_t*))                                       \
    X(MirraneWave_CollapseFrame, 0x09921E, common, void())                                           \
    X(MirraneWave_End, 0x0993C0, common, void())                                                     \
    X(MirraneWave_DuelEnd, 0x0993DC, common, void(uint8_t*))                                         \
    /* The A5 gate's tile hooks (mirrane_gate.cpp) */                                               \
    X(MirraneWave_TileHookSummon, 0x099466, common, uint16_t(int16_t, int16_t, uint8_t*))            \
    X(MirraneWave_TileHookGate, 0x099526, common, uint16_t(int16_t, int16_t, uint8_t*))              \
    X(MirraneWave_InstallTileHooks, 0x09980C, common, uint8_t())                                     \
    /* The wave phase's hooks and camera (mirrane_wave.cpp) */                                      \
    X(MirraneWave_FrameHook, 0x09984A, common, void())                                               \
    X(MirraneWave_HeapSize, 0x09989E, common, uint16_t())                                            \
    X(MirraneWave_CamFollow, 0x0998E6, common, void(uint8_t*))                                       \
    X(MirraneWave_CamArena, 0x099BBE, common, void(uint8_t*))                                        \
    X(MirraneWave_CamRelease, 0x099BF0, common, void(uint8_t*))                                      \
    X(MirraneWave_SegHookDuel, 0x099C22, common, uint16_t())                                         \
    X(Mirrane_LoadCopyPalette, 0x099C36, common, void(uint16_t))                                     \
    X(MirraneWave_Nop, 0x099C88, common, void())
// Expanding the list here gives the names the body files use. The copy code calls MirraneWave_End,
// MirraneWave_DuelEnd and Mirrane_CharacterOf through these names. Each listed routine is defined
// as Name_body with exactly the listed signature; MirraneCopy_Hurt_body, for example, takes the
// copy, the attacker, two signed bytes and the hit's x and y. A changed signature therefore has to
// change here and at its body together.
ZN_DECLARE_ROUTINES(MIRRANE_COPIES_ROUTINES)
