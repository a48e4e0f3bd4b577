// The magnetic glob and the flux bomb: the two weapon objects shared by all
// players and the Ferrox boss, each a single object in a fixed game
// variable (g_MagneticGlobObj, g_FluxBombObj) that a new shot or throw
// re-creates in place, ending the one under way.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: magnetic_glob.cpp and
// flux_bomb.cpp; the table ferrox_weapons_table.cpp; the places
// ferrox_weapons_data.h.
#pragma once

#include "runtime/routine_list.h"

// Each X entry names a routine, its 68000 address, its form and its signature, and the body
// defined for it must match that signature. For example, FluxBomb_Fire's uint8_t*(int32_t,
// int32_t, uint8_t, uint8_t, uint8_t, uint8_t) is FluxBomb_Fire_body(x, y, aim, player, low,
// strong) in flux_bomb.cpp. Entries are grouped by object rather than sorted by address:
// FluxBomb_Size at 0x157BA6 comes after MagneticGlob_Size at 0x157BB4.
#define FERROX_WEAPONS_ROUTINES(X)                                                                   \
    /* The magnetic glob (magnetic_glob.cpp) */                                                     \
    X(MagneticGlob_Size, 0x157BB4, common, uint32_t())                                               \
    X(MagneticGlob_SetFrame, 0x157BD2, common, void(uint8_t*, uint8_t))                              \
    X(MagneticGlob_Draw, 0x157C22, common, void(uint8_t*))                                           \
    X(MagneticGlob_Spawn, 0x157C5C, common, uint8_t*(uint32_t, uint8_t*, int32_t, int32_t, uint8_t*)) \
    X(MagneticGlob_HitVictim, 0x157CB2, common, uint8_t(uint8_t*, int16_t, int16_t, uint8_t*))       \
    X(MagneticGlob_OffScreen, 0x157CFE, common, uint8_t(uint8_t*))                                   \
    X(MagneticGlob_Start, 0x157D5E, common, void(uint8_t*))                                          \
    X(MagneticGlob_Expire, 0x157E64, common, void(uint8_t*))                                         \
    X(MagneticGlob_Update, 0x157ED6, common, void(uint8_t*))                                         \
    X(MagneticGlob_SetDirAnim, 0x1580B2, common, void(uint8_t*))                                     \
    X(MagneticGlob_Create, 0x1581CA, common, void(uint8_t*, int32_t, int32_t, uint8_t*))             \
    X(MagneticGlob_OffsetsLow, 0x1592F6, common, void(uint8_t, int16_t*, int16_t*, int32_t*, int16_t*)) \
    X(MagneticGlob_OffsetsAir, 0x159354, common, void(uint8_t, int16_t*, int16_t*, int32_t*, int16_t*)) \
    X(MagneticGlob_OffsetsGround, 0x1594C0, common, void(uint8_t, int16_t*, int16_t*, int32_t*, int16_t*)) \
    X(MagneticGlob_Fire, 0x1595EE, common,                                                           \
      uint8_t*(int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint16_t))              \
    /* The flux bomb (flux_bomb.cpp) */                                                             \
    X(FluxBomb_Size, 0x157BA6, common, uint32_t())                                                   \
    X(FluxBomb_Reset, 0x157BC2, common, void())                                                      \
    X(FluxBomb_Spawn, 0x158260, common, uint8_t*(uint32_t, uint8_t*, int32_t, int32_t, uint8_t*))    \
    X(FluxBomb_Create, 0x1582B6, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                 \
    X(FluxBomb_BlastStep, 0x1583D6, common, void(uint8_t*))                                          \
    X(FluxBomb_GatherStep, 0x158474, common, void(uint8_t*))                                         \
    X(FluxBomb_StartGather, 0x158536, common, void(uint8_t*))                                        \
    X(FluxBomb_BlastTiles, 0x158610, common, void(uint8_t*, int16_t, int16_t, int16_t, int16_t))     \
    X(FluxBomb_BlastHit, 0x158876, common, void(uint8_t*))                                           \
    X(FluxBomb_StartBlast, 0x158992, common, void(uint8_t*))                                         \
    X(FluxBomb_Update, 0x158A60, common, void(uint8_t*))                                             \
    X(FluxBomb_SetFrame, 0x158AC0, common, void(uint8_t*, uint8_t))                                  \
    X(FluxBomb_DrawGather, 0x158AF8, common, void(uint8_t*))                                         \
    X(FluxBomb_DrawBlast, 0x158C0E, common, void(uint8_t*))                                          \
    X(FluxBomb_Draw, 0x158DD4, common, void(uint8_t*))                                               \
    X(FluxBomb_Launch, 0x158E32, common, uint16_t(uint8_t*))                                         \
    X(FluxBomb_Fly, 0x158E78, common, uint16_t(uint8_t*))                                            \
    X(FluxBomb_Gather, 0x158EEE, common, uint16_t(uint8_t*))                                         \
    X(FluxBomb_Detonate, 0x158F32, common, uint16_t(uint8_t*))                                       \
    X(FluxBomb_BlastWait, 0x158F68, common, uint16_t(uint8_t*))                                      \
    X(FluxBomb_Explode, 0x158F92, common, uint16_t(uint8_t*))                                        \
    X(FluxBomb_LaunchHeld, 0x158FE4, common, uint16_t(uint8_t*))                                     \
    X(FluxBomb_Held, 0x159030, common, uint16_t(uint8_t*))                                           \
    X(FluxBomb_OffsetsLow, 0x1597BE, common, void(uint8_t, int16_t*, int16_t*, int32_t*))            \
    X(FluxBomb_OffsetsGround, 0x15980C, common, void(uint8_t, int16_t*, int16_t*, int32_t*))         \
    X(FluxBomb_Fire, 0x1598F6, common, uint8_t*(int32_t, int32_t, uint8_t, uint8_t, uint8_t, uint8_t))
// The same list also goes to ZN_DEFINE_ROUTINE_MODULE in ferrox_weapons_table.cpp, together with
// FERROX_WEAPONS_TAKES. Each pair in that list names only routines declared here, such as
// FluxBomb_Create storing FluxBomb_LaunchHeld or FluxBomb_Launch as the first state. A routine
// added or removed here must be matched in both places. Bodies call each other through these
// declared names, not through the _body functions, as when FluxBomb_BlastHit_body calls
// FluxBomb_BlastTiles.
ZN_DECLARE_ROUTINES(FERROX_WEAPONS_ROUTINES)
