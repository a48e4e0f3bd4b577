// The Halcyra world's stage A2 (scene 13) and its classes: the stage entry
// with its installers, tile hook and segment-type hooks, the retracting
// floor that trigger blocks open, and the zapper.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: halcyra_a2.cpp, retract_floor.cpp,
// zapper.cpp; the table is halcyra_a2_table.cpp, the cartridge places
// halcyra_a2_data.h.
#pragma once

#include "runtime/routine_list.h"

// Entries stand in ascending address order: the stage's routines from 0x0228C2 to 0x022BA2, then
// the floor's from 0x0268FE, then the zapper's from 0x027230. A new entry goes where its address
// falls. The routines that take a uint8_t* and return a uint16_t are the floor's and the zapper's
// states. Both Create routines share one signature: a record pointer, two longs and a second
// pointer. Each line but the last ends in a backslash, so an entry appended at the end needs one
// added to the line before it.
#define HALCYRA_A2_ROUTINES(X)                                                        \
    /* Halcyra A2 (halcyra_a2.cpp) */                                                 \
    X(HalcyraA2_EmptyInit1, 0x0228C2, common, void())                                  \
    X(HalcyraA2_ResetCounters, 0x0228CA, common, void())                               \
    X(HalcyraA2_EmptyStep, 0x0228DC, common, void())                                   \
    X(HalcyraA2_TileHook, 0x02295C, common, uint16_t(int16_t, int16_t))                \
    X(HalcyraA2_InstallTileHooks, 0x0229E8, common, void())                            \
    X(HalcyraA2_FrameHook, 0x022A1C, common, void())                                   \
    X(HalcyraA2_LoadLevel, 0x022A4E, common, void())                                   \
    X(HalcyraA2_EmptyInit2, 0x022ADA, common, void())                                  \
    X(HalcyraA2_LowerCamLimit, 0x022AE2, common, void())                               \
    X(HalcyraA2_StartPlayers, 0x022AF6, common, void())                                \
    X(HalcyraA2_SegHookPass, 0x022B18, common, uint16_t(uint16_t))                     \
    X(HalcyraA2_SegHookExit, 0x022B2E, common, uint16_t(uint16_t))                     \
    X(HalcyraA2_InstallSegHooks, 0x022B4E, common, void())                             \
    X(HalcyraA2_RunEmptyInits, 0x022B66, common, void())                               \
    X(HalcyraA2_EmptyInit3, 0x022B76, common, void())                                  \
    X(HalcyraA2_InstallHooks, 0x022B7E, common, void())                                \
    X(Scene_HalcyraA2, 0x022BA2, common, void())                                       \
    /* The retracting floor (retract_floor.cpp) */                                    \
    X(RetractFloor_Size, 0x0268FE, common, uint32_t())                                 \
    X(RetractFloor_TriggerNearest, 0x02690C, common, void(int16_t))                    \
    X(RetractFloor_Empty1, 0x0269CE, common, void(uint8_t*))                           \
    X(RetractFloor_Empty2, 0x0269E4, common, void(uint8_t*))                           \
    X(RetractFloor_LevelInit, 0x0269EC, common, void())                                \
    X(RetractFloor_Create, 0x026A0A, common, void(uint8_t*, int32_t, int32_t, uint8_t*)) \
    X(RetractFloor_Draw, 0x026AA0, common, void(uint8_t*))                             \
    X(RetractFloor_Trigger, 0x026CFA, common, void(uint8_t*))                          \
    X(RetractFloor_StateStart, 0x026D8E, common, uint16_t(uint8_t*))                   \
    X(RetractFloor_StateIdle, 0x026DB2, common, uint16_t(uint8_t*))                    \
    X(RetractFloor_StateDrop, 0x026E10, common, uint16_t(uint8_t*))                    \
    X(RetractFloor_StateOpen, 0x026ED8, common, uint16_t(uint8_t*))                    \
    X(RetractFloor_StateExpire, 0x026F2E, common, uint16_t(uint8_t*))                  \
    /* The zapper (zapper.cpp) */                                                     \
    X(Zapper_Size, 0x027230, common, uint32_t())                                       \
    X(Zapper_Empty1, 0x02723E, common, void(uint8_t*))                                 \
    X(Zapper_Empty2, 0x027254, common, void(uint8_t*))                                 \
    X(Zapper_LevelInit, 0x02725C, common, void())                                      \
    X(Zapper_Create, 0x02727A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))     \
    X(Zapper_StateKind0, 0x027352, common, uint16_t(uint8_t*))                         \
    X(Zapper_StateKind1, 0x027388, common, uint16_t(uint8_t*))                         \
    X(Zapper_StateKind2, 0x0273BE, common, uint16_t(uint8_t*))
// Turns each entry into a declaration, so other files can call a routine by name or pass it as a
// value. The same list feeds ZN_DEFINE_ROUTINE_MODULE in halcyra_a2_table.cpp, so adding or
// renaming an entry here changes the declarations and the module together. Every pair in that
// file's HALCYRA_A2_TAKES names entries of this list. In those pairs the floor's states chain
// Start, Idle, Drop, Open, Expire, and each zapper state takes its own address.
ZN_DECLARE_ROUTINES(HALCYRA_A2_ROUTINES)
