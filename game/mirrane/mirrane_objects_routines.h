// The object classes of Mirrane A1 and A2: the stage warp that carries the
// players to the warp mark of its id, the crawlers that walk on floors and
// ceilings inside their box, leap between them, shoot and (kind 1) charge
// and blow themselves up, the parallax band sprites that follow one line of
// the background's scroll, and the patrol troopers that keep their distance
// from the nearest player, shoot, and back away or charge when hit.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: patrol_trooper.cpp,
// parallax_band_sprites.cpp, mirrane_crawler.cpp and stage_warp.cpp; the
// table is mirrane_objects_table.cpp, the cartridge places
// mirrane_objects_data.h.
#pragma once

#include "runtime/routine_list.h"

// Entries run in ascending cartridge address, class by class, from 0x06D1C2 to 0x085932. Every
// state routine takes the object and returns a uint16_t, the kind of value kit::next_state gives
// in mirrane_objects_calls.h, where 255 holds the next state until the running animation script
// ends. Each Init takes the object, x, y and the placement record, the same shape MirranePod_Init
// receives and passes on to its class create. MirraneCrawler_Nop4 sits in the crawler's group by
// its address, yet in the table only StageWarp_StateWarp takes it.
#define MIRRANE_OBJECTS_ROUTINES(X)                                                                  \
    /* The patrol trooper (patrol_trooper.cpp) */                                                    \
    X(PatrolTrooper_Size, 0x06D1C2, common, uint32_t())                                              \
    X(PatrolTrooper_Nop, 0x06D1D0, common, void(uint8_t*))                                           \
    X(PatrolTrooper_Nop2, 0x06D1E6, common, void(uint8_t*))                                          \
    X(PatrolTrooper_Nop3, 0x06D1EE, common, void())                                                  \
    X(PatrolTrooper_Init, 0x06D1F6, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PatrolTrooper_Hurt, 0x06D472, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(PatrolTrooper_StateStart, 0x06D4F6, common, uint16_t(uint8_t*))                                \
    X(PatrolTrooper_StateSettle, 0x06D51A, common, uint16_t(uint8_t*))                               \
    X(PatrolTrooper_StateStand, 0x06D69E, common, uint16_t(uint8_t*))                                \
    X(PatrolTrooper_StateApproach, 0x06D70E, common, uint16_t(uint8_t*))                             \
    X(PatrolTrooper_StateApproachWalk, 0x06D848, common, uint16_t(uint8_t*))                         \
    X(PatrolTrooper_StateAim, 0x06D92C, common, uint16_t(uint8_t*))                                  \
    X(PatrolTrooper_StateFire, 0x06D990, common, uint16_t(uint8_t*))                                 \
    X(PatrolTrooper_StateAfterFire, 0x06D9DE, common, uint16_t(uint8_t*))                            \
    X(PatrolTrooper_StateReact, 0x06DA42, common, uint16_t(uint8_t*))                                \
    X(PatrolTrooper_StateSeek, 0x06DB86, common, uint16_t(uint8_t*))                                 \
    X(PatrolTrooper_StateSeekPause, 0x06DCB2, common, uint16_t(uint8_t*))                            \
    X(PatrolTrooper_StateKnockBack, 0x06DCDC, common, uint16_t(uint8_t*))                            \
    X(PatrolTrooper_StateKnockBackEnd, 0x06DD32, common, uint16_t(uint8_t*))                         \
    X(PatrolTrooper_StateCornered, 0x06DDA0, common, uint16_t(uint8_t*))                             \
    X(PatrolTrooper_StateFlash, 0x06DDE0, common, uint16_t(uint8_t*))                                \
    X(PatrolTrooper_StateCharge, 0x06DE3A, common, uint16_t(uint8_t*))                               \
    X(PatrolTrooper_StateChargeEnd, 0x06DE90, common, uint16_t(uint8_t*))                            \
    /* The parallax band sprites (parallax_band_sprites.cpp) */                                      \
    X(ParallaxBandSprites_Size, 0x0777B4, common, uint32_t())                                        \
    X(ParallaxBandSprites_Nop, 0x0777C2, common, void())                                             \
    X(ParallaxBandSprites_Nop2, 0x0777CA, common, void(uint8_t*))                                    \
    X(ParallaxBandSprites_LoadSprites, 0x0777E0, common, void())                                     \
    X(ParallaxBandSprites_Start, 0x077814, common, void(uint8_t*))                                   \
    X(ParallaxBandSprites_Init, 0x077848, common, void(uint8_t*, int32_t, int32_t, uint8_t*))        \
    X(ParallaxBandSprites_Draw, 0x077988, common, void(uint8_t*))                                    \
    X(ParallaxBandSprites_StateIdle, 0x077CBC, common, uint16_t(uint8_t*))                           \
    /* The crawler (mirrane_crawler.cpp) */                                                          \
    X(MirraneCrawler_Size, 0x084190, common, uint32_t())                                             \
    X(MirraneCrawler_Nop, 0x08419E, common, void(uint8_t*))                                          \
    X(MirraneCrawler_Nop2, 0x0841B4, common, void(uint8_t*))                                         \
    X(MirraneCrawler_Nop3, 0x0841BC, common, void())                                                 \
    X(MirraneCrawler_Init, 0x0841C4, common, void(uint8_t*, int32_t, int32_t, uint8_t*))             \
    X(MirraneCrawler_Tick, 0x084500, common, void(uint8_t*))                                         \
    X(MirraneCrawler_Step, 0x084544, common, void(uint8_t*, int16_t))                                \
    X(MirraneCrawler_Fire, 0x0845EE, common, void(uint8_t*, int16_t, int16_t, int16_t))              \
    X(MirraneCrawler_StateStart, 0x08468E, common, uint16_t(uint8_t*))                               \
    X(MirraneCrawler_StateSettle, 0x0846B2, common, uint16_t(uint8_t*))                              \
    X(MirraneCrawler_StatePause, 0x084854, common, uint16_t(uint8_t*))                               \
    X(MirraneCrawler_StateKeepDistance, 0x0848CA, common, uint16_t(uint8_t*))                        \
    X(MirraneCrawler_StateIdle, 0x084988, common, uint16_t(uint8_t*))                                \
    X(MirraneCrawler_StateWalk, 0x0849F4, common, uint16_t(uint8_t*))                                \
    X(MirraneCrawler_StatePatrol, 0x084A44, common, uint16_t(uint8_t*))                              \
    X(MirraneCrawler_StateSeek, 0x084B28, common, uint16_t(uint8_t*))                                \
    X(MirraneCrawler_StateSeekWalk, 0x084B94, common, uint16_t(uint8_t*))                            \
    X(MirraneCrawler_StateAim, 0x084C62, common, uint16_t(uint8_t*))                                 \
    X(MirraneCrawler_StateShoot, 0x084CC6, common, uint16_t(uint8_t*))                               \
    X(MirraneCrawler_StateNext, 0x084D14, common, uint16_t(uint8_t*))                                \
    X(MirraneCrawler_StateLeap, 0x084D64, common, uint16_t(uint8_t*))                                \
    X(MirraneCrawler_StateMirror, 0x084DCC, common, uint16_t(uint8_t*))                              \
    X(MirraneCrawler_StateLand, 0x084E2A, common, uint16_t(uint8_t*))                                \
    X(MirraneCrawler_StateLanded, 0x084E8A, common, uint16_t(uint8_t*))                              \
    X(MirraneCrawler_StateCooldown, 0x084EEA, common, uint16_t(uint8_t*))                            \
    X(MirraneCrawler_StateDormant, 0x084F5A, common, uint16_t(uint8_t*))                             \
    X(MirraneCrawler_StateCharge, 0x08503E, common, uint16_t(uint8_t*))                              \
    X(MirraneCrawler_StateArm, 0x085130, common, uint16_t(uint8_t*))                                 \
    X(MirraneCrawler_StateBlink, 0x08515A, common, uint16_t(uint8_t*))                               \
    X(MirraneCrawler_StateExplode, 0x0851BE, common, uint16_t(uint8_t*))                             \
    X(MirraneCrawler_Nop4, 0x0853FA, common, void())                                                 \
    /* The warp mark and the stage warp (stage_warp.cpp) */                                          \
    X(WarpMark_Size, 0x085402, common, uint32_t())                                                   \
    X(WarpMark_SetupRecord, 0x085410, common, void(uint8_t*, uint8_t*))                              \
    X(StageWarp_Size, 0x085444, common, uint32_t())                                                  \
    X(StageWarp_Nop, 0x085452, common, void(uint8_t*))                                               \
    X(StageWarp_Nop2, 0x085468, common, void(uint8_t*))                                              \
    X(StageWarp_Nop3, 0x085470, common, void())                                                      \
    X(StageWarp_Init, 0x085478, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                  \
    X(StageWarp_StateStart, 0x08555E, common, uint16_t(uint8_t*))                                    \
    X(StageWarp_StateWait, 0x085582, common, uint16_t(uint8_t*))                                     \
    X(StageWarp_StateWarp, 0x085696, common, uint16_t(uint8_t*))                                     \
    X(StageWarp_StateHold, 0x0857DC, common, uint16_t(uint8_t*))                                     \
    X(StageWarp_StateArrive, 0x085850, common, uint16_t(uint8_t*))                                   \
    X(StageWarp_StateResume, 0x0858F6, common, uint16_t(uint8_t*))                                   \
    X(StageWarp_Nop4, 0x085932, common, void())
ZN_DECLARE_ROUTINES(MIRRANE_OBJECTS_ROUTINES)
