// The Halcyra world's B stages and their boss: the scene entries of B1
// (scene 9, with its scripted intro through five camera modes) and B2
// (scene 11, with its flickering scene sprite), the tile hooks, palette
// fade and cycles and the scaler helper they share, and the BigZealant
// that ends B1: its body (glide, hover, draw, hurt, defeat), its entrance
// through the wall, its attack loop and its shot.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies: halcyra_b1.cpp, halcyra_b2.cpp,
// bigzealant.cpp, bigzealant_entrance.cpp, bigzealant_attacks.cpp,
// bigzealant_shot.cpp; the table is halcyra_b_table.cpp, the cartridge
// places halcyra_b_data.h.
#pragma once

#include "runtime/routine_list.h"

// Entries are grouped by the file that holds their bodies, not by address. The shot's routines lie
// between B1's and the body's, BigZealant_Defeated (0x010B00) lies between the entrance's
// SetUpImage and WaitPlayers, BigZealant_Nop comes after the attack loop's Pause60, and B2's
// routines sit far above the rest. Every entry uses the common form. The BigZealant's and shot's
// states take one record pointer and return a word. Tile hooks take a column and a row, and camera
// routines take the camera record, as halcyra_b2.cpp's versions show. Each body is defined as
// Name_body in the file named above its group.
#define HALCYRA_B_ROUTINES(X)                                                                       \
    /* Halcyra B1 (halcyra_b1.cpp) */                                                               \
    X(HalcyraB1_SetIntroPalette, 0x00F59A, common, void())                                           \
    X(HalcyraB1_RestorePalette, 0x00F60E, common, void())                                            \
    X(HalcyraB1_FadePaletteStep, 0x00F648, common, void(int16_t, uint8_t*))                          \
    X(HalcyraB1_CamIntroStart, 0x00F778, common, void(uint8_t*))                                     \
    X(HalcyraB1_CamIntroHold, 0x00F80A, common, void(uint8_t*))                                      \
    X(HalcyraB1_CamIntroRise, 0x00F896, common, void(uint8_t*))                                      \
    X(HalcyraB1_CamIntroFade, 0x00F942, common, void(uint8_t*))                                      \
    X(HalcyraB1_CamIntroLand, 0x00FA24, common, void(uint8_t*))                                      \
    X(HalcyraB1_SetUpIntro, 0x00FB54, common, void())                                                \
    X(HalcyraB1_MoveCamera, 0x00FC12, common, void(int16_t, int16_t))                                \
    X(HalcyraB1_CyclePalettes, 0x00FCA2, common, void())                                             \
    X(HalcyraB1_TileHook, 0x00FCE2, common, uint16_t(int16_t, int16_t))                              \
    X(HalcyraB1_InstallTileHooks, 0x00FD44, common, void())                                          \
    X(HalcyraB1_FrameHook, 0x00FD78, common, void())                                                 \
    X(Scene_HalcyraB1, 0x00FDAA, common, void())                                                     \
    X(HalcyraB1_ScaleToVram, 0x00FEF6, common, void(uint8_t*, uint8_t*, int16_t, uint8_t))           \
    /* The BigZealant's shot (bigzealant_shot.cpp) */                                               \
    X(BigZealantShot_Size, 0x00FFAE, common, uint32_t())                                             \
    X(BigZealantShot_Create, 0x00FFBC, common, void(uint8_t*, int32_t, int32_t, uint8_t*))           \
    X(BigZealantShot_Update, 0x010050, common, void(uint8_t*))                                       \
    X(BigZealantShot_Attach, 0x010098, common, void(uint8_t*, uint8_t*, int16_t, int16_t, int16_t))  \
    X(BigZealantShot_Launch, 0x0100D4, common, uint16_t(uint8_t*))                                   \
    X(BigZealantShot_Fly, 0x01014C, common, uint16_t(uint8_t*))                                      \
    /* The BigZealant's body (bigzealant.cpp) */                                                    \
    X(BigZealant_Size, 0x0101CE, common, uint32_t())                                                 \
    X(BigZealant_Nop1, 0x0101DC, common, void(uint8_t*))                                             \
    X(BigZealant_Nop2, 0x0101E8, common, void())                                                     \
    X(BigZealant_Create, 0x0101F4, common, void(uint8_t*, int32_t, int32_t, uint8_t*))               \
    X(BigZealant_Start, 0x01033E, common, void(uint8_t*))                                            \
    X(BigZealant_Leave, 0x01038A, common, void(uint8_t*))                                            \
    X(BigZealant_TestAlive, 0x0103B6, common, uint8_t(uint8_t*))                                     \
    X(BigZealant_Explode, 0x0103F0, common, uint16_t(uint8_t*))                                      \
    X(BigZealant_Move, 0x01042C, common, void(uint8_t*, int16_t))                                    \
    X(BigZealant_Draw, 0x0106B8, common, void(uint8_t*))                                             \
    X(BigZealant_Hurt, 0x0107EA, common, void(uint8_t*, uint8_t*, int8_t, int8_t, int16_t, int16_t)) \
    X(BigZealant_GoToY, 0x0108CE, common, void(uint8_t*, int16_t))                                   \
    X(BigZealant_GoToX, 0x01091E, common, void(uint8_t*, int16_t))                                   \
    X(BigZealant_Defeated, 0x010B00, common, uint16_t(uint8_t*))                                     \
    X(BigZealant_Nop, 0x0118B6, common, void())                                                      \
    /* The BigZealant's entrance (bigzealant_entrance.cpp) */                                       \
    X(BigZealant_LoadDebrisArt, 0x01096E, common, void())                                            \
    X(BigZealant_SetUpImage, 0x01098E, common, uint16_t(uint8_t*))                                   \
    X(BigZealant_WaitPlayers, 0x010B3C, common, uint16_t(uint8_t*))                                  \
    X(BigZealant_GlideIn, 0x010D76, common, uint16_t(uint8_t*))                                      \
    X(BigZealant_WaitArrival, 0x010DB2, common, uint16_t(uint8_t*))                                  \
    X(BigZealant_Grow, 0x010E26, common, uint16_t(uint8_t*))                                         \
    X(BigZealant_BreakWall, 0x010EE6, common, uint16_t(uint8_t*))                                    \
    X(BigZealant_BecomeSprite, 0x011238, common, uint16_t(uint8_t*))                                 \
    X(BigZealant_BecomeHittable, 0x0112E8, common, uint16_t(uint8_t*))                               \
    X(BigZealant_StartAttacks, 0x01134E, common, uint16_t(uint8_t*))                                 \
    /* The BigZealant's attack loop (bigzealant_attacks.cpp) */                                     \
    X(BigZealant_WaitRowThenAim, 0x0113A6, common, uint16_t(uint8_t*))                               \
    X(BigZealant_WaitRowThenNext, 0x0113E6, common, uint16_t(uint8_t*))                              \
    X(BigZealant_Aim, 0x011452, common, uint16_t(uint8_t*))                                          \
    X(BigZealant_Fire, 0x011488, common, uint16_t(uint8_t*))                                         \
    X(BigZealant_AimFromRow2, 0x011598, common, uint16_t(uint8_t*))                                  \
    X(BigZealant_AimFromRow1, 0x0115EA, common, uint16_t(uint8_t*))                                  \
    X(BigZealant_CheckBelow, 0x01163C, common, uint16_t(uint8_t*))                                   \
    X(BigZealant_AimFromTop, 0x011702, common, uint16_t(uint8_t*))                                   \
    X(BigZealant_SweepTo1010, 0x011736, common, uint16_t(uint8_t*))                                  \
    X(BigZealant_SweepTo946, 0x01176C, common, uint16_t(uint8_t*))                                   \
    X(BigZealant_MoveRow2, 0x0117A2, common, uint16_t(uint8_t*))                                     \
    X(BigZealant_MoveRow1, 0x0117D8, common, uint16_t(uint8_t*))                                     \
    X(BigZealant_Pause30, 0x01180E, common, uint16_t(uint8_t*))                                      \
    X(BigZealant_Pause60, 0x011862, common, uint16_t(uint8_t*))                                      \
    /* Halcyra B2 (halcyra_b2.cpp) */                                                               \
    X(HalcyraB2_SetUpCamera, 0x0226B2, common, void(uint8_t*))                                       \
    X(HalcyraB2_VBlankHook, 0x0226D0, common, void())                                                \
    X(HalcyraB2_FrameHook, 0x0226F4, common, void())                                                 \
    X(HalcyraB2_InitSceneSprite, 0x022716, common, void())                                           \
    X(HalcyraB2_TileHook, 0x022742, common, uint16_t(int16_t, int16_t))                              \
    X(HalcyraB2_InstallTileHooks, 0x0227A4, common, void())                                          \
    X(HalcyraB2_EmptyInit, 0x0227D8, common, void())                                                 \
    X(Scene_HalcyraB2, 0x0227E0, common, void())
// Declares every routine listed above. This lets halcyra_b2.cpp call B1's HalcyraB1_CyclePalettes
// directly and pass its own hooks by name to zn::store_fn32 and zn::fn_value. Renaming or dropping
// a line in the list also changes what halcyra_b_table.cpp builds its module from.
ZN_DECLARE_ROUTINES(HALCYRA_B_ROUTINES)
