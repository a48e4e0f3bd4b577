// The player select's routines: the cursor rules, icons and readiness that
// the select loop and its objects share, the character chooser (shows a
// player's character, flies its portrait to and from the cursor, plays its
// idle and picked animations) and the player panel (reads the pad, joins,
// moves between free characters, confirms).  The two classes talk only
// through the player's SelectCursor record.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  Bodies in select_cursor.cpp,
// char_chooser.cpp and player_panel.cpp, the table in
// player_select_table.cpp.
#pragma once

#include "runtime/routine_list.h"

#define PLAYER_SELECT_ROUTINES(X)                                                                    \
    /* Cursor rules, icons and readiness (select_cursor.cpp) */                                     \
    X(Select_PutIcon, 0x06498A, common, void(uint16_t, int16_t, int16_t, uint16_t, uint8_t))         \
    X(Select_DrawIcons, 0x064AA2, common, void())                                                    \
    X(SelectCursor_Place, 0x064AEC, common, void(uint8_t*))                                          \
    X(SelectCursor_TakeNext, 0x064B54, common, void(uint8_t*))                                       \
    X(Select_PrevFreeChar, 0x064B76, common, int16_t(int16_t))                                       \
    X(Select_NextFreeChar, 0x064BF0, common, int16_t(int16_t))                                       \
    X(Select_FirstFreeChar, 0x064C66, common, int16_t())                                             \
    X(Select_CheckAllReady, 0x06539C, common, void())                                                \
    /* The character chooser (char_chooser.cpp) */                                                  \
    X(CharChooser_Size, 0x06717E, common, uint32_t())                                                \
    X(CharChooser_Create, 0x06718C, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(CharChooser_Start, 0x067202, common, void(uint8_t*))                                           \
    X(CharChooser_Never, 0x067244, common, uint8_t(uint8_t*))                                        \
    X(CharChooser_Still, 0x06724E, common, void(uint8_t*))                                           \
    X(CharChooser_Draw, 0x06726C, common, void(uint8_t*))                                            \
    X(CharChooser_SetPose, 0x0672CE, common, void(uint8_t*, uint16_t))                               \
    X(CharChooser_PortraitGeometry, 0x067376, common, void(uint8_t*))                                \
    X(CharChooser_Picked, 0x067420, common, void(uint8_t*))                                          \
    X(CharChooser_IdleOrStand, 0x067542, common, void(uint8_t*))                                     \
    X(CharChooser_Enter, 0x067600, common, void(uint8_t*))                                           \
    X(CharChooser_Standing, 0x0676F0, common, void(uint8_t*))                                        \
    X(CharChooser_FlyOutStart, 0x06777A, common, void(uint8_t*))                                     \
    X(CharChooser_FlyOut, 0x06789C, common, void(uint8_t*))                                          \
    X(CharChooser_Landed, 0x067936, common, void(uint8_t*))                                          \
    X(CharChooser_Waiting, 0x067984, common, void(uint8_t*))                                         \
    X(CharChooser_FirstPick, 0x067A56, common, void(uint8_t*))                                       \
    X(CharChooser_FlyInStart, 0x067AE0, common, void(uint8_t*))                                      \
    X(CharChooser_FlyIn, 0x067C32, common, void(uint8_t*))                                           \
    X(CharChooser_Arrived, 0x067CC4, common, void(uint8_t*))                                         \
    /* The player panel (player_panel.cpp) */                                                       \
    X(PlayerPanel_Size, 0x067D6C, common, uint32_t())                                                \
    X(PlayerPanel_Create, 0x067D7A, common, void(uint8_t*, int32_t, int32_t, uint8_t*))              \
    X(PlayerPanel_Never, 0x067DF0, common, uint8_t(uint8_t*))                                        \
    X(PlayerPanel_Still, 0x067DFA, common, void(uint8_t*))                                           \
    X(PlayerPanel_Draw, 0x067E18, common, void(uint8_t*))                                            \
    X(PlayerPanel_Input, 0x067E5E, common, void(uint8_t*))                                           \
    X(PlayerPanel_Left, 0x067FCA, common, void(uint8_t*))                                            \
    X(PlayerPanel_Right, 0x068078, common, void(uint8_t*))                                           \
    X(PlayerPanel_Start, 0x068126, common, void(uint8_t*))
ZN_DECLARE_ROUTINES(PLAYER_SELECT_ROUTINES)
