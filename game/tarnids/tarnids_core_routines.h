// The core room of Tarnids A1 (scene 6): the hologram that guards it with
// its picture, V-blank flicker, attack scripts and the room sequence that
// ends the stage; its holo-bolts; the core shields and their core shots;
// the two core elevators.
//
// One line per recompiled routine: X(Name, 68000 address, form, signature)
// (see runtime/routine_list.h).  The bodies: core_shots.cpp (holo-bolt and
// core shot), core_elevator.cpp, hologram.cpp (class, mode and attack
// scripts), hologram_picture.cpp (drawing and flicker), core_room.cpp (the
// room sequence and stage end), core_shields.cpp.  The table is
// tarnids_core_table.cpp, the cartridge places tarnids_core_data.h.
#pragma once

#include "runtime/routine_list.h"

// Entries run in rising cartridge address, class by class: holo-bolt from 0x0E808A, hologram from
// 0x0E99D6, core shields from 0x0EB662, core shot from 0x0EBC6E and core elevator from 0x0EC51E up
// to 0x0EC856. Each of the five classes has a Size routine with no arguments that returns a long,
// and an Init that takes the object, two longs and a pointer. The state routines take the object
// and return a word. The handovers among them are listed again in tarnids_core_table.cpp, so a
// renamed routine must be renamed there as well.
#define TARNIDS_CORE_ROUTINES(X)                                                                     \
    X(HoloBolt_Size, 0x0E808A, common, uint32_t())                                                   \
    X(HoloBolt_Fire, 0x0E8098, common, uint8_t*(int32_t, int32_t, int16_t, int16_t))                 \
    X(HoloBolt_Appear, 0x0E80DE, common, uint16_t(uint8_t*))                                         \
    X(HoloBolt_Launch, 0x0E8114, common, uint16_t(uint8_t*))                                         \
    X(HoloBolt_Cruise, 0x0E8162, common, uint16_t(uint8_t*))                                         \
    X(HoloBolt_Idle, 0x0E8196, common, void())                                                       \
    X(HoloBolt_Update, 0x0E819E, common, void(uint8_t*))                                             \
    X(HoloBolt_Init, 0x0E82E4, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                   \
    X(Hologram_Size, 0x0E99D6, common, uint32_t())                                                   \
    X(Hologram_Empty1, 0x0E99E4, common, void())                                                     \
    X(Hologram_EnablePickups, 0x0E99EC, common, void(uint8_t))                                       \
    X(Hologram_SetMode, 0x0E9A5C, common, void(int16_t))                                             \
    X(Hologram_FindElevators, 0x0E9A8C, common, void(uint8_t*))                                      \
    X(Hologram_FindWall, 0x0E9B2E, common, void(uint8_t*))                                           \
    X(Hologram_PlayerInside, 0x0E9B72, common, uint8_t(uint8_t*, uint8_t*))                          \
    X(Hologram_LockArena, 0x0E9BCE, common, void(uint8_t*))                                          \
    X(Hologram_OnShieldsDown, 0x0E9C04, common, void())                                              \
    X(Hologram_Burst, 0x0E9C5E, common, void(uint8_t*))                                              \
    X(Hologram_OpenExit, 0x0E9D3A, common, void(uint8_t*))                                           \
    X(Hologram_Start, 0x0E9D88, common, uint16_t(uint8_t*))                                          \
    X(Hologram_Setup, 0x0E9DAE, common, uint16_t(uint8_t*))                                          \
    X(Hologram_WaitDescent, 0x0E9DEA, common, uint16_t(uint8_t*))                                    \
    X(Hologram_WaitLanding, 0x0E9E36, common, uint16_t(uint8_t*))                                    \
    X(Hologram_WaitPlayersIn, 0x0E9E68, common, void(uint8_t*))                                      \
    X(Hologram_StartScriptB, 0x0E9ED4, common, void(uint8_t*))                                       \
    X(Hologram_Defeat, 0x0E9F24, common, uint16_t(uint8_t*))                                         \
    X(Hologram_Opened, 0x0E9F58, common, uint16_t(uint8_t*))                                         \
    X(Hologram_RaiseLower, 0x0E9F84, common, uint16_t(uint8_t*))                                     \
    X(Hologram_WaitLowerTop, 0x0E9FC0, common, uint16_t(uint8_t*))                                   \
    X(Hologram_RaiseUpper, 0x0E9FF2, common, uint16_t(uint8_t*))                                     \
    X(Hologram_WatchUpper, 0x0EA02E, common, uint16_t(uint8_t*))                                     \
    X(Hologram_Idle, 0x0EA098, common, void())                                                       \
    X(Hologram_StartScriptC, 0x0EA0A0, common, void(uint8_t*))                                       \
    X(Hologram_NextStep, 0x0EA100, common, void(uint8_t*))                                           \
    X(Hologram_SeqA1, 0x0EA15E, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqA2, 0x0EA18E, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqA3, 0x0EA1BE, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqA4, 0x0EA1EE, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqB1, 0x0EA24C, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqB2, 0x0EA27C, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqB3, 0x0EA2AC, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqB4, 0x0EA2DC, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqC1, 0x0EA33A, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqC2, 0x0EA36A, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqD1, 0x0EA3C8, common, uint16_t(uint8_t*))                                          \
    X(Hologram_SeqD2, 0x0EA3F8, common, uint16_t(uint8_t*))                                          \
    X(Hologram_VolleyA, 0x0EA456, common, uint16_t(uint8_t*))                                        \
    X(Hologram_VolleyAFire, 0x0EA486, common, uint16_t(uint8_t*))                                    \
    X(Hologram_VolleyB, 0x0EA512, common, uint16_t(uint8_t*))                                        \
    X(Hologram_VolleyBFire, 0x0EA542, common, uint16_t(uint8_t*))                                    \
    X(Hologram_VolleyC, 0x0EA5CE, common, uint16_t(uint8_t*))                                        \
    X(Hologram_VolleyCFire, 0x0EA5FE, common, uint16_t(uint8_t*))                                    \
    X(Hologram_VolleyD, 0x0EA68A, common, uint16_t(uint8_t*))                                        \
    X(Hologram_VolleyDFire, 0x0EA6BA, common, uint16_t(uint8_t*))                                    \
    X(Hologram_PauseA, 0x0EA746, common, uint16_t(uint8_t*))                                         \
    X(Hologram_PauseB, 0x0EA7A4, common, uint16_t(uint8_t*))                                         \
    X(Hologram_PauseC, 0x0EA7F8, common, uint16_t(uint8_t*))                                         \
    X(Hologram_Stub1, 0x0EA84C, common, void(uint8_t*))                                              \
    X(Hologram_SetupSpawn, 0x0EA858, common, void(uint8_t*, uint8_t*))                               \
    X(Hologram_Stub2, 0x0EA888, common, void(uint8_t*))                                              \
    X(Hologram_Empty2, 0x0EA898, common, void(uint8_t*))                                             \
    X(Hologram_Draw, 0x0EA8AE, common, void(uint8_t*))                                               \
    X(Hologram_Init, 0x0EAD14, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                   \
    X(Hologram_FlickerHook, 0x0EAE8E, common, void())                                                \
    X(Hologram_Empty3, 0x0EB65A, common, void())                                                     \
    X(CoreShields_Size, 0x0EB662, common, uint32_t())                                                \
    X(CoreShields_PatchMap, 0x0EB670, common, void())                                                \
    X(CoreShields_Destroyed, 0x0EB6CE, common, void(uint8_t*))                                       \
    X(CoreShields_Guard, 0x0EB702, common, uint16_t(uint8_t*))                                       \
    X(CoreShields_Start, 0x0EB796, common, uint16_t(uint8_t*))                                       \
    X(CoreShields_Stub1, 0x0EB7BC, common, void(uint8_t*))                                           \
    X(CoreShields_Stub2, 0x0EB7C8, common, void(uint8_t*))                                           \
    X(CoreShields_Update, 0x0EB7D8, common, void(uint8_t*))                                          \
    X(CoreShields_Draw, 0x0EB818, common, void(uint8_t*))                                            \
    X(CoreShields_Rotate, 0x0EBA56, common, void(uint8_t*, uint16_t))                                \
    X(CoreShields_Hit, 0x0EBA94, common, void(uint8_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t)) \
    X(CoreShields_Init, 0x0EBB40, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                \
    X(CoreShot_Size, 0x0EBC6E, common, uint32_t())                                                   \
    X(CoreShot_Fire, 0x0EBC7C, common, uint8_t*(uint8_t*, int16_t))                                  \
    X(CoreShot_HurtPlayer, 0x0EBCEE, common, void(uint8_t*, uint8_t*))                               \
    X(CoreShot_Init, 0x0EBD78, common, void(uint8_t*, int32_t, int32_t, uint8_t*))                   \
    X(CoreShot_Update, 0x0EBDBC, common, void(uint8_t*))                                             \
    X(CoreElevator_Empty, 0x0EC51E, common, void())                                                  \
    X(CoreElevator_Size, 0x0EC526, common, uint32_t())                                               \
    X(CoreElevator_PlayerBelow, 0x0EC534, common, uint8_t(uint8_t*, uint8_t*))                       \
    X(CoreElevator_Park, 0x0EC572, common, uint16_t(uint8_t*))                                       \
    X(CoreElevator_StartDown, 0x0EC5B0, common, uint16_t(uint8_t*))                                  \
    X(CoreElevator_MoveDown, 0x0EC5E0, common, uint16_t(uint8_t*))                                   \
    X(CoreElevator_AtBottom, 0x0EC622, common, uint16_t(uint8_t*))                                   \
    X(CoreElevator_StartUp, 0x0EC668, common, uint16_t(uint8_t*))                                    \
    X(CoreElevator_MoveUp, 0x0EC69E, common, uint16_t(uint8_t*))                                     \
    X(CoreElevator_AtTop, 0x0EC6E0, common, uint16_t(uint8_t*))                                      \
    X(CoreElevator_AllAboard, 0x0EC740, common, uint8_t(uint8_t*))                                   \
    X(CoreElevator_SendDown, 0x0EC7B0, common, void(uint8_t*))                                       \
    X(CoreElevator_SendUp, 0x0EC7D6, common, void(uint8_t*))                                         \
    X(CoreElevator_Stub1, 0x0EC7F8, common, void(uint8_t*))                                          \
    X(CoreElevator_SetupSpawn, 0x0EC804, common, void(uint8_t*, uint8_t*))                           \
    X(CoreElevator_Stub2, 0x0EC834, common, void())                                                  \
    X(CoreElevator_Empty2, 0x0EC840, common, void(uint8_t*))                                         \
    X(CoreElevator_Init, 0x0EC856, common, void(uint8_t*, int32_t, int32_t, uint8_t*))
// Declares each listed routine by name. The bodies are written as Name_body, as the D1 stage's
// are, in the .cpp files named above. tarnids_core_table.cpp builds the module from this same
// list, so an entry added, dropped or given a new signature here has to change together with its
// body.
ZN_DECLARE_ROUTINES(TARNIDS_CORE_ROUTINES)
