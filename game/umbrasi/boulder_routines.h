// The boulders of Umbrasi B2: the falling boulder that bounces down through
// the floors, sinking a layer on ordinary floors and breaking the blocks of
// breakable ones, and shatters into three pieces when hit; with the pool of
// rubble sprites its class sets up.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: boulder.cpp; the table is
// boulder_table.cpp, the cartridge places boulder_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each X entry gives a routine's name, its address, the form common and its C++ signature, and
// each signature matches the Name_body function written for that name: Boulder_Rain is
// void(int32_t) as Boulder_Rain_body(int32_t y), and Boulder_DebrisAlloc returns uint8_t*, null
// when the pool is full. The list also carries the B2 boss routines, and its order is not address
// order: the attack-cycle block starts at 0x05C4A0, after entries up to 0x05CF68. Every line but
// the last ends in a backslash, so a new entry needs one on the line before it.
#define BOULDER_ROUTINES(X)                                                                          \
    X(Boulder_Size, 0x05AD20, common, uint32_t())                                                    \
    X(Boulder_PickLayer, 0x05AD2E, common, void(uint8_t*))                                           \
    X(Boulder_SetupPieces, 0x05AE10, common, void(uint8_t*))                                         \
    X(Boulder_Rain, 0x05AED2, common, void(int32_t))                                                 \
    X(Boulder_InitDebrisPool, 0x05B016, common, void(uint8_t*))                                      \
    X(Boulder_DebrisAlloc, 0x05B058, common, uint8_t*())                                             \
    X(Boulder_DebrisFree, 0x05B08E, common, void(uint8_t*))                                          \
    X(Boulder_UpdateDebris, 0x05B0C8, common, void())                                                \
    X(Boulder_DebrisBurst, 0x05B322, common, void(int16_t, int16_t, int16_t))                        \
    X(Boulder_StateHeld, 0x05B58E, common, uint16_t(uint8_t*))                                       \
    X(Boulder_StartHeld, 0x05B5D4, common, uint16_t(uint8_t*))                                       \
    X(Boulder_StartFalling, 0x05B614, common, uint16_t(uint8_t*))                                    \
    X(Boulder_StateBounce, 0x05B65A, common, uint16_t(uint8_t*))                                     \
    X(Boulder_StatePieces, 0x05B98C, common, uint16_t(uint8_t*))                                     \
    X(Boulder_Shatter, 0x05BAAC, common, uint16_t(uint8_t*))                                         \
    X(Boulder_Nop, 0x05BB06, common, void(uint32_t))                                                 \
    X(Boulder_LevelInit, 0x05BB0E, common, void(uint32_t))                                           \
    X(Boulder_Deactivate, 0x05BB86, common, void(uint8_t*))                                          \
    X(Boulder_Expire, 0x05BBA4, common, void(uint8_t*))                                              \
    X(Boulder_FrameStep, 0x05BBC2, common, void(uint8_t*))                                           \
    X(Boulder_Move, 0x05BC9C, common, void(uint8_t*, uint16_t))                                      \
    X(Boulder_Hurt, 0x05BD34, common, uint32_t(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(Boulder_Draw, 0x05BD92, common, void(uint8_t*))                                                \
    X(Boulder_Init, 0x05BF4A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                    \
    X(Boulder_Spawn, 0x05C07C, common, uint8_t*(int32_t, int32_t, int16_t))                          \
    /* The B2 boss: body, approach and fight start (b2_boss.cpp) */                                 \
    X(UmbrasiB2Boss_Size, 0x05C170, common, uint32_t())                                              \
    X(UmbrasiB2Boss_FloorHookOpen, 0x05C17E, common, uint16_t(uint16_t))                             \
    X(UmbrasiB2Boss_FloorHookSolid, 0x05C19C, common, uint16_t(uint16_t))                            \
    X(UmbrasiB2Boss_OnPlatform, 0x05C1B2, common, uint16_t(uint8_t*, uint8_t*))                      \
    X(UmbrasiB2Boss_OpenFloors, 0x05C1F4, common, void(uint8_t*))                                    \
    X(UmbrasiB2Boss_CloseFloors, 0x05C204, common, void(uint8_t*))                                   \
    X(UmbrasiB2Boss_ResetPlayerLayer, 0x05C22E, common, void(uint8_t*))                              \
    X(UmbrasiB2Boss_StateStart, 0x05C286, common, uint16_t(uint8_t*))                                \
    X(UmbrasiB2Boss_StateSettle, 0x05C302, common, uint16_t(uint8_t*))                               \
    X(UmbrasiB2Boss_StateApproach, 0x05C324, common, uint16_t(uint8_t*))                             \
    X(UmbrasiB2Boss_StateAwaitP1, 0x05C3C2, common, uint16_t(uint8_t*))                              \
    X(UmbrasiB2Boss_StateAwaitP2, 0x05C3EE, common, uint16_t(uint8_t*))                              \
    X(UmbrasiB2Boss_StateStartFight, 0x05C41A, common, uint16_t(uint8_t*))                           \
    X(UmbrasiB2Boss_Nop, 0x05CD46, common, void(uint32_t))                                           \
    X(UmbrasiB2Boss_SpawnSetup, 0x05CD4E, common, void(uint8_t*, uint8_t*))                          \
    X(UmbrasiB2Boss_Nop2, 0x05CD7E, common, void())                                                  \
    X(UmbrasiB2Boss_Nop3, 0x05CE28, common, void(uint32_t))                                          \
    X(UmbrasiB2Boss_FrameStep, 0x05CE3A, common, void(uint8_t*))                                     \
    X(UmbrasiB2Boss_Init, 0x05CF68, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    /* The B2 boss: attack cycle, hits and defeat (b2_boss_attacks.cpp) */                          \
    X(UmbrasiB2Boss_StateChoose, 0x05C4A0, common, uint16_t(uint8_t*))                               \
    X(UmbrasiB2Boss_StateExpose, 0x05C5CE, common, uint16_t(uint8_t*))                               \
    X(UmbrasiB2Boss_StateExposed, 0x05C604, common, uint16_t(uint8_t*))                              \
    X(UmbrasiB2Boss_StateLift, 0x05C626, common, uint16_t(uint8_t*))                                 \
    X(UmbrasiB2Boss_StateThrow, 0x05C6AA, common, uint16_t(uint8_t*))                                \
    X(UmbrasiB2Boss_StateDashPrep, 0x05C8F4, common, uint16_t(uint8_t*))                             \
    X(UmbrasiB2Boss_StateDash, 0x05C92A, common, uint16_t(uint8_t*))                                 \
    X(UmbrasiB2Boss_StateDashOut, 0x05C9A2, common, uint16_t(uint8_t*))                              \
    X(UmbrasiB2Boss_StateDashStop, 0x05CA12, common, uint16_t(uint8_t*))                             \
    X(UmbrasiB2Boss_StateReturn, 0x05CA4A, common, uint16_t(uint8_t*))                               \
    X(UmbrasiB2Boss_StateReturning, 0x05CAA0, common, uint16_t(uint8_t*))                            \
    X(UmbrasiB2Boss_StateHome, 0x05CB04, common, uint16_t(uint8_t*))                                 \
    X(UmbrasiB2Boss_StateRunnerLeft, 0x05CB32, common, uint16_t(uint8_t*))                           \
    X(UmbrasiB2Boss_StateRunnerRight, 0x05CB72, common, uint16_t(uint8_t*))                          \
    X(UmbrasiB2Boss_StateRunners, 0x05CBB2, common, uint16_t(uint8_t*))                              \
    X(UmbrasiB2Boss_StateHitSpecial, 0x05CBF2, common, uint16_t(uint8_t*))                           \
    X(UmbrasiB2Boss_StateFlash, 0x05CC3A, common, uint16_t(uint8_t*))                                \
    X(UmbrasiB2Boss_StateHit, 0x05CC92, common, uint16_t(uint8_t*))                                  \
    X(UmbrasiB2Boss_StateDefeat, 0x05CCDA, common, uint16_t(uint8_t*))                               \
    X(UmbrasiB2Boss_Hurt, 0x05CD86, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t))
// The whole list, boss entries included, is expanded here by the declaring macro. The bodies call
// routines by their plain names, as Boulder_DebrisBurst_body calls Boulder_DebrisAlloc and
// Boulder_UpdateDebris_body calls Boulder_DebrisFree, and boulder_rain.cpp reaches these names
// through this header.
ZN_DECLARE_ROUTINES(BOULDER_ROUTINES)
